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

// The codes that the gateway hands to its default handler, as the operation table marks them.
const std::set<int> forwardedCodes
    = {4, 5, 6, 7, 8, 9, 10, 13, 14, 15, 16, 17, 18, 20, 21, 22, 23, 24, 25, 28, 29, 30, 31, 32, 33, 35, 36,
        37, 39, 40, 41, 42, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 60, 62, 63, 64};

} // namespace

TEST_F(BusFixture, ForwardsExactlyTheServerOperationsOfItsMask)
{
    std::vector<int> codes = {INT_MIN, -70, INT_MAX, 1000};
    for (int code = -60; code <= 70; ++code)
        if (code != 3 && code != 61) // their own handlers are tested below
            codes.push_back(code);
    for (int code = 1; code <= 70; ++code)
        m_server.setHandler(
            code, [code](const ServerRequest&) { return ServerReply::ok("reply " + std::to_string(code)); });

    for (const int code : codes) {
        SCOPED_TRACE(code);
        m_log.entries.clear();
        m_server.clearRequests();
        const std::string payload = "payload " + std::to_string(code);

        emit m_first->deliverRequest(code, -9, payload);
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

    emit m_first->deliverRequest(37, 1, "select");
    EXPECT_EQ(heardBy(m_log, "first"), expected(37, "select", GetParam().select));

    m_log.entries.clear();
    emit m_first->deliverRequest(3, 1, logon);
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

    emit m_first->deliverRequest(22, -4, "insert");

    EXPECT_EQ(m_log.entries,
        (std::vector<BusEntry> {
            BusEntry::heardEvent("first", -32, -22, ""),
            BusEntry::heardEvent("second", -32, -22, ""),
            BusEntry::heardError("first", 22, -4, "insert", -1, 1, ""),
            BusEntry::heardError("second", 22, -4, "insert", -1, 1, ""),
            BusEntry::heardError("manager", 22, -4, "insert", -1, 1, ""),
            BusEntry::heardRequest("manager", 22, -4, "insert"),
        }));
}

TEST_F(BusFixture, BusyCursorDuringForwardedExchangesOnlyAndGoneBeforeDelivery)
{
    struct CursorCase
    {
        int code;
        std::string payload;
        bool busy;
    };
    qelt::data::UpdateMessageRequest update;
    update.mutable_message()->set_message_id(3);
    const std::vector<CursorCase> cases = {
        {37, "select", true},
        {4, "", true},
        {61, update.SerializeAsString(), true},
        {3, logonRequest("nobody", "secret"), false},
    };
    for (const CursorCase& testCase : cases) {
        SCOPED_TRACE(testCase.code);
        // The handler runs on the server thread while the GUI thread is blocked in the exchange,
        // so the override cursor cannot change under it.
        std::atomic<int> shapeDuringExchange {-2};
        m_server.setHandler(testCase.code, [&](const ServerRequest&) {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            shapeDuringExchange = cursor ? int(cursor->shape()) : -1;
            return ServerReply::ok();
        });
        bool cursorAtDelivery = true;
        m_first->onReply = [&] { cursorAtDelivery = QGuiApplication::overrideCursor() != nullptr; };

        emit m_first->deliverRequest(testCase.code, 1, testCase.payload);

        EXPECT_EQ(shapeDuringExchange.load(), testCase.busy ? int(Qt::WaitCursor) : -1);
        EXPECT_FALSE(cursorAtDelivery);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}

TEST_F(BusFixture, LogonInstallsTheSessionBeforeTheReplyIsDelivered)
{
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

    emit m_first->deliverRequest(3, 1, request);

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
    emit m_first->deliverRequest(37, 1, "select");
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
    m_server.addUser("alice", "wonderland");
    const std::string request = logonRequest("alice", GetParam().password);
    GetParam().arrange(m_server);
    // What the client held before the attempt stays as it was.
    qelt::data::User previous;
    previous.set_user_id(77);
    Registry::instance()->setUser(previous);
    MessageDispatcher::setSessionCreationDate("2024-01-01 00:00:00");

    talvessa::test::LogCapture capture;
    emit m_first->deliverRequest(3, 1, request);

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

    emit m_first->deliverRequest(61, -5, sent.SerializeAsString());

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
    emit m_first->deliverRequest(61, 1,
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

    talvessa::test::LogCapture capture;
    emit m_first->deliverRequest(3, 1, request);

    EXPECT_EQ(heardBy(m_log, "first"),
        std::vector<BusEntry> {BusEntry::heardError("first", 3, 1, request, 80, 1, garbage)});
    EXPECT_EQ(capture.qtTexts(QtWarningMsg),
        QStringList {"ServerComponent::authenticateUserRequestHandler: the logon reply does not parse!"});
    EXPECT_TRUE(sessionKeyIsClear());
    EXPECT_EQ(Registry::instance()->getUser().user_id(), 0);
}

namespace {

// A sender that scopes a receipt around its emit, as a window's request ledger does: it keeps
// what the gateway said, the ticket under which the window heard each reply, and how the turns
// of its held requests ended.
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
        m_window.onReply = [this] { replyTickets.push_back(RequestReceipt::delivering()); };
    }
    ~ReceiptSender()
    {
        // A reply that lands after the sender went must not reach it through the window.
        m_window.onReply = nullptr;
        RequestReceipt::forget(this);
    }
    ReceiptSender(const ReceiptSender&) = delete;
    ReceiptSender& operator=(const ReceiptSender&) = delete;

    Said send(common::Opcode majorOpcode, const std::string& payload, bool continues = false)
    {
        const RequestReceipt receipt(majorOpcode, 1, payload, this, continues);
        emit m_window.deliverRequest(majorOpcode, 1, payload);
        return {receipt.fate(), receipt.ticket()};
    }

    void exchangeEnded(int ticket, RequestReceipt::Ending ending) override
    {
        endings.emplace_back(ticket, ending);
    }

    void answered(
        int ticket, common::Ercode majorErcode, common::Ercode minorErcode, const std::string&) override
    {
        // By the time the sender is answered, the reply has gone down the bus.
        answers.push_back({ticket, majorErcode, minorErcode, replyTickets.size()});
    }

    struct Answered
    {
        int ticket;
        common::Ercode majorErcode;
        common::Ercode minorErcode;
        std::size_t repliesHeardBefore;
    };
    std::vector<Answered> answers;
    std::vector<int> replyTickets;
    std::vector<std::pair<int, RequestReceipt::Ending>> endings;

private:
    RecordingWindow& m_window;
};

using Fate = RequestReceipt::Fate;
using Ending = RequestReceipt::Ending;

struct ReceiptCase
{
    const char* name;
    common::Opcode opcode;
    std::string payload;
    // Made ready before the request goes out: a logon, a logoff, a server that is not there.
    std::function<void(talvessa::test::TestServer&, RecordingWindow&)> arrange;
    // The request goes while another window's exchange waits for its reply, and this runs after it
    // there.
    bool duringAnotherExchange;
    std::function<void(RecordingWindow&)> meanwhile;
    Fate fate;
    std::optional<Ending> ending; // of a held request
    int replies; // heard under the request's ticket
};

void logOnAs(talvessa::test::TestServer& server)
{
    server.addUser("jdoe", "Secret#1");
    ASSERT_TRUE(talvessa::test::logOn(server, "jdoe", "Secret#1").installed);
}

std::vector<ReceiptCase> receiptCases()
{
    const std::string garbage("\x0a\x05"
                              "ab",
        4);
    const auto logOff = [](RecordingWindow& window) { emit window.deliverRequest(4); };
    return {
        {"ServerOperation", 37, "select", nullptr, false, nullptr, Fate::Sent, std::nullopt, 1},
        // The request never left; its reply says so, under its ticket.
        {"ConnectionRefused", 37, "select",
            [](talvessa::test::TestServer&, RecordingWindow&) {
                MessageDispatcher::setServerPort(talvessa::test::TestServer::unusedPort());
            },
            false, nullptr, Fate::Sent, std::nullopt, 1},
        {"IgnoredCode", 38, "select", nullptr, false, nullptr, Fate::Refused, std::nullopt, 0},
        {"LocalCode", -99, "local", nullptr, false, nullptr, Fate::Refused, std::nullopt, 0},
        {"MessageUpdateThatDoesNotParse", 61, garbage, nullptr, false, nullptr, Fate::Refused, std::nullopt,
            0},
        {"SessionOver", 37, "select",
            [logOff](talvessa::test::TestServer& server, RecordingWindow& window) {
                logOnAs(server);
                logOff(window);
            },
            false, nullptr, Fate::Refused, std::nullopt, 0},
        {"DuringAnotherExchange", 37, "select", nullptr, true, nullptr, Fate::Held, Ending::Delivered, 1},
        {"DuringAnotherExchangeTheSessionEnds", 37, "select",
            [](talvessa::test::TestServer& server, RecordingWindow&) { logOnAs(server); }, true, logOff,
            Fate::Held, Ending::Dropped, 0},
        // The logoff goes at once, inside the wait.
        {"TerminateDuringAnotherExchange", 4, std::string(),
            [](talvessa::test::TestServer& server, RecordingWindow&) { logOnAs(server); }, true, nullptr,
            Fate::Sent, std::nullopt, 1},
    };
}

class GatewayReceipt : public BusFixture, public ::testing::WithParamInterface<ReceiptCase>
{
};

} // namespace

TEST_P(GatewayReceipt, SaysWhatItDidAndDeliversTheReplyUnderTheRequestsTicket)
{
    const ReceiptCase& c = GetParam();
    m_server.setHandler(
        37, [](const ServerRequest& request) { return ServerReply::ok("rows " + request.payload); });
    if (c.arrange)
        c.arrange(m_server, *m_second);
    ReceiptSender sender(*m_first);
    std::optional<ReceiptSender::Said> said;
    if (c.duringAnotherExchange) {
        talvessa::test::ReplyGate gate;
        m_server.setFrameHook([&gate](ReplyFrame& frame) {
            if (frame.header[6] == 9)
                gate.hold();
        });
        QObject during;
        // The gate opens first: the other exchange ends only once this has returned, and a request
        // that goes at once waits for it on the wire.
        QTimer::singleShot(0, &during, [&] {
            gate.open();
            said = sender.send(c.opcode, c.payload);
            if (c.meanwhile)
                c.meanwhile(*m_second);
        });
        emit m_second->deliverRequest(37, 9, "first");
    } else {
        said = sender.send(c.opcode, c.payload);
    }

    ASSERT_TRUE(said);
    EXPECT_EQ(said->fate, c.fate);
    EXPECT_NE(said->ticket, 0);
    if (c.ending) {
        EXPECT_TRUE(talvessa::test::waitUntil([&] { return !sender.endings.empty(); }));
        EXPECT_EQ(sender.endings, (std::vector<std::pair<int, Ending>> {{said->ticket, *c.ending}}));
    }
    EXPECT_TRUE(talvessa::test::waitForPostedEvents());
    std::vector<int> ownReplies;
    for (const int ticket : sender.replyTickets) {
        if (ticket == said->ticket)
            ownReplies.push_back(ticket);
    }
    EXPECT_EQ(ownReplies.size(), static_cast<std::size_t>(c.replies));
    if (!c.ending) {
        EXPECT_TRUE(sender.endings.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Requests, GatewayReceipt, ::testing::ValuesIn(receiptCases()),
    [](const ::testing::TestParamInfo<ReceiptCase>& info) { return info.param.name; });

// A sender that continues rather than waits: the gateway starts what it forwards and returns at
// once; the reply goes down the bus under the request's ticket, and then, once, to the sender.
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
                emit window.deliverRequest(4);
            },
            Fate::Refused, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        talvessa::test::resetClientSession();
        m_server.useForDispatcher();
        m_server.setHandler(
            37, [](const ServerRequest& request) { return ServerReply::ok("rows " + request.payload); });
        if (c.arrange)
            c.arrange(m_server, *m_second);
        ReceiptSender sender(*m_first);

        const ReceiptSender::Said said = sender.send(c.opcode, "select", true);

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
        EXPECT_EQ(sender.replyTickets, std::vector<int> {said.ticket});
        EXPECT_EQ(sender.answers[0].repliesHeardBefore, 1u);
    }
}

// The gateway goes while a request waits for its turn: its sender learns that nobody will answer.
TEST_F(BusFixture, HeldRequestsAreAbandonedWhenTheGatewayGoes)
{
    talvessa::test::ReplyGate gate;
    m_server.setFrameHook([&gate](ReplyFrame& frame) {
        if (frame.header[6] == 9)
            gate.hold();
    });
    ReceiptSender sender(*m_first);
    std::optional<ReceiptSender::Said> said;
    QObject during;
    QTimer::singleShot(0, &during, [&] {
        said = sender.send(37, "select");
        gate.open();
    });
    emit m_second->deliverRequest(37, 9, "first");
    ASSERT_TRUE(said);
    ASSERT_EQ(said->fate, Fate::Held);

    m_component.reset();

    EXPECT_EQ(sender.endings, (std::vector<std::pair<int, Ending>> {{said->ticket, Ending::Abandoned}}));
    EXPECT_TRUE(talvessa::test::waitForPostedEvents());
    EXPECT_EQ(sender.endings.size(), 1u);
}
