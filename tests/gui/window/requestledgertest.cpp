// The request ledger of the windows, on the real server gateway against the loopback test server:
// every request carries its continuation, and a reply is handed to the continuation of the window
// whose request it answers, and to no other, also when two windows send the same request; a
// request made while another exchange is on its way is answered by its own reply, one whose reply
// broke off as one without a reply, and every request that gets no reply is answered once and
// leaves nothing waiting; one that cannot be put into a message is told in words of its own; a
// closing window, or one whose session ended, sends nothing; and a close from the window system
// waits for the window's own replies.

#include "tellingwindow.h"

#include "gui/window/abstractmainwindow.h"
#include "gui/window/directexchange.h"
#include "gui/window/modalrun.h"
#include "gui/window/requestledger.h"
#include "network/exchangeflight.h"

#include "client/component/servercomponent.h"

#include "gui/shippedtranslation.h"
#include "support/modaldriver.h"
#include "support/protobuflogcapture.h"
#include "support/requestonbus.h"
#include "support/server/clientsession.h"
#include "support/server/replygate.h"
#include "support/server/testserver.h"
#include "support/settle.h"
#include "support/waituntil.h"
#include "support/timeoutfactor.h"
#include "support/windowsystemclose.h"

#include "opcode.h"

#include <google/protobuf/message.h>
#include <google/protobuf/message_lite.h>
#include "updatemessagerequest3.pb.h"

#include <QCloseEvent>
#include <QStringList>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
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

// A request too large to be put into a message: it needs one byte more than the 2 GiB a message
// can hold, which the protobuf library refuses before it writes anything.
class OversizedRequest final : public google::protobuf::MessageLite
{
public:
    std::string GetTypeName() const override { return "talvessa.test.OversizedRequest"; }
    google::protobuf::MessageLite* New(google::protobuf::Arena*) const override { return new OversizedRequest; }
    void Clear() override { }
    bool IsInitialized() const override { return true; }
    void CheckTypeAndMergeFrom(const google::protobuf::MessageLite&) override { }
    std::size_t ByteSizeLong() const override { return std::size_t(std::numeric_limits<int>::max()) + 1; }
    int GetCachedSize() const override { return 0; }
    std::uint8_t* _InternalSerialize(std::uint8_t* target, google::protobuf::io::EpsCopyOutputStream*) const override
    {
        return target;
    }
};

// Header fields of a reply frame.
constexpr std::size_t MinorOpcodeField = 6;
constexpr std::size_t CodeLength = 18;

using LedgerWindow = TellingWindow;

// Two windows below the real gateway, which exchanges with a loopback server in a session the
// server opened for the test; the server answers a select with the rows of its payload and stores
// every message update.
class RequestLedgerTest : public ::testing::Test
{
protected:
    RequestLedgerTest()
    {
        talvessa::test::resetClientSession();
        m_server.useForDispatcher();
        talvessa::test::openSession(m_server);
        m_server.setHandler(Select,
            [](const ServerRequest& request) { return ServerReply::ok("rows for " + request.payload); });
        m_server.setHandler(
            common::opcode::UpdateMessage, [](const ServerRequest&) { return ServerReply::ok("stored"); });
        for (LedgerWindow* window : {m_first.get(), m_second.get()})
            QObject::connect(
                window, &AbstractMainWindow::deliverRequest, &m_gateway, &ServerComponent::receiveRequest);
    }
    ~RequestLedgerTest() override { talvessa::test::resetClientSession(); }

    // Sends the request from the window; every answer its continuation is handed goes into `into`.
    template <common::Opcode Code>
    static void ask(LedgerWindow& window, common::Opcode tag, const std::string& payload,
        const QString& context, std::vector<Answer>& into)
    {
        window.requests().send<Code>(tag, payload, context).then(&window, [&into](const Answer& answer) {
            into.push_back(answer);
        });
    }

    std::vector<std::string> payloadsReceived() const
    {
        std::vector<std::string> payloads;
        for (const ServerRequest& request : m_server.requests())
            payloads.push_back(request.payload);
        return payloads;
    }

