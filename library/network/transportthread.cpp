#include "network/transportthread.h"

#include "network/message.h"

#include <pthread.h>

#include <atomic>
#include <system_error>
#include <utility>

TransportJob::TransportJob(std::unique_ptr<Message> message, std::string serverName)
    : m_message(std::move(message))
    , m_serverName(std::move(serverName))
{ }

TransportJob::~TransportJob() = default;

std::string TransportJob::serverName() const
{
    return m_serverName;
}

bool TransportJob::isFinished() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_finished && (!m_cancelled || m_givenUp);
}

void TransportJob::setWake(std::function<void()> wake)
{
    // Called under the mutex, so that once this returns an earlier wake cannot be running.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_wake = std::move(wake);
    if (m_finished && m_wake)
        m_wake();
}

bool TransportJob::cancel()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_finished)
        return false;
    m_cancelled = true;
    m_message->abort();
    return true;
}

bool TransportJob::giveUp()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_finished)
        return false;
    m_cancelled = true;
    m_givenUp = true;
    m_message->abort();
    return true;
}

void TransportJob::run()
{
    bool cancelled = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        cancelled = m_cancelled;
    }
    int result = -1;
    if (!cancelled) {
        try {
            if (m_message->connect() != -1 && m_message->send() != -1 && m_message->receive() != -1)
                result = 0;
        } catch (...) {
            // Nothing may leave the transport thread; a reply too large to be held is no reply.
            result = -1;
        }
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_result = result;
    m_finished = true;
    // A job given up for the client wakes its waiter, which did not cancel it and waits for its end.
    if (m_wake && (!m_cancelled || m_givenUp))
        m_wake();
    m_ended.notify_all();
}

bool TransportJob::waitFor(std::chrono::milliseconds time)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_ended.wait_for(lock, time, [this] { return m_finished; }) && !m_cancelled;
}

bool TransportJob::isCancelled() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cancelled;
}

int TransportJob::result() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_result;
}

std::unique_ptr<Message> TransportJob::takeMessage()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::move(m_message);
}

bool TransportJob::requestSent() const
{
    // The message stays with the job until the dispatching thread takes it; only its atomic mark
    // is read while the transport thread may still use it.
    return m_message && m_message->requestSent();
}

namespace {

// Set in a child process made by fork(): the thread did not come along. A mark rather than a
// getpid() call in instance(), which every exchange passes through.
std::atomic<bool> forked {false};

void markForked()
{
    forked = true;
}

} // namespace

TransportThread* TransportThread::instance()
{
    static TransportThread thread;
    if (!thread.m_thread.joinable() || forked)
        return nullptr;
    return &thread;
}

TransportThread::TransportThread()
{
    ::pthread_atfork(nullptr, nullptr, &markForked);
    try {
        m_thread = std::thread([this] { serve(); });
        pthread_setname_np(m_thread.native_handle(), "transport");
    } catch (const std::system_error&) {
        // No thread: every exchange blocks the thread that dispatches it.
    }
}

TransportThread::~TransportThread()
{
    if (!m_thread.joinable())
        return;
    if (forked) {
        // A fork has no transport thread to join.
        m_thread.detach();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        for (const std::shared_ptr<TransportJob>& job : m_queue)
            job->cancel();
        if (m_running)
            m_running->cancel();
    }
    m_work.notify_one();
    m_thread.join();
}

void TransportThread::start(std::shared_ptr<TransportJob> job)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(std::move(job));
    }
    m_work.notify_one();
}

bool TransportThread::idle()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queue.empty() && !m_running;
}

void TransportThread::serve()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_work.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty())
            return;
        m_running = std::move(m_queue.front());
        m_queue.pop_front();
        std::shared_ptr<TransportJob> job = m_running;
        lock.unlock();
        job->run();
        lock.lock();
        m_running.reset();
        // A cancelled job goes here, with its message and connection; outside the lock, since
        // closing a socket may take a moment.
        lock.unlock();
        job.reset();
        lock.lock();
    }
}
