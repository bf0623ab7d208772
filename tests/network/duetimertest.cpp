// One timer for many deadlines: it fires for the earliest deadline set since it last fired, never
// before it, and a later deadline neither delays nor adds a firing.

#include "network/duetimer.h"

#include "support/waituntil.h"

#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

using namespace std::chrono_literals;

namespace {

TEST(DueTimer, FiresForTheEarliestDeadlineAndNeverBeforeIt)
{
    const struct
    {
        const char* name;
        // The deadlines set, in order, from now.
        std::vector<std::chrono::milliseconds> deadlines;
        // Which of them the firing is for.
        std::size_t earliest;
    } cases[] = {
        {"one", {20ms}, 0},
        {"a later one after it", {20ms, 1h}, 0},
        {"an earlier one after a later", {1h, 20ms}, 1},
        {"passed already", {1h, 0ms}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<QDeadlineTimer> deadlines;
        for (const std::chrono::milliseconds in : c.deadlines)
            deadlines.emplace_back(in, Qt::PreciseTimer);
        int fired = 0;
        bool passedAsItFired = false;
        DueTimer timer([&] {
            ++fired;
            passedAsItFired = deadlines[c.earliest].hasExpired();
        });
        for (const QDeadlineTimer& deadline : deadlines)
            timer.dueBy(deadline);
        // The limit is a guard: a deadline of an hour is never waited for.
        ASSERT_TRUE(talvessa::test::waitUntil([&fired] { return fired > 0; }));
        EXPECT_TRUE(passedAsItFired);
        // Nothing was set again: it fires once.
        EXPECT_TRUE(talvessa::test::waitForPostedEvents());
        EXPECT_EQ(fired, 1);
    }
}

// Set again from its own firing, as an owner does for the deadlines still to come.
TEST(DueTimer, FiresAgainForADeadlineSetAsItFires)
{
    // Whether the deadline had passed, at each firing.
    std::vector<bool> passed;
    QDeadlineTimer next(10ms, Qt::PreciseTimer);
    DueTimer* self = nullptr;
    DueTimer timer([&] {
        passed.push_back(next.hasExpired());
        if (passed.size() == 1) {
            next = QDeadlineTimer(10ms, Qt::PreciseTimer);
            self->dueBy(next);
        }
    });
    self = &timer;
    timer.dueBy(next);
    ASSERT_TRUE(talvessa::test::waitUntil([&passed] { return passed.size() == 2; }));
    EXPECT_EQ(passed, (std::vector<bool> {true, true}));
}

} // namespace