    TestServer m_server;
    ServerComponent m_gateway {nullptr};
    std::unique_ptr<LedgerWindow> m_first = std::make_unique<LedgerWindow>();
    std::unique_ptr<LedgerWindow> m_second = std::make_unique<LedgerWindow>();
};

TEST_F(RequestLedgerTest, AReplyIsHandedWithItsRequestToTheWindowThatSentItAlone)
{
    std::vector<Answer> first;
    std::vector<Answer> second;
    ask<Select>(*m_first, 1, "reports", QStringLiteral("Reports"), first);

    ASSERT_TRUE(talvessa::test::settle());

    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].request.context, QStringLiteral("Reports"));
    EXPECT_EQ(first[0].payload.str(), "rows for reports");
    EXPECT_TRUE(second.empty());
    EXPECT_FALSE(m_first->requests().waits());
}

// A request the server carried out is done; its continuation is given no why.
TEST_F(RequestLedgerTest, ARequestTheServerDidIsDone)
{
    m_server.setHandler(
        common::opcode::DeleteFolderKey, [](const ServerRequest&) { return ServerReply::ok(""); });
    std::vector<Answer> answers;
    ask<common::opcode::DeleteFolderKey>(*m_first, 1, std::string(), QStringLiteral("Key"), answers);

    ASSERT_TRUE(talvessa::test::settle());

    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].verdict(), RequestLedger::Verdict::Done);
    EXPECT_TRUE(answers[0].whyNotDone().isEmpty());
    EXPECT_FALSE(m_first->requests().waits());
}

// A window tells whether a request of its own is on its way until its answer came, and no longer
// once its continuation has run.
TEST_F(RequestLedgerTest, ARequestWaitsUntilItsAnswerCame)
{
    EXPECT_FALSE(m_first->requests().waits(Select));
    std::vector<Answer> answers;
    ask<Select>(*m_first, 1, "reports", QStringLiteral("Reports"), answers);
    EXPECT_TRUE(m_first->requests().waits(Select));

    ASSERT_TRUE(talvessa::test::settle());

    EXPECT_EQ(answers.size(), 1u);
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
    std::vector<Answer> answers;
    m_first->requests()
        .send<common::opcode::UpdateMessage>(1, update, QStringLiteral("Plans"))
        .then(m_first.get(), [&answers](const Answer& answer) { answers.push_back(answer); });

    ASSERT_TRUE(talvessa::test::settle());

    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].request.context, QStringLiteral("Plans"));
    EXPECT_EQ(answers[0].payload.str(), "stored");
    ASSERT_EQ(m_server.requests().size(), 1u);
    EXPECT_NE(m_server.requests()[0].payload, payload);
}

// A request made while another exchange is on its way is answered by its own reply alone: not by
// one of the same opcode with another tag or another payload.
TEST_F(RequestLedgerTest, ARequestMadeWhileAnotherIsOnItsWayIsAnsweredByItsOwnReplyAlone)
{
    ReplyGate gate;
    m_server.setFrameHook([&gate](ReplyFrame& frame) {
        if (frame.header[MinorOpcodeField] == 9)
            gate.hold();
    });
    std::vector<Answer> answers;
    QTimer::singleShot(0, [&] {
        talvessa::test::RequestOnBus(m_second.get(), Select, 2, "reports");
        talvessa::test::RequestOnBus(m_second.get(), Select, 1, "accounts");
        ask<Select>(*m_first, 1, "reports", QStringLiteral("Reports"), answers);
        gate.open();
    });

    const talvessa::test::RequestOnBus other(m_second.get(), Select, 9, "first");

    EXPECT_TRUE(talvessa::test::waitUntil([] { return ExchangeFlight::inFlight() == 0; }));
    ASSERT_TRUE(talvessa::test::settle());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].request.context, QStringLiteral("Reports"));
    EXPECT_EQ(answers[0].request.minorOpcode, 1);
    EXPECT_EQ(answers[0].payload.str(), "rows for reports");
    std::vector<std::string> payloads = payloadsReceived();
    std::sort(payloads.begin(), payloads.end());
    EXPECT_EQ(payloads, (std::vector<std::string> {"accounts", "first", "reports", "reports"}));
    m_server.setFrameHook(nullptr);
}

