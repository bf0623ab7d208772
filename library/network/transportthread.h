#pragma once

#include "network/exchangewaiter.h"

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class Message;

// The connection of one exchange, handed by MessageDispatcher to the transport thread: the
// message was sealed on the dispatching thread, the transport thread connects, sends and
// receives it, and the dispatching thread takes it back to open the reply. Shared by the two
// threads: a cancelled job is left to the transport thread, which drops it once its connection
// has come down.
class TransportJob final : public ExchangeWaiter::Exchange
{
public:
    TransportJob(std::unique_ptr<Message> message, std::string serverName);
    ~TransportJob();
    TransportJob(const TransportJob&) = delete;
    TransportJob& operator=(const TransportJob&) = delete;

    std::string serverName() const override;
    bool isFinished() const override;
    void setWake(std::function<void()> wake) override;
    bool cancel() override;
    // Cancels the job for the client rather than for its waiter: the waiter is woken as by an
    // exchange that ended and finds it finished, and dispatch() returns as after a Cancel. False
    // when the job had ended by itself first.
    bool giveUp();

    // The transport thread's part: connect, send and receive, unless the job was cancelled.
    void run();

    // On the dispatching thread: waits up to the given time for the job to end by itself; true
    // when it has.
    bool waitFor(std::chrono::milliseconds time);
    bool isCancelled() const;
    // Once the job has ended by itself: 0 when connect, send and receive succeeded, else -1, and
    // the message with what it received.
    int result() const;
    std::unique_ptr<Message> takeMessage();
    // Whether any of the request may have gone out, also while the transport thread still runs
    // the job (after a cancel): Message::requestSent().
    bool requestSent() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_ended;
    // Used by the transport thread without the mutex while the job runs; cancel() reaches it only
    // through MessageChannel::abort(), which any thread may call.
    std::unique_ptr<Message> m_message;
    const std::string m_serverName;
    std::function<void()> m_wake;
    bool m_finished = false;
    bool m_cancelled = false;
    bool m_givenUp = false;
    int m_result = -1;
};

// The one thread that connects, sends and receives the exchanges handed to it, one after the
// other in the order they came, so that no second exchange reaches the server while one runs.
// Started at the first exchange handed to it and kept until the process ends; the process joins
// it at exit, once the exchange it may still be running has been cancelled.
class TransportThread
{
public:
    // The thread, or nullptr where none runs: it could not be started, or this process is a fork
    // of the one that started it.
    static TransportThread* instance();

    void start(std::shared_ptr<TransportJob> job);
    // True when no exchange is queued or running: one made elsewhere now cannot overtake one.
    bool idle();

private:
    TransportThread();
    ~TransportThread();
    TransportThread(const TransportThread&) = delete;
    TransportThread& operator=(const TransportThread&) = delete;

    void serve();

    std::mutex m_mutex;
    std::condition_variable m_work;
    std::deque<std::shared_ptr<TransportJob>> m_queue;
    std::shared_ptr<TransportJob> m_running;
    bool m_stopping = false;
    std::thread m_thread;
};
