// An exchange as the client makes it (ExchangeFlight), on its way on a transport thread: a failure
// there is logged where it lands; a Cancel ends it at once, as not sent only while no byte of its
// request has left; the exchanges of a new session go one at a time; a reply that comes in pieces
// is read whole; a reply is opened and read on the transport thread; one given up while the
// starting thread still makes it frees its place on the wire; a request the session's key did not
// open goes once more, and refused so again ends the session.

#include "network/exchangeflight.h"
#include "network/exchangeline.h"
#include "network/messagedispatcher.h"

#include "component/common.h"
#include "core/lib/heap.h"

#include "user3.pb.h"

#include "support/logcapture.h"
#include "support/server/clientsession.h"
#include "support/server/replygate.h"
#include "support/server/testserver.h"
#include "support/waituntil.h"

#include <QEventLoop>
#include <QStringList>
#include <QTimer>

#include <ace/Log_Msg.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using talvessa::test::Fault;
using talvessa::test::LogCapture;
using talvessa::test::ReplyFrame;
using talvessa::test::ReplyGate;
using talvessa::test::ServerReply;
using talvessa::test::ServerRequest;
using talvessa::test::StartedExchange;
using talvessa::test::TestServer;
using talvessa::test::TimeoutScope;
using talvessa::test::waitUntil;
using testing::HasSubstr;
using Failure = MessageDispatcher::Failure;