// A reply that broke off after its header is no reply: the continuation of the window that asked
// is handed its request as one without any reply.
TEST_F(RequestLedgerTest, ARequestWhoseReplyBrokeOffIsAnsweredAsOneWithoutAReply)
{
    m_server.setFrameHook([](ReplyFrame& frame) { frame.cutAfter = 80; });
    std::vector<Answer> answers;
    ask<Select>(*m_first, 3, "reports", QStringLiteral("Reports"), answers);

    ASSERT_TRUE(talvessa::test::settle());

    // The request went out: the pair says that nobody knows what the server made of it.
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].majorErcode, common::noreply::Major);
    EXPECT_EQ(answers[0].minorErcode, common::noreply::Unknown);
    EXPECT_NE(answers[0].verdict(), RequestLedger::Verdict::Done);
    EXPECT_EQ(answers[0].request.context, QStringLiteral("Reports"));
    m_server.setFrameHook(nullptr);
}

// Requests made while another exchange runs that get no usable reply: each is answered once, to
// the window that sent it, with the pair that says what became of it, and none is left waiting.
// Both windows send the same requests.
TEST_F(RequestLedgerTest, EveryRequestThatGetsNoReplyIsAnsweredOnceAndLeavesNoEntry)
{
    constexpr int Ignored = 38; // a select that only a direct exchange makes: the gateway ignores it
    using Ask
        = void (*)(LedgerWindow&, common::Opcode, const std::string&, const QString&, std::vector<Answer>&);
    const struct
    {
        const char* name;
        common::Opcode opcode;
        Ask ask; // sends a request of the opcode
        int perWindow;
        std::function<void(ReplyFrame&)> fault; // on the replies to the requests of the case
        common::Ercode minorErcode;
    } cases[] = {
        {"reply broken off after its header", Select, &ask<Select>, 20,
            [](ReplyFrame& frame) { frame.cutAfter = 80; }, common::noreply::Unknown},
        {"reply broken off in its header", Select, &ask<Select>, 3,
            [](ReplyFrame& frame) { frame.cutAfter = 40; }, common::noreply::Unknown},
        {"reply too large", Select, &ask<Select>, 3,
            [](ReplyFrame& frame) { frame.header[CodeLength] = 0x7FFFFFF0; }, common::noreply::TooLarge},
        // Refused by the gateway, it never left.
        {"not a server operation", Ignored, &ask<Ignored>, 3, nullptr, common::noreply::NotSent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReplyGate gate;
        m_server.setFrameHook([&gate, &c](ReplyFrame& frame) {
            if (frame.header[MinorOpcodeField] == 9) {
                gate.hold();
            } else if (c.fault) {
                c.fault(frame);
            }
        });
        std::vector<Answer> first;
        std::vector<Answer> second;
        QObject during;
        QTimer::singleShot(0, &during, [&] {
            for (int i = 0; i < c.perWindow; ++i) {
                const std::string payload = "r" + std::to_string(i);
                c.ask(*m_first, 1, payload, QString::fromStdString(payload), first);
                c.ask(*m_second, 1, payload, QString::fromStdString(payload), second);
            }
            gate.open();
        });

        const talvessa::test::RequestOnBus other(m_second.get(), Select, 9, "first");

        ASSERT_TRUE(talvessa::test::settle());
        EXPECT_TRUE(talvessa::test::waitUntil(
            [&] { return !m_first->requests().waits(c.opcode) && !m_second->requests().waits(c.opcode); }));
        // Nothing more comes afterwards.
        EXPECT_TRUE(talvessa::test::waitForPostedEvents());
        for (const std::vector<Answer>* answers : {&first, &second}) {
            ASSERT_EQ(answers->size(), static_cast<std::size_t>(c.perWindow));
            for (int i = 0; i < c.perWindow; ++i) {
                const Answer& answer = answers->at(static_cast<std::size_t>(i));
                EXPECT_EQ(answer.request.context, QString::fromStdString("r" + std::to_string(i)));
                EXPECT_EQ(answer.majorErcode, common::noreply::Major);
                EXPECT_EQ(answer.minorErcode, c.minorErcode);
                EXPECT_NE(answer.verdict(), RequestLedger::Verdict::Done);
            }
        }
        m_server.setFrameHook(nullptr);
        talvessa::test::openSession(m_server);
    }
}

// Two windows send the same request, the second while the first one's is on its way, and the
// reply to the first leaves last: each is handed its own reply, once.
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
    std::vector<Answer> first;
    std::vector<Answer> second;
    ask<Select>(*m_first, 1, "reports", QStringLiteral("First's"), first);
    ASSERT_TRUE(talvessa::test::waitUntil([this] { return m_server.requests().size() == 1; }));
    ask<Select>(*m_second, 1, "reports", QStringLiteral("Second's"), second);
    QTimer::singleShot(0, [&gate] { gate.open(); });

    ASSERT_TRUE(talvessa::test::settle());

    // The first reply answers the first window's request, the second the second window's.
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(first[0].request.context, QStringLiteral("First's"));
    EXPECT_EQ(first[0].payload.str(), "reports #1");
    EXPECT_EQ(second[0].request.context, QStringLiteral("Second's"));
    EXPECT_EQ(second[0].payload.str(), "reports #2");
    EXPECT_FALSE(m_first->requests().waits(Select));
    EXPECT_FALSE(m_second->requests().waits(Select));
    m_server.setFrameHook(nullptr);
}

