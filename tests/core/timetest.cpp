/*
 * Checks Time, a time of day tied to a zone and, where given, a date: how it is built, shown in
 * several zones, subtracted and compared. Two views of a Time run through the tests. Its duration
 * and its equality use the wall-clock time as given, while the texts for other zones and the
 * differences between dated times use the real instant, which depends on the date through daylight
 * saving. The zone data must be loaded before zones are looked up by name, which the fixture does
 * once for the whole suite.
 */
#include "core/lib/time.h"
#include "core/lib/timezone.h"

#include "timezonetestdata.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

class TimeTest : public ::testing::Test
{
protected:
    // Runs before the first fixture object is constructed, so the data is there when the members
    // below create their zones by name.
    static void SetUpTestSuite() { talvessa::test::loadShippedTimeZones(); }

    const TimeZone m_newYork {std::string("America/New_York")};
    const TimeZone m_utc {TimeZone::UniversalRegion};
    // A name without an entry in the database; the tests expect such a zone to behave as UTC.
    const TimeZone m_nowhere {std::string("Nowhere/City")};
    const gr::date m_january {2025, 1, 15};
    const gr::date m_july {2025, 7, 15};
    const gr::date m_springForward {2025, 3, 9};
    const gr::date m_fallBack {2025, 11, 2};
};

