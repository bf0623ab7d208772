// The request ledger of the windows, on the real server gateway against the loopback test server:
// a reply is handed to the window with the request it answers, and to no other window; a request
// made while another exchange waits is answered later, one whose reply broke off as one without a
// reply; a closing window, or one whose session ended, sends nothing; and a close from the window
// system waits for the window's own reply.

#include "gui/window/abstractmainwindow.h"
#include "gui/window/requestledger.h"

#include "client/component/exchangeprogress.h"
#include "client/component/servercomponent.h"

#include "support/server/clientsession.h"
#include "support/server/replygate.h"
#include "support/server/testserver.h"
#include "support/timeoutfactor.h"

#include "opcode.h"
#include "updatemessagerequest3.pb.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using talvessa::test::ReplyFrame;
using talvessa::test::ReplyGate;
using talvessa::test::ServerReply;
using talvessa::test::ServerRequest;
using talvessa::test::TestServer;

namespace {

constexpr int Select = 37;

// A reply as a window heard it, with the context of its own request that it answers, if any.
struct Heard
{
    int majorOpcode;
    int minorOpcode;
    std::string request;
    int majorErcode;
    int minorErcode;
    std::optional<QString> asked;
    // The sender of the request still waited for its reply, and took the window's verdict.
    bool senderWaited = false;

    bool operator==(const Heard& other) const
    {
        return majorOpcode == other.majorOpcode && minorOpcode == other.minorOpcode
            && request == other.request && majorErcode == other.majorErcode
            && minorErcode == other.minorErcode && asked == other.asked && senderWaited == other.senderWaited;
    }
};

void PrintTo(const Heard& heard, std::ostream* out)
{
    *out << "(" << heard.majorOpcode << ", " << heard.minorOpcode << ", " << heard.request << ", "
         << heard.majorErcode << ", " << heard.minorErcode << ", "
         << (heard.asked ? heard.asked->toStdString() : std::string("not asked"))
         << (heard.senderWaited ? ", sender waited" : "") << ")";
}

// A window that takes every reply it hears from its ledger and settles the request it asked for
// with the reply's payload, or with its error pair.
class LedgerWindow : public AbstractMainWindow
{
public:
    void processReply(common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request,
        const std::string& reply) override
    {
        take(majorOpcode, minorOpcode, request, 0, 0, QString::fromStdString(reply));
    }
    void processError(common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request,
        common::Ercode majorErcode, common::Ercode minorErcode, const std::string&) override
    {
        take(majorOpcode, minorOpcode, request, majorErcode, minorErcode,
            QStringLiteral("error %1 %2").arg(majorErcode).arg(minorErcode));
    }

    std::vector<Heard> heard;
    // Runs once a reply has been taken.
    std::function<void()> onReply;

private:
    void take(common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request,
        common::Ercode majorErcode, common::Ercode minorErcode, const QString& verdict)
    {
        const RequestLedger::Asked asked = requests().take(majorOpcode, minorOpcode, request);
        const bool senderWaited = asked && requests().settle(*asked, verdict);
        heard.push_back({majorOpcode, minorOpcode, request, majorErcode, minorErcode,
            asked ? std::optional<QString>(asked->context) : std::nullopt, senderWaited});
        // A copy: the window may be gone by the time it returns.
        if (const std::function<void()> hook = onReply)
            hook();
    }
};

// Two windows below the real gateway, which exchanges with a loopback server outside any session;
// the server answers a select with the rows of its payload and stores every message update.
class RequestLedgerTest : public ::testing::Test
{
protected:
    RequestLedgerTest()
    {
        talvessa::test::resetClientSession();
        m_server.useForDispatcher();
        m_server.setHandler(Select,
            [](const ServerRequest& request) { return ServerReply::ok("rows for " + request.payload); });
        m_server.setHandler(
            common::opcode::UpdateMessage, [](const ServerRequest&) { return ServerReply::ok("stored"); });
        for (LedgerWindow* window : {m_first.get(), m_second.get()}) {
            QObject::connect(
                window, &AbstractMainWindow::deliverRequest, &m_gateway, &ServerComponent::receiveRequest);
            QObject::connect(
                &m_gateway, &ServerComponent::deliverReply, window, &AbstractMainWindow::receiveReply);
        }
    }
    ~RequestLedgerTest() override { talvessa::test::resetClientSession(); }

    std::vector<std::string> payloadsReceived() const
    {
        std::vector<std::string> payloads;
        for (const ServerRequest& request : m_server.requests())
            payloads.push_back(request.payload);
        return payloads;
    }

