#include "security/corethreads.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <sched.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace corethreads {

std::size_t AvailableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<std::size_t>(CPU_COUNT(&set));
    const unsigned int cores = std::thread::hardware_concurrency();
    return cores > 0 ? cores : 1;
}

namespace {

// Helper threads, one for every available core but the calling thread's, started at the first
// batch and kept until the process ends. A batch of jobs is shared out between the
// calling thread and whichever threads wake while it lasts; a thread that wakes late finds the
// batch closed and sleeps on, so a busy machine slows a batch down to the calling thread's pace
// at worst. run() returns once every job has run and no thread is still in the batch.
// Without threads (one core, none could be started, or a forked process, which inherits none)
// the calling thread runs the jobs alone.
class Threads
{
public:
    static Threads& instance()
    {
        static Threads threads;
        return threads;
    }

    // Runs job(i) for every i below count. The job must not throw.
    void run(std::size_t count, const std::function<void(std::size_t)>& job)
    {
        std::lock_guard<std::mutex> batch(m_batchMutex);
        if (m_threads.empty() || count < 2 || ::getpid() != m_process) {
            for (std::size_t i = 0; i < count; ++i)
                job(i);
            return;
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_job = &job;
            m_count = count;
            m_next = 0;
            m_open = true;
        }
        m_wake.notify_all();
        work();
        std::unique_lock<std::mutex> lock(m_mutex);
        m_open = false;
        m_done.wait(lock, [this] { return m_inBatch == 0; });
        m_job = nullptr;
    }

private:
    Threads()
        : m_process(::getpid())
    {
        for (std::size_t t = 1; t < AvailableCores(); ++t) {
            try {
                m_threads.emplace_back([this] { serve(); });
            } catch (const std::system_error&) {
                break;
            }
        }
    }

    ~Threads()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
    }

    void work()
    {
        for (std::size_t i = m_next++; i < m_count; i = m_next++)
            (*m_job)(i);
    }

    void serve()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stopping || (m_open && m_next < m_count); });
            if (m_stopping)
                return;
            ++m_inBatch;
            lock.unlock();
            work();
            lock.lock();
            if (--m_inBatch == 0 && !m_open)
                m_done.notify_one();
        }
    }

    const pid_t m_process;
    std::vector<std::thread> m_threads;
    std::mutex m_batchMutex;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    // The batch: set while no thread is in it, read by the threads that enter it.
    const std::function<void(std::size_t)>* m_job = nullptr;
    std::size_t m_count = 0;
    std::atomic<std::size_t> m_next {0};
    bool m_open = false;
    std::size_t m_inBatch = 0;
    bool m_stopping = false;
};

} // namespace

void RunOnAllCores(std::size_t count, const std::function<void(std::size_t)>& job)
{
    Threads::instance().run(count, job);
}

} // namespace corethreads
