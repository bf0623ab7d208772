#include "network/exchangeline.h"

#include "network/duetimer.h"
#include "network/messagedispatcher.h"
#include "network/transportthread.h"

#include "database/lib/qeltassert.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <cstdint>
#include <iterator>
#include <mutex>
#include <utility>
#include <vector>

// What goes together waits together: each exchange waited for past m_HereLimit has a transport
// thread of its own.
static_assert(ExchangeLine::m_MaxTogether <= TransportThread::m_MaxThreads);

// Hands what the transport threads are done with to the thread of a line, through that thread's
// event loop. The hand-over is made under a std::mutex and a pipe wakes the loop (rather than a
// queued call, whose lock the race detector cannot see). Shared with the functions the transport
// threads call, so that one that ends after the event loop's side went still has somewhere to
// post to.
class LandingQueue
{
public:
    LandingQueue() { m_open = ::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) == 0; }
    ~LandingQueue()
    {
        if (!m_open)
            return;
        for (int end : m_pipe)
            ::close(end);
    }
    LandingQueue(const LandingQueue&) = delete;
    LandingQueue& operator=(const LandingQueue&) = delete;

    int readEnd() const { return m_open ? m_pipe[0] : -1; }

    // From any thread. The loop is woken once for the tasks it has not taken, unless its thread
    // takes them itself as soon as it is done with what it does (takeSoon()).
    void post(std::function<void()> task)
    {
        bool wake = false;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            wake = !m_woken && !m_takenSoon;
            m_woken = m_woken || wake;
            m_posted.push_back(std::move(task));
        }
        if (wake)
            signal();
    }

    // The loop's thread takes what is posted from now on itself, with takeFirst(), before it
    // returns to its event loop.
    void takeSoon()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_takenSoon = true;
    }

    // The loop was woken: what it finds posted from now on is taken from the wake's turn.
    void drainWake()
    {
        char drained[64];
        while (m_open && ::read(m_pipe[0], drained, sizeof drained) == sizeof drained) { }
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_woken = false;
    }

    // The first task posted and not taken yet; null when there is none. With wakeBehind, those
    // behind it have the loop woken for them at once: the task may run an event loop of its own
    // (a dialog), which then runs them, as it runs every task posted while it lasts. Without it,
    // whoever takes it wakes the loop only should such an event loop wait (wakeForWaiting()).
    std::function<void()> takeFirst(bool wakeBehind)
    {
        std::function<void()> first;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_takenSoon = false;
            if (m_posted.empty())
                return first;
            first = std::move(m_posted.front());
            m_posted.pop_front();
        }
        if (wakeBehind)
            wakeForWaiting();
        return first;
    }

    // An event loop is about to wait, or may: it is woken for the tasks posted and not taken yet.
    void wakeForWaiting()
    {
        bool wake = false;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            wake = !m_posted.empty() && !m_woken;
            m_woken = m_woken || wake;
        }
        if (wake)
            signal();
    }

private:
    int m_pipe[2] = {-1, -1};
    bool m_open = false;
    void signal()
    {
        if (!m_open)
            return;
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_pipe[1], &byte, 1);
    }

    std::mutex m_mutex;
    std::deque<std::function<void()>> m_posted;
    // A wake is in the pipe that the loop has not drained yet.
    bool m_woken = false;
    bool m_takenSoon = false;
};

class Landing;

// An exchange the line's thread makes itself while it goes without waiting, waiting for its
// socket in the event loop: with a server near by it ends here, without a hand-over between
// threads on either side. What would block, and what is still waited for after
// ExchangeLine::m_HereLimit, goes on on a transport thread, which also times it out. Kept by the
// landing for the next exchange once done; a job still held when it goes (the application ends)
// is cancelled.
class HereLeg
{
public:
    explicit HereLeg(Landing* landing)
        : m_landing(landing)
    { }
    ~HereLeg()
    {
        if (m_job)
            m_job->cancel();
    }
    HereLeg(const HereLeg&) = delete;
    HereLeg& operator=(const HereLeg&) = delete;

    bool idle() const { return !m_job; }
    void start(std::shared_ptr<TransportJob> job, TransportJob::Here awaits);
    // The socket is ready for what the leg waits for (or was: a leg that has ended since finds
    // nothing to do).
    void goOn();
    // The landing's limits timer fired: the exchange goes on elsewhere once it waited its limit.
    void limitDue();

private:
    bool watch(TransportJob::Here awaits);
    // Before the socket can be closed, or handed to a transport thread. A socket is watched for
    // one event at a time: once it came, the socket is left in the set, where nothing wakes the
    // loop for it any more, and leaves it as it is closed.
    void unwatch();
    void handOver();

    Landing* m_landing;
    std::shared_ptr<TransportJob> m_job;
    // The socket watched, for what, and whether its event has yet to come.
    int m_watched = -1;
    std::uint32_t m_events = 0;
    bool m_armed = false;
    // When the exchange is handed to a transport thread, unless it ended here first.
    QDeadlineTimer m_handOverAt;
};

