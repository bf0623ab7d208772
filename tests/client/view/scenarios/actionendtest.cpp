// What becomes of an action whose requests are on their way when it is ended before its replies
// came, for every action of the table and every way it can end:
// - the user's Cancel in the waiting dialog: the window that acted says on its status bar that the
//   action was cancelled, and tells no failure; what stays on screen is what came, and no window
//   the action would have opened stays half built; nothing of the action is written after the Cancel, but a write already on its way
//   cannot be taken back, and its reply, when it comes, is what the window says;
// - the session's end (the user logs off, the server ends the session): the end is told once, by
//   the console, nothing of the session leaves the client after it, and nothing ever leaves under
//   the all-zero key but the logon;
// - the server replaces the session's id: nothing the user sees changes, and the session goes on.

#include "sessionactions.h"

#include "client/component/actionprogress.h"

#include "gui/replyverdict.h"
#include "gui/window/abstractmainwindow.h"
#include "network/exchangeflight.h"
#include "network/exchangeline.h"
#include "network/messagedispatcher.h"

#include "support/logcapture.h"
#include "support/modaldriver.h"
#include "support/server/replygate.h"
#include "support/settle.h"
#include "support/waitingdialogsshown.h"
#include "support/waituntil.h"

#include "opcode.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QStatusBar>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace talvessa::test {

namespace actionend {

namespace op = common::opcode;

// The field of the reply header that names the operation.
constexpr std::size_t MajorOpcodeField = 5;

// What the client logs when it is asked to seal a request with no session to seal it under: a
// request made after the end.
const QString SealedWithoutSession = QStringLiteral("there is no session to seal it under");

// One of the actions of the table, in the scenario fixture.
class ActionEndFixture : public SessionActionFixture, public ::testing::WithParamInterface<SessionAction>
{
protected:
    // The windows but the console that show.
    QList<AbstractMainWindow*> shownWindows() const
    {
        QList<AbstractMainWindow*> shown;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* window = qobject_cast<AbstractMainWindow*>(widget);
            if (window && window != theConsole() && window->isVisible())
                shown << window;
        }
        return shown;
    }

    // Nothing a window shows in its status bar says that something was not done.
    void expectNoFailureInStatusBars() const
    {
        for (const AbstractMainWindow* window : shownWindows()) {
            for (const QStatusBar* bar : window->findChildren<QStatusBar*>()) {
                EXPECT_FALSE(bar->currentMessage().contains(QStringLiteral("session has ended")))
                    << bar->currentMessage().toStdString();
                EXPECT_FALSE(bar->currentMessage().contains(QStringLiteral("could not")))
                    << bar->currentMessage().toStdString();
            }
        }
    }
};

// While it lives, no waiting dialog shows in the time a test takes: the dialog is not what the
// test looks at, and on a loaded machine it would show.
class NoWaitingDialog
{
public:
    NoWaitingDialog() { ActionProgress::setDialogDelay(std::chrono::minutes(1)); }
    ~NoWaitingDialog() { ActionProgress::setDialogDelay(m_delay); }
    NoWaitingDialog(const NoWaitingDialog&) = delete;
    NoWaitingDialog& operator=(const NoWaitingDialog&) = delete;

private:
    const std::chrono::milliseconds m_delay = ActionProgress::dialogDelay();
};

// The session's end and a replaced id, with no waiting dialog in the way.
class SessionEndFixture : public ActionEndFixture
{
protected:
    void SetUp() override
    {
        ActionEndFixture::SetUp();
        m_noDialog = std::make_unique<NoWaitingDialog>();
    }

    void TearDown() override
    {
        m_server.setFrameHook({});
        m_noDialog.reset();
        ActionEndFixture::TearDown();
    }

