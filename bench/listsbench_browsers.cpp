// The two browsers' listings of lists_bench (listsbench.cpp tells what each benchmark times),
// and DocumentBrowserScale: 10,000 and 100,000 documents listed in turn in one window, with the
// ratio of their costs in every run.

#include "benchrecords.h"
#include "listsbench.h"
#include "loggedonbus.h"
#include "messagesbrowser.h"
#include "turnwatch.h"

#include "client/view/documents/documentbrowserview.h"
#include "client/view/documents/mainpanelistwidget.h"
#include "client/view/documents/sidepanelistwidget.h"
#include "client/view/messages/messagebrowsermainpanetreewidget.h"
#include "client/view/messages/messagebrowsersidepanetreewidget.h"
#include "client/view/messages/messagebrowserview.h"

#include "gui/window/listingslices.h"

#include "support/server/testserver.h"

#include "opcode.h"
#include "selectdocumentreply3.pb.h"
#include "selectfolderreply3.pb.h"
#include "selectmessagereply3.pb.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QIcon>
#include <QListWidget>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace op = common::opcode;

namespace {

using benchrecords::documentsReply;
using benchrecords::firstUnnamedRow;
using benchrecords::messagesReply;
using benchrecords::namedInView;
using benchrecords::serialized;
using benchsession::LoggedOnBus;
using listsbench::browserRows;
using listsbench::rows;
using listsbench::timeListing;

void nameMegabytes(benchrun::Family* family)
{
    benchrun::sizes(family, {0, 10});
}

// A document browser opened on the bus, with its panes; none when the bus is not logged on.
struct HomeBrowser
{
    explicit HomeBrowser(LoggedOnBus& bus)
        : view(bus.loggedOn ? bus.open<DocumentBrowserView>(-26) : nullptr)
        , side(view ? view->sidePane() : nullptr)
        , home(side ? side->item(0) : nullptr)
        , main(view ? view->mainPane() : nullptr)
    { }

    // Home Folder clicked, as the user clicks it.
    void listHome() const
    {
        side->setCurrentItem(home);
        emit side->itemClicked(home);
    }

