// The server gateway on the real bus against the loopback test server: which codes it forwards,
// what it delivers when an exchange fails, the busy cursor, the logon install, the restamp
// of the message update, and what it tells the sender of a request through its receipt.

#include "busfixture.h"

#include "component/requestreceipt.h"
#include "core/lib/registry.h"
#include "database/lib/dbtimestamp.h"
#include "network/exchangeflight.h"
#include "network/messagedispatcher.h"
#include "security/clientauthenticationcontext.h"
#include "security/cryptographer.h"

#include "support/logcapture.h"
#include "support/server/clientsession.h"
#include "support/server/replygate.h"
#include "support/requestonbus.h"
#include "support/settle.h"
#include "support/waituntil.h"

#include "authenticateuserreply3.pb.h"
#include "authenticateuserrequest3.pb.h"
#include "message3.pb.h"
#include "updatemessagerequest3.pb.h"
#include "user3.pb.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTimer>
#include <QTranslator>

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <vector>

using talvessa::test::Fault;
using talvessa::test::LogonValues;
using talvessa::test::ReplyFrame;
using talvessa::test::ServerReply;
using talvessa::test::ServerRequest;

namespace {

std::vector<BusEntry> heardBy(const BusLog& log, const std::string& listener)
{
    std::vector<BusEntry> heard;
    for (const BusEntry& entry : log.entries)
        if (entry.listener == listener && entry.kind != BusEntry::Kind::Event)
            heard.push_back(entry);
    return heard;
}

// The logon request as the console builds it.
std::string logonRequest(const std::string& name, const std::string& password)
{
    Cryptographer* cryptographer = Cryptographer::instance();
    ClientAuthenticationContext* context = ClientAuthenticationContext::instance();
    context->setUserNameHash(cryptographer->hashUserName(name));
    context->setUserPasswordHash(cryptographer->hashPassword(password));
    qelt::data::AuthenticateUserRequest request;
    EXPECT_EQ(context->encryptRequest(request), AUTH_CODE_SUCCESS);
    return request.SerializeAsString();
}

bool sessionKeyIsClear()
{
    const unsigned char* key = Cryptographer::instance()->getEkey();
    for (int i = 0; i < Cryptographer::KeyLength; ++i)
        if (key[i] != 0)
            return false;
    return true;
}

std::string installedSessionKey()
{
    return std::string(
        reinterpret_cast<const char*>(Cryptographer::instance()->getEkey()), Cryptographer::KeyLength);
}

// The codes that the gateway sends to the server as they stand, as the operation table marks them.
const std::set<int> forwardedCodes
    = {4, 5, 6, 7, 8, 9, 10, 13, 14, 15, 16, 17, 18, 20, 21, 22, 23, 24, 25, 28, 29, 30, 31, 32, 33, 35, 36,
        37, 39, 40, 41, 42, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 60, 62, 63, 64};

} // namespace

TEST_F(BusFixture, ForwardsExactlyTheServerOperationsOfItsMask)
{
    std::vector<int> codes = {INT_MIN, -70, INT_MAX, 1000};
    for (int code = -60; code <= 70; ++code)
        if (code != 3 && code != 61 && code != 4) // their own handlers are tested below
            codes.push_back(code);
    // The terminate request ends the session, after which nothing is forwarded: it goes last.
    codes.push_back(4);
    for (int code = 1; code <= 70; ++code)
        m_server.setHandler(
            code, [code](const ServerRequest&) { return ServerReply::ok("reply " + std::to_string(code)); });

    for (const int code : codes) {
        SCOPED_TRACE(code);
        m_log.entries.clear();
        m_server.clearRequests();
        const std::string payload = "payload " + std::to_string(code);

        talvessa::test::askOnBus(m_first.get(), code, -9, payload);
        // The windows a local request opens read their records from the event loop: their reads
        // belong to this code, not to the next one forwarded.
        EXPECT_TRUE(talvessa::test::settle());

        const std::vector<ServerRequest> received = m_server.requests();
        if (forwardedCodes.count(code)) {
            ASSERT_EQ(received.size(), 1u);
            EXPECT_EQ(received[0].majorOpcode, code);
            EXPECT_EQ(received[0].minorOpcode, -9);
            EXPECT_TRUE(received[0].decrypted);
            EXPECT_EQ(received[0].payload, payload);
            EXPECT_EQ(heardBy(m_log, "first"),
                std::vector<BusEntry> {
                    BusEntry::heardReply("first", code, -9, payload, 0, 0, "reply " + std::to_string(code))});
        } else {
            // A window that a manager opens on a local request may read its records with direct
            // exchanges of its own; none of them carries the code sent on the bus.
            EXPECT_TRUE(std::none_of(received.begin(), received.end(),
                [code](const ServerRequest& request) { return request.majorOpcode == code; }));
            EXPECT_TRUE(heardBy(m_log, "first").empty());
        }
    }
}

