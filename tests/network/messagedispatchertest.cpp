// Every outcome of one exchange against the loopback server, as the client makes it
// (ExchangeFlight): whether a reply came, the error pair, what became of a request without one,
// the session id and the reply.

#include "network/messagedispatcher.h"

#include "network/exchangeflight.h"
#include "network/message.h"

#include "security/cryptographer.h"

#include "support/logcapture.h"
#include "support/server/clientsession.h"
#include "support/server/failingrandom.h"
#include "support/server/testserver.h"

#include <QStringList>

#include <ace/Log_Msg.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using talvessa::test::FailingRandom;
using talvessa::test::Fault;
using talvessa::test::LogCapture;
using talvessa::test::ReplyFrame;
using talvessa::test::ServerReply;
using talvessa::test::ServerRequest;
using talvessa::test::TestServer;
using talvessa::test::TimeoutScope;
using testing::HasSubstr;
using Failure = MessageDispatcher::Failure;

namespace {

const std::string ReplyPayload = "reply payload";

struct ExchangeCase
{
    const char* name;
    Fault fault = Fault::None;
    std::size_t faultParameter = 0;
    int wireMajor = 1; // error pair the server puts on the wire
    int wireMinor = 1;
    std::string replyPayload = ReplyPayload;
    std::function<void(ReplyFrame&)> frameHook;
    bool replied = true;
    int major = 0; // the pair of a reply
    int minor = 0;
    // What became of a request without a reply: it left, and nothing usable came back (the server
    // may have carried it out), unless the reply was refused for its size.
    Failure failure = Failure::None;
};

// A reply the client opened, with its pair.
ExchangeCase replied(const char* name, Fault fault, int wireMajor, int wireMinor, int major, int minor)
{
    ExchangeCase c;
    c.name = name;
    c.fault = fault;
    c.wireMajor = wireMajor;
    c.wireMinor = wireMinor;
    c.major = major;
    c.minor = minor;
    return c;
}

// An exchange that brought no usable reply.
ExchangeCase noReply(const char* name, Fault fault, std::size_t parameter, Failure failure = Failure::NoReply)
{
    ExchangeCase c;
    c.name = name;
    c.fault = fault;
    c.faultParameter = parameter;
    c.wireMajor = 3;
    c.wireMinor = 4;
    c.replied = false;
    c.major = 1;
    c.minor = 1;
    c.failure = failure;
    return c;
}

ExchangeCase withHook(ExchangeCase c, std::function<void(ReplyFrame&)> hook)
{
    c.frameHook = std::move(hook);
    return c;
}

ExchangeCase withPayload(ExchangeCase c, std::string payload)
{
    c.replyPayload = std::move(payload);
    return c;
}

const ExchangeCase exchangeCases[] = {
    // Opened replies: the pair is the header's (1 read as 0) and the session id is adopted.
    replied("NoErrorOnTheWire", Fault::None, 1, 1, 0, 0),
    replied("MinorErrorOnly", Fault::None, 1, 7, 0, 7),
    replied("ZeroAndOne", Fault::None, 0, 1, 0, 0),
    replied("ServerRefusalWithPayload", Fault::None, 0, 5, 0, 5),
    replied("ErrorReplyStillAdoptsTheSession", Fault::None, 3, 0, 3, 0),
    replied("BigEndianPeer", Fault::BigEndianHeader, 3, 4, 3, 4),
    withHook(replied("BigEndianPeerWritingZero", Fault::BigEndianHeader, 3, 4, 3, 4),
        [](ReplyFrame& frame) { frame.header[0] = 0; }),
    withPayload(replied("EmptyReply", Fault::None, 1, 1, 0, 0), ""),
    // No reply header: no usable reply, after the request went out.
    noReply("ShortHeader", Fault::CloseAfterReplyBytes, 40),
    noReply("DroppedWithoutReply", Fault::CloseAfterReplyBytes, 0),
    noReply("SilentServer", Fault::Silence, 0),
    // A server that trickles its reply is given up at the exchange's deadline as a silent one is,
    // though no single read waits as long as the receive time-out; a header that came whole
    // changes nothing.
    noReply("TricklingServer", Fault::Trickle, 40),
    withHook(noReply("TricklingAfterTheHeader", Fault::Trickle, 40),
        [](ReplyFrame& frame) { frame.pauseAfter = 80; }),
    // The header arrived, the rest did not.
    noReply("BrokenOffAfterTheHeader", Fault::CloseAfterReplyBytes, 80),
    noReply("BrokenOffInsideTheCode", Fault::CloseAfterReplyBytes, 120),
    noReply("IvOf17Bytes", Fault::IvecLength17, 0),
    noReply("TagOf8BytesBesideAPayload", Fault::TagLength8, 0),
    noReply("CodeLengthBeyondTheLimit", Fault::HugeCodeLength, 0, Failure::ReplyTooLarge),
    withHook(noReply("HmacLengthBeyondTheLimit", Fault::None, 0, Failure::ReplyTooLarge),
        [](ReplyFrame& frame) { frame.header[15] = 1 << 20; }),
    withHook(noReply("IvShorterThan16BesideAPayload", Fault::None, 0),
        [](ReplyFrame& frame) {
            frame.header[16] = 12;
            frame.ivec.resize(12);
        }),
    // The header arrived but the reply cannot be trusted.
    noReply("TagAltered", Fault::FlipTagBit, 0),
    noReply("CiphertextAltered", Fault::FlipCiphertextBit, 0),
    noReply("PayloadInTheClearBody", Fault::BodyInClear, 0),
    noReply("StalledAfterTheHeader", Fault::StallAfterReplyBytes, 80),
    // A reply that answers another request than the one sent (37, 1) is no reply to it.
    withHook(
        noReply("ReplyUnderAnotherOpcode", Fault::None, 0), [](ReplyFrame& frame) { frame.header[5] = 40; }),
    withHook(
        noReply("ReplyUnderAnotherTag", Fault::None, 0), [](ReplyFrame& frame) { frame.header[6] = -35; }),
    withHook(noReply("ReplyForARequestNeverSent", Fault::None, 0),
        [](ReplyFrame& frame) {
            frame.header[5] = 41;
            frame.header[6] = -77;
        }),
    withHook(noReply("BigEndianReplyUnderAnotherOpcode", Fault::BigEndianHeader, 0),
        [](ReplyFrame& frame) { frame.header[5] = 36; }),
    // A header that announces a section over its bound is refused as soon as it is read, though
    // the server then stays silent.
    withHook(noReply("OversizeCodeThenSilence", Fault::StallAfterReplyBytes, 80, Failure::ReplyTooLarge),
        [](ReplyFrame& frame) {
            frame.header[18] = static_cast<std::int32_t>(Message::m_MaxCodeLength + 1);
        }),
    withHook(noReply("OversizeBodyThenSilence", Fault::StallAfterReplyBytes, 80, Failure::ReplyTooLarge),
        [](ReplyFrame& frame) {
            frame.header[19] = static_cast<std::int32_t>(Message::m_MaxBodyLength + 1);
        }),
    withHook(noReply("OversizeHmacThenSilence", Fault::StallAfterReplyBytes, 80, Failure::ReplyTooLarge),
        [](ReplyFrame& frame) {
            frame.header[15] = static_cast<std::int32_t>(Message::m_MaxHmacLength + 1);
        }),
    withHook(noReply("IvOf17BytesThenSilence", Fault::StallAfterReplyBytes, 80),
        [](ReplyFrame& frame) { frame.header[16] = 17; }),
};

// A client session of its own, pointed at a loopback server of the test's own.
template <typename Base> class WithServer : public Base
{
protected:
    void SetUp() override
    {
        talvessa::test::resetClientSession();
        server.useForDispatcher();
        sessionBefore = talvessa::test::openSession(server);
    }

    void TearDown() override { talvessa::test::resetClientSession(); }

    TestServer server;
    int sessionBefore = 0;
};

class Exchange : public WithServer<testing::TestWithParam<ExchangeCase>>
{
protected:
    TimeoutScope timeouts {2000ms, 300ms};
};

TEST_P(Exchange, EndsWithItsOutcomePairSessionAndReply)
{
    const ExchangeCase& c = GetParam();
    server.setHandler(37, [&c](const ServerRequest&) {
        ServerReply reply = ServerReply::error(c.wireMajor, c.wireMinor, c.replyPayload);
        reply.sessionId = 77;
        return reply;
    });
    server.setFault(c.fault, c.faultParameter);
    if (c.frameHook)
        server.setFrameHook(c.frameHook);
    const LogCapture quiet;

    const std::string request = "request payload";
    const ExchangeFlight::Outcome outcome = talvessa::test::exchange(37, 1, request);
    EXPECT_EQ(outcome.replied, c.replied);
    EXPECT_EQ(outcome.majorErcode, c.major);
    EXPECT_EQ(outcome.minorErcode, c.minor);
    EXPECT_EQ(outcome.failure, c.failure);
    EXPECT_EQ(outcome.sentSessionId, sessionBefore);
    EXPECT_EQ(MessageDispatcher::getSessionId(), c.replied ? 77 : sessionBefore);
    EXPECT_EQ(outcome.reply, c.replied ? c.replyPayload : "");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].payload, request);
}