    DocumentBrowserView* view;
    QListWidget* side;
    QListWidgetItem* home;
    QListWidget* main;
};

void DocumentBrowser(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    LoggedOnBus bus;
    const benchrecords::ServedFolder served(bus.server, documentsReply(count));
    const HomeBrowser browser(bus);
    if (!browser.view) {
        state.SkipWithError("no browser");
        return;
    }
    const auto list = [&browser] { browser.listHome(); };
    const auto listed = [&browser] { return listsbench::listingIn(*browser.view) ? browser.main->count() : -1; };
    QElapsedTimer first;
    first.start();
    list();
    const QDeadlineTimer deadline(30000);
    while (listed() != count && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    state.counters["FirstListingMs"] = static_cast<double>(first.nsecsElapsed()) / 1e6;
    timeListing(state, count, list, listed, "the folder was not listed");
}
BENCHMARK(DocumentBrowser)->Apply(browserRows)->Unit(benchmark::kMillisecond)->UseRealTime();

// 10,000 and 100,000 documents listed in turn in one browser, five times, each timed listing
// after an untimed one of its size: how the cost grows with the rows, run by run, where the sizes
// of DocumentBrowser/<n> give only each size's median. RatioMax and RatioMin are the highest and
// lowest of the runs' ratios of 100,000's time to 10,000's, Ratio1 to Ratio5 each run's;
// LongestTurnMs and LargeListingTurnMs the longest turn of the event loop over all the listings
// and over those of 100,000.
void DocumentBrowserScale(benchmark::State& state)
{
    const int small = static_cast<int>(state.range(0));
    const int large = static_cast<int>(state.range(1));
    LoggedOnBus bus;
    // The server thread may answer after this function returned: the handler holds its own copies.
    const auto replies = std::make_shared<const std::array<std::string, 2>>(
        std::array<std::string, 2> {serialized(documentsReply(small)), serialized(documentsReply(large))});
    const auto servesLarge = std::make_shared<std::atomic<bool>>(false);
    const std::string folders = serialized(qelt::data::SelectFolderReply());
    bus.server.setHandler(op::SelectDocument, [replies, servesLarge](const talvessa::test::ServerRequest&) {
        return talvessa::test::ServerReply::ok((*replies)[servesLarge->load() ? 1 : 0]);
    });
    bus.server.setHandler(op::SelectFolder,
        [folders](const talvessa::test::ServerRequest&) { return talvessa::test::ServerReply::ok(folders); });
    const HomeBrowser browser(bus);
    if (!browser.view) {
        state.SkipWithError("no browser");
        return;
    }
    QListWidget* main = browser.main;
    benchturns::TurnWatch turns;
    benchturns::TurnWatch largeTurns;
    // Milliseconds until the home folder lists `count` rows; below 0 past half a minute.
    const auto listed = [&](int count) {
        servesLarge->store(count == large);
        benchturns::TurnWatch& watch = count == large ? largeTurns : turns;
        QElapsedTimer clock;
        clock.start();
        watch.start();
        browser.listHome();
        const QDeadlineTimer deadline(30000);
        while ((main->count() != count || !listsbench::listingIn(*browser.view)) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        watch.stop();
        return main->count() == count ? static_cast<double>(clock.nsecsElapsed()) / 1e6 : -1.0;
    };
    // What is done once, the heap grown to hold the rows, goes before the runs.
    listed(small);
    listed(large);
    std::vector<double> ratios;
    for (auto _ : state) {
        // Each timed listing replaces one of its own size, as in DocumentBrowser/<n>: the rows it
        // lets go of, freed over its turns, are as many as it lists.
        listed(small);
        const double smallMs = listed(small);
        listed(large);
        const double largeMs = listed(large);
        if (smallMs <= 0 || largeMs < 0) {
            state.SkipWithError("the folder was not listed");
            break;
        }
        ratios.push_back(largeMs / smallMs);
    }
    if (ratios.empty())
        return;
    state.counters["RatioMax"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["RatioMin"] = *std::min_element(ratios.begin(), ratios.end());
    for (std::size_t run = 0; run < ratios.size(); ++run)
        state.counters["Ratio" + std::to_string(run + 1)] = ratios[run];
    state.counters["LongestTurnMs"] = std::max(turns.longestMs(), largeTurns.longestMs());
    state.counters["LargeListingTurnMs"] = largeTurns.longestMs();
}
BENCHMARK(DocumentBrowserScale)
    ->Args(benchrun::once() ? std::vector<std::int64_t> {100, 1000}
                            : std::vector<std::int64_t> {10000, 100000})
    ->Apply([](benchrun::Family* family) { benchrun::iterations(family, 5); })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"); 0 when it cannot be read.
long statusKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// Starts the peak resident set over from the current one.
void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

void DocumentBrowserLongName(benchmark::State& state)
{
    const std::size_t length = static_cast<std::size_t>(state.range(0)) * 1024 * 1024;
    LoggedOnBus bus;
    qelt::data::SelectDocumentReply reply = documentsReply(1);
    if (length > 0)
        reply.mutable_document(0)->set_document_name(std::string(length, 'n'));
    const benchrecords::ServedFolder served(bus.server, reply);
    const HomeBrowser browser(bus);
    if (!browser.view) {
        state.SkipWithError("no browser");
        return;
    }
    QListWidget* main = browser.main;
    resetPeak();
    const long before = statusKb("VmRSS");
    bool painted = false;
    timeListing(
        state, 1,
        [&] {
            main->clear();
            painted = false;
            browser.listHome();
        },
        [&] {
            // The first paint of the listed name, as the user sees it, once it is listed.
            if (main->count() == 1 && !painted) {
                main->viewport()->grab();
                painted = true;
            }
            return main->count();
        },
        "the folder was not listed");
    state.counters["PeakGrowthKB"] = static_cast<double>(statusKb("VmHWM") - before);
}
// A listed document whose name is 0 (a short one) or 10 MB long: listed, laid out and painted.
BENCHMARK(DocumentBrowserLongName)->Apply(nameMegabytes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BareListWidget(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const qelt::data::SelectDocumentReply reply = documentsReply(count);
    QListWidget list;
    list.resize(600, 400);
    list.show();
    QCoreApplication::processEvents();
    const QIcon icon(QStringLiteral(":icons/32x32/document_empty.png"));
    for (auto _ : state) {
        list.clear();
        for (const qelt::data::Document& document : reply.document()) {
            auto* item = new QListWidgetItem(icon, QString::fromStdString(document.document_name()));
            item->setToolTip(QString::fromStdString(document.document_description()));
            list.addItem(item);
        }
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BareListWidget)->Apply(rows)->Unit(benchmark::kMillisecond)->UseRealTime();

// The message browser's exchanges land in the event loop, with the waiting dialog that
// ApplicationComponent installs, as in the client.
void MessageBrowser(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    LoggedOnBus bus;
    const benchwindows::MessagesBrowser browser(bus, count);
    if (!browser.there(state))
        return;
    MessageBrowserMainPaneTreeWidget* const main = browser.list;
    // The time reported is until the rows are listed and those in view show their To names; the
    // counters tell the listing alone, the time until every row is named, and the longest turn of
    // the event loop meanwhile (the longest the user's input waits).
    double listedNs = 0;
    double allNamedNs = 0;
    double longestTurnNs = 0;
    // The window's first listing, and those that list the folder again in it.
    benchturns::TurnWatch firstListingTurns;
    benchturns::TurnWatch laterListingTurns;
    // From the rows listed to every row named: the turns in which the names go in.
    benchturns::TurnWatch namingTurns;
    bool first = true;
    QElapsedTimer clock;
    for (auto _ : state) {
        benchturns::TurnWatch& listingTurns = first ? firstListingTurns : laterListingTurns;
        first = false;
        clock.start();
        listingTurns.start();
        emit static_cast<QTreeWidget*>(browser.side)->itemClicked(browser.side->getRootItem(), 0);
        // The listings land from the event loop.
        QDeadlineTimer listing(std::chrono::minutes(1));
        while ((main->topLevelItemCount() != count || !listsbench::listingIn(*browser.view)) && !listing.hasExpired())
            QCoreApplication::processEvents();
        listingTurns.stop();
        listedNs += static_cast<double>(clock.nsecsElapsed());
        if (main->topLevelItemCount() != count) {
            state.SkipWithError("the messages were not listed");
            break;
        }
        namingTurns.start();
        QCoreApplication::processEvents();
        // The names come within a bound too: past it the benchmark fails rather than waits.
        const QDeadlineTimer naming(std::chrono::minutes(2));
        while (!namedInView(*main) && !naming.hasExpired())
            QCoreApplication::processEvents();
        state.PauseTiming();
        int unnamed = 0;
        for (QElapsedTimer turn; (unnamed = firstUnnamedRow(*main, unnamed)) < count && !naming.hasExpired();) {
            turn.start();
            QCoreApplication::processEvents();
            longestTurnNs = std::max(longestTurnNs, static_cast<double>(turn.nsecsElapsed()));
        }
        namingTurns.stop();
        allNamedNs += static_cast<double>(clock.nsecsElapsed());
        state.ResumeTiming();
        if (naming.hasExpired()) {
            state.SkipWithError("the messages were not named");
            break;
        }
    }
    const double runs = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["ListedMs"] = listedNs / runs / 1e6;
    state.counters["AllNamedMs"] = allNamedNs / runs / 1e6;
    state.counters["LongestTurnMs"] = longestTurnNs / 1e6;
    state.counters["ListingTurnMs"] = std::max(firstListingTurns.longestMs(), laterListingTurns.longestMs());
    state.counters["NamingTurnMs"] = namingTurns.longestMs();
    if (state.iterations() > 1)
        state.counters["LaterListingTurnMs"] = laterListingTurns.longestMs();
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(MessageBrowser)->Apply(browserRows)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same folder listed five times in one window, each once its rows are named: the rows freed
// and made anew leave the heap scattered, and the later listings lay out slower.
void MessageBrowserAgain(benchmark::State& state)
{
    MessageBrowser(state);
}
BENCHMARK(MessageBrowserAgain)
    ->Apply(browserRows)
    ->Apply([](benchrun::Family* family) { benchrun::iterations(family, 5); })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BareTreeWidget(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const qelt::data::SelectMessageReply reply = messagesReply(1, count);
    QTreeWidget tree;
    // Presented as the message list is: columns as wide as their contents, sorted by date.
    tree.header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tree.setHeaderLabels({"To", "From", "Subject", "Created", "Modified"});
    tree.setSortingEnabled(true);
    tree.sortByColumn(4, Qt::DescendingOrder);
    tree.resize(800, 400);
    tree.show();
    QCoreApplication::processEvents();
    const QIcon icon(QStringLiteral(":icons/32x32/mail_out.png"));
    for (auto _ : state) {
        tree.clear();
        for (const qelt::data::Message& message : reply.message()) {
            auto* row = new QTreeWidgetItem(tree.invisibleRootItem());
            row->setText(0, QStringLiteral("Archer, Ann"));
            row->setText(1, QStringLiteral("Last, First"));
            row->setText(2, QString::fromStdString(message.message_subject()));
            row->setText(3, QString::fromStdString(message.message_creation_date()));
            row->setText(4, QString::fromStdString(message.message_modification_date()));
            row->setIcon(0, icon);
            auto* node = new QTreeWidgetItem(row);
            node->setText(0, QStringLiteral("Permissions"));
            for (int entry = 0; entry < 9; ++entry) {
                auto* item = new QTreeWidgetItem(node);
                item->setText(0, QStringLiteral("Permission"));
                item->setCheckState(0, Qt::Checked);
            }
        }
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BareTreeWidget)->Apply(rows)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