namespace {

struct FailureCase
{
    const char* name;
    std::function<void(talvessa::test::TestServer&)> arrange;
    // What the window hears for a forwarded select and for the logon; nullopt: nothing at all.
    std::optional<std::pair<int, int>> select;
    std::optional<std::pair<int, int>> logon;
    std::string payload; // of the delivered reply
    std::string transportLog = {}; // what the transport logs for each exchange, without the process id
};

std::vector<FailureCase> failureCases()
{
    return {
        {"ConnectionRefused",
            [](talvessa::test::TestServer&) {
                MessageDispatcher::setServerPort(talvessa::test::TestServer::unusedPort());
            },
            std::make_pair(-1, 1), std::make_pair(-1, 1), ""},
        // The request went out and no usable reply came: nobody knows whether the server
        // carried it out, which the pair (-1, 2) says, for the logon too.
        {"ServerSilent", [](talvessa::test::TestServer& server) { server.setFault(Fault::Silence); },
            std::make_pair(-1, 2), std::make_pair(-1, 2), "",
            "Message::receiveHeader(): headerCount != m_HeaderLength: Timer expired"},
        {"TagDoesNotVerify", [](talvessa::test::TestServer& server) { server.setFault(Fault::FlipTagBit); },
            std::make_pair(-1, 2), std::make_pair(-1, 2), ""},
        // A reply that broke off after its header is no reply either, and is said so.
        {"BrokenAfterHeader",
            [](talvessa::test::TestServer& server) { server.setFault(Fault::IvecLength17); },
            std::make_pair(-1, 2), std::make_pair(-1, 2), ""},
        // A reply announcing 100 MiB is refused at once, for its size.
        {"ReplyTooLarge",
            [](talvessa::test::TestServer& server) { server.setFault(Fault::HugeCodeLength, 100 << 20); },
            std::make_pair(-1, 3), std::make_pair(-1, 3), ""},
        // The header's pair was never authenticated: it is not the server's word, for the logon
        // either.
        {"BrokenAfterHeaderWithErrorPair",
            [](talvessa::test::TestServer& server) {
                server.setFault(Fault::IvecLength17);
                server.setFrameHook([](ReplyFrame& frame) {
                    frame.header[7] = 5;
                    frame.header[8] = 2;
                });
            },
            std::make_pair(-1, 2), std::make_pair(-1, 2), ""},
        {"ServerRefusal",
            [](talvessa::test::TestServer& server) {
                const auto refuse = [](const ServerRequest&) { return ServerReply::error(5, 2, "why"); };
                server.setHandler(37, refuse);
                server.setHandler(3, refuse);
            },
            std::make_pair(5, 2), std::make_pair(5, 2), "why"},
    };
}

class GatewayFailure : public BusFixture, public ::testing::WithParamInterface<FailureCase>
{
protected:
    // The waiting dialog opens when an exchange outlasts its delay, as a silent server's does
    // once the time-out is stretched for a slower instrumented run; it is drawn as the client
    // draws it.
    GatewayFailure()
    {
        EXPECT_TRUE(m_translator.load(QStringLiteral(":build/client_en.qm")));
        QCoreApplication::installTranslator(&m_translator);
    }
    ~GatewayFailure() override { QCoreApplication::removeTranslator(&m_translator); }

    // What Qt logged, but the offscreen platform's notice that a window it shows (the waiting
    // dialog) cannot be given size hints.
    static QStringList qtLines(const talvessa::test::LogCapture& capture)
    {
        QStringList lines = capture.qtTexts();
        lines.removeIf(
            [](const QString& line) { return line.contains(QLatin1String("propagateSizeHints")); });
        return lines;
    }