INSTANTIATE_TEST_SUITE_P(Replies, Exchange, testing::ValuesIn(exchangeCases),
    [](const testing::TestParamInfo<ExchangeCase>& info) { return info.param.name; });

class Dispatcher : public WithServer<testing::Test>
{
};

// The request is written before the connection is known to be made: a refused connection shows
// in that write, and is a connection that failed, not a request that failed on its way.
TEST_F(Dispatcher, UnreachableServerLeavesNoReply)
{
    MessageDispatcher::setServerPort(TestServer::unusedPort());
    const LogCapture capture;
    const ExchangeFlight::Outcome outcome = talvessa::test::exchange(37, 1, "x");
    EXPECT_FALSE(outcome.replied);
    EXPECT_EQ(outcome.failure, Failure::NotSent);
    EXPECT_EQ(outcome.reply, "");
    EXPECT_EQ(MessageDispatcher::getSessionId(), sessionBefore);
    EXPECT_TRUE(capture.aceTexts().isEmpty()) << capture.aceTexts().join('\n').toStdString();
}

// A listener whose accept queue is full: the kernel drops further connection attempts, so a
// connect to it never completes.
class FullListener
{
public:
    FullListener()
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(m_listen, 0);
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ::connect(m_filler, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    }
    ~FullListener()
    {
        ::close(m_filler);
        ::close(m_listen);
    }
    unsigned short port() const { return m_port; }

private:
    int m_listen = -1;
    int m_filler = -1;
    unsigned short m_port = 0;
};

