#pragma once

// What every benchmark program shares: the run-once mode in which the test run starts it, and
// the end of main that turns a benchmark that could not run into a failed program.
//
// With TALVESSA_BENCHMARK_ONCE set in the environment, every benchmark runs once: at its
// smallest size only, one iteration, one repetition. That run shows that each benchmark still
// works, at little cost; its times mean nothing. The sizes and fixed iteration counts are chosen
// when the benchmarks are registered, before main runs, so they read the variable through
// once() and the helpers below.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

namespace benchrun {

using Family = benchmark::internal::Benchmark;

inline bool once()
{
    static const bool set = std::getenv("TALVESSA_BENCHMARK_ONCE") != nullptr;
    return set;
}

// The sizes a benchmark runs at, smallest first; a run-once takes the first.
inline Family* sizes(Family* family, std::initializer_list<std::int64_t> values)
{
    for (const std::int64_t value : values) {
        family->Arg(value);
        if (once())
            break;
    }
    return family;
}

// A fixed number of iterations; one in a run-once.
inline Family* iterations(Family* family, benchmark::IterationCount count)
{
    return family->Iterations(once() ? 1 : count);
}

// A minimum time of the benchmark's own; one iteration in a run-once.
inline Family* minTime(Family* family, double seconds)
{
    return once() ? family->Iterations(1) : family->MinTime(seconds);
}

// The console's report, keeping the names of the runs that ended in an error.
class Reporter : public benchmark::ConsoleReporter
{
public:
    Reporter()
        : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Color : OO_None)
    { }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred)
                m_failed.push_back(run.benchmark_name() + ": " + run.error_message);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    const std::vector<std::string>& failed() const { return m_failed; }

private:
    std::vector<std::string> m_failed;
};

// Runs the benchmarks the command line selects. The exit status is 1 when a benchmark reported
// an error (SkipWithError) or none was selected, so that a benchmark that no longer runs fails
// the test run instead of printing a line nobody reads.
inline int run(int argc, char** argv)
{
    std::vector<char*> arguments(argv, argv + argc);
    // A run-once takes one iteration of every benchmark without a count of its own.
    std::string minimum = "--benchmark_min_time=0.000000001";
    std::string repetitions = "--benchmark_repetitions=1";
    if (once()) {
        arguments.push_back(minimum.data());
        arguments.push_back(repetitions.data());
    }
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;
    Reporter reporter;
    const size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const std::string& failure : reporter.failed())
        std::fprintf(stderr, "benchmark failed: %s\n", failure.c_str());
    return ran == 0 || !reporter.failed().empty() ? 1 : 0;
}

} // namespace benchrun
