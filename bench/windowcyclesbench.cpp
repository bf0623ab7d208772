// Memory kept per open and close of each main window the console opens, beside a bare window:
//   <Window>      the window opened through the real bus as the console opens it (against a
//                 loopback server answering from its store), shown, its first requests answered,
//                 then closed as the user closes it and deleted
//   BareWindow    a shown QMainWindow deleted on close, opened and closed the same way
// Each runs from an empty pixmap cache 50 warm-up cycles, then 500 measured ones. The counter bytes_per_cycle
// is the growth of the heap in use (glibc's mallinfo2) over the measured cycles divided by their number: flat
// means about the bare window's, a few bytes at most.
//   taskset -c 1 build/bench/windowcycles_bench

#include "guibenchmain.h"
#include "loggedonbus.h"

#include "client/component/applicationcomponent.h"
#include "client/component/buscodes.h"
#include "client/view/console/consoleview.h"

#include "core/lib/timezonedatabase.h"
#include "gui/utils.h"

#include "support/server/clientsession.h"
#include "support/server/testserver.h"

#include "opcode.h"

#include <QApplication>
#include <QMainWindow>
#include <QPixmapCache>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTranslator>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdlib>
#include <functional>
#include <memory>

using talvessa::test::TestServer;

namespace {

using benchsession::LoggedOnBus;
using benchsession::settle;
constexpr int WarmUpCycles = 50;
constexpr int MeasuredCycles = 500;

size_t heapInUse()
{
    return mallinfo2().uordblks;
}

// Runs the cycle 50 times, then once per iteration, and reports the heap's growth per measured
// cycle; a cycle that fails stops the benchmark with its message.
void measureCycles(benchmark::State& state, const std::function<const char*()>& cycle)
{
    // Each window starts with an empty pixmap cache: one that an earlier benchmark filled to its
    // limit would evict as fast as a window adds, and hide the growth.
    QPixmapCache::clear();
    for (int index = 0; index < WarmUpCycles; ++index) {
        if (const char* failure = cycle()) {
            state.SkipWithError(failure);
            return;
        }
    }
    malloc_trim(0);
    const size_t before = heapInUse();
    for (auto _ : state) {
        if (const char* failure = cycle()) {
            state.SkipWithError(failure);
            return;
        }
    }
    malloc_trim(0);
    const double growth = static_cast<double>(heapInUse()) - static_cast<double>(before);
    state.counters["bytes_per_cycle"] = growth / static_cast<double>(state.iterations());
}

// One main window opened on the bus by its request, as the console's menu sends it.
void MainWindow(benchmark::State& state, common::Opcode opcode)
{
    // The user may do everything, so that every window the console offers opens.
    qelt::data::User record = benchsession::benchUser();
    record.mutable_user_security_descriptor()->set_permissions(-1);
    LoggedOnBus bus(record);
    if (!bus.loggedOn) {
        state.SkipWithError("no logon");
        return;
    }
    measureCycles(state, [&]() -> const char* {
        const QWidgetList before = QApplication::topLevelWidgets();
        emit bus.console->deliverRequest(opcode, 1, std::string());
        settle();
        QPointer<QWidget> window;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (!before.contains(widget) && widget->inherits("AbstractMainWindow") && widget->isVisible())
                window = widget;
        }
        if (!window)
            return "the window did not open";
        window->close();
        settle();
        return window ? "the window outlived its close" : nullptr;
    });
}
BENCHMARK_CAPTURE(MainWindow, DocumentBrowser, common::opcode::OpenDocumentBrowser)
    ->Iterations(MeasuredCycles);
BENCHMARK_CAPTURE(MainWindow, MessageBrowser, bus::OpenMessageBrowserRequest)->Iterations(MeasuredCycles);
BENCHMARK_CAPTURE(MainWindow, UserGroupBrowser, bus::OpenUserGroupBrowserRequest)->Iterations(MeasuredCycles);
BENCHMARK_CAPTURE(MainWindow, DocumentKeys, bus::OpenDocumentKeysRequest)->Iterations(MeasuredCycles);
BENCHMARK_CAPTURE(MainWindow, FolderKeys, bus::OpenFolderKeysRequest)->Iterations(MeasuredCycles);

void BareWindow(benchmark::State& state)
{
    measureCycles(state, []() -> const char* {
        QPointer<QMainWindow> window = new QMainWindow;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->resize(800, 600);
        window->show();
        settle();
        window->close();
        settle();
        return window ? "the window outlived its close" : nullptr;
    });
}
BENCHMARK(BareWindow)->Iterations(MeasuredCycles);

} // namespace

int main(int argc, char** argv)
{
    return runGuiBenchmarks(argc, argv);
}
