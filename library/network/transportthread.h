#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

class Message;

// The connection of one exchange: the message was sealed on the thread that started the exchange,
// which connects, sends and receives it as far as that goes without waiting (goOnHere()), waiting
// for the socket in its own event loop, and hands what would block to a transport thread, which
// carries on. The thread that started it takes it back to open the reply. Shared by the two
// threads: a cancelled job is left to the transport thread, which drops it once its connection
// has come down.
class TransportJob final
{
public:
    explicit TransportJob(std::unique_ptr<Message> message);
    ~TransportJob();
    TransportJob(const TransportJob&) = delete;
    TransportJob& operator=(const TransportJob&) = delete;

    // Has wake called on the transport thread, under the job's lock, once the job has ended by
    // itself; a cancelled job does not call it.
    void setWake(std::function<void()> wake);
    // Has open called on the transport thread once the whole reply was received, before the job
    // ends: the reply is opened (decrypted and parsed) there, so that the thread that started
    // the exchange takes it ready, however large. What open writes is the starting thread's to
    // read once result() says the job ended. Set before the job is started.
    void setOpening(std::function<void(Message&)> open) { m_opening = std::move(open); }
    // Gives up on the exchange: its connection is shut down at once (the server sees the client
    // leave), and the job no longer calls its wake. False when it had ended by itself first.
    bool cancel();

    // What goOnHere() left the job waiting for.
    enum class Here {
        Ended, // the job ended, by itself (its wake was called) or cancelled
        AwaitsWritable, // call again once socketHandle() is writable
        AwaitsReadable, // call again once socketHandle() is readable
        CarryOnElsewhere, // what is left blocks: start the job on a transport thread
    };
    // The starting thread's part, before the job is handed to a transport thread: connects,
    // sends and receives as far as it goes without waiting, and ends the job as run() does once
    // the whole reply is in or the exchange failed. A cancelled job ends here at once.
    Here goOnHere();
    // The socket goOnHere() waits on.
    int socketHandle() const;

    // The transport thread's part: connect, send and receive, unless the job was cancelled;
    // carries on from where goOnHere() stopped.
    void run();

    // Once the job has ended by itself: 0 when connect, send and receive succeeded, else -1, and
    // the message with what it received.
    int result() const;
    std::unique_ptr<Message> takeMessage();
    // Whether any of the request may have gone out, also while the transport thread still runs
    // the job (after a cancel): Message::requestSent().
    bool requestSent() const;

private:
    // Ends the job with the result: its wake is called unless it was cancelled.
    void finish(int result);

    mutable std::mutex m_mutex;
    // Used by the starting thread, then by the transport thread without the mutex while the job runs; cancel() reaches it only
    // through MessageChannel::abort(), which any thread may call.
    std::unique_ptr<Message> m_message;
    std::function<void()> m_wake;
    // Set before the job is handed to the transport thread, which alone calls it.
    std::function<void(Message&)> m_opening;
    bool m_finished = false;
    bool m_cancelled = false;
    int m_result = -1;
};

// The transport threads: each connects, sends and receives one exchange handed to it at a time,
// so up to m_MaxThreads exchanges are on the wire at once, each on a connection of its own,
// in the order they were handed over. How many go together, and when, is decided by whoever hands
// them over (ExchangeLine). The first thread starts with the first exchange, the others as more
// exchanges are handed over at once; all are kept until the process ends, which joins them at exit
// once the exchanges they may still be running have been cancelled.
class TransportThread
{
public:
    // As many exchanges as a client has with one server at once (ExchangeLine::m_MaxTogether):
    // an exchange waited for longer than a moment goes on here, and what went together waits
    // together. The threads are made only as that many are on the wire at once.
    static constexpr std::size_t m_MaxThreads = 48;

    // The threads, or nullptr where none runs: the first could not be started, or this process is
    // a fork of the one that started them.
    static TransportThread* instance();

    // Runs the job on a transport thread; ended, when set, is called on that thread once the job
    // has run and the thread has let go of it.
    void start(std::shared_ptr<TransportJob> job, std::function<void()> ended = {});
    // Has every transport thread give back the free end of its own heap (heap::giveBackThreadHeap())
    // before it takes its next job: what it read and parsed of an outsized reply lay there.
    void giveBackHeaps();

private:
    struct Handed
    {
        std::shared_ptr<TransportJob> job;
        std::function<void()> ended;
    };

    TransportThread();
    ~TransportThread();
    TransportThread(const TransportThread&) = delete;
    TransportThread& operator=(const TransportThread&) = delete;

    // Under the mutex: one more thread, unless it cannot be started.
    void addThread();
    void serve();

    std::mutex m_mutex;
    std::condition_variable m_work;
    std::deque<Handed> m_queue;
    std::vector<std::shared_ptr<TransportJob>> m_running;
    // Threads waiting for a job.
    std::size_t m_waiting = 0;
    bool m_stopping = false;
    // Raised by giveBackHeaps(); each thread gives its heap back once it finds it raised.
    std::uint64_t m_giveBack = 0;
    std::vector<std::thread> m_threads;
};
