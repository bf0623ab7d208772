// The waiting dialog of the exchanges that do not block, on the client's real bus against the
// loopback test server: one dialog per action (the exchanges one turn of the event loop starts
// and those their landings start), and Cancel ends every exchange of the action, each with its
// own outcome.

#include "busfixture.h"

#include "client/component/actionprogress.h"

#include "gui/window/modalrun.h"
#include "network/exchangeflight.h"

#include "support/modaldriver.h"
#include "support/server/replygate.h"
#include "support/server/testserver.h"
#include "support/timeoutfactor.h"
#include "support/waitingdialogsshown.h"
#include "support/waituntil.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

using talvessa::test::Fault;
using talvessa::test::ModalDriver;
using talvessa::test::ReplyFrame;
using talvessa::test::ReplyGate;
using talvessa::test::ServerReply;
using talvessa::test::ServerRequest;
using talvessa::test::waitForPostedEvents;
using talvessa::test::waitUntil;

namespace {

constexpr int Select = 37;
constexpr std::size_t MinorOpcodeField = 6;

// The waiting dialog that shows, if one does.
QWidget* waitingDialog()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    const auto shown = std::find_if(windows.begin(), windows.end(), [](const QWidget* window) {
        return window->isVisible() && window->objectName() == QLatin1String("exchangeProgressDialog");
    });
    return shown == windows.end() ? nullptr : *shown;
}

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

    // The reply to each exchange of a tag given waits at that tag's gate until the gate opens.
    void holdReplies(std::vector<std::pair<int, ReplyGate*>> gates)
    {
        m_server.setFrameHook([gates = std::move(gates)](ReplyFrame& frame) {
            for (const auto& [tag, gate] : gates) {
                if (frame.header[MinorOpcodeField] == tag)
                    gate->hold();
            }
        });
    }

    // A small window of the user's, shown and exposed, that boxes can stand over.
    static bool shown(QWidget& window)
    {
        window.resize(200, 120);
        window.show();
        return QTest::qWaitForWindowExposed(&window);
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
    holdReplies({{1, &first}});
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
    EXPECT_TRUE(waitUntil([] { return waitingDialog() == nullptr; }));
}

// The last exchange of an action lands while its dialog shows: the dialog goes before what the
// continuation shows, also when what it shows runs a loop of its own without telling the
// exchanges so.
TEST_F(ActionProgressTest, TheDialogGoesBeforeWhatTheLastLandingShows)
{
    ReplyGate first;
    holdReplies({{1, &first}});
    ModalDriver driver;
    driver.next().run([&first](QWidget*) { first.open(); }, QStringLiteral("let the reply go"));
    // Gone, or staying its least time holding nothing, while the continuation's loop runs; well
    // before the driver's own limit for a dialog left open.
    std::optional<bool> goneWhileShown;
    start(1, [&goneWhileShown] {
        goneWhileShown = waitUntil(
            [] {
                const QWidget* dialog = waitingDialog();
                return !dialog || !dialog->isEnabled();
            },
            std::chrono::seconds(2));
    });

    EXPECT_TRUE(waitUntil([this] { return landed.size() == 1; }, std::chrono::seconds(20)));
    EXPECT_TRUE(driver.waitForAnswers());
    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(goneWhileShown, std::optional<bool>(true));
}

