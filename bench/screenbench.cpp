// Actions of the client timed as the user sees them: the real windows on a virtual X screen under
// a window manager (screenbenchmain.h), each action started by a real key or mouse event
// (screeninput.h) and timed to the first paint that shows its result (actionclock.h), with every
// exchange the client makes for it. The client's exchanges go through a delaying proxy
// (delayingproxy.h) with the round trip of the benchmark's argument (100 ms; 600 ms outside a
// run-once), and once straight to the loopback server. Counters of each action:
//   time         input to the result painted, through the proxy, in milliseconds
//   loopback_ms  the same, straight to the server
//   exchanges    the exchanges the action started that its result waited for
//   levels       the depth of those exchanges, a whole number: one that the landing of another's
//                reply started stands a level below it (ActionClock), so a read that nothing
//                waited for adds none; the deepest of the runs
//   bound_ms     what the protocol needs: two round trips (handshake, request) for each level
//   before_ms    input to the first request leaving the client
//   after_ms     the last reply's bytes arriving to the result painted
//   cpu_ms       the GUI thread's CPU time from the input to the result, through the proxy: the
//                client's own work, steadier than wall time on a loaded machine
//   ratio        (time - loopback_ms) / bound_ms
//   of_bound     time / bound_ms
//   cold_ms      the first run, on loopback: the session's first window of its kind
//   cold_after_ms  in that run, the last reply's landing on the GUI thread to the result
//                painted: the client's own time for the first window of its kind
//   followups    the reads that follow the result and show nothing it waited for (what another
//                session changed in a record just saved, the logon's dictionary), apart from the
//                bound; followup_levels their depth from the input, followup_ms the input to the
//                last of them landed
// and, where an action has several marks, the milliseconds to each (rows_ms, names_ms) and the
// levels before each (rows_levels, names_levels). The goals:
// before_ms <= 30 and after_ms <= 50 on an idle machine, ratio <= 1.2, of_bound <= 1.3 at 100 ms.
//
//   Screen_ListHomeFolder      Home Folder clicked in the document browser's side pane: the 20
//                              documents painted
//   Screen_OpenDocument        a document's row double-clicked: its editor painted with its text,
//                              the session's first editor in the first run
//   Screen_SaveDocument        Ctrl+S in an editor holding an edit: its title without '*'
//   Screen_OpenNewDocument     OK clicked in the document browser's New Document dialog, the name
//                              written: the new document's row painted (listed_ms), double-clicked
//                              in the turn after, then its editor painted with the new document
//   Screen_PreviewMessage      a received message's row clicked: the viewer pane painted with it
//   Screen_OpenReceivedMessage a received message's row double-clicked: its reader painted with it
//   Screen_SelectMessages/<n>  the message browser's root folder clicked over n messages: the
//                              rows painted (rows_ms), then every row in view named (names_ms)
//   Screen_NewMessageOk        OK clicked in the New Message dialog: the editor painted
//   Screen_PickerShown         To... clicked in a new message's editor: the user picker painted
//                              with its groups listed
//   Screen_LogOn               OK clicked in the logon dialog: the console painted logged on, its
//                              caption naming the user; the words of the user's dictionary, read
//                              after it, are its follow-up
//   Screen_LogOff              Yes in the console's log-off question, with both browsers open,
//                              clicked (by_key:0) or typed as Alt+Y (by_key:1): the session ended,
//                              every other window closed and the program's exit asked for (the
//                              process's exit itself the benchmark cannot wait for). Its before_ms
//                              is the answer to the terminate request leaving, its after_ms the
//                              server's answer to the program's end asked for
//
//   Screen_EndOfProgram        the windows, console and bus destroyed, as the program's end does
//                              after a logoff
//
// No action waits for ever: each has a bound of its own and fails with an error past it.

#include "actionclock.h"
#include "benchrecords.h"
#include "benchwindows.h"
#include "loggedonbus.h"
#include "messagesbrowser.h"
#include "sampleoffice.h"
#include "screenbenchmain.h"
#include "screeninput.h"
#include "screenrun.h"

#include "client/view/console/consoleview.h"
#include "client/view/documents/documentbrowserview.h"
#include "client/view/documents/documenteditorview.h"
#include "client/view/documents/mainpanelistwidget.h"
#include "client/view/documents/sidepanelistwidget.h"
#include "client/view/messages/messagebrowsermainpanetreewidget.h"
#include "client/view/messages/messagebrowsersidepanetreewidget.h"
#include "client/view/messages/messagebrowserview.h"
#include "client/view/messages/messageeditorview.h"
#include "client/view/messages/messagereaderview.h"

