// Actions of the client over a distant network: a delaying proxy (delayingproxy.h) between the
// client's exchanges and the loopback test server adds 50 ms each way, a round trip of 100 ms, and
// a round trip for the handshake of every connection. Each benchmark times one action from the
// user's input to the window showing its result, on the real bus logged on to the server:
//   time         the action through the proxy, in milliseconds
//   loopback_ms  the same action straight to the server
//   bound_ms     what the protocol itself needs at that round trip: two round trips (200 ms) for
//                each level of requests that depend on an earlier reply
// The goal for each action: time - loopback_ms <= 1.2 x bound_ms.
//
//   DistantNetwork_LogOn                 the console's logon, until the session is in place
//   DistantNetwork_ListHomeFolder        Home Folder clicked in a document browser: its folders
//                                        and 20 documents listed
//   DistantNetwork_OpenDocument          a document opened from the browser, until its editor
//                                        shows it and its exchanges have ended
//   DistantNetwork_OpenReceivedMessage   a received message opened from the message browser,
//                                        until its reader shows it and its exchanges have ended
//   DistantNetwork_OpenKeyring           a document keyring asked for as the document browser
//                                        asks, until it lists its 20 keys
//   DistantNetwork_SelectMessages        "Messages" clicked in a message browser: 20 messages
//                                        listed, the rows in view showing their To names
//   DistantNetwork_MessageListNames/<n>  the same for n messages (20, 200), until every row is
//                                        named
//
// ListingPaint/10000 applies a folder of 10,000 documents on loopback and reports the longest
// time the event loop was kept from painting meanwhile (longest_turn_ms), beside the listing.

#include "benchrecords.h"
#include "delayingproxy.h"
#include "guibenchmain.h"
#include "loggedonbus.h"

#include "client/component/applicationcomponent.h"
#include "client/view/console/consoleview.h"
#include "client/view/documents/documentbrowserview.h"
#include "client/view/documents/mainpanelistwidget.h"
#include "client/view/documents/sidepanelistwidget.h"
#include "client/view/keys/documentkeyringview.h"
#include "client/view/messages/messagebrowsermainpanetreewidget.h"
#include "client/view/messages/messagebrowsersidepanetreewidget.h"
#include "client/view/messages/messagebrowserview.h"

#include "network/exchangeflight.h"
#include "network/messagedispatcher.h"

#include "support/server/clientsession.h"
#include "support/server/testserver.h"

#include "samplerecords.h"

#include "opcode.h"
#include "tag.h"
#include "openmessagerequest3.pb.h"
#include "selectdocumentkeyreply3.pb.h"
#include "selectdocumentkeyrequest3.pb.h"
#include "selectdocumentrequest3.pb.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

using talvessa::test::ServerReply;
using talvessa::test::ServerRequest;
using talvessa::test::TestServer;

namespace op = common::opcode;

