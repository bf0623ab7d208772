// Exchanges made by a thread that has a waiter: the connection runs on the transport thread
// while the dispatching thread waits, and the exchange keeps every outcome it has when it blocks.
// Cancelling ends it at once as no reply, and exchanges stay one at a time.

#include "component/common.h"
#include "network/exchangewaiter.h"
#include "network/messagedispatcher.h"

#include "support/logcapture.h"
#include "support/server/clientsession.h"
#include "support/server/replygate.h"
#include "support/server/testserver.h"
#include "support/waituntil.h"

#include <QCoreApplication>
#include <QObject>

#include <ace/Log_Msg.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace std::chrono_literals;
using talvessa::test::Fault;
using talvessa::test::LogCapture;
using talvessa::test::ReplyFrame;
using talvessa::test::ReplyGate;
using talvessa::test::ServerReply;
using talvessa::test::ServerRequest;
using talvessa::test::TestServer;
using talvessa::test::TimeoutScope;
using testing::HasSubstr;

namespace {

constexpr int SessionBefore = 1234;

// Blocks until the exchange ends by itself, unless a step given for this depth of nesting
// decides otherwise; installed for the test thread while it lives. A step serves the first wait
// at its depth only: a later exchange of the test that lasts long enough to be waited for (as any
// may on a loaded machine) is waited for to its end, not given the first one's step.
class TestWaiter final : public ExchangeWaiter
{
public:
    using Step = std::function<void(Exchange&)>;

    TestWaiter()
        : m_previous(MessageDispatcher::setWaiter(this))
    { }
    ~TestWaiter() override { MessageDispatcher::setWaiter(m_previous); }

    void wait(Exchange& exchange) override
    {
        const std::size_t depth = m_depth++;
        ++m_waits;
        if (depth < m_steps.size() && m_steps[depth]) {
            const Step step = std::exchange(m_steps[depth], nullptr);
            step(exchange);
        }
        if (!exchange.isFinished() && !m_cancelled.count(&exchange))
            waitUntilFinished(exchange);
        // The exchange ends with its wait: a later one may be made at the same address.
        m_cancelled.erase(&exchange);
        --m_depth;
    }

    // Waits for the end of the exchange on this thread, or for the given time at most; true when
    // it ended.
    static bool waitUntilFinished(Exchange& exchange, std::chrono::milliseconds limit = 1h)
    {
        std::mutex mutex;
        std::condition_variable ended;
        bool woken = false;
        exchange.setWake([&] {
            std::lock_guard<std::mutex> lock(mutex);
            woken = true;
            ended.notify_one();
        });
        {
            std::unique_lock<std::mutex> lock(mutex);
            ended.wait_for(lock, limit, [&] { return woken; });
        }
        exchange.setWake({});
        return exchange.isFinished();
    }

    bool cancel(Exchange& exchange)
    {
        const bool cancelled = exchange.cancel();
        if (cancelled)
            m_cancelled.insert(&exchange);
        return cancelled;
    }

    std::vector<Step> m_steps;
    int m_waits = 0;

private:
    ExchangeWaiter* m_previous;
    std::size_t m_depth = 0;
    std::set<Exchange*> m_cancelled;
};

class HandedOff : public testing::Test
{
protected:
    HandedOff()
    {
        talvessa::test::resetClientSession();
        server.useForDispatcher();
        MessageDispatcher::setSessionId(SessionBefore);
    }
    ~HandedOff() override { talvessa::test::resetClientSession(); }

    // A server that answers 37 with the request's own payload and session id 77.
    void answerWithEcho()
    {
        server.setHandler(37, [](const ServerRequest& request) {
            ServerReply reply = ServerReply::ok("echo " + request.payload);
            reply.sessionId = 77;
            return reply;
        });
    }

