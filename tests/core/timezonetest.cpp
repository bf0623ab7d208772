/*
 * Pins down what the time-zone database, the TimeZone objects and the zonetime conversions answer,
 * using fixed dates and one sweep against Boost's own reading of the rules. Tests on the fixture
 * share the process-wide TimeZoneDatabase, filled from the program's resource, and may change its
 * default region because the fixture sets it back afterwards. Tests of loading build a
 * TimeZoneDatabase of their own and feed it a temporary file, so broken input does not reach the
 * shared one. A log capture has to exist before the call whose messages it counts.
 */
#include "core/lib/i18n.h"
#include "core/lib/timezone.h"
#include "core/lib/timezonedatabase.h"
#include "database/lib/listedzone.h"
#include "database/lib/zonetime.h"

#include "timezonetestdata.h"
#include "support/logcapture.h"

#include <QTemporaryFile>

#include <boost/date_time/local_time/local_time.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <ace/Log_Priority.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;
namespace lt = boost::local_time;

class ShippedTimeZones : public ::testing::Test
{
protected:
    // Runs once per suite, so again for SampleRegions, which inherits it; the loader returns at
    // once when the database is already filled.
    static void SetUpTestSuite() { talvessa::test::loadShippedTimeZones(); }
    // Runs after a failed test too, so a test that leaves an unknown default region does not pass
    // it on to the next one.
    void TearDown() override { TimeZoneDatabase::instance()->setDefaultTimeZone("America/New_York"); }
};

// --- The database --------------------------------------------------------------------------------

TEST_F(ShippedTimeZones, ListsRegionsInAscendingOrder)
{
    // Held in a variable because region_list() returns a new vector per call, and begin() and
    // end() must belong to the same one.
    const std::vector<std::string> regions
        = TimeZoneDatabase::instance()->getTimeZoneDatabase().region_list();
    EXPECT_GE(regions.size(), 4u);
    // The order is also the precondition of the binary searches below.
    EXPECT_TRUE(std::is_sorted(regions.begin(), regions.end()));
    for (const char* region : {"Atlantic/Reykjavik", "America/New_York", "Europe/London", "Australia/Sydney"})
        EXPECT_TRUE(std::binary_search(regions.begin(), regions.end(), std::string(region))) << region;
}

// Expected values for one region. A region without daylight saving has an empty daylightAbbrev, a
// zero adjustment and no dates.
struct RegionCase
{
    // Becomes the suffix of the test's name, so it has to be unique and free of spaces and
    // slashes, unlike the region.
    const char* name;
    std::string region;
    std::string standardAbbrev;
    std::string daylightAbbrev;
    // Offset of standard time from UTC; the adjustment comes on top in summer, so New York's -5
    // and +1 make -4 hours.
    pt::time_duration offset;
    pt::time_duration adjustment;
    // Local daylight-saving start and end in 2025; not-a-date-time without daylight saving.
    pt::ptime start2025;
    // Read on the daylight clock: London's 02:00 is 01:00 UTC. South of the equator it precedes
    // start2025 within the year.
    pt::ptime end2025;
};

// Takes the parameter through WithParamInterface because ShippedTimeZones already derives from
// ::testing::Test; TestWithParam would bring in that base a second time.
class SampleRegions : public ShippedTimeZones, public ::testing::WithParamInterface<RegionCase>
{
};

