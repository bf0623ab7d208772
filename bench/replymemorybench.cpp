// The memory a large reply leaves behind:
//   LargeReply/60MiB   one exchange whose reply carries 60 MiB, taken as the client's GUI thread
//                      takes it (ExchangeFlight, landing in the event loop) and dropped by its
//                      landing, in a process whose heap is set up as the client's. Counters, in
//                      MiB of resident set (VmRSS): rss_before once the session is open and a
//                      small exchange was made, rss_peak while the reply was taken (VmHWM, reset
//                      before it; the loopback server runs in the same process, and its copies of
//                      the reply count too), rss_after once the event loop has run what the
//                      landing left it and the resident set no longer falls (the transport
//                      threads give their heaps back beside it); after_over_before is
//                      rss_after / rss_before (the goal: 1.10 at most); given_back counts the
//                      times the heap was given back. Then the same reply once more, as a
//                      session that takes a burst twice: rss_after_second and
//                      second_after_over_before once it has been dropped (the same goal).
//
// One iteration per run: a second in the same process would start from a heap the first already
// grew and gave back. Repeat with --benchmark_repetitions for the spread.

#include "benchmarkrun.h"

#include "core/lib/heap.h"
#include "network/exchangeflight.h"
#include "network/messagechannel.h"

#include "support/server/clientsession.h"
#include "support/server/testserver.h"
#include "support/timeoutfactor.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

using talvessa::test::ServerReply;
using talvessa::test::ServerRequest;
using talvessa::test::TestServer;

namespace {

constexpr std::size_t MiB = 1024 * 1024;
constexpr int Opcode = 37;
// Far longer than the exchange takes on an idle machine; past it (stretched as the run and the
// machine are slower: the race detector, a load beside) the step has hung.
constexpr std::chrono::seconds StepBound {30};

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"), in MiB; 0 when it cannot be read.
double statusMiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
            return std::stod(line.substr(length + 1)) / 1024.0;
    }
    return 0;
}

// The peak resident set starts again from the resident set now.
void resetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

// One exchange, the event loop run until it has landed; false when it did not within the bound.
bool exchange(std::size_t replyBytes)
{
    bool landed = false;
    bool whole = false;
    const std::shared_ptr<ExchangeFlight> flight = ExchangeFlight::start(
        Opcode, 1, std::to_string(replyBytes), [&](const ExchangeFlight::Outcome& outcome) {
            whole = outcome.replied && outcome.reply.size() == replyBytes;
            landed = true;
        });
    const auto bound = std::chrono::steady_clock::now() + talvessa::test::scaled(StepBound);
    while (!landed && std::chrono::steady_clock::now() < bound)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    if (!landed)
        flight->cancel();
    return whole;
}

// Runs the event loop until what was posted to it has run: what a landing leaves it.
void settle()
{
    bool reached = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&reached] { reached = true; }, Qt::QueuedConnection);
    const auto bound = std::chrono::steady_clock::now() + talvessa::test::scaled(StepBound);
    while (!reached && std::chrono::steady_clock::now() < bound)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
}

// The resident set once it no longer falls: read every few milliseconds, with the event loop run
// in between, until a reading is no lower than the one before, within the step's bound.
double settledResidentMiB()
{
    double last = statusMiB("VmRSS");
    const auto bound = std::chrono::steady_clock::now() + talvessa::test::scaled(StepBound);
    while (std::chrono::steady_clock::now() < bound) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const double now = statusMiB("VmRSS");
        if (now >= last)
            return now;
        last = now;
    }
    return last;
}

void LargeReply(benchmark::State& state)
{
    const std::size_t replyBytes = static_cast<std::size_t>(state.range(0));
    TestServer::Options options;
    options.recordRequests = false;
    TestServer server(options);
    // The exchange's own limits stretch as the run and the machine are slower: the race detector
    // beside a loaded machine builds and seals a 60 MiB reply in longer than the receive
    // time-out an idle one gives it.
    const talvessa::test::TimeoutScope limits(
        MessageChannel::m_DefaultConnectTimeout, MessageChannel::m_DefaultReceiveTimeout);
    server.setHandler(Opcode, [](const ServerRequest& request) {
        return ServerReply::ok(std::string(std::stoul(request.payload), 'r'));
    });
    talvessa::test::resetClientSession();
    server.useForDispatcher();
    talvessa::test::openSession(server);
    double before = 0;
    double peak = 0;
    double after = 0;
    double afterSecond = 0;
    for (auto _ : state) {
        if (!exchange(1024)) {
            state.SkipWithError("the small exchange failed");
            break;
        }
        settle();
        before = statusMiB("VmRSS");
        resetPeak();
        if (!exchange(replyBytes)) {
            state.SkipWithError("the large exchange failed or outlasted its bound");
            break;
        }
        peak = statusMiB("VmHWM");
        settle();
        after = settledResidentMiB();
        if (!exchange(replyBytes)) {
            state.SkipWithError("the second large exchange failed or outlasted its bound");
            break;
        }
        settle();
        afterSecond = settledResidentMiB();
    }
    talvessa::test::resetClientSession();
    state.counters["rss_before_MiB"] = before;
    state.counters["rss_peak_MiB"] = peak;
    state.counters["rss_after_MiB"] = after;
    state.counters["after_over_before"] = before > 0 ? after / before : 0;
    state.counters["rss_after_second_MiB"] = afterSecond;
    state.counters["second_after_over_before"] = before > 0 ? afterSecond / before : 0;
    state.counters["given_back"] = static_cast<double>(heap::givenBack());
}
BENCHMARK(LargeReply)
    ->Arg(60 * MiB)
    ->Name("LargeReply/60MiB")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // The heap set up as the client's is.
    heap::setUp();
    static int appArgc = 1;
    static char name[] = "replymemory_bench";
    static char* appArgv[] = {name, nullptr};
    QCoreApplication application(appArgc, appArgv);
    return benchrun::run(argc, argv);
}
