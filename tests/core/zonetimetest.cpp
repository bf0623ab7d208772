// The wall-clock times the client works out in a zone of its shipped database, against the C
// library reading the system's zone files (tzdata) for the same region.

#include "core/lib/timezonedatabase.h"
#include "database/lib/zonetime.h"

#include "timezonetestdata.h"

#include "support/systemzone.h"
#include "support/systemzonefile.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

using talvessa::test::SystemZone;
using talvessa::test::SystemZoneFile;

class ZoneTime : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { talvessa::test::loadShippedTimeZones(); }

    static zonetime::TimeZonePtr zone(const std::string& region)
    {
        return TimeZoneDatabase::instance()->getTimeZoneDatabase().time_zone_from_region(region);
    }
};

pt::ptime at(int year, int month, int day, int hour, int minute = 0)
{
    return pt::ptime(gr::date(static_cast<unsigned short>(year), static_cast<unsigned short>(month),
                         static_cast<unsigned short>(day)),
        pt::hours(hour) + pt::minutes(minute));
}

// Every zone of zone1970.tab and every region of the shipped database, against the system's
// zoneinfo: every quarter hour of 2027 (daylight saving suspended for Ramadan in Casablanca, Gaza's
// changes set year by year, changes at 0:00 and 24:00 in Beirut, Nuuk, Santiago and Cairo), and
// around every change the zone file lists from 1970 to 2037, or to the end of its list where it
// lists irregular changes beyond: each quarter hour of the day before and after the change, the
// second before it, and the first instant of the local days around it. Every day of 2027 also
// begins where the system's clock begins it, and its noon agrees with the C library's.
TEST_F(ZoneTime, EveryRegionKeepsTheSystemsClock)
{
    const std::set<std::string> tabled = talvessa::test::SystemZones1970();
    ASSERT_GT(tabled.size(), 300u) << "zone1970.tab cannot be read";
    const std::vector<std::string> shipped
        = TimeZoneDatabase::instance()->getTimeZoneDatabase().region_list();
    std::set<std::string> regions(shipped.begin(), shipped.end());
    regions.insert(tabled.begin(), tabled.end());

    const pt::ptime begin2027(gr::date(2027, 1, 1));
    const pt::ptime end2027(gr::date(2028, 1, 1));
    const std::int64_t since = SystemZoneFile::seconds(pt::ptime(gr::date(1970, 1, 1)));
    const std::int64_t until2038 = SystemZoneFile::seconds(pt::ptime(gr::date(2038, 1, 1)));
    const pt::minutes quarter(15);
    const pt::seconds second(1);
    const pt::hours day(24);
    std::size_t instants = 0;
    std::size_t days = 0;
    std::vector<std::string> disagreeing;
    for (const std::string& region : regions) {
        const zonetime::TimeZonePtr tz = zone(region);
        if (!tz) {
            ADD_FAILURE() << region << " is not offered";
            disagreeing.push_back(region);
            continue;
        }
        const SystemZone system(region);
        const SystemZoneFile file(region);
        EXPECT_TRUE(file.read()) << region;
        std::ostringstream first;
        int mismatches = 0;
        const auto compare = [&](const pt::ptime& utc) {
            ++instants;
            const long client = static_cast<long>((zonetime::LocalTime(tz, utc) - utc).total_seconds());
            const long expected = file.offsetAt(utc);
            if (client != expected && mismatches++ == 0)
                first << "at " << utc << " UTC the client's offset is " << client << " s, the system's "
                      << expected << " s";
        };
        // The day's first instant is the first at which the system's clock shows the day.
        const auto compareStart = [&](const gr::date& local) {
            ++days;
            const pt::ptime start = zonetime::StartOfDay(tz, local);
            const bool firstInstant
                = file.localTime(start).date() == local && file.localTime(start - second).date() < local;
            if (!firstInstant && mismatches++ == 0)
                first << local << " starts for the client at " << start << " UTC, the system's local "
                      << file.localTime(start);
        };

        for (pt::ptime utc = begin2027; utc < end2027; utc += quarter)
            compare(utc);
        for (gr::day_iterator d(begin2027.date()); *d < end2027.date(); ++d) {
            const pt::ptime noon(*d, pt::hours(12));
            if (file.offsetAt(noon) != SystemZone::offsetAt(noon) && mismatches++ == 0)
                first << "the zone file and the C library differ at " << noon;
            compareStart(*d);
        }

        const std::vector<std::int64_t>& changes = file.changes();
        const bool irregular = !changes.empty() && changes.back() > until2038;
        for (const std::int64_t change : changes) {
            if (change < since || (change >= until2038 && !irregular))
                continue;
            const pt::ptime instant = SystemZone::epoch() + pt::seconds(change);
            const pt::ptime from = SystemZone::epoch() + pt::seconds((change - 86400) / 900 * 900);
            for (pt::ptime utc = from; utc <= instant + day; utc += quarter)
                compare(utc);
            compare(instant - second);
            compare(instant);
            for (const pt::ptime& near : {instant - day, instant, instant + day})
                compareStart(file.localTime(near).date());
        }
        EXPECT_EQ(mismatches, 0) << region << ": " << first.str();
        if (mismatches)
            disagreeing.push_back(region);
    }
    EXPECT_TRUE(disagreeing.empty()) << disagreeing.size() << " regions disagree, the first "
                                     << (disagreeing.empty() ? std::string() : disagreeing.front());
    RecordProperty("regions", static_cast<int>(regions.size()));
    RecordProperty("instants", static_cast<int>(instants));
    RecordProperty("days", static_cast<int>(days));
}