namespace {

using benchrecords::numbered;
using benchrecords::serialized;
using benchsession::LoggedOnBus;

constexpr std::chrono::milliseconds OneWay(50);
// Two round trips: the connection's handshake and the request with its reply.
constexpr double LevelMs = 200;

// Runs the event loop until shown() holds, for a minute at most; the milliseconds it took, or a
// negative number when it never held.
double until(const std::function<bool()>& shown, const std::function<void()>& act)
{
    // A tick, so that the loop looks again while nothing arrives.
    QTimer tick;
    tick.start(2);
    QElapsedTimer clock;
    clock.start();
    act();
    const QDeadlineTimer deadline(std::chrono::minutes(1));
    while (!shown()) {
        if (deadline.hasExpired())
            return -1;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// One action, timed through the proxy and straight to the server: prepare() sets the window back
// (untimed), act() is the user's input, shown() whether the window shows the result.
struct Action
{
    std::function<void()> prepare;
    std::function<void()> act;
    std::function<bool()> shown;
    double boundMs;
};

void timeAction(benchmark::State& state, LoggedOnBus& bus, const Action& action)
{
    DelayingProxy proxy(bus.server.port(), OneWay);
    const auto once = [&](int port) {
        MessageDispatcher::setServerPort(port);
        action.prepare();
        benchsession::settle();
        const double ms = until(action.shown, action.act);
        // What the action started after its result showed is not left to the next run.
        until([] { return ExchangeFlight::inFlight() == 0; }, [] {});
        return ms;
    };
    double loopbackMs = 0;
    for (auto _ : state) {
        const double distant = once(proxy.port());
        const double loopback = once(bus.server.port());
        if (distant < 0 || loopback < 0) {
            state.SkipWithError("the window did not show the result");
            break;
        }
        state.SetIterationTime(distant / 1e3);
        loopbackMs += loopback;
    }
    MessageDispatcher::setServerPort(bus.server.port());
    const double runs = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["loopback_ms"] = loopbackMs / runs;
    state.counters["bound_ms"] = action.boundMs;
}

void distant(benchmark::internal::Benchmark* family)
{
    benchrun::iterations(family, 5)->UseManualTime()->Unit(benchmark::kMillisecond);
}

// A document browser over a home folder of `count` documents, each with a body as long as a
// short note.
struct Browser
{
    explicit Browser(LoggedOnBus& bus, int count)
        : served(bus.server, benchrecords::documentsReply(count, 800))
        , view(bus.loggedOn ? bus.open<DocumentBrowserView>(-26) : nullptr)
    { }

    void clickHome() const
    {
        QListWidget* side = view->sidePane();
        side->setCurrentItem(side->item(0));
        emit side->itemClicked(side->item(0));
    }

    const benchrecords::ServedFolder served;
    QPointer<DocumentBrowserView> view;
};

void DistantNetwork_LogOn(benchmark::State& state)
{
    LoggedOnBus bus;
    if (!bus.loggedOn) {
        state.SkipWithError("no session");
        return;
    }
    int port = bus.server.port();
    bool loggedOn = false;
    timeAction(state, bus,
        {[&] {
             port = MessageDispatcher::getServerPort();
             loggedOn = false;
         },
            [&] {
                loggedOn = bus.console->logOnWithNamePassword(QString::fromLatin1(benchsession::UserName),
                    QString::fromLatin1(benchsession::Password), QString::fromLatin1(TestServer::host()),
                    port, QStringLiteral("America/New_York"));
            },
            [&] { return loggedOn && ExchangeFlight::inFlight() == 0; }, LevelMs});
}
BENCHMARK(DistantNetwork_LogOn)->Apply(distant);

void DistantNetwork_ListHomeFolder(benchmark::State& state)
{
    constexpr int Count = 20;
    LoggedOnBus bus;
    Browser browser(bus, Count);
    if (!browser.view) {
        state.SkipWithError("no browser");
        return;
    }
    timeAction(state, bus,
        {[&] { browser.view->mainPane()->clear(); }, [&] { browser.clickHome(); },
            [&] { return browser.view->mainPane()->count() == Count; }, LevelMs});
}
BENCHMARK(DistantNetwork_ListHomeFolder)->Apply(distant);

// The visible windows of a class.
QList<QWidget*> shownWindows(const char* className)
{
    QList<QWidget*> shown;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits(className) && widget->isVisible())
            shown << widget;
    }
    return shown;
}

// A window opened on the bus as the client's own windows open it (the browser a document or the
// message browser a received message), over the sample office; shown once it is visible and its
// exchanges have ended. Closed again before the next run.
void timeOpening(benchmark::State& state, const char* className, common::Opcode opcode, common::Opcode tag,
    const std::function<std::string(const TestServer&, const talvessa::pictures::SampleRecords&)>& payload)
{
    talvessa::pictures::SampleRecords records;
    LoggedOnBus bus(
        [&](TestServer& server) {
            records = talvessa::pictures::seedSampleRecords(server);
            // Nothing audited, as in the other benchmarks' sessions: the audit trail is no part of
            // what the network adds.
            qelt::data::User alice = records.alice;
            alice.mutable_user_security_descriptor()->set_audits(0);
            server.store().addUser(alice, server.store().accountByNameHash(alice.user_name())->verifier);
        },
        "alice", "alice");
    if (!bus.loggedOn) {
        state.SkipWithError("no session");
        return;
    }
    const std::string request = payload(bus.server, records);
    timeAction(state, bus,
        {[className] {
             for (QWidget* window : shownWindows(className))
                 window->close();
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
         },
            [&] { emit bus.console->deliverRequest(opcode, tag, request); },
            [className] { return !shownWindows(className).isEmpty() && ExchangeFlight::inFlight() == 0; },
            LevelMs});
}

void DistantNetwork_OpenDocument(benchmark::State& state)
{
    timeOpening(state, "DocumentEditorView", op::SelectDocument, common::tag::OpenDocument,
        [](const TestServer&, const talvessa::pictures::SampleRecords& records) {
            qelt::data::SelectDocumentRequest request;
            request.set_document_id(records.budgetDocumentId);
            return serialized(request);
        });
}
BENCHMARK(DistantNetwork_OpenDocument)->Apply(distant);

void DistantNetwork_OpenReceivedMessage(benchmark::State& state)
{
    timeOpening(state, "MessageReaderView", op::OpenMessageReader, 1,
        [](const TestServer& server, const talvessa::pictures::SampleRecords& records) {
            qelt::data::OpenMessageRequest request;
            *request.mutable_message()
                = server.store().receivedCopy(records.receivedMessageId, records.alice.user_id());
            return serialized(request);
        });
}
BENCHMARK(DistantNetwork_OpenReceivedMessage)->Apply(distant);

qelt::data::SelectDocumentKeyReply keysReply(int count)
{
    qelt::data::SelectDocumentKeyReply reply;
    for (int index = 0; index < count; ++index) {
        qelt::data::DocumentKey* key = reply.add_document_key();
        key->mutable_document_key_document()->set_document_id(1000);
        key->mutable_document_key_document()->set_document_name("Plans");
        key->mutable_document_key_user()->set_user_id(2000 + index);
        key->mutable_document_key_user()->set_user_last_name(numbered("Holder", index));
        key->set_document_key_document_revision("9999-12-31 00:00:00");
        key->set_document_key_creation_date("2026-01-05 10:00:00");
        key->mutable_document_key_security_descriptor()->set_active((1 << 20) - 1);
        key->mutable_document_key_security_descriptor()->set_active_region("America/New_York");
    }
    return reply;
}

DocumentKeyringView* shownKeyring()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<DocumentKeyringView*>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
}

