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

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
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

// How Google Benchmark's own flags ask the run to be shown: --benchmark_format (console, json or
// csv) and, for the console, --benchmark_color and --benchmark_counters_tabular. They are read as
// the library reads them: the environment (BENCHMARK_FORMAT, ...) gives the default and the last
// occurrence on the command line wins. The file report (--benchmark_out, --benchmark_out_format)
// the library makes itself.
struct Display
{
    std::string format = "console";
    std::string color = "auto";
    bool tabular = false;

    // Whether a flag's value means yes, as the library judges it.
    static bool truthy(const std::string& value)
    {
        if (value.empty())
            return true;
        std::string lower;
        for (const char c : value)
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower.size() == 1)
            return std::isalnum(static_cast<unsigned char>(lower[0])) && lower != "0" && lower != "f"
                && lower != "n";
        return lower != "false" && lower != "no" && lower != "off";
    }

    static Display fromArguments(const std::vector<char*>& arguments)
    {
        Display display;
        const auto fromEnvironment = [](const char* name, std::string* value) {
            if (const char* set = std::getenv(name))
                *value = set;
        };
        fromEnvironment("BENCHMARK_FORMAT", &display.format);
        fromEnvironment("BENCHMARK_COLOR", &display.color);
        std::string tabular = "false";
        fromEnvironment("BENCHMARK_COUNTERS_TABULAR", &tabular);
        display.tabular = truthy(tabular);
        for (const char* argument : arguments) {
            const std::string text = argument ? argument : "";
            // "--flag=value", or for a yes-or-no flag "--flag" alone.
            const auto value = [&text](const char* flag, bool bare, std::string* into) {
                const std::string prefix = std::string("--") + flag;
                if (bare && text == prefix) {
                    into->clear();
                    return true;
                }
                if (text.compare(0, prefix.size() + 1, prefix + "=") != 0)
                    return false;
                *into = text.substr(prefix.size() + 1);
                return true;
            };
            std::string found;
            if (value("benchmark_format", false, &found))
                display.format = found;
            else if (value("benchmark_color", false, &found))
                display.color = found;
            else if (value("benchmark_counters_tabular", true, &found))
                display.tabular = truthy(found);
        }
        return display;
    }

    // The reporter of the format; null for a format the library does not know.
    std::unique_ptr<benchmark::BenchmarkReporter> reporter() const
    {
        if (format == "json")
            return std::make_unique<benchmark::JSONReporter>();
        if (format == "csv") {
            // Deprecated in the library, which still offers it through the same flag.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
            return std::make_unique<benchmark::CSVReporter>();
#pragma GCC diagnostic pop
        }
        if (format != "console")
            return nullptr;
        const bool colored = color == "auto" ? ::isatty(STDOUT_FILENO) != 0 : truthy(color);
        int options = colored ? benchmark::ConsoleReporter::OO_Color : benchmark::ConsoleReporter::OO_None;
        if (tabular)
            options |= benchmark::ConsoleReporter::OO_Tabular;
        return std::make_unique<benchmark::ConsoleReporter>(
            static_cast<benchmark::ConsoleReporter::OutputOptions>(options));
    }
};

// Shows the run in the format the flags ask for and keeps the names of the runs that ended in
// an error.
class Reporter : public benchmark::BenchmarkReporter
{
public:
    explicit Reporter(std::unique_ptr<benchmark::BenchmarkReporter> shown)
        : m_shown(std::move(shown))
    { }

    bool ReportContext(const Context& context) override { return m_shown->ReportContext(context); }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred)
                m_failed.push_back(run.benchmark_name() + ": " + run.error_message);
        }
        m_shown->ReportRuns(runs);
    }

    void Finalize() override { m_shown->Finalize(); }

    const std::vector<std::string>& failed() const { return m_failed; }

private:
    std::unique_ptr<benchmark::BenchmarkReporter> m_shown;
    std::vector<std::string> m_failed;
};

// Runs the benchmarks the command line selects, shown as Google Benchmark's flags ask and written
// to the file they name. The exit status is 1 when a benchmark reported an error (SkipWithError)
// or none was selected, so that a benchmark that no longer runs fails the test run instead of
// printing a line nobody reads, and for a format the library does not know.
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
    // Judged before the library reads the flags: it would print its usage and end the program
    // with status 0 on a format it does not know.
    std::unique_ptr<benchmark::BenchmarkReporter> shown = Display::fromArguments(arguments).reporter();
    if (!shown) {
        std::fprintf(stderr, "unknown benchmark format: console, json or csv\n");
        return 1;
    }
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;
    Reporter reporter(std::move(shown));
    const size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const std::string& failure : reporter.failed())
        std::fprintf(stderr, "benchmark failed: %s\n", failure.c_str());
    return ran == 0 || !reporter.failed().empty() ? 1 : 0;
}

} // namespace benchrun
