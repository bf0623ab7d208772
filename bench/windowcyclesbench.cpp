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

#include "support/requestonbus.h"
#include "support/server/store.h"
#include "support/server/testserver.h"

#include "opcode.h"
#include "tag.h"
#include "openmessagerequest3.pb.h"
#include "selectdocumentkeyrequest3.pb.h"
#include "selectdocumentrequest3.pb.h"
#include "selectfolderkeyrequest3.pb.h"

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

// Sends the request on the bus as the client's own windows send it and returns the main window
// it opened, shown; null when none opened.
QWidget* openThrough(LoggedOnBus& bus, common::Opcode opcode, common::Opcode tag, const std::string& payload)
{
    const QWidgetList before = QApplication::topLevelWidgets();
    // A server operation goes under a receipt that continues, as a window's request ledger sends
    // it, and is waited for; a request the bus answers itself (a keys window) leaves it unheard.
    talvessa::test::askOnBus(
        opcode, tag, payload, [&] { emit bus.console->deliverRequest(opcode, tag, payload); });
    settle();
    QWidget* opened = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!before.contains(widget) && widget->inherits("AbstractMainWindow") && widget->isVisible())
            opened = widget;
    }
    return opened;
}

// What opens a window: the request, its tag and its payload, made from the sample records.
struct Opening
{
    common::Opcode opcode;
    common::Opcode tag;
    std::function<std::string(const TestServer&, const SampleRecords&)> payload;
};

std::string none(const TestServer&, const SampleRecords&)
{
    return std::string();
}

// The budget, opened from the document browser into an editor.
std::string budgetDocument(const TestServer&, const SampleRecords& records)
{
    qelt::data::SelectDocumentRequest request;
    request.set_document_id(records.budgetDocumentId);
    return request.SerializeAsString();
}

// The keyring of the budget, as the document browser asks for it.
std::string budgetKeys(const TestServer& server, const SampleRecords& records)
{
    qelt::data::SelectDocumentKeyRequest request;
    request.set_document_key_document_id(records.budgetDocumentId);
    request.set_document_key_document_name(server.store().document(records.budgetDocumentId).document_name());
    return request.SerializeAsString();
}

// The keyring of the projects folder, as the document browser asks for it.
std::string projectsKeys(const TestServer& server, const SampleRecords& records)
{
    qelt::data::SelectFolderKeyRequest request;
    request.set_folder_key_folder_id(records.projectsFolderId);
    request.set_folder_key_folder_name(server.store().folder(records.projectsFolderId).folder_name());
    return request.SerializeAsString();
}

// A draft of the user's own, opened from the message browser into the editor. It has no
// attachment: closing the editor of one asks whether its recipients are to get keys to it.
std::string ownMessage(const TestServer& server, const SampleRecords& records)
{
    qelt::data::OpenMessageRequest request;
    for (const qelt::data::Message& message : server.store().messages()) {
        if (message.message_user_id() == records.alice.user_id()
            && server.store().attachmentIds(message.message_id()).empty())
            *request.mutable_message() = message;
    }
    return request.SerializeAsString();
}

// A message the user received, opened from the message browser into the reader.
std::string receivedMessage(const TestServer& server, const SampleRecords& records)
{
    qelt::data::OpenMessageRequest request;
    *request.mutable_message()
        = server.store().receivedCopy(records.receivedMessageId, records.alice.user_id());
    return request.SerializeAsString();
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
    const std::string payload = opening.payload(bus.server, records);
    measureSlope(state, [&]() -> const char* {
        QPointer<QWidget> window = openThrough(bus, opening.opcode, opening.tag, payload);
        if (!window)
            return "the window did not open";
        window->close();
        settle();
        return window ? "the window outlived its close" : nullptr;
    });
}
BENCHMARK_CAPTURE(MainWindow, DocumentBrowser, Opening {op::OpenDocumentBrowser, 1, none})
    ->Apply(cycleCounts);
BENCHMARK_CAPTURE(
    MainWindow, DocumentEditor, Opening {op::SelectDocument, common::tag::OpenDocument, budgetDocument})
    ->Apply(cycleCounts);
BENCHMARK_CAPTURE(
    MainWindow, DocumentKeyring, Opening {op::SelectDocumentKey, common::tag::DocumentKeyring, budgetKeys})
    ->Apply(cycleCounts);
BENCHMARK_CAPTURE(
    MainWindow, FolderKeyring, Opening {op::SelectFolderKey, common::tag::FolderKeyring, projectsKeys})
    ->Apply(cycleCounts);
BENCHMARK_CAPTURE(MainWindow, DocumentKeys, Opening {bus::OpenDocumentKeysRequest, 1, none})
    ->Apply(cycleCounts);
BENCHMARK_CAPTURE(MainWindow, FolderKeys, Opening {bus::OpenFolderKeysRequest, 1, none})->Apply(cycleCounts);
BENCHMARK_CAPTURE(MainWindow, MessageBrowser, Opening {bus::OpenMessageBrowserRequest, 1, none})
    ->Apply(cycleCounts);
BENCHMARK_CAPTURE(MainWindow, MessageEditor, Opening {op::OpenMessageEditor, 1, ownMessage})
    ->Apply(cycleCounts);
BENCHMARK_CAPTURE(MainWindow, MessageReader, Opening {op::OpenMessageReader, 1, receivedMessage})
    ->Apply(cycleCounts);
BENCHMARK_CAPTURE(MainWindow, UserGroupBrowser, Opening {bus::OpenUserGroupBrowserRequest, 1, none})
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
