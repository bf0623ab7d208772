// Start-up to the first painted main window, each program in a fresh process per iteration:
//   Startup/<display>/BareWindow     a bare QApplication and empty QMainWindow (the baseline)
//   Startup/<display>/ClientConsole  the real client, up to its console painted
// on two displays: "offscreen" (Qt's offscreen platform: no display server, and a window that
// shows no text never loads a font), and "xvfb" (a virtual X server that the benchmark starts
// for itself, as a user's desktop would have it: connection, fonts and all; skipped without
// Xvfb). Every run has the same clean environment: an empty home folder (no settings), no
// variable of the client's own. A probe library preloaded into the program reports the first
// paint of a main window and ends the process there; the time runs from the spawn to that
// report, and peak_MiB is the child's peak resident set size as wait4 reports it.

#include "benchmarkrun.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

namespace {

struct Run
{
    bool shown = false;
    double seconds = 0;
    double peakMiB = 0;
};

// The home folder of every start, made under the temporary folder (TMPDIR, as the test run sets
// it) at first use and removed with everything the programs wrote into it when the benchmark
// ends. The programs get a temporary folder ("tmp") and a runtime folder ("run") inside it, so
// that nothing of theirs lands elsewhere.
class ScratchFolder
{
public:
    ~ScratchFolder()
    {
        if (!m_path.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(m_path, ignored);
        }
    }

    // Empty when no folder could be made.
    const std::string& path()
    {
        if (!m_tried) {
            m_tried = true;
            const char* base = std::getenv("TMPDIR");
            std::string pattern = std::string(base && *base ? base : "/tmp") + "/talvessa-startup-XXXXXX";
            if (::mkdtemp(pattern.data())) {
                m_path = pattern;
                ::mkdir((m_path + "/run").c_str(), 0700);
                ::mkdir((m_path + "/tmp").c_str(), 0700);
            }
        }
        return m_path;
    }

private:
    bool m_tried = false;
    std::string m_path;
};

ScratchFolder g_scratch;

// A virtual X server for the xvfb runs, started at first use on a display it picks itself and
// ended with the benchmark.
class VirtualDisplay
{
public:
    ~VirtualDisplay()
    {
        if (m_server > 0) {
            ::kill(m_server, SIGTERM);
            ::waitpid(m_server, nullptr, 0);
        }
    }

    // ":<n>", or nothing when no X server could be started.
    std::optional<std::string> name()
    {
        if (!m_tried) {
            m_tried = true;
            start();
        }
        return m_name;
    }

private:
    void start()
    {
        int display[2];
        if (::pipe2(display, O_CLOEXEC) != 0)
            return;
        std::string program = "Xvfb";
        std::string displayFd = "-displayfd";
        std::string fd = "3";
        std::string screen = "-screen";
        std::string screenNumber = "0";
        std::string geometry = "1280x1024x24";
        std::string noTcp = "-nolisten";
        std::string tcp = "tcp";
        char* argv[] = {program.data(), displayFd.data(), fd.data(), screen.data(), screenNumber.data(),
            geometry.data(), noTcp.data(), tcp.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, display[1], 3);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int spawned = ::posix_spawnp(&m_server, "Xvfb", &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(display[1]);
        std::string number;
        pollfd wait {display[0], POLLIN, 0};
        char c = 0;
        while (spawned == 0 && ::poll(&wait, 1, 10000) == 1 && ::read(display[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(display[0]);
        if (spawned != 0)
            m_server = 0;
        else if (!number.empty())
            m_name = ":" + number;
    }

    bool m_tried = false;
    pid_t m_server = 0;
    std::optional<std::string> m_name;
};

VirtualDisplay g_display;

Run launch(const char* program, const std::string& platform)
{
    Run run;
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return run;

    const std::string home = g_scratch.path();
    if (home.empty()) {
        ::close(report[0]);
        ::close(report[1]);
        return run;
    }
    std::vector<std::string> environment {"PATH=/usr/bin:/bin", "HOME=" + home,
        "XDG_RUNTIME_DIR=" + home + "/run", "TMPDIR=" + home + "/tmp", "LC_ALL=C.UTF-8", platform,
        std::string("LD_PRELOAD=") + TALVESSA_STARTUP_PROBE};
    // A sanitizer build instruments the programs and the probe alike: the sanitizers' options of
    // the run go on to the program, and AddressSanitizer is told not to mind that the preloaded
    // probe comes before its runtime.
    if (const char* options = std::getenv("UBSAN_OPTIONS"))
        environment.push_back(std::string("UBSAN_OPTIONS=") + options);
#if defined(__SANITIZE_ADDRESS__)
    const char* options = std::getenv("ASAN_OPTIONS");
    environment.push_back(std::string("ASAN_OPTIONS=")
        + (options ? std::string(options) + ":" : std::string()) + "verify_asan_link_order=0");
#endif
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string path = program;
    char* argv[] = {path.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, report[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, program, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(report[1]);
    if (spawned != 0) {
        ::close(report[0]);
        return run;
    }

    pollfd wait {report[0], POLLIN, 0};
    char shown = 0;
    if (::poll(&wait, 1, 60000) == 1 && ::read(report[0], &shown, 1) == 1 && shown == 'S') {
        run.shown = true;
        run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    ::close(report[0]);
    if (!run.shown)
        ::kill(child, SIGKILL);
    int status = 0;
    rusage usage {};
    ::wait4(child, &status, 0, &usage);
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return run;
}

void Startup(benchmark::State& state, const char* display, const char* program)
{
    std::string platform = "QT_QPA_PLATFORM=offscreen";
    if (std::string(display) == "xvfb") {
        const std::optional<std::string> name = g_display.name();
        if (!name) {
            state.SkipWithError("Xvfb could not be started");
            return;
        }
        platform = "DISPLAY=" + *name;
    }
    double peak = 0;
    for (auto _ : state) {
        const Run run = launch(program, platform);
        if (!run.shown) {
            state.SkipWithError("the program showed no main window");
            break;
        }
        state.SetIterationTime(run.seconds);
        peak += run.peakMiB;
    }
    state.counters["peak_MiB"] = benchmark::Counter(peak, benchmark::Counter::kAvgIterations);
}

// Every start is timed by the benchmark itself, in milliseconds, for two seconds at least.
void timedStarts(benchrun::Family* family)
{
    family->UseManualTime()->Unit(benchmark::kMillisecond);
    benchrun::minTime(family, 2.0);
}

BENCHMARK_CAPTURE(Startup, OffscreenBareWindow, "offscreen", TALVESSA_BARE_WINDOW)
    ->Name("Startup/offscreen/BareWindow")
    ->Apply(timedStarts);
BENCHMARK_CAPTURE(Startup, OffscreenClientConsole, "offscreen", TALVESSA_CLIENT_PROGRAM)
    ->Name("Startup/offscreen/ClientConsole")
    ->Apply(timedStarts);
BENCHMARK_CAPTURE(Startup, XvfbBareWindow, "xvfb", TALVESSA_BARE_WINDOW)
    ->Name("Startup/xvfb/BareWindow")
    ->Apply(timedStarts);
BENCHMARK_CAPTURE(Startup, XvfbClientConsole, "xvfb", TALVESSA_CLIENT_PROGRAM)
    ->Name("Startup/xvfb/ClientConsole")
    ->Apply(timedStarts);

} // namespace

int main(int argc, char** argv)
{
    return benchrun::run(argc, argv);
}
