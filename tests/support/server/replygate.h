#pragma once

#include "support/timeoutfactor.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace talvessa::test {

// Holds the server thread (in a frame hook or a handler) until the test opens the gate, so a test
// decides when a reply goes out. The hold is bounded: a test that fails before it opens the gate
// cannot hang the server. A hook often holds a gate the test made on its stack; the server may
// read a request after that test has ended and run the hook then. A gate is therefore found by
// its address in a table of the gates alive: a gate that is gone holds and opens nothing, and one
// that goes while held lets its holders go.
class ReplyGate
{
public:
    ReplyGate()
        : m_state(std::make_shared<State>())
    {
        const std::lock_guard<std::mutex> lock(table().mutex);
        table().alive[this] = m_state;
    }
    ~ReplyGate()
    {
        {
            const std::lock_guard<std::mutex> lock(table().mutex);
            table().alive.erase(this);
        }
        release(*m_state);
    }
    ReplyGate(const ReplyGate&) = delete;
    ReplyGate& operator=(const ReplyGate&) = delete;

    // True when the gate was opened, false when the limit passed first or the gate is gone.
    bool hold(std::chrono::milliseconds limit = std::chrono::seconds(20))
    {
        const std::shared_ptr<State> state = alive();
        if (!state)
            return false;
        std::unique_lock<std::mutex> lock(state->mutex);
        return state->opened.wait_for(lock, scaled(limit), [&state] { return state->open; });
    }
    void open()
    {
        if (const std::shared_ptr<State> state = alive())
            release(*state);
    }

private:
    struct State
    {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
    };
    struct Table
    {
        std::mutex mutex;
        std::unordered_map<const ReplyGate*, std::shared_ptr<State>> alive;
    };
    static Table& table()
    {
        static Table gates;
        return gates;
    }
    // The state of this gate while it lives; null once it is gone. Only the address is read.
    std::shared_ptr<State> alive() const
    {
        const std::lock_guard<std::mutex> lock(table().mutex);
        const auto found = table().alive.find(this);
        return found == table().alive.end() ? nullptr : found->second;
    }
    static void release(State& state)
    {
        const std::lock_guard<std::mutex> lock(state.mutex);
        state.open = true;
        state.opened.notify_all();
    }

    std::shared_ptr<State> m_state;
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