    // The server ends the session (arm() sets how) while the action's requests are on their way:
    // the console's one box says so, then offers the logon; no window tells anything of its own; a
    // window keeps only what the user typed; and after the requests that were on their way beside
    // the refused one, nothing arrives.
    void expectEndedByTheServer(const SessionAction& action, const std::function<void()>& arm)
    {
        const QPointer<AbstractMainWindow> window = action.open(*this);
        ASSERT_TRUE(window);
        m_server.clearRequests();
        arm();
        LogCapture log;
        ModalDriver driver;
        driver.next().press(QDialogButtonBox::Ok);
        driver.next().reject();

        action.start(*this, window);
        ASSERT_TRUE(waitUntil([&] { return driver.pendingAnswers() == 0; }));
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        EXPECT_TRUE(driver.verify());
        ASSERT_EQ(driver.seen().size(), 2u) << driver.texts().join(QStringLiteral(" | ")).toStdString();
        expectSessionEndTold(driver, 0, theConsole(), action.kept);
        EXPECT_FALSE(loggedOn());

        const QList<AbstractMainWindow*> shown = shownWindows();
        if (action.kept.isEmpty()) {
            EXPECT_TRUE(shown.isEmpty());
        } else {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown.first(), window.data());
            EXPECT_EQ(window->unsavedChanges(), action.kept);
        }
        expectNoFailureInStatusBars();

        // What the action had started before the client judged the refusal (at most a line's worth
        // on the wire and as many waiting, when its replies come out of order); nothing made after
        // it, which the client would have had to seal without a session.
        EXPECT_LE(m_server.requestsAfterSessionEnded(), 2 * ExchangeLine::m_MaxTogether);
        EXPECT_EQ(m_server.requestsUnderTheZeroKey(), 0u);
        EXPECT_FALSE(log.contains(SealedWithoutSession));
    }

    // The action runs to its end under what arm() sets, as it would have without it: nothing is
    // told, and the session goes on under a new id (the id before goes to m_sessionBefore).
    void expectDoneAndTheSessionGoesOn(const SessionAction& action, const std::function<void()>& arm)
    {
        const QPointer<AbstractMainWindow> window = action.open(*this);
        ASSERT_TRUE(window);
        m_sessionBefore = MessageDispatcher::getSessionId();
        m_server.clearRequests();
        arm();
        ModalDriver driver;

        action.start(*this, window);
        ASSERT_TRUE(waitUntil([&] { return action.done(*this, window); }));
        settle();

        EXPECT_TRUE(driver.verify());
        EXPECT_TRUE(driver.seen().empty()) << driver.texts().join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(loggedOn());
        EXPECT_NE(MessageDispatcher::getSessionId(), m_sessionBefore);
        EXPECT_NE(m_server.sessionUser(MessageDispatcher::getSessionId()), 0);
        expectNoFailureInStatusBars();
    }

    std::unique_ptr<NoWaitingDialog> m_noDialog;
    int m_sessionBefore = 0;
};

// The actions that only read: their windows keep nothing the user typed.
std::vector<SessionAction> readActions()
{
    std::vector<SessionAction> reads;
    for (const SessionAction& action : sessionActions()) {
        if (action.kept.isEmpty())
            reads.push_back(action);
    }
    return reads;
}

std::string actionName(const ::testing::TestParamInfo<SessionAction>& info)
{
    return info.param.name;
}

// The user logs off while a reply of the action is held at the server.
class LogoffDuringAnAction : public SessionEndFixture
{
protected:
    // Holds the reply of the action's request that a row acts on, until the gate opens.
    std::shared_ptr<HeldReply> holdTheActionsReply(const SessionAction& action)
    {
        const auto hold = std::make_shared<HeldReply>();
        m_server.setFrameHook([hold, at = action.at, skip = action.skip](ReplyFrame& frame) {
            if ((at == 0 || frame.header[MajorOpcodeField] == at) && hold->seen++ == skip) {
                hold->held = true;
                hold->gate.hold();
            }
        });
        return hold;
    }

    // When the action starts: before the log off, its reply held at the server as the user answers
    // the question; or in the question's own turn, just before Yes is pressed.
    enum class Start { BeforeTheQuestion, AsYesIsPressed };

