#pragma once

#include "network/exchangewaiter.h"

#include <QDeadlineTimer>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class ExchangeProgressDialog;
class InputHold;
class QObject;
class QString;
class QWidget;

// How the client's GUI thread waits for the server. While it lives it is the waiter of the
// exchanges dispatched on the thread that created it (MessageDispatcher::setWaiter): the thread
// runs its event loop while an exchange lasts, so the windows keep painting and timers fire,
// but user input waits. Once the user's action has waited m_DialogDelay a dialog names the
// server and offers Cancel, which ends the exchange as no reply; the dialog holds the user's input
// to every other window, while the window system's close of a window still reaches that window.
// Escape and closing the dialog count as Cancel; a key typed before the dialog showed does not.
//
// One action, one dialog: the exchanges that one action of the user makes one after another (a
// refresh that lists, then reads names) share one dialog. The action lasts until control is back
// in an event loop with no exchange waited for: the code that handles one event makes its
// exchanges in a row, and nothing else runs between them, since no input is taken while they
// wait. The dialog is due once one of the action's exchanges has waited m_DialogDelay; it then
// stays open through the action's later exchanges and goes once the action has ended. A modal
// box the action opens between two exchanges ends it as well, as the event loop of the box runs.
// Exchanges that each end in time show nothing, however many the action makes.
//
// The dialog comes at its time even when nothing else happens meanwhile: whenever the wait wakes
// before the dialog is due, it sleeps again with a precise timer set to the time that remains.
// It stands over the window whose action waits, as a dialog of that window, whichever window is
// active: the window whose request is being sent (RequestLedger::sender()), else the window that
// took the user's last click or key, else the fallback window (the console).
//
// An exchange dispatched from inside the wait (by a timer) waits in a wait nested in this one:
// it reaches the server once the exchange before it has ended. Nested waits share one dialog.
// Its Cancel gives up exactly the exchanges waited for when it was pressed; one dispatched
// afterwards, while those waits unwind, is waited for as any other, with a dialog of its own
// when it lasts.
//
// The wait is a modal run that belongs to no window (ModalRun): an object whose deferred
// deletion falls inside it (a window closed by a timer) is deleted once the exchange has
// returned, so the code that dispatched it never runs on a deleted window.
class ExchangeProgress final : public ExchangeWaiter
{
public:
    static constexpr std::chrono::milliseconds m_DialogDelay {500};
    // The delay of the dialog of every later wait, process-wide; m_DialogDelay unless changed. A
    // run much slower than the machine's pace (an instrumented build) stretches it with the
    // exchange time-outs, so that an exchange that ends before the dialog still does.
    static void setDialogDelay(std::chrono::milliseconds delay);
    static std::chrono::milliseconds dialogDelay();

    ExchangeProgress();
    ~ExchangeProgress() override;
    ExchangeProgress(const ExchangeProgress&) = delete;
    ExchangeProgress& operator=(const ExchangeProgress&) = delete;

    void wait(Exchange& exchange) override;

    // The window the dialog opens over when no window waits; asked each time a dialog opens.
    void setFallbackWindow(std::function<QWidget*()> fallback);

private:
    struct Waiting
    {
        Exchange* exchange;
        bool cancelled;
    };

    // The window whose action waits, as a wait finds it.
    QWidget* windowThatWaits() const;
    void showDialog(const QString& serverName);
    // Centres the dialog over the window that waits, inside that window's screen.
    void placeDialog();
    void dismissDialog();
    void cancelWaiting();
    // Ends the action once control is back in an event loop and nothing is waited for.
    void endActionWhenIdle();
    void endAction();

    ExchangeWaiter* m_previous;
    // The exchanges waited for, outermost first; they run on the wire in this order.
    std::vector<Waiting*> m_waiting;
    QDeadlineTimer m_dialogDue;
    QPointer<ExchangeProgressDialog> m_dialog;
    bool m_cursorOverridden = false;
    // The window whose action waits.
    QPointer<QWidget> m_waitingWindow;
    std::function<QWidget*()> m_fallbackWindow;
    // Notes the window of the user's last click or key; the context of the action's end.
    std::unique_ptr<QObject> m_inputWatch;
    // Made after the watch: its filter runs first.
    std::unique_ptr<InputHold> m_inputHold;
};
