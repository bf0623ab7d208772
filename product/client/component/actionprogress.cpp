#include "client/component/actionprogress.h"

#include "client/component/exchangeprogressdialog.h"
#include "client/component/inputhold_p.h"
#include "client/component/inputwatch_p.h"

#include "network/duetimer.h"

#include <QApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMetaObject>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

// The waiting dialog's times, process-wide; set and read on the GUI thread.
struct DialogTimes
{
    std::chrono::milliseconds delay = ActionProgress::m_DialogDelay;
    std::chrono::milliseconds minimumShown = ActionProgress::m_MinimumShown;
};
DialogTimes g_dialogTimes;

} // namespace

void ActionProgress::setDialogDelay(std::chrono::milliseconds delay)
{
    g_dialogTimes.delay = delay;
}

std::chrono::milliseconds ActionProgress::dialogDelay()
{
    return g_dialogTimes.delay;
}

void ActionProgress::setMinimumShown(std::chrono::milliseconds minimum)
{
    g_dialogTimes.minimumShown = minimum;
}

std::chrono::milliseconds ActionProgress::minimumShown()
{
    return g_dialogTimes.minimumShown;
}

namespace {

// Gives up the action of a waiting dialog that was hidden while the action still waits, as its
// Cancel does: whatever hid it (the window system, a close), the user no longer sees what waits,
// nor has a way to give it up. A dialog hidden because the window it stands over went is not
// given up: the action's next exchange opens a dialog over the console.
class HideCancels final : public QObject
{
public:
    HideCancels(int action, QWidget* dialog)
        : QObject(dialog)
        , m_action(action)
    {
        dialog->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && ExchangeFlight::inFlight(m_action) > 0) {
            const QWidget* over = static_cast<QWidget*>(watched)->parentWidget();
            if (!over || over->isVisible())
                ExchangeFlight::cancelAction(m_action);
        }
        return false;
    }

private:
    int m_action;
};

} // namespace

struct ActionProgress::Action
{
    int id = 0;
    std::string serverName;
    QPointer<QWidget> window;
    // Whether a window of the user's waited as the action started.
    bool hadWindow = false;
    // When the dialog is due.
    QDeadlineTimer dueAt;
    bool dueNow = false;
    QPointer<ExchangeProgressDialog> dialog;
    // Since when the dialog shows.
    QElapsedTimer shown;
    // Whether one of its exchanges is landing: its end is judged once the landing has returned.
    bool landing = false;
    // Whether a landing of it left rows to go in: they take the dialog's place as it goes.
    bool listed = false;
};

ActionProgress::ActionProgress()
    : m_previous(ExchangeFlight::setObserver(this))
    , m_due(std::make_unique<DueTimer>([this] { dialogsDue(); }))
    , m_inputWatch(std::make_unique<InputWatch>())
    , m_inputHold(std::make_unique<InputHold>())
{ }