// While the waiting dialog shows, the user's input to the window that waits is held, sent as the
// window system sends it: a click on a button, a shortcut, a right click for a context menu, a
// wheel turn reach nothing. The dialog takes its own keys: Escape cancels, and so does Space once
// Tab has reached Cancel (a Space typed before the dialog showed does not).
TEST_F(ActionProgressTest, TheDialogHoldsTheUsersInputToOtherWindowsAndTakesItsOwnKeys)
{
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("Go"), &window);
    button->setGeometry(0, 0, 80, 30);
    auto* slider = new QSlider(Qt::Vertical, &window);
    slider->setGeometry(100, 0, 30, 100);
    auto* shortcut = new QAction(&window);
    shortcut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    window.addAction(shortcut);
    window.setContextMenuPolicy(Qt::CustomContextMenu);
    int reached = 0;
    QObject::connect(button, &QPushButton::clicked, [&reached] { ++reached; });
    QObject::connect(slider, &QSlider::valueChanged, [&reached] { ++reached; });
    QObject::connect(shortcut, &QAction::triggered, [&reached] { ++reached; });
    QObject::connect(&window, &QWidget::customContextMenuRequested, [&reached] { ++reached; });
    window.resize(200, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();

    const QPoint onTheButton = button->geometry().center();
    const QPoint onTheSlider = slider->geometry().center();
    const struct
    {
        const char* name;
        // The user's input to the window, and then to the dialog.
        std::function<void(QWindow*)> toTheWindow;
        std::function<void(QWindow*)> toTheDialog;
    } cases[] = {
        {"a click, then Escape",
            [&](QWindow* w) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, onTheButton); },
            [](QWindow* d) { QTest::keyClick(d, Qt::Key_Escape); }},
        {"a shortcut, then Space, Tab and Space",
            [](QWindow* w) { QTest::keyClick(w, Qt::Key_G, Qt::ControlModifier); },
            [](QWindow* d) {
                QTest::keyClick(d, Qt::Key_Space);
                QTest::keyClick(d, Qt::Key_Tab);
                QTest::keyClick(d, Qt::Key_Space);
            }},
        {"a right click, then Escape",
            [](QWindow* w) { QTest::mouseClick(w, Qt::RightButton, Qt::NoModifier, QPoint(160, 110)); },
            [](QWindow* d) { QTest::keyClick(d, Qt::Key_Escape); }},
        {"a wheel turn, then Escape",
            [&](QWindow* w) {
                QWheelEvent wheel(onTheSlider, w->mapToGlobal(onTheSlider), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QCoreApplication::sendEvent(w, &wheel);
            },
            [](QWindow* d) { QTest::keyClick(d, Qt::Key_Escape); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_server.setFault(Fault::Silence);
        landed.clear();
        reached = 0;
        ModalDriver driver;
        driver.next().run(
            [&](QWidget* dialog) {
                c.toTheWindow(window.windowHandle());
                EXPECT_TRUE(dialog->isVisible());
                c.toTheDialog(dialog->windowHandle());
            },
            QStringLiteral("the user's input"));

        start(1);

        EXPECT_TRUE(waitUntil([this] { return landed.size() == 1; }));
        EXPECT_TRUE(driver.verify());
        EXPECT_EQ(driver.seen().size(), 1u);
        EXPECT_EQ(reached, 0);
        ASSERT_EQ(landed.size(), 1u);
        EXPECT_EQ(landed[0].failure, MessageDispatcher::Failure::NoReply);
        EXPECT_TRUE(waitUntil([] { return waitingDialog() == nullptr; }));
    }
    // Nothing is held once the dialog went: the window takes the user's click again.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, onTheButton);
    EXPECT_EQ(reached, 1);
}

// Two windows each wait for an action of their own, each under its dialog. A click on a window
// the waits hold, sent as the window system sends it, brings forward the dialog of that window's
// action, where the keyboard reaches its Cancel, whichever of the two showed last.
TEST_F(ActionProgressTest, AHeldClickBringsForwardTheDialogOfTheClickedWindowsAction)
{
    m_server.setFault(Fault::Silence);
    struct Waiting
    {
        QWidget window;
        QPushButton* go = nullptr;
    };
    Waiting first;
    Waiting second;
    int tag = 0;
    for (Waiting* one : {&first, &second}) {
        one->go = new QPushButton(QStringLiteral("Go"), &one->window);
        one->go->setGeometry(0, 0, 80, 30);
        QObject::connect(one->go, &QPushButton::clicked, [this, t = ++tag] { start(t); });
        one->window.resize(200, 120);
        one->window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&one->window));
    }
    // Each window's action starts at the user's click on it, in a turn of the event loop of its
    // own.
    QTest::mouseClick(first.go, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
    QTest::mouseClick(second.go, Qt::LeftButton);
    const auto dialogOver = [](const QWidget& window) -> QWidget* {
        for (QWidget* shown : QApplication::topLevelWidgets()) {
            if (shown->isVisible() && shown->objectName() == QLatin1String("exchangeProgressDialog")
                && shown->parentWidget() == &window)
                return shown;
        }
        return nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return dialogOver(first.window) && dialogOver(second.window); }));

    const struct
    {
        const char* name;
        const Waiting& clicked;
    } cases[] = {
        {"the first window", first},
        {"the second window", second},
        {"the first window again", first},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTest::mouseClick(c.clicked.window.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 100));
        QWidget* const expected = dialogOver(c.clicked.window);
        ASSERT_NE(expected, nullptr);
        EXPECT_TRUE(waitUntil([expected] { return QApplication::activeWindow() == expected; }));
    }
    // Escape reaches the dialog brought forward, and ends its action alone.
    QTest::keyClick(QApplication::activeWindow()->windowHandle(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return landed.size() == 1; }));
    EXPECT_EQ(landed[0].tag, 1);
    EXPECT_NE(dialogOver(second.window), nullptr);
    ExchangeFlight::cancelAction(0);
    EXPECT_TRUE(waitUntil([this] { return landed.size() == 2; }));
    EXPECT_TRUE(waitUntil([] { return waitingDialog() == nullptr; }));
}

