#pragma once

#include "support/timeoutfactor.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace talvessa::test {

// Holds the server thread (in a frame hook or a handler) until the test opens the gate, so a test
// decides when a reply goes out. The hold is bounded: a test that fails before it opens the gate
// cannot hang the server.
class ReplyGate
{
public:
    // True when the gate was opened, false when the limit passed first.
    bool hold(std::chrono::milliseconds limit = std::chrono::seconds(20))
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_opened.wait_for(lock, scaled(limit), [this] { return m_open; });
    }
    void open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_opened.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open = false;
};

// A gate for a frame hook to hold one reply at, with what the hook saw, made with
// std::make_shared and captured by the hook by value: a connection thread that took the hook
// before the test removed it may still run it after the test's own variables have gone.
struct HeldReply
{
    ReplyGate gate;
    // Frames of the reply's kind the hook saw, and whether it holds (or held) one.
    std::atomic<int> seen {0};
    std::atomic<bool> held {false};
};

} // namespace talvessa::test
