#pragma once

// The runner the distant network benchmarks share: an action timed from the user's input to the
// window showing its result, through a proxy that delays every byte 50 ms each way and straight
// to the loopback server, reported beside the bound of the protocol's levels.

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

namespace benchsession {
struct LoggedOnBus;
}

namespace distantbench {

constexpr std::chrono::milliseconds OneWay(50);
// Two round trips: the connection's handshake and the request with its reply.
constexpr double LevelMs = 200;

// The time of one action. A dialog's answer moves its ends where the user's input and the result
// are inside the dialog: restart() at the press of its OK, stop() once a picker is up.
struct Stopwatch
{
    void restart()
    {
        clock.start();
        stoppedMs = -1;
    }
    void stop()
    {
        if (stoppedMs < 0)
            stoppedMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    }

    QElapsedTimer clock;
    double stoppedMs = -1;
};

// Runs the event loop until shown() holds, for a minute at most; the milliseconds it took, or a
// negative number when it never held. Timed on `watch` when one is given.
double until(const std::function<bool()>& shown, const std::function<void()>& act, Stopwatch* watch = nullptr);

// Runs the event loop until no exchange is in flight.
void untilSettled();

// One action, timed through the proxy and straight to the server: prepare() sets the window back
// (untimed, straight to the server), act() is the user's input, shown() whether the window shows
// the result. `watch` is the action's own when a dialog's answer marks where it starts or ends.
struct Action
{
    std::function<void()> prepare;
    std::function<void()> act;
    std::function<bool()> shown;
    double boundMs;
    Stopwatch* watch = nullptr;
};

// Times the action through the proxy and on loopback, after one untimed run on loopback.
void timeAction(benchmark::State& state, benchsession::LoggedOnBus& bus, const Action& action);

// The iterations every distant network benchmark runs with.
void distant(benchmark::internal::Benchmark* family);

} // namespace distantbench
