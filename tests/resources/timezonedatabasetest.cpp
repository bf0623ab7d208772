#include "resourcefile.h"

#include "support/systemzone.h"

#include <QFile>
#include <QTemporaryFile>
#include <QTextStream>

#include <boost/date_time/local_time/local_time.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <set>
#include <string>

namespace {

namespace lt = boost::local_time;
namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

using talvessa::test::SystemZone;

// Loads the embedded database once, as the program does at start-up, from a file copy.
class TimeZoneDatabaseTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_database = new lt::tz_database;
        const auto file = talvessa::test::CopyResourceToFile(QStringLiteral(":resources/resource.tmz"));
        ASSERT_TRUE(file);
        s_database->load_from_file(file->fileName().toStdString());
    }
    static void TearDownTestSuite()
    {
        delete s_database;
        s_database = nullptr;
    }

    static lt::time_zone_ptr zone(const std::string& region)
    {
        return s_database->time_zone_from_region(region);
    }

    static lt::tz_database* s_database;
};

lt::tz_database* TimeZoneDatabaseTest::s_database = nullptr;

// The region names as the resource lists them, one per line after the heading.
std::set<std::string> regionsWritten()
{
    std::set<std::string> regions;
    QFile file(QStringLiteral(":resources/resource.tmz"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return regions;
    QTextStream in(&file);
    in.readLine();
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const qsizetype end = line.indexOf(QLatin1Char('"'), 1);
        if (line.startsWith(QLatin1Char('"')) && end > 1)
            regions.insert(line.mid(1, end - 1).toStdString());
    }
    return regions;
}

long boostOffsetAt(const lt::time_zone_ptr& zone, const pt::ptime& utc)
{
    const lt::local_date_time local(utc, zone);
    return static_cast<long>((local.local_time() - local.utc_time()).total_seconds());
}

struct SampleRow
{
    const char* region;
    const char* standardAbbrev;
    const char* daylightAbbrev;
    int offsetHours;
    // Daylight saving in 2025 as wall-clock times, start in standard and end in daylight time.
    const char* start2025;
    const char* end2025;
};

const SampleRow SampleRows[] = {
    {"Atlantic/Reykjavik", "GMT", "", 0, nullptr, nullptr},
    {"America/New_York", "EST", "EDT", -5, "2025-03-09 02:00:00", "2025-11-02 02:00:00"},
    {"Europe/London", "GMT", "BST", 0, "2025-03-30 01:00:00", "2025-10-26 02:00:00"},
    {"Australia/Sydney", "AEST", "AEDT", 10, "2025-10-05 02:00:00", "2025-04-06 03:00:00"},
    // Rules whose times fall outside the day of the change: 26:00 on the Thursday before the
    // last Sunday of March, and -1:00 on the last Sunday of March.
    {"Asia/Jerusalem", "IST", "IDT", 2, "2025-03-28 02:00:00", "2025-10-26 02:00:00"},
    {"America/Nuuk", "-02", "-01", -2, "2025-03-29 23:00:00", "2025-10-26 00:00:00"},
};

} // namespace

TEST_F(TimeZoneDatabaseTest, ListsEveryRegionTheToolWrote)
{
    const std::set<std::string> written = regionsWritten();
    const std::vector<std::string> loaded = s_database->region_list();
    EXPECT_EQ(std::set<std::string>(loaded.begin(), loaded.end()), written);
    EXPECT_EQ(loaded.size(), written.size()) << "a region is written twice";
    // The whole world, not a sample: every inhabited area has many regions.
    EXPECT_GT(written.size(), 400u);
}

TEST_F(TimeZoneDatabaseTest, SampleRowsMatchTheirRules)
{
    for (const SampleRow& row : SampleRows) {
        SCOPED_TRACE(row.region);
        const lt::time_zone_ptr tz = zone(row.region);
        ASSERT_TRUE(tz);
        EXPECT_EQ(tz->std_zone_abbrev(), row.standardAbbrev);
        EXPECT_EQ(tz->dst_zone_abbrev(), row.daylightAbbrev);
        EXPECT_EQ(tz->base_utc_offset(), pt::hours(row.offsetHours));
        EXPECT_EQ(tz->has_dst(), row.start2025 != nullptr);
        if (row.start2025) {
            EXPECT_EQ(tz->dst_offset(), pt::hours(1));
            EXPECT_EQ(tz->dst_local_start_time(2025), pt::time_from_string(row.start2025));
            EXPECT_EQ(tz->dst_local_end_time(2025), pt::time_from_string(row.end2025));
        }
    }
}

TEST_F(TimeZoneDatabaseTest, ZonesWithNegativeDaylightSavingKeepTheirClockTimes)
{
    // Ireland's legal standard time is its summer time; the database holds the mirror image.
    const lt::time_zone_ptr dublin = zone("Europe/Dublin");
    ASSERT_TRUE(dublin);
    EXPECT_EQ(boostOffsetAt(dublin, pt::time_from_string("2025-01-15 12:00:00")), 0);
    EXPECT_EQ(boostOffsetAt(dublin, pt::time_from_string("2025-07-15 12:00:00")), 3600);
    EXPECT_EQ(dublin->dst_zone_abbrev(), "IST");
}

// Every region against the C library reading the same zone files, in a year that only the
// zones' POSIX rules decide: one instant a day, and the instants around both changes.
TEST_F(TimeZoneDatabaseTest, EveryRegionAgreesWithTheSystemZoneFiles)
{
    const int year = 2040;
    for (const std::string& region : s_database->region_list()) {
        SCOPED_TRACE(region);
        const lt::time_zone_ptr tz = zone(region);
        const SystemZone system(region);
        int mismatches = 0;
        for (gr::day_iterator day(gr::date(year, 1, 1)); day->year() == year; ++day) {
            const pt::ptime noon(*day, pt::hours(12));
            mismatches += boostOffsetAt(tz, noon) != SystemZone::offsetAt(noon);
        }
        EXPECT_EQ(mismatches, 0);
        if (!tz->has_dst())
            continue;
        const long standard = tz->base_utc_offset().total_seconds();
        const long daylight = standard + tz->dst_offset().total_seconds();
        const pt::ptime start = tz->dst_local_start_time(year) - pt::seconds(standard);
        const pt::ptime end = tz->dst_local_end_time(year) - pt::seconds(daylight);
        const pt::seconds second(1);
        EXPECT_EQ(SystemZone::offsetAt(start - second), standard);
        EXPECT_EQ(SystemZone::offsetAt(start), daylight);
        EXPECT_EQ(SystemZone::offsetAt(end - second), daylight);
        EXPECT_EQ(SystemZone::offsetAt(end), standard);
    }
}