// The window whose action waits goes before the dialog is due, and no window of the client is
// left (a logoff that closed every window waits for the server's last answer): no dialog shows
// alone on the screen. A later action of a window that still shows has its dialog, due after the
// first one's would have been: the only dialog.
TEST_F(ActionProgressTest, NoDialogShowsOnceTheWindowThatWaitedWentWithEveryOther)
{
    m_server.setFault(Fault::Silence);
    auto gone = std::make_unique<QWidget>();
    auto* go = new QPushButton(QStringLiteral("Go"), gone.get());
    go->setGeometry(0, 0, 80, 30);
    QObject::connect(go, &QPushButton::clicked, [this] { start(1); });
    gone->resize(200, 120);
    gone->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(gone.get()));
    QTest::mouseClick(go, Qt::LeftButton);
    ASSERT_EQ(ExchangeFlight::inFlight(), 1u);
    gone.reset();
    QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);

    QWidget later;
    auto* again = new QPushButton(QStringLiteral("Go"), &later);
    again->setGeometry(0, 0, 80, 30);
    QObject::connect(again, &QPushButton::clicked, [this] { start(2); });
    later.resize(200, 120);
    later.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&later));
    QTest::mouseClick(again, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return waitingDialog() != nullptr; }));
    int shown = 0;
    for (const QWidget* window : QApplication::topLevelWidgets())
        shown += window->isVisible() && window->objectName() == QLatin1String("exchangeProgressDialog");
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(waitingDialog()->parentWidget(), &later);
    ExchangeFlight::cancelAction(0);
    EXPECT_TRUE(waitUntil([this] { return landed.size() == 2; }));
    EXPECT_TRUE(waitUntil([] { return waitingDialog() == nullptr; }));
}

// A dialog that showed for a moment only, when its action ends by itself, stays for the least time
// a user can read it rather than flash: it holds nothing meanwhile (the window beneath takes the
// user's click at once, and no answer is asked of it), and it goes by itself.
TEST_F(ActionProgressTest, ADialogShownForAMomentStaysItsLeastTimeHoldingNothing)
{
    const std::chrono::milliseconds minimum = ActionProgress::minimumShown();
    const std::shared_ptr<void> restore(
        nullptr, [minimum](void*) { ActionProgress::setMinimumShown(minimum); });
    const struct
    {
        const char* name;
        std::chrono::milliseconds least;
        bool staysAfterTheEnd;
    } cases[] = {
        {"its least time is not over as the action ends", std::chrono::minutes(1), true},
        {"its least time is over", std::chrono::milliseconds(0), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ActionProgress::setMinimumShown(c.least);
        landed.clear();
        ReplyGate reply;
        holdReplies({{1, &reply}});
        QWidget window;
        auto* go = new QPushButton(QStringLiteral("Go"), &window);
        go->setGeometry(0, 0, 80, 30);
        int clicks = 0;
        QObject::connect(go, &QPushButton::clicked, [this, &clicks] {
            if (++clicks == 1)
                start(1);
        });
        window.resize(200, 120);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(go, Qt::LeftButton);
        // The reply goes once the dialog shows.
        ASSERT_TRUE(waitUntil([] { return waitingDialog() != nullptr; }));
        reply.open();
        ASSERT_TRUE(waitUntil([this] { return landed.size() == 1; }));
        EXPECT_TRUE(waitForPostedEvents());
        EXPECT_EQ(waitingDialog() != nullptr, c.staysAfterTheEnd);
        if (c.staysAfterTheEnd) {
            EXPECT_FALSE(waitingDialog()->property("holdsInput").toBool());
            QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, go->geometry().center());
            EXPECT_EQ(clicks, 2);
        }
        m_server.setFrameHook(nullptr);
        reply.open();
    }
}