// Every instant a timestamp can hold has a local time in every region: the last hours of
// 9999-12-31, the upper marker's day (the system's clock there, 10000-01-01 east of UTC), and
// the first of 1400-01-01; so has every wall-clock time of those days.
TEST_F(ZoneTime, EveryInstantATimestampHoldsHasALocalTimeInEveryRegion)
{
    const pt::ptime last = pt::ptime(gr::date(9999, 12, 31)) + pt::hours(24) - pt::microseconds(1);
    const pt::ptime firstOf1400(gr::date(1400, 1, 1));
    const std::vector<std::string> regions
        = TimeZoneDatabase::instance()->getTimeZoneDatabase().region_list();
    std::vector<std::string> failing;
    for (const std::string& region : regions) {
        SCOPED_TRACE(region);
        const zonetime::TimeZonePtr tz = zone(region);
        const SystemZone system(region);
        std::vector<pt::ptime> instants;
        for (pt::ptime utc = last - pt::hours(48); utc < last; utc += pt::hours(1))
            instants.push_back(utc);
        instants.push_back(last);
        try {
            for (const pt::ptime& utc : instants) {
                const pt::time_duration offset = zonetime::LocalTime(tz, utc) - utc;
                EXPECT_EQ(offset.total_seconds(), SystemZone::offsetAt(utc)) << utc;
            }
            for (pt::ptime utc = firstOf1400; utc < firstOf1400 + pt::hours(48); utc += pt::hours(1))
                zonetime::LocalTime(tz, utc);
            for (const gr::date& d : {gr::date(9999, 12, 30), gr::date(9999, 12, 31), gr::date(1400, 1, 1),
                     gr::date(1400, 1, 2)}) {
                zonetime::StartOfDay(tz, d);
                zonetime::UniversalTime(
                    tz, pt::ptime(d, pt::hours(24) - pt::microseconds(1)), zonetime::LastOccurrence);
            }
        } catch (const std::exception& error) {
            ADD_FAILURE() << region << ": " << error.what();
            failing.push_back(region);
        }
    }
    EXPECT_TRUE(failing.empty()) << failing.size() << " regions throw, the first "
                                 << (failing.empty() ? std::string() : failing.front());
}

