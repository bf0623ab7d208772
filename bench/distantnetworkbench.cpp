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
//                                        listed, the current row showing its To names
//   DistantNetwork_Refresh               the same for Refresh with the root folder selected
//   DistantNetwork_MessageListNames/<n>  "Messages" clicked over n messages (20, 200), until
//                                        every row is named
//   DistantNetwork_CreateDocument        OK in the New Document dialog, until the browser lists
//                                        the document
//   DistantNetwork_SaveDocument          Save in an editor holding an edit, until its title has
//                                        no '*'
//   DistantNetwork_PreviewMessage        a received message's row clicked, until the viewer pane
//                                        shows it and its exchanges have ended
//   DistantNetwork_NewMessageOk          OK in the New Message dialog, until the editor shows the
//                                        message and its exchanges have ended
//   DistantNetwork_PickerShown           To... clicked in a new message's editor, until the user
//                                        picker is up and its groups' listing has landed
//   DistantNetwork_PickerOk              OK in the picker, a user added, until the To line names him
//   DistantNetwork_SendMessage           Send in the editor of a message with one recipient, until
//                                        the editor has closed
//   DistantNetwork_LogOff                Yes to the console's logoff question, until the server
//                                        answered the terminate request and the session is gone
//                                        (the program's exit is asked for then; a benchmark cannot
//                                        end its own process, so it is not waited for)
//
// The dialogs are answered by the tests' modal driver; where the user's input is a press in a
// dialog, the time starts at that press.
//
// ListingPaint/<n> applies a folder of n documents (10,000 and 100,000) on loopback and reports
// the longest time the event loop was kept from painting meanwhile (longest_turn_ms), beside the
// listing, and the longest once its first rows were in (rows_turn_ms: the turn in which the
// reply landed, opened and was judged left out). Each beside its bound: turn_ratio is the longest
// turn over the 50 ms in which a window answers its user (1 or less holds it), and at 100,000
// vs_10000 is the listing's time over that of 10,000 (10.5 or less: in proportion to the rows).
// The documents carry bodies of 800 bytes, 400 at 100,000, which keeps the reply under the 64 MiB
// a reply may have.

#include "benchrecords.h"
#include "benchwindows.h"
#include "delayingproxy.h"
#include "distantrun.h"
#include "guibenchmain.h"
#include "loggedonbus.h"
#include "messagesbrowser.h"
#include "sampleoffice.h"
#include "turnwatch.h"

#include "client/component/applicationcomponent.h"
#include "client/view/console/consoleview.h"
#include "client/view/documents/documentbrowserview.h"
#include "client/view/documents/documenteditorview.h"
#include "client/view/documents/mainpanelistwidget.h"
#include "client/view/documents/sidepanelistwidget.h"
#include "client/view/keys/documentkeyringview.h"
#include "client/view/messages/messagebrowsermainpanetreewidget.h"
#include "client/view/messages/messagebrowsersidepanetreewidget.h"
#include "client/view/messages/messagebrowserview.h"
#include "client/view/messages/messageeditorview.h"
#include "client/view/messages/messagereaderview.h"

#include "gui/editor/textreader.h"

#include "network/exchangeflight.h"
#include "network/messagedispatcher.h"

#include "windowopening.h"

#include "support/server/clientsession.h"
#include "support/server/testserver.h"

#include "support/modaldriver.h"
#include "support/settle.h"

#include "samplerecords.h"

#include "opcode.h"
#include "tag.h"
#include "selectdocumentkeyreply3.pb.h"
#include "selectdocumentkeyrequest3.pb.h"
#include "selectdocumentrequest3.pb.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

using talvessa::test::ModalAnswer;
using talvessa::test::ModalDriver;
using talvessa::test::ServerReply;
using talvessa::test::ServerRequest;
using talvessa::test::TestServer;

namespace op = common::opcode;

