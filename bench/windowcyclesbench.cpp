// Memory kept per open and close of each main window, beside a bare window:
//   MainWindow/<Window>/<n1>/<n2>  the window opened through the real bus as the client opens it
//                 (against a loopback server answering from a store of sample records: folders,
//                 documents, keys, messages and groups), shown, its first requests answered, then
//                 closed as the user closes it and deleted
//   BareWindow/<n1>/<n2>  a shown QMainWindow deleted on close, opened and closed the same way
// Each window runs n1 cycles (and at least twelve seconds), then on to n2; the counter
// bytes_per_cycle is the growth of the heap in use (glibc's mallinfo2: chunks in use and mapped
// chunks) between the two counts divided by the cycles between them. A cost paid once (a cache
// filled, a font loaded) falls before n1 and does not count; what every cycle keeps does, and adds
// up. The bare window's slope is the floor: a window that keeps more than a few bytes beyond it
// leaks. Qt's pixmap cache is trimmed by a timer when nothing new came into it for a while, so a
// window that keeps nothing may read a little below zero.
//   taskset -c 1 build/bench/windowcycles_bench

#include "guibenchmain.h"
#include "loggedonbus.h"

#include "samplerecords.h"

#include "client/component/buscodes.h"
#include "client/view/console/consoleview.h"

#include "windowopening.h"

#include "support/requestonbus.h"
#include "support/server/store.h"
#include "support/server/testserver.h"
#include "support/settle.h"

#include "opcode.h"
#include "tag.h"
#include "message3.pb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPixmapCache>
#include <QPointer>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <functional>
#include <string>

namespace {

using benchsession::LoggedOnBus;
using benchsession::settle;
using talvessa::pictures::SampleRecords;
using talvessa::test::TestServer;
namespace op = common::opcode;

// The cycles after which the heap is read: the first count leaves the costs paid once behind.
void cycleCounts(benchrun::Family* family)
{
    if (benchrun::once())
        family->Args({1, 2});
    else
        family->Args({100, 400});
    family->Iterations(1);
}

constexpr qint64 FontCacheTrimmedMs = 12000;

size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Runs the cycle up to each of the two counts and reports the heap's growth per cycle between
// them; a cycle that fails stops the benchmark with its message.
void measureSlope(benchmark::State& state, const std::function<const char*()>& cycle)
{
    const auto first = state.range(0);
    const auto second = state.range(1);
    // Each window starts with an empty pixmap cache: one that an earlier benchmark filled to its
    // limit would evict as fast as a window adds, and hide the growth.
    QPixmapCache::clear();
    QElapsedTimer clock;
    clock.start();
    // Cycles until the count is reached and, unless the run is a run-once, the time too.
    const auto run = [&](std::int64_t cycles, qint64 milliseconds) -> bool {
        for (std::int64_t index = 0; index < cycles || clock.elapsed() < milliseconds; ++index) {
            if (const char* failure = cycle()) {
                state.SkipWithError(failure);
                return false;
            }
        }
        return true;
    };
    for (auto _ : state) {
        // Qt trims its font cache once, ten seconds after it last grew: the cycles before the
        // first count go on until that is behind them, so that it does not count as a cycle's.
        if (!run(first, benchrun::once() ? 0 : FontCacheTrimmedMs))
            return;
        const size_t atFirst = heapInUse();
        if (!run(second - first, 0))
            return;
        const size_t atSecond = heapInUse();
        state.counters["bytes_per_cycle"] = (static_cast<double>(atSecond) - static_cast<double>(atFirst))
            / static_cast<double>(second - first);
    }
}

// Opens a window as the client opens it and returns the main window it opened, shown; null when
// none opened.
QWidget* openThrough(const std::function<void()>& open)
{
    const QWidgetList before = QApplication::topLevelWidgets();
    open();
    // What a window's read opens opens once the read's answer came.
    talvessa::test::settle();
    settle();
    QWidget* opened = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!before.contains(widget) && widget->inherits("AbstractMainWindow") && widget->isVisible())
            opened = widget;
    }
    return opened;
}

// What opens a window, over the sample records: the console's command on the bus, or what a
// window's request opens as its continuation does.
using Opening = std::function<void(LoggedOnBus& bus, const SampleRecords& records)>;

// A command of the console's on the bus: a browser, a list of keys.
Opening command(common::Opcode opcode)
{
    return [opcode](LoggedOnBus& bus, const SampleRecords&) {
        talvessa::test::askOnBus(
            opcode, 1, std::string(), [&] { emit bus.console->deliverRequest(opcode, 1, std::string()); });
    };
}