    TestServer server;
    TestWaiter waiter;
};

struct Outcome
{
    const char* name;
    std::function<void(TestServer&)> arrange;
    bool result;
    int major;
    int minor;
    std::string reply;
    std::string logged; // a line of the dispatching thread's ACE log, or nothing
};

const Outcome Outcomes[] = {
    {"Reply", [](TestServer&) {}, true, 0, 0, "echo request", ""},
    {"Refusal",
        [](TestServer& server) {
            server.setHandler(37, [](const ServerRequest&) { return ServerReply::error(3, 4, "why"); });
        },
        true, 3, 4, "why", ""},
    {"ConnectionRefused", [](TestServer&) { MessageDispatcher::setServerPort(TestServer::unusedPort()); },
        false, 1, 1, "", ""},
    {"SilentServer", [](TestServer& server) { server.setFault(Fault::Silence); }, false, 1, 1, "",
        "Message::receiveHeader(): headerCount != m_HeaderLength: Timer expired"},
    {"TricklingServer", [](TestServer& server) { server.setFault(Fault::Trickle, 40); }, false, 1, 1, "",
        "Message::receiveHeader(): headerCount != m_HeaderLength: Timer expired"},
    {"ShortHeader", [](TestServer& server) { server.setFault(Fault::CloseAfterReplyBytes, 40); }, false, 1, 1,
        "", "Message::receiveHeader(): headerCount != m_HeaderLength"},
    {"BrokenAfterHeader",
        [](TestServer& server) {
            server.setHandler(37, [](const ServerRequest&) { return ServerReply::error(5, 2, "x"); });
            server.setFault(Fault::IvecLength17);
        },
        false, 5, 2, "", ""},
    {"TagDoesNotVerify", [](TestServer& server) { server.setFault(Fault::FlipTagBit); }, false, 1, 1, "", ""},
};

// The failures are logged by the thread that dispatched, as when it blocks, and the session id
// follows the reply as always.
TEST_F(HandedOff, KeepsEveryOutcomeOfTheExchange)
{
    TimeoutScope timeouts(2000ms, 300ms);
    for (const Outcome& outcome : Outcomes) {
        SCOPED_TRACE(outcome.name);
        server.useForDispatcher();
        server.clearFault();
        server.clearHandlers();
        MessageDispatcher::setSessionId(SessionBefore);
        answerWithEcho();
        outcome.arrange(server);
        LogCapture capture;

        const std::string request = "request";
        MessageDispatcher dispatcher(37, 1, request);
        EXPECT_EQ(dispatcher.dispatch(), outcome.result);
        EXPECT_EQ(dispatcher.getMajorErcode(), outcome.major);
        EXPECT_EQ(dispatcher.getMinorErcode(), outcome.minor);
        EXPECT_EQ(dispatcher.getReply(), outcome.reply);
        EXPECT_EQ(
            MessageDispatcher::getSessionId(), outcome.result && outcome.major == 0 ? 77 : SessionBefore);
        QStringList logged = capture.aceTexts();
        if (outcome.logged.empty()) {
            EXPECT_TRUE(logged.isEmpty()) << logged.join('\n').toStdString();
        } else {
            ASSERT_EQ(logged.size(), 1);
            EXPECT_THAT(logged[0].toStdString(), HasSubstr(outcome.logged));
        }
    }
}

// The reply time-out is far beyond the test's own: only the cancel can end the exchange.
TEST_F(HandedOff, CancelEndsTheExchangeAtOnceAsNoReply)
{
    TimeoutScope timeouts(2000ms, 24h);
    server.setFault(Fault::Silence);
    bool cancelled = false;
    waiter.m_steps = {[&](ExchangeWaiter::Exchange& exchange) {
        // The request has reached the server, which stays silent: time passes on purpose.
        talvessa::test::pollUntil([this] { return !server.requests().empty(); });
        EXPECT_FALSE(TestWaiter::waitUntilFinished(exchange, 200ms));
        EXPECT_EQ(exchange.serverName(), TestServer::host());
        cancelled = waiter.cancel(exchange);
    }};
    LogCapture capture;

    const std::string request = "request";
    MessageDispatcher dispatcher(37, 1, request);
    EXPECT_FALSE(dispatcher.dispatch());
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(dispatcher.getMajorErcode(), 1);
    EXPECT_EQ(dispatcher.getMinorErcode(), 1);
    EXPECT_EQ(dispatcher.getReply(), "");
    EXPECT_EQ(MessageDispatcher::getSessionId(), SessionBefore);
    // Giving up is not a failure of the transport.
    EXPECT_TRUE(capture.aceTexts().isEmpty()) << capture.aceTexts().join('\n').toStdString();
    ASSERT_EQ(server.requests().size(), 1u);

    // The connection is closed: the silent server takes the next one, and answers it, here slowly
    // enough to be waited for, as any exchange may be on a loaded machine.
    server.clearFault();
    answerWithEcho();
    server.setFrameHook([](ReplyFrame&) { std::this_thread::sleep_for(MessageDispatcher::m_WaitAfter * 5); });
    MessageDispatcher next(37, 2, request);
    EXPECT_TRUE(next.dispatch());
    EXPECT_EQ(next.getReply(), "echo request");
    EXPECT_EQ(server.requests().size(), 2u);
}

// A cancel that comes after the exchange ended by itself changes nothing.
TEST_F(HandedOff, CancelAfterTheEndKeepsTheReply)
{
    answerWithEcho();
    // The reply goes out once the dispatcher has handed the wait to its waiter.
    ReplyGate gate;
    server.setFrameHook([&](ReplyFrame&) { gate.hold(); });
    bool cancelled = true;
    waiter.m_steps = {[&](ExchangeWaiter::Exchange& exchange) {
        gate.open();
        EXPECT_TRUE(TestWaiter::waitUntilFinished(exchange));
        cancelled = waiter.cancel(exchange);
    }};

    const std::string request = "request";
    MessageDispatcher dispatcher(37, 1, request);
    EXPECT_TRUE(dispatcher.dispatch());
    EXPECT_EQ(waiter.m_waits, 1);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(dispatcher.getReply(), "echo request");
    EXPECT_EQ(MessageDispatcher::getSessionId(), 77);
    server.setFrameHook({});
}

// An exchange dispatched from inside the wait of another (by a timer, say) reaches the server
// only once the first has ended; here the first ends when it is cancelled.
TEST_F(HandedOff, ExchangeDispatchedDuringTheWaitRunsAfterTheRunningOne)
{
    TimeoutScope timeouts(2000ms, 24h);
    answerWithEcho();
    // The first request (tag 1) is never answered; the second is.
    server.setFrameHook([](ReplyFrame& frame) {
        if (frame.header[6] == 1) {
            frame.cutAfter = 0;
            frame.stall = true;
        }
    });
    bool secondEndedWhileTheFirstRan = true;
    bool secondDispatched = false;
    std::string secondReply;
    std::size_t requestsBeforeCancel = 0;
    ExchangeWaiter::Exchange* first = nullptr;
    waiter.m_steps = {
        [&](ExchangeWaiter::Exchange& exchange) {
            first = &exchange;
            EXPECT_TRUE(MessageDispatcher::exchanging());
            const std::string request = "second";
            MessageDispatcher second(37, 2, request);
            secondDispatched = second.dispatch();
            secondReply = second.getReply();
        },
        [&](ExchangeWaiter::Exchange& exchange) {
            secondEndedWhileTheFirstRan = TestWaiter::waitUntilFinished(exchange, 300ms);
            requestsBeforeCancel = server.requests().size();
            waiter.cancel(*first);
        },
    };

    const std::string request = "first";
    MessageDispatcher dispatcher(37, 1, request);
    EXPECT_FALSE(dispatcher.dispatch());
    EXPECT_EQ(dispatcher.getMajorErcode(), 1);
    EXPECT_EQ(dispatcher.getMinorErcode(), 1);
    EXPECT_FALSE(MessageDispatcher::exchanging());

    EXPECT_FALSE(secondEndedWhileTheFirstRan);
    EXPECT_EQ(requestsBeforeCancel, 1u);
    EXPECT_TRUE(secondDispatched);
    EXPECT_EQ(secondReply, "echo second");
    const std::vector<ServerRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].minorOpcode, 1);
    EXPECT_EQ(requests[1].minorOpcode, 2);
}

