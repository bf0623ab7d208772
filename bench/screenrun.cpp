// The runner of the screen benchmarks (screenbench.cpp): an action on the real windows timed from
// its input to the first paint of its result (actionclock.h), through the delaying proxy and on
// loopback, and its figures reported as the benchmark's counters.

#include "screenrun.h"

#include "benchmarkrun.h"
#include "delayingproxy.h"
#include "loggedonbus.h"

#include "gui/editor/editorpreparation.h"

#include "network/exchangeflight.h"
#include "network/messagedispatcher.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstddef>
#include <utility>

namespace screenbench {

using benchsession::LoggedOnBus;

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Runs the event loop until `done` holds or the deadline passed; whether it held.
bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds bound)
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

namespace {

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

} // namespace

// Times the action at the round trip of the benchmark's argument and on loopback. The first run,
// untimed and on loopback, takes what a session does once (its first exchange's level, the first
// window of a kind built); `coldMs` in the counters is that run's time.
void timeOnScreen(benchmark::State& state, LoggedOnBus& bus, const ScreenAction& action,
    const std::vector<std::string>& markNames)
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

ActionClock::Mark mark(const char* name, std::function<QWidget*()> widget, std::function<bool()> holds)
{
    return {name, std::move(widget), std::move(holds), true};
}

} // namespace screenbench