TEST_F(Dispatcher, ServerThatNeverAcceptsTimesOut)
{
    FullListener listener;
    TimeoutScope timeouts(300ms, 300ms);
    MessageDispatcher::setServerPort(listener.port());
    const ExchangeFlight::Outcome outcome = talvessa::test::exchange(37, 1, "x");
    EXPECT_FALSE(outcome.replied);
    EXPECT_EQ(outcome.failure, Failure::NotSent);
}

TEST_F(Dispatcher, UnresolvableNameLeavesNoReply)
{
    LogCapture capture;
    MessageDispatcher::setServerName("no-such-host.invalid");
    const ExchangeFlight::Outcome outcome = talvessa::test::exchange(37, 1, "x");
    EXPECT_FALSE(outcome.replied);
    EXPECT_EQ(outcome.failure, Failure::NotSent);
    EXPECT_EQ(server.connections(), 0u);
}

TEST_F(Dispatcher, ShortHeaderIsLoggedAsANotice)
{
    server.setFault(Fault::CloseAfterReplyBytes, 40);
    LogCapture capture;
    EXPECT_FALSE(talvessa::test::exchange(37, 1, "x").replied);
    const QStringList notices = capture.aceTexts(LM_NOTICE);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_THAT(
        notices[0].toStdString(), HasSubstr("Message::receiveHeader(): headerCount != m_HeaderLength"));
}

