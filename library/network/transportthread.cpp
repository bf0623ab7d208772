#include "network/transportthread.h"

#include "network/message.h"

#include "core/lib/heap.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <system_error>
#include <utility>

TransportJob::TransportJob(std::unique_ptr<Message> message)
    : m_message(std::move(message))
{ }

TransportJob::~TransportJob() = default;

void TransportJob::setWake(std::function<void()> wake)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_wake = std::move(wake);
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

TransportJob::Here TransportJob::goOnHere()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_finished)
            return Here::Ended;
        if (m_cancelled || !m_message) {
            m_finished = true;
            return Here::Ended;
        }
    }
    int result = -1;
    try {
        Message::Awaits awaits = Message::Awaits::Nothing;
        switch (m_message->exchangeWithoutWaiting(awaits)) {
        case MessageChannel::Progress::Pending:
            if (awaits == Message::Awaits::Writable)
                return Here::AwaitsWritable;
            if (awaits == Message::Awaits::Readable)
                return Here::AwaitsReadable;
            return Here::CarryOnElsewhere;
        case MessageChannel::Progress::Done:
            result = 0;
            if (m_opening)
                m_opening(*m_message);
            break;
        case MessageChannel::Progress::Failed:
            break;
        }
    } catch (...) {
        // A reply too large to be held is no reply.
        result = -1;
    }
    finish(result);
    return Here::Ended;
}

int TransportJob::socketHandle() const
{
    return m_message ? m_message->socketHandle() : -1;
}

void TransportJob::run()
{
    bool cancelled = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_finished)
            return;
        cancelled = m_cancelled || !m_message;
    }
    int result = -1;
    if (!cancelled) {
        try {
            m_message->blockFromNowOn();
            if (m_message->connect() != -1 && m_message->send() != -1 && m_message->receive() != -1) {
                result = 0;
                if (m_opening)
                    m_opening(*m_message);
            }
        } catch (...) {
            // Nothing may leave the transport thread; a reply too large to be held is no reply.
            result = -1;
        }
    }
    finish(result);
}

void TransportJob::finish(int result)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_result = result;
    m_finished = true;
    if (m_wake && !m_cancelled)
        m_wake();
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
    // The message stays with the job until the thread that started it takes it; only its atomic
    // mark is read while the transport thread may still use it.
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
    // Without a first thread no exchange can be made.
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

void TransportThread::start(std::shared_ptr<TransportJob> job, std::function<void()> ended)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back({std::move(job), std::move(ended)});
        // A thread of its own for every job that no waiting thread will take.
        if (m_queue.size() > m_waiting && m_threads.size() < m_MaxThreads)
            addThread();
    }
    m_work.notify_one();
}

void TransportThread::giveBackHeaps()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_giveBack;
    }
    m_work.notify_all();
}

void TransportThread::serve()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    std::uint64_t givenBack = m_giveBack;
    for (;;) {
        ++m_waiting;
        m_work.wait(lock, [this, givenBack] { return !m_queue.empty() || m_stopping || m_giveBack != givenBack; });
        --m_waiting;
        if (m_giveBack != givenBack) {
            givenBack = m_giveBack;
            lock.unlock();
            heap::giveBackThreadHeap();
            lock.lock();
            continue;
        }
        if (m_queue.empty())
            return;
        Handed next = std::move(m_queue.front());
        m_queue.pop_front();
        m_running.push_back(next.job);
        lock.unlock();
        next.job->run();
        lock.lock();
        m_running.erase(std::find(m_running.begin(), m_running.end(), next.job));
        // A cancelled job goes here, with its message and connection; outside the lock, since
        // closing a socket may take a moment.
        lock.unlock();
        next.job.reset();
        if (next.ended)
            next.ended();
        lock.lock();
    }
}