TEST_P(SampleRegions, CarryTheirRules)
{
    const RegionCase& c = GetParam();
    const TimeZone zone(c.region);
    // Stops here on an unknown region, since the checks below dereference the pointer.
    ASSERT_TRUE(zone.getTimeZone());
    EXPECT_EQ(zone.getRegion(), c.region);
    EXPECT_EQ(zone.getTimeZoneStandardAbbrev(), c.standardAbbrev);
    EXPECT_EQ(zone.getTimeZoneDaylightSavingTimeAbbrev(), c.daylightAbbrev);
    EXPECT_EQ(zone.hasDaylightSavingTime(), !c.start2025.is_not_a_date_time());
    EXPECT_EQ(zone.getTimeZone()->base_utc_offset(), c.offset);
    EXPECT_EQ(zone.getTimeZone()->dst_offset(), c.adjustment);
    if (zone.hasDaylightSavingTime()) {
        // Start and end are asked for by calendar year, independently of each other: for Sydney
        // 2025 they are 5 October and 6 April, which belong to two different periods.
        EXPECT_EQ(zone.getTimeZone()->dst_local_start_time(2025), c.start2025);
        EXPECT_EQ(zone.getTimeZone()->dst_local_end_time(2025), c.end2025);
    }
}

// The result carries no zone; the caller decides whether it means local time or UTC.
pt::ptime at(int year, int month, int day, int hour)
{
    return pt::ptime(gr::date(year, month, day), pt::hours(hour));
}