namespace {

// This thread's landing; made with the first exchange, a child of the application object.
thread_local QPointer<Landing> t_landing;

} // namespace

// The event loop's side of a landing queue, and the exchanges the thread makes itself. Their
// sockets are watched in one epoll set, which the event loop watches: one socket more or less
// changes nothing in what the loop polls, so neither wakes it.
class Landing : public QObject
{
public:
    explicit Landing(QObject* parent)
        : QObject(parent)
        , m_queue(std::make_shared<LandingQueue>())
        , m_sockets(::epoll_create1(EPOLL_CLOEXEC))
    {
        if (m_sockets != -1) {
            auto* ready = new QSocketNotifier(m_sockets, QSocketNotifier::Read, this);
            connect(ready, &QSocketNotifier::activated, this, [this] { goOnReady(); });
        }
        if (m_queue->readEnd() < 0)
            return;
        auto* notifier = new QSocketNotifier(m_queue->readEnd(), QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [this] { runPosted(true); });
        // A task that runs an event loop of its own (a dialog) has the tasks behind it run from
        // there: the loop is woken for them as it is about to wait, rather than before every
        // task just in case.
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread())) {
            m_wakeBehind = false;
            connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
                if (m_running > 0)
                    m_queue->wakeForWaiting();
            });
        }
    }
    ~Landing() override
    {
        // The legs first, while the set they are watched in is open.
        for (HereLeg* leg : m_legs)
            delete leg;
        if (m_sockets != -1)
            ::close(m_sockets);
    }
    Landing(const Landing&) = delete;
    Landing& operator=(const Landing&) = delete;

    const std::shared_ptr<LandingQueue>& queue() const { return m_queue; }
    // The epoll set the legs' sockets are watched in; -1 when there is none.
    int sockets() const { return m_sockets; }
    // A leg is handed over at the deadline unless it ended first: one timer for all of them,
    // since nearly every exchange ends here long before.
    void limitBy(const QDeadlineTimer& deadline) { m_limits.dueBy(deadline); }

    void goOnHere(std::shared_ptr<TransportJob> job, TransportJob::Here awaits)
    {
        const auto idle = std::find_if(m_legs.begin(), m_legs.end(), [](HereLeg* leg) { return leg->idle(); });
        HereLeg* leg = idle != m_legs.end() ? *idle : m_legs.emplace_back(new HereLeg(this));
        leg->start(std::move(job), awaits);
    }

    // In the order they were posted, one at a time.
    void runPosted(bool woken)
    {
        if (woken)
            m_queue->drainWake();
        while (const std::function<void()> task = m_queue->takeFirst(m_wakeBehind)) {
            const Running running(m_running);
            task();
        }
    }

private:
    // Walked by their place: a leg is never taken out, and one added meanwhile upsets nothing.
    void limitsDue()
    {
        for (std::size_t i = 0; i < m_legs.size(); ++i)
            m_legs[i]->limitDue();
    }

    void goOnReady()
    {
        epoll_event ready[ExchangeLine::m_MaxTogether];
        const int count = ::epoll_wait(m_sockets, ready, static_cast<int>(std::size(ready)), 0);
        for (int i = 0; i < count; ++i)
            static_cast<HereLeg*>(ready[i].data.ptr)->goOn();
    }

    std::shared_ptr<LandingQueue> m_queue;
    int m_sockets = -1;
    std::vector<HereLeg*> m_legs;
    DueTimer m_limits {[this] { limitsDue(); }};
    struct Running
    {
        explicit Running(int& tasks)
            : count(tasks)
        {
            ++count;
        }
        ~Running() { --count; }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;
        int& count;
    };
    // Tasks of runPosted() under way: one that waits in an event loop of its own is running.
    int m_running = 0;
    // Without the event dispatcher's word that a loop is about to wait, the loop is woken for
    // the tasks behind every task taken.
    bool m_wakeBehind = true;
};

void HereLeg::start(std::shared_ptr<TransportJob> job, TransportJob::Here awaits)
{
    m_job = std::move(job);
    m_handOverAt = QDeadlineTimer(ExchangeLine::m_HereLimit, Qt::PreciseTimer);
    m_landing->limitBy(m_handOverAt);
    if (!watch(awaits))
        handOver();
}

bool HereLeg::watch(TransportJob::Here awaits)
{
    const std::uint32_t events = awaits == TransportJob::Here::AwaitsWritable ? EPOLLOUT : EPOLLIN;
    const int socket = m_job->socketHandle();
    if (socket == m_watched && events == m_events && m_armed)
        return true;
    if (socket != m_watched)
        unwatch();
    epoll_event watched {};
    watched.events = events | EPOLLONESHOT;
    watched.data.ptr = this;
    const int operation = m_watched == -1 ? EPOLL_CTL_ADD : EPOLL_CTL_MOD;
    if (m_landing->sockets() == -1 || ::epoll_ctl(m_landing->sockets(), operation, socket, &watched) != 0)
        return false;
    m_watched = socket;
    m_events = events;
    m_armed = true;
    return true;
}

