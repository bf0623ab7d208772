// The editors' first-use work done ahead: its steps run one a turn of the event loop, stop when
// their window goes or they are no longer wanted, and leave nothing behind.

#include "gui/editor/editorpreparation.h"

#include "support/waituntil.h"

#include <QApplication>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using talvessa::test::waitForPostedEvents;
using talvessa::test::waitUntil;

struct TurnsCase
{
    const char* name;
    // Whether the run is still wanted before each step (by the step's index).
    std::vector<bool> wanted;
    // The context is gone before the first step is due.
    bool contextGone;
    std::vector<int> ran;
    bool finished;
};

class RunInTurns : public testing::TestWithParam<TurnsCase>
{
};

TEST_P(RunInTurns, EachStepHasATurnOfItsOwnAndTheRunEndsWhenNoLongerWanted)
{
    const TurnsCase& param = GetParam();
    auto context = std::make_unique<QObject>();
    std::vector<int> ran;
    // Set by a call the first step posts: it runs before the second step when each step has its
    // own turn.
    bool postedRanBeforeSecond = false;
    bool posted = false;
    std::vector<editorpreparation::Step> steps;
    for (int index = 0; index < 3; ++index) {
        steps.push_back([&ran, &posted, &postedRanBeforeSecond, index] {
            if (index == 0)
                QTimer::singleShot(0, qApp, [&posted] { posted = true; });
            if (index == 1)
                postedRanBeforeSecond = posted;
            ran.push_back(index);
        });
    }
    std::size_t asked = 0;
    int finished = 0;
    editorpreparation::runInTurns(
        context.get(), 0, std::move(steps),
        [&] { return asked < param.wanted.size() && param.wanted[asked++]; }, [&] { ++finished; });
    if (param.contextGone)
        context.reset();
    // A second run started after the first, whose end means the first had every turn it could.
    bool laterEnded = false;
    QObject later;
    editorpreparation::runInTurns(&later, 0, {[] {}, [] {}, [] {}, [] {}}, {}, [&] { laterEnded = true; });
    ASSERT_TRUE(waitUntil([&] { return laterEnded; }));
    ASSERT_TRUE(waitForPostedEvents());

    EXPECT_EQ(ran, param.ran);
    EXPECT_EQ(finished, param.finished ? 1 : 0);
    if (ran.size() > 1) {
        EXPECT_TRUE(postedRanBeforeSecond);
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, RunInTurns,
    testing::Values(TurnsCase {"Wanted", {true, true, true}, false, {0, 1, 2}, true},
        TurnsCase {"NoLongerWantedAfterTheFirst", {true, false}, false, {0}, false},
        TurnsCase {"NotWantedAtAll", {false}, false, {}, false},
        TurnsCase {"ContextGone", {true, true, true}, true, {}, false}),
    [](const testing::TestParamInfo<TurnsCase>& info) { return info.param.name; });

TEST(EditorPreparation, RunsOnceAProcessAndLeavesNoWindowBehind)
{
    QObject context;
    const QWidgetList before = QApplication::topLevelWidgets();
    editorpreparation::prepareInTurns(&context, 0, [] { return false; });
    ASSERT_TRUE(waitForPostedEvents());
    // Not wanted: nothing prepared, and the next call may start it again.
    bool unwantedEnded = false;
    QObject probe;
    editorpreparation::runInTurns(&probe, 0, {[] {}}, {}, [&] { unwantedEnded = true; });
    ASSERT_TRUE(waitUntil([&] { return unwantedEnded; }));
    EXPECT_FALSE(editorpreparation::prepared());

    editorpreparation::prepareInTurns(&context, 0, [] { return true; });
    ASSERT_TRUE(waitUntil([] { return editorpreparation::prepared(); }));
    EXPECT_EQ(QApplication::topLevelWidgets(), before);
}

} // namespace