    std::vector<BusEntry> expected(
        int code, const std::string& request, const std::optional<std::pair<int, int>>& pair) const
    {
        if (!pair)
            return {};
        return {
            BusEntry::heardError("first", code, 1, request, pair->first, pair->second, GetParam().payload)};
    }

    QTranslator m_translator;
};

} // namespace

TEST_P(GatewayFailure, DeliversWhatTheExchangeLeft)
{
    talvessa::test::TimeoutScope timeouts(std::chrono::milliseconds(2000), std::chrono::milliseconds(300));
    const std::string logon = logonRequest("nobody", "secret");
    m_server.setHandler(37, [](const ServerRequest&) { return ServerReply::ok("rows"); });
    GetParam().arrange(m_server);
    talvessa::test::LogCapture capture;

    talvessa::test::askOnBus(m_first.get(), 37, 1, "select");
    EXPECT_EQ(heardBy(m_log, "first"), expected(37, "select", GetParam().select));

    m_log.entries.clear();
    // As the console does before a logon.
    talvessa::test::resetClientSession();
    talvessa::test::askOnBus(m_first.get(), 3, 1, logon);
    EXPECT_EQ(heardBy(m_log, "first"), expected(3, logon, GetParam().logon));
    EXPECT_EQ(Registry::instance()->getUser().user_id(), 0);
    EXPECT_TRUE(sessionKeyIsClear());
    // The transport reports only a reply that never came, once per exchange.
    const QStringList expectedLog = GetParam().transportLog.empty()
        ? QStringList()
        : QStringList {
            QString::fromStdString(GetParam().transportLog), QString::fromStdString(GetParam().transportLog)};
    QStringList logged = capture.aceTexts();
    for (QString& line : logged)
        line.remove(QRegularExpression(QStringLiteral("^\\(\\d+\\|\\d+\\) ")));
    EXPECT_EQ(logged, expectedLog);
    EXPECT_TRUE(qtLines(capture).isEmpty()) << qtLines(capture).join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Exchanges, GatewayFailure, ::testing::ValuesIn(failureCases()),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST_F(BusFixture, RefusedConnectionGivesExactlyOneErrorReplyToEveryone)
{
    MessageDispatcher::setServerPort(talvessa::test::TestServer::unusedPort());

    talvessa::test::askOnBus(m_first.get(), 22, -4, "insert");

    EXPECT_EQ(m_log.entries,
        (std::vector<BusEntry> {
            BusEntry::heardRequest("manager", 22, -4, "insert"),
            BusEntry::heardEvent("first", -32, -22, ""),
            BusEntry::heardEvent("second", -32, -22, ""),
            BusEntry::heardError("first", 22, -4, "insert", -1, 1, ""),
            BusEntry::heardError("second", 22, -4, "insert", -1, 1, ""),
            BusEntry::heardError("manager", 22, -4, "insert", -1, 1, ""),
        }));
}

// A request that left shows the busy cursor while it is in flight, the logon too; the cursor is
// gone once its reply was delivered.
TEST_F(BusFixture, BusyCursorWhileAForwardedExchangeIsInFlightOnly)
{
    struct CursorCase
    {
        int code;
        std::string payload;
    };
    qelt::data::UpdateMessageRequest update;
    update.mutable_message()->set_message_id(3);
    // The terminate request ends the session, and the logon, sent outside one, starts the next.
    const std::vector<CursorCase> cases = {
        {37, "select"},
        {61, update.SerializeAsString()},
        {4, ""},
        {3, logonRequest("nobody", "secret")},
    };
    for (const CursorCase& testCase : cases) {
        SCOPED_TRACE(testCase.code);
        m_server.setHandler(testCase.code, [](const ServerRequest&) { return ServerReply::ok(); });
        if (testCase.code == 3)
            talvessa::test::resetClientSession();

        talvessa::test::RequestOnBus request(m_first.get(), testCase.code, 1, testCase.payload);
        const QCursor* const inFlight = QGuiApplication::overrideCursor();
        EXPECT_EQ(inFlight ? int(inFlight->shape()) : -1, int(Qt::BusyCursor));
        EXPECT_TRUE(request.settle());

        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}

TEST_F(BusFixture, LogonInstallsTheSessionBeforeTheReplyIsDelivered)
{
    // As the console does before a logon.
    talvessa::test::resetClientSession();
    qelt::data::User record;
    record.set_user_first_name("Alice");
    record.set_user_last_name("Liddell");
    const qelt::data::User kept = m_server.addUser("alice", "wonderland", record);
    const std::string request = logonRequest("alice", "wonderland");
    std::string keyAtDelivery;
    int userAtDelivery = 0;
    m_first->onReply = [&] {
        keyAtDelivery = installedSessionKey();
        userAtDelivery = Registry::instance()->getUser().user_id();
    };

    talvessa::test::askOnBus(m_first.get(), 3, 1, request);

    const std::vector<BusEntry> heard = heardBy(m_log, "first");
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].kind, BusEntry::Kind::Reply);
    qelt::data::AuthenticateUserReply reply;
    ASSERT_TRUE(reply.ParseFromString(heard[0].reply));
    EXPECT_TRUE(reply.user_name_found() && reply.user_password_decoded() && reply.user_session_inserted());

    const int sessionId = MessageDispatcher::getSessionId();
    ASSERT_FALSE(m_server.sessionKey(sessionId).empty());
    EXPECT_EQ(installedSessionKey(), m_server.sessionKey(sessionId));
    EXPECT_EQ(keyAtDelivery, installedSessionKey());
    EXPECT_FALSE(MessageDispatcher::getSessionCreationDate().empty());
    EXPECT_EQ(Registry::instance()->getUser().user_id(), kept.user_id());
    EXPECT_EQ(userAtDelivery, kept.user_id());
    EXPECT_EQ(Registry::instance()->getUser().user_name(), kept.user_name());
    EXPECT_EQ(Registry::instance()->getUser().user_first_name(), "Alice");

    // The next exchange runs under the new key and session.
    m_log.entries.clear();
    m_server.setHandler(37, [](const ServerRequest&) { return ServerReply::ok("rows"); });
    talvessa::test::askOnBus(m_first.get(), 37, 1, "select");
    const std::vector<ServerRequest> received = m_server.requests();
    ASSERT_FALSE(received.empty());
    EXPECT_TRUE(received.back().decrypted);
    EXPECT_EQ(received.back().sessionId, sessionId);
    EXPECT_EQ(heardBy(m_log, "first"),
        std::vector<BusEntry> {BusEntry::heardReply("first", 37, 1, "select", 0, 0, "rows")});
}

