// Log off to the end of the program, the real client in a process of its own per run:
//   Logoff/by_key:0   the log-off question answered by a click on Yes
//   Logoff/by_key:1   the same question answered by its key (Alt and the mnemonic of Yes)
// on a virtual X screen under a window manager (underwindowmanager.h). The client goes to the
// build's local test server (a process of its own, its records in memory) through a proxy that
// holds every byte 50 ms each way (delayingproxy.h), as a user's distant server would. A probe
// preloaded into the client (logoffprobe.cpp) logs on, opens the document browser and the message
// browser and, once the proxy has been quiet for five one-way delays (nothing in flight), asks
// for the logoff and answers the question once it shows, stamping the answer on the steady clock
// the benchmark reads too. Each run is one repetition, reported on its own, with:
//   time       the answer to the process gone, in milliseconds
//   before_ms  the answer to the terminate request leaving the client (the proxy accepting it)
//   gone_ms    the server's answer handed to the client to the process gone (its pidfd readable)
//   requests   the requests that left after the answer
// The goals: before_ms <= 30 whatever windows are open, gone_ms <= 100 in every run, and the key
// costing no more than the click. TALVESSA_LOGOFF_RUNS sets the runs each way (10 by default);
// TALVESSA_LOGOFF_STACKS names a file where a run whose program is still there a round trip and
// 100 ms after the last bytes the proxy handed it gets a stack of each of its threads (gdb), taken
// at that moment: the exchange's own bytes come up to a round trip apart (its handshake, then its
// reply), so nothing sooner says that the program is late. Attaching stops the program for a
// moment, so such a run's times are the stack's, not the program's. The client's
// own output goes to client.log in the run's scratch folder, kept when TALVESSA_LOGOFF_KEEP is set.

#include "benchmarkrun.h"
#include "delayingproxy.h"
#include "underwindowmanager.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = DelayingProxy::Clock;
constexpr std::chrono::milliseconds OneWay(50);
constexpr std::chrono::milliseconds GoneBound(100);
constexpr std::chrono::seconds StepDeadline(60);

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// A program started with its standard output into a pipe or a file, and file descriptors given
// to it by number; ended (SIGKILL) and reaped with this object unless it was reaped before.
class Child
{
public:
    Child(const std::string& program, const std::vector<std::string>& arguments,
        const std::vector<std::string>& environment, const std::vector<std::pair<int, int>>& descriptors,
        const std::string& output)
    {
        std::vector<std::string> argumentCopies {program};
        argumentCopies.insert(argumentCopies.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& argument : argumentCopies)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        std::vector<std::string> environmentCopies = environment;
        std::vector<char*> envp;
        for (std::string& entry : environmentCopies)
            envp.push_back(entry.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        for (const auto& [from, to] : descriptors)
            posix_spawn_file_actions_adddup2(&actions, from, to);
        if (!output.empty()) {
            posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            posix_spawn_file_actions_adddup2(&actions, 1, 2);
        }
        if (::posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        if (m_pid > 0)
            m_pidFd = int(::syscall(SYS_pidfd_open, m_pid, 0));
    }
    ~Child()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            reap();
        }
        if (m_pidFd >= 0)
            ::close(m_pidFd);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return m_pid > 0 && m_pidFd >= 0; }
    pid_t pid() const { return m_pid; }

    // Waits until the process has ended or `until`; true once it has (it is not reaped yet).
    bool waitGone(Clock::time_point until) const
    {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
        pollfd gone {m_pidFd, POLLIN, 0};
        return ::poll(&gone, 1, int(std::max<std::chrono::milliseconds::rep>(left.count(), 0))) == 1;
    }

    void stop(int signal) const
    {
        if (m_pid > 0)
            ::kill(m_pid, signal);
    }

