// The waiting dialog of the exchanges that do not block, on the client's real bus against the
// loopback test server: one dialog per action (the exchanges one turn of the event loop starts
// and those their landings start), and Cancel ends every exchange of the action, each with its
// own outcome.

#include "busfixture.h"

#include "client/component/exchangeprogress.h"

#include "network/exchangeflight.h"

#include "support/modaldriver.h"
#include "support/server/replygate.h"
#include "support/server/testserver.h"
#include "support/waituntil.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

using talvessa::test::Fault;
using talvessa::test::ModalDriver;
using talvessa::test::ReplyFrame;
using talvessa::test::ReplyGate;
using talvessa::test::ServerReply;
using talvessa::test::ServerRequest;
using talvessa::test::waitUntil;

namespace {

constexpr int Select = 37;
constexpr std::size_t MinorOpcodeField = 6;

class ActionProgressTest : public BusFixture
{
protected:
    ActionProgressTest()
    {
        m_server.setHandler(
            Select, [](const ServerRequest& request) { return ServerReply::ok(request.payload); });
    }

    // Starts an exchange whose landing notes its outcome, and runs then.
    void start(int tag, std::function<void()> then = {})
    {
        ExchangeFlight::start(
            Select, tag, "select", [this, tag, then](const ExchangeFlight::Outcome& outcome) {
                landed.push_back({tag, outcome.replied, outcome.failure});
                if (then)
                    then();
            });
    }

    struct Landed
    {
        int tag;
        bool replied;
        MessageDispatcher::Failure failure;
    };
    std::vector<Landed> landed;
};

} // namespace

// Two exchanges of one action wait on a silent server: one dialog, whose Cancel ends both, each
// with its own outcome: the one on the wire left and got no reply, the one queued behind it never
// left.
TEST_F(ActionProgressTest, CancelEndsEveryExchangeOfTheActionWithOneDialog)
{
    m_server.setFault(Fault::Silence);
    ModalDriver driver;
    driver.next()
        .run(
            [this](QWidget*) {
                EXPECT_TRUE(talvessa::test::pollUntil([this] { return m_server.requests().size() >= 1; }));
            },
            QStringLiteral("wait for the first request at the server"))
        .press(QStringLiteral("Cancel"));

    start(1);
    start(2);

    EXPECT_TRUE(waitUntil([this] { return landed.size() == 2; }));
    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(driver.seen().size(), 1u);
    ASSERT_EQ(landed.size(), 2u);
    EXPECT_FALSE(landed[0].replied || landed[1].replied);
    // They land in the order they were started.
    EXPECT_EQ(landed[0].tag, 1);
    EXPECT_EQ(landed[0].failure, MessageDispatcher::Failure::NoReply);
    EXPECT_EQ(landed[1].tag, 2);
    EXPECT_EQ(landed[1].failure, MessageDispatcher::Failure::NotSent);
    EXPECT_EQ(ExchangeFlight::inFlight(), 0u);
}

// An exchange answered after the dialog showed starts the action's next one from its landing:
// the dialog stays for it, one dialog for the action, and goes once the last has landed.
TEST_F(ActionProgressTest, TheDialogStaysAcrossAContinuationThatStartsTheNextExchange)
{
    ReplyGate first;
    m_server.setFrameHook([&first](ReplyFrame& frame) {
        if (frame.header[MinorOpcodeField] == 1)
            first.hold();
    });
    std::vector<QString> dialogs;
    ModalDriver driver;
    driver.next()
        .run(
            [&](QWidget* dialog) {
                dialogs.push_back(dialog->objectName());
                first.open();
            },
            QStringLiteral("let the first reply go"))
        .run([this](QWidget*) { EXPECT_TRUE(waitUntil([this] { return landed.size() == 2; })); },
            QStringLiteral("wait for the second landing"));

    start(1, [this] { start(2); });

    EXPECT_TRUE(waitUntil([this] { return landed.size() == 2; }));
    EXPECT_TRUE(driver.waitForAnswers());
    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(driver.seen().size(), 1u);
    EXPECT_TRUE(waitUntil([] { return QApplication::activeModalWidget() == nullptr; }));
}

// A follow-up (a read after an action's result is shown) is no part of the user's action: it has
// no dialog and no busy cursor, and the dialog of an action the user starts later is that
// action's alone, which its Cancel ends without ending the follow-ups. The follow-ups of one
// landing land in the order they were started, whatever order their replies come in.
TEST_F(ActionProgressTest, AFollowUpHasNoDialogAndLandsInOrderApartFromTheUsersActions)
{
    ReplyGate followUps;
    ReplyGate later;
    m_server.setFrameHook([&](ReplyFrame& frame) {
        const std::int32_t tag = frame.header[MinorOpcodeField];
        if (tag >= 11)
            followUps.hold();
        else if (tag == 2)
            later.hold();
    });
    start(1, [this] {
        const ExchangeFlight::FollowUpScope followUp;
        start(11);
        start(12);
    });
    ASSERT_TRUE(waitUntil([this] { return landed.size() == 1; }));
    EXPECT_EQ(ExchangeFlight::inFlight(), 2u);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // An action of the user's, started after the follow-ups: its dialog falls due after any
    // theirs would have.
    ModalDriver driver;
    driver.next().press(QStringLiteral("Cancel"));
    start(2);
    EXPECT_TRUE(waitUntil([this] { return landed.size() == 2; }));
    EXPECT_TRUE(driver.waitForAnswers());
    EXPECT_TRUE(waitUntil([] { return QApplication::activeModalWidget() == nullptr; }));
    EXPECT_TRUE(waitUntil([] { return QGuiApplication::overrideCursor() == nullptr; }));
    EXPECT_EQ(ExchangeFlight::inFlight(), 2u);

    followUps.open();
    later.open();
    EXPECT_TRUE(waitUntil([this] { return landed.size() == 4; }));
    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(driver.seen().size(), 1u);
    ASSERT_EQ(landed.size(), 4u);
    EXPECT_EQ(landed[1].tag, 2);
    EXPECT_EQ(landed[1].failure, MessageDispatcher::Failure::NoReply);
    EXPECT_EQ(landed[2].tag, 11);
    EXPECT_TRUE(landed[2].replied);
    EXPECT_EQ(landed[3].tag, 12);
    EXPECT_TRUE(landed[3].replied);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The application can go while an exchange is still in flight (it ends during a wait): the busy
// cursor goes with it rather than staying over whatever comes next.
TEST_F(ActionProgressTest, TheBusyCursorGoesWithTheApplicationWhileAnExchangeIsInFlight)
{
    m_server.setFault(Fault::Silence);
    start(1);
    ASSERT_TRUE(waitUntil([] { return QGuiApplication::overrideCursor() != nullptr; }));
    m_second.reset();
    m_first.reset();
    m_component.reset();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    ExchangeFlight::giveUpAll();
    EXPECT_TRUE(waitUntil([] { return ExchangeFlight::inFlight() == 0; }));
}
