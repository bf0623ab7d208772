#pragma once

#include "network/messagedispatcher.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class ActionHold;
class Message;
class TransportJob;

namespace google::protobuf {
class Message;
}

// One exchange with the server that does not block the thread that starts it: the request is
// sealed under the session key as its turn comes, the transport thread connects, sends and
// receives, and the thread that started it is handed the outcome from its own event loop, once,
// where the reply is opened and judged. Nothing waits in a nested event loop: whoever started the
// exchange learns its end in the function it gave start(). Without a session key only the logon
// is sent: any other request lands as not sent.
//
// The session ends in one place, from the outcome of an exchange that knows which session id its
// request was sealed with: a refusal of the id the client holds ends it (Outcome::endsSession);
// a refusal of an id that a reply of the same session replaced after the request left was not
// carried out, and the request goes once more under the id held now, in its place among its
// action's exchanges. A request the key of the session its id names did not open goes once more
// the same way; refused so again under the id held, it ends the session as a refusal of the id
// does: the id names a session that is not the client's. Once the session ended (endSession())
// nothing of it is sent any more, and what was in flight lands to nobody (Outcome::afterSessionEnd).
//
// Exchanges go together, each on a connection of its own, in the order they were started, as
// ExchangeLine lets them: up to six at once while the server keeps the session id, one at a time
// otherwise.
//
// Every exchange belongs to an action: the exchanges that one act of the user's starts (one turn
// of the event loop) and those that their continuations start, which run inside the action of the
// exchange they continue (ActionScope). The exchanges of one action land in the order they were
// started, whatever order their replies come in: one whose reply is in waits until every earlier
// exchange of its action has landed and its landed function has returned. Those of different
// actions do not wait for each other. A landed function that runs a dialog of the user's
// (ModalLoopScope) does not return until the user has answered: what it started before the dialog
// (a picker's listings) lands meanwhile, in order, as the dialog needs it. The waiting dialog
// follows the actions in flight through an Observer; Cancel gives up every exchange of one action,
// each with its own outcome.
//
// A read that only follows an action whose result is already shown (what other sessions changed
// in a record just saved) is started under a FollowUpScope: it is not part of the user's action,
// so the action ends, and its waiting dialog goes, without it. The follow-ups that one action
// starts form an action of their own, whose exchanges land in the order they were started, as
// any action's do; no waiting dialog shows for it and it brings no window forward.
class ExchangeFlight : public std::enable_shared_from_this<ExchangeFlight>
{
public:
    // An action as one of its exchanges named it (action()), kept by whoever acts on what the
    // exchange brought: it asks the handle whether the user cancelled that action, never which
    // action runs now. An empty handle names no action and is never cancelled.
    class ActionHandle
    {
    public:
        ActionHandle() = default;
        explicit ActionHandle(int action)
            : m_action(action)
        { }

        // Whether the user's Cancel gave up the action, or the action its follow-ups belong to.
        bool cancelled() const { return ExchangeFlight::cancelled(m_action); }
        int id() const { return m_action; }

    private:
        int m_action = 0;
    };

    // What became of the exchange.
    struct Outcome
    {
        // The action the exchange belonged to.
        ActionHandle action;
        // A reply was read whole, answered this request and was opened; the pair is the server's.
        bool replied = false;
        int majorErcode = 1;
        int minorErcode = 1;
        // Of an exchange without a usable reply: whether its request left (NoReply), never left
        // (NotSent) or its reply was refused for its size (ReplyTooLarge).
        MessageDispatcher::Failure failure = MessageDispatcher::Failure::NotSent;
        std::string reply;
        // What the reader given to start() made of the reply, on the transport thread, so that
        // the thread that started the exchange never parses a reply of many megabytes: read tells
        // whether it ran; parsed is null when the reply is not its message.
        bool read = false;
        std::shared_ptr<google::protobuf::Message> parsed;
        // The session id the request was sealed with, and the one its reply named.
        int sentSessionId = 0;
        int replySessionId = 0;
        // Whether the request named the session id the client held when it landed: a refusal of an
        // id a later reply replaced (or of a session the client left) says nothing of the session
        // it holds.
        bool ofHeldSession = false;
        // The server refused the session the client holds: this refusal ends it. Whoever started
        // the exchange tells nothing of it; the session's end is told once, by the console.
        bool endsSession = false;
        // The session the exchange was started in ended before it landed, by this refusal or
        // otherwise (a logoff, the server's refusal of another request), or none was held when it
        // was started: nobody is told of it.
        bool afterSessionEnd = false;
        // The user's Cancel or a session's end gave the exchange up before a reply came (a write
        // that had left is not given up by a Cancel: its reply is awaited): told as cancelled,
        // not as a server that did not answer.
        bool cancelled = false;