// Code that must not run inside an exchange asks to run once the thread's exchanges are over.
TEST_F(HandedOff, TaskAskedForDuringTheWaitRunsOnceTheExchangeHasReturned)
{
    TimeoutScope timeouts(2000ms, 300ms);
    server.setFault(Fault::Silence);
    QObject context;
    std::vector<std::string> ran;
    waiter.m_steps = {[&](ExchangeWaiter::Exchange&) {
        MessageDispatcher::whenIdle(&context, [&] { ran.push_back("task"); });
    }};
    const LogCapture quiet;

    const std::string request = "request";
    MessageDispatcher dispatcher(37, 1, request);
    EXPECT_FALSE(dispatcher.dispatch());
    EXPECT_TRUE(ran.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, std::vector<std::string> {"task"});

    // Without an exchange it is posted at once; a task whose context is gone is dropped.
    MessageDispatcher::whenIdle(&context, [&] { ran.push_back("idle"); });
    {
        QObject gone;
        MessageDispatcher::whenIdle(&gone, [&] { ran.push_back("gone"); });
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, (std::vector<std::string> {"task", "idle"}));
}

// What the dispatching thread has not done within its moment goes on on the transport thread while
// the waiter waits: the exchange carries on from where it stopped and its reply arrives whole.
// The server holds the rest of a late reply until the exchange has been handed to the waiter, so
// that a dispatching thread the machine keeps from running for a while cannot find it whole.
struct LateReply
{
    const char* name;
    std::size_t payload; // bytes of the request, echoed
    std::function<void(ReplyFrame&, ReplyGate&)> delay;
};

