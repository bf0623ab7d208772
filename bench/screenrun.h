#pragma once

// The runner the screen benchmarks share: the event loop run until a condition holds, and an
// action timed from its real input to the first paint of its result, through the delaying proxy
// at the benchmark's round trip and on loopback, reported as the benchmark's counters.

#include "actionclock.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace benchsession {
struct LoggedOnBus;
}

namespace screenbench {

using Clock = std::chrono::steady_clock;

// How long an action may take before the benchmark gives up on it.
constexpr std::chrono::seconds ActionBound(30);

double msBetween(Clock::time_point from, Clock::time_point to);

// Runs the event loop until `done` holds or the deadline passed; whether it held.
bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds bound = ActionBound);

// Makes the window the active one, as a click on it would, within a few seconds at most.
void makeActive(QWidget* window);

// Runs the event loop until no exchange is in flight and no dialog is shown; whether that came.
bool untilSettled();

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


// Times the action at the round trip of the benchmark's argument and on loopback, after a first
// untimed run on loopback; `markNames` names the counters of the marks before the result.
void timeOnScreen(benchmark::State& state, benchsession::LoggedOnBus& bus, const ScreenAction& action,
    const std::vector<std::string>& markNames = {});

// The iterations and round trips every screen benchmark runs with.
void onScreen(benchmark::internal::Benchmark* family);

// A mark painted by `widget` once `holds`.
ActionClock::Mark mark(const char* name, std::function<QWidget*()> widget, std::function<bool()> holds);

} // namespace screenbench