    // The user logs off with the action's reply held at the server, which is let go once the
    // question was answered; the terminate request then comes last (expectTerminatedLast).
    void logOffDuring(const SessionAction& action, Start start)
    {
        const QPointer<AbstractMainWindow> window = action.open(*this);
        ASSERT_TRUE(window);
        const int session = MessageDispatcher::getSessionId();
        const std::shared_ptr<HeldReply> hold = holdTheActionsReply(action);
        m_server.clearRequests();
        LogCapture log;
        if (start == Start::BeforeTheQuestion) {
            action.start(*this, window);
            ASSERT_TRUE(waitUntil([&hold] { return hold->held.load(); }));
        }

        ModalDriver driver;
        if (start == Start::BeforeTheQuestion) {
            driver.next().press(QDialogButtonBox::Yes);
        } else {
            driver.next().run(
                [&](QWidget* dialog) {
                    action.start(*this, window);
                    auto* const box = qobject_cast<QMessageBox*>(dialog);
                    ASSERT_TRUE(box);
                    box->button(QMessageBox::Yes)->click();
                },
                QStringLiteral("start the action, then press Yes"));
        }
        const int status = logOffReleasing(
            console(), [&hold] { hold->gate.open(); }, [&driver] { return driver.pendingAnswers() == 0; });
        m_server.setFrameHook({});

        expectTerminatedLast(status, driver, session, log);
    }

    // The question is the one thing asked, the terminate request is the last thing the server
    // receives, once, under the session, and nothing arrives after it.
    void expectTerminatedLast(int status, ModalDriver& driver, int session, const LogCapture& log)
    {
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(driver.verify());
        ASSERT_EQ(driver.seen().size(), 1u) << driver.texts().join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(driver.seen()[0].text, QStringLiteral("Do you want to log off and exit the application?"));
        EXPECT_FALSE(loggedOn());
        const std::vector<ServerRequest> received = m_server.requests();
        ASSERT_FALSE(received.empty());
        EXPECT_EQ(received.back().majorOpcode, op::TerminateSession);
        EXPECT_EQ(received.back().sessionId, session);
        EXPECT_EQ(std::count_if(received.begin(), received.end(),
                      [](const ServerRequest& one) { return one.majorOpcode == op::TerminateSession; }),
            1);
        EXPECT_EQ(m_server.requestsAfterSessionEnded(), 0u);
        EXPECT_EQ(m_server.requestsUnderTheZeroKey(), 0u);
        EXPECT_FALSE(log.contains(SealedWithoutSession));
    }
};

// The action's request is on its way as the user logs off.
TEST_P(LogoffDuringAnAction, SendsTheTerminateRequestLastAndNothingAfterIt)
{
    logOffDuring(GetParam(), Start::BeforeTheQuestion);
}

// A window's read starts in the very turn in which the question takes Yes (the window's timer fires
// as the box goes): the windows' close gives it up with its window, and none of the session's last
// requests, started in that same turn, with it. The reads alone: the user cannot type into a
// window while the question holds the input.
using LogoffInTheTurnOfARead = LogoffDuringAnAction;

TEST_P(LogoffInTheTurnOfARead, SendsTheTerminateRequestAfterIt)
{
    logOffDuring(GetParam(), Start::AsYesIsPressed);
}

// A request that left before the logoff may not have been read by the server yet when the logoff
// comes: the terminate request waits for its reply, so that it does not reach the server first
// over a connection of its own, ending the session before the server reads the other.
TEST_F(LogoffDuringAnAction, TheTerminateRequestWaitsForWhatIsOnTheWire)
{
    const std::vector<SessionAction> actions = sessionActions();
    const auto folder = std::find_if(actions.begin(), actions.end(),
        [](const SessionAction& one) { return std::string(one.name) == "ListAFolder"; });
    ASSERT_NE(folder, actions.end());
    const QPointer<AbstractMainWindow> window = folder->open(*this);
    ASSERT_TRUE(window);
    // The next connection's request is left unread until the gate opens.
    const auto hold = std::make_shared<HeldReply>();
    m_server.setConnectionHook([hold] {
        if (hold->seen++ == 0) {
            hold->held = true;
            hold->gate.hold();
        }
    });
    m_server.clearRequests();
    folder->start(*this, window);
    ASSERT_TRUE(waitUntil([&hold] { return hold->held.load(); }));

    ModalDriver driver;
    driver.next().press(QDialogButtonBox::Yes);
    const auto terminateReceived = [this] {
        const std::vector<ServerRequest> received = m_server.requests();
        return std::any_of(received.begin(), received.end(),
            [](const ServerRequest& one) { return one.majorOpcode == op::TerminateSession; });
    };
    // The server reads the held request once the terminate request has come, or once the client
    // has had a while to send it: a client that sends it at once is caught in the act, and one
    // that waits is given its reply.
    QElapsedTimer sinceAnswered;
    const int status = logOffReleasing(
        console(), [&hold] { hold->gate.open(); },
        [&] {
            if (driver.pendingAnswers() != 0)
                return false;
            if (!sinceAnswered.isValid())
                sinceAnswered.start();
            return terminateReceived() || sinceAnswered.elapsed() > 300;
        });
    m_server.setConnectionHook({});

    EXPECT_EQ(status, 0);
    EXPECT_TRUE(driver.verify());
    EXPECT_FALSE(loggedOn());
    const std::vector<ServerRequest> received = m_server.requests();
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.back().majorOpcode, op::TerminateSession);
    EXPECT_EQ(m_server.requestsAfterSessionEnded(), 0u);
}

