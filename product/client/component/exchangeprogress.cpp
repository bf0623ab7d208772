#include "client/component/exchangeprogress.h"

#include "client/component/exchangeprogressdialog.h"
#include "client/component/inputhold_p.h"
#include "client/component/inputwatch_p.h"

#include "gui/window/abstractmainwindow.h"
#include "gui/window/modalrun.h"
#include "gui/window/requestledger.h"
#include "network/messagedispatcher.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QEventLoop>
#include <QMetaObject>
#include <QGuiApplication>
#include <QObject>
#include <QRect>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace {

// Set and read on the GUI thread.
std::chrono::milliseconds dialogDelayNow = ExchangeProgress::m_DialogDelay;

} // namespace

void ExchangeProgress::setDialogDelay(std::chrono::milliseconds delay)
{
    dialogDelayNow = delay;
}

std::chrono::milliseconds ExchangeProgress::dialogDelay()
{
    return dialogDelayNow;
}

ExchangeProgress::ExchangeProgress()
    : m_previous(MessageDispatcher::setWaiter(this))
    , m_inputWatch(std::make_unique<InputWatch>())
    , m_inputHold(std::make_unique<InputHold>())
{ }

ExchangeProgress::~ExchangeProgress()
{
    MessageDispatcher::setWaiter(m_previous);
    dismissDialog();
}

void ExchangeProgress::wait(Exchange& exchange)
{
    // A modal run of no window: deferred deletions are held until the last run has ended.
    const ModalRun run(nullptr);

    // The transport thread wakes the loop below when the exchange ends. It wakes this thread's
    // event dispatcher itself rather than post an event: nothing is made on the one thread for
    // the other to take, and the outcome is read under the exchange's own lock.
    QAbstractEventDispatcher* const dispatcher = QAbstractEventDispatcher::instance();
    exchange.setWake([dispatcher] { dispatcher->wakeUp(); });

    // A wait starts the delay, and finds the window that waits, unless the action's dialog shows
    // already; those nested in it share it.
    const bool othersWaiting = std::any_of(
        m_waiting.begin(), m_waiting.end(), [](const Waiting* other) { return !other->cancelled; });
    if (!othersWaiting && !m_dialog) {
        m_dialogDue.setRemainingTime(dialogDelay(), Qt::PreciseTimer);
        m_waitingWindow = windowThatWaits();
    }
    Waiting waiting {&exchange, false};
    m_waiting.push_back(&waiting);
    // Wakes the loop when the dialog is due. A coarse timer may fire a little early, and the
    // loop would then sleep on with nothing left to wake it; a precise one does not, and the
    // loop sets it again for what remains whenever it wakes early all the same.
    QTimer due;
    due.setTimerType(Qt::PreciseTimer);
    due.setSingleShot(true);

    while (!exchange.isFinished() && !waiting.cancelled) {
        if (!m_dialog && m_dialogDue.hasExpired()) {
            showDialog(QString::fromStdString(exchange.serverName()));
        } else if (!m_dialog) {
            due.start(std::chrono::milliseconds(m_dialogDue.remainingTime()));
        } else if (!m_dialog->isVisible()) {
            // A dialog that went otherwise than by Cancel or Escape gives up as they do.
            cancelWaiting();
            break;
        }
        // Until the dialog shows, no input is taken at all: a click meant for a window must not
        // start something else while the exchange runs. The dialog then holds the input to
        // every other window, while the window system's close of one still reaches it.
        QCoreApplication::processEvents(m_dialog
                ? QEventLoop::WaitForMoreEvents
                : QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
    }
    // A given-up exchange is cancelled already; one that ended first keeps its outcome.
    exchange.setWake({});
    m_waiting.erase(std::remove(m_waiting.begin(), m_waiting.end(), &waiting), m_waiting.end());

    // A dialog that was cancelled goes at once, so that an exchange dispatched while the waits
    // unwind gets a dialog of its own, due after a delay of its own.
    if (m_dialog && !m_dialog->isVisible())
        dismissDialog();
    // One still shown stays for the action's next exchange, if it makes one before its end.
    if (m_waiting.empty())
        endActionWhenIdle();
}

QWidget* ExchangeProgress::windowThatWaits() const
{
    if (QWidget* sender = RequestLedger::sender(); sender && sender->isVisible())
        return sender;
    auto* watch = static_cast<InputWatch*>(m_inputWatch.get());
    if (watch->window && watch->window->isVisible())
        return watch->window;
    return nullptr;
}

void ExchangeProgress::endActionWhenIdle()
{
    // Posted: it runs once an event loop takes it. The loop of the action's next wait takes it
    // first, and leaves the action running; the loop the action returns to ends it.
    QMetaObject::invokeMethod(
        m_inputWatch.get(),
        [this] {
            if (m_waiting.empty())
                endAction();
        },
        Qt::QueuedConnection);
}

void ExchangeProgress::endAction()
{
    m_waitingWindow = nullptr;
    dismissDialog();
}

void ExchangeProgress::showDialog(const QString& serverName)
{
    QWidget* over = m_waitingWindow;
    if (!over || !over->isVisible())
        over = m_fallbackWindow ? m_fallbackWindow() : nullptr;
    // A dialog of the window that waits, which the window system keeps above it. Should that
    // window be deleted while the action runs, the dialog goes with it, and the action's next
    // wait opens one over the console.
    m_dialog = new ExchangeProgressDialog(serverName, over && over->isVisible() ? over : nullptr);
    // Acts at once, even while a nested wait runs: the exchange on the wire is aborted, so
    // those queued behind it need not wait for it.
    QObject::connect(m_dialog, &QDialog::rejected, m_dialog, [this] { cancelWaiting(); });
    // The busy cursor of the exchange would hide that Cancel can be pressed.
    if (!m_cursorOverridden)
        QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    m_cursorOverridden = true;
    placeDialog();
    m_dialog->show();
    // Not Qt-modal: the input held is the user's alone (see InputHold).
    m_inputHold->hold(m_dialog);
}

void ExchangeProgress::setFallbackWindow(std::function<QWidget*()> fallback)
{
    m_fallbackWindow = std::move(fallback);
}

void ExchangeProgress::placeDialog()
{
    QWidget* over = m_waitingWindow;
    if (!over || !over->isVisible() || over == m_dialog)
        over = m_fallbackWindow ? m_fallbackWindow() : nullptr;
    m_dialog->placeOver(over);
}

void ExchangeProgress::dismissDialog()
{
    if (m_cursorOverridden)
        QGuiApplication::restoreOverrideCursor();
    m_cursorOverridden = false;
    delete m_dialog.data();
}

void ExchangeProgress::cancelWaiting()
{
    // Those queued behind first: once the one on the wire is aborted, the transport thread
    // takes the next at once, and it must find it cancelled.
    for (auto waiting = m_waiting.rbegin(); waiting != m_waiting.rend(); ++waiting) {
        if ((*waiting)->cancelled)
            continue;
        (*waiting)->cancelled = true;
        (*waiting)->exchange->cancel();
    }
}