TEST_F(Dispatcher, RequestThatCannotBeWrittenIsLoggedAndLeavesNoReply)
{
    server.setFault(Fault::ResetDuringRequest);
    LogCapture capture;
    const ExchangeFlight::Outcome outcome
        = talvessa::test::exchange(37, 1, std::string(16 * 1024 * 1024, 'r'));
    EXPECT_FALSE(outcome.replied);
    // Part of it was written before the reset: the server may have had it.
    EXPECT_EQ(outcome.failure, Failure::NoReply);
    const QStringList errors = capture.aceTexts(LM_ERROR);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_THAT(errors[0].toStdString(), HasSubstr("Message::send()"));
}

TEST_F(Dispatcher, EmptyRequestAndEmptyReply)
{
    // The frames are under test, not the session's end: the terminate is answered as a test says.
    server.setHandler(4, [](const ServerRequest&) { return ServerReply::ok(); });
    const ExchangeFlight::Outcome outcome = talvessa::test::exchange(4, 1, std::string());
    EXPECT_TRUE(outcome.replied);
    EXPECT_EQ(outcome.majorErcode, 0);
    EXPECT_EQ(outcome.minorErcode, 0);
    EXPECT_EQ(outcome.reply, "");
    EXPECT_EQ(server.requests().at(0).frame.size(), 112u);
}

TEST_F(Dispatcher, LargePayloadsTravelBothWays)
{
    const std::string request(1024 * 1024 + 3, 'q');
    const std::string reply(3 * 1024 * 1024 + 1, 'a');
    server.setHandler(37, [&](const ServerRequest& r) {
        return ServerReply::ok(r.payload == request ? reply : std::string("mismatch"));
    });
    const ExchangeFlight::Outcome outcome = talvessa::test::exchange(37, 1, request);
    ASSERT_TRUE(outcome.replied);
    EXPECT_EQ(outcome.reply.size(), reply.size());
    EXPECT_EQ(outcome.reply, reply);
}

// A reply that takes longer than the receive time-out as a whole, but keeps moving faster than
// the floor, is waited for to its end.
TEST_F(Dispatcher, LargeReplyOverASlowLinkIsWaitedFor)
{
    TimeoutScope timeouts(2000ms, 300ms);
    const std::string reply(512 * 1024, 'a');
    server.setHandler(37, [&](const ServerRequest&) { return ServerReply::ok(reply); });
    // About 640 KiB a second, three times the floor of 64 KiB in 300 ms: some 800 ms for the
    // whole reply.
    server.setFrameHook([](ReplyFrame& frame) { frame.trickle = {{16 * 1024, 25ms, 0}}; });
    const ExchangeFlight::Outcome outcome = talvessa::test::exchange(37, 1, "x");
    ASSERT_TRUE(outcome.replied);
    EXPECT_EQ(outcome.reply, reply);
}

// How long a reply is waited for follows what arrives, never the length its header announces:
// the receive time-out from the start, and past it as long as the reply brings at least the
// floor (64 KiB in a window as long as the receive time-out here, the client's own 10 s being
// longer). The server trickles for some 30 s at most and then closes the connection, which
// would end the exchange without a reply all the same, but only then: an exchange still waiting
// at the receive time-out was held by the announced length.
struct PaceCase
{
    const char* name;
    std::size_t replyLength; // the sealed payload
    std::size_t announcedCode; // the code length the header claims; 0: the real one
    std::vector<talvessa::test::TricklePace> trickle;
    bool replied;
    int major;
    int minor;
};

