// The request ledger of the windows, on the real server gateway against the loopback test server:
// a reply is handed to the window with the request it answers, and to no other window, also when
// two windows send the same request; a request made while another exchange waits is answered
// later, one whose reply broke off as one without a reply, and every request that gets no reply
// is answered once and leaves nothing waiting; a closing window, or one whose session ended,
// sends nothing; and a close from the window system waits for the window's own replies, held
// ones included.

#include "gui/window/abstractmainwindow.h"
#include "gui/window/requestledger.h"
#include "network/exchangeflight.h"

#include "client/component/exchangeprogress.h"
#include "client/component/servercomponent.h"

#include "support/server/clientsession.h"
#include "support/server/replygate.h"
#include "support/server/testserver.h"
#include "support/waituntil.h"
#include "support/timeoutfactor.h"
#include "support/windowsystemclose.h"

#include "opcode.h"

#include <google/protobuf/message.h>
#include "updatemessagerequest3.pb.h"

#include <QCloseEvent>
#include <QStringList>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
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
struct HeardReply
{
    int majorOpcode;
    int minorOpcode;
    std::string request;
    int majorErcode;
    int minorErcode;
    std::optional<QString> asked;
    // The sender of the request still waited for its reply, and took the window's verdict.
    bool senderWaited = false;

    bool operator==(const HeardReply& other) const
    {
        return majorOpcode == other.majorOpcode && minorOpcode == other.minorOpcode
            && request == other.request && majorErcode == other.majorErcode
            && minorErcode == other.minorErcode && asked == other.asked && senderWaited == other.senderWaited;
    }
};

void PrintTo(const HeardReply& heard, std::ostream* out)
{
    *out << "(" << heard.majorOpcode << ", " << heard.minorOpcode << ", " << heard.request << ", "
         << heard.majorErcode << ", " << heard.minorErcode << ", "
         << (heard.asked ? heard.asked->toStdString() : std::string("not asked"))
         << (heard.senderWaited ? ", sender waited" : "") << ")";
}

// Header fields of a reply frame.
constexpr std::size_t MinorOpcodeField = 6;
constexpr std::size_t CodeLength = 18;

// How the requests of a case end.
struct Case
{
    const char* name;
    common::Opcode opcode;
    int perWindow;
    std::function<void(ReplyFrame&)> fault; // on the replies to the requests of the case
    bool endSession;
    RequestLedger::Verdict verdict;
    common::Ercode minorErcode;
};

// A window that takes every reply it hears from its ledger and settles the request it asked for
// as refused, with the reply's payload, or its error pair, as the why: its sender, when it still
// waits, gets back what the window made of the reply.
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

    std::vector<HeardReply> heard;
    // Whether the window settles its requests as refused; when not, the server did them.
    bool refuses = true;
    // Runs once a reply has been taken.
    std::function<void()> onReply;

    // What the window told the user of its requests that were not done.
    QStringList told;

protected:
    void tellNotDone(const QString& text, const QString& why, replyverdict::Verdict) override
    {
        told << text + QStringLiteral(": ") + why;
    }

private:
    void take(common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request,
        common::Ercode majorErcode, common::Ercode minorErcode, const QString& verdict)
    {
        const RequestLedger::Asked asked = AbstractMainWindow::asked();
        const bool senderWaited = asked && requests().settle(*asked, refuses ? verdict : QString());
        heard.push_back({majorOpcode, minorOpcode, request, majorErcode, minorErcode,
            asked ? std::optional<QString>(asked->context) : std::nullopt, senderWaited});
        // A copy: the window may be gone by the time it returns.
        if (const std::function<void()> hook = onReply)
            hook();
    }
};

