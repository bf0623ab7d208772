#pragma once

#include <QObject>

#include <functional>
#include <mutex>
#include <vector>

class QSocketNotifier;

namespace talvessa::test {

// Runs on the thread that made it the calls that another thread (a server's frame hook, say)
// posts, in the order posted, from that thread's event loop. Qt's queued calls do the same, but
// hand the call over under a lock that the race detector (./setup.sh tsan) cannot see, which it
// then reports as a race in the call; here the call is handed over under a std::mutex, and a
// pipe wakes the event loop.
class PostedCalls : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PostedCalls)

public:
    explicit PostedCalls(QObject* parent = nullptr);
    ~PostedCalls() override;

    // From any thread.
    void post(std::function<void()> call);

private:
    void runPosted();

    int m_pipe[2] = {-1, -1};
    QSocketNotifier* m_notifier = nullptr;
    std::mutex m_mutex;
    std::vector<std::function<void()>> m_calls;
};

} // namespace talvessa::test
