#pragma once

#include "common.h"

#include <functional>
#include <memory>
#include <string>

namespace google::protobuf {
class Message;
}

// What the server gateway did with a request, told to its sender beside the bus, whose signals
// carry codes and payloads only. Everything runs on the GUI thread and an emit runs every listener
// before it returns: the sender (a window's request ledger) scopes a receipt around the emit of
// its request, and the gateway, which hears the request inside that emit, claims the receipt and
// fills it in. It either started the request on an exchange that does not block (its answer comes
// later, from the event loop, to the sender's listener), or refused it (not forwarded: no reply
// comes).
//
// The gateway names each request whose receipt it claimed by a ticket, and answers the ticket
// once the request's exchange has ended: the sender takes that answer as its own, and no other
// sender takes it for an identical request of its own.
class RequestReceipt
{
public:
    enum class Fate {
        Unheard, // no gateway heard the request: nothing will answer it
        Refused, // not forwarded (no server operation, the session is over, malformed): no reply
        // Started on an exchange that does not block: its answer comes later, from the event
        // loop, to the listener (Listener::answered).
        Started,
    };

    // The answer of a started request: the server's pair and reply, or the client's pair of
    // common::noreply. It is handed on, never copied: a listing's reply may hold tens of megabytes.
    struct Reply
    {
        common::Ercode majorErcode = 0;
        common::Ercode minorErcode = 0;
        std::string payload;
        // The payload parsed as its operation's reply where it was received, off the GUI thread
        // (read): null when it did not parse. Unread, the sender parses it.
        bool read = false;
        std::shared_ptr<google::protobuf::Message> parsed;
    };

    // Told the answer of one of its requests that were started.
    class Listener
    {
    public:
        // Called once the reply has gone down the bus; the listener keeps what it needs of it.
        virtual void answered(int ticket, Reply reply) = 0;

    protected:
        ~Listener() = default;
    };

    // Scopes a receipt around the emit of this request: the sender continues rather than waits,
    // and asks the gateway to start the request and return at once; its listener hears the
    // answer. A listener that goes away first calls forget().
    RequestReceipt(common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request,
        Listener* listener);
    ~RequestReceipt();
    RequestReceipt(const RequestReceipt&) = delete;
    RequestReceipt& operator=(const RequestReceipt&) = delete;

    Fate fate() const { return m_fate; }
    // The gateway's name for the request; 0 while no gateway claimed the receipt.
    int ticket() const { return m_ticket; }
    // The action the started request's exchange belongs to, as the exchange named it; 0 while it
    // was not started.
    int action() const { return m_action; }

    // For the gateway: the receipt scoped around the emit of this request, with its ticket, the
    // first time it is asked; nothing when the innermost receipt is another request's or was
    // claimed already (a request that a listener emits inside the sender's emit).
    static RequestReceipt* claim(
        common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request);
    // Fills in what the gateway did with the request. A started one is remembered under its
    // ticket until answer() tells its listener.
    void setFate(Fate fate);
    // Names the action the started request's exchange belongs to.
    void setAction(int action) { m_action = action; }
    // What gives up the started request's exchange alone, not the rest of its action: for a
    // sender that stops what it asked for itself (a window's job that is killed), while other
    // windows' requests of the same action go on.
    void setGiveUp(std::function<void()> giveUp) { m_giveUp = std::move(giveUp); }
    const std::function<void()>& giveUp() const { return m_giveUp; }
    // The started request with this ticket was answered; its listener is told, once.
    static void answer(int ticket, Reply reply);

    // For a listener that goes away: it is told of none of its started requests any more.
    static void forget(Listener* listener);

private:
    static Listener* takeStarted(int ticket);

    common::Opcode m_majorOpcode;
    common::Opcode m_minorOpcode;
    const std::string& m_request;
    Listener* m_listener;
    RequestReceipt* m_outer;
    Fate m_fate = Fate::Unheard;
    int m_ticket = 0;
    int m_action = 0;
    std::function<void()> m_giveUp;
};