TEST_F(TimeTest, TimeOfDayFromItsParts)
{
    // One negative part makes the whole time negative: 1 hour and -5 minutes is -(1:05), not 0:55.
    // Parts beyond their range carry over, so 25 hours and 61 minutes become 26:01.
    const struct
    {
        int hours, minutes, seconds;
        pt::time_duration expected;
    } cases[] = {
        {9, 30, 0, pt::hours(9) + pt::minutes(30)},
        {0, -5, 0, -pt::minutes(5)},
        {1, -5, 0, -(pt::hours(1) + pt::minutes(5))},
        {25, 61, 0, pt::hours(26) + pt::minutes(1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(pt::to_simple_string(c.expected));
        EXPECT_EQ(Time(c.hours, c.minutes, c.seconds, m_utc).getTimeDuration(), c.expected);
    }
}

TEST_F(TimeTest, TimeOfDayFromText)
{
    EXPECT_EQ(Time("09:30:00", m_newYork).getTimeDuration(), pt::hours(9) + pt::minutes(30));
    EXPECT_EQ(Time("17:00:00", m_newYork).getLocalTime(), "05:00 PM");
    // Text that cannot be parsed has to throw rather than yield midnight or some other usable
    // time.
    EXPECT_THROW(Time("half past nine", m_newYork), std::exception);
}

TEST_F(TimeTest, TextsInItsOwnZoneAnotherZoneAndUtc)
{
    // The date picks the offset: noon in New York is 16:00 UTC in July (four hours behind) but
    // 17:00 UTC in January (five hours behind). Local texts use the 12-hour clock without seconds,
    // so midnight reads "12:00 AM"; the universal text uses 24 hours with seconds.
    const struct
    {
        const char* name;
        Time time;
        std::string local;
        std::string inUtc;
        std::string universal;
    } cases[] = {
        {"UtcAfternoon", Time(14, 5, 0, m_utc), "02:05 PM", "02:05 PM", "14:05:00"},
        {"NewYorkJuly", Time(12, 0, 0, m_newYork, m_july), "12:00 PM", "04:00 PM", "16:00:00"},
        {"NewYorkJanuary", Time(12, 0, 0, m_newYork, m_january), "12:00 PM", "05:00 PM", "17:00:00"},
        {"NewYorkMorning", Time(9, 30, 0, m_newYork, m_january), "09:30 AM", "02:30 PM", "14:30:00"},
        {"NewYorkMidnight", Time(0, 0, 0, m_newYork, m_july), "12:00 AM", "04:00 AM", "04:00:00"},
        {"UnknownZoneIsUtc", Time(8, 15, 0, m_nowhere, m_july), "08:15 AM", "08:15 AM", "08:15:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.time.getLocalTime(), c.local);
        EXPECT_EQ(c.time.getLocalTime(m_utc), c.inUtc);
        // Uses the UTC text as the expected value, since an unknown target zone falls back to UTC.
        EXPECT_EQ(c.time.getLocalTime(m_nowhere), c.inUtc);
        EXPECT_EQ(c.time.getUniversalTime(), c.universal);
    }
    // The opposite direction, from UTC to a zone. In July New York is four hours behind, giving
    // 08:00 AM, and Sydney ten hours ahead, giving 10:00 PM.
    EXPECT_EQ(Time(12, 0, 0, m_utc, m_july).getLocalTime(m_newYork), "08:00 AM");
    EXPECT_EQ(Time(12, 0, 0, m_utc, m_july).getLocalTime(TimeZone("Australia/Sydney")), "10:00 PM");
}

// On the change days of 2025 New York skips 02:00-03:00 EST on 9 March (07:00 UTC) and lives
// 01:00-02:00 twice on 2 November (EDT from 05:00 UTC, EST from 06:00 UTC). Every Time has a real
// instant, so the tables never read "not-a-date-time" and their durations are the real ones.
TEST_F(TimeTest, ClockChangeDaysGiveRealTimesAndDurations)
{
    // A skipped 02:30 moves to the end of the gap, 03:00 EDT or 07:00 UTC, for either occurrence.
    // A repeated 01:30 means the first pass (05:30 UTC) unless LastOccurrence is given, which
    // selects the second (06:30 UTC). In Sydney 03:00 after the gap is eleven hours ahead of UTC,
    // so 16:00:00 belongs to the previous day, which the text does not show.
    const struct
    {
        const char* name;
        Time time;
        const char* local;
        const char* universal;
    } cases[] = {
        {"SkippedStartsAfterTheGap", Time(2, 30, 0, m_newYork, m_springForward), "03:00 AM", "07:00:00"},
        {"SkippedEndIsTheGap", Time(2, 30, 0, m_newYork, m_springForward, Time::LastOccurrence), "03:00 AM",
            "07:00:00"},
        {"JustBeforeTheGap", Time(1, 59, 59, m_newYork, m_springForward), "01:59 AM", "06:59:59"},
        {"AfterTheGap", Time(3, 30, 0, m_newYork, m_springForward), "03:30 AM", "07:30:00"},
        {"RepeatedFirstOccurrence", Time(1, 30, 0, m_newYork, m_fallBack), "01:30 AM", "05:30:00"},
        {"RepeatedLastOccurrence", Time(1, 30, 0, m_newYork, m_fallBack, Time::LastOccurrence), "01:30 AM",
            "06:30:00"},
        {"AfterTheRepeatedHour", Time(2, 30, 0, m_newYork, m_fallBack, Time::LastOccurrence), "02:30 AM",
            "07:30:00"},
        {"SydneyGap", Time(2, 15, 0, TimeZone(std::string("Australia/Sydney")), gr::date(2025, 10, 5)),
            "03:00 AM", "16:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.time.getLocalTime(), c.local);
        EXPECT_EQ(c.time.getUniversalTime(), c.universal);
        EXPECT_NE(c.time.getLocalTime(m_utc), "not-a-date-time");
    }
    EXPECT_EQ(Time(2, 30, 0, m_newYork, m_springForward).getLocalTime(m_utc), "07:00 AM");
    // The time of day and the comparisons keep the wall-clock time as given.
    EXPECT_EQ(Time(2, 30, 0, m_newYork, m_springForward).getTimeDuration(), pt::hours(2) + pt::minutes(30));
    // The left side has moved to 03:00 in its texts, yet it still equals a plain 02:30.
    EXPECT_TRUE(Time(2, 30, 0, m_newYork, m_springForward) == Time(2, 30, 0, m_utc));

    // A window's end takes LastOccurrence, so that it covers both passes of a repeated hour. From
    // 01:15 to 01:45 on 2 November therefore runs from 05:15 to 06:45 UTC, which is 01:30 and not
    // 00:30. From 02:30 to 05:00 on 9 March runs from 07:00 to 09:00 UTC, which is 02:00.
    const struct
    {
        const char* name;
        Time from;
        Time to;
        const char* duration;
    } windows[] = {
        {"StartInTheGap", Time(2, 30, 0, m_newYork, m_springForward),
            Time(5, 0, 0, m_newYork, m_springForward, Time::LastOccurrence), "02:00"},
        {"EndInTheGap", Time(1, 0, 0, m_newYork, m_springForward),
            Time(2, 30, 0, m_newYork, m_springForward, Time::LastOccurrence), "01:00"},
        {"AcrossTheGap", Time(1, 0, 0, m_newYork, m_springForward),
            Time(4, 0, 0, m_newYork, m_springForward, Time::LastOccurrence), "02:00"},
        {"StartInTheRepeatedHour", Time(1, 30, 0, m_newYork, m_fallBack),
            Time(3, 0, 0, m_newYork, m_fallBack, Time::LastOccurrence), "02:30"},
        {"InsideTheRepeatedHour", Time(1, 15, 0, m_newYork, m_fallBack),
            Time(1, 45, 0, m_newYork, m_fallBack, Time::LastOccurrence), "01:30"},
        {"AcrossTheRepeatedHour", Time(0, 0, 0, m_newYork, m_fallBack),
            Time(3, 0, 0, m_newYork, m_fallBack, Time::LastOccurrence), "04:00"},
        {"OrdinaryDay", Time(9, 0, 0, m_newYork, m_july),
            Time(17, 0, 0, m_newYork, m_july, Time::LastOccurrence), "08:00"},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.name);
        EXPECT_EQ(w.to - w.from, w.duration);
        // Swapping the operands must give the same text, without a minus sign.
        EXPECT_EQ(w.from - w.to, w.duration);
    }
}

TEST_F(TimeTest, DistanceBetweenTwoTimesHasNoSign)
{
    const Time nine(9, 0, 0, m_newYork);
    const Time five(17, 0, 0, m_newYork);
    EXPECT_EQ(nine - five, "08:00");
    EXPECT_EQ(five - nine, "08:00");
    EXPECT_EQ(nine - nine, "00:00");
    // The distance is 44 minutes and 1 second; the text has no place for the seconds.
    EXPECT_EQ(Time(9, 0, 59, m_utc) - Time(9, 45, 0, m_utc), "00:44");
    // Without dates the distance does not wrap around midnight: it is 23:59, not one minute.
    EXPECT_EQ(Time(0, 0, 0, m_utc) - Time(23, 59, 0, m_utc), "23:59");
}

TEST_F(TimeTest, EqualityComparesTheTimeOfDayOnly)
{
    EXPECT_TRUE(Time(9, 30, 0, m_newYork) == Time(9, 30, 0, m_utc));
    EXPECT_FALSE(Time(9, 30, 0, m_newYork) != Time(9, 30, 0, m_utc));
    // These are different instants, 14:30 UTC in January and 13:30 UTC in July, but equality looks
    // only at the 9:30. The next check shows that a single second does count.
    EXPECT_TRUE(Time(9, 30, 0, m_newYork, m_january) == Time(9, 30, 0, m_newYork, m_july));
    EXPECT_TRUE(Time(9, 30, 0, m_newYork) != Time(9, 30, 1, m_newYork));
}

TEST_F(TimeTest, KeepsItsOwnCopyOfTheZone)
{
    auto zone = std::make_unique<TimeZone>(std::string("America/New_York"));
    const Time time(12, 0, 0, *zone, m_july);
    // Destroys the zone before time is used again; a Time holding only a reference or pointer to
    // it would now be left dangling.
    zone.reset();
    EXPECT_EQ(time.getTimeZone().getRegion(), "America/New_York");
    EXPECT_EQ(time.getUniversalTime(), "16:00:00");
}

} // namespace
