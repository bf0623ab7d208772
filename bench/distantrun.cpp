// The runner of the distant network benchmarks (distantnetworkbench.cpp): each action run through
// the delaying proxy and straight to the server, with an optional trace of the requests as the
// server reads them.

#include "distantrun.h"

#include "benchmarkrun.h"
#include "delayingproxy.h"
#include "loggedonbus.h"

#include "network/exchangeflight.h"
#include "network/messagedispatcher.h"

#include "support/server/testserver.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>

namespace distantbench {

using benchsession::LoggedOnBus;
using talvessa::test::ServerRequest;
using talvessa::test::TestServer;

namespace {

// With TALVESSA_DISTANT_TRACE set, each run through the proxy writes "run" to the error stream,
// and a line for each of its requests as the server reads it: the milliseconds since the run
// began, its opcode and minor opcode. Requests one after another arrive a level (200 ms) apart;
// those that went together, at once.
struct RequestTrace
{
    bool written = false;
    std::atomic<bool> on {false};
    std::atomic<std::int64_t> sinceNs {0};
};

std::int64_t steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void traceRequests(TestServer& server, RequestTrace& trace)
{
    if (qEnvironmentVariableIsEmpty("TALVESSA_DISTANT_TRACE"))
        return;
    trace.written = true;
    server.setRequestHook([&trace](const ServerRequest& request) {
        if (trace.on)
            std::fprintf(stderr, "+%lld ms opcode %d/%d\n",
                static_cast<long long>((steadyNs() - trace.sinceNs) / 1000000), request.majorOpcode,
                request.minorOpcode);
    });
}

} // namespace

// Runs the event loop until shown() holds, for a minute at most; the milliseconds it took, or a
// negative number when it never held. Timed on `watch` when one is given.
double until(const std::function<bool()>& shown, const std::function<void()>& act, Stopwatch* watch)
{
    // A tick, so that the loop looks again while nothing arrives.
    QTimer tick;
    tick.start(2);
    Stopwatch own;
    Stopwatch& timing = watch ? *watch : own;
    timing.restart();
    act();
    const QDeadlineTimer deadline(std::chrono::minutes(1));
    while (!shown()) {
        if (deadline.hasExpired())
            return -1;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    timing.stop();
    return timing.stoppedMs;
}

void untilSettled()
{
    until([] { return ExchangeFlight::inFlight() == 0; }, [] {});
}

void timeAction(benchmark::State& state, LoggedOnBus& bus, const Action& action)
{
    DelayingProxy proxy(bus.server.port(), OneWay);
    RequestTrace trace;
    traceRequests(bus.server, trace);
    const auto once = [&](int port) {
        MessageDispatcher::setServerPort(bus.server.port());
        action.prepare();
        benchsession::settle();
        untilSettled();
        MessageDispatcher::setServerPort(port);
        trace.sinceNs = steadyNs();
        trace.on = port == proxy.port();
        if (trace.written && trace.on)
            std::fprintf(stderr, "run\n");
        const double ms = until(action.shown, action.act, action.watch);
        // What the action started after its result showed is not left to the next run.
        untilSettled();
        trace.on = false;
        return ms;
    };
    // One run straight to the server first, untimed: the first action of a session sends its
    // requests one at a time until a reply shows that the server keeps the session id, and a
    // timed run that started a session's exchanges would time that once-only level with it.
    if (once(bus.server.port()) < 0) {
        state.SkipWithError("the window did not show the result");
        return;
    }
    double loopbackMs = 0;
    for (auto _ : state) {
        const double distant = once(proxy.port());
        const double loopback = once(bus.server.port());
        if (distant < 0 || loopback < 0) {
            state.SkipWithError("the window did not show the result");
            break;
        }
        state.SetIterationTime(distant / 1e3);
        loopbackMs += loopback;
    }
    MessageDispatcher::setServerPort(bus.server.port());
    bus.server.setRequestHook({});
    const double runs = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["loopback_ms"] = loopbackMs / runs;
    state.counters["bound_ms"] = action.boundMs;
}

void distant(benchmark::internal::Benchmark* family)
{
    benchrun::iterations(family, 5)->UseManualTime()->Unit(benchmark::kMillisecond);
}

} // namespace distantbench