void HereLeg::limitDue()
{
    if (!m_job)
        return;
    if (m_handOverAt.hasExpired())
        handOver();
    else
        m_landing->limitBy(m_handOverAt);
}

void HereLeg::unwatch()
{
    if (m_watched == -1)
        return;
    if (m_armed)
        ::epoll_ctl(m_landing->sockets(), EPOLL_CTL_DEL, m_watched, nullptr);
    m_watched = -1;
    m_events = 0;
    m_armed = false;
}

void HereLeg::handOver()
{
    unwatch();
    ExchangeLine::here().carryOnElsewhere(std::exchange(m_job, nullptr));
}

void HereLeg::goOn()
{
    // The one event the socket was watched for came.
    m_armed = false;
    if (!m_job)
        return;
    // The exchange's landing and the line's end, posted as the job ends, run as this returns
    // rather than from another turn of the loop.
    m_landing->queue()->takeSoon();
    const TransportJob::Here next = m_job->goOnHere();
    switch (next) {
    case TransportJob::Here::Ended:
        unwatch();
        m_job.reset();
        ExchangeLine::here().endHere();
        break;
    case TransportJob::Here::CarryOnElsewhere:
        handOver();
        break;
    case TransportJob::Here::AwaitsWritable:
    case TransportJob::Here::AwaitsReadable:
        if (!watch(next))
            handOver();
        break;
    }
    // Last: what runs may start the next exchange on this leg.
    m_landing->runPosted(false);
}

namespace {

std::shared_ptr<LandingQueue> landingQueue()
{
    if (!t_landing)
        t_landing = new Landing(QCoreApplication::instance());
    return t_landing->queue();
}

} // namespace

ExchangeLine::ExchangeLine() = default;

ExchangeLine::~ExchangeLine() = default;

ExchangeLine& ExchangeLine::here()
{
    thread_local ExchangeLine line;
    return line;
}

void ExchangeLine::prepare()
{
    here();
    landingQueue();
    TransportThread::instance();
}

std::function<void(std::function<void()>)> ExchangeLine::poster()
{
    return [queue = landingQueue()](std::function<void()> task) { queue->post(std::move(task)); };
}

std::uint64_t ExchangeLine::join(Boarding boarding, bool alone)
{
    const std::uint64_t place = ++m_lastPlace;
    m_waiting.push_back({place, std::move(boarding), alone});
    pump();
    return place;
}

bool ExchangeLine::withdraw(std::uint64_t place)
{
    const auto found = std::find_if(m_waiting.begin(), m_waiting.end(),
        [place](const Waiting& waiting) { return waiting.place == place; });
    if (found == m_waiting.end())
        return false;
    m_waiting.erase(found);
    // What waited behind it may go now.
    pump();
    return true;
}

void ExchangeLine::hold()
{
    ++m_holds;
}

void ExchangeLine::release()
{
    QELT_ASSERT(m_holds > 0);
    if (m_holds > 0)
        --m_holds;
    pump();
}

void ExchangeLine::pump()
{
    // A boarding that ends an exchange at once posts its end; nothing it does comes back here
    // before it returns, but a guard keeps the line's order should that change.
    if (m_pumping)
        return;
    m_pumping = true;
    while (!m_waiting.empty() && m_holds == 0) {
        // One at a time, the next naming the session id of the reply before it, unless the server
        // keeps the session's id.
        const std::size_t together = MessageDispatcher::exchangesGoTogether() ? m_MaxTogether : 1;
        if (m_out >= together || (m_waiting.front().alone && m_out > 0))
            break;
        const Boarding boarding = std::move(m_waiting.front().boarding);
        m_waiting.pop_front();
        if (const std::shared_ptr<TransportJob> job = boarding())
            send(job);
    }
    m_pumping = false;
}

void ExchangeLine::send(const std::shared_ptr<TransportJob>& job)
{
    TransportThread* const transport = TransportThread::instance();
    QELT_ASSERT(transport);
    if (!transport)
        return;
    ++m_out;
    const TransportJob::Here awaits = job->goOnHere();
    switch (awaits) {
    case TransportJob::Here::Ended:
        endHere();
        return;
    case TransportJob::Here::CarryOnElsewhere:
        carryOnElsewhere(job);
        return;
    case TransportJob::Here::AwaitsWritable:
    case TransportJob::Here::AwaitsReadable:
        landingQueue();
        t_landing->goOnHere(job, awaits);
        return;
    }
}

void ExchangeLine::carryOnElsewhere(std::shared_ptr<TransportJob> job)
{
    TransportThread* const transport = TransportThread::instance();
    const auto post = poster();
    if (!transport) {
        job->cancel();
        post([] { ExchangeLine::here().ended(); });
        return;
    }
    transport->start(std::move(job), [post] { post([] { ExchangeLine::here().ended(); }); });
}

void ExchangeLine::endHere()
{
    // As a transport thread's end: after the exchange's own landing, which the job posted as it
    // ended.
    poster()([] { ExchangeLine::here().ended(); });
}

void ExchangeLine::ended()
{
    QELT_ASSERT(m_out > 0);
    if (m_out > 0)
        --m_out;
    pump();
}
