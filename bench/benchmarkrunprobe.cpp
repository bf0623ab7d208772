// A benchmark program for the test of the run every benchmark program shares (benchmarkrun.h):
// one benchmark that runs and one that, with TALVESSA_BENCHMARK_PROBE_ERROR set, reports an error
// as a benchmark that can no longer run does.

#include "benchmarkrun.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void Runs(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(state.iterations());
}
BENCHMARK(Runs);

void ReportsAnError(benchmark::State& state)
{
    if (std::getenv("TALVESSA_BENCHMARK_PROBE_ERROR"))
        state.SkipWithError("asked to fail");
    for (auto _ : state)
        benchmark::DoNotOptimize(state.iterations());
}
BENCHMARK(ReportsAnError);

} // namespace

int main(int argc, char** argv)
{
    return benchrun::run(argc, argv);
}
