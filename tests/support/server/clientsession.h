#pragma once

#include "network/exchangeflight.h"

#include "user3.pb.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace talvessa::test {

class TestServer;

// An exchange started as the client starts every exchange (ExchangeFlight), for a test that acts
// while it is in flight: what it landed with, once it has.
class StartedExchange
{
public:
    StartedExchange(int majorOpcode, int minorOpcode, const std::string& request,
        ExchangeFlight::Reader reader = {});
    ~StartedExchange();
    StartedExchange(const StartedExchange&) = delete;
    StartedExchange& operator=(const StartedExchange&) = delete;

    const std::shared_ptr<ExchangeFlight>& flight() const { return m_flight; }
    bool landed() const;
    // Runs the calling thread's event loop until the exchange has landed, cancelling it once
    // limit has passed (it then lands as cancelled), so that a test never hangs on it; the
    // outcome it landed with.
    const ExchangeFlight::Outcome& land(std::chrono::milliseconds limit = std::chrono::minutes(2));
    const ExchangeFlight::Outcome& outcome() const;

private:
    struct Landing;
    std::shared_ptr<Landing> m_landing;
    std::shared_ptr<ExchangeFlight> m_flight;
};

// One exchange started as the client starts it, the event loop run until it has landed (at most
// limit, as StartedExchange::land()); the outcome it landed with.
ExchangeFlight::Outcome exchange(int majorOpcode, int minorOpcode, const std::string& request,
    std::chrono::milliseconds limit = std::chrono::minutes(2));

// What a logon through logOn() came to, step by step.
struct LogonOutcome
{
    bool exchanged = false; // a reply came and was opened
    int majorErcode = 1;
    int minorErcode = 1;
    bool userNameFound = false;
    bool userPasswordDecoded = false;
    bool userSessionInserted = false;
    int authCode = -1; // decryptReply's AuthCode; -1 when it was not reached
    bool installed = false; // session key, session date, session id and Registry user set
    qelt::data::User user;
};

// Logs on to the server the way the console and the server gateway do: clears the Registry and
// the session key, points MessageDispatcher at the server, hashes the name and password into the
// process's ClientAuthenticationContext, exchanges the encrypted request as (3, 1), and when the
// reply has no error, all three flags and decrypts, installs the session key, the session date,
// the session id and the user's record in the Registry.
LogonOutcome logOn(const TestServer& server, const std::string& name, const std::string& password);
// The same against any server, such as a talvessa_test_server_app started by hand.
LogonOutcome logOn(const std::string& host, int port, const std::string& name, const std::string& password);

// Sends the terminate request (4, 1) and clears the session on the client. True when the
// exchange succeeded without error.
bool logOff();

// Puts the client's process-wide session back to its start: all-zero key, null session id,
// empty session date, empty Registry record.
void resetClientSession();

// Opens a session of the user on the server without a logon and installs its key and id on the
// client, as a logon would (without a Registry record): for tests whose subject is the exchange,
// not the logon. Returns the session id.
int openSession(TestServer& server, int userId = 0);

// Sets the exchange time-outs for the life of the scope, stretched by timeoutFactor() as the
// test's other limits are. The reply's floor window shrinks with the receive time-out where that
// is shorter than the client's own window, so that a scope that shortens the waits shortens them
// all; the floor's bytes stay the client's.
class TimeoutScope
{
public:
    TimeoutScope(std::chrono::milliseconds connect, std::chrono::milliseconds receive);
    ~TimeoutScope();
    TimeoutScope(const TimeoutScope&) = delete;
    TimeoutScope& operator=(const TimeoutScope&) = delete;

private:
    std::chrono::milliseconds m_connect;
    std::chrono::milliseconds m_receive;
    std::size_t m_floorBytes;
    std::chrono::milliseconds m_floorWindow;
};

} // namespace talvessa::test