// A landing that opens a dialog of the user's (a question, a picker, a wizard) runs it while the
// rest of its action is still out. What the dialog sends meanwhile is an action of its own and is
// answered while the dialog runs. The rest of the action lands, in order, once the dialog is gone,
// under the action's waiting dialog while it still waits.
TEST_F(ActionProgressTest, WhatADialogOpenedByALandingSendsIsAnsweredWhileItRuns)
{
    ReplyGate second;
    holdReplies({{2, &second}});
    QWidget window;
    ASSERT_TRUE(shown(window));
    std::optional<bool> ownAnswered;
    ModalDriver driver(10000);
    driver.next()
        .run(
            [&](QWidget*) {
                start(3);
                ownAnswered = waitUntil([this] {
                    return std::any_of(
                        landed.begin(), landed.end(), [](const Landed& one) { return one.tag == 3; });
                });
            },
            QStringLiteral("ask the server from the dialog"))
        .reject();
    driver.next().press(QStringLiteral("Cancel"));
    start(1, [&window] {
        QDialog dialog(&window);
        dialog.setObjectName(QStringLiteral("question"));
        modal::exec(dialog);
    });
    start(2);
    EXPECT_TRUE(waitUntil([this] { return landed.size() == 3; }, std::chrono::seconds(20)));
    EXPECT_TRUE(driver.waitForAnswers());
    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(ownAnswered, true);
    ASSERT_EQ(landed.size(), 3u);
    EXPECT_EQ(landed[0].tag, 1);
    EXPECT_EQ(landed[1].tag, 3);
    EXPECT_TRUE(landed[1].replied);
    // The action's second exchange waited under its own dialog, whose Cancel ended it.
    EXPECT_EQ(landed[2].tag, 2);
    EXPECT_EQ(landed[2].failure, MessageDispatcher::Failure::NoReply);
    second.open();
    EXPECT_TRUE(waitUntil([] { return waitingDialog() == nullptr; }));
}