    TestServer m_server;
    ExchangeProgress m_waiter;
    ServerComponent m_gateway {nullptr};
    std::unique_ptr<LedgerWindow> m_first = std::make_unique<LedgerWindow>();
    std::unique_ptr<LedgerWindow> m_second = std::make_unique<LedgerWindow>();
};

TEST_F(RequestLedgerTest, AReplyIsHandedWithItsRequestToTheWindowThatSentItAlone)
{
    const RequestLedger::Sent sent
        = m_first->requests().send(Select, 1, "reports", QStringLiteral("Reports"));

    EXPECT_EQ(sent.outcome, RequestLedger::Outcome::Answered);
    EXPECT_EQ(sent.request.context, QStringLiteral("Reports"));
    EXPECT_EQ(sent.failure, QStringLiteral("rows for reports"));
    EXPECT_EQ(
        m_first->heard, (std::vector<Heard> {{Select, 1, "reports", 0, 0, QStringLiteral("Reports"), true}}));
    EXPECT_EQ(m_second->heard, (std::vector<Heard> {{Select, 1, "reports", 0, 0, std::nullopt}}));
}

// A window tells whether a request of its own is on its way while its reply is judged, and no
// longer once its sender has returned.
TEST_F(RequestLedgerTest, ARequestWaitsUntilItsSenderHasReturned)
{
    std::optional<bool> waitedWhileJudged;
    m_first->onReply = [&] { waitedWhileJudged = m_first->requests().waits(Select); };

    EXPECT_FALSE(m_first->requests().waits(Select));
    m_first->requests().send(Select, 1, "reports", QStringLiteral("Reports"));

    EXPECT_EQ(waitedWhileJudged, true);
    EXPECT_FALSE(m_first->requests().waits(Select));
}

// The gateway stamps a message update with its modification time: the echoed request still
// answers the window's own.
TEST_F(RequestLedgerTest, AMessageUpdateIsAnsweredThoughTheGatewayStampedIt)
{
    qelt::data::UpdateMessageRequest update;
    update.mutable_message()->set_message_id(12);
    update.mutable_message()->set_message_subject("Plans");
    const std::string payload = update.SerializeAsString();

    const RequestLedger::Sent sent
        = m_first->requests().send(common::opcode::UpdateMessage, 1, update, QStringLiteral("Plans"));

    EXPECT_EQ(sent.outcome, RequestLedger::Outcome::Answered);
    EXPECT_EQ(sent.failure, QStringLiteral("stored"));
    ASSERT_EQ(m_first->heard.size(), 1u);
    EXPECT_NE(m_first->heard[0].request, payload);
    EXPECT_EQ(m_first->heard[0].asked, QStringLiteral("Plans"));
    EXPECT_TRUE(m_first->heard[0].senderWaited);
    ASSERT_EQ(m_second->heard.size(), 1u);
    EXPECT_EQ(m_second->heard[0].asked, std::nullopt);
}

// A request made while another exchange waits goes once that one has returned, and only its own
// reply answers it: not one of the same opcode with another tag or another payload.
TEST_F(RequestLedgerTest, ARequestHeldBehindAnotherExchangeIsAnsweredByItsOwnReplyAlone)
{
    ReplyGate gate;
    m_server.setFrameHook([&gate](ReplyFrame& frame) {
        if (frame.header[6] == 9)
            gate.hold();
    });
    std::optional<RequestLedger::Sent> held;
    QTimer::singleShot(0, [&] {
        emit m_second->deliverRequest(Select, 2, "reports");
        emit m_second->deliverRequest(Select, 1, "accounts");
        held = m_first->requests().send(Select, 1, "reports", QStringLiteral("Reports"));
        gate.open();
    });

    emit m_second->deliverRequest(Select, 9, "first");

    ASSERT_TRUE(held);
    EXPECT_EQ(held->outcome, RequestLedger::Outcome::Held);
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_first->heard.size() == 4; }, talvessa::test::scaledMs(5000)));
    EXPECT_EQ(m_first->heard,
        (std::vector<Heard> {{Select, 9, "first", 0, 0, std::nullopt},
            {Select, 2, "reports", 0, 0, std::nullopt}, {Select, 1, "accounts", 0, 0, std::nullopt},
            {Select, 1, "reports", 0, 0, QStringLiteral("Reports")}}));
    EXPECT_EQ(payloadsReceived(), (std::vector<std::string> {"first", "reports", "accounts", "reports"}));
}

