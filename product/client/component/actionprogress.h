#pragma once

#include "network/exchangeflight.h"

#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class DueTimer;
class ExchangeProgressDialog;
class InputHold;
class QObject;
class QWidget;

// The waiting dialog of the exchanges that do not block (ExchangeFlight), one per action: the
// exchanges that one act of the user's starts and those their continuations start. The dialog is
// due once the action's first exchange has been in flight for the dialog's delay; it then names
// the server over the window whose action waits and offers Cancel, which ends the whole action
// (ExchangeFlight::cancelAction: each exchange lands with its own verdict, a write that has left
// once its reply comes); it stays while the action has exchanges in flight, also across a
// continuation that starts the next one, and goes when the last has landed, or at the Cancel, never
// to come back for that action.
// None shows once the window that waited went and no window of the client is left to stand over.
// Nothing waits meanwhile: the event loop runs, and until the dialog shows the windows take the
// user's input as ever; once it shows, the user's input goes to it alone, while a close from the
// window system still reaches the window closed. A busy cursor shows while any exchange is in
// flight and no dialog is up. An action that opened a dialog of the user's (a question, a picker,
// a wizard) waits for the user while it runs: its waiting dialog and busy cursor go meanwhile but
// for what the user's dialog waits for (a picker's listings), whose dialog stands over the user's;
// what the user's dialog sends waits in dialogs of its own. A follow-up
// (ExchangeFlight::FollowUpScope) belongs to no action of the user's: it has neither dialog nor
// busy cursor. An action whose landing left work going on in later turns (ActionHold: a listing
// applied a slice at a time) has not ended: its dialog stays while the rows go in and goes with
// the last slice, at once, as the rows it waited for take its place.
//
// Installed as the observer of the GUI thread's exchanges while it lives.
class ActionProgress final : public ExchangeFlight::Observer
{
public:
    static constexpr std::chrono::milliseconds m_DialogDelay {500};
    // The delay of the dialog of every later action, process-wide; m_DialogDelay unless changed. A
    // run much slower than the machine's pace (an instrumented build) stretches it with the
    // exchange time-outs, so that an exchange that lands before the dialog still does.
    static void setDialogDelay(std::chrono::milliseconds delay);
    static std::chrono::milliseconds dialogDelay();
    // The least time a dialog shows once it showed, when its action ends by itself.
    static constexpr std::chrono::milliseconds m_MinimumShown {500};
    // The least time of every later dialog, process-wide; m_MinimumShown unless changed.
    static void setMinimumShown(std::chrono::milliseconds minimum);
    static std::chrono::milliseconds minimumShown();

    ActionProgress();
    ~ActionProgress();
    ActionProgress(const ActionProgress&) = delete;
    ActionProgress& operator=(const ActionProgress&) = delete;

    // The window the dialog opens over when no window of the user's waits; asked each time a
    // dialog opens.
    void setFallbackWindow(std::function<QWidget*()> fallback);
    // A window's request went out as part of the action (WindowBus::windowWaits): the action's
    // dialog stands over that window when its request started the action.
    void windowWaits(QWidget* window, int action);

    void flightStarted(const ExchangeFlight& flight) override;
    void flightLanding(const ExchangeFlight& flight) override;
    void flightLanded(const ExchangeFlight& flight) override;
    void modalLoopStarted(int action) override;
    void modalLoopEnded(int action) override;
    void actionHeld(int action) override;
    void actionReleased(int action) override;

private:
    struct Action;

    Action* find(int action);
    // The timer fired: the dialogs of the actions whose delay passed are due.
    void dialogsDue();
    // Whether the action's dialog may show now: not while the action waits for the user's dialog
    // it opened, but for what that dialog waits for.
    static bool mayShow(int action);
    // Whether a dialog of an action may stand over the window: one that shows and is no
    // waiting dialog.
    static bool mayWaitOver(const QWidget* window);
    // The window whose action starts now, until the window whose request started it tells
    // (windowWaits): a dialog of the user's that asks the server itself, else the window the
    // user's input went to.
    QWidget* windowThatWaits() const;
    void showDialog(Action& action);
    // Whether a dialog shown for a moment only may stay for the least time a user can read it.
    enum class Dismissal { AtOnce, MayStay };
    void dismissDialog(Action& action, Dismissal dismissal = Dismissal::AtOnce);
    void end(int action);
    void updateCursor();

    ExchangeFlight::Observer* m_previous;
    std::vector<std::unique_ptr<Action>> m_actions;
    // The action whose first exchange started last, until the window whose request it was tells.
    int m_starting = 0;
    // When the next dialog is due: one timer for every action, since nearly all end before.
    std::unique_ptr<DueTimer> m_due;
    // The dialogs that stay a moment after their action ended.
    std::vector<QPointer<ExchangeProgressDialog>> m_staying;
    std::function<QWidget*()> m_fallbackWindow;
    std::unique_ptr<QObject> m_inputWatch;
    // Made after the watch: its filter runs first.
    std::unique_ptr<InputHold> m_inputHold;
    // Which cursor this object has put over the application's: none, busy, or the arrow of a
    // dialog that shows.
    enum class Cursor { None, Busy, Arrow };
    Cursor m_cursor = Cursor::None;
};