// The replies to its own requests that a window was handed.
std::vector<HeardReply> ownReplies(const LedgerWindow& window)
{
    std::vector<HeardReply> own;
    for (const HeardReply& heard : window.heard) {
        if (heard.asked)
            own.push_back(heard);
    }
    return own;
}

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
                &m_gateway, &ServerComponent::deliverReply, window, &AbstractMainWindow::takeReply);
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
        = m_first->requests().sendAndWait(Select, 1, "reports", QStringLiteral("Reports"));

    EXPECT_EQ(sent.verdict, RequestLedger::Verdict::Refused);
    EXPECT_EQ(sent.request.context, QStringLiteral("Reports"));
    EXPECT_EQ(sent.why, QStringLiteral("rows for reports"));
    EXPECT_EQ(
        m_first->heard, (std::vector<HeardReply> {{Select, 1, "reports", 0, 0, QStringLiteral("Reports"), true}}));
    EXPECT_EQ(m_second->heard, (std::vector<HeardReply> {{Select, 1, "reports", 0, 0, std::nullopt}}));
}

// A reply the window does not settle as refused is done; the sender gets no why.
TEST_F(RequestLedgerTest, ARequestTheWindowDoesNotRefuseIsDone)
{
    m_first->refuses = false;

    const RequestLedger::Sent sent
        = m_first->requests().sendAndWait(Select, 1, "reports", QStringLiteral("Reports"));

    EXPECT_EQ(sent.verdict, RequestLedger::Verdict::Done);
    EXPECT_TRUE(sent.why.isEmpty());
    EXPECT_EQ(
        m_first->heard, (std::vector<HeardReply> {{Select, 1, "reports", 0, 0, QStringLiteral("Reports"), true}}));
    EXPECT_FALSE(m_first->requests().waits());
}