void PrintTo(const PaceCase& c, std::ostream* os)
{
    *os << c.name;
}

constexpr std::size_t Header = 80;
constexpr std::size_t SixtyMiB = 60u * 1024 * 1024;

const PaceCase paceCases[] = {
    // The header announces 60 MiB, then a byte comes every 10 ms: ended at the receive time-out.
    {"SixtyMiBAnnouncedThenAByteAtATime", 100, SixtyMiB, {{Header, 0ms, Header}, {1, 10ms, Header + 3000}},
        false, 1, 1},
    // The same after 2 MiB came fast, well past the receive time-out: ended one window after the
    // last 64 KiB.
    {"SixtyMiBAnnouncedTwoMiBFastThenAByteAtATime", 100, SixtyMiB,
        {{Header, 0ms, Header}, {64 * 1024, 20ms, Header + 2 * 1024 * 1024},
            {1, 10ms, Header + 2 * 1024 * 1024 + 3000}},
        false, 1, 1},
    // 4 MiB at about 2 MiB a second, 32 KiB every 15 ms: some 2 s, many times the receive
    // time-out, and ten times the floor.
    {"FourMiBMovingFasterThanTheFloor", 4 * 1024 * 1024, 0, {{32 * 1024, 15ms, 0}}, true, 3, 4},
};

class ReplyPace : public WithServer<testing::TestWithParam<PaceCase>>
{
protected:
    TimeoutScope timeouts {2000ms, 500ms};
};

TEST_P(ReplyPace, EndsAsTheReplyMovesWhateverItsHeaderAnnounces)
{
    const PaceCase& c = GetParam();
    const std::string reply(c.replyLength, 'r');
    server.setHandler(37, [&](const ServerRequest&) { return ServerReply::error(3, 4, reply); });
    server.setFrameHook([&c](ReplyFrame& frame) {
        if (c.announcedCode > 0)
            frame.header[18] = static_cast<std::int32_t>(c.announcedCode);
        frame.trickle = c.trickle;
    });
    const ExchangeFlight::Outcome outcome = talvessa::test::exchange(37, 1, "x");
    EXPECT_EQ(outcome.replied, c.replied);
    EXPECT_EQ(outcome.majorErcode, c.major);
    EXPECT_EQ(outcome.minorErcode, c.minor);
    EXPECT_EQ(outcome.reply.size(), c.replied ? reply.size() : 0u);
}

INSTANTIATE_TEST_SUITE_P(Paces, ReplyPace, testing::ValuesIn(paceCases),
    [](const testing::TestParamInfo<PaceCase>& info) { return info.param.name; });

TEST_F(Dispatcher, PayloadTravelsUnderTheSessionKey)
{
    unsigned char* key = Cryptographer::instance()->getEkey();
    for (int i = 0; i < 16; ++i)
        key[i] = static_cast<unsigned char>(i + 1);
    MessageDispatcher::setSessionId(sessionBefore + 1000);
    const ExchangeFlight::Outcome outcome = talvessa::test::exchange(37, 1, "under the session key");
    // The server knows no such session, so no key of its opens the payload: it refuses the session.
    EXPECT_TRUE(outcome.replied);
    EXPECT_EQ(outcome.majorErcode, 66);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_FALSE(server.requests()[0].decrypted);
}

// A request that cannot be sealed never leaves: the exchange lands as not sent, and says why.
TEST_F(Dispatcher, FailingRandomSourceSendsNothing)
{
    LogCapture capture;
    ExchangeFlight::Outcome outcome;
    {
        FailingRandom failing;
        talvessa::test::StartedExchange started(37, 1, "x");
        outcome = started.land();
    }
    EXPECT_FALSE(outcome.replied);
    EXPECT_EQ(outcome.failure, Failure::NotSent);
    EXPECT_EQ(server.connections(), 0u);
    EXPECT_TRUE(capture.contains(QStringLiteral("was not sealed")));
}