    // The exit status, -1 when it did not exit by itself.
    int reap()
    {
        int status = 0;
        const pid_t pid = std::exchange(m_pid, 0);
        if (pid <= 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }

private:
    pid_t m_pid = 0;
    int m_pidFd = -1;
};

// A pipe whose ends are closed with it, each once. They lie above the numbers a child is given
// (standard ones, 3 and 4), so that handing one end over never closes another.
struct Pipe
{
    Pipe()
    {
        int ends[2] = {-1, -1};
        if (::pipe2(ends, O_CLOEXEC) == 0) {
            read = ::fcntl(ends[0], F_DUPFD_CLOEXEC, 10);
            write = ::fcntl(ends[1], F_DUPFD_CLOEXEC, 10);
            ::close(ends[0]);
            ::close(ends[1]);
        }
    }
    ~Pipe()
    {
        closeRead();
        closeWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    void closeRead()
    {
        if (read >= 0)
            ::close(std::exchange(read, -1));
    }
    void closeWrite()
    {
        if (write >= 0)
            ::close(std::exchange(write, -1));
    }

    int read = -1;
    int write = -1;
};

// The next line from `fd` before `until`, without its end; nothing past the deadline or at the
// pipe's end.
std::optional<std::string> readLine(int fd, std::string& buffer, Clock::time_point until)
{
    for (;;) {
        const std::size_t end = buffer.find('\n');
        if (end != std::string::npos) {
            std::string line = buffer.substr(0, end);
            buffer.erase(0, end + 1);
            return line;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
        pollfd ready {fd, POLLIN, 0};
        if (left <= 0 || ::poll(&ready, 1, int(left)) != 1)
            return std::nullopt;
        char bytes[256];
        const ssize_t count = ::read(fd, bytes, sizeof bytes);
        if (count <= 0)
            return std::nullopt;
        buffer.append(bytes, std::size_t(count));
    }
}

// What every run shares, made at the first run and ended with the benchmark: the scratch folder
// (the client's home, its temporary and runtime folders, the settings that name the server), the
// local test server and the proxy in front of it.
class Stage
{
public:
    // Nothing, with `why` set, when any part could not be made.
    static Stage* get(std::string& why)
    {
        static std::unique_ptr<Stage> stage;
        static std::string failure;
        if (!stage && failure.empty()) {
            auto made = std::make_unique<Stage>();
            failure = made->setUp();
            if (failure.empty())
                stage = std::move(made);
        }
        why = failure;
        return stage.get();
    }

    ~Stage()
    {
        m_proxy.reset();
        if (m_server) {
            m_server->stop(SIGTERM);
            m_server->reap();
        }
        if (qEnvironmentVariableIsSet("TALVESSA_LOGOFF_KEEP")) {
            m_folder.setAutoRemove(false);
            std::fprintf(stderr, "logoff_bench: kept %s\n", qPrintable(m_folder.path()));
        }
    }

    DelayingProxy& proxy() { return *m_proxy; }
    std::string path(const char* inside) const { return (m_folder.path() + "/" + inside).toStdString(); }

    std::vector<std::string> clientEnvironment(bool byKey) const
    {
        std::vector<std::string> environment {"PATH=/usr/bin:/bin", "HOME=" + path("home"),
            "XDG_CONFIG_HOME=" + path("home/.config"), "XDG_CACHE_HOME=" + path("home/.cache"),
            "XDG_DATA_HOME=" + path("home/.local/share"), "XDG_CONFIG_DIRS=" + path("config"),
            "XDG_RUNTIME_DIR=" + path("run"), "TMPDIR=" + path("tmp"), "LC_ALL=C.UTF-8",
            "QT_QPA_PLATFORM=xcb", std::string("DISPLAY=") + qgetenv("DISPLAY").constData(),
            std::string("LD_PRELOAD=") + TALVESSA_LOGOFF_PROBE,
            std::string("TALVESSA_CLIENT_PRIVATE_KEY_FILE=") + TALVESSA_KEYS + "/client_private.pem",
            std::string("TALVESSA_SERVER_PUBLIC_KEY_FILE=") + TALVESSA_KEYS + "/server_public.pem"};
        if (byKey)
            environment.push_back("TALVESSA_LOGOFF_PROBE_BY_KEY=1");
        // A sanitizer build instruments the client and the probe alike: the run's options go on,
        // and AddressSanitizer is told not to mind the probe preloaded before its runtime.
        for (const char* name : {"UBSAN_OPTIONS", "TSAN_OPTIONS", "LSAN_OPTIONS"}) {
            if (const char* value = std::getenv(name))
                environment.push_back(std::string(name) + "=" + value);
        }
#if defined(__SANITIZE_ADDRESS__)
        const char* options = std::getenv("ASAN_OPTIONS");
        environment.push_back(std::string("ASAN_OPTIONS=")
            + (options ? std::string(options) + ":" : std::string()) + "verify_asan_link_order=0");
#endif
        return environment;
    }

private:
    std::string setUp()
    {
        if (!m_folder.isValid())
            return "no scratch folder";
        for (const char* folder : {"home/.config", "home/.cache", "home/.local/share", "run", "tmp",
                 "config/Talvessa"})
            QDir().mkpath(QString::fromStdString(path(folder)));
        Pipe output;
        m_server = std::make_unique<Child>(TALVESSA_TEST_SERVER_APP, std::vector<std::string> {"0"},
            std::vector<std::string> {"PATH=/usr/bin:/bin", "TMPDIR=" + path("tmp")},
            std::vector<std::pair<int, int>> {{output.write, 1}}, std::string());
        output.closeWrite();
        if (!m_server->started())
            return "the local test server did not start";
        const std::string prefix = "Talvessa test server listening on 127.0.0.1:";
        std::string buffer;
        const Clock::time_point until = Clock::now() + StepDeadline;
        while (const std::optional<std::string> line = readLine(output.read, buffer, until)) {
            if (line->rfind(prefix, 0) == 0) {
                m_proxy = std::make_unique<DelayingProxy>(
                    static_cast<unsigned short>(std::stoi(line->substr(prefix.size()))), OneWay);
                break;
            }
        }
        if (!m_proxy)
            return "the local test server did not say its port";
        // The run's server, as settings for every user, as tools/runclient.sh names it.
        std::ofstream settings(path("config/Talvessa/TalvessaClient.conf"));
        settings << "[NetworkSettings]\nServerName=127.0.0.1\nServerPort=" << m_proxy->port() << "\n";
        return settings ? std::string() : "the settings could not be written";
    }

    QTemporaryDir m_folder;
    std::unique_ptr<Child> m_server;
    std::unique_ptr<DelayingProxy> m_proxy;
};

// Waits until nothing crossed the proxy for five one-way delays: whatever the windows asked has
// been answered and no request of theirs is on its way. An exchange is silent on the proxy from
// its connection's accept to its reply's first bytes, two round trips (the handshake's, then the
// request's), so a shorter quiet can fall inside the windows' last exchange: the logoff then
// starts with a request on the wire, and the terminate request rightly waits for its reply.
bool untilQuiet(DelayingProxy& proxy, Clock::time_point until)
{
    const auto quiet = 5 * OneWay;
    while (Clock::now() < until) {
        const DelayingProxy::Traffic traffic = proxy.traffic();
        Clock::time_point last;
        if (!traffic.accepted.empty())
            last = std::max(last, traffic.accepted.back());
        if (!traffic.delivered.empty())
            last = std::max(last, traffic.delivered.back());
        const Clock::time_point now = Clock::now();
        if (now - last >= quiet)
            return true;
        std::this_thread::sleep_for(last + quiet - now);
    }
    return false;
}

// A stack of every thread of the process, appended to `file`.
void takeStacks(pid_t pid, const std::string& file, double sinceAnswerMs)
{
    if (std::FILE* out = std::fopen(file.c_str(), "a")) {
        std::fprintf(out, "=== pid %d, %.1f ms after the server's answer ===\n", int(pid), sinceAnswerMs);
        std::fclose(out);
    }
    // What the kernel says of each thread first (name, state, where it sleeps): a process whose
    // threads are ending, which gdb can no longer attach to, is told there alone.
    const std::string task = "/proc/" + std::to_string(pid) + "/task/";
    const std::string command = "for t in " + task + "*; do echo \"$t $(cat $t/comm) $(cut -d' ' -f3 $t/stat)"
        + " $(cat $t/wchan)\"; cat $t/stack; done >>'" + file + "' 2>&1; gdb -p " + std::to_string(pid)
        + " -batch -nx -ex 'set pagination off' -ex 'thread apply all bt' >>'" + file + "' 2>&1";
    [[maybe_unused]] const int status = std::system(command.c_str());
}

struct RunResult
{
    std::string failure;
    double time = 0;
    double before = 0;
    double gone = 0;
    double requests = 0;
};

RunResult runOnce(Stage& stage, bool byKey)
{
    RunResult result;
    Pipe report;
    Pipe go;
    Child client(TALVESSA_CLIENT_PROGRAM, {}, stage.clientEnvironment(byKey),
        {{report.write, 3}, {go.read, 4}}, stage.path("client.log"));
    report.closeWrite();
    go.closeRead();
    if (!client.started()) {
        result.failure = "the client did not start";
        return result;
    }
    std::string buffer;
    const std::optional<std::string> windows = readLine(report.read, buffer, Clock::now() + StepDeadline);
    if (windows != "windows") {
        result.failure = "the probe did not open both browsers: " + windows.value_or("(nothing said)");
        return result;
    }
    if (!untilQuiet(stage.proxy(), Clock::now() + StepDeadline)) {
        result.failure = "the windows' requests went on";
        return result;
    }
    stage.proxy().clearTraffic();
    if (::write(go.write, "go\n", 3) != 3) {
        result.failure = "the probe went";
        return result;
    }
    const std::optional<std::string> answered = readLine(report.read, buffer, Clock::now() + StepDeadline);
    if (!answered || answered->rfind("answered ", 0) != 0) {
        result.failure = "the question was not answered: " + answered.value_or("(nothing said)");
        return result;
    }
    const Clock::time_point answer(std::chrono::nanoseconds(std::stoll(answered->substr(9))));

    const char* stacks = std::getenv("TALVESSA_LOGOFF_STACKS");
    bool stacksTaken = false;
    const Clock::time_point until = Clock::now() + StepDeadline;
    while (!client.waitGone(std::min(until, Clock::now() + std::chrono::milliseconds(5)))) {
        if (Clock::now() >= until) {
            result.failure = "the program did not end";
            return result;
        }
        const DelayingProxy::Traffic traffic = stage.proxy().traffic();
        if (stacks && *stacks && !stacksTaken && !traffic.delivered.empty()
            && Clock::now() - traffic.delivered.back() > GoneBound + 2 * OneWay) {
            stacksTaken = true;
            takeStacks(client.pid(), stacks, msBetween(traffic.delivered.back(), Clock::now()));
        }
    }
    const Clock::time_point gone = Clock::now();
    if (const int status = client.reap(); status != 0) {
        result.failure = "the program ended with status " + std::to_string(status);
        return result;
    }
    const DelayingProxy::Traffic traffic = stage.proxy().traffic();
    if (traffic.accepted.empty() || traffic.delivered.empty()) {
        result.failure = "no terminate request crossed the proxy";
        return result;
    }
    result.time = msBetween(answer, gone);
    result.before = msBetween(answer, traffic.accepted.front());
    result.gone = msBetween(traffic.delivered.back(), gone);
    result.requests = double(traffic.accepted.size());
    return result;
}

void Logoff(benchmark::State& state)
{
    const bool byKey = state.range(0) != 0;
    std::string why;
    Stage* stage = Stage::get(why);
    if (!stage) {
        state.SkipWithError(why.c_str());
        return;
    }
    for (auto _ : state) {
        const RunResult run = runOnce(*stage, byKey);
        if (!run.failure.empty()) {
            state.SkipWithError(run.failure.c_str());
            break;
        }
        state.SetIterationTime(run.time / 1e3);
        state.counters["before_ms"] = run.before;
        state.counters["gone_ms"] = run.gone;
        state.counters["requests"] = run.requests;
    }
}

int runsEachWay()
{
    const int runs = std::atoi(qgetenv("TALVESSA_LOGOFF_RUNS").constData());
    return runs > 0 ? runs : 10;
}

BENCHMARK(Logoff)->Apply([](benchrun::Family* family) {
    family->ArgName("by_key")->Arg(0)->Arg(1);
    family->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
    if (!benchrun::once())
        family->Repetitions(runsEachWay())->ComputeStatistics("max", [](const std::vector<double>& values) {
            return *std::max_element(values.begin(), values.end());
        });
});

} // namespace

int main(int argc, char** argv)
{
    if (const std::optional<int> status = underwindowmanager::startUnder(argc, argv, TALVESSA_UNDER_WINDOW_MANAGER))
        return *status;
    return benchrun::run(argc, argv);
}