// Writes so many bytes of the frame, then holds the rest until the gate opens.
std::function<void(ReplyFrame&, ReplyGate&)> holdAfter(std::function<std::size_t(const ReplyFrame&)> bytes)
{
    return [bytes](ReplyFrame& frame, ReplyGate& gate) {
        frame.pauseAfter = bytes(frame);
        frame.hold = [&gate] { gate.hold(); };
    };
}

const LateReply LateReplies[] = {
    {"NothingYet", 7, [](ReplyFrame&, ReplyGate& gate) { gate.hold(); }},
    {"PartOfTheHeader", 7, holdAfter([](const ReplyFrame&) { return std::size_t {30}; })},
    {"TheHeader", 7, holdAfter([](const ReplyFrame&) { return std::size_t {80}; })},
    {"AllButTheLastByte", 7, holdAfter([](const ReplyFrame& frame) {
         return 80 + frame.hmac.size() + frame.ivec.size() + frame.atag.size() + frame.code.size()
             + frame.body.size() - 1;
     })},
    {"LargerThanOneRead", 300 * 1024, [](ReplyFrame&, ReplyGate&) {}},
};

TEST_F(HandedOff, AReplyNotWholeInAMomentIsReadOnWhole)
{
    for (const LateReply& late : LateReplies) {
        SCOPED_TRACE(late.name);
        server.clearRequests();
        MessageDispatcher::setSessionId(SessionBefore);
        answerWithEcho();
        ReplyGate gate;
        server.setFrameHook([&](ReplyFrame& frame) { late.delay(frame, gate); });
        waiter.m_waits = 0;
        bool unfinishedWhenWaited = false;
        waiter.m_steps = {[&](ExchangeWaiter::Exchange& exchange) {
            unfinishedWhenWaited = !exchange.isFinished();
            gate.open();
        }};

        const std::string request(late.payload, 'r');
        MessageDispatcher dispatcher(37, 1, request);
        EXPECT_TRUE(dispatcher.dispatch());
        EXPECT_EQ(dispatcher.getReply(), "echo " + request);
        EXPECT_EQ(MessageDispatcher::getSessionId(), 77);
        EXPECT_EQ(server.requests().size(), 1u);
        if (late.payload < 1024) {
            // The slow ones were handed over before their reply was whole.
            EXPECT_EQ(waiter.m_waits, 1);
            EXPECT_TRUE(unfinishedWhenWaited);
        }
        gate.open();
        server.setFrameHook({});
    }
}

// A listening socket on 127.0.0.1 that never reads: with room in its backlog the kernel makes
// the connection and takes what its buffers hold; with a full backlog a connection is never made.
class UnansweredListener
{
public:
    explicit UnansweredListener(bool backlogFull)
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        EXPECT_EQ(::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        EXPECT_EQ(::listen(m_listen, backlogFull ? 0 : 16), 0);
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
        // Connections that fill the backlog, never accepted. A backlog of none holds one: once the
        // kernel has made one of them (the socket turns writable), it makes no other.
        std::vector<pollfd> made;
        for (int i = 0; backlogFull && i < 4; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
            m_fillers.push_back(fd);
            made.push_back({fd, POLLOUT, 0});
        }
        if (!made.empty())
            ::poll(made.data(), made.size(), 10000);
    }
    ~UnansweredListener()
    {
        for (int fd : m_fillers)
            ::close(fd);
        if (m_accepted != -1)
            ::close(m_accepted);
        ::close(m_listen);
    }
    int port() const { return m_port; }

    // The bytes the kernel holds, unread, for the first connection made to the listener (taken
    // from the backlog once it is there); 0 before.
    int bytesArrived()
    {
        pollfd waiting {m_listen, POLLIN, 0};
        if (m_accepted == -1 && ::poll(&waiting, 1, 0) == 1)
            m_accepted = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        int count = 0;
        if (m_accepted == -1 || ::ioctl(m_accepted, FIONREAD, &count) == -1)
            return 0;
        return count;
    }

private:
    int m_listen = -1;
    int m_port = 0;
    int m_accepted = -1;
    std::vector<int> m_fillers;
};

