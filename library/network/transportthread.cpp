#include "network/transportthread.h"

#include "network/message.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <string>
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
    if (m_message)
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
    if (m_message) {
        m_message->abort();
        return true;
    }
    // Still waiting for its turn: nothing is on the wire to wait for.
    m_finished = true;
    if (m_wake)
        m_wake();
    m_ended.notify_all();
    return true;
}

void TransportJob::setMessage(std::unique_ptr<Message> message)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_message = std::move(message);
    // Cancelled while it waited for its turn: it must not get onto the wire.
    if (m_cancelled && m_message)
        m_message->abort();
}

void TransportJob::failUnsent()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_finished)
        return;
    m_result = -1;
    m_finished = true;
    if (m_wake && (!m_cancelled || m_givenUp))
        m_wake();
    m_ended.notify_all();
}

void TransportJob::run()
{
    bool cancelled = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        cancelled = m_cancelled || !m_message || m_finished;
        if (m_finished)
            return;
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

// Set in a child process made by fork(): the threads did not come along. A mark rather than a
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
    if (thread.m_threads.empty() || forked)
        return nullptr;
    return &thread;
}

TransportThread::TransportThread()
{
    ::pthread_atfork(nullptr, nullptr, &markForked);
    std::lock_guard<std::mutex> lock(m_mutex);
    // Without a first thread every exchange blocks the thread that dispatches it.
    addThread();
}

TransportThread::~TransportThread()
{
    if (m_threads.empty())
        return;
    if (forked) {
        // A fork has no transport threads to join.
        for (std::thread& thread : m_threads)
            thread.detach();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        for (const Handed& handed : m_queue)
            handed.job->cancel();
        for (const std::shared_ptr<TransportJob>& job : m_running)
            job->cancel();
    }
    m_work.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void TransportThread::addThread()
{
    try {
        m_threads.emplace_back([this] { serve(); });
        const std::string name = m_threads.size() == 1 ? std::string("transport")
                                                       : "transport " + std::to_string(m_threads.size());
        pthread_setname_np(m_threads.back().native_handle(), name.c_str());
    } catch (const std::system_error&) {
        // The jobs wait for the threads there are.
    }
}

void TransportThread::start(std::shared_ptr<TransportJob> job, bool alone, std::function<void()> ended)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back({std::move(job), alone, std::move(ended)});
        // A thread of its own for every job that no waiting thread will take.
        if (m_queue.size() > m_waiting && m_threads.size() < m_MaxThreads)
            addThread();
    }
    m_work.notify_all();
}

bool TransportThread::idle()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queue.empty() && m_running.empty();
}

bool TransportThread::mayStart() const
{
    return !m_queue.empty() && !m_aloneRunning && (!m_queue.front().alone || m_running.empty());
}

void TransportThread::serve()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        ++m_waiting;
        m_work.wait(lock, [this] { return mayStart() || (m_stopping && m_queue.empty()); });
        --m_waiting;
        if (m_queue.empty())
            return;
        Handed next = std::move(m_queue.front());
        m_queue.pop_front();
        m_running.push_back(next.job);
        m_aloneRunning = next.alone;
        lock.unlock();
        next.job->run();
        lock.lock();
        m_running.erase(std::find(m_running.begin(), m_running.end(), next.job));
        m_aloneRunning = false;
        // The next job may start now: one that goes alone waited for this one.
        m_work.notify_all();
        // A cancelled job goes here, with its message and connection; outside the lock, since
        // closing a socket may take a moment.
        lock.unlock();
        next.job.reset();
        if (next.ended)
            next.ended();
        lock.lock();
    }
}