#include "gui/editor/textreader.h"

#include "network/exchangeflight.h"
#include "network/messagedispatcher.h"
#include "network/networksettings.h"

#include "support/server/testserver.h"

#include "support/modaldriver.h"

#include "samplerecords.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using talvessa::test::ModalDriver;
using talvessa::test::TestServer;

namespace {

using benchsession::answeredAsExpected;
using benchsession::LoggedOnBus;
using benchsession::Office;
using benchwindows::closeWindows;
using benchwindows::DocumentsBrowser;
using benchwindows::MessageDesk;
using benchwindows::MessagesBrowser;
using benchwindows::ReceivedSubject;
using benchwindows::shownWindow;
using screenbench::Clock;
using screenbench::makeActive;
using screenbench::mark;
using screenbench::msBetween;
using screenbench::onScreen;
using screenbench::runUntil;
using screenbench::timeOnScreen;
using screenbench::untilSettled;

void Screen_ListHomeFolder(benchmark::State& state)
{
    constexpr int Count = 20;
    LoggedOnBus bus;
    const DocumentsBrowser browser(bus, Count);
    if (!benchwindows::there(state, browser.view.data(), "no browser"))
        return;
    MainPaneListWidget* main = browser.view->mainPane();
    timeOnScreen(state, bus,
        {[&] {
             browser.view->sidePane()->clearSelection();
             browser.view->sidePane()->setCurrentItem(nullptr);
             main->clear();
         },
            [&](ActionClock& clock) {
                clock.start();
                screeninput::clickItem(browser.home());
            },
            [&] {
                return std::vector<ActionClock::Mark> {mark(
                    "listed", [main] { return main->viewport(); },
                    [main] { return main->count() >= Count; })};
            },
            {}});
}
BENCHMARK(Screen_ListHomeFolder)->Apply(onScreen);

// The office's document browser over Alice's home folder, listed.
struct DocumentDesk
{
    explicit DocumentDesk(Office& office)
        : view(office.bus.loggedOn ? office.bus.open<DocumentBrowserView>(-26) : nullptr)
    {
        if (!view)
            return;
        screeninput::clickItem(view->sidePane()->item(0));
        benchsession::settle();
        untilSettled();
    }