namespace {

using benchrecords::numbered;
using benchrecords::serialized;
using benchsession::answeredAsExpected;
using benchsession::LoggedOnBus;
using benchsession::Office;
using benchwindows::closeWindows;
using benchwindows::DocumentsBrowser;
using benchwindows::shownWindow;

using distantbench::Action;
using distantbench::distant;
using distantbench::LevelMs;
using distantbench::OneWay;
using distantbench::Stopwatch;
using distantbench::timeAction;
using distantbench::until;
using distantbench::untilSettled;

// The browser's Home Folder clicked, as its list takes a click.
void clickHome(const DocumentsBrowser& browser)
{
    QListWidget* side = browser.view->sidePane();
    side->setCurrentItem(browser.home());
    emit side->itemClicked(browser.home());
}

void DistantNetwork_LogOn(benchmark::State& state)
{
    LoggedOnBus bus;
    if (!bus.loggedOn) {
        state.SkipWithError("no session");
        return;
    }
    bool loggedOn = false;
    timeAction(state, bus,
        {[&] { loggedOn = false; },
            [&] {
                loggedOn = bus.console->logOnWithNamePassword(QString::fromLatin1(benchsession::UserName),
                    QString::fromLatin1(benchsession::Password), QString::fromLatin1(TestServer::host()),
                    MessageDispatcher::getServerPort(), QStringLiteral("America/New_York"));
            },
            [&] { return loggedOn && ExchangeFlight::inFlight() == 0; }, LevelMs});
}
BENCHMARK(DistantNetwork_LogOn)->Apply(distant);

void DistantNetwork_ListHomeFolder(benchmark::State& state)
{
    constexpr int Count = 20;
    LoggedOnBus bus;
    const DocumentsBrowser browser(bus, Count);
    if (!benchwindows::there(state, browser.view.data(), "no browser"))
        return;
    timeAction(state, bus,
        {[&] { browser.view->mainPane()->clear(); }, [&] { clickHome(browser); },
            [&] { return browser.view->mainPane()->count() == Count; }, LevelMs});
}
BENCHMARK(DistantNetwork_ListHomeFolder)->Apply(distant);

// A window opened as the client's own windows open it (the browser a document, the message
// browser a received message), over the sample office; shown once it is visible and its
// exchanges have ended. Closed again before the next run.
template <typename Window>
void timeOpening(benchmark::State& state,
    const std::function<void(LoggedOnBus&, const talvessa::pictures::SampleRecords&)>& open)
{
    Office office;
    if (!office.bus.loggedOn) {
        state.SkipWithError("no session");
        return;
    }
    LoggedOnBus& bus = office.bus;
    timeAction(state, bus,
        {[] { closeWindows<Window>(); }, [&] { open(bus, office.records); },
            [] { return shownWindow<Window>() && ExchangeFlight::inFlight() == 0; }, LevelMs});
}

void DistantNetwork_OpenDocument(benchmark::State& state)
{
    timeOpening<DocumentEditorView>(
        state, [](LoggedOnBus& bus, const talvessa::pictures::SampleRecords& records) {
            talvessa::test::openDocumentEditor(bus.console, records.budgetDocumentId);
        });
}
BENCHMARK(DistantNetwork_OpenDocument)->Apply(distant);

void DistantNetwork_OpenReceivedMessage(benchmark::State& state)
{
    timeOpening<MessageReaderView>(
        state, [](LoggedOnBus& bus, const talvessa::pictures::SampleRecords& records) {
            talvessa::test::openMessage(bus.component->windowBus(), common::opcode::OpenMessageReader,
                bus.server.store().receivedCopy(records.receivedMessageId, records.alice.user_id()));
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
    // The server thread may answer after this function returned: the handler holds its own copy.
    bus.server.setHandler(
        op::SelectDocumentKey, [keys](const ServerRequest&) { return ServerReply::ok(keys); });
    if (!bus.loggedOn) {
        state.SkipWithError("no session");
        return;
    }
    timeAction(state, bus,
        {[] {
             if (DocumentKeyringView* keyring = shownKeyring())
                 keyring->close();
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
         },
            // As the document browser opens a keyring.
            [&] { talvessa::test::openDocumentKeyring(bus.console, 1000, "Plans"); },
            [] {
                DocumentKeyringView* keyring = shownKeyring();
                auto* tree = keyring ? keyring->findChild<QTreeWidget*>() : nullptr;
                return tree && tree->topLevelItemCount() == Count;
            },
            LevelMs});
}
BENCHMARK(DistantNetwork_OpenKeyring)->Apply(distant);

// Whether the list's current row (the one the keys move from) shows its To names.
bool currentRowNamed(QTreeWidget& list)
{
    const QTreeWidgetItem* current = list.currentItem();
    while (current && current->parent())
        current = current->parent();
    return current && !current->text(MessageBrowserMainPaneTreeWidget::ToColumn).isEmpty();
}

// What a listing of the message browser's root waits for before it counts as shown: its current
// row named, or every row named.
enum class Named { CurrentRow, Every };

// "Messages" clicked in a message browser whose root folder lists `count` messages, each with one
// To name (or Refresh with the root folder selected, `refresh`); shown once they are listed and
// named as `named` says.
// `boundOf`, when given, gives the bound from the rows the list shows at once, counted once the
// runs are over.
void timeMessages(benchmark::State& state, int count, Named named, double boundMs, bool refresh = false,
    const std::function<double(int rowsInView)>& boundOf = {})
{
    LoggedOnBus bus;
    const benchwindows::MessagesBrowser browser(bus, count);
    if (!browser.there(state))
        return;
    MessageBrowserSidePaneTreeWidget* const side = browser.side;
    MessageBrowserMainPaneTreeWidget* const main = browser.list;
    QAction* refreshAction = browser.view->findChild<QAction*>(QStringLiteral("Refresh"));
    const auto clickRoot
        = [side] { emit static_cast<QTreeWidget*>(side)->itemClicked(side->getRootItem(), 0); };
    timeAction(state, bus,
        {[main, side, refresh, clickRoot] {
             if (!refresh) {
                 main->clear();
                 return;
             }
             // Refresh lists the folder selected: the root, listed once before.
             side->setCurrentItem(side->getRootItem());
             if (main->topLevelItemCount() == 0)
                 clickRoot();
         },
            [refresh, refreshAction, clickRoot] {
                if (refresh)
                    refreshAction->trigger();
                else
                    clickRoot();
            },
            [main, count, named] {
                if (main->topLevelItemCount() != count)
                    return false;
                return named == Named::CurrentRow ? currentRowNamed(*main)
                                                  : benchrecords::firstUnnamedRow(*main) == count;
            },
            boundMs});
    if (boundOf && !state.error_occurred())
        state.counters["bound_ms"] = boundOf(static_cast<int>(talvessa::test::topRowsInView(*main).size()));
}

void DistantNetwork_SelectMessages(benchmark::State& state)
{
    // The folders and the lists together, then the current row's names (among the first reads).
    timeMessages(state, 20, Named::CurrentRow, 2 * LevelMs);
}
BENCHMARK(DistantNetwork_SelectMessages)->Apply(distant);

void DistantNetwork_Refresh(benchmark::State& state)
{
    timeMessages(state, 20, Named::CurrentRow, 2 * LevelMs, true);
}
BENCHMARK(DistantNetwork_Refresh)->Apply(distant);

void DistantNetwork_MessageListNames(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    // The listing, the names of the rows in view together, then the others as many at a time as
    // the list has on their way.
    constexpr int AtOnce = MessageListRecipientReader::MaximumReads;
    timeMessages(state, count, Named::Every, 0, false, [count](int rowsInView) {
        const int together = std::min({rowsInView, count, MessageListRecipientReader::MaximumReadsInView});
        return LevelMs * (2 + (count - together + AtOnce - 1) / AtOnce);
    });
}
BENCHMARK(DistantNetwork_MessageListNames)->Apply([](benchmark::internal::Benchmark* family) {
    distant(family);
    // A run-once takes the small list.
    benchrun::sizes(family, {20, 200});
});

// The step of an answer that marks the user's press: the time starts here.
ModalAnswer& pressedHere(ModalAnswer& answer, Stopwatch* watch)
{
    return answer.run(
        [watch](QWidget*) {
            if (watch)
                watch->restart();
        },
        QStringLiteral("the user's press"));
}

void DistantNetwork_CreateDocument(benchmark::State& state)
{
    Office office;
    LoggedOnBus& bus = office.bus;
    auto* view = bus.loggedOn ? bus.open<DocumentBrowserView>(-26) : nullptr;
    if (!view) {
        state.SkipWithError("no browser");
        return;
    }
    QListWidget* side = view->sidePane();
    side->setCurrentItem(side->item(0));
    emit side->itemClicked(side->item(0));
    benchsession::settle();
    untilSettled();
    ModalDriver driver;
    Stopwatch watch;
    int created = 0;
    QString name;
    timeAction(state, bus,
        {[&] { name = QString::fromStdString(numbered("Minutes", ++created)); },
            [&] {
                pressedHere(driver.next().fill(QStringLiteral("nameLineEdit"), name), &watch)
                    .press(QStringLiteral("okButton"));
                view->findChild<QAction*>(QStringLiteral("NewDocument"))->trigger();
            },
            [&] { return !view->mainPane()->findItems(name, Qt::MatchExactly).isEmpty(); }, LevelMs, &watch});
    answeredAsExpected(state, driver);
}
BENCHMARK(DistantNetwork_CreateDocument)->Apply(distant);

void DistantNetwork_SaveDocument(benchmark::State& state)
{
    Office office;
    LoggedOnBus& bus = office.bus;
    if (!bus.loggedOn) {
        state.SkipWithError("no session");
        return;
    }
    QPointer<DocumentEditorView> editor;
    const auto title = [&] { return editor ? editor->windowTitle() : QString(); };
    timeAction(state, bus,
        {[&] {
             if (!editor) {
                 talvessa::test::openDocumentEditor(bus.console, office.records.budgetDocumentId);
                 until([&] { return shownWindow<DocumentEditorView>() != nullptr; }, [] {});
                 editor = shownWindow<DocumentEditorView>();
                 untilSettled();
             }
             benchwindows::typeAtTheEnd(editor->getEditor()->document());
         },
            [&] { editor->findChild<QAction*>(QStringLiteral("Save"))->trigger(); },
            [&] {
                return editor && !editor->getEditor()->document()->isModified()
                    && !title().contains(QLatin1Char('*'));
            },
            LevelMs});
}
BENCHMARK(DistantNetwork_SaveDocument)->Apply(distant);

// Alice's message browser over her root folder, selected as its tree takes a click.
struct MessageDesk : benchwindows::MessageDesk
{
    explicit MessageDesk(Office& office)
        : benchwindows::MessageDesk(
            office,
            [](QTreeWidgetItem* root) {
                emit root->treeWidget()->itemClicked(root, 0);
                root->treeWidget()->setCurrentItem(root);
            },
            [] { untilSettled(); })
    { }

    // New Message, its subject written, OK.
    void newMessage(ModalDriver& driver, Stopwatch* watch) const
    {
        ModalAnswer& answer = driver.next()
                                  .fill(QStringLiteral("MessageSubject"), QStringLiteral("Plans"))
                                  .run([](QWidget* dialog) {
                                      auto* edit
                                          = dialog->findChild<QLineEdit*>(QStringLiteral("MessageSubject"));
                                      emit edit->textEdited(edit->text());
                                  });
        pressedHere(answer, watch).press(QStringLiteral("Ok"));
        browser->findChild<QAction*>(QStringLiteral("NewMessage"))->trigger();
    }

    // A new message's editor, shown, its exchanges ended; the one of the run before closed.
    MessageEditorView* freshEditor(ModalDriver& driver) const
    {
        closeWindows<MessageEditorView>();
        newMessage(driver, nullptr);
        until([] { return shownWindow<MessageEditorView>() != nullptr; }, [] {});
        untilSettled();
        return shownWindow<MessageEditorView>();
    }

    // The editor an action works in.
    QPointer<MessageEditorView> editor;
};

// The user picker's answer: the group "Everyone" included, its first user added, OK (the time of
// the press on `pressed`).
void pickFirstOfEveryone(ModalAnswer& answer, Stopwatch* pressed)
{
    // The picker lists the groups, and a group's users once it is included, through the event
    // loop: each step waits to see what the step before asked for, as a user does.
    answer.run(talvessa::test::settleStep, QStringLiteral("groups listed"))
        .run(
            [](QWidget* dialog) {
                auto* groups = dialog->findChild<QListWidget*>(QStringLiteral("groupsListWidget"));
                const auto found = groups->findItems(QStringLiteral("Everyone"), Qt::MatchExactly);
                if (!found.isEmpty())
                    found.first()->setSelected(true);
            },
            QStringLiteral("highlight Everyone"))
        .press(QStringLiteral("includePushButton"))
        .run(talvessa::test::settleStep, QStringLiteral("the group's users listed"))
        .run(
            [](QWidget* dialog) {
                auto* users = dialog->findChild<QListWidget*>(QStringLiteral("unselectedUsersListWidget"));
                users->clearSelection();
                if (users->count() > 0)
                    users->item(0)->setSelected(true);
            },
            QStringLiteral("highlight the first user"))
        .press(QStringLiteral("addPushButton"));
    pressedHere(answer, pressed).press(QDialogButtonBox::Ok);
}

QString toLine(QWidget* editor)
{
    auto* line = editor ? editor->findChild<QLineEdit*>(QStringLiteral("ToLineEdit")) : nullptr;
    return line ? line->text() : QString();
}

void clickButton(QWidget* window, const char* name)
{
    QTest::mouseClick(window->findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
}

void DistantNetwork_PreviewMessage(benchmark::State& state)
{
    Office office;
    const MessageDesk desk(office);
    MessageBrowserMainPaneTreeWidget* list = desk.list;
    const QString& subject = benchwindows::ReceivedSubject;
    QTreeWidgetItem* row = desk.received();
    if (!benchwindows::there(state, row, "no received message listed"))
        return;
    QTextEdit* viewer = desk.browser->getTextReader();
    timeAction(state, office.bus,
        {[&] {
             // The click of the run before is over (no double click), and the pane empty.
             desk.clearPreview();
         },
            [&] {
                list->scrollToItem(row);
                const QRect rect = list->visualItemRect(row);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(qMin(rect.left() + 50, rect.center().x()), rect.center().y()));
            },
            [&] { return viewer->toPlainText().contains(subject) && ExchangeFlight::inFlight() == 0; },
            LevelMs});
}
BENCHMARK(DistantNetwork_PreviewMessage)->Apply(distant);

// An action in Alice's message browser: `action` is built over the desk, the modal driver that
// answers its dialogs and the stopwatch they mark; the driver's answers are checked at the end.
void timeMessageAction(benchmark::State& state,
    const std::function<Action(MessageDesk& desk, ModalDriver& driver, Stopwatch& watch)>& action)
{
    Office office;
    MessageDesk desk(office);
    if (!desk.browser) {
        state.SkipWithError("no browser");
        return;
    }
    ModalDriver driver;
    Stopwatch watch;
    timeAction(state, office.bus, action(desk, driver, watch));
    answeredAsExpected(state, driver);
}

void DistantNetwork_NewMessageOk(benchmark::State& state)
{
    timeMessageAction(state, [](MessageDesk& desk, ModalDriver& driver, Stopwatch& watch) -> Action {
        return {[] { closeWindows<MessageEditorView>(); }, [&] { desk.newMessage(driver, &watch); },
            [] { return shownWindow<MessageEditorView>() && ExchangeFlight::inFlight() == 0; }, LevelMs,
            &watch};
    });
}
BENCHMARK(DistantNetwork_NewMessageOk)->Apply(distant);

void DistantNetwork_PickerShown(benchmark::State& state)
{
    timeMessageAction(state, [](MessageDesk& desk, ModalDriver& driver, Stopwatch& watch) -> Action {
        return {[&] { desk.editor = desk.freshEditor(driver); },
            [&] {
                // Up with its groups listed: the time ends; the picker is then cancelled. The
                // picker is up before its listing went out: the time waits for the listing.
                driver.next()
                    .run(talvessa::test::settleStep, QStringLiteral("groups listed"))
                    .run([&](QWidget*) { watch.stop(); }, QStringLiteral("the picker shown"))
                    .reject();
                clickButton(desk.editor, "To");
            },
            [&] {
                return watch.stoppedMs >= 0 && driver.pendingAnswers() == 0
                    && !QApplication::activeModalWidget();
            },
            LevelMs, &watch};
    });
}
BENCHMARK(DistantNetwork_PickerShown)->Apply(distant);

void DistantNetwork_PickerOk(benchmark::State& state)
{
    timeMessageAction(state, [](MessageDesk& desk, ModalDriver& driver, Stopwatch& watch) -> Action {
        return {[&] { desk.editor = desk.freshEditor(driver); },
            [&] {
                pickFirstOfEveryone(driver.next(), &watch);
                clickButton(desk.editor, "To");
            },
            [&] { return driver.pendingAnswers() == 0 && !toLine(desk.editor).isEmpty(); }, LevelMs, &watch};
    });
}
BENCHMARK(DistantNetwork_PickerOk)->Apply(distant);

void DistantNetwork_SendMessage(benchmark::State& state)
{
    timeMessageAction(state, [](MessageDesk& desk, ModalDriver& driver, Stopwatch&) -> Action {
        return {[&] {
                    desk.editor = desk.freshEditor(driver);
                    pickFirstOfEveryone(driver.next(), nullptr);
                    clickButton(desk.editor, "To");
                    until([&] { return !toLine(desk.editor).isEmpty(); }, [] {});
                    untilSettled();
                    QTest::keyClicks(desk.editor->getEditor(), QStringLiteral("See you at nine"));
                },
            [&] { clickButton(desk.editor, "Send"); },
            [&] { return !desk.editor || !desk.editor->isVisible(); }, LevelMs};
    });
}
BENCHMARK(DistantNetwork_SendMessage)->Apply(distant);

// The longest a turn of the event loop may take while a listing lands and goes in: the RAIL
// model's slice of main-thread work.
constexpr double TurnBoundMs = 50;

void ListingPaint(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    LoggedOnBus bus;
    DocumentsBrowser browser(bus, count, count > 10000 ? 400 : 800);
    if (!browser.view) {
        state.SkipWithError("no browser");
        return;
    }
    // The longest the event loop went without taking an event while the listing was applied: how
    // long the window stayed unpainted, its progress frozen.
    benchturns::TurnWatch turns([&] { return browser.view->mainPane()->count() > 0; });
    double totalMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        browser.view->mainPane()->clear();
        benchsession::settle();
        state.ResumeTiming();
        turns.start();
        const double ms
            = until([&] { return browser.view->mainPane()->count() == count; }, [&] { clickHome(browser); });
        turns.stop();
        if (ms < 0) {
            state.SkipWithError("the folder was not listed");
            break;
        }
        state.SetIterationTime(ms / 1e3);
        totalMs += ms;
    }
    state.counters["longest_turn_ms"] = turns.longestMs();
    state.counters["rows_turn_ms"] = turns.longestListingMs();
    state.counters["turn_ratio"] = turns.longestMs() / TurnBoundMs;
    state.counters["rows"] = count;
    // The sizes run in order in one process: 10,000 before 100,000.
    static double tenThousandMs = 0;
    const double meanMs = state.iterations() > 0 ? totalMs / static_cast<double>(state.iterations()) : 0;
    if (count == 10000)
        tenThousandMs = meanMs;
    else if (count == 100000 && tenThousandMs > 0)
        state.counters["vs_10000"] = meanMs / tenThousandMs;
}
BENCHMARK(ListingPaint)->Apply([](benchmark::internal::Benchmark* family) {
    benchrun::sizes(
        benchrun::iterations(family, 3)->UseManualTime()->Unit(benchmark::kMillisecond), {10000, 100000});
});

// A logoff asks the program to quit (QCoreApplication::exit), and then no event loop (a dialog's)
// runs until the quit was taken: by a loop of the program's own that ends at once. (quit() would
// close every window first.)
void takeQuit()
{
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

void DistantNetwork_LogOff(benchmark::State& state)
{
    LoggedOnBus bus;
    if (!bus.loggedOn) {
        state.SkipWithError("no session");
        return;
    }
    ModalDriver driver;
    Stopwatch watch;
    int session = 0;
    timeAction(state, bus,
        {[&] {
             takeQuit();
             if (bus.console->getMode() != bus.console->getLoggedOnMode()) {
                 bus.console->logOnWithNamePassword(QString::fromLatin1(benchsession::UserName),
                     QString::fromLatin1(benchsession::Password), QString::fromLatin1(TestServer::host()),
                     MessageDispatcher::getServerPort(), QStringLiteral("America/New_York"));
                 until([&] { return bus.console->getMode() == bus.console->getLoggedOnMode(); }, [] {});
             }
             session = MessageDispatcher::getSessionId();
         },
            [&] {
                pressedHere(driver.next(), &watch).press(QDialogButtonBox::Yes);
                bus.console->findChild<QAction*>(QStringLiteral("LogOff"))->trigger();
            },
            [&] {
                return bus.console->getMode() != bus.console->getLoggedOnMode()
                    && MessageDispatcher::getSessionId() != session && ExchangeFlight::inFlight() == 0;
            },
            LevelMs, &watch});
    takeQuit();
    answeredAsExpected(state, driver);
}
BENCHMARK(DistantNetwork_LogOff)->Apply(distant);

} // namespace

int main(int argc, char** argv)
{
    return runGuiBenchmarks(argc, argv);
}