// A window tells whether a request of its own is on its way while its reply is judged, and no
// longer once its sender has returned.
TEST_F(RequestLedgerTest, ARequestWaitsUntilItsSenderHasReturned)
{
    std::optional<bool> waitedWhileJudged;
    m_first->onReply = [&] { waitedWhileJudged = m_first->requests().waits(Select); };

    EXPECT_FALSE(m_first->requests().waits(Select));
    m_first->requests().sendAndWait(Select, 1, "reports", QStringLiteral("Reports"));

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
        = m_first->requests().sendAndWait(common::opcode::UpdateMessage, 1, update, QStringLiteral("Plans"));

    EXPECT_EQ(sent.verdict, RequestLedger::Verdict::Refused);
    EXPECT_EQ(sent.why, QStringLiteral("stored"));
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
        held = m_first->requests().sendAndWait(Select, 1, "reports", QStringLiteral("Reports"));
        gate.open();
    });

    emit m_second->deliverRequest(Select, 9, "first");

    ASSERT_TRUE(held);
    EXPECT_EQ(held->verdict, RequestLedger::Verdict::Later);
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_first->heard.size() == 4; }, talvessa::test::scaledMs(5000)));
    EXPECT_EQ(m_first->heard,
        (std::vector<HeardReply> {{Select, 9, "first", 0, 0, std::nullopt},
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
        = m_first->requests().sendAndWait(Select, 3, "reports", QStringLiteral("Reports"));

    // The request went out: the pair says that nobody knows what the server made of it.
    EXPECT_EQ(sent.verdict, RequestLedger::Verdict::Refused);
    EXPECT_EQ(sent.why, QStringLiteral("error -1 2"));
    EXPECT_EQ(m_first->heard,
        (std::vector<HeardReply> {{Select, 3, "reports", -1, 2, QStringLiteral("Reports"), true}}));
    // The gateway said so down the bus, where the other window hears it as none of its own.
    EXPECT_EQ(m_second->heard, (std::vector<HeardReply> {{Select, 3, "reports", -1, 2, std::nullopt, false}}));
}

// Requests made while another exchange runs that get no usable reply: each is answered once, to
// the window that sent it, with the pair that says what became of it, and none is left waiting.
// Both windows send the same requests.
TEST_F(RequestLedgerTest, EveryRequestThatGetsNoReplyIsAnsweredOnceAndLeavesNoEntry)
{
    constexpr int Ignored = 38; // a select that only a direct exchange makes: the gateway ignores it
    const auto heldFor = [](const char* name, int perWindow, std::function<void(ReplyFrame&)> fault,
                             common::Ercode minorErcode) {
        return Case {
            name, Select, perWindow, std::move(fault), false, RequestLedger::Verdict::Later, minorErcode};
    };
    const Case cases[] = {
        heldFor(
            "reply broken off after its header", 20, [](ReplyFrame& frame) { frame.cutAfter = 80; },
            common::noreply::Unknown),
        heldFor(
            "reply broken off in its header", 3, [](ReplyFrame& frame) { frame.cutAfter = 40; },
            common::noreply::Unknown),
        heldFor(
            "reply too large", 3, [](ReplyFrame& frame) { frame.header[CodeLength] = 0x7FFFFFF0; },
            common::noreply::TooLarge),
        // Refused by the gateway, it never left: not sent, whatever the window made of it.
        {"not a server operation", Ignored, 3, nullptr, false, RequestLedger::Verdict::NotSent,
            common::noreply::NotSent},
        // A logoff goes at once, inside the wait: when their turn comes, the session is over. Last:
        // the gateway sends nothing but a logon afterwards.
        {"session over meanwhile", Select, 3, nullptr, true, RequestLedger::Verdict::Later,
            common::noreply::NotSent},
    };
    m_server.addUser("jdoe", "Secret#1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_first->heard.clear();
        m_second->heard.clear();
        if (c.endSession) {
            ASSERT_TRUE(talvessa::test::logOn(m_server, "jdoe", "Secret#1").installed);
        }
        ReplyGate gate;
        m_server.setFrameHook([&gate, &c](ReplyFrame& frame) {
            if (frame.header[MinorOpcodeField] == 9) {
                gate.hold();
            } else if (c.fault) {
                c.fault(frame);
            }
        });
        std::vector<RequestLedger::Verdict> verdicts;
        QObject during;
        QTimer::singleShot(0, &during, [&] {
            for (int i = 0; i < c.perWindow; ++i) {
                for (LedgerWindow* window : {m_first.get(), m_second.get()}) {
                    const std::string payload = "r" + std::to_string(i);
                    verdicts.push_back(window->requests()
                                           .sendAndWait(c.opcode, 1, payload, QString::fromStdString(payload))
                                           .verdict);
                }
            }
            gate.open();
            if (c.endSession)
                emit m_second->deliverRequest(common::opcode::TerminateSession);
        });

        emit m_second->deliverRequest(Select, 9, "first");

        EXPECT_EQ(verdicts, std::vector<RequestLedger::Verdict>(2 * c.perWindow, c.verdict));
        std::vector<HeardReply> expected;
        for (int i = 0; i < c.perWindow; ++i) {
            const std::string payload = "r" + std::to_string(i);
            expected.push_back({c.opcode, 1, payload, common::noreply::Major, c.minorErcode,
                QString::fromStdString(payload), c.verdict != RequestLedger::Verdict::Later});
        }
        EXPECT_TRUE(talvessa::test::waitUntil(
            [&] { return !m_first->requests().waits(c.opcode) && !m_second->requests().waits(c.opcode); }));
        // Nothing more is told afterwards.
        EXPECT_TRUE(talvessa::test::waitForPostedEvents());
        EXPECT_EQ(ownReplies(*m_first), expected);
        EXPECT_EQ(ownReplies(*m_second), expected);
        m_server.setFrameHook(nullptr);
        talvessa::test::resetClientSession();
    }
}

// Two windows send the same request, the second while the first one's exchange runs: each is
// handed its own reply, once, in the order in which the server answered them.
TEST_F(RequestLedgerTest, TwoWindowsSendingTheSameRequestAreEachHandedTheirOwnReply)
{
    std::atomic<int> served {0};
    m_server.setHandler(Select, [&served](const ServerRequest& request) {
        return ServerReply::ok(request.payload + " #" + std::to_string(++served));
    });
    ReplyGate gate;
    std::atomic<bool> heldOnce {false};
    m_server.setFrameHook([&gate, &heldOnce](ReplyFrame&) {
        if (!heldOnce.exchange(true))
            gate.hold();
    });
    std::optional<RequestLedger::Sent> second;
    QObject during;
    QTimer::singleShot(0, &during, [&] {
        second = m_second->requests().sendAndWait(Select, 1, "reports", QStringLiteral("Second's"));
        gate.open();
    });

    const RequestLedger::Sent first
        = m_first->requests().sendAndWait(Select, 1, "reports", QStringLiteral("First's"));

    EXPECT_EQ(first.verdict, RequestLedger::Verdict::Refused);
    EXPECT_EQ(first.why, QStringLiteral("reports #1"));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->verdict, RequestLedger::Verdict::Later);
    EXPECT_TRUE(talvessa::test::waitUntil([&] { return m_second->heard.size() == 2; }));
    EXPECT_TRUE(talvessa::test::waitForPostedEvents());
    // The first reply answers the first window's request, the second the second window's.
    EXPECT_EQ(m_first->heard,
        (std::vector<HeardReply> {{Select, 1, "reports", 0, 0, QStringLiteral("First's"), true},
            {Select, 1, "reports", 0, 0, std::nullopt}}));
    EXPECT_EQ(m_second->heard,
        (std::vector<HeardReply> {{Select, 1, "reports", 0, 0, std::nullopt},
            {Select, 1, "reports", 0, 0, QStringLiteral("Second's")}}));
    EXPECT_FALSE(m_first->requests().waits(Select));
    EXPECT_FALSE(m_second->requests().waits(Select));
}

// The window system's close comes while a request of the window's own is held behind another
// window's exchange: the window closes once that request's reply has been handed to it.
TEST_F(RequestLedgerTest, ACloseFromTheWindowSystemWaitsForTheReplyOfAHeldRequest)
{
    ReplyGate gate;
    m_server.setFrameHook([&gate](ReplyFrame& frame) {
        if (frame.header[MinorOpcodeField] == 9)
            gate.hold();
    });
    m_first->show();
    std::optional<bool> visibleAtItsReply;
    m_first->onReply = [&] {
        if (m_first->heard.back().asked)
            visibleAtItsReply = m_first->isVisible();
    };
    std::optional<RequestLedger::Sent> held;
    bool closedAtOnce = false;
    QObject during;
    QTimer::singleShot(0, &during, [&] {
        held = m_first->requests().sendAndWait(Select, 1, "reports", QStringLiteral("Reports"));
        talvessa::test::closeFromWindowSystem(m_first.get());
        closedAtOnce = !m_first->isVisible();
        gate.open();
    });

    emit m_second->deliverRequest(Select, 9, "first");

    ASSERT_TRUE(held);
    EXPECT_EQ(held->verdict, RequestLedger::Verdict::Later);
    EXPECT_FALSE(closedAtOnce);
    EXPECT_TRUE(talvessa::test::waitUntil([&] { return !m_first->isVisible(); }));
    EXPECT_EQ(visibleAtItsReply, true);
    EXPECT_EQ(
        ownReplies(*m_first), (std::vector<HeardReply> {{Select, 1, "reports", 0, 0, QStringLiteral("Reports")}}));
}

TEST_F(RequestLedgerTest, AClosingWindowOrOneWhoseSessionEndedSendsNothing)
{
    const struct
    {
        const char* name;
        std::function<void(LedgerWindow&)> leave;
        RequestLedger::NotSentReason reason;
    } cases[] = {
        {"closed", [](LedgerWindow& window) { window.close(); }, RequestLedger::NotSentReason::Closing},
        {"session ended", [](LedgerWindow& window) { window.leaveEndedSession(); },
            RequestLedger::NotSentReason::SessionEnded},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LedgerWindow window;
        window.show();
        QObject::connect(
            &window, &AbstractMainWindow::deliverRequest, &m_gateway, &ServerComponent::receiveRequest);
        c.leave(window);

        const RequestLedger::Sent sent
            = window.requests().sendAndWait(Select, 1, "reports", QStringLiteral("Reports"));

        EXPECT_EQ(sent.verdict, RequestLedger::Verdict::NotSent);
        EXPECT_EQ(sent.notSent, c.reason);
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
        held = m_first->requests().sendAndWait(Select, 1, "reports", QStringLiteral("Reports"));
        m_first->leaveEndedSession();
        gate.open();
    });
    emit m_second->deliverRequest(Select, 9, "first");
    ASSERT_TRUE(held);
    EXPECT_EQ(held->verdict, RequestLedger::Verdict::Later);

    // The held request was sent before the session ended; its reply finds the window cut off.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_second->heard.size() == 2; }, talvessa::test::scaledMs(5000)));
    EXPECT_EQ(m_first->requests().take(Select, 1, "reports", 0, 0, std::string()), std::nullopt);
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
        talvessa::test::closeFromWindowSystem(m_first.get());
        gate.open();
    });

    const RequestLedger::Sent sent
        = m_first->requests().sendAndWait(Select, 1, "reports", QStringLiteral("Reports"));

    EXPECT_EQ(sent.verdict, RequestLedger::Verdict::Refused);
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

    const RequestLedger::Sent sent
        = first->requests().sendAndWait(Select, 1, "reports", QStringLiteral("Reports"));

    EXPECT_EQ(sent.verdict, RequestLedger::Verdict::Gone);
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(m_second->heard.size(), 1u);
}