    QListWidgetItem* row(const QString& name) const
    {
        const auto found = view->mainPane()->findItems(name, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }

    // The row of the sample office's budget, if it is listed.
    QListWidgetItem* budget() const { return view ? row(QStringLiteral("Budget 2026")) : nullptr; }

    QPointer<DocumentBrowserView> view;
};

// Whether the editor's text shows the document.
bool editorShows(DocumentEditorView* editor)
{
    return editor && !editor->getEditor()->document()->isEmpty();
}

void Screen_OpenDocument(benchmark::State& state)
{
    Office office;
    const DocumentDesk desk(office);
    QListWidgetItem* row = desk.budget();
    if (!benchwindows::there(state, row, "no document listed"))
        return;
    timeOnScreen(state, office.bus,
        {[] { closeWindows<DocumentEditorView>(); },
            [&](ActionClock& clock) {
                clock.start();
                screeninput::doubleClickItem(row);
            },
            [] {
                return std::vector<ActionClock::Mark> {mark(
                    "editor",
                    [] {
                        DocumentEditorView* editor = shownWindow<DocumentEditorView>();
                        return editor ? editor->getEditor()->viewport() : nullptr;
                    },
                    [] { return editorShows(shownWindow<DocumentEditorView>()); })};
            },
            {}});
}
BENCHMARK(Screen_OpenDocument)->Apply(onScreen);

void Screen_SaveDocument(benchmark::State& state)
{
    Office office;
    const DocumentDesk desk(office);
    QListWidgetItem* row = desk.budget();
    if (!benchwindows::there(state, row, "no document listed"))
        return;
    QPointer<DocumentEditorView> editor;
    timeOnScreen(state, office.bus,
        {[&] {
             if (!editor) {
                 screeninput::doubleClickItem(row);
                 runUntil([] { return editorShows(shownWindow<DocumentEditorView>()); });
                 editor = shownWindow<DocumentEditorView>();
                 untilSettled();
             }
             if (!editor)
                 return;
             // Its shortcuts go to it only while it is the active window.
             makeActive(editor);
             editor->getEditor()->setFocus();
             benchwindows::typeAtTheEnd(editor->getEditor()->document());
         },
            [&](ActionClock& clock) {
                clock.start();
                if (editor)
                    screeninput::key(editor->getEditor(), Qt::Key_S, Qt::ControlModifier);
            },
            [&] {
                // The title is drawn by the window manager, not painted by the window: the
                // result shows as the title is set.
                return std::vector<ActionClock::Mark> {{"saved", {},
                    [&] {
                        return editor && !editor->getEditor()->document()->isModified()
                            && !editor->windowTitle().contains(QLatin1Char('*'));
                    },
                    false}};
            },
            {}});
}
BENCHMARK(Screen_SaveDocument)->Apply(onScreen);

// Answers the dialog with the user's press of OK once it shows, the button found by `ok`; the
// clock, when one is given, starts with the press.
talvessa::test::ModalAnswer& pressOk(
    talvessa::test::ModalAnswer& answer, ActionClock* clock, std::function<QAbstractButton*(QWidget*)> ok)
{
    return answer.run(
        [clock, ok = std::move(ok)](QWidget* dialog) {
            screeninput::whenShown(dialog);
            QAbstractButton* button = ok(dialog);
            if (clock)
                clock->start();
            if (button)
                screeninput::click(button);
        },
        QStringLiteral("the user's press of OK"));
}

// Opens the new document's row with a double click once its row is painted, as the user who
// created it does as soon as he sees it: the click comes in the turn after that paint.
class OpenWhenListed : public QObject
{
public:
    OpenWhenListed(MainPaneListWidget* list, std::function<QString()> name)
        : m_list(list)
        , m_name(std::move(name))
    {
        m_list->viewport()->installEventFilter(this);
    }