namespace {

struct LogonCase
{
    const char* name;
    std::function<void(talvessa::test::TestServer&)> arrange;
    const char* password;
    bool granted; // all three flags of the delivered reply
    const char* assertion = nullptr; // the expression of the one assertion logged, if any
};

std::vector<LogonCase> refusedLogonCases()
{
    using talvessa::test::TestServer;
    return {
        {"KeyTextTooShort",
            [](TestServer& server) {
                server.setLogonValuesHook([](LogonValues& values) { values.encryptionKey.resize(33); });
            },
            "wonderland", true},
        {"KeyTextNotHexadecimal",
            [](TestServer& server) {
                server.setLogonValuesHook([](LogonValues& values) { values.encryptionKey[20] = 'g'; });
            },
            "wonderland", true},
        {"SessionIdNotDecimal",
            [](TestServer& server) {
                server.setLogonValuesHook([](LogonValues& values) { values.sessionId = "12x"; });
            },
            "wonderland", true, "sessionIdIsDecimal"},
        {"UserIdNotANumber",
            [](TestServer& server) {
                server.setLogonValuesHook([](LogonValues& values) { values.userId = "abc"; });
            },
            "wonderland", true},
        {"LengthBeyondItsBytes",
            [](TestServer& server) {
                server.setLogonReplyHook([](qelt::data::AuthenticateUserReply& reply) {
                    reply.set_encrypted_user_id_len(static_cast<int>(reply.encrypted_user_id().size()) + 1);
                });
            },
            "wonderland", true},
        {"WrongPassword", [](TestServer&) {}, "looking-glass", false},
        {"SessionNotInserted",
            [](TestServer& server) {
                server.setLogonReplyHook(
                    [](qelt::data::AuthenticateUserReply& reply) { reply.set_user_session_inserted(false); });
            },
            "wonderland", false},
    };
}

class RefusedLogon : public BusFixture, public ::testing::WithParamInterface<LogonCase>
{
};

} // namespace

