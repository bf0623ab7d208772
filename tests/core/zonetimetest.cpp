// The wall-clock times the client works out in a zone of its shipped database, against the C
// library reading the system's zone files (tzdata) for the same region.

#include "core/lib/timezonedatabase.h"
#include "database/lib/zonetime.h"

#include "timezonetestdata.h"

#include "support/systemzone.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

using talvessa::test::SystemZone;

// A region's zone file as the system holds it (RFC 8536, the 64-bit part): the changes it
// lists and the offset from UTC each one brings. The C library reads the same file, but spends
// a few hundred nanoseconds a reading, too many for every quarter hour of every region.
class SystemZoneFile
{
public:
    explicit SystemZoneFile(const std::string& region)
    {
        std::ifstream in("/usr/share/zoneinfo/" + region, std::ios::binary);
        const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto number = [&data](std::size_t offset, std::size_t width) {
            std::uint64_t value = 0;
            for (std::size_t i = 0; i < width; ++i)
                value = (value << 8) | static_cast<unsigned char>(data[offset + i]);
            return value;
        };
        constexpr std::size_t header = 44;
        if (data.size() < header || data.compare(0, 4, "TZif") != 0 || data[4] == '\0')
            return;
        // The counts, in header order: isut, isstd, leap, time, type, char.
        const auto counts = [&](std::size_t at) {
            std::vector<std::uint64_t> c;
            for (std::size_t i = 0; i < 6; ++i)
                c.push_back(number(at + 20 + 4 * i, 4));
            return c;
        };
        const auto first = counts(0);
        const std::size_t second
            = header + first[3] * 5 + first[4] * 6 + first[5] + first[2] * 8 + first[1] + first[0];
        if (data.size() < second + header)
            return;
        const auto c = counts(second);
        std::size_t at = second + header;
        if (data.size() < at + c[3] * 9 + c[4] * 6)
            return;
        for (std::uint64_t i = 0; i < c[3]; ++i)
            m_changes.push_back(static_cast<std::int64_t>(number(at + 8 * i, 8)));
        at += c[3] * 8;
        for (std::uint64_t i = 0; i < c[3]; ++i)
            m_types.push_back(static_cast<unsigned char>(data[at + i]));
        at += c[3];
        for (std::uint64_t i = 0; i < c[4]; ++i)
            m_offsets.push_back(static_cast<std::int32_t>(static_cast<std::uint32_t>(number(at + 6 * i, 4))));
        // After the last change listed the file's closing rule decides; without daylight saving
        // in it (no comma), the last change holds for good.
        const std::size_t footer = data.rfind('\n', data.size() - 2);
        m_ruleHasChanges = footer != std::string::npos && data.find(',', footer) != std::string::npos;
        m_read = !m_offsets.empty();
    }

    // Whether the file alone gives the local time of every instant up to the given one.
    bool covers(const pt::ptime& utc) const
    {
        return m_read && (!m_ruleHasChanges || (!m_changes.empty() && seconds(utc) < m_changes.back()));
    }

    pt::ptime localTime(const pt::ptime& utc) const
    {
        const std::int64_t t = seconds(utc);
        const auto next = std::upper_bound(m_changes.begin(), m_changes.end(), t);
        const std::size_t type = next == m_changes.begin() ? 0 : m_types[next - m_changes.begin() - 1];
        return utc + pt::seconds(m_offsets.at(type));
    }

private:
    static std::int64_t seconds(const pt::ptime& utc) { return (utc - SystemZone::epoch()).total_seconds(); }

    bool m_read = false;
    bool m_ruleHasChanges = false;
    std::vector<std::int64_t> m_changes;
    std::vector<unsigned char> m_types;
    std::vector<std::int32_t> m_offsets;
};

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

// 2027 ends daylight saving at 0:00 (Beirut, Nuuk), at 24:00 (Santiago, Cairo) and at the usual
// small hours elsewhere. Every shipped region, every quarter hour of the year, and every day's
// first instant: the local time the client works out is the system's.
TEST_F(ZoneTime, EveryShippedRegionKeepsTheSystemsClockAllYear)
{
    const int year = 2027;
    const pt::ptime begin(gr::date(year, 1, 1));
    const pt::ptime end(gr::date(year + 1, 1, 1));
    const pt::minutes quarter(15);
    const pt::seconds second(1);
    const std::vector<std::string> regions
        = TimeZoneDatabase::instance()->getTimeZoneDatabase().region_list();
    ASSERT_GT(regions.size(), 400u);
    std::vector<std::string> disagreeing;
    for (const std::string& region : regions) {
        const zonetime::TimeZonePtr tz = zone(region);
        const SystemZone system(region);
        const SystemZoneFile file(region);
        // The zone file where it decides alone, else the C library, which reads it with the rule.
        const bool fromFile = file.covers(end);
        std::ostringstream first;
        int mismatches = 0;
        const auto compare = [&](const pt::ptime& utc, const pt::ptime& expected) {
            const pt::ptime client = zonetime::LocalTime(tz, utc);
            if (client != expected && mismatches++ == 0)
                first << "at " << utc << " UTC the client reads " << client << ", the system " << expected;
        };
        for (pt::ptime utc = begin; utc < end; utc += quarter)
            compare(utc, fromFile ? file.localTime(utc) : SystemZone::localTime(utc));
        for (gr::day_iterator day(begin.date()); *day < end.date(); ++day) {
            // The file read here and the C library agree, at noon and at the day's first instant.
            const pt::ptime noon(*day, pt::hours(12));
            compare(noon, SystemZone::localTime(noon));
            const pt::ptime start = zonetime::StartOfDay(tz, *day);
            const bool firstInstant = SystemZone::localTime(start).date() == *day
                && SystemZone::localTime(start - second).date() < *day;
            if (!firstInstant && mismatches++ == 0)
                first << *day << " starts for the client at " << start << " UTC, the system's local "
                      << SystemZone::localTime(start);
        }
        EXPECT_EQ(mismatches, 0) << region << ": " << first.str();
        if (mismatches)
            disagreeing.push_back(region);
    }
    EXPECT_TRUE(disagreeing.empty()) << disagreeing.size() << " regions disagree, the first "
                                     << (disagreeing.empty() ? std::string() : disagreeing.front());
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
    };
    for (const auto& d : days) {
        SCOPED_TRACE(std::string(d.region) + " " + gr::to_iso_extended_string(d.day));
        EXPECT_EQ(zonetime::StartOfDay(zone(d.region), d.day), d.utc);
    }
}

} // namespace