        // The client's pair of common::noreply for an exchange without a usable reply.
        int noReplyMajorErcode() const;
        int noReplyMinorErcode() const;
    };
    // Handed the outcome it may take the reply out of (a listing's may hold tens of megabytes,
    // which are moved on rather than copied): nothing reads it after the function.
    using Landed = std::function<void(Outcome&)>;

    // Reads a reply's payload where it was received and opened, on a transport thread: the message
    // it parses as, or null. It must touch nothing of the thread that started the exchange.
    using Reader = std::function<std::shared_ptr<google::protobuf::Message>(const std::string& payload)>;

    // Makes ready, while nothing waits on the network, what the calling thread's first exchange
    // would otherwise make on its way (ExchangeLine::prepare()).
    static void prepare();

    // Starts the exchange and returns at once. landed runs once, on the calling thread, from its
    // event loop, inside the action the exchange belongs to, after the action's earlier exchanges
    // have landed: with the reply, with the failure, or with no reply once the exchange was
    // cancelled. The reply is opened, and read by reader when one is given, on the transport
    // thread. The thread needs a running event loop and a QCoreApplication.
    static std::shared_ptr<ExchangeFlight> start(
        int majorOpcode, int minorOpcode, const std::string& request, Landed landed, Reader reader = {});

    ~ExchangeFlight();
    ExchangeFlight(const ExchangeFlight&) = delete;
    ExchangeFlight& operator=(const ExchangeFlight&) = delete;

    int majorOpcode() const { return m_majorOpcode; }
    int minorOpcode() const { return m_minorOpcode; }
    // The action it belongs to.
    int action() const { return m_action; }
    // Whether it follows an action whose result is shown (FollowUpScope): nobody waits for it.
    bool followUp() const { return m_followUp; }
    // The server it talks to, as the user named it.
    const std::string& serverName() const { return m_serverName; }
    bool landed() const { return m_landed; }

    // A refusal that ends the session (Outcome::endsSession) is turned into the end of the session
    // by whoever started the exchange, from its landed function: the session-refused observer is
    // not called for it. Set before it lands.
    void setSessionRefusalHandledByCaller() { m_sessionRefusalHandledByCaller = true; }

    // Gives the exchange up: its connection is shut down at once (one still waiting for its turn
    // never leaves) and it lands, without a reply, from the event loop (NoReply once its request
    // may have left, NotSent before). False when it had ended first; its outcome stands.
    bool cancel();
    // Gives the exchange up as the user's Cancel of its action gives up each of its exchanges
    // (cancelAction): a write whose request has left (setAwaitsReplyAfterCancel) goes on, and its
    // reply tells its outcome; any other is cancelled. False when it goes on or had ended.
    bool giveUp();
    // Gives the exchange up as cancel() does, but a request that has left keeps its connection
    // until the reply, the connection's end or m_RunOutLimit, unheard: the session's end waits
    // for it on the wire.
    bool giveUpLettingItRunOut();
    static constexpr std::chrono::milliseconds m_RunOutLimit {2000};

