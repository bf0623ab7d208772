#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class LandingQueue;
class TransportJob;

// The exchanges one thread makes with the server, on their way to the transport threads. They
// leave in the order they were made: up to m_MaxTogether at once, each on a connection of its
// own, while the server keeps the session id the client names (MessageDispatcher::
// exchangesGoTogether()), and otherwise one at a time, each once the reply of the one before it
// was taken. A request is sealed only as it leaves, so that one that waited for its turn names the
// session id of the last reply taken.
//
// A blocking exchange (MessageDispatcher::dispatch()) goes alone on the transport threads: after
// every exchange handed over before it, and before those handed over while it waits. It waits in
// this line only behind exchanges that wait here; otherwise it is handed over at once
// (boardedDirectly()). The exchanges of the line wait for its reply to be taken while they go one
// at a time.
//
// What the transport threads hand back reaches the thread through its event loop (poster()):
// the thread needs a QCoreApplication and a running event loop. One line per thread, made at its
// first use; every member is called on that thread.
class ExchangeLine
{
public:
    static constexpr std::size_t m_MaxTogether = 6;

    // The line of the calling thread.
    static ExchangeLine& here();

    // An exchange whose turn has come: seals its request and returns the job to run, or null when
    // it cannot go (it has then ended itself as one that was not sent).
    using Boarding = std::function<std::shared_ptr<TransportJob>()>;

    // Puts an exchange at the end of the line; it boards at once when its turn has come. Returns
    // its place, for withdraw().
    std::uint64_t join(Boarding boarding, bool blocking);
    // Takes an exchange that has not boarded yet out of the line; false when it has boarded.
    bool withdraw(std::uint64_t place);
    // Whether the exchange at this place still waits for its turn.
    bool waits(std::uint64_t place) const;
    // Hands a blocking exchange to the transport threads without a turn in the line.
    void boardDirectly(const std::shared_ptr<TransportJob>& job);
    // The reply of a blocking exchange was taken, or it ended without one: the session id it
    // named is known, and those behind it may go.
    void tookReply(const TransportJob& job);
    // Whether nothing of this thread waits in the line, is on the wire or has a reply not taken.
    bool idle() const;
    // Whether exchanges wait here for their turn.
    bool queued() const { return !m_waiting.empty(); }

    // A function any thread may call to have a task run on this line's thread, from its event
    // loop, in the order posted.
    std::function<void(std::function<void()>)> poster();

    ExchangeLine(const ExchangeLine&) = delete;
    ExchangeLine& operator=(const ExchangeLine&) = delete;

private:
    struct Waiting
    {
        std::uint64_t place;
        Boarding boarding;
        bool blocking;
    };

    ExchangeLine();
    ~ExchangeLine();

    // Boards the exchanges whose turn has come.
    void pump();
    void send(const std::shared_ptr<TransportJob>& job, bool alone, bool blocking);
    // A transport thread is done with an exchange of this line that does not block.
    void ended();

    std::deque<Waiting> m_waiting;
    std::uint64_t m_lastPlace = 0;
    // Exchanges that do not block handed to the transport threads and not ended.
    std::size_t m_out = 0;
    // Blocking exchanges handed over whose replies were not taken yet: those of the dispatch()
    // calls on the thread's stack.
    std::vector<const TransportJob*> m_untaken;
    bool m_pumping = false;
    std::shared_ptr<LandingQueue> m_queue;
};