ActionProgress::~ActionProgress()
{
    ExchangeFlight::setObserver(m_previous);
    for (const std::unique_ptr<Action>& action : m_actions)
        delete action->dialog.data();
    for (const QPointer<ExchangeProgressDialog>& dialog : m_staying)
        delete dialog.data();
    m_actions.clear();
    // The cursor this set goes with it, even when exchanges are still in flight (the application
    // ends during one): none is left to restore it.
    if (m_cursor != Cursor::None && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::restoreOverrideCursor();
    m_cursor = Cursor::None;
}

void ActionProgress::setFallbackWindow(std::function<QWidget*()> fallback)
{
    m_fallbackWindow = std::move(fallback);
}

ActionProgress::Action* ActionProgress::find(int action)
{
    const auto found = std::find_if(m_actions.begin(), m_actions.end(),
        [action](const std::unique_ptr<Action>& one) { return one->id == action; });
    return found == m_actions.end() ? nullptr : found->get();
}

bool ActionProgress::mayWaitOver(const QWidget* window)
{
    // A waiting dialog is never the window that waits: one that stays its least time after its
    // action ended may still be the active window when the next action starts.
    return window && window->isVisible() && !qobject_cast<const ExchangeProgressDialog*>(window);
}

QWidget* ActionProgress::windowThatWaits() const
{
    const auto waits = [](QWidget* window) { return mayWaitOver(window); };
    // A wizard, picker or dialog that asks the server itself.
    if (QWidget* modal = QApplication::activeModalWidget(); waits(modal))
        return modal;
    auto* watch = static_cast<InputWatch*>(m_inputWatch.get());
    if (waits(watch->window))
        return watch->window;
    QWidget* active = QApplication::activeWindow();
    return waits(active) ? active : nullptr;
}

void ActionProgress::flightStarted(const ExchangeFlight& flight)
{
    // Nobody waits for a follow-up: its action's result is shown already.
    if (flight.followUp())
        return;
    Action* action = find(flight.action());
    m_starting = 0;
    if (!action) {
        m_actions.push_back(std::make_unique<Action>());
        action = m_actions.back().get();
        action->id = flight.action();
        action->serverName = flight.serverName();
        action->window = windowThatWaits();
        action->hadWindow = action->window != nullptr;
        action->dueAt = QDeadlineTimer(dialogDelay(), Qt::PreciseTimer);
        m_due->dueBy(action->dueAt);
        m_starting = action->id;
    } else if (action->dueNow && !action->dialog && mayShow(action->id)) {
        // The action's next exchange, once the dialog was due: it shows again at once.
        showDialog(*action);
    }
    updateCursor();
}

void ActionProgress::windowWaits(QWidget* window, int id)
{
    // Only the window whose request started the action is the one it waits over, whichever
    // window is active: it tells so as its request has gone out, before anything else starts.
    if (id == 0 || id != std::exchange(m_starting, 0) || !mayWaitOver(window))
        return;
    if (Action* action = find(id)) {
        action->window = window;
        action->hadWindow = true;
    }
}

void ActionProgress::dialogsDue()
{
    std::vector<int> due;
    for (const std::unique_ptr<Action>& action : m_actions) {
        if (action->dueNow)
            continue;
        if (action->dueAt.hasExpired())
            due.push_back(action->id);
        else
            m_due->dueBy(action->dueAt);
    }
    // A dialog shown may end other actions meanwhile: each is looked for again.
    for (const int id : due) {
        Action* waiting = find(id);
        if (!waiting)
            continue;
        waiting->dueNow = true;
        if (ExchangeFlight::inFlight(id) > 0 && mayShow(id))
            showDialog(*waiting);
    }
}

void ActionProgress::flightLanding(const ExchangeFlight& flight)
{
    const int id = flight.action();
    if (flight.followUp())
        return;
    if (Action* landing = find(id))
        landing->landing = true;
    if (ExchangeFlight::inFlight(id) > 0 || ExchangeFlight::held(id))
        return;
    // Without a dialog there is nothing to take away before the continuation: the action ends
    // once it has landed (flightLanded()), and no dialog of it shows meanwhile, since none shows
    // while nothing of the action is in flight.
    const Action* const action = find(id);
    if (!action || !action->dialog)
        return;
    // The last exchange of the action lands: its dialog goes before what the continuation shows
    // (a box that tells a refusal), unless the continuation starts the action's next exchange
    // before the event loop turns.
    QMetaObject::invokeMethod(
        m_inputWatch.get(),
        [this, id] {
            Action* action = find(id);
            if (action && ExchangeFlight::inFlight(id) == 0 && !ExchangeFlight::held(id))
                dismissDialog(*action, action->listed ? Dismissal::AtOnce : Dismissal::MayStay);
        },
        Qt::QueuedConnection);
}

void ActionProgress::flightLanded(const ExchangeFlight& flight)
{
    const int id = flight.action();
    if (Action* landed = flight.followUp() ? nullptr : find(id))
        landed->landing = false;
    if (!flight.followUp() && ExchangeFlight::inFlight(id) == 0 && !ExchangeFlight::held(id))
        end(id);
    updateCursor();
}

void ActionProgress::actionHeld(int id)
{
    if (Action* action = find(id))
        action->listed = true;
}

void ActionProgress::actionReleased(int id)
{
    // A landing that let go of its own hold is judged once it has returned (flightLanded()).
    const Action* action = find(id);
    if (!action || action->landing || ExchangeFlight::inFlight(id) > 0)
        return;
    end(id);
    updateCursor();
}

bool ActionProgress::mayShow(int id)
{
    // An action the user cancelled has ended for him, whatever of it still lands.
    if (ExchangeFlight::cancelled(id))
        return false;
    return !ExchangeFlight::waitsForUser(id) || ExchangeFlight::inFlightForDialog(id) > 0;
}

void ActionProgress::modalLoopStarted(int id)
{
    // The action waits for the user now: its dialog would stand over the user's. It shows again
    // over the user's dialog, once that shows, for what the dialog waits for (a picker's
    // listings), and over its window once the user's dialog is gone, should the action still wait.
    if (Action* action = find(id)) {
        dismissDialog(*action);
        QMetaObject::invokeMethod(
            m_inputWatch.get(),
            [this, id] {
                Action* waiting = find(id);
                if (waiting && waiting->dueNow && !waiting->dialog && ExchangeFlight::inFlight(id) > 0
                    && mayShow(id))
                    showDialog(*waiting);
            },
            Qt::QueuedConnection);
    }
    updateCursor();
}

void ActionProgress::modalLoopEnded(int id)
{
    Action* action = find(id);
    if (action && action->dueNow && !action->dialog && ExchangeFlight::inFlight(id) > 0
        && !ExchangeFlight::waitsForUser(id) && !ExchangeFlight::cancelled(id))
        showDialog(*action);
    updateCursor();
}

void ActionProgress::showDialog(Action& action)
{
    // An action that waits for the user's dialog it opened waits over that dialog.
    QWidget* over = action.window;
    if (ExchangeFlight::waitsForUser(action.id)) {
        if (QWidget* modal = QApplication::activeModalWidget())
            over = modal;
    }
    if (!over || !over->isVisible())
        over = m_fallbackWindow ? m_fallbackWindow() : nullptr;
    if (over && !over->isVisible())
        over = nullptr;
    // The window that waited went, and no window of the client shows (a logoff that closed them
    // all waits for the server's last answer): nobody looks at the wait, and a dialog alone on the
    // screen would only outlive the client's windows.
    if (!over && action.hadWindow)
        return;
    // A dialog of the window that waits, which the window system keeps above it; should that
    // window go meanwhile, the dialog goes with it and the action's next exchange opens one over
    // the console.
    action.dialog = new ExchangeProgressDialog(QString::fromStdString(action.serverName), over);
    const int id = action.id;
    QObject::connect(
        action.dialog, &QDialog::rejected, action.dialog, [id] { ExchangeFlight::cancelAction(id); });
    new HideCancels(id, action.dialog);
    action.dialog->placeOver(over);
    action.dialog->show();
    action.shown.start();
    // Not Qt-modal: the input held is the user's alone (see InputHold).
    m_inputHold->hold(action.dialog, action.window);
    updateCursor();
}

void ActionProgress::dismissDialog(Action& action, Dismissal dismissal)
{
    ExchangeProgressDialog* const dialog = action.dialog;
    action.dialog = nullptr;
    if (dialog) {
        // Dismissed here (the action ended, or a box of its own takes the user's eye): its going
        // gives up nothing of the action, which may still wait for what its landing started.
        for (QObject* child : dialog->children()) {
            if (auto* hideCancels = dynamic_cast<HideCancels*>(child))
                dialog->removeEventFilter(hideCancels);
        }
        // A dialog that showed for a moment only, when its action ended by itself, stays for the
        // least time a user can read it, holding nothing: what the action brought shows beneath
        // it and takes the user's input at once. One the user cancelled has gone already.
        const auto left = minimumShown().count() - action.shown.elapsed();
        if (dismissal == Dismissal::MayStay && dialog->isVisible() && left > 0) {
            m_inputHold->release(dialog);
            m_staying.erase(std::remove_if(m_staying.begin(), m_staying.end(),
                                [](const QPointer<ExchangeProgressDialog>& one) { return one.isNull(); }),
                m_staying.end());
            m_staying.emplace_back(dialog);
            dialog->setProperty("holdsInput", false);
            dialog->setEnabled(false);
            QTimer::singleShot(std::chrono::milliseconds(left), Qt::PreciseTimer, dialog, [dialog] {
                dialog->hide();
                dialog->deleteLater();
            });
        } else {
            // Deleted later: this may run inside the dialog's own signal (Cancel).
            dialog->hide();
            dialog->deleteLater();
        }
    }
    updateCursor();
}

void ActionProgress::end(int id)
{
    const auto found = std::find_if(m_actions.begin(), m_actions.end(),
        [id](const std::unique_ptr<Action>& one) { return one->id == id; });
    if (found == m_actions.end())
        return;
    // Rows that went in take the dialog's place: nothing is left in it to read.
    dismissDialog(**found, (*found)->listed ? Dismissal::AtOnce : Dismissal::MayStay);
    m_actions.erase(found);
}

void ActionProgress::updateCursor()
{
    const bool dialogShown = std::any_of(m_actions.begin(), m_actions.end(),
        [](const std::unique_ptr<Action>& action) { return action->dialog; });
    // A follow-up alone shows no busy cursor: every action of the user's has ended. Nor does an
    // action that waits for the user to answer the dialog it opened, unless what it asked is
    // still out (the listings of the picker it opened), nor one the user cancelled (its write
    // that left may still bring its reply).
    const bool busy
        = std::any_of(m_actions.begin(), m_actions.end(), [](const std::unique_ptr<Action>& action) {
              if (ExchangeFlight::cancelled(action->id))
                  return false;
              return !ExchangeFlight::waitsForUser(action->id) || ExchangeFlight::inFlight(action->id) > 0;
          });
    const Cursor wanted = dialogShown ? Cursor::Arrow
        : busy                        ? Cursor::Busy
                                      : Cursor::None;
    if (wanted == m_cursor || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    // The arrow over a dialog that shows: its Cancel can be pressed.
    const QCursor cursor(wanted == Cursor::Arrow ? Qt::ArrowCursor : Qt::BusyCursor);
    if (m_cursor == Cursor::None)
        QGuiApplication::setOverrideCursor(cursor);
    else if (wanted == Cursor::None)
        QGuiApplication::restoreOverrideCursor();
    else
        QGuiApplication::changeOverrideCursor(cursor);
    m_cursor = wanted;
}
