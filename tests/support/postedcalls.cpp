/*
 * Moves calls between threads through a mutex-guarded vector and a pipe: post() fills the vector
 * first and then writes the byte that makes the notifier start runPosted().
 */
#include "support/postedcalls.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

namespace talvessa::test {

PostedCalls::PostedCalls(QObject* parent)
    : QObject(parent)
{
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &PostedCalls::runPosted);
}

PostedCalls::~PostedCalls()
{
    delete m_notifier;
    for (int end : m_pipe) {
        if (end >= 0)
            ::close(end);
    }
}

void PostedCalls::post(std::function<void()> call)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(std::move(call));
    }
    const char wake = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_pipe[1], &wake, 1);
}

void PostedCalls::runPosted()
{
    char drained[64];
    // Emptied before the swap, so that a call posted after the swap still has its byte in the pipe
    // to wake the loop again.
    while (::read(m_pipe[0], drained, sizeof drained) > 0) { }
    std::vector<std::function<void()>> calls;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Swapped out so that the calls run unlocked: one of them may post() again.
        calls.swap(m_calls);
    }
    for (const std::function<void()>& call : calls)
        call();
}

} // namespace talvessa::test