// Without a session key nothing but the logon is sealed: under the all-zero key anyone on the
// path could open it. Such a request lands as not sent, saying why, and nothing reaches the
// server; the logon, which brings the key, goes.
TEST_F(Dispatcher, NothingButTheLogonTravelsWithoutASessionKey)
{
    struct Case
    {
        const char* name;
        int opcode;
        bool sessionHeld;
    };
    const Case cases[] = {
        {"a select", 37, false},
        {"an insert", 25, false},
        {"an update", 53, false},
        {"a delete", 7, false},
        {"the terminate request", 4, false},
        {"the logon", 3, false},
        {"a select in a session", 37, true},
        {"the terminate request in a session", 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        talvessa::test::resetClientSession();
        if (c.sessionHeld)
            talvessa::test::openSession(server);
        server.clearRequests();
        server.setHandler(c.opcode, [](const ServerRequest&) { return ServerReply::ok("done"); });
        LogCapture capture;
        const bool goes = c.sessionHeld || c.opcode == 3;
        const ExchangeFlight::Outcome outcome = talvessa::test::exchange(c.opcode, 1, "payload");
        EXPECT_EQ(outcome.replied, goes);
        EXPECT_EQ(outcome.failure, goes ? Failure::None : Failure::NotSent);
        EXPECT_EQ(server.requests().size(), goes ? 1u : 0u);
        EXPECT_EQ(capture.contains(QStringLiteral("there is no session to seal it under")), !goes);
    }
}

TEST_F(Dispatcher, EachExchangeUsesAConnectionOfItsOwn)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(talvessa::test::exchange(37, 1, "x").replied);
    EXPECT_EQ(server.connections(), 3u);
}

TEST(DispatcherSettings, PortOutsideTheValidRangeIsRefusedAndKeepsThePrevious)
{
    ASSERT_TRUE(MessageDispatcher::setServerPort(8443));
    struct Case
    {
        int port;
        bool accepted;
    };
    const Case cases[] = {{-1, false}, {0, false}, {80, false}, {1023, false}, {1024, true}, {65535, true},
        {65536, false}, {8443, true}};
    int expected = 8443;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        LogCapture capture;
        EXPECT_EQ(MessageDispatcher::setServerPort(c.port), c.accepted);
        if (c.accepted)
            expected = c.port;
        EXPECT_EQ(MessageDispatcher::getServerPort(), expected);
        EXPECT_EQ(capture.aceTexts(LM_ERROR).size(), c.accepted ? 0 : 1);
    }
}

TEST(DispatcherSettings, EmptyServerNameIsAnAssertionAndStored)
{
    LogCapture capture;
    MessageDispatcher::setServerName("");
    EXPECT_EQ(MessageDispatcher::getServerName(), "");
    ASSERT_EQ(capture.aceTexts(LM_ERROR).size(), 1);
    EXPECT_THAT(capture.aceTexts(LM_ERROR)[0].toStdString(), HasSubstr("!serverName.empty()"));
    MessageDispatcher::setServerName("server.example");
    EXPECT_EQ(MessageDispatcher::getServerName(), "server.example");
}

TEST(DispatcherSettings, SessionValuesAreStoredAsGiven)
{
    MessageDispatcher::setSessionId(-5);
    EXPECT_EQ(MessageDispatcher::getSessionId(), -5);
    MessageDispatcher::setSessionId(INT_MIN);
    EXPECT_EQ(MessageDispatcher::getSessionId(), INT_MIN);
    MessageDispatcher::setSessionCreationDate("2024-01-02 03:04:05");
    EXPECT_EQ(MessageDispatcher::getSessionCreationDate(), "2024-01-02 03:04:05");
    MessageDispatcher::setSessionCreationDate("");
}

} // namespace