// A landing under the waiting dialog starts the action's next exchange and then opens a box (a
// refusal told while the record is read again): the dialog goes for the box, and its going is no
// Cancel, so the exchange still on its way is answered.
TEST_F(ActionProgressTest, ADialogThatGoesForABoxOfTheLandingGivesNothingUp)
{
    ReplyGate first;
    ReplyGate second;
    holdReplies({{1, &first}, {2, &second}});
    QWidget window;
    ASSERT_TRUE(shown(window));
    ModalDriver driver(10000);
    driver.next().run([&first](QWidget*) { first.open(); }, QStringLiteral("let the first reply go"));
    // The dialog shows again over the box for the exchange still on its way, and goes once it
    // landed; then the user closes the box.
    driver.next().run([&second](QWidget*) { second.open(); }, QStringLiteral("let the second reply go"));
    driver.next().reject();
    start(1, [this, &window] {
        start(2);
        QDialog box(&window);
        box.setObjectName(QStringLiteral("refusal"));
        modal::exec(box);
    });

    EXPECT_TRUE(waitUntil([this] { return landed.size() == 2; }, std::chrono::seconds(20)));
    EXPECT_TRUE(driver.waitForAnswers());
    EXPECT_TRUE(driver.verify());
    ASSERT_EQ(landed.size(), 2u);
    EXPECT_EQ(landed[0].tag, 1);
    EXPECT_EQ(landed[1].tag, 2);
    EXPECT_TRUE(landed[1].replied);
    EXPECT_TRUE(waitUntil([] { return waitingDialog() == nullptr; }));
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

// Cancel ends the whole action: its follow-ups out at the time are given up as well, and what its
// landings start after the Cancel, of the action or follow-ups of it, never leaves. The waiting
// dialog does not come back for the action that ended.
TEST_F(ActionProgressTest, CancelEndsTheWholeActionItsFollowUpsIncluded)
{
    ReplyGate held;
    m_server.setFrameHook([&held](ReplyFrame& frame) {
        const std::int32_t tag = frame.header[MinorOpcodeField];
        if (tag == 2 || tag == 11)
            held.hold();
    });
    talvessa::test::WaitingDialogsShown dialogs;
    ModalDriver driver;
    driver.next()
        .run(
            [this](QWidget*) {
                EXPECT_TRUE(talvessa::test::pollUntil([this] {
                    const std::vector<ServerRequest> received = m_server.requests();
                    return std::count_if(received.begin(), received.end(), [](const ServerRequest& one) {
                        return one.majorOpcode == Select;
                    }) >= 3;
                }));
            },
            QStringLiteral("wait for the request and the follow-up at the server"))
        .press(QStringLiteral("Cancel"));

    start(1, [this] {
        const ExchangeFlight::FollowUpScope followUp;
        start(11);
    });
    start(2, [this] {
        start(3);
        const ExchangeFlight::FollowUpScope followUp;
        start(12);
    });

    EXPECT_TRUE(waitUntil([this] { return landed.size() == 5; }));
    held.open();
    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(driver.seen().size(), 1u);
    const auto outcomeOf = [this](int tag) -> const Landed* {
        const auto found
            = std::find_if(landed.begin(), landed.end(), [tag](const Landed& one) { return one.tag == tag; });
        return found == landed.end() ? nullptr : &*found;
    };
    const struct
    {
        int tag;
        bool replied;
        MessageDispatcher::Failure failure;
    } expected[] = {
        {1, true, MessageDispatcher::Failure::None},
        {2, false, MessageDispatcher::Failure::NoReply},
        {11, false, MessageDispatcher::Failure::NoReply},
        {3, false, MessageDispatcher::Failure::NotSent},
        {12, false, MessageDispatcher::Failure::NotSent},
    };
    for (const auto& one : expected) {
        SCOPED_TRACE(one.tag);
        const Landed* outcome = outcomeOf(one.tag);
        ASSERT_NE(outcome, nullptr);
        EXPECT_EQ(outcome->replied, one.replied);
        EXPECT_EQ(outcome->failure, one.failure);
    }
    // Only what left before the Cancel reached the server.
    std::vector<int> tags;
    for (const ServerRequest& request : m_server.requests()) {
        if (request.majorOpcode == Select)
            tags.push_back(request.minorOpcode);
    }
    std::sort(tags.begin(), tags.end());
    EXPECT_EQ(tags, (std::vector<int> {1, 2, 11}));
    EXPECT_TRUE(waitUntil([] { return waitingDialog() == nullptr; }));
    EXPECT_EQ(dialogs.count(), 1);
    EXPECT_EQ(ExchangeFlight::inFlight(), 0u);
}

// A question or message box that asks the user as a waiting dialog shows (another window's Log
// off, asked just before the wait's dialog was due) takes its own keys at once, while the wait
// goes on beneath it.
TEST_F(ActionProgressTest, AQuestionAskedAsTheDialogShowsTakesItsOwnKeysAtOnce)
{
    ReplyGate held;
    m_server.setFrameHook([&held](ReplyFrame&) { held.hold(); });
    QWidget window;
    ASSERT_TRUE(shown(window));

    start(1);
    QMessageBox box(QMessageBox::Question, QStringLiteral("Log off"),
        QStringLiteral("Do you want to log off?"), QMessageBox::Yes | QMessageBox::No, &window);
    box.setDefaultButton(QMessageBox::No);
    bool dialogShowedAsItWasAnswered = false;
    // The user's key once the waiting dialog shows over the question; the question is given up
    // should it not take the key in good time, so that nothing hangs.
    QTimer answer;
    QElapsedTimer since;
    since.start();
    QObject::connect(&answer, &QTimer::timeout, &box, [&] {
        if (!box.isVisible())
            return;
        if (waitingDialog() && !dialogShowedAsItWasAnswered) {
            dialogShowedAsItWasAnswered = true;
            QTest::keyClick(&box, Qt::Key_Y);
        } else if (since.elapsed() > talvessa::test::scaledMs(5000)) {
            box.reject();
        }
    });
    answer.start(20);
    int answered = -1;
    QTimer::singleShot(0, &window, [&] { answered = modal::exec(box); });

    EXPECT_TRUE(waitUntil([&] { return answered != -1; }));
    answer.stop();
    EXPECT_TRUE(dialogShowedAsItWasAnswered);
    EXPECT_EQ(answered, QMessageBox::Yes);
    // The wait it answered over goes on.
    EXPECT_EQ(ExchangeFlight::inFlight(), 1u);
    held.open();
    EXPECT_TRUE(waitUntil([this] { return landed.size() == 1; }));
    ASSERT_EQ(landed.size(), 1u);
    EXPECT_TRUE(landed[0].replied);
}
