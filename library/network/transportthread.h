#pragma once

#include "network/exchangewaiter.h"

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class Message;

// The connection of one exchange, handed by MessageDispatcher or ExchangeFlight to a transport
// thread: the message was sealed on the dispatching thread, the transport thread connects, sends
// and receives it, and the dispatching thread takes it back to open the reply. Shared by the two
// threads: a cancelled job is left to the transport thread, which drops it once its connection
// has come down. A job made while its exchange waits for its turn has no message yet: it is
// boarded (setMessage) once the request is sealed, as it leaves.
class TransportJob final : public ExchangeWaiter::Exchange
{
public:
    // message may be null until setMessage().
    TransportJob(std::unique_ptr<Message> message, std::string serverName);
    ~TransportJob();
    TransportJob(const TransportJob&) = delete;
    TransportJob& operator=(const TransportJob&) = delete;

    std::string serverName() const override;
    bool isFinished() const override;
    void setWake(std::function<void()> wake) override;
    bool cancel() override;
    // Cancels the job for the client rather than for its waiter: the waiter is woken as by an
    // exchange that ended and finds it finished, and dispatch() returns as after a Cancel. A job
    // that was not boarded yet ends at once. False when the job had ended by itself first.
    bool giveUp();

    // On the dispatching thread, before the job is handed to a transport thread: the sealed
    // request it carries.
    void setMessage(std::unique_ptr<Message> message);
    // Ends a job that was never boarded, as one that failed before anything left: its request
    // could not be sealed.
    void failUnsent();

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

// The transport threads: each connects, sends and receives one exchange handed to it at a time,
// so up to m_MaxThreads exchanges are on the wire at once, each on a connection of its own. The
// exchanges start in the order they were handed over; one handed over to go alone starts once
// every exchange before it has ended, and none starts while it runs. How many go together, and
// when, is decided by whoever hands them over (ExchangeLine). The first thread starts with the
// first exchange, the others as more exchanges are handed over at once; all are kept until the
// process ends, which joins them at exit once the exchanges they may still be running have been
// cancelled.
class TransportThread
{
public:
    // As many exchanges as a client has with one server at once: as many connections as a web
    // browser opens to one host.
    static constexpr std::size_t m_MaxThreads = 6;

    // The threads, or nullptr where none runs: the first could not be started, or this process is
    // a fork of the one that started them.
    static TransportThread* instance();

    // Runs the job on a transport thread once its turn has come (alone: once nothing runs);
    // ended, when set, is called on that thread once the job has run and the thread has let go
    // of it.
    void start(std::shared_ptr<TransportJob> job, bool alone, std::function<void()> ended = {});
    // True when no exchange is queued or running: one made elsewhere now cannot overtake one.
    bool idle();

private:
    struct Handed
    {
        std::shared_ptr<TransportJob> job;
        bool alone;
        std::function<void()> ended;
    };

    TransportThread();
    ~TransportThread();
    TransportThread(const TransportThread&) = delete;
    TransportThread& operator=(const TransportThread&) = delete;

    // Under the mutex: one more thread, unless it cannot be started.
    void addThread();
    // Under the mutex: whether the first job of the queue may start now.
    bool mayStart() const;
    void serve();

    std::mutex m_mutex;
    std::condition_variable m_work;
    std::deque<Handed> m_queue;
    std::vector<std::shared_ptr<TransportJob>> m_running;
    bool m_aloneRunning = false;
    // Threads waiting for a job.
    std::size_t m_waiting = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};
