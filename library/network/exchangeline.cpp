#include "network/exchangeline.h"

#include "network/messagedispatcher.h"
#include "network/transportthread.h"

#include "database/lib/qeltassert.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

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

    // From any thread.
    void post(std::function<void()> task)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_posted.push_back(std::move(task));
        }
        if (!m_open)
            return;
        const char wake = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_pipe[1], &wake, 1);
    }

    std::vector<std::function<void()>> take()
    {
        char drained[64];
        while (m_open && ::read(m_pipe[0], drained, sizeof drained) > 0) { }
        std::vector<std::function<void()>> posted;
        const std::lock_guard<std::mutex> lock(m_mutex);
        posted.swap(m_posted);
        return posted;
    }

private:
    int m_pipe[2] = {-1, -1};
    bool m_open = false;
    std::mutex m_mutex;
    std::vector<std::function<void()>> m_posted;
};

namespace {

// The event loop's side of a landing queue.
class Landing : public QObject
{
public:
    explicit Landing(QObject* parent)
        : QObject(parent)
        , m_queue(std::make_shared<LandingQueue>())
    {
        if (m_queue->readEnd() < 0)
            return;
        auto* notifier = new QSocketNotifier(m_queue->readEnd(), QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, &Landing::runPosted);
    }

    const std::shared_ptr<LandingQueue>& queue() const { return m_queue; }

private:
    void runPosted()
    {
        // In the order the transport threads posted them.
        for (const std::function<void()>& task : m_queue->take())
            task();
    }

    std::shared_ptr<LandingQueue> m_queue;
};

// This thread's landing; made with the first exchange, a child of the application object.
thread_local QPointer<Landing> t_landing;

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
    const auto post = poster();
    transport->start(job, [post] { post([] { ExchangeLine::here().ended(); }); });
}

void ExchangeLine::ended()
{
    QELT_ASSERT(m_out > 0);
    if (m_out > 0)
        --m_out;
    pump();
}