    // Gives up every exchange of this thread still in flight.
    static void giveUpAll();
    // The user ends the session (a logoff): every exchange of this thread still in flight is given
    // up, and from now on only the returned action's (the requests that close the session: the
    // words to keep, the terminate request, started under its ActionScope) and a logon start; any
    // other lands as not sent, with afterSessionEnd, without leaving. The action is a new one, not
    // the turn's: what a window started in the same turn is given up with that window, never with
    // the session's last requests. A request that has left runs out on the wire, for
    // m_RunOutLimit at most, and the terminate request leaves after it (endSession() cuts it off).
    [[nodiscard]] static int closeSession();
    // The session ended (the user's logoff, the server's refusal, the client's own end): every
    // exchange of this thread still in flight is given up (one waiting for its turn never
    // leaves) and lands with afterSessionEnd, and until the next logon's session is installed
    // nothing but a logon is sent.
    static void endSession();
    // Gives up every exchange of this thread that belongs to the action (0: every one). The user's
    // Cancel of one action ends all of it: its follow-ups as well, and whatever its landings start
    // from then on lands as not sent, without leaving. Only a write whose request has left
    // (setAwaitsReplyAfterCancel) goes on: its outcome is then known once its reply comes.
    static void cancelAction(int action);
    // Whether the user's Cancel gave up the action, or the action its follow-ups belong to.
    static bool cancelled(int action);
    // The request writes: once it has left, a Cancel cannot take it back, and its reply, when it
    // still comes, is the outcome its landing is given. Set before a Cancel.
    void setAwaitsReplyAfterCancel() { m_awaitsReplyAfterCancel = true; }
    // How many exchanges of this thread are in flight: started and not landed (waiting for their
    // turn, on the wire, or answered and waiting for an earlier one of their action to land).
    static std::size_t inFlight();
    // How many of them belong to the action.
    static std::size_t inFlight(int action);

    // While it lives, the exchanges started on this thread belong to this action.
    class ActionScope
    {
    public:
        explicit ActionScope(int action);
        ~ActionScope();
        ActionScope(const ActionScope&) = delete;
        ActionScope& operator=(const ActionScope&) = delete;

    private:
        int m_outer;
    };
    // While it lives, the exchanges started on this thread are follow-ups of the action they would
    // have joined: they belong to that action's follow-up action, which nobody waits for. Inside
    // a follow-up action (the continuation of a follow-up) it changes nothing.
    class FollowUpScope
    {
    public:
        FollowUpScope();
        ~FollowUpScope();
        FollowUpScope(const FollowUpScope&) = delete;
        FollowUpScope& operator=(const FollowUpScope&) = delete;

    private:
        int m_action;
        ActionScope m_scope;
    };
    // Whether the action is one of follow-ups.
    static bool isFollowUp(int action);
    // Whether what a landing of the action started still goes on (ActionHold): the action has
    // not ended, though none of its exchanges is in flight.
    static bool held(int action);

    // While it lives, a dialog of the user's runs its own event loop (a question, a picker, a
    // wizard), possibly from the continuation of an action: what is started on this thread meanwhile
    // belongs to actions of its own, one per turn of that loop, as at the top of the event loop, so
    // that what the dialog sends is answered while it runs and waits in a dialog of its own. The
    // action that opened it waits for the user, not for the server: its later exchanges land once
    // the dialog is gone (in the order they were started), and its waiting dialog does not show
    // over the user's dialog meanwhile (Observer::modalLoopStarted).
    class ModalLoopScope
    {
    public:
        ModalLoopScope();
        ~ModalLoopScope();
        ModalLoopScope(const ModalLoopScope&) = delete;
        ModalLoopScope& operator=(const ModalLoopScope&) = delete;

    private:
        int m_outerScope;
        int m_outerTurn;
        int m_opener;
    };
    // Whether the action opened a user's dialog that still runs.
    static bool waitsForUser(int action);
    // How many of the action's exchanges in flight may land while the user's dialog it opened
    // runs: what was started before the dialog and after the landing that opened it (a picker's
    // listings), which the dialog waits for. All of them when no landing opened it.
    static std::size_t inFlightForDialog(int action);

    // The action an exchange started now belongs to: the innermost ActionScope's, else the action
    // of the event being handled, a new one for each turn of the event loop.
    static int currentAction();