    // For the next document: its row not opened yet.
    void rearm() { m_opened = false; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || m_opened)
            return false;
        const auto found = m_list->findItems(m_name(), Qt::MatchExactly);
        if (found.isEmpty())
            return false;
        m_opened = true;
        QListWidgetItem* row = found.first();
        QTimer::singleShot(0, this, [row] { screeninput::doubleClickItem(row); });
        return false;
    }

private:
    MainPaneListWidget* m_list;
    std::function<QString()> m_name;
    bool m_opened = true;
};

void Screen_OpenNewDocument(benchmark::State& state)
{
    Office office;
    const DocumentDesk desk(office);
    if (!benchwindows::there(state, desk.view.data(), "no browser"))
        return;
    MainPaneListWidget* main = desk.view->mainPane();
    ModalDriver driver;
    int created = 0;
    QString name;
    OpenWhenListed opener(main, [&name] { return name; });
    // The new document's editor: it shows the document's name in its title, and no text yet.
    const auto editor = [&name]() -> DocumentEditorView* {
        for (DocumentEditorView* shown : benchwindows::shownWindows<DocumentEditorView>()) {
            if (shown->windowTitle().contains(name))
                return shown;
        }
        return nullptr;
    };
    timeOnScreen(state, office.bus,
        {[&] {
             closeWindows<DocumentEditorView>();
             name = QStringLiteral("Minutes %1").arg(++created);
         },
            [&](ActionClock& clock) {
                opener.rearm();
                pressOk(driver.next().fill(QStringLiteral("nameLineEdit"), name), &clock,
                    [](QWidget* dialog) { return screeninput::button(dialog, QStringLiteral("okButton")); });
                desk.view->findChild<QAction*>(QStringLiteral("NewDocument"))->trigger();
            },
            [&] {
                return std::vector<ActionClock::Mark> {
                    mark(
                        "listed", [main] { return main->viewport(); },
                        [main, &name] { return !main->findItems(name, Qt::MatchExactly).isEmpty(); }),
                    mark(
                        "editor",
                        [editor]() -> QWidget* {
                            return editor() ? editor()->getEditor()->viewport() : nullptr;
                        },
                        [editor] { return editor() != nullptr; })};
            },
            {}},
        {"listed_ms", "editor_ms"});
    answeredAsExpected(state, driver);
}
BENCHMARK(Screen_OpenNewDocument)->Apply(onScreen);

// Alice's message browser over her root folder, listed by a click on it.
MessageDesk messageDesk(Office& office)
{
    return MessageDesk(
        office, [](QTreeWidgetItem* root) { screeninput::clickItem(root); }, [] { untilSettled(); });
}

void Screen_PreviewMessage(benchmark::State& state)
{
    Office office;
    const MessageDesk desk = messageDesk(office);
    QTreeWidgetItem* row = desk.received();
    if (!benchwindows::there(state, row, "no received message listed"))
        return;
    QTextEdit* viewer = desk.browser->getTextReader();
    timeOnScreen(state, office.bus,
        {[&] { desk.clearPreview(); },
            [&](ActionClock& clock) {
                clock.start();
                screeninput::clickItem(row);
            },
            [&] {
                return std::vector<ActionClock::Mark> {mark(
                    "shown", [viewer] { return viewer->viewport(); },
                    [viewer] { return viewer->toPlainText().contains(ReceivedSubject); })};
            },
            {}});
}
BENCHMARK(Screen_PreviewMessage)->Apply(onScreen);

void Screen_OpenReceivedMessage(benchmark::State& state)
{
    Office office;
    const MessageDesk desk = messageDesk(office);
    QTreeWidgetItem* row = desk.received();
    if (!benchwindows::there(state, row, "no received message listed"))
        return;
    timeOnScreen(state, office.bus,
        {[&] {
             closeWindows<MessageReaderView>();
             desk.clickOver();
             desk.browser->activateWindow();
         },
            [&](ActionClock& clock) {
                clock.start();
                screeninput::doubleClickItem(row);
            },
            [] {
                return std::vector<ActionClock::Mark> {mark(
                    "reader", [] { return shownWindow<MessageReaderView>(); },
                    [] {
                        MessageReaderView* reader = shownWindow<MessageReaderView>();
                        auto* text = reader ? reader->findChild<TextReader*>() : nullptr;
                        return text && text->toPlainText().contains(ReceivedSubject);
                    })};
            },
            {}});
}
BENCHMARK(Screen_OpenReceivedMessage)->Apply(onScreen);

void Screen_SelectMessages(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(1));
    LoggedOnBus bus;
    const MessagesBrowser browser(bus, count);
    if (!browser.there(state))
        return;
    MessageBrowserSidePaneTreeWidget* const side = browser.side;
    MessageBrowserMainPaneTreeWidget* const list = browser.list;
    timeOnScreen(state, bus,
        {[list, side] {
             side->setCurrentItem(nullptr);
             list->clear();
         },
            [side](ActionClock& clock) {
                clock.start();
                screeninput::clickItem(side->getRootItem());
            },
            [list, count] {
                const auto viewport = [list] { return static_cast<QWidget*>(list->viewport()); };
                return std::vector<ActionClock::Mark> {
                    mark("rows", viewport, [list, count] { return list->topLevelItemCount() == count; }),
                    mark("names", viewport, [list, count] {
                        return list->topLevelItemCount() == count && benchrecords::namedInView(*list);
                    })};
            },
            {}},
        {"rows_ms", "names_ms"});
}
BENCHMARK(Screen_SelectMessages)->Apply([](benchmark::internal::Benchmark* family) {
    benchrun::iterations(family, 5)->UseManualTime()->Unit(benchmark::kMillisecond);
    family->Args({100, 20});
    if (!benchrun::once())
        family->Args({100, 200});
});

// New Message in the desk's browser, its subject written; the press of OK starts the clock when
// one is given.
void newMessage(const MessageDesk& desk, ModalDriver& driver, ActionClock* clock)
{
    talvessa::test::ModalAnswer& answer
        = driver.next()
              .fill(QStringLiteral("MessageSubject"), QStringLiteral("Plans"))
              .run([](QWidget* dialog) {
                  auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("MessageSubject"));
                  emit edit->textEdited(edit->text());
              });
    pressOk(answer, clock, [](QWidget* dialog) {
        QAbstractButton* ok = screeninput::button(dialog, QDialogButtonBox::Ok);
        return ok ? ok : screeninput::button(dialog, QStringLiteral("Ok"));
    });
    desk.browser->findChild<QAction*>(QStringLiteral("NewMessage"))->trigger();
}