// The window system's close comes while a request of the window's own is on its way beside
// another window's exchange: the window closes once that request's continuation has run.
TEST_F(RequestLedgerTest, ACloseFromTheWindowSystemWaitsForTheReplyOfARequestMadeMeanwhile)
{
    ReplyGate gate;
    m_server.setFrameHook([&gate](ReplyFrame& frame) {
        if (frame.header[MinorOpcodeField] == 9)
            gate.hold();
    });
    m_first->show();
    std::optional<bool> visibleAtItsReply;
    bool closedAtOnce = false;
    QObject during;
    QTimer::singleShot(0, &during, [&] {
        m_first->requests()
            .send<Select>(1, "reports", QStringLiteral("Reports"))
            .then(m_first.get(), [&](const Answer&) { visibleAtItsReply = m_first->isVisible(); });
        talvessa::test::closeFromWindowSystem(m_first.get());
        closedAtOnce = !m_first->isVisible();
        gate.open();
    });

    const talvessa::test::RequestOnBus other(m_second.get(), Select, 9, "first");

    EXPECT_TRUE(talvessa::test::waitUntil([&] { return !m_first->isVisible(); }));
    EXPECT_FALSE(closedAtOnce);
    EXPECT_EQ(visibleAtItsReply, true);
    m_server.setFrameHook(nullptr);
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
        std::vector<Answer> answers;

        ask<Select>(window, 1, "reports", QStringLiteral("Reports"), answers);
        ASSERT_TRUE(talvessa::test::settle());
        EXPECT_TRUE(talvessa::test::waitForPostedEvents());

        // Nothing went, and nobody is told of it.
        EXPECT_TRUE(answers.empty());
        EXPECT_TRUE(window.told.isEmpty());
        EXPECT_TRUE(m_server.requests().empty());
        EXPECT_FALSE(window.requests().waits());
    }
}

TEST_F(RequestLedgerTest, AWindowWhoseSessionEndedIsHandedNoRequest)
{
    ReplyGate gate;
    m_server.setFrameHook([&gate](ReplyFrame& frame) {
        if (frame.header[MinorOpcodeField] == 9)
            gate.hold();
    });
    std::vector<Answer> answers;
    QTimer::singleShot(0, [&] {
        ask<Select>(*m_first, 1, "reports", QStringLiteral("Reports"), answers);
        m_first->leaveEndedSession();
        gate.open();
    });
    const talvessa::test::RequestOnBus other(m_second.get(), Select, 9, "first");

    // The request was sent before the session ended; its reply finds the window cut off.
    EXPECT_TRUE(talvessa::test::waitUntil([] { return ExchangeFlight::inFlight() == 0; }));
    ASSERT_TRUE(talvessa::test::settle());
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(m_first->told.isEmpty());
    EXPECT_FALSE(m_first->requests().waits());
    m_server.setFrameHook(nullptr);
}