// Requests that continue rather than wait.

// What a continuation was handed.
struct Continued
{
    std::string context;
    replyverdict::Verdict verdict;
    std::string why;

    bool operator==(const Continued& other) const
    {
        return context == other.context && verdict == other.verdict && why == other.why;
    }
};

void PrintTo(const Continued& continued, std::ostream* out)
{
    *out << "(" << continued.context << ", verdict " << int(continued.verdict) << ", " << continued.why
         << ")";
}

// Each continuation runs once, from the event loop after send() returned, with its own request's
// reply: also when the other window sends the very same request, and when a request without a
// reply message is judged by its pair. The other window's taking of replies hears none of them as
// its own.
TEST_F(RequestLedgerTest, EachContinuationRunsOnceFromTheEventLoopWithItsOwnReply)
{
    m_server.setHandler(
        common::opcode::DeleteFolderKey, [](const ServerRequest&) { return ServerReply::ok(""); });
    std::vector<Continued> first;
    std::vector<Continued> second;
    bool insideSend = false;
    const auto note = [&insideSend](std::vector<Continued>& into) {
        return [&insideSend, &into](const Answer& answer) {
            EXPECT_FALSE(insideSend);
            into.push_back({answer.request.context.toStdString(), answer.verdict(),
                answer.reply<google::protobuf::Message>() ? "" : answer.payload});
        };
    };
    insideSend = true;
    m_first->requests()
        .send(Select, 1, "reports", QStringLiteral("Reports"))
        .then(m_first.get(), note(first));
    m_second->requests()
        .send(Select, 1, "reports", QStringLiteral("Second's"))
        .then(m_second.get(), note(second));
    m_first->requests()
        .send(common::opcode::DeleteFolderKey, 1, std::string(), QStringLiteral("Key"))
        .then(m_first.get(), note(first));
    insideSend = false;

    EXPECT_TRUE(m_first->requests().waits());
    EXPECT_TRUE(talvessa::test::waitUntil([&] { return first.size() == 2 && second.size() == 1; }));
    EXPECT_TRUE(talvessa::test::waitForPostedEvents());

    // A select's reply that does not parse as one is refused; the key's delete has no reply message.
    EXPECT_EQ(first[0].context, "Reports");
    EXPECT_EQ(first[0].verdict, replyverdict::Verdict::Refused);
    EXPECT_EQ(first[1], (Continued {"Key", replyverdict::Verdict::Done, ""}));
    EXPECT_EQ(second[0].context, "Second's");
    EXPECT_EQ(second.size(), 1u);
    EXPECT_FALSE(m_first->requests().waits());
    EXPECT_FALSE(m_second->requests().waits());
    // Neither window heard a reply of its own through the bus: the continuations took them. Each
    // heard the other's as another window's.
    EXPECT_TRUE(ownReplies(*m_first).empty());
    EXPECT_TRUE(ownReplies(*m_second).empty());
}