// Wall-clock times on the days of a change: the first local time after a gap, the first or last
// occurrence of a repeated one, and a day whose midnight is skipped starting after the gap.
TEST_F(ZoneTime, WallClockTimesOnChangeDaysHaveTheirInstants)
{
    const struct
    {
        const char* name;
        const char* region;
        pt::ptime local;
        zonetime::Occurrence occurrence;
        pt::ptime utc;
    } cases[] = {
        {"an ordinary time", "America/New_York", at(2027, 6, 15, 9), zonetime::FirstOccurrence,
            at(2027, 6, 15, 13)},
        {"a skipped time is the change", "America/New_York", at(2027, 3, 14, 2, 30),
            zonetime::FirstOccurrence, at(2027, 3, 14, 7)},
        {"a repeated time, first", "America/New_York", at(2027, 11, 7, 1, 30), zonetime::FirstOccurrence,
            at(2027, 11, 7, 5, 30)},
        {"a repeated time, last", "America/New_York", at(2027, 11, 7, 1, 30), zonetime::LastOccurrence,
            at(2027, 11, 7, 6, 30)},
        {"the hour repeated before 24:00, first", "America/Santiago", at(2027, 4, 3, 23, 30),
            zonetime::FirstOccurrence, at(2027, 4, 4, 2, 30)},
        {"the hour repeated before 24:00, last", "America/Santiago", at(2027, 4, 3, 23, 30),
            zonetime::LastOccurrence, at(2027, 4, 4, 3, 30)},
        {"the day after a change at 24:00", "America/Santiago", at(2027, 4, 4, 0), zonetime::FirstOccurrence,
            at(2027, 4, 4, 4)},
        {"the hour repeated before 0:00", "Asia/Beirut", at(2027, 10, 30, 23, 30), zonetime::LastOccurrence,
            at(2027, 10, 30, 21, 30)},
        {"the hour repeated before -1:00's change back", "America/Nuuk", at(2027, 10, 30, 23, 30),
            zonetime::LastOccurrence, at(2027, 10, 31, 1, 30)},
        {"Ramadan's repeated hour, first", "Africa/Casablanca", at(2027, 2, 7, 2, 30),
            zonetime::FirstOccurrence, at(2027, 2, 7, 1, 30)},
        {"Ramadan's repeated hour, last", "Africa/Casablanca", at(2027, 2, 7, 2, 30),
            zonetime::LastOccurrence, at(2027, 2, 7, 2, 30)},
        {"the hour skipped when Ramadan ends", "Africa/Casablanca", at(2027, 3, 14, 2, 30),
            zonetime::FirstOccurrence, at(2027, 3, 14, 2)},
        {"Gaza's skipped hour", "Asia/Gaza", at(2027, 3, 27, 2, 30), zonetime::FirstOccurrence,
            at(2027, 3, 27, 0)},
        {"Gaza's repeated hour, last", "Asia/Gaza", at(2027, 10, 30, 1, 30), zonetime::LastOccurrence,
            at(2027, 10, 29, 23, 30)},
        {"a skipped time before New York's present rule", "America/New_York", at(2005, 4, 3, 2, 30),
            zonetime::FirstOccurrence, at(2005, 4, 3, 7)},
        {"a region the database does not hold reads UTC", "Nowhere/City", at(2027, 6, 15, 9),
            zonetime::FirstOccurrence, at(2027, 6, 15, 9)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const zonetime::TimeZonePtr tz = zone(c.region);
        EXPECT_EQ(zonetime::UniversalTime(tz, c.local, c.occurrence), c.utc);
    }

    const struct
    {
        const char* region;
        gr::date day;
        pt::ptime utc;
    } days[] = {
        {"America/Santiago", gr::date(2027, 9, 5), at(2027, 9, 5, 4)},
        {"Africa/Cairo", gr::date(2027, 4, 30), at(2027, 4, 29, 22)},
        {"America/Havana", gr::date(2027, 3, 14), at(2027, 3, 14, 5)},
        {"Asia/Beirut", gr::date(2027, 3, 28), at(2027, 3, 27, 22)},
        {"America/Santiago", gr::date(2027, 4, 4), at(2027, 4, 4, 4)},
        {"Asia/Kathmandu", gr::date(2027, 3, 1), at(2027, 2, 28, 18, 15)},
        {"Asia/Tokyo", gr::date(2027, 1, 10), at(2027, 1, 9, 15)},
        {"Africa/Casablanca", gr::date(2027, 2, 7), at(2027, 2, 6, 23)},
        {"Asia/Gaza", gr::date(2027, 3, 27), at(2027, 3, 26, 22)},
    };
    for (const auto& d : days) {
        SCOPED_TRACE(std::string(d.region) + " " + gr::to_iso_extended_string(d.day));
        EXPECT_EQ(zonetime::StartOfDay(zone(d.region), d.day), d.utc);
    }
}

} // namespace