void DistantNetwork_OpenKeyring(benchmark::State& state)
{
    constexpr int Count = 20;
    LoggedOnBus bus;
    const std::string keys = serialized(keysReply(Count));
    bus.server.setHandler(op::SelectDocumentKey, [&](const ServerRequest&) { return ServerReply::ok(keys); });
    if (!bus.loggedOn) {
        state.SkipWithError("no session");
        return;
    }
    qelt::data::SelectDocumentKeyRequest select;
    select.set_document_key_document_id(1000);
    select.set_document_key_document_name("Plans");
    const std::string request = serialized(select);
    timeAction(state, bus,
        {[] {
             if (DocumentKeyringView* keyring = shownKeyring())
                 keyring->close();
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
         },
            // The tag with which the document browser asks for a keyring.
            [&] {
                emit bus.console->deliverRequest(
                    op::SelectDocumentKey, common::tag::DocumentKeyring, request);
            },
            [] {
                DocumentKeyringView* keyring = shownKeyring();
                auto* tree = keyring ? keyring->findChild<QTreeWidget*>() : nullptr;
                return tree && tree->topLevelItemCount() == Count;
            },
            LevelMs});
}
BENCHMARK(DistantNetwork_OpenKeyring)->Apply(distant);

// "Messages" clicked in a message browser whose root folder lists `count` messages, each with one
// To name; shown once they are listed and named, in view or all.
void timeMessages(benchmark::State& state, int count, bool allNamed, double boundMs)
{
    LoggedOnBus bus;
    const benchrecords::ServedMessages served(bus.server, bus.user.user_id(), count);
    auto* browser = bus.loggedOn ? bus.open<MessageBrowserView>(-29) : nullptr;
    auto* side = browser ? browser->findChild<MessageBrowserSidePaneTreeWidget*>() : nullptr;
    auto* main = browser ? browser->findChild<MessageBrowserMainPaneTreeWidget*>() : nullptr;
    if (!side || !main) {
        state.SkipWithError("no browser");
        return;
    }
    timeAction(state, bus,
        {[main] { main->clear(); },
            [side] { emit static_cast<QTreeWidget*>(side)->itemClicked(side->getRootItem(), 0); },
            [main, count, allNamed] {
                return main->topLevelItemCount() == count
                    && (allNamed ? benchrecords::unnamedRows(*main) == 0 : benchrecords::namedInView(*main));
            },
            boundMs});
}

void DistantNetwork_SelectMessages(benchmark::State& state)
{
    // The folders and the list, then the names.
    timeMessages(state, 20, false, 2 * LevelMs);
}
BENCHMARK(DistantNetwork_SelectMessages)->Apply(distant);

void DistantNetwork_MessageListNames(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    // The listing, then the names six at a time.
    timeMessages(state, count, true, LevelMs * (1 + (count + 5) / 6));
}
BENCHMARK(DistantNetwork_MessageListNames)->Apply([](benchmark::internal::Benchmark* family) {
    distant(family);
    // A run-once takes the small list.
    benchrun::sizes(family, {20, 200});
});

void ListingPaint(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    LoggedOnBus bus;
    Browser browser(bus, count);
    if (!browser.view) {
        state.SkipWithError("no browser");
        return;
    }
    // The longest the event loop went without taking an event while the listing was applied: how
    // long the window stayed unpainted, its progress frozen.
    double longestTurnMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        browser.view->mainPane()->clear();
        benchsession::settle();
        state.ResumeTiming();
        QElapsedTimer sinceLast;
        sinceLast.start();
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longestTurnMs = std::max(longestTurnMs, static_cast<double>(sinceLast.nsecsElapsed()) / 1e6);
            sinceLast.restart();
        });
        tick.start(1);
        const double ms
            = until([&] { return browser.view->mainPane()->count() == count; }, [&] { browser.clickHome(); });
        if (ms < 0) {
            state.SkipWithError("the folder was not listed");
            break;
        }
        state.SetIterationTime(ms / 1e3);
    }
    state.counters["longest_turn_ms"] = longestTurnMs;
    state.counters["rows"] = count;
}
BENCHMARK(ListingPaint)->Apply([](benchmark::internal::Benchmark* family) {
    benchrun::iterations(family, 3)->UseManualTime()->Unit(benchmark::kMillisecond)->Arg(10000);
});

} // namespace

int main(int argc, char** argv)
{
    return runGuiBenchmarks(argc, argv);
}