using ServerEndsTheSessionDuringAnAction = SessionEndFixture;

// The server ends the session as a request of the action comes.
TEST_P(ServerEndsTheSessionDuringAnAction, IsToldOnceByTheConsoleAndNothingLeavesAfterIt)
{
    const SessionAction& action = GetParam();
    expectEndedByTheServer(action, [&] { m_server.endSessionOnNextRequest(action.at, action.skip); });
}

using IdReplacedThenRefusedDuringAnAction = SessionEndFixture;

// The server gives the session a new id in the reply to a request of the action, refuses the old
// id on the requests that went beside it, and then refuses the new id as well when they come again
// under it: the session has ended, and it ends once, as when the server ends it outright.
TEST_P(IdReplacedThenRefusedDuringAnAction, IsToldOnceByTheConsoleAndNothingLeavesAfterIt)
{
    const SessionAction& action = GetParam();
    const auto arm = [&] {
        m_server.replaceSessionIdOnNextReply(
            action.at, action.skip, TestServer::AfterTheReplacement::EndsAtTheOldIdsRefusal);
    };
    // With nothing beside it, no request is refused for the old id, and the server has no cause to
    // refuse the new one: the session goes on.
    if (action.goesAlone)
        expectDoneAndTheSessionGoesOn(action, arm);
    else
        expectEndedByTheServer(action, arm);
}

using IdReplacedDuringAnAction = SessionEndFixture;

// The server gives the session a new id in the reply to a request of the action and refuses the
// old id on the requests that went beside it: the server carried none of them out, and each goes
// once more under the new id. The action ends as it would have without it, nothing is told, and
// the session goes on.
TEST_P(IdReplacedDuringAnAction, CompletesAsIfNothingHappenedAndTheSessionGoesOn)
{
    const SessionAction& action = GetParam();
    expectDoneAndTheSessionGoesOn(
        action, [&] { m_server.replaceSessionIdOnNextReply(action.at, action.skip); });
    if (HasFatalFailure())
        return;
    const int session = m_sessionBefore;

    // Every request the old id was refused for but the one whose reply replaced it went again,
    // under the new id, as it was (the server no longer holds the old id's key to open the
    // refused ones: they are matched by operation, tag and length).
    const std::vector<ServerRequest> received = m_server.requests();
    // The request whose reply replaced the id; those before it were done under the old one.
    std::size_t replacedAt = 0;
    for (int left = action.skip; replacedAt < received.size(); ++replacedAt) {
        if (action.at == 0 || received[replacedAt].majorOpcode == action.at) {
            if (left-- == 0)
                break;
        }
    }
    std::vector<bool> matched(received.size(), false);
    std::size_t underOldId = 0;
    std::size_t sentAgain = 0;
    for (std::size_t one = replacedAt; one < received.size(); ++one) {
        if (received[one].sessionId != session)
            continue;
        ++underOldId;
        for (std::size_t later = one + 1; later < received.size(); ++later) {
            if (!matched[later] && received[later].sessionId != session
                && received[later].majorOpcode == received[one].majorOpcode
                && received[later].minorOpcode == received[one].minorOpcode
                && received[later].frame.size() == received[one].frame.size()) {
                matched[later] = true;
                ++sentAgain;
                break;
            }
        }
    }
    std::string seen;
    for (const ServerRequest& one : received)
        seen += std::to_string(one.majorOpcode) + (one.sessionId == session ? "(old) " : " ");
    EXPECT_GE(underOldId, 1u) << seen;
    EXPECT_GE(sentAgain + 1, underOldId) << seen;
    EXPECT_EQ(m_server.requestsUnderTheZeroKey(), 0u);
}