// A reply that broke off after its header is delivered to nobody: the window that asked is handed
// its request as one without any reply, and its sender learns what the window made of it.
TEST_F(RequestLedgerTest, ARequestWhoseReplyBrokeOffIsAnsweredAsOneWithoutAReply)
{
    m_server.setFrameHook([](ReplyFrame& frame) { frame.cutAfter = 80; });

    const RequestLedger::Sent sent
        = m_first->requests().send(Select, 3, "reports", QStringLiteral("Reports"));

    // The request went out: the pair says that nobody knows what the server made of it.
    EXPECT_EQ(sent.outcome, RequestLedger::Outcome::Answered);
    EXPECT_EQ(sent.failure, QStringLiteral("error -1 2"));
    EXPECT_EQ(m_first->heard,
        (std::vector<Heard> {{Select, 3, "reports", -1, 2, QStringLiteral("Reports"), true}}));
    // The gateway said so down the bus, where the other window hears it as none of its own.
    EXPECT_EQ(m_second->heard, (std::vector<Heard> {{Select, 3, "reports", -1, 2, std::nullopt, false}}));
}

TEST_F(RequestLedgerTest, AClosingWindowOrOneWhoseSessionEndedSendsNothing)
{
    const struct
    {
        const char* name;
        std::function<void(LedgerWindow&)> leave;
    } cases[] = {
        {"closed", [](LedgerWindow& window) { window.close(); }},
        {"session ended", [](LedgerWindow& window) { window.leaveEndedSession(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LedgerWindow window;
        window.show();
        QObject::connect(
            &window, &AbstractMainWindow::deliverRequest, &m_gateway, &ServerComponent::receiveRequest);
        c.leave(window);

        const RequestLedger::Sent sent
            = window.requests().send(Select, 1, "reports", QStringLiteral("Reports"));

        EXPECT_EQ(sent.outcome, RequestLedger::Outcome::NotSent);
        EXPECT_TRUE(m_server.requests().empty());
        EXPECT_TRUE(window.heard.empty());
    }
}

TEST_F(RequestLedgerTest, AWindowWhoseSessionEndedIsHandedNoRequest)
{
    ReplyGate gate;
    m_server.setFrameHook([&gate](ReplyFrame& frame) {
        if (frame.header[6] == 9)
            gate.hold();
    });
    std::optional<RequestLedger::Sent> held;
    QTimer::singleShot(0, [&] {
        held = m_first->requests().send(Select, 1, "reports", QStringLiteral("Reports"));
        m_first->leaveEndedSession();
        gate.open();
    });
    emit m_second->deliverRequest(Select, 9, "first");
    ASSERT_TRUE(held);
    EXPECT_EQ(held->outcome, RequestLedger::Outcome::Held);

    // The held request was sent before the session ended; its reply finds the window cut off.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_second->heard.size() == 2; }, talvessa::test::scaledMs(5000)));
    EXPECT_EQ(m_first->requests().take(Select, 1, "reports"), std::nullopt);
    EXPECT_TRUE(m_first->heard.empty());
}

// The window system's close comes inside the wait for the window's own reply: the window closes
// once that reply has been handed to it.
TEST_F(RequestLedgerTest, ACloseFromTheWindowSystemWaitsForTheWindowsOwnReply)
{
    ReplyGate gate;
    m_server.setFrameHook([&gate](ReplyFrame&) { gate.hold(); });
    m_first->show();
    bool visibleAtItsReply = false;
    m_first->onReply = [&] { visibleAtItsReply = m_first->isVisible(); };
    QTimer::singleShot(0, [&] {
        QCloseEvent close;
        QCoreApplication::sendEvent(m_first->windowHandle(), &close);
        gate.open();
    });

    const RequestLedger::Sent sent
        = m_first->requests().send(Select, 1, "reports", QStringLiteral("Reports"));

    EXPECT_EQ(sent.outcome, RequestLedger::Outcome::Answered);
    EXPECT_TRUE(visibleAtItsReply);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_first->isVisible(); }, talvessa::test::scaledMs(5000)));
}

// A window deleted while it handles its own reply (a box of its ran an event loop in which it
// went) leaves its sender nothing to touch.
TEST_F(RequestLedgerTest, AWindowDeletedWhileItsRequestWasOnItsWayIsGone)
{
    LedgerWindow* first = m_first.release();
    const QPointer<LedgerWindow> guard(first);
    first->onReply = [first] {
        QEventLoop loop;
        QTimer::singleShot(0, first, &QObject::deleteLater);
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    };

    const RequestLedger::Sent sent = first->requests().send(Select, 1, "reports", QStringLiteral("Reports"));

    EXPECT_EQ(sent.outcome, RequestLedger::Outcome::Gone);
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(m_second->heard.size(), 1u);
}

} // namespace
