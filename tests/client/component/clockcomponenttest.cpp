// The clock runs between the requests -53 and -54 and ticks with the event (-3, 1, "").

#include "client/component/clockcomponent.h"

#include "busrecorder.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Finds the timer through Qt's parent-child tree, so the test needs no accessor; the result is
// null if the clock has no such child, and the pointer must not outlive the clock.
QTimer* timerOf(ClockComponent& clock)
{
    return clock.findChild<QTimer*>();
}

} // namespace

TEST(ClockComponent, IsCreatedStoppedWithItsTimerWiredToTheTick)
{
    ClockComponent clock(nullptr);
    QTimer* timer = timerOf(clock);
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->isActive());
    // The timer's timeout is wired to the tick: the connection exists to be undone.
    EXPECT_TRUE(QObject::disconnect(timer, SIGNAL(timeout()), &clock, SLOT(handleTimeout())));
}

TEST(ClockComponent, StartAndStopRequestsRunTheMinuteTimer)
{
    ClockComponent clock(nullptr);
    QTimer* timer = timerOf(clock);
    ASSERT_NE(timer, nullptr);

    clock.receiveRequest(-53, 1, "");
    EXPECT_TRUE(timer->isActive());
    // Qt counts the interval in milliseconds: 60000 is one minute.
    EXPECT_EQ(timer->interval(), 60000);
    EXPECT_FALSE(timer->isSingleShot());

    clock.receiveRequest(-54, 7, "ignored payload");
    EXPECT_FALSE(timer->isActive());

    // Any minor code and payload start it.
    clock.receiveRequest(-53, -2, "x");
    EXPECT_TRUE(timer->isActive());
}

TEST(ClockComponent, OtherRequestsLeaveItAsItIs)
{
    // The near misses matter here: -55 and -52 sit on either side of the handled pair, 53 and 54
    // are the pair without its sign, and -3 is the tick's own event code.
    const int others[] = {-55, -52, -3, -1, 0, 3, 53, 54};
    for (const int code : others) {
        SCOPED_TRACE(code);
        ClockComponent clock(nullptr);
        QTimer* timer = timerOf(clock);
        clock.receiveRequest(code, 1, "");
        EXPECT_FALSE(timer->isActive());
        // Now from the running state: the code must not stop the clock either.
        clock.receiveRequest(-53, 1, "");
        clock.receiveRequest(code, 1, "");
        EXPECT_TRUE(timer->isActive());
    }
}

TEST(ClockComponent, TicksWithTheClockEvent)
{
    ClockComponent clock(nullptr);
    BusLog log;
    BusRecorder recorder("system", log);
    recorder.listenTo(&clock);

    // Called directly, with the timer never started, so the test neither waits a minute nor hears
    // a second tick.
    clock.handleTimeout();

    EXPECT_EQ(log.entries, std::vector<BusEntry> {BusEntry::heardEvent("system", -3, 1, "")});
}