TEST_P(RefusedLogon, InstallsNothingAndStillDeliversTheReply)
{
    // As the console does before a logon.
    talvessa::test::resetClientSession();
    m_server.addUser("alice", "wonderland");
    const std::string request = logonRequest("alice", GetParam().password);
    GetParam().arrange(m_server);
    // What the client held before the attempt stays as it was.
    qelt::data::User previous;
    previous.set_user_id(77);
    Registry::instance()->setUser(previous);
    MessageDispatcher::setSessionCreationDate("2024-01-01 00:00:00");

    talvessa::test::LogCapture capture;
    talvessa::test::askOnBus(m_first.get(), 3, 1, request);

    const std::vector<BusEntry> heard = heardBy(m_log, "first");
    ASSERT_EQ(heard.size(), 1u);
    if (GetParam().granted) {
        // Granted by the server but not installable: the console shows a decryption error.
        EXPECT_EQ(heard[0].kind, BusEntry::Kind::Error);
        EXPECT_EQ(heard[0].majorErcode, 80);
        EXPECT_EQ(heard[0].minorErcode, 1);
    } else {
        EXPECT_EQ(heard[0].kind, BusEntry::Kind::Reply);
    }
    qelt::data::AuthenticateUserReply reply;
    ASSERT_TRUE(reply.ParseFromString(heard[0].reply));
    EXPECT_EQ(reply.user_name_found() && reply.user_password_decoded() && reply.user_session_inserted(),
        GetParam().granted);

    EXPECT_TRUE(sessionKeyIsClear());
    EXPECT_EQ(Registry::instance()->getUser().user_id(), 77);
    EXPECT_EQ(MessageDispatcher::getSessionCreationDate(), "2024-01-01 00:00:00");
    QStringList assertions;
    for (const QString& text : capture.aceTexts())
        if (text.startsWith(QStringLiteral("ACE_ASSERT")))
            assertions << text;
    if (GetParam().assertion) {
        ASSERT_EQ(assertions.size(), 1);
        EXPECT_TRUE(
            assertions[0].endsWith(QStringLiteral("assertion failed for '%1'.").arg(GetParam().assertion)))
            << assertions[0].toStdString();
    } else {
        EXPECT_TRUE(assertions.isEmpty()) << assertions.join('\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Replies, RefusedLogon, ::testing::ValuesIn(refusedLogonCases()),
    [](const ::testing::TestParamInfo<LogonCase>& info) { return info.param.name; });

namespace {

struct RestampCase
{
    const char* name;
    qelt::data::UpdateMessageRequest request;
};

std::vector<RestampCase> restampCases()
{
    qelt::data::UpdateMessageRequest dated;
    dated.mutable_message()->set_message_id(12);
    dated.mutable_message()->set_message_subject("Minutes");
    dated.mutable_message()->set_message_modification_date("2001-02-03 04:05:06");
    qelt::data::UpdateMessageRequest undated;
    undated.mutable_message()->set_message_id(12);
    undated.mutable_message()->set_message_subject("Minutes");
    return {{"DateReplaced", dated}, {"DateAdded", undated},
        {"MessageAdded", qelt::data::UpdateMessageRequest()}};
}

class MessageRestamp : public BusFixture, public ::testing::WithParamInterface<RestampCase>
{
};

} // namespace

TEST_P(MessageRestamp, SendsAndEchoesTheCurrentModificationDate)
{
    const qelt::data::UpdateMessageRequest& sent = GetParam().request;
    // The server's answer is not under test: an empty one keeps the echo the only content.
    m_server.setHandler(61, [](const ServerRequest&) { return ServerReply::ok(); });
    const DbTimestamp before(boost::posix_time::microsec_clock::universal_time());

    talvessa::test::askOnBus(m_first.get(), 61, -5, sent.SerializeAsString());

    const DbTimestamp after(boost::posix_time::microsec_clock::universal_time());
    const std::vector<ServerRequest> received = m_server.requests();
    ASSERT_EQ(received.size(), 1u);
    qelt::data::UpdateMessageRequest restamped;
    ASSERT_TRUE(restamped.ParseFromString(received[0].payload));
    const DbTimestamp stamp(restamped.message().message_modification_date());
    EXPECT_TRUE(stamp.isValid());
    EXPECT_TRUE(before <= stamp && stamp <= after) << restamped.message().message_modification_date();

    // Nothing else of the message changed.
    qelt::data::UpdateMessageRequest expected = sent;
    expected.mutable_message()->set_message_modification_date(
        restamped.message().message_modification_date());
    EXPECT_EQ(restamped.SerializeAsString(), expected.SerializeAsString());

    // The windows get the restamped request with the reply.
    EXPECT_EQ(heardBy(m_log, "first"),
        std::vector<BusEntry> {BusEntry::heardReply("first", 61, -5, received[0].payload, 0, 0, "")});
}

INSTANTIATE_TEST_SUITE_P(Requests, MessageRestamp, ::testing::ValuesIn(restampCases()),
    [](const ::testing::TestParamInfo<RestampCase>& info) { return info.param.name; });

TEST_F(BusFixture, MessageUpdateThatDoesNotParseIsDropped)
{
    talvessa::test::askOnBus(m_first.get(), 61, 1,
        std::string("\x0a\x05"
                    "ab",
            4));

    EXPECT_TRUE(m_server.requests().empty());
    EXPECT_TRUE(heardBy(m_log, "first").empty());
}

TEST_F(BusFixture, LogonReplyThatDoesNotParseIsDeliveredAsNotInstallable)
{
    const std::string garbage("\x0a\x05"
                              "ab",
        4);
    m_server.setHandler(3, [&](const ServerRequest&) { return ServerReply::ok(garbage); });
    const std::string request = logonRequest("alice", "wonderland");
    // As the console does before a logon.
    talvessa::test::resetClientSession();

    talvessa::test::LogCapture capture;
    talvessa::test::askOnBus(m_first.get(), 3, 1, request);

    EXPECT_EQ(heardBy(m_log, "first"),
        std::vector<BusEntry> {BusEntry::heardError("first", 3, 1, request, 80, 1, garbage)});
    EXPECT_EQ(
        capture.qtTexts(QtWarningMsg), QStringList {"ServerComponent: the logon reply does not parse!"});
    EXPECT_TRUE(sessionKeyIsClear());
    EXPECT_EQ(Registry::instance()->getUser().user_id(), 0);
}

namespace {

// A sender that scopes a receipt around its emit, as a window's request ledger does: it keeps
// what the gateway said, how many replies went down the bus to the window, and the answers.
class ReceiptSender : public RequestReceipt::Listener
{
public:
    struct Said
    {
        RequestReceipt::Fate fate;
        int ticket;
    };

    explicit ReceiptSender(RecordingWindow& window)
        : m_window(window)
    {
        m_window.onReply = [this] { ++repliesHeard; };
    }
    ~ReceiptSender()
    {
        // A reply that lands after the sender went must not reach it through the window.
        m_window.onReply = nullptr;
        RequestReceipt::forget(this);
    }
    ReceiptSender(const ReceiptSender&) = delete;
    ReceiptSender& operator=(const ReceiptSender&) = delete;

    Said send(common::Opcode majorOpcode, const std::string& payload)
    {
        const RequestReceipt receipt(majorOpcode, 1, payload, this);
        emit m_window.deliverRequest(majorOpcode, 1, payload);
        return {receipt.fate(), receipt.ticket()};
    }

    void answered(int ticket, RequestReceipt::Reply reply) override
    {
        // By the time the sender is answered, the reply has gone down the bus.
        answers.push_back({ticket, reply.majorErcode, reply.minorErcode, repliesHeard});
    }

    struct Answered
    {
        int ticket;
        common::Ercode majorErcode;
        common::Ercode minorErcode;
        std::size_t repliesHeardBefore;
    };
    std::vector<Answered> answers;
    std::size_t repliesHeard = 0;

private:
    RecordingWindow& m_window;
};

using Fate = RequestReceipt::Fate;

void logOnAs(talvessa::test::TestServer& server)
{
    server.addUser("jdoe", "Secret#1");
    ASSERT_TRUE(talvessa::test::logOn(server, "jdoe", "Secret#1").installed);
}

} // namespace

// A request to the server without its continuation (no receipt scoped around its emit) is a
// programming error: the gateway logs it and refuses it at once, before the emit returns, with the
// pair of a request that never left, and never sends it; nothing waits for the server.
TEST_F(BusFixture, ARequestWithoutItsContinuationIsRefusedAtOnceAndNeverSent)
{
    qelt::data::UpdateMessageRequest update;
    update.mutable_message()->set_message_id(3);
    const struct
    {
        const char* name;
        common::Opcode opcode;
        std::string payload;
    } requests[] = {
        {"select", 37, "select"},
        {"logon", 3, logonRequest("nobody", "secret")},
        {"message update", 61, update.SerializeAsString()},
        {"logoff", 4, std::string()},
    };
    // The server would hold every reply: a gateway that waited for one would not return in time.
    talvessa::test::ReplyGate gate;
    m_server.setFrameHook([&gate](ReplyFrame&) { gate.hold(); });
    for (const auto& r : requests) {
        SCOPED_TRACE(r.name);
        m_log.entries.clear();
        talvessa::test::LogCapture capture;

        emit m_first->deliverRequest(r.opcode, 1, r.payload);

        // Told before the emit returned.
        EXPECT_EQ(heardBy(m_log, "first"),
            std::vector<BusEntry> {BusEntry::heardError(
                "first", r.opcode, 1, r.payload, common::noreply::Major, common::noreply::NotSent, "")});
        EXPECT_EQ(ExchangeFlight::inFlight(), 0);
        QStringList assertions;
        for (const QString& text : capture.aceTexts())
            if (text.startsWith(QStringLiteral("ACE_ASSERT")))
                assertions << text;
        ASSERT_EQ(assertions.size(), 1);
        EXPECT_TRUE(assertions[0].endsWith(QStringLiteral("assertion failed for 'receipt'.")))
            << assertions[0].toStdString();

        EXPECT_TRUE(talvessa::test::settle());
        EXPECT_TRUE(m_server.requests().empty());
        EXPECT_EQ(heardBy(m_log, "first").size(), 1u);
    }
    gate.open();
}

// A sender that continues rather than waits: the gateway starts what it forwards and returns at
// once; the reply goes down the bus, and then, once, to the sender under the request's ticket.
// What it does not forward is refused at once, and nobody is answered.
TEST_F(BusFixture, AStartedRequestIsAnsweredOnceAfterItsReplyWentDownTheBus)
{
    const struct
    {
        const char* name;
        common::Opcode opcode;
        std::function<void(talvessa::test::TestServer&, RecordingWindow&)> arrange;
        Fate fate;
        std::optional<std::pair<common::Ercode, common::Ercode>> answer;
    } cases[] = {
        {"server operation", 37, nullptr, Fate::Started, std::pair {0, 0}},
        {"connection refused", 37,
            [](talvessa::test::TestServer&, RecordingWindow&) {
                MessageDispatcher::setServerPort(talvessa::test::TestServer::unusedPort());
            },
            Fate::Started, std::pair {common::noreply::Major, common::noreply::NotSent}},
        {"ignored code", 38, nullptr, Fate::Refused, std::nullopt},
        {"session over", 37,
            [](talvessa::test::TestServer& server, RecordingWindow& window) {
                logOnAs(server);
                talvessa::test::askOnBus(&window, 4);
            },
            Fate::Refused, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        talvessa::test::resetClientSession();
        m_server.useForDispatcher();
        talvessa::test::openSession(m_server);
        m_server.setHandler(
            37, [](const ServerRequest& request) { return ServerReply::ok("rows " + request.payload); });
        if (c.arrange)
            c.arrange(m_server, *m_second);
        ReceiptSender sender(*m_first);

        const ReceiptSender::Said said = sender.send(c.opcode, "select");

        EXPECT_EQ(said.fate, c.fate);
        EXPECT_TRUE(sender.answers.empty());
        EXPECT_TRUE(talvessa::test::waitUntil([] { return ExchangeFlight::inFlight() == 0; }));
        EXPECT_TRUE(talvessa::test::waitForPostedEvents());
        if (!c.answer) {
            EXPECT_TRUE(sender.answers.empty());
            continue;
        }
        ASSERT_EQ(sender.answers.size(), 1u);
        EXPECT_EQ(sender.answers[0].ticket, said.ticket);
        EXPECT_EQ(std::pair(sender.answers[0].majorErcode, sender.answers[0].minorErcode), *c.answer);
        EXPECT_EQ(sender.repliesHeard, 1u);
        EXPECT_EQ(sender.answers[0].repliesHeardBefore, 1u);
    }
}