class CancelAnAction : public ActionEndFixture
{
protected:
    ~CancelAnAction() override
    {
        m_gate->open();
        m_server.setRequestHook({});
    }

    // From now on, the requests for which held holds wait at the server until letGo().
    void hold(std::function<bool(const ServerRequest&)> held)
    {
        m_server.setRequestHook(
            [gate = m_gate, held = std::move(held), count = m_heldCount](const ServerRequest& request) {
                if (held(request)) {
                    ++*count;
                    gate->hold();
                }
            });
    }
    // The user cancels the waiting dialog once a held request waits at the server.
    void cancelWhenTheDialogShows()
    {
        m_driver.next()
            .run(
                [this](QWidget*) {
                    EXPECT_TRUE(pollUntil([this] { return *m_heldCount > 0; }));
                    m_atCancel = m_server.requests().size();
                },
                QStringLiteral("wait for the held request at the server"))
            .press(QStringLiteral("Cancel"));
    }
    // The held requests are answered; what they brought lands.
    void letGo()
    {
        m_gate->open();
        EXPECT_TRUE(settle());
    }
    // Nothing that writes reached the server from the request given on.
    void expectNoWriteFrom(std::size_t first) const
    {
        const std::vector<ServerRequest> received = m_server.requests();
        for (std::size_t index = first; index < received.size(); ++index)
            EXPECT_FALSE(replyverdict::writes(received[index].majorOpcode))
                << "a write after the Cancel: " << received[index].majorOpcode;
    }

    std::shared_ptr<ReplyGate> m_gate = std::make_shared<ReplyGate>();
    std::shared_ptr<std::atomic<int>> m_heldCount = std::make_shared<std::atomic<int>>(0);
    std::size_t m_atCancel = 0;
    WaitingDialogsShown m_dialogs;
    ModalDriver m_driver {10000};
};

// The user cancels the waiting dialog while requests of the action wait at the server. The user is
// shown nothing but the waiting dialog, which shows once: the Cancel is told one way in every
// window, never as a failure (no box, no "could not be read" over a pane or on a status bar), and
// the status bar of the window that acted says that the action was cancelled; what stays on screen
// is what came, before the held replies land and after; nothing is written after the Cancel. A write that had left is
// not taken back: its reply is its outcome, and it was received once. An action for which no
// waiting dialog stands has nothing to cancel: what came before its held requests shows while they
// are out, and it ends as if nothing had been held.
TEST_P(CancelAnAction, EndsTheWholeActionAndShowsWhatCame)
{
    const SessionAction& action = GetParam();
    const QPointer<AbstractMainWindow> window = action.open(*this);
    ASSERT_TRUE(window);
    activate(window);
    hold(action.heldAtCancel);

    if (action.atCancel == AtCancel::NothingToCancel) {
        const std::size_t before = m_server.requests().size();
        action.start(*this, window);
        // What follows the action is out at the server while what the action showed stays: the
        // follow-ups leave from the event loop after the action's result, so they are waited for.
        EXPECT_TRUE(waitUntil([&] { return *m_heldCount > 0 && bool(action.leftAtCancel(*this, window)); }))
            << "held " << *m_heldCount << ": " << action.leftAtCancel(*this, window).message();
        EXPECT_EQ(m_dialogs.count(), 0);
        letGo();
        EXPECT_TRUE(waitUntil([&] { return action.done(*this, window); }));
        EXPECT_TRUE(m_driver.verify());
        EXPECT_TRUE(m_driver.seen().empty()) << m_driver.texts().join('\n').toStdString();
        EXPECT_EQ(m_dialogs.count(), 0);
        expectNoWriteFrom(before);
        return;
    }

    cancelWhenTheDialogShows();
    action.start(*this, window);
    EXPECT_TRUE(m_driver.waitForAnswers());
    // A write that left waits for its reply, held at the server.
    if (action.atCancel == AtCancel::GivenUp) {
        EXPECT_TRUE(settle());
    }
    EXPECT_TRUE(m_driver.verify());
    ASSERT_EQ(m_driver.seen().size(), 1u) << m_driver.texts().join('\n').toStdString();
    EXPECT_EQ(m_driver.seen()[0].className, QStringLiteral("ExchangeProgressDialog"));
    if (action.atCancel == AtCancel::GivenUp) {
        EXPECT_TRUE(toldCancelled(window));
        EXPECT_TRUE(action.leftAtCancel(*this, window));
        expectNoFailureInStatusBars();
    }

    letGo();
    if (action.atCancel == AtCancel::GivenUp) {
        EXPECT_TRUE(toldCancelled(window));
        EXPECT_TRUE(action.leftAtCancel(*this, window));
        expectNoFailureInStatusBars();
    } else {
        // The write left before the Cancel: its reply, which came after it, says it was done.
        EXPECT_TRUE(waitUntil([&] { return action.done(*this, window); }));
        const std::vector<ServerRequest> received = m_server.requests();
        EXPECT_EQ(std::count_if(received.begin(), received.end(), action.heldAtCancel), 1);
    }
    EXPECT_EQ(m_driver.seen().size(), 1u) << m_driver.texts().join('\n').toStdString();
    EXPECT_EQ(m_dialogs.count(), 1);
    expectNoWriteFrom(m_atCancel);
}

