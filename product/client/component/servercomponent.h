#pragma once

#include "client/component/abstractservercomponent.h"

#include "network/exchangeflight.h"

#include <cstdint>
#include <string>

class RequestReceipt;
struct RecordNotice;

// The server gateway, the only bus node that talks to the server. It hears every request that
// climbs the service bus and sends the fixed set of server operations to the server; every other
// code is refused (no reply). The logon (3) installs the session its reply grants; the message
// update (61) goes with the current UTC time as its modification date.
//
// Every request to the server carries its continuation: its sender (a window's request ledger)
// scopes a RequestReceipt around its emit, and the gateway starts the request on an
// exchange that does not block (ExchangeFlight). The emit returns at once with the fate Started.
// Once the exchange has landed, from the event loop, its reply goes down the bus (where the audit
// router records it; a refusal that ends the session is then told to the console as
// bus::SessionEndedEvent), then to the sender's listener
// (RequestReceipt::answer), which runs the sender's continuation; only then does the whole client
// hear what the write did (RecordNotice down the bus) and, from the session, that the server
// answers again (WindowBus::serverAnswered). The transport carries the requests in the order they
// were started. Nothing waits for the server here.
//
// A request to the server without such a receipt (a sender that would wait for its reply) is a
// programming error: it is logged and refused at once, never sent. A receipt that does not
// continue is told Refused; a request without any receipt has the client's pair for a request
// that never left (common::noreply::NotSent) delivered down the bus before the emit returns.
// A request sent once the session was terminated is refused as well: nothing but a logon goes
// then. What lands once the session it was asked in ended is answered to its sender alone, who
// tells nobody of it.
class ServerComponent : public AbstractServerComponent
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ServerComponent)

public:
    // Bit n set: the operation n + 3 is sent to the server as it stands.
    static constexpr std::uint64_t m_ForwardingMask = 0x3a3ffcf77e7efcfeULL;
    // The error pair of a logon reply whose session could not be installed.
    static constexpr common::Ercode m_InstallFailedMajorErcode = 80;
    static constexpr common::Ercode m_InstallFailedMinorErcode = 1;

    explicit ServerComponent(QObject* parent);
    ~ServerComponent() override;

    void receiveRequest(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string()) override;

private:
    // Whether the code names an operation the gateway sends to the server.
    static bool forwards(common::Opcode majorOpcode);
    // Whether the request may go in the session as it stands, noting a logon's new session and
    // the end of the one a terminate request ends.
    bool mayGo(common::Opcode majorOpcode);
    // Starts the request on an exchange that does not block; false when it was not sent.
    bool start(common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request,
        RequestReceipt& receipt);
    // The exchange of a started request landed: its reply (a logon's session installed) goes down
    // the bus and on to its sender, and the news of what it did to every window, told from what
    // the sender asked on the bus (asked), which may name more than went to the server (request).
    void landed(common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request,
        const std::string& asked, int ticket, ExchangeFlight::Outcome& outcome);
    // Tells every window, once the sender's continuation has run, what a write the server carried
    // out created, changed or ended.
    void tellNews(const RecordNotice& notice);
    // The message update with the current UTC time as its modification date; false when it
    // does not parse.
    static bool restamped(const std::string& request, std::string& stamped);
    // The recipient row as it goes to the server (sent): without the recipient's names, which
    // the window that adds him gives for the client's own news alone.
    static void leaveOutNames(const std::string& request, std::string& sent);
};