// The budget, opened from the document browser into an editor.
void budgetDocument(LoggedOnBus& bus, const SampleRecords& records)
{
    talvessa::test::openDocumentEditor(bus.console, records.budgetDocumentId);
}

// The keyring of the budget, as the document browser opens it.
void budgetKeys(LoggedOnBus& bus, const SampleRecords& records)
{
    talvessa::test::openDocumentKeyring(bus.console, records.budgetDocumentId,
        bus.server.store().document(records.budgetDocumentId).document_name());
}

// The keyring of the projects folder, as the document browser opens it.
void projectsKeys(LoggedOnBus& bus, const SampleRecords& records)
{
    talvessa::test::openFolderKeyring(bus.console, records.projectsFolderId,
        bus.server.store().folder(records.projectsFolderId).folder_name());
}

// A draft of the user's own, opened from the message browser into the editor. It has no
// attachment: closing the editor of one asks whether its recipients are to get keys to it.
void ownMessage(LoggedOnBus& bus, const SampleRecords& records)
{
    qelt::data::Message own;
    for (const qelt::data::Message& message : bus.server.store().messages()) {
        if (message.message_user_id() == records.alice.user_id()
            && bus.server.store().attachmentIds(message.message_id()).empty())
            own = message;
    }
    talvessa::test::openMessage(bus.component->windowBus(), common::opcode::OpenMessageEditor, own);
}

// A message the user received, opened from the message browser into the reader.
void receivedMessage(LoggedOnBus& bus, const SampleRecords& records)
{
    talvessa::test::openMessage(bus.component->windowBus(), common::opcode::OpenMessageReader,
        bus.server.store().receivedCopy(records.receivedMessageId, records.alice.user_id()));
}

// One main window opened on the bus as the client opens it, and closed as the user closes it.
void MainWindow(benchmark::State& state, const Opening& opening)
{
    SampleRecords records;
    LoggedOnBus bus(
        [&](TestServer& server) {
            records = talvessa::pictures::seedSampleRecords(server);
            // Nothing audited: the console keeps every audit line it shows, which would count
            // against the window.
            qelt::data::User alice = records.alice;
            alice.mutable_user_security_descriptor()->set_audits(0);
            server.store().addUser(alice, server.store().accountByNameHash(alice.user_name())->verifier);
        },
        "alice", "alice");
    if (!bus.loggedOn) {
        state.SkipWithError("no logon");
        return;
    }
    measureSlope(state, [&]() -> const char* {
        QPointer<QWidget> window = openThrough([&] { opening(bus, records); });
        if (!window)
            return "the window did not open";
        window->close();
        settle();
        return window ? "the window outlived its close" : nullptr;
    });
}
BENCHMARK_CAPTURE(MainWindow, DocumentBrowser, command(op::OpenDocumentBrowser))->Apply(cycleCounts);
BENCHMARK_CAPTURE(MainWindow, DocumentEditor, Opening(budgetDocument))->Apply(cycleCounts);
BENCHMARK_CAPTURE(MainWindow, DocumentKeyring, Opening(budgetKeys))->Apply(cycleCounts);
BENCHMARK_CAPTURE(MainWindow, FolderKeyring, Opening(projectsKeys))->Apply(cycleCounts);
BENCHMARK_CAPTURE(MainWindow, DocumentKeys, command(bus::OpenDocumentKeysRequest))->Apply(cycleCounts);
BENCHMARK_CAPTURE(MainWindow, FolderKeys, command(bus::OpenFolderKeysRequest))->Apply(cycleCounts);
BENCHMARK_CAPTURE(MainWindow, MessageBrowser, command(bus::OpenMessageBrowserRequest))->Apply(cycleCounts);
BENCHMARK_CAPTURE(MainWindow, MessageEditor, Opening(ownMessage))->Apply(cycleCounts);
BENCHMARK_CAPTURE(MainWindow, MessageReader, Opening(receivedMessage))->Apply(cycleCounts);
BENCHMARK_CAPTURE(MainWindow, UserGroupBrowser, command(bus::OpenUserGroupBrowserRequest))
    ->Apply(cycleCounts);

void BareWindow(benchmark::State& state)
{
    measureSlope(state, []() -> const char* {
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
BENCHMARK(BareWindow)->Apply(cycleCounts);

} // namespace

int main(int argc, char** argv)
{
    return runGuiBenchmarks(argc, argv);
}
