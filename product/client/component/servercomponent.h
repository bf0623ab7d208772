#pragma once

#include "client/component/abstractservercomponent.h"

#include "network/exchangeflight.h"

#include <cstdint>
#include <deque>
#include <string>

// The server gateway, the only bus node that talks to the server. It hears every request that
// climbs the service bus and forwards the fixed set of server operations to the server, one
// blocking exchange each, delivering the reply down the service bus. The logon (3) and the
// message update (61) have handlers of their own; every other code is ignored.
//
// A request made while an exchange waits (by a timer, the clock, or a window that a nested
// event loop let run) is not exchanged inside that wait: it is held until the running exchange
// has returned and its reply has been delivered, then runs, after those held before it. Windows
// thus hear the replies in the order in which the server carried the requests out. The terminate
// request (4) alone is never held: it is exchanged at once, on its own connection. Once the
// session was terminated, or the server no longer knew it, nothing but a logon is sent.
//
// A sender that continues rather than waits (RequestReceipt::continues()) has its request started
// on an exchange that does not block (ExchangeFlight): the emit returns at once with the fate
// Started, and once the exchange has landed, from the event loop, its reply goes down the bus and
// then to the sender's listener (RequestReceipt::answer), which runs the sender's continuation.
// Such requests are never held: the transport carries them in the order they were started.
//
// A sender that scoped a RequestReceipt around its emit learns what the gateway did: Sent (the
// reply, or the client's no-reply pair, was delivered before the emit returned), Held, or Refused
// (a code the gateway does not forward, a request sent once the session was over, a message
// update that does not parse: nothing is delivered). Each reply goes down the bus under the
// ticket of its request. When a held request's turn has come and gone, its receipt's listener is
// told whether its reply was delivered or it was dropped (the session was over by then); held
// requests left when the gateway goes are abandoned.
class ServerComponent : public AbstractServerComponent
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ServerComponent)

public:
    // Bit n set: the operation n + 3 goes to defaultRequestHandler.
    static constexpr std::uint64_t m_ForwardingMask = 0x3a3ffcf77e7efcfeULL;
    // The error pair of a logon reply whose session could not be installed.
    static constexpr common::Ercode m_InstallFailedMajorErcode = 80;
    static constexpr common::Ercode m_InstallFailedMinorErcode = 1;

    explicit ServerComponent(QObject* parent);
    ~ServerComponent() override;

    void receiveRequest(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string()) override;

    // The logon exchange, without a busy cursor. A reply from the server is always delivered.
    // When the reply grants the session (its three flags are true), the session key, the
    // session date and id and the user's record are installed all together, and only after the
    // whole reply was checked; a reply that cannot be installed is delivered with the error pair
    // (80, 1) and leaves the previous session values as they were.
    void authenticateUserRequestHandler(
        common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request);
    // Stamps the message with the current UTC time as its modification date and forwards it; a
    // request that does not parse is dropped without a reply.
    void updateMessageRequestHandler(
        common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request);

private:
    struct Deferred
    {
        common::Opcode majorOpcode;
        common::Opcode minorOpcode;
        std::string request;
        int ticket; // its RequestReceipt's, 0 without one
    };

    // Whether the code names an operation the gateway sends to the server.
    static bool forwards(common::Opcode majorOpcode);
    // Whether the request may go in the session as it stands, noting a logon's new session and
    // the end of the one a terminate request ends.
    bool mayGo(common::Opcode majorOpcode);
    // Starts the request on an exchange that does not block; false when it was not sent.
    bool start(
        common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request, int ticket);
    // The exchange of a started request landed: its reply, judged by the gateway's own rules
    // (a logon's session installed, a bad session noted), goes down the bus and to its sender.
    void landed(common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request,
        int ticket, const ExchangeFlight::Outcome& outcome);
    // Exchanges the request now; false when it was not sent and nothing was delivered.
    bool forward(
        common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request, int ticket);
    // The message update with the current UTC time as its modification date; false when it
    // does not parse.
    static bool restamped(const std::string& request, std::string& stamped);
    void runDeferredWhenIdle();
    void runDeferred();

    std::deque<Deferred> m_deferred;
    bool m_deferredScheduled = false;
};
