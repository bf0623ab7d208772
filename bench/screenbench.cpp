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
#include "delayingproxy.h"
#include "loggedonbus.h"
#include "messagesbrowser.h"
#include "sampleoffice.h"
#include "screenbenchmain.h"
#include "screeninput.h"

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

#include "gui/editor/editorpreparation.h"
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
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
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
using Clock = std::chrono::steady_clock;

// How long an action may take before the benchmark gives up on it.
constexpr std::chrono::seconds ActionBound(30);

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Runs the event loop until `done` holds or the deadline passed; whether it held.
bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds bound = ActionBound)
{
    // A tick, so that the deadline is looked at while nothing arrives; seldom, so that the
    // waiting costs the GUI thread's CPU time little.
    QTimer tick;
    tick.start(50);
    const QDeadlineTimer deadline(bound);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Asks the window manager to make the window the active one, as a click on it would. A window
// manager slowed by the machine's load may not have done so within a few seconds: the window is
// then made the active one within the program, so that the shortcut the action presses reaches it
// rather than being lost and the action timed out.
void makeActive(QWidget* window)
{
    window->activateWindow();
    window->raise();
    const QPointer<QWidget> guarded(window);
    if (runUntil([&] { return !guarded || guarded->isActiveWindow(); }, std::chrono::seconds(5)) || !guarded)
        return;
    QApplication::setActiveWindow(window);
    runUntil([&] { return !guarded || guarded->isActiveWindow(); }, std::chrono::seconds(1));
}

bool untilSettled()
{
    return runUntil([] { return ExchangeFlight::inFlight() == 0 && !QApplication::activeModalWidget(); });
}

// One action: prepare() sets the windows back, untimed and straight to the server; input(clock)
// starts the clock and gives the real event (where the input is a press in a dialog, the dialog's
// answer starts it); marks() the moments the user waits for, the result last; finish() undoes what
// the action left open once its result was painted (a picker cancelled).
struct ScreenAction
{
    std::function<void()> prepare;
    std::function<void(ActionClock& clock)> input;
    std::function<std::vector<ActionClock::Mark>()> marks;
    std::function<void()> finish;
};

struct RunFigures
{
    bool ok = false;
    std::string error;
    double paintedMs = 0;
    double beforeMs = -1;
    double afterMs = -1;
    double cpuMs = 0;
    int exchanges = 0;
    int levels = 0;
    std::vector<double> marksMs;
    std::vector<int> marksLevels;
    int followUps = 0;
    int followUpLevels = 0;
    double followUpMs = -1;
};

// What the client showed and had in flight when an action missed its bound: where to look.
std::string stateAtTheBound()
{
    std::string state = "; in flight " + std::to_string(ExchangeFlight::inFlight());
    if (QWidget* modal = QApplication::activeModalWidget()) {
        state += std::string(", modal ") + modal->metaObject()->className() + " '"
            + modal->windowTitle().toStdString() + "'";
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            state += std::string(", shown ") + window->metaObject()->className();
    }
    return state;
}

RunFigures runOnce(LoggedOnBus& bus, const ScreenAction& action, DelayingProxy* proxy)
{
    RunFigures figures;
    MessageDispatcher::setServerPort(bus.server.port());
    if (action.prepare)
        action.prepare();
    benchsession::settle();
    if (!untilSettled()) {
        figures.error = "the windows did not settle before the action";
        return figures;
    }
    MessageDispatcher::setServerPort(proxy ? proxy->port() : bus.server.port());
    if (proxy)
        proxy->clearTraffic();
    const std::vector<ActionClock::Mark> marks = action.marks();
    ActionClock clock(marks);
    action.input(clock);
    const bool painted = runUntil([&] {
        clock.poll();
        return clock.done();
    });
    const std::string stuck = painted ? std::string() : stateAtTheBound();
    if (painted && action.finish)
        action.finish();
    // What the action started after its result is not left to the next run.
    const bool settled = untilSettled();
    MessageDispatcher::setServerPort(bus.server.port());
    // Which of the two it was tells where to look: the user's input never taken (the dialog it
    // answers never came), or the result never shown.
    if (!clock.started() || !painted) {
        figures.error = std::string(clock.started() ? "the result was not painted within the bound ("
                                                    : "the action's input was not taken within the bound (")
            + (proxy ? "through the proxy" : "on loopback") + ")" + stuck;
        return figures;
    }
    if (!settled) {
        figures.error = "the action's exchanges did not end";
        return figures;
    }
    figures.ok = true;
    figures.paintedMs = clock.resultMs();
    figures.cpuMs = clock.cpuMs();
    figures.exchanges = clock.exchanges() - clock.followUps();
    // The levels come from the exchanges themselves (which landing started which), not from the
    // connections the proxy saw: a follow-up or a read that nothing waited for adds none.
    figures.levels = clock.resultLevels();
    for (std::size_t mark = 0; mark < marks.size(); ++mark) {
        figures.marksMs.push_back(clock.markMs(mark));
        figures.marksLevels.push_back(clock.markLevels(mark));
    }
    figures.followUps = clock.followUps();
    figures.followUpLevels = clock.followUpLevels();
    figures.followUpMs = clock.followUpMs();
    if (proxy) {
        const DelayingProxy::Traffic traffic = proxy->traffic();
        const Clock::time_point result = clock.stampedAt(marks.size() - 1);
        if (!traffic.accepted.empty())
            figures.beforeMs = msBetween(clock.startedAt(), traffic.accepted.front());
        Clock::time_point lastReply;
        bool replied = false;
        for (const auto& at : traffic.delivered) {
            if (at <= result) {
                lastReply = at;
                replied = true;
            }
        }
        if (replied)
            figures.afterMs = msBetween(lastReply, result);
    } else if (clock.landed()) {
        figures.afterMs = msBetween(clock.lastLandingAt(), clock.stampedAt(marks.size() - 1));
    }
    return figures;
}

// Times the action at the round trip of the benchmark's argument and on loopback. The first run,
// untimed and on loopback, takes what a session does once (its first exchange's level, the first
// window of a kind built); `coldMs` in the counters is that run's time.
void timeOnScreen(benchmark::State& state, LoggedOnBus& bus, const ScreenAction& action,
    const std::vector<std::string>& markNames = {})
{
    const std::chrono::milliseconds roundTrip(state.range(0));
    DelayingProxy proxy(bus.server.port(), roundTrip / 2);
    // A user looks at the windows a moment after his logon before he acts: what the client does
    // meanwhile (the editors' first-use work) is done by the first run.
    runUntil(editorpreparation::prepared, std::chrono::seconds(2));
    const RunFigures cold = runOnce(bus, action, nullptr);
    if (!cold.ok) {
        state.SkipWithError(cold.error.c_str());
        return;
    }
    double distantMs = 0;
    double loopbackMs = 0;
    double beforeMs = 0;
    double afterMs = 0;
    double cpuMs = 0;
    double exchanges = 0;
    int levels = 0;
    std::vector<double> marksMs(markNames.size());
    std::vector<int> marksLevels(markNames.size());
    double followUps = 0;
    int followUpLevels = 0;
    double followUpMs = 0;
    int followUpRuns = 0;
    for (auto _ : state) {
        const RunFigures distant = runOnce(bus, action, &proxy);
        const RunFigures loopback = runOnce(bus, action, nullptr);
        if (!distant.ok || !loopback.ok) {
            state.SkipWithError((distant.ok ? loopback.error : distant.error).c_str());
            return;
        }
        state.SetIterationTime(distant.paintedMs / 1e3);
        distantMs += distant.paintedMs;
        loopbackMs += loopback.paintedMs;
        beforeMs += distant.beforeMs;
        afterMs += distant.afterMs;
        cpuMs += distant.cpuMs;
        exchanges += distant.exchanges;
        // Levels are whole: the deepest any run waited for, which the bound of every run holds.
        levels = std::max(levels, distant.levels);
        for (std::size_t mark = 0; mark < marksMs.size() && mark < distant.marksMs.size(); ++mark)
            marksMs[mark] += distant.marksMs[mark];
        for (std::size_t mark = 0; mark < marksLevels.size() && mark < distant.marksLevels.size(); ++mark)
            marksLevels[mark] = std::max(marksLevels[mark], distant.marksLevels[mark]);
        followUps += distant.followUps;
        followUpLevels = std::max(followUpLevels, distant.followUpLevels);
        if (distant.followUpMs >= 0) {
            followUpMs += distant.followUpMs;
            ++followUpRuns;
        }
    }
    const double runs = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    const double boundMs = levels * 2 * static_cast<double>(roundTrip.count());
    state.counters["loopback_ms"] = loopbackMs / runs;
    state.counters["exchanges"] = exchanges / runs;
    state.counters["levels"] = levels;
    state.counters["bound_ms"] = boundMs;
    state.counters["before_ms"] = beforeMs / runs;
    state.counters["after_ms"] = afterMs / runs;
    state.counters["cpu_ms"] = cpuMs / runs;
    state.counters["cold_ms"] = cold.paintedMs;
    if (cold.afterMs >= 0)
        state.counters["cold_after_ms"] = cold.afterMs;
    for (std::size_t mark = 0; mark < markNames.size(); ++mark) {
        state.counters[markNames[mark]] = marksMs[mark] / runs;
        // "rows_ms" counts its levels as "rows_levels".
        const std::string name = markNames[mark];
        const std::size_t unit = name.rfind("_ms");
        if (unit != std::string::npos)
            state.counters[name.substr(0, unit) + "_levels"] = marksLevels[mark];
    }
    // What follows the result apart from it: nothing of the bound or the ratio.
    state.counters["followups"] = followUps / runs;
    if (followUpRuns > 0) {
        state.counters["followup_levels"] = followUpLevels;
        state.counters["followup_ms"] = followUpMs / followUpRuns;
    }
    if (boundMs > 0) {
        state.counters["ratio"] = (distantMs - loopbackMs) / runs / boundMs;
        state.counters["of_bound"] = distantMs / runs / boundMs;
    }
}

void onScreen(benchmark::internal::Benchmark* family)
{
    benchrun::iterations(family, 5)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchrun::sizes(family, {100, 600});
}

// A mark painted by `widget` once `holds`.
ActionClock::Mark mark(const char* name, std::function<QWidget*()> widget, std::function<bool()> holds)
{
    return {name, std::move(widget), std::move(holds), true};
}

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
    driver.next()
        .fill(QStringLiteral("MessageSubject"), QStringLiteral("Plans"))
        .run([](QWidget* dialog) {
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("MessageSubject"));
            emit edit->textEdited(edit->text());
        })
        .run(
            [clock](QWidget* dialog) {
                screeninput::whenShown(dialog);
                QAbstractButton* ok = screeninput::button(dialog, QDialogButtonBox::Ok);
                if (!ok)
                    ok = screeninput::button(dialog, QStringLiteral("Ok"));
                if (clock)
                    clock->start();
                if (ok)
                    screeninput::click(ok);
            },
            QStringLiteral("the user's press of OK"));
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
                driver.next()
                    .fill(QStringLiteral("userNameLineEdit"), QString::fromLatin1(benchsession::UserName))
                    .fill(QStringLiteral("userPasswordLineEdit"), QString::fromLatin1(benchsession::Password))
                    .run(
                        [&clock](QWidget* dialog) {
                            screeninput::whenShown(dialog);
                            QAbstractButton* ok = defaultButton(dialog);
                            clock.start();
                            if (ok)
                                screeninput::click(ok);
                        },
                        QStringLiteral("the user's press of OK"));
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