// A connection not made at once, or a request the socket does not take at once, is left to the
// transport thread: the dispatching thread waits for it through the waiter, which can give it up.
TEST_F(HandedOff, AConnectOrSendThatTakesLongIsWaitedForThroughTheWaiter)
{
    TimeoutScope timeouts(2000ms, 2000ms);
    struct Case
    {
        const char* name;
        bool backlogFull;
        std::size_t payload;
    };
    const Case cases[] = {{"ConnectionNotMade", true, 7}, {"RequestNotTaken", false, 32 * 1024 * 1024}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        UnansweredListener listener(test.backlogFull);
        ASSERT_TRUE(MessageDispatcher::setServerPort(listener.port()));
        waiter.m_waits = 0;
        bool unfinishedWhenWaited = false;
        waiter.m_steps = {[&](ExchangeWaiter::Exchange& exchange) {
            unfinishedWhenWaited = !TestWaiter::waitUntilFinished(exchange, 100ms);
            waiter.cancel(exchange);
        }};
        const LogCapture quiet;

        const std::string request(test.payload, 'r');
        MessageDispatcher dispatcher(37, 1, request);
        EXPECT_FALSE(dispatcher.dispatch());
        EXPECT_EQ(waiter.m_waits, 1);
        EXPECT_TRUE(unfinishedWhenWaited);
        EXPECT_EQ(dispatcher.getMajorErcode(), 1);
        EXPECT_EQ(dispatcher.getMinorErcode(), 1);
    }
}

// A cancel is told as "not sent" only while no byte of the request has gone to the socket: once a
// write has handed any of it to the kernel, the server may receive it and carry it out, so the
// outcome is unknown, whether all of the request went out or only its first part.
TEST_F(HandedOff, ACancelIsNotSentOnlyWhileNoByteOfTheRequestLeft)
{
    // Only the cancel ends the exchange.
    TimeoutScope timeouts(24h, 24h);
    enum class Peer { FullBacklog, NeverReads, Silent };
    struct Case
    {
        const char* name;
        Peer peer;
        std::size_t payload;
        MessageDispatcher::Failure failure;
        int minor;
    };
    const Case cases[] = {
        {"BeforeConnecting", Peer::FullBacklog, 7, MessageDispatcher::Failure::NotSent,
            common::noreply::NotSent},
        // Far more than the socket buffers of both ends hold: the write blocks part-way.
        {"PartOfTheRequestWritten", Peer::NeverReads, 32 * 1024 * 1024, MessageDispatcher::Failure::NoReply,
            common::noreply::Unknown},
        {"WholeRequestWithoutReply", Peer::Silent, 7, MessageDispatcher::Failure::NoReply,
            common::noreply::Unknown},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        UnansweredListener listener(test.peer == Peer::FullBacklog);
        server.clearFault();
        server.useForDispatcher();
        if (test.peer == Peer::Silent)
            server.setFault(Fault::Silence);
        else
            ASSERT_TRUE(MessageDispatcher::setServerPort(listener.port()));
        const std::string request(test.payload, 'r');
        bool cancelled = false;
        int bytesArrived = 0;
        waiter.m_steps = {[&](ExchangeWaiter::Exchange& exchange) {
            // The exchange is cancelled once it has got as far as the case says.
            if (test.peer == Peer::NeverReads) {
                EXPECT_TRUE(
                    talvessa::test::pollUntil([&] { return (bytesArrived = listener.bytesArrived()) > 0; }));
            } else if (test.peer == Peer::Silent) {
                EXPECT_TRUE(talvessa::test::pollUntil([this] { return !server.requests().empty(); }));
            }
            cancelled = waiter.cancel(exchange);
        }};
        const LogCapture quiet;

        MessageDispatcher dispatcher(37, 1, request);
        EXPECT_FALSE(dispatcher.dispatch());
        EXPECT_TRUE(cancelled);
        EXPECT_EQ(dispatcher.failure(), test.failure);
        EXPECT_EQ(dispatcher.noReplyMajorErcode(), common::noreply::Major);
        EXPECT_EQ(dispatcher.noReplyMinorErcode(), test.minor);
        if (test.peer == Peer::NeverReads) {
            EXPECT_LT(static_cast<std::size_t>(bytesArrived), request.size());
        }
    }
}

} // namespace