// The user's listings, of either browser, that a close can cut off.
std::vector<SessionAction> listings()
{
    std::vector<SessionAction> some;
    for (const SessionAction& action : cancelledActions()) {
        if (std::string(action.name) == "Refresh" || std::string(action.name) == "ListTheFolderAgain")
            some.push_back(action);
    }
    return some;
}

class CloseDuringAnAction : public CancelAnAction
{
protected:
    NoWaitingDialog m_noDialog;
};

// The client closes a window while a job of it waits at the server: the job is killed with the
// window, its requests given up at once rather than waited for, and nothing is told of them, over
// the window that went or anywhere else, once their replies would have come.
TEST_P(CloseDuringAnAction, KillsTheWindowsJob)
{
    const SessionAction& action = GetParam();
    const QPointer<AbstractMainWindow> window = action.open(*this);
    ASSERT_TRUE(window);
    activate(window);
    hold(action.heldAtCancel);
    action.start(*this, window);
    ASSERT_TRUE(waitUntil([this] { return *m_heldCount > 0; }));

    window->close();
    EXPECT_FALSE(window && window->isVisible());
    // Given up at once: nothing of the job waits for the held replies.
    EXPECT_TRUE(waitUntil([] { return ExchangeFlight::inFlight() == 0; }));
    letGo();
    EXPECT_TRUE(m_driver.seen().empty()) << m_driver.texts().join('\n').toStdString();
    EXPECT_EQ(m_dialogs.count(), 0);
    expectNoFailureInStatusBars();
}

INSTANTIATE_TEST_SUITE_P(Actions, CancelAnAction, ::testing::ValuesIn(cancelledActions()), actionName);
INSTANTIATE_TEST_SUITE_P(Listings, CloseDuringAnAction, ::testing::ValuesIn(listings()), actionName);
INSTANTIATE_TEST_SUITE_P(Actions, LogoffDuringAnAction, ::testing::ValuesIn(sessionActions()), actionName);
INSTANTIATE_TEST_SUITE_P(Reads, LogoffInTheTurnOfARead, ::testing::ValuesIn(readActions()), actionName);
INSTANTIATE_TEST_SUITE_P(Actions, ServerEndsTheSessionDuringAnAction, ::testing::ValuesIn(sessionActions()), actionName);
INSTANTIATE_TEST_SUITE_P(Actions, IdReplacedDuringAnAction, ::testing::ValuesIn(sessionActions()), actionName);
INSTANTIATE_TEST_SUITE_P(
    Actions, IdReplacedThenRefusedDuringAnAction, ::testing::ValuesIn(sessionActions()), actionName);

} // namespace actionend

} // namespace talvessa::test