// An action in Alice's message browser whose dialogs the modal driver answers, checked at the end.
void timeInMessageDesk(benchmark::State& state,
    const std::function<void(Office& office, const MessageDesk& desk, ModalDriver& driver)>& time)
{
    Office office;
    const MessageDesk desk = messageDesk(office);
    if (!desk.browser) {
        state.SkipWithError("no browser");
        return;
    }
    ModalDriver driver;
    time(office, desk, driver);
    answeredAsExpected(state, driver);
}

void Screen_NewMessageOk(benchmark::State& state)
{
    timeInMessageDesk(state, [&](Office& office, const MessageDesk& desk, ModalDriver& driver) {
        timeOnScreen(state, office.bus,
            {[] { closeWindows<MessageEditorView>(); },
                [&](ActionClock& clock) { newMessage(desk, driver, &clock); },
                [] {
                    return std::vector<ActionClock::Mark> {mark(
                        "editor", [] { return shownWindow<MessageEditorView>(); },
                        [] { return shownWindow<MessageEditorView>() != nullptr; })};
                },
                {}});
    });
}
BENCHMARK(Screen_NewMessageOk)->Apply(onScreen);

void Screen_PickerShown(benchmark::State& state)
{
    timeInMessageDesk(state, [&](Office& office, const MessageDesk& desk, ModalDriver& driver) {
        QPointer<MessageEditorView> editor;
        // The picker's groups, found from the moment the picker exists: its paint may come before
        // the modal driver's answer runs.
        const auto groups = []() -> QListWidget* {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* list = window->isVisible()
                    ? window->findChild<QListWidget*>(QStringLiteral("groupsListWidget"))
                    : nullptr;
                if (list)
                    return list;
            }
            return nullptr;
        };
        timeOnScreen(state, office.bus,
            {[&] {
                 closeWindows<MessageEditorView>();
                 newMessage(desk, driver, nullptr);
                 runUntil([] { return shownWindow<MessageEditorView>() != nullptr; });
                 untilSettled();
                 editor = shownWindow<MessageEditorView>();
             },
                [&](ActionClock& clock) {
                    // Up: the picker is the result's window; it stays until the groups it listed are
                    // painted, then it is cancelled.
                    ActionClock* running = &clock;
                    driver.next()
                        .run([running](QWidget*) { runUntil([running] { return running->done(); }); },
                            QStringLiteral("the picker's groups painted"))
                        .reject();
                    clock.start();
                    if (editor)
                        screeninput::click(editor->findChild<QPushButton*>(QStringLiteral("To")));
                },
                [&] {
                    return std::vector<ActionClock::Mark> {mark(
                        "groups",
                        [groups]() -> QWidget* { return groups() ? groups()->viewport() : nullptr; },
                        [groups] { return groups() && groups()->count() > 0; })};
                },
                {}});
    });
}
BENCHMARK(Screen_PickerShown)->Apply(onScreen);

// The logoff asked the program to quit: the quit is taken by a loop of the benchmark's own that
// ends at once.
void takeQuit()
{
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

// The dialog's default button: the one Enter presses.
QAbstractButton* defaultButton(QWidget* dialog)
{
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->isDefault() && button->isVisible())
            return button;
    }
    return nullptr;
}

void Screen_LogOn(benchmark::State& state)
{
    LoggedOnBus bus;
    if (!bus.loggedOn) {
        state.SkipWithError("no session");
        return;
    }
    ModalDriver driver;
    const auto loggedOn
        = [&] { return bus.console && bus.console->getMode() == bus.console->getLoggedOnMode(); };
    timeOnScreen(state, bus,
        {[&] {
             if (!loggedOn())
                 return;
             driver.next().press(QDialogButtonBox::Yes);
             bus.console->findChild<QAction*>(QStringLiteral("LogOff"))->trigger();
             runUntil([&] { return !loggedOn() && ExchangeFlight::inFlight() == 0; });
             takeQuit();
         },
            [&](ActionClock& clock) {
                // The dialog offers the server stored in the settings: the one this run goes to.
                NetworkSettings settings;
                settings.setServerName(QString::fromLatin1(TestServer::host()));
                settings.setServerPort(static_cast<unsigned int>(MessageDispatcher::getServerPort()));
                settings.sync();
                pressOk(
                    driver.next()
                        .fill(QStringLiteral("userNameLineEdit"), QString::fromLatin1(benchsession::UserName))
                        .fill(QStringLiteral("userPasswordLineEdit"),
                            QString::fromLatin1(benchsession::Password)),
                    &clock, defaultButton);
                bus.console->findChild<QAction*>(QStringLiteral("LogOn"))->trigger();
            },
            [&] {
                return std::vector<ActionClock::Mark> {mark(
                    "logged on", [&] { return bus.console.data(); }, loggedOn)};
            },
            {}});
    answeredAsExpected(state, driver);
}
BENCHMARK(Screen_LogOn)->Apply(onScreen);

