#pragma once

#include "network/exchangewaiter.h"

#include <QDeadlineTimer>
#include <QPointer>

#include <chrono>
#include <vector>

class ExchangeProgressDialog;
class QString;

// How the client's GUI thread waits for the server. While it lives it is the waiter of the
// exchanges dispatched on the thread that created it (MessageDispatcher::setWaiter): the thread
// runs its event loop while an exchange lasts, so the windows keep painting and timers fire,
// but user input waits. After m_DialogDelay a modal dialog names the server and offers Cancel,
// which ends the exchange as no reply; the dialog blocks the input to every other window.
//
// An exchange dispatched from inside the wait (by a timer) waits in a wait nested in this one:
// it reaches the server once the exchange before it has ended, and its reply is delivered before
// its dispatch returns, so every caller keeps its contract. Nested waits share one dialog, due
// m_DialogDelay after the outermost wait began, and its Cancel gives up every exchange waited
// for: the server has not answered, and those queued behind would wait for it.
//
// Nothing is deleted while an exchange waits: an object whose deferred deletion falls inside the
// wait (a window closed by a timer) is deleted once the exchange has returned, so the code that
// dispatched it never runs on a deleted window.
class ExchangeProgress final : public ExchangeWaiter
{
public:
    static constexpr std::chrono::milliseconds m_DialogDelay {500};

    ExchangeProgress();
    ~ExchangeProgress() override;
    ExchangeProgress(const ExchangeProgress&) = delete;
    ExchangeProgress& operator=(const ExchangeProgress&) = delete;

    void wait(Exchange& exchange) override;

private:
    void showDialog(const QString& serverName);
    void cancelAll();

    ExchangeWaiter* m_previous;
    // The exchanges waited for, outermost first; they run on the wire in this order.
    std::vector<Exchange*> m_waiting;
    QDeadlineTimer m_dialogDue;
    QPointer<ExchangeProgressDialog> m_dialog;
    bool m_shown = false;
    bool m_cancelled = false;
};
