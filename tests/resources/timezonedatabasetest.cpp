#include "resourcefile.h"

#include "core/lib/timezonedatabase.h"
#include "database/lib/listedzone.h"

#include "support/systemzone.h"
#include "support/systemzonefile.h"

#include <QFile>
#include <QTemporaryFile>
#include <QTextStream>

#include <boost/date_time/local_time/local_time.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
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
        TimeZoneDatabase::load(file->fileName().toStdString(), *s_database);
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

// The region names as the resource lists them, one per line after the heading and before the
// listed changes.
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
        if (line == QLatin1String(TimeZoneDatabase::ListedChangesHeading))
            break;
        const qsizetype end = line.indexOf(QLatin1Char('"'), 1);
        if (line.startsWith(QLatin1Char('"')) && end > 1)
            regions.insert(line.mid(1, end - 1).toStdString());
    }
    return regions;
}

bool isZoneFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    char magic[4] = {};
    return in.read(magic, sizeof magic) && std::string(magic, sizeof magic) == "TZif";
}

// The regions of the system's zoneinfo tree: every zone file with an area and a location, the
// "posix" and "right" copies of the tree left aside.
std::set<std::string> zoneFiles()
{
    const fs::path root("/usr/share/zoneinfo");
    std::set<std::string> files;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().lexically_relative(root).generic_string();
        if (it.depth() == 0 && it->is_directory() && (name == "posix" || name == "right"))
            it.disable_recursion_pending();
        else if (it.depth() > 0 && it->is_regular_file() && isZoneFile(it->path()))
            files.insert(name);
    }
    return files;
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

// Nothing is left out: every zone of the system's zone1970.tab, and every region file of its
// zoneinfo tree (the names stored keys may carry), is offered.
TEST_F(TimeZoneDatabaseTest, OffersEveryRegionOfTheSystemsZoneDatabase)
{
    const std::vector<std::string> loaded = s_database->region_list();
    const std::set<std::string> offered(loaded.begin(), loaded.end());

    const std::set<std::string> zones1970 = talvessa::test::SystemZones1970();
    EXPECT_GT(zones1970.size(), 300u);

    const std::set<std::string> files = zoneFiles();
    EXPECT_GT(files.size(), zones1970.size());

    for (const std::set<std::string>* regions : {&zones1970, &files}) {
        std::vector<std::string> missing;
        std::set_difference(
            regions->begin(), regions->end(), offered.begin(), offered.end(), std::back_inserter(missing));
        EXPECT_TRUE(missing.empty()) << missing.size() << " not offered, the first " << missing.front();
    }
    for (const char* region : {"Africa/Casablanca", "Africa/El_Aaiun", "Asia/Gaza", "Asia/Hebron"}) {
        SCOPED_TRACE(region);
        EXPECT_TRUE(dynamic_cast<const ListedZone*>(zone(region).get()));
    }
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
        // A region whose irregular changes are listed into that year is read from its list; the
        // core tests compare those with the system.
        const auto* listed = dynamic_cast<const ListedZone*>(tz.get());
        if (listed && !(listed->changes().back().at < pt::ptime(gr::date(year, 1, 1))))
            continue;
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