// The window system's close comes from the event loop while the window's own reply is held: the
// window closes once that reply has been handed to its continuation.
TEST_F(RequestLedgerTest, ACloseFromTheWindowSystemWaitsForTheWindowsOwnReply)
{
    ReplyGate gate;
    m_server.setFrameHook([&gate](ReplyFrame&) { gate.hold(); });
    m_first->show();
    std::optional<bool> visibleAtItsReply;
    QTimer::singleShot(0, [&] {
        talvessa::test::closeFromWindowSystem(m_first.get());
        gate.open();
    });

    m_first->requests()
        .send<Select>(1, "reports", QStringLiteral("Reports"))
        .then(m_first.get(), [&](const Answer&) { visibleAtItsReply = m_first->isVisible(); });

    EXPECT_TRUE(talvessa::test::waitUntil([&] { return !m_first->isVisible(); }));
    EXPECT_EQ(visibleAtItsReply, true);
    m_server.setFrameHook(nullptr);
}

// A window deleted while its request was on its way (the continuation of another window's
// request of the same action ran a box, in whose event loop it went) is handed nothing: its
// continuation never runs.
TEST_F(RequestLedgerTest, AWindowDeletedWhileItsRequestWasOnItsWayIsGone)
{
    LedgerWindow* first = m_first.release();
    const QPointer<LedgerWindow> guard(first);
    bool secondRan = false;
    bool ran = false;
    m_second->requests()
        .send<Select>(1, "accounts", QStringLiteral("Accounts"))
        .then(m_second.get(), [first, &secondRan](const Answer&) {
            secondRan = true;
            QEventLoop loop;
            QTimer::singleShot(0, first, &QObject::deleteLater);
            QTimer::singleShot(10, &loop, &QEventLoop::quit);
            loop.exec();
        });
    first->requests()
        .send<Select>(1, "reports", QStringLiteral("Reports"))
        .then(first, [&ran](const Answer&) { ran = true; });

    ASSERT_TRUE(talvessa::test::settle());
    EXPECT_TRUE(talvessa::test::waitUntil([&guard] { return guard.isNull(); }));

    EXPECT_TRUE(secondRan);
    EXPECT_FALSE(ran);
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
// reply message is judged by its pair.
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
                answer.judged.reply ? "" : answer.payload.str()});
        };
    };
    insideSend = true;
    m_first->requests()
        .send<Select>(1, "reports", QStringLiteral("Reports"))
        .then(m_first.get(), note(first));
    m_second->requests()
        .send<Select>(1, "reports", QStringLiteral("Second's"))
        .then(m_second.get(), note(second));
    m_first->requests()
        .send<common::opcode::DeleteFolderKey>(1, std::string(), QStringLiteral("Key"))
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
            .send<common::opcode::UpdateMessage>(1, std::string(), QStringLiteral("Plans"))
            .then(window.get(), [&ran](const Answer&) { ran = true; });
        window->requests().send<Select>(1, "reports", QStringLiteral("Reports"));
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
// one that was done tells nothing. A request the client cannot put into a message never leaves:
// it is told in words of its own, once, by the window that asked (to its continuation, when it
// has one), and by none once the window's session ended.
TEST_F(RequestLedgerTest, ARequestWithoutAContinuationIsToldOnceWhenNotDone)
{
    talvessa::test::ShippedTranslation translation;
    m_server.setHandler(
        common::opcode::DeleteFolderKey, [](const ServerRequest&) { return ServerReply::ok(""); });
    const QString notPut = QStringLiteral("The client could not put the request into a message: it was not sent.");
    const OversizedRequest oversized;
    const std::string oversizedLogged
        = "talvessa.test.OversizedRequest exceeded maximum protobuf size of 2GB: 2147483648";
    const auto collect = [](std::vector<QString>& into) {
        return [&into](const Answer& answer) {
            EXPECT_EQ(answer.verdict(), RequestLedger::Verdict::NotSent);
            into.push_back(answer.whyNotDone());
        };
    };
    const struct
    {
        const char* name;
        std::function<void(LedgerWindow&, std::vector<QString>& continued)> send;
        bool sessionEnded;
        QStringList told; // how what the window told begins, in order
        std::vector<QString> continued; // why not done, as the continuations were handed it
        std::size_t received; // by the server
        std::vector<std::string> logged; // by the protobuf library
    } cases[] = {
        {"refused by the server",
            [](LedgerWindow& window, std::vector<QString>&) {
                window.requests().send<Select>(1, "reports", QStringLiteral("Reports"));
            },
            false, {QStringLiteral("Reports: ")}, {}, 1, {}},
        {"done by the server",
            [](LedgerWindow& window, std::vector<QString>&) {
                window.requests().send<common::opcode::DeleteFolderKey>(
                    1, std::string(), QStringLiteral("Key"));
            },
            false, {}, {}, 1, {}},
        {"not put into a message",
            [&oversized](LedgerWindow& window, std::vector<QString>&) {
                window.requests().send<common::opcode::UpdateMessage>(1, oversized, QStringLiteral("Plans"));
            },
            false, {QStringLiteral("Plans: ") + notPut}, {}, 0, {oversizedLogged}},
        {"not put into a message, with a continuation",
            [&oversized, &collect](LedgerWindow& window, std::vector<QString>& continued) {
                window.requests()
                    .send<common::opcode::UpdateMessage>(1, oversized, QStringLiteral("Plans"))
                    .then(&window, collect(continued));
            },
            false, {}, {notPut}, 0, {oversizedLogged}},
        {"not put into a message, by a direct exchange",
            [&oversized, &collect](LedgerWindow& window, std::vector<QString>& continued) {
                directexchange::send<common::opcode::UpdateMessage>(oversized).then(
                    &window, collect(continued));
            },
            false, {}, {notPut}, 0, {oversizedLogged}},
        {"not put into a message, once the window's session ended",
            [&oversized, &collect](LedgerWindow& window, std::vector<QString>& continued) {
                window.requests().send<common::opcode::UpdateMessage>(1, oversized, QStringLiteral("Plans"));
                window.requests()
                    .send<common::opcode::UpdateMessage>(1, oversized, QStringLiteral("Plans"))
                    .then(&window, collect(continued));
            },
            true, {}, {}, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_server.clearRequests();
        LedgerWindow window;
        QObject::connect(
            &window, &AbstractMainWindow::deliverRequest, &m_gateway, &ServerComponent::receiveRequest);
        if (c.sessionEnded)
            window.leaveEndedSession();
        const talvessa::test::ProtobufLogCapture log;
        std::vector<QString> continued;

        c.send(window, continued);

        EXPECT_TRUE(talvessa::test::waitUntil([&] { return !window.requests().waits(); }));
        EXPECT_TRUE(talvessa::test::waitForPostedEvents());
        ASSERT_EQ(window.told.size(), c.told.size()) << window.told.join(QStringLiteral(" | ")).toStdString();
        for (int i = 0; i < c.told.size(); ++i)
            EXPECT_TRUE(window.told[i].startsWith(c.told[i])) << window.told[i].toStdString();
        EXPECT_EQ(continued, c.continued);
        EXPECT_EQ(m_server.requests().size(), c.received);
        EXPECT_EQ(talvessa::test::ProtobufLogCapture::lines(), c.logged);
        // The other windows were told nothing.
        EXPECT_TRUE(m_first->told.isEmpty());
        EXPECT_TRUE(m_second->told.isEmpty());
    }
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
        .send<Select>(1, "reports", QStringLiteral("Reports"))
        .then(m_first.get(), [&](const Answer&) { visibleInContinuation = m_first->isVisible(); });
    talvessa::test::closeFromWindowSystem(m_first.get());
    EXPECT_TRUE(m_first->isVisible());
    gate.open();

    EXPECT_TRUE(talvessa::test::waitUntil([&] { return !m_first->isVisible(); }));
    EXPECT_EQ(visibleInContinuation, true);
}

// The window system's close comes while a request of the window's own waits for the server: the
// window is closing (it takes no next step), but the refusal its continuation tells shows in a
// box over the open window, and the window closes once the box returned, not from inside it.
TEST_F(RequestLedgerTest, ACloseFromTheWindowSystemWaitsForTheTellingOfItsRequestsVerdict)
{
    ReplyGate gate;
    std::atomic<bool> held {false};
    m_server.setFrameHook([&](ReplyFrame&) {
        if (!held.exchange(true))
            gate.hold();
    });
    m_first->show();
    bool told = false;
    bool openWhenTold = false;
    talvessa::test::ModalDriver driver;
    driver.next()
        .run([&](QWidget*) { openWhenTold = m_first->isVisible(); }, QStringLiteral("the refusal"))
        .press(QDialogButtonBox::Ok);
    m_first->requests()
        .send<Select>(1, "report", QStringLiteral("Report"))
        .then(m_first.get(), [this, &told](const Answer&) {
            modal::refusal(m_first.get(), QStringLiteral("Report not saved"), QStringLiteral("refused"),
                RequestLedger::Verdict::Refused);
            told = m_first->isVisible();
            m_first->requests().send<Select>(1, "next step", QStringLiteral("Next step"));
        });
    ASSERT_TRUE(talvessa::test::waitUntil([&] { return held.load(); }));
    EXPECT_FALSE(talvessa::test::closeFromWindowSystem(m_first.get()));
    EXPECT_TRUE(m_first->isVisible());
    EXPECT_TRUE(m_first->isClosing());
    gate.open();

    EXPECT_TRUE(talvessa::test::waitUntil([&] { return !m_first->isVisible(); }));
    m_server.setFrameHook({});
    EXPECT_TRUE(told);
    EXPECT_TRUE(driver.verify()) << driver.texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(driver.seen().size(), 1u);
    EXPECT_TRUE(openWhenTold);
    EXPECT_EQ(payloadsReceived(), (std::vector<std::string> {"report"}));
}

// The window system's close comes while a request of the window's own waits for the server, and
// its continuation then opens a box over the window. A box that only tells shows: the verdict is
// told over the open window. A box that asks is not shown, and gives no answer (Rejected) at once,
// as over any closing window: the close, which goes once the continuation returned, would drop it.
TEST_F(RequestLedgerTest, AWindowWhoseCloseWaitsForItsRequestsTellsButAsksNothing)
{
    const struct
    {
        const char* name;
        QMessageBox::StandardButtons buttons;
        bool shown;
    } cases[] = {
        {"a box with OK", QMessageBox::Ok, true},
        {"a box without buttons, which gets OK", QMessageBox::NoButton, true},
        {"a question", QMessageBox::Yes | QMessageBox::No, false},
        {"OK or Cancel", QMessageBox::Ok | QMessageBox::Cancel, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReplyGate gate;
        std::atomic<bool> held {false};
        m_server.setFrameHook([&](ReplyFrame&) {
            if (!held.exchange(true))
                gate.hold();
        });
        const QPointer<LedgerWindow> window = new LedgerWindow;
        window->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(
            window, &AbstractMainWindow::deliverRequest, &m_gateway, &ServerComponent::receiveRequest);
        window->show();
        talvessa::test::ModalDriver driver;
        if (c.shown)
            driver.next().press(QDialogButtonBox::Ok);
        std::optional<int> result;
        window->requests()
            .send<Select>(1, "report", QStringLiteral("Report"))
            .then(window, [&window, &result, &c](const Answer&) {
                QMessageBox box(QMessageBox::Question, QStringLiteral("Report"), QStringLiteral("Report?"),
                    c.buttons, window);
                result = modal::exec(box);
            });
        ASSERT_TRUE(talvessa::test::waitUntil([&] { return held.load(); }));
        EXPECT_FALSE(talvessa::test::closeFromWindowSystem(window));
        EXPECT_TRUE(window && window->isVisible());
        gate.open();

        EXPECT_TRUE(talvessa::test::waitUntil([&] { return !window || !window->isVisible(); }));
        EXPECT_TRUE(talvessa::test::waitForPostedEvents());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_server.setFrameHook({});
        EXPECT_TRUE(window.isNull());
        EXPECT_TRUE(driver.verify()) << driver.texts().join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(driver.seen().size(), c.shown ? 1u : 0u)
            << driver.texts().join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(result, c.shown ? int(QMessageBox::Ok) : int(QDialog::Rejected));
    }
}

} // namespace
