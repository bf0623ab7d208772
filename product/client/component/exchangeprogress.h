#pragma once

#include "network/exchangewaiter.h"

#include <chrono>

// How the client's GUI thread waits for the server. While it lives it is the waiter of the
// exchanges dispatched on the thread that created it (MessageDispatcher::setWaiter): the thread
// runs its event loop while an exchange lasts, so the windows keep painting and timers fire,
// but user input waits. After m_DialogDelay a modal dialog names the server and offers Cancel,
// which ends the exchange as no reply; the dialog blocks the input to every other window.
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
    ExchangeWaiter* m_previous;
};