// Whether a window of the client's other than the console shows.
bool otherWindowShown(const QWidget* console)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != console && window->isVisible() && window->inherits("AbstractMainWindow"))
            return true;
    }
    return false;
}

// The log-off question answered over both browsers, by a click on Yes (0) or by Alt+Y (1).
void Screen_LogOff(benchmark::State& state)
{
    const bool byKey = state.range(1) != 0;
    LoggedOnBus bus;
    if (!bus.loggedOn) {
        state.SkipWithError("no session");
        return;
    }
    ModalDriver driver;
    int session = 0;
    timeOnScreen(state, bus,
        {[&] {
             if (bus.console->getMode() != bus.console->getLoggedOnMode()) {
                 bus.console->logOnWithNamePassword(QString::fromLatin1(benchsession::UserName),
                     QString::fromLatin1(benchsession::Password), QString::fromLatin1(TestServer::host()),
                     MessageDispatcher::getServerPort(), QStringLiteral("America/New_York"));
                 runUntil([&] { return bus.console->getMode() == bus.console->getLoggedOnMode(); });
             }
             if (!shownWindow<DocumentBrowserView>())
                 bus.open<DocumentBrowserView>(-26);
             if (!shownWindow<MessageBrowserView>())
                 bus.open<MessageBrowserView>(-29);
             session = MessageDispatcher::getSessionId();
         },
            [&](ActionClock& clock) {
                driver.next().run(
                    [&clock, byKey](QWidget* box) {
                        // The user answers the question once it shows.
                        screeninput::whenShown(box);
                        clock.start();
                        if (byKey)
                            screeninput::key(box, Qt::Key_Y, Qt::AltModifier);
                        else
                            screeninput::click(screeninput::button(box, QDialogButtonBox::Yes));
                    },
                    byKey ? QStringLiteral("the user's Alt+Y") : QStringLiteral("the user's press of Yes"));
                bus.console->findChild<QAction*>(QStringLiteral("LogOff"))->trigger();
            },
            [&] {
                // What the user sees is the program gone, which no paint shows: the session
                // ended, every other window closed and the program's exit asked for.
                return std::vector<ActionClock::Mark> {{"logged off", {},
                    [&] {
                        return bus.console->getMode() != bus.console->getLoggedOnMode()
                            && MessageDispatcher::getSessionId() != session && !otherWindowShown(bus.console);
                    },
                    false}};
            },
            takeQuit});
    answeredAsExpected(state, driver);
}
BENCHMARK(Screen_LogOff)->Apply([](benchmark::internal::Benchmark* family) {
    benchrun::iterations(family, 10)->UseManualTime()->Unit(benchmark::kMillisecond);
    family->ArgNames({"round_trip", "by_key"});
    family->Args({100, 0});
    family->Args({100, 1});
    if (!benchrun::once()) {
        family->Args({600, 0});
        family->Args({600, 1});
    }
});

// What the program does once its event loop returned after a logoff: the windows, the console
// and the bus destroyed, which is what the program's end waits for before the process goes (the
// application object's own end aside). Timed alone, a fresh logged-on bus for each iteration.
void Screen_EndOfProgram(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto bus = std::make_unique<LoggedOnBus>();
        if (!bus->loggedOn) {
            state.SkipWithError("no session");
            return;
        }
        benchsession::settle();
        untilSettled();
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        bus.reset();
        state.SetIterationTime(msBetween(start, Clock::now()) / 1e3);
    }
}
BENCHMARK(Screen_EndOfProgram)->Apply([](benchmark::internal::Benchmark* family) {
    benchrun::iterations(family, 5)->UseManualTime()->Unit(benchmark::kMillisecond);
});

} // namespace

int main(int argc, char** argv)
{
    return screenbench::run(argc, argv, TALVESSA_UNDER_WINDOW_MANAGER);
}
