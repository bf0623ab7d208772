#pragma once

// What the two files of lists_bench share (listsbench.cpp, listsbench_browsers.cpp): the row
// counts of the lists and the timing of a listing that goes through the event loop.

#include "benchmarkrun.h"
#include "turnwatch.h"

#include "gui/window/abstractmainwindow.h"
#include "gui/window/listingslices.h"
#include "gui/window/requestledger.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <functional>

namespace listsbench {

// The row counts of every list; the two browsers also list 100,000: the document browser to show
// that it stays in proportion, the message browser that its turns stay short.
inline void rows(benchrun::Family* family)
{
    benchrun::sizes(family, {1000, 10000});
}

inline void browserRows(benchrun::Family* family)
{
    benchrun::sizes(family, {1000, 10000, 100000});
}

// The page faults the process has taken so far that needed no reading from disk: each a page of
// memory touched for the first time since the process took it from the system.
inline long pageFaults()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Times `list`, a listing with the events it posts and the answers it waits for, each run until
// `listed()` counts every row; a run that lists fewer within half a minute stops the benchmark
// with `failure`. PageFaults counts those of a listing, the test server's included: memory given
// back and taken anew between listings shows there.
// Whether the window's listing is in: none of its requests on its way and no listing going in a
// slice at a time. A listing keeps the rows it replaces until its own come, so a count of rows
// that matches the one before tells nothing.
inline bool listingIn(const AbstractMainWindow& window)
{
    return !window.requests().waits() && ListingSlices::listsBusy() == 0;
}

inline void timeListing(benchmark::State& state, int count, const std::function<void()>& list,
    const std::function<int()>& listed, const char* failure)
{
    benchturns::TurnWatch turns;
    const long faultsBefore = pageFaults();
    turns.start();
    for (auto _ : state) {
        list();
        const QDeadlineTimer deadline(30000);
        while (listed() != count && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        if (listed() != count) {
            state.SkipWithError(failure);
            break;
        }
    }
    turns.stop();
    state.counters["LongestTurnMs"] = turns.longestMs();
    state.counters["PageFaults"] = benchmark::Counter(
        static_cast<double>(pageFaults() - faultsBefore), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * count);
}

} // namespace listsbench