// No continuation runs, and nothing is told, once the window that asked has closed, left its
// session, or is gone, while its request was on its way; nothing is left waiting.
TEST_F(RequestLedgerTest, NoContinuationRunsOnceItsWindowClosedOrLeftItsSession)
{
    const struct
    {
        const char* name;
        std::function<void(std::unique_ptr<LedgerWindow>&)> leave;
    } cases[] = {
        {"closed", [](std::unique_ptr<LedgerWindow>& window) { window->close(); }},
        {"session ended", [](std::unique_ptr<LedgerWindow>& window) { window->leaveEndedSession(); }},
        {"deleted", [](std::unique_ptr<LedgerWindow>& window) { window.reset(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReplyGate gate;
        m_server.setFrameHook([&gate](ReplyFrame&) { gate.hold(); });
        auto window = std::make_unique<LedgerWindow>();
        window->show();
        QObject::connect(
            window.get(), &AbstractMainWindow::deliverRequest, &m_gateway, &ServerComponent::receiveRequest);
        bool ran = false;
        window->requests()
            .send(common::opcode::UpdateMessage, 1, std::string(), QStringLiteral("Plans"))
            .then(window.get(), [&ran](const Answer&) { ran = true; });
        window->requests().send(Select, 1, "reports", QStringLiteral("Reports"));
        c.leave(window);
        gate.open();

        EXPECT_TRUE(talvessa::test::waitUntil([] { return ExchangeFlight::inFlight() == 0; }));
        EXPECT_TRUE(talvessa::test::waitForPostedEvents());
        EXPECT_FALSE(ran);
        if (window) {
            EXPECT_TRUE(window->told.isEmpty());
            EXPECT_FALSE(window->requests().waits());
        }
        m_server.setFrameHook({});
    }
}

// A request sent without a continuation tells the user, over its window, why it was not done, once;
// one that was done tells nothing.
TEST_F(RequestLedgerTest, ARequestWithoutAContinuationIsToldOnceWhenNotDone)
{
    m_server.setHandler(
        common::opcode::DeleteFolderKey, [](const ServerRequest&) { return ServerReply::ok(""); });
    m_first->requests().send(Select, 1, "reports", QStringLiteral("Reports"));
    m_first->requests().send(common::opcode::DeleteFolderKey, 1, std::string(), QStringLiteral("Key"));

    EXPECT_TRUE(talvessa::test::waitUntil([&] { return !m_first->requests().waits(); }));
    EXPECT_TRUE(talvessa::test::waitForPostedEvents());
    ASSERT_EQ(m_first->told.size(), 1);
    EXPECT_TRUE(m_first->told[0].startsWith(QStringLiteral("Reports: ")));
}

// The window system's close comes while the window's own request is on its way: the window stays
// until the continuation has run, then closes.
TEST_F(RequestLedgerTest, ACloseFromTheWindowSystemWaitsForTheContinuationOfItsRequest)
{
    ReplyGate gate;
    m_server.setFrameHook([&gate](ReplyFrame&) { gate.hold(); });
    m_first->show();
    std::optional<bool> visibleInContinuation;
    m_first->requests()
        .send(Select, 1, "reports", QStringLiteral("Reports"))
        .then(m_first.get(), [&](const Answer&) { visibleInContinuation = m_first->isVisible(); });
    talvessa::test::closeFromWindowSystem(m_first.get());
    EXPECT_TRUE(m_first->isVisible());
    gate.open();

    EXPECT_TRUE(talvessa::test::waitUntil([&] { return !m_first->isVisible(); }));
    EXPECT_EQ(visibleInContinuation, true);
}

} // namespace
