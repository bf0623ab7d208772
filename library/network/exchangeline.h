#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

class HereLeg;
class LandingQueue;
class TransportJob;

// The exchanges one thread makes with the server. They leave in the order they were made: up to
// m_MaxTogether at once, each on a connection of its own, while the server keeps the session id
// the client names (MessageDispatcher::exchangesGoTogether()), and otherwise one at a time, each
// once the reply of the one before it was taken. A request is sealed only as it leaves, so that
// one that waited for its turn names the session id of the last reply taken.
//
// The thread makes each exchange itself as far as it goes without waiting, waiting for the
// socket in its event loop; what would block goes on on a transport thread. What the transport
// threads hand back reaches the thread through its event loop (poster()):
// the thread needs a QCoreApplication and a running event loop. One line per thread, made at its
// first use; every member is called on that thread.
class ExchangeLine
{
public:
    // As many as the rows a list shows at once, whose names are read one row to an exchange
    // (MessageListRecipientReader): the rows in view are named after one round trip, not after
    // one for every few rows. Other actions start far fewer together.
    static constexpr std::size_t m_MaxTogether = 48;
    // How long the line's thread waits for an exchange's socket in its event loop before a
    // transport thread carries on with what is left (and times it out).
    static constexpr std::chrono::milliseconds m_HereLimit {50};

    // The line of the calling thread.
    static ExchangeLine& here();
    // Makes now what the calling thread's first exchange would make: its landing (watched by the
    // event loop) and the first transport thread. Called while nothing waits on the network (the
    // logon dialog opens), it keeps their making out of the first exchange the user waits for.
    static void prepare();

    // An exchange whose turn has come: seals its request and returns the job to run, or null when
    // it cannot go (it has then ended itself as one that was not sent).
    using Boarding = std::function<std::shared_ptr<TransportJob>()>;

    // Puts an exchange at the end of the line; it boards at once when its turn has come. One that
    // goes alone waits until no job of the line is on the wire. Returns its place, for withdraw().
    std::uint64_t join(Boarding boarding, bool alone = false);
    // Takes an exchange that has not boarded yet out of the line; false when it has boarded.
    bool withdraw(std::uint64_t place);
    // While held (as often as released), nothing boards: a reply refused the session the client
    // holds, and until the client knows whether that session ended, nothing more leaves under it.
    void hold();
    void release();
    // Nothing waits in the line and no job of it is on the wire: an exchange joined
    // now boards at once. A transport thread's end of a job reaches the line after the exchange
    // landed, from the event loop.
    bool idle() const { return m_waiting.empty() && m_out == 0 && m_holds == 0; }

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
        bool alone;
    };

    ExchangeLine();
    ~ExchangeLine();

    // Boards the exchanges whose turn has come.
    void pump();
    void send(const std::shared_ptr<TransportJob>& job);
    // A transport thread is done with a job of this line.
    void ended();
    // The rest of a job this thread began goes on on a transport thread.
    void carryOnElsewhere(std::shared_ptr<TransportJob> job);
    // A job this thread began ended here.
    void endHere();
    friend class HereLeg;

    std::deque<Waiting> m_waiting;
    std::uint64_t m_lastPlace = 0;
    // Jobs handed to the transport threads and not ended.
    std::size_t m_out = 0;
    std::size_t m_holds = 0;
    bool m_pumping = false;
    std::shared_ptr<LandingQueue> m_queue;
};