    // Hears every exchange of the thread that installed it start and land: the waiting dialog.
    class Observer
    {
    public:
        // Called once the exchange has left for the transport thread.
        virtual void flightStarted(const ExchangeFlight& flight) = 0;
        // Called as it lands, no longer in flight, before its landed function runs (which may
        // start the action's next exchange, or open a box).
        virtual void flightLanding(const ExchangeFlight& flight) = 0;
        // Called once its landed function has returned.
        virtual void flightLanded(const ExchangeFlight& flight) = 0;
        // Called as a user's dialog opened by the action starts its loop, and once it has ended
        // (ModalLoopScope); action is 0 for a dialog that no action opened.
        virtual void modalLoopStarted(int action) { (void)action; }
        virtual void modalLoopEnded(int action) { (void)action; }
        // Called as a landing of the action takes the first hold on it (ActionHold), and as the
        // last hold on it goes.
        virtual void actionHeld(int action) { (void)action; }
        virtual void actionReleased(int action) { (void)action; }

    protected:
        ~Observer() = default;
    };
    // Installs the observer of this thread's exchanges and returns the one it replaces.
    static Observer* setObserver(Observer* observer);

private:
    friend class ActionHold;
    struct Key;
    struct Opening;

    // The action whose landing runs now (the innermost ActionScope's), 0 outside every landing.
    static int landingAction();
    static void hold(int action);
    static void release(int action);

    ExchangeFlight(int majorOpcode, int minorOpcode, Landed landed);
    void launch(const std::string& request);
    // Takes its place at the end of the line.
    void joinLine();
    // Shuts down the connections of the requests that a logoff left to run out.
    static void cutOffRunningOut();
    // Its turn has come: seals the request under the session key and the session id held now.
    std::shared_ptr<TransportJob> board();
    // Has ended() run from the event loop.
    void postEnd();
    // The transport thread is done with the exchange, or it was cancelled: its reply is opened
    // and taken at once, and it lands as soon as its action's earlier exchanges have landed.
    void ended();
    Outcome openReply();
    // Whether an exchange of the same action started before this one has not landed yet.
    bool waitsForAnEarlierOne() const;
    // Whether its reply refuses the session id the client holds while another exchange sealed
    // with that id is still on the wire: that one's reply may name the id that replaced it.
    bool waitsForAReplacement() const;
    // Whether its reply refuses the session its request named: the bad-session error, or a key
    // that did not open the request once more after it went again under the id held.
    bool refusesSession() const;
    // Whether the server did not carry it out and it goes once more under the id held now: it was
    // refused for a session id that a reply of the same session replaced after it left, or the
    // key of the session its id names did not open it.
    bool goesAgain() const;
    void sendAgain();
    void releaseLine();
    void landNow();
    // Lands the exchanges that waited for a replacement and need not any more.
    static void landThoseNoLongerWaiting();

    const int m_majorOpcode;
    const int m_minorOpcode;
    Landed m_landedFunction;
    Reader m_reader;
    const int m_action;
    std::string m_serverName;
    std::unique_ptr<Key> m_key;
    // The request until it lands: one refused for a replaced session id, or not opened, goes once
    // more.
    std::string m_request;
    // How many sessions had ended when it was started (MessageDispatcher::sessionsEnded()), and
    // whether a session was held then.
    std::uint64_t m_session = 0;
    bool m_withoutSession = false;
    bool m_sentAgain = false;
    // Whether it holds the line: its reply refused the session held, and it has not landed.
    bool m_holdsLine = false;
    std::uint64_t m_place = 0;
    int m_sentSessionId = 0;
    std::shared_ptr<TransportJob> m_job;
    // What the transport thread makes of the reply of the job on the wire.
    std::shared_ptr<Opening> m_opening;
    Outcome m_outcome;
    bool m_cancelled = false;
    // Given up by cancel(): by the user's Cancel or a session's end, not by the client itself
    // (no transport, a request that could not be sealed, a session being closed).
    bool m_givenUp = false;
    bool m_endPosted = false;
    bool m_ended = false;
    bool m_landed = false;
    // Where it stands among the exchanges this thread started, and, while its landed function
    // runs, where the exchanges that function starts begin.
    std::uint64_t m_startedAs = 0;
    std::uint64_t m_landingFrom = 0;
    bool m_sessionRefusalHandledByCaller = false;
    bool m_awaitsReplyAfterCancel = false;
    const bool m_followUp;
};