namespace {

class Flight : public testing::Test
{
protected:
    Flight()
    {
        talvessa::test::resetClientSession();
        server.useForDispatcher();
        session = talvessa::test::openSession(server);
    }
    ~Flight() override { talvessa::test::resetClientSession(); }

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
    int session = 0;
};

// A failure on the transport thread is logged on the thread that started the exchange, once, as it
// lands.
TEST_F(Flight, AFailureOnTheTransportThreadIsLoggedWhereItLands)
{
    TimeoutScope timeouts(2000ms, 300ms);
    struct Case
    {
        const char* name;
        std::function<void(TestServer&)> arrange;
        std::string logged;
    };
    const Case cases[] = {
        {"SilentServer", [](TestServer& s) { s.setFault(Fault::Silence); },
            "Message::receiveHeader(): headerCount != m_HeaderLength: Timer expired"},
        {"TricklingServer", [](TestServer& s) { s.setFault(Fault::Trickle, 40); },
            "Message::receiveHeader(): headerCount != m_HeaderLength: Timer expired"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearFault();
        c.arrange(server);
        LogCapture capture;
        StartedExchange started(37, 1, "request");
        const ExchangeFlight::Outcome& outcome = started.land();
        EXPECT_FALSE(outcome.replied);
        EXPECT_EQ(outcome.failure, Failure::NoReply);
        const QStringList logged = capture.aceTexts();
        ASSERT_EQ(logged.size(), 1) << logged.join('\n').toStdString();
        EXPECT_THAT(logged[0].toStdString(), HasSubstr(c.logged));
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
    UnansweredListener(const UnansweredListener&) = delete;
    UnansweredListener& operator=(const UnansweredListener&) = delete;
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

// A cancel ends the exchange at once, and is told as "not sent" only while no byte of the request
// has gone to the socket: once a write has handed any of it to the kernel, the
// server may receive it and carry it out, so the outcome is unknown, whether all of the request
// went out or only its first part. A connection the client gave up is closed: the server takes
// the next exchange at once.
TEST_F(Flight, ACancelIsNotSentOnlyWhileNoByteOfTheRequestLeft)
{
    // Only the cancel ends the exchange.
    TimeoutScope timeouts(24h, 24h);
    enum class Peer { FullBacklog, NeverReads, Silent };
    struct Case
    {
        const char* name;
        Peer peer;
        std::size_t payload;
        Failure failure;
        int minor;
    };
    const Case cases[] = {
        {"BeforeConnecting", Peer::FullBacklog, 7, Failure::NotSent, common::noreply::CancelledUnsent},
        // Far more than the socket buffers of both ends hold: the write stops part-way.
        {"PartOfTheRequestWritten", Peer::NeverReads, 32 * 1024 * 1024, Failure::NoReply,
            common::noreply::CancelledUnanswered},
        {"WholeRequestWithoutReply", Peer::Silent, 7, Failure::NoReply, common::noreply::CancelledUnanswered},
    };
    {
        for (const Case& test : cases) {
            SCOPED_TRACE(test.name);
            UnansweredListener listener(test.peer == Peer::FullBacklog);
            server.clearFault();
            server.clearRequests();
            server.useForDispatcher();
            if (test.peer == Peer::Silent)
                server.setFault(Fault::Silence);
            else
                ASSERT_TRUE(MessageDispatcher::setServerPort(listener.port()));
            const LogCapture quiet;

            StartedExchange started(37, 1, std::string(test.payload, 'r'));
            // The exchange is cancelled once it has got as far as the case says.
            int bytesArrived = 0;
            if (test.peer == Peer::NeverReads) {
                EXPECT_TRUE(waitUntil([&] { return (bytesArrived = listener.bytesArrived()) > 0; }));
            } else if (test.peer == Peer::Silent) {
                EXPECT_TRUE(waitUntil([this] { return !server.requests().empty(); }));
            }
            EXPECT_TRUE(started.flight()->cancel());
            const ExchangeFlight::Outcome& outcome = started.land();
            EXPECT_FALSE(outcome.replied);
            EXPECT_EQ(outcome.failure, test.failure);
            EXPECT_EQ(outcome.noReplyMajorErcode(), common::noreply::Major);
            EXPECT_EQ(outcome.noReplyMinorErcode(), test.minor);
            EXPECT_EQ(MessageDispatcher::getSessionId(), session);
            // Giving up is not a failure of the transport.
            EXPECT_TRUE(quiet.aceTexts().isEmpty()) << quiet.aceTexts().join('\n').toStdString();
            if (test.peer == Peer::NeverReads) {
                EXPECT_LT(static_cast<std::size_t>(bytesArrived), test.payload);
            }
            if (test.peer == Peer::Silent) {
                server.clearFault();
                answerWithEcho();
                const ExchangeFlight::Outcome next = talvessa::test::exchange(37, 2, "next");
                EXPECT_TRUE(next.replied);
                EXPECT_EQ(next.reply, "echo next");
                EXPECT_EQ(server.requests().size(), 2u);
                MessageDispatcher::setSessionId(session);
            }
        }
    }
}

// An exchange given up while the thread that started it still makes it, waiting for its
// connection or for its reply, lands at once, and its place on the wire is free again: the line
// is idle, and nothing more reaches the server. So whether the user's Cancel gives it up or the
// session's end does.
TEST_F(Flight, AnExchangeGivenUpWhileItIsMadeFreesItsPlaceOnTheWire)
{
    // Only the giving up ends the exchange.
    TimeoutScope timeouts(24h, 24h);
    enum class Peer { FullBacklog, Silent };
    enum class GivenUp { Cancel, SessionEnd };
    struct Case
    {
        const char* name;
        Peer peer;
        GivenUp by;
        Failure failure;
    };
    const Case cases[] = {
        {"CancelWaitingToConnect", Peer::FullBacklog, GivenUp::Cancel, Failure::NotSent},
        {"CancelWaitingForTheReply", Peer::Silent, GivenUp::Cancel, Failure::NoReply},
        {"SessionEndWaitingToConnect", Peer::FullBacklog, GivenUp::SessionEnd, Failure::NotSent},
        {"SessionEndWaitingForTheReply", Peer::Silent, GivenUp::SessionEnd, Failure::NoReply},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        talvessa::test::resetClientSession();
        server.clearFault();
        server.useForDispatcher();
        session = talvessa::test::openSession(server);
        server.clearRequests();
        UnansweredListener listener(c.peer == Peer::FullBacklog);
        if (c.peer == Peer::Silent)
            server.setFault(Fault::Silence);
        else
            ASSERT_TRUE(MessageDispatcher::setServerPort(listener.port()));
        const LogCapture quiet;

        StartedExchange started(37, 1, "request");
        if (c.peer == Peer::Silent) {
            EXPECT_TRUE(waitUntil([this] { return !server.requests().empty(); }));
        }
        if (c.by == GivenUp::Cancel)
            ExchangeFlight::cancelAction(started.flight()->action());
        else
            ExchangeFlight::endSession();
        const ExchangeFlight::Outcome& outcome = started.land();
        EXPECT_FALSE(outcome.replied);
        EXPECT_EQ(outcome.failure, c.failure);
        EXPECT_TRUE(outcome.cancelled);
        EXPECT_EQ(outcome.afterSessionEnd, c.by == GivenUp::SessionEnd);
        EXPECT_TRUE(waitUntil([] { return ExchangeLine::here().idle(); }));
        EXPECT_EQ(listener.bytesArrived(), 0);
        EXPECT_EQ(server.requests().size(), c.peer == Peer::Silent ? 1u : 0u);
        EXPECT_TRUE(quiet.aceTexts().isEmpty()) << quiet.aceTexts().join('\n').toStdString();
    }
}

// A cancel that comes after the exchange landed changes nothing.
TEST_F(Flight, ACancelAfterTheLandingKeepsTheReply)
{
    answerWithEcho();
    StartedExchange started(37, 1, "request");
    const ExchangeFlight::Outcome& outcome = started.land();
    EXPECT_FALSE(started.flight()->cancel());
    EXPECT_TRUE(outcome.replied);
    EXPECT_EQ(outcome.reply, "echo request");
    EXPECT_EQ(MessageDispatcher::getSessionId(), 77);
}

// A request the key of the session its id names did not open (80) was not carried out: it goes
// once more under the id held. Opened then, it is done and the session goes on. Refused so again,
// the id names a session that is not the client's (another user's, on a server that gave the id
// again after a restart): that refusal ends the session, told once, and the session the id names
// is left as it was.
TEST_F(Flight, ARequestTheKeyDidNotOpenGoesOnceMoreThenEndsTheSession)
{
    const struct
    {
        const char* name;
        bool idOfAnother; // else the request was damaged on its way once
        int majorErcode;
        bool endsSession;
    } cases[] = {
        {"damaged once", false, 0, false},
        {"the id names another user's session", true, 80, true},
    };
    server.setHandler(
        37, [](const ServerRequest& request) { return ServerReply::ok("echo " + request.payload); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int refusals = 0;
        const auto previous = MessageDispatcher::setSessionRefusedObserver([&refusals] { ++refusals; });
        int other = 0;
        if (c.idOfAnother) {
            other = server.openSession(2);
            MessageDispatcher::setSessionId(other);
        } else {
            server.scriptNext(37, ServerReply::error(80, 0));
        }
        const int held = MessageDispatcher::getSessionId();
        server.clearRequests();

        StartedExchange started(37, 1, "request");
        const ExchangeFlight::Outcome& outcome = started.land();

        EXPECT_TRUE(outcome.replied);
        EXPECT_EQ(outcome.majorErcode, c.majorErcode);
        EXPECT_EQ(outcome.endsSession, c.endsSession);
        EXPECT_EQ(refusals, c.endsSession ? 1 : 0);
        if (!c.endsSession) {
            EXPECT_EQ(outcome.reply, "echo request");
        }
        const std::vector<ServerRequest> requests = server.requests();
        ASSERT_EQ(requests.size(), 2u);
        for (const ServerRequest& request : requests)
            EXPECT_EQ(request.sessionId, held);
        EXPECT_EQ(MessageDispatcher::getSessionId(), held);
        if (other != 0) {
            EXPECT_EQ(server.sessionUser(other), 2);
        }
        MessageDispatcher::setSessionRefusedObserver(previous);
    }
}

// Until a reply of a new session has kept its id, its exchanges go one at a time: the next is
// sealed only once the reply before it was taken, naming the id that reply named.
TEST_F(Flight, TheExchangesOfANewSessionGoOneAtATime)
{
    {
        server.clearRequests();
        MessageDispatcher::setSessionId(session);
        ASSERT_FALSE(MessageDispatcher::exchangesGoTogether());
        ReplyGate gate;
        // Every reply names a new id for the session and retires the one its request named.
        server.setSessionIdChanges(true);
        server.setHandler(
            37, [](const ServerRequest& request) { return ServerReply::ok("echo " + request.payload); });
        server.setFrameHook([&gate](ReplyFrame& frame) {
            if (frame.header[6] == 1)
                gate.hold();
        });
        const std::size_t connectionsBefore = server.connections();
        StartedExchange first(37, 1, "first");
        StartedExchange second(37, 2, "second");
        EXPECT_TRUE(waitUntil([this] { return !server.requests().empty(); }));
        // The second has not even connected while the first waits for its reply.
        EXPECT_TRUE(talvessa::test::waitForPostedEvents());
        EXPECT_EQ(server.connections(), connectionsBefore + 1);
        EXPECT_EQ(server.requests().size(), 1u);
        gate.open();
        EXPECT_EQ(second.land().reply, "echo second");
        EXPECT_TRUE(first.landed());
        EXPECT_EQ(first.outcome().reply, "echo first");
        const std::vector<ServerRequest> requests = server.requests();
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0].sessionId, session);
        EXPECT_NE(first.outcome().replySessionId, session);
        EXPECT_EQ(requests[1].sessionId, first.outcome().replySessionId);
        server.setFrameHook({});
        server.setSessionIdChanges(false);
        session = second.outcome().replySessionId;
    }
}

// A landing that runs an event loop of its own, as a dialog does, has what was posted behind it
// run from that loop: the line goes on, and an exchange the dialog starts is sent and lands while
// the dialog runs, although the exchanges of this session go one at a time.
TEST_F(Flight, AnExchangeADialogOfALandingStartsLandsWhileTheDialogRuns)
{
    MessageDispatcher::setSessionId(session);
    ASSERT_FALSE(MessageDispatcher::exchangesGoTogether());
    // Every reply names a new id for the session: the exchanges go on one at a time.
    server.setSessionIdChanges(true);
    server.setHandler(
        37, [](const ServerRequest& request) { return ServerReply::ok("echo " + request.payload); });
    std::string fromDialog;
    bool dialogEnded = false;
    std::shared_ptr<ExchangeFlight> inner;
    const std::shared_ptr<ExchangeFlight> first
        = ExchangeFlight::start(37, 1, "first", [&](ExchangeFlight::Outcome&) {
              const ExchangeFlight::ModalLoopScope modal;
              QEventLoop dialog;
              inner = ExchangeFlight::start(37, 2, "from the dialog", [&](ExchangeFlight::Outcome& outcome) {
                  fromDialog = outcome.reply;
                  dialog.quit();
              });
              // Only against a hang: a line that did not go on would leave the dialog waiting.
              QTimer::singleShot(std::chrono::seconds(10), &dialog, &QEventLoop::quit);
              dialog.exec();
              dialogEnded = true;
          });
    EXPECT_TRUE(waitUntil([&] { return dialogEnded; }));
    EXPECT_EQ(fromDialog, "echo from the dialog");
    EXPECT_FALSE(MessageDispatcher::exchangesGoTogether());
    server.setSessionIdChanges(false);
    session = MessageDispatcher::getSessionId();
}

// A reply that is not whole at once is read on until it is. The server holds the rest of the
// reply for a moment.
struct LateReply
{
    const char* name;
    std::size_t payload; // bytes of the request, echoed
    // How many bytes of the frame go out before the rest is held; none: the whole reply is held.
    std::function<std::size_t(const ReplyFrame&)> before;
    // How long the rest is held at least: past the starting thread's own wait, the transport
    // thread carries on with what has come.
    std::chrono::milliseconds heldFor {0};
};

const LateReply LateReplies[] = {
    {"NothingYet", 7, {}},
    {"PartOfTheHeader", 7, [](const ReplyFrame&) { return std::size_t {30}; }},
    {"TheHeader", 7, [](const ReplyFrame&) { return std::size_t {80}; }},
    {"AllButTheLastByte", 7,
        [](const ReplyFrame& frame) {
            return 80 + frame.hmac.size() + frame.ivec.size() + frame.atag.size() + frame.code.size()
                + frame.body.size() - 1;
        }},
    {"LargerThanIsGatheredAhead", 300 * 1024, {}},
    {"NothingPastTheWaitHere", 7, {}, ExchangeLine::m_HereLimit + 30ms},
    {"TheHeaderPastTheWaitHere", 7, [](const ReplyFrame&) { return std::size_t {80}; },
        ExchangeLine::m_HereLimit + 30ms},
};

TEST_F(Flight, AReplyNotWholeAtOnceIsReadOnWhole)
{
    {
        for (const LateReply& late : LateReplies) {
            SCOPED_TRACE(late.name);
            server.clearRequests();
            MessageDispatcher::setSessionId(session);
            answerWithEcho();
            ReplyGate gate;
            server.setFrameHook([&](ReplyFrame& frame) {
                const auto hold = [&gate, &late] {
                    gate.hold(5ms);
                    if (late.heldFor.count() > 0)
                        ReplyGate().hold(late.heldFor);
                };
                if (!late.before) {
                    hold();
                    return;
                }
                frame.pauseAfter = late.before(frame);
                frame.hold = hold;
            });

            const std::string request(late.payload, 'r');
            StartedExchange started(37, 1, request);
            gate.open();
            const ExchangeFlight::Outcome& outcome = started.land();
            EXPECT_TRUE(outcome.replied);
            EXPECT_EQ(outcome.reply, "echo " + request);
            EXPECT_EQ(MessageDispatcher::getSessionId(), 77);
            EXPECT_EQ(server.requests().size(), 1u);
            server.setFrameHook({});
        }
    }
}

// A reply larger than what is gathered ahead is opened and read where it arrives, on the
// transport thread, so that one of many megabytes never holds the thread that started the
// exchange: the reader sees the opened payload there, once, and the landing takes what it made of
// it, whichever way the read ended.
TEST_F(Flight, ALargeReplyIsOpenedAndReadOnTheTransportThread)
{
    struct ReadCase
    {
        const char* name;
        // What the reader does with the payload it is given.
        std::function<std::shared_ptr<google::protobuf::Message>(const std::string&)> reader;
        bool read;
        bool parsed;
    };
    const auto named = [](const std::string& payload) {
        auto user = std::make_shared<qelt::data::User>();
        user->set_user_name(payload);
        return std::shared_ptr<google::protobuf::Message>(user);
    };
    const ReadCase cases[] = {
        {"parsed", named, true, true},
        {"not its message", [](const std::string&) { return std::shared_ptr<google::protobuf::Message>(); },
            true, false},
        // A reader that fails leaves the reply unread, for the landing to read.
        {"reader failed",
            [](const std::string&) -> std::shared_ptr<google::protobuf::Message> {
                throw std::runtime_error("out of memory");
            },
            false, false},
    };
    answerWithEcho();
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        MessageDispatcher::setSessionId(session);
        struct Seen
        {
            int calls = 0;
            std::thread::id thread;
            std::string payload;
        };
        const auto seen = std::make_shared<Seen>();
        const std::string request(100 * 1024, 'r');
        StartedExchange started(37, 1, request, [seen, reader = c.reader](const std::string& payload) {
            ++seen->calls;
            seen->thread = std::this_thread::get_id();
            seen->payload = payload;
            return reader(payload);
        });
        const ExchangeFlight::Outcome& outcome = started.land();
        ASSERT_TRUE(outcome.replied);
        EXPECT_EQ(outcome.reply, "echo " + request);
        EXPECT_EQ(seen->calls, 1);
        EXPECT_NE(seen->thread, std::this_thread::get_id());
        EXPECT_EQ(seen->payload, "echo " + request);
        EXPECT_EQ(outcome.read, c.read);
        ASSERT_EQ(outcome.parsed != nullptr, c.parsed);
        if (c.parsed) {
            EXPECT_EQ(static_cast<const qelt::data::User&>(*outcome.parsed).user_name(), "echo " + request);
        }
    }
}

// A reply far larger than the session's usual ones has the heap give back the memory it took,
// once, from the event loop, after the last holder of what was read from it let go: again after a
// second reply of its size (a burst taken twice is not yet usual), but not after a reply of the
// usual size, nor after one of a size the session took twice just before (a long listing opened
// again and again keeps what the heap kept for it).
TEST_F(Flight, AnOutsizedReplyHasTheHeapGiveBackOnceItIsFreed)
{
    constexpr std::size_t Usual = 1024;
    constexpr std::size_t Outsized = heap::OutsizedFloor + heap::OutsizedFloor / 2;
    struct Step
    {
        const char* name;
        std::size_t replyBytes;
        int times;
        // Whether the landing keeps what was read from the reply, as a listing applied a slice
        // at a time does: nothing is given back before it lets go.
        bool kept;
        std::size_t givenBack;
    };
    const Step steps[] = {
        {"the session's usual replies", Usual, int(heap::UsualReplyCount), false, 0},
        {"outsized", Outsized, 1, false, 1},
        {"as large as the one before", Outsized, 1, false, 1},
        {"as large as the two before", Outsized, 1, false, 0},
        {"usual again", Usual, 1, false, 0},
        {"twice the usual of late, kept", 2 * Outsized + 1, 1, true, 1},
    };
    // The server answers with as many bytes as the request asks for.
    server.setHandler(37, [](const ServerRequest& request) {
        return ServerReply::ok(std::string(std::stoul(request.payload), 'r'));
    });
    const auto read = [](const std::string&) {
        return std::shared_ptr<google::protobuf::Message>(std::make_shared<qelt::data::User>());
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const std::size_t before = heap::givenBack();
        std::shared_ptr<google::protobuf::Message> kept;
        for (int i = 0; i < step.times; ++i) {
            StartedExchange started(37, 1, std::to_string(step.replyBytes), read);
            const ExchangeFlight::Outcome& outcome = started.land();
            ASSERT_TRUE(outcome.replied);
            ASSERT_EQ(outcome.reply.size(), step.replyBytes);
            if (step.kept)
                kept = outcome.parsed;
        }
        // Whatever the landings had the event loop do has been done.
        ASSERT_TRUE(talvessa::test::waitForPostedEvents());
        if (kept) {
            EXPECT_EQ(heap::givenBack(), before);
            kept.reset();
            ASSERT_TRUE(talvessa::test::waitForPostedEvents());
        }
        EXPECT_EQ(heap::givenBack() - before, step.givenBack);
    }
}

} // namespace