// The last argument names the tests, as in Shipped/SampleRegions.CarryTheirRules/NewYork. A change
// at 24:00 is written as 0:00 of the following day: Saturday 6 September 2025 at 24:00 becomes 7
// September at 0.
INSTANTIATE_TEST_SUITE_P(Shipped, SampleRegions,
    ::testing::Values(RegionCase {"Reykjavik", "Atlantic/Reykjavik", "GMT", "", pt::hours(0), pt::hours(0),
                          pt::ptime(pt::not_a_date_time), pt::ptime(pt::not_a_date_time)},
        RegionCase {"NewYork", "America/New_York", "EST", "EDT", pt::hours(-5), pt::hours(1),
            at(2025, 3, 9, 2), at(2025, 11, 2, 2)},
        RegionCase {"London", "Europe/London", "GMT", "BST", pt::hours(0), pt::hours(1), at(2025, 3, 30, 1),
            at(2025, 10, 26, 2)},
        RegionCase {"Sydney", "Australia/Sydney", "AEST", "AEDT", pt::hours(10), pt::hours(1),
            at(2025, 10, 5, 2), at(2025, 4, 6, 3)},
        // Changes at 24:00 of the first Saturday of September and April.
        RegionCase {"Santiago", "America/Santiago", "-04", "-03", pt::hours(-4), pt::hours(1),
            at(2025, 9, 7, 0), at(2025, 4, 6, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty name is logged as one error and does not throw, in contrast to a missing file.
TEST(TimeZoneDatabaseFile, EmptyNameIsReportedAndLoadsNothing)
{
    TimeZoneDatabase database;
    talvessa::test::LogCapture capture;
    database.loadFromFile("");
    EXPECT_TRUE(database.getTimeZoneDatabase().region_list().empty());
    const QStringList errors = capture.aceTexts(LM_ERROR);
    // Must hold before front() is called, which needs a non-empty list.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.front().endsWith("assertion failed for '!fileName.empty()'."))
        << errors.front().toStdString();
}

// Boost's exception has to pass through loadFromFile. A try block replaces EXPECT_THROW because
// the message is checked as well.
TEST(TimeZoneDatabaseFile, MissingFileReachesTheCaller)
{
    TimeZoneDatabase database;
    try {
        database.loadFromFile("/nonexistent/zones.csv");
        // Records a failure and returns from the test without throwing, so the handler below does
        // not see it.
        FAIL() << "no error for a missing file";
    } catch (const lt::data_not_accessible& error) {
        EXPECT_NE(
            std::string(error.what()).find("Unable to locate or access the required datafile. Filespec: "),
            std::string::npos)
            << error.what();
    }
}

// The heading names eleven fields and the zone line has three.
TEST(TimeZoneDatabaseFile, LineWithTooFewFieldsReachesTheCaller)
{
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write("\"ID\",\"STD ABBR\",\"STD NAME\",\"DST ABBR\",\"DST NAME\",\"GMT offset\",\"DST adjustment\","
               "\"DST Start Date rule\",\"Start time\",\"DST End date rule\",\"End time\"\n"
               "\"Broken/Zone\",\"BRK\",\"Broken Time\"\n");
    // The database opens the file again by name, so buffered text must be written out first. The
    // file object has to outlive the load, because its destructor removes the file.
    file.flush();
    TimeZoneDatabase database;
    EXPECT_THROW(database.loadFromFile(file.fileName().toStdString()), lt::bad_field_count);
}

namespace {

// Goes in front of the zone lines in each text built below, since the loader takes the first line
// as column headings and not as a region.
const char* const CsvHeading
    = "\"ID\",\"STD ABBR\",\"STD NAME\",\"DST ABBR\",\"DST NAME\",\"GMT offset\",\"DST adjustment\","
      "\"DST Start Date rule\",\"Start time\",\"DST End date rule\",\"End time\"\n";

// A region at UTC+01:00 without daylight saving, and a region with New York's rule.
const char* const CsvLines
    = "\"Area/Listed\",\"+01\",\"+01\",\"\",\"\",\"+01:00:00\",\"+00:00:00\",\"\",\"\",\"\",\"\"\n"
      "\"Area/Ruled\",\"EST\",\"EST\",\"EDT\",\"EDT\",\"-05:00:00\",\"+01:00:00\",\"2;0;3\","
      "\"+02:00:00\",\"1;0;11\",\"+02:00:00\"\n";

// Seconds since 1970 of a UTC time.
long long secondsOf(const pt::ptime& utc)
{
    // No zone is applied, so the argument must already be UTC; 2027-01-01 0:00 gives 1798761600.
    return (utc - pt::ptime(gr::date(1970, 1, 1))).total_seconds();
}

// Exceptions from loadFromFile pass through to the caller. A failed ASSERT_TRUE leaves this
// function but not the calling test.
void loadText(TimeZoneDatabase& database, const std::string& text)
{
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write(text.c_str());
    file.flush();
    database.loadFromFile(file.fileName().toStdString());
}

} // namespace

// A region whose changes are listed: from the list's first instant up to its last the list gives
// the clock, a suspension of its daylight saving included (an hour repeated, then one skipped);
// before and after it the region's yearly rule. A region without a list keeps its rule.
TEST(TimeZoneDatabaseFile, ListedChangesGiveTheClockWithinTheirList)
{
    const pt::ptime begin = at(2027, 1, 1, 0);
    const pt::ptime suspended = at(2027, 2, 7, 2);
    const pt::ptime resumed = at(2027, 3, 14, 2);
    const pt::ptime end = at(2030, 1, 1, 0);
    // The fields are the region, the first instant in seconds since 1970, the offset in force from
    // then on, and pairs of seconds since the previous instant and new offset. Here the first pair
    // is 3204000/0: 37 days and 2 hours after 1 January the clock goes to UTC. The last pair
    // repeats 3600, so it closes the list without moving the clock.
    const std::string list = "\"Area/Listed\",\"" + std::to_string(secondsOf(begin)) + "\",\"3600\",\""
        + std::to_string(secondsOf(suspended) - secondsOf(begin)) + "/0 "
        + std::to_string(secondsOf(resumed) - secondsOf(suspended)) + "/3600 "
        + std::to_string(secondsOf(end) - secondsOf(resumed)) + "/3600\"\n";
    TimeZoneDatabase database;
    // The list heading separates the two kinds of line, so the zone lines come before it.
    loadText(
        database, std::string(CsvHeading) + CsvLines + TimeZoneDatabase::ListedChangesHeading + "\n" + list);
    const lt::tz_database& zones = database.getTimeZoneDatabase();
    // Neither the second heading nor the list line may turn up as a region of its own.
    EXPECT_EQ(zones.region_list(), (std::vector<std::string> {"Area/Listed", "Area/Ruled"}));
    const lt::time_zone_ptr listed = zones.time_zone_from_region("Area/Listed");
    // The type tells whether the list was attached to the region; the region without a list must
    // keep an ordinary zone.
    ASSERT_TRUE(dynamic_cast<const ListedZone*>(listed.get()));
    EXPECT_FALSE(dynamic_cast<const ListedZone*>(zones.time_zone_from_region("Area/Ruled").get()));
    // What Boost asks of the zone is its rule's.
    EXPECT_EQ(listed->std_zone_abbrev(), "+01");
    EXPECT_EQ(listed->base_utc_offset(), pt::hours(1));
    // Stays false although the listed clock moves between +1 and 0, so the changes are read
    // through zonetime below.
    EXPECT_FALSE(listed->has_dst());

    // A change is tested one second before and at its instant, which already has the new offset.
    // The first row and the last lie outside the list and get the rule's one hour.
    const struct
    {
        pt::ptime utc;
        pt::time_duration offset;
    } offsets[] = {
        {begin - pt::seconds(1), pt::hours(1)},
        {suspended - pt::seconds(1), pt::hours(1)},
        {suspended, pt::hours(0)},
        {resumed - pt::seconds(1), pt::hours(0)},
        {resumed, pt::hours(1)},
        {end, pt::hours(1)},
        {at(2040, 6, 1, 0), pt::hours(1)},
    };
    for (const auto& o : offsets) {
        SCOPED_TRACE(pt::to_simple_string(o.utc));
        // Local time minus UTC is the offset: one second before the suspension 01:59:59 UTC reads
        // 02:59:59, and at 02:00:00 UTC the clock reads 02:00:00 again.
        EXPECT_EQ(zonetime::LocalTime(listed, o.utc) - o.utc, o.offset);
    }
    // 02:30 on the day of the suspension comes twice, on the day it ends never.
    const pt::ptime repeated = at(2027, 2, 7, 2) + pt::minutes(30);
    // The first 02:30 is still at +1, hence 01:30 UTC; the last is at offset 0, where local time
    // equals UTC.
    EXPECT_EQ(zonetime::UniversalTime(listed, repeated, zonetime::FirstOccurrence),
        at(2027, 2, 7, 1) + pt::minutes(30));
    EXPECT_EQ(zonetime::UniversalTime(listed, repeated, zonetime::LastOccurrence), repeated);
    // A skipped time maps to the instant of the change, whatever its minutes: 02:30 gives 02:00
    // UTC, when the clock jumps to 03:00.
    EXPECT_EQ(zonetime::UniversalTime(listed, at(2027, 3, 14, 2) + pt::minutes(30)), resumed);
    // 1 March lies in the suspension, so its midnight is midnight UTC; 1 February is at +1 and
    // starts an hour earlier, on 31 January at 23:00 UTC.
    EXPECT_EQ(zonetime::StartOfDay(listed, gr::date(2027, 3, 1)), at(2027, 3, 1, 0));
    EXPECT_EQ(zonetime::StartOfDay(listed, gr::date(2027, 2, 1)), at(2027, 1, 31, 23));
}

TEST(TimeZoneDatabaseFile, UnreadableListedChangesReachTheCaller)
{
    // An empty line is not skipped, and a trailing comma makes a fifth field. "10/0 0/3600" puts
    // the second change at the same instant as the first, 90000 seconds exceed the 86400 of a day,
    // and 300000000000 seconds lead past the year 11000.
    const struct
    {
        const char* name;
        const char* line;
        bool fieldCount; // bad_field_count, else invalid_argument
    } cases[] = {
        {"three fields", "\"Area/Listed\",\"0\",\"3600\"", true},
        {"an empty line", "", true},
        {"five fields", "\"Area/Listed\",\"0\",\"3600\",\"10/0\",", true},
        {"no number", "\"Area/Listed\",\"zero\",\"3600\",\"10/0\"", false},
        {"no slash", "\"Area/Listed\",\"0\",\"3600\",\"10\"", false},
        {"out of order", "\"Area/Listed\",\"0\",\"3600\",\"10/0 0/3600\"", false},
        {"an offset beyond a day", "\"Area/Listed\",\"0\",\"3600\",\"10/90000\"", false},
        {"beyond the years of timestamps", "\"Area/Listed\",\"0\",\"3600\",\"300000000000/0\"", false},
        {"no change", "\"Area/Listed\",\"0\",\"3600\",\"\"", false},
        {"a region without a zone line", "\"Area/Unknown\",\"0\",\"3600\",\"10/0\"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryFile file;
        ASSERT_TRUE(file.open());
        file.write((std::string(CsvHeading) + CsvLines + TimeZoneDatabase::ListedChangesHeading + "\n"
            + c.line + "\n")
                       .c_str());
        file.flush();
        // New for each case, so nothing a failed load left behind can affect the next.
        TimeZoneDatabase database;
        // The two exception types are siblings under std::logic_error, so neither check can pass
        // on the other's error.
        if (c.fieldCount)
            EXPECT_THROW(database.loadFromFile(file.fileName().toStdString()), lt::bad_field_count);
        else
            EXPECT_THROW(database.loadFromFile(file.fileName().toStdString()), std::invalid_argument);
    }
}

// --- The default region ------------------------------------------------------------------------

TEST_F(ShippedTimeZones, DefaultRegionIsKeptWithItsZone)
{
    TimeZoneDatabase* database = TimeZoneDatabase::instance();
    // Created before the first call, so the final check covers the setting as well as the reading.
    talvessa::test::LogCapture capture;
    EXPECT_TRUE(database->setDefaultTimeZone("Europe/London"));
    EXPECT_EQ(database->getDefaultTimeZoneRegion(), "Europe/London");
    ASSERT_TRUE(database->getDefaultTimeZonePtr());
    EXPECT_EQ(database->getDefaultTimeZonePtr()->std_zone_abbrev(), "GMT");
    const TimeZone zone(TimeZone::DefaultRegion);
    EXPECT_EQ(zone.getRegion(), "Europe/London");
    // Compares pointers: the zone object is the database's own, not an equal copy.
    EXPECT_EQ(zone.getTimeZone(), database->getDefaultTimeZonePtr());
    // Every region value other than the universal one names the default region.
    EXPECT_EQ(TimeZone(static_cast<TimeZone::Region>(5)).getRegion(), "Europe/London");
    EXPECT_TRUE(capture.lines().empty());
}

// A failed setting still replaces the region's name and leaves no zone behind it, so name and
// pointer have to be read separately.
TEST_F(ShippedTimeZones, UnknownDefaultRegionIsSafe)
{
    TimeZoneDatabase* database = TimeZoneDatabase::instance();
    EXPECT_FALSE(database->setDefaultTimeZone("Nowhere/City"));
    EXPECT_EQ(database->getDefaultTimeZoneRegion(), "Nowhere/City");

    // Starts after the setting, so the one error counted below comes from asking for the missing
    // zone.
    talvessa::test::LogCapture capture;
    EXPECT_FALSE(database->getDefaultTimeZonePtr());
    const QStringList errors = capture.aceTexts(LM_ERROR);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.front().endsWith("assertion failed for 'm_defaultTimeZonePtr'."))
        << errors.front().toStdString();

    const TimeZone zone(TimeZone::DefaultRegion);
    EXPECT_EQ(zone.getRegion(), "Nowhere/City");
    EXPECT_FALSE(zone.getTimeZone());
    EXPECT_EQ(i18n::GetTimeZoneAbbrev(), "UTC");
}

TEST_F(ShippedTimeZones, SettingARegionCaseSensitively)
{
    // Region names match by exact case. The valid call that follows shows that a failed one does
    // not block later settings.
    EXPECT_FALSE(TimeZoneDatabase::instance()->setDefaultTimeZone("america/new_york"));
    EXPECT_TRUE(TimeZoneDatabase::instance()->setDefaultTimeZone("America/New_York"));
    // Whether this is EST or EDT depends on the day of the run, so the two are compared with each
    // other and not with a fixed text.
    EXPECT_EQ(i18n::GetTimeZoneAbbrev(), TimeZone("America/New_York").getTimeZoneAbbrev());
}

// --- Zones -------------------------------------------------------------------------------------

TEST_F(ShippedTimeZones, UniversalRegionIsReykjavik)
{
    const TimeZone zone(TimeZone::UniversalRegion);
    EXPECT_EQ(zone.getRegion(), "Atlantic/Reykjavik");
    ASSERT_TRUE(zone.getTimeZone());
    EXPECT_FALSE(zone.hasDaylightSavingTime());
    // The zone's own abbreviation; "UTC" is the answer for a region without a zone.
    EXPECT_EQ(zone.getTimeZoneAbbrev(), "GMT");
    EXPECT_EQ(zone.getDaylightSavingTimePeriod(), "");
}

// With a null zone pointer the questions still get answers: UTC, no daylight saving and empty
// texts. The July dates show that summer makes no difference.
TEST_F(ShippedTimeZones, UnknownRegionActsAsUtc)
{
    const TimeZone zone("Nowhere/City");
    EXPECT_EQ(zone.getRegion(), "Nowhere/City");
    EXPECT_FALSE(zone.getTimeZone());
    EXPECT_EQ(zone.getTimeZoneStandardAbbrev(), "UTC");
    EXPECT_EQ(zone.getTimeZoneDaylightSavingTimeAbbrev(), "");
    EXPECT_FALSE(zone.hasDaylightSavingTime());
    EXPECT_EQ(zone.getTimeZoneAbbrev(), "UTC");
    EXPECT_EQ(zone.getTimeZoneAbbrev(gr::date(2025, 7, 1)), "UTC");
    EXPECT_EQ(zone.getDaylightSavingTimePeriod(), "");
    EXPECT_FALSE(zone.daylightSavingTimeContains(at(2025, 7, 1, 12)));
}

TEST_F(ShippedTimeZones, AbbreviationInForceOnADay)
{
    // Days on both sides of a change pin the rule that the abbreviation is the one in force at the
    // midnight opening the day. A change at that very midnight already counts: Santiago has -04 on
    // 6 April and -03 on 7 September.
    const struct
    {
        std::string region;
        gr::date day;
        std::string abbrev;
    } cases[] = {
        {"America/New_York", gr::date(2025, 7, 15), "EDT"},
        {"America/New_York", gr::date(2025, 1, 15), "EST"},
        // Midnight of the change day lies before the change at 02:00.
        {"America/New_York", gr::date(2025, 3, 9), "EST"},
        {"America/New_York", gr::date(2025, 3, 10), "EDT"},
        {"America/New_York", gr::date(2025, 11, 2), "EDT"},
        {"America/New_York", gr::date(2025, 11, 3), "EST"},
        {"Europe/London", gr::date(2025, 7, 15), "BST"},
        {"Europe/London", gr::date(2025, 12, 15), "GMT"},
        {"Atlantic/Reykjavik", gr::date(2025, 7, 15), "GMT"},
        // Daylight saving across the turn of the year: Sydney's starts at 02:00 and ends at
        // 03:00, so midnight of either change day still has the old abbreviation.
        {"Australia/Sydney", gr::date(2025, 12, 25), "AEDT"},
        {"Australia/Sydney", gr::date(2025, 1, 15), "AEDT"},
        {"Australia/Sydney", gr::date(2025, 7, 15), "AEST"},
        {"Australia/Sydney", gr::date(2025, 4, 6), "AEDT"},
        {"Australia/Sydney", gr::date(2025, 4, 7), "AEST"},
        {"Australia/Sydney", gr::date(2025, 10, 5), "AEST"},
        {"Australia/Sydney", gr::date(2025, 10, 6), "AEDT"},
        // Santiago's changes fall at midnight itself.
        {"America/Santiago", gr::date(2025, 12, 25), "-03"},
        {"America/Santiago", gr::date(2025, 7, 15), "-04"},
        {"America/Santiago", gr::date(2025, 4, 5), "-03"},
        {"America/Santiago", gr::date(2025, 4, 6), "-04"},
        {"America/Santiago", gr::date(2025, 9, 6), "-04"},
        {"America/Santiago", gr::date(2025, 9, 7), "-03"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.region + " " + gr::to_iso_extended_string(c.day));
        EXPECT_EQ(TimeZone(c.region).getTimeZoneAbbrev(c.day), c.abbrev);
    }
}

TEST_F(ShippedTimeZones, DaylightSavingPeriodContainsOrNextFollowsTheDay)
{
    // A day inside a period gets that period, any other day the next one: New York's 15 January
    // 2025 gets the period starting in March, and 3 November 2025 already the one of 2026. Dates
    // read month/day/year.
    const struct
    {
        std::string region;
        gr::date day;
        std::string period;
    } cases[] = {
        {"America/New_York", gr::date(2025, 7, 15), "03/09/25 - 11/02/25"},
        {"America/New_York", gr::date(2024, 7, 15), "03/10/24 - 11/03/24"},
        {"America/New_York", gr::date(2025, 1, 15), "03/09/25 - 11/02/25"},
        // The period ends at 02:00 of its last day; from the next day on the coming one shows.
        {"America/New_York", gr::date(2025, 11, 2), "03/09/25 - 11/02/25"},
        {"America/New_York", gr::date(2025, 11, 3), "03/08/26 - 11/01/26"},
        {"Europe/London", gr::date(2025, 7, 15), "03/30/25 - 10/26/25"},
        // Across the turn of the year the period runs into the next year.
        {"Australia/Sydney", gr::date(2025, 12, 25), "10/05/25 - 04/05/26"},
        {"Australia/Sydney", gr::date(2025, 7, 15), "10/05/25 - 04/05/26"},
        {"Australia/Sydney", gr::date(2025, 1, 15), "10/06/24 - 04/06/25"},
        {"Australia/Sydney", gr::date(2025, 4, 6), "10/06/24 - 04/06/25"},
        {"Australia/Sydney", gr::date(2025, 4, 7), "10/05/25 - 04/05/26"},
        {"Australia/Sydney", gr::date(2025, 10, 5), "10/05/25 - 04/05/26"},
        {"America/Santiago", gr::date(2025, 12, 25), "09/07/25 - 04/05/26"},
        // Santiago's period ends at midnight opening its end day, which it therefore leaves out.
        {"America/Santiago", gr::date(2025, 4, 5), "09/08/24 - 04/06/25"},
        {"America/Santiago", gr::date(2025, 4, 6), "09/07/25 - 04/05/26"},
        {"Atlantic/Reykjavik", gr::date(2025, 7, 15), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.region + " " + gr::to_iso_extended_string(c.day));
        EXPECT_EQ(TimeZone(c.region).getDaylightSavingTimePeriod(c.day), c.period);
    }
    // Without an argument the period is taken for the computer's local day but the abbreviation
    // for the UTC day; around midnight these can be different dates.
    for (const char* region : {"America/New_York", "Australia/Sydney"}) {
        const TimeZone zone(region);
        EXPECT_EQ(
            zone.getDaylightSavingTimePeriod(), zone.getDaylightSavingTimePeriod(gr::day_clock::local_day()))
            << region;
        EXPECT_EQ(zone.getTimeZoneAbbrev(), zone.getTimeZoneAbbrev(gr::day_clock::universal_day())) << region;
    }
}

TEST_F(ShippedTimeZones, DaylightSavingContainsLocalTimes)
{
    // The start belongs to the period and the end does not, both on the local clock. A repeated
    // time counts as daylight saving: New York's 01:59:59 on 2 November occurs twice and is
    // contained. A skipped one does too, such as 02:00 on 9 March.
    const struct
    {
        std::string region;
        pt::ptime t;
        bool contained;
    } cases[] = {
        {"America/New_York", at(2025, 1, 15, 12), false},
        {"America/New_York", at(2025, 7, 15, 12), true},
        {"America/New_York", at(2025, 3, 9, 2), true},
        {"America/New_York", at(2025, 3, 9, 2) - pt::seconds(1), false},
        {"America/New_York", at(2025, 11, 2, 2) - pt::seconds(1), true},
        {"America/New_York", at(2025, 11, 2, 2), false},
        {"America/New_York", at(1999, 7, 1, 0), true},
        {"America/New_York", pt::ptime(pt::not_a_date_time), false},
        {"Atlantic/Reykjavik", at(2025, 7, 15, 12), false},
        // Southern summer: daylight saving from October into April.
        {"Australia/Sydney", at(2025, 12, 25, 12), true},
        {"Australia/Sydney", at(2025, 1, 15, 12), true},
        {"Australia/Sydney", at(2025, 7, 15, 12), false},
        {"Australia/Sydney", at(2025, 10, 5, 2) - pt::seconds(1), false},
        {"Australia/Sydney", at(2025, 10, 5, 2), true},
        {"Australia/Sydney", at(2025, 4, 6, 3) - pt::seconds(1), true},
        {"Australia/Sydney", at(2025, 4, 6, 3), false},
        {"Australia/Sydney", pt::ptime(pt::not_a_date_time), false},
        {"America/Santiago", at(2025, 12, 25, 12), true},
        {"America/Santiago", at(2025, 7, 15, 12), false},
        {"America/Santiago", at(2025, 9, 7, 0) - pt::seconds(1), false},
        {"America/Santiago", at(2025, 9, 7, 0), true},
        {"America/Santiago", at(2025, 4, 6, 0) - pt::seconds(1), true},
        {"America/Santiago", at(2025, 4, 6, 0), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.region + " " + pt::to_simple_string(c.t));
        EXPECT_EQ(TimeZone(c.region).daylightSavingTimeContains(c.t), c.contained);
    }
}

// Every region against Boost's own reading of its rules, which knows both orders of start and
// end: a local time well inside a day, and the abbreviation at midnight where midnight exists.
TEST_F(ShippedTimeZones, DaylightSavingAgreesWithZonedTimesInEveryRegion)
{
    const int year = 2026;
    for (const std::string& region : TimeZoneDatabase::instance()->getTimeZoneDatabase().region_list()) {
        const TimeZone zone(region);
        if (!zone.hasDaylightSavingTime())
            continue;
        SCOPED_TRACE(region);
        // Counted, so a wrong rule gives one failure per region instead of one per day.
        int mismatches = 0;
        // Ends when the iterator reaches 1 January of the next year.
        for (gr::day_iterator day(gr::date(year, 1, 1)); day->year() == year; ++day) {
            // The flag gives not-a-date-time instead of an exception for a local time that is
            // skipped or ambiguous; such days are left out.
            const lt::local_date_time noon(
                *day, pt::hours(12), zone.getTimeZone(), lt::local_date_time::NOT_DATE_TIME_ON_ERROR);
            if (!noon.is_not_a_date_time())
                mismatches
                    += zone.daylightSavingTimeContains(pt::ptime(*day, pt::hours(12))) != noon.is_dst();
            // Can be missing where the clock changes at midnight, as on the day Santiago's
            // daylight saving starts.
            const lt::local_date_time midnight(
                *day, pt::hours(0), zone.getTimeZone(), lt::local_date_time::NOT_DATE_TIME_ON_ERROR);
            if (!midnight.is_not_a_date_time()) {
                const std::string abbrev = midnight.is_dst() ? zone.getTimeZoneDaylightSavingTimeAbbrev()
                                                             : zone.getTimeZoneStandardAbbrev();
                // The comparison adds 1 when the abbreviations differ and 0 otherwise.
                mismatches += zone.getTimeZoneAbbrev(*day) != abbrev;
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

// Uses no fixture, as the locale is asked for without loading any zones.
TEST(I18n, LocaleIsC)
{
    EXPECT_EQ(i18n::GetLocale(), "C");
}

} // namespace
