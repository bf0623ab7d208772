#pragma once

#include <functional>
#include <string>

// How a thread waits for its exchange with the server when the exchange takes longer than a
// moment. MessageDispatcher runs the connection of an exchange on its transport thread and lets
// the thread that dispatched it wait here, so that a client can keep its windows painting and let
// the user give up; dispatch() still returns only once the exchange is over. The client installs
// one for its GUI thread (MessageDispatcher::setWaiter); without one, an exchange blocks its
// thread as long as it lasts.
class ExchangeWaiter
{
public:
    // The exchange being waited for, as a waiter sees it.
    class Exchange
    {
    public:
        // The server the exchange talks to, as the user named it.
        virtual std::string serverName() const = 0;
        // True once the exchange has ended by itself: with a reply, a failure or a time-out; or
        // once the client gave it up (MessageDispatcher::giveUpExchanges), when it ends as a
        // cancelled one does. Any thread may ask.
        virtual bool isFinished() const = 0;
        // Has wake called as soon as the exchange ends by itself or was given up, on the
        // transport thread, or at once on the calling thread when it has ended already. An empty
        // function stops the calls: once setWake returns, the previous function is not running
        // and never runs again.
        virtual void setWake(std::function<void()> wake) = 0;
        // Gives up on the exchange: its connection is shut down at once, so the server sees the
        // client leave, and dispatch() returns false with the error pair (1, 1) without waiting
        // any longer. False when the exchange had ended by itself first; its outcome stands.
        virtual bool cancel() = 0;

    protected:
        ~Exchange() = default;
    };

    virtual ~ExchangeWaiter() = default;

    // Called on the thread that dispatched, once the exchange has lasted
    // MessageDispatcher::m_WaitAfter without ending. Returns once exchange.isFinished(), or
    // after it cancelled the exchange. Another exchange may be dispatched from inside the wait
    // (by a timer, say); it runs once this one has ended, and waits in a wait of its own.
    virtual void wait(Exchange& exchange) = 0;
};
