#include "core/lib/i18n.h"
#include "core/lib/timezone.h"
#include "core/lib/timezonedatabase.h"

#include "timezonetestdata.h"
#include "support/logcapture.h"

#include <QTemporaryFile>

#include <boost/date_time/local_time/local_time.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <ace/Log_Priority.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;
namespace lt = boost::local_time;

class ShippedTimeZones : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { talvessa::test::loadShippedTimeZones(); }
    void TearDown() override { TimeZoneDatabase::instance()->setDefaultTimeZone("America/New_York"); }
};

// --- The database --------------------------------------------------------------------------------

TEST_F(ShippedTimeZones, ListsRegionsInAscendingOrder)
{
    const std::vector<std::string> regions
        = TimeZoneDatabase::instance()->getTimeZoneDatabase().region_list();
    EXPECT_GE(regions.size(), 4u);
    EXPECT_TRUE(std::is_sorted(regions.begin(), regions.end()));
    for (const char* region : {"Atlantic/Reykjavik", "America/New_York", "Europe/London", "Australia/Sydney"})
        EXPECT_TRUE(std::binary_search(regions.begin(), regions.end(), std::string(region))) << region;
}

struct RegionCase
{
    const char* name;
    std::string region;
    std::string standardAbbrev;
    std::string daylightAbbrev;
    pt::time_duration offset;
    pt::time_duration adjustment;
    // Local daylight-saving start and end in 2025; not-a-date-time without daylight saving.
    pt::ptime start2025;
    pt::ptime end2025;
};

class SampleRegions : public ShippedTimeZones, public ::testing::WithParamInterface<RegionCase>
{
};

TEST_P(SampleRegions, CarryTheirRules)
{
    const RegionCase& c = GetParam();
    const TimeZone zone(c.region);
    ASSERT_TRUE(zone.getTimeZone());
    EXPECT_EQ(zone.getRegion(), c.region);
    EXPECT_EQ(zone.getTimeZoneStandardAbbrev(), c.standardAbbrev);
    EXPECT_EQ(zone.getTimeZoneDaylightSavingTimeAbbrev(), c.daylightAbbrev);
    EXPECT_EQ(zone.hasDaylightSavingTime(), !c.start2025.is_not_a_date_time());
    EXPECT_EQ(zone.getTimeZone()->base_utc_offset(), c.offset);
    EXPECT_EQ(zone.getTimeZone()->dst_offset(), c.adjustment);
    if (zone.hasDaylightSavingTime()) {
        EXPECT_EQ(zone.getTimeZone()->dst_local_start_time(2025), c.start2025);
        EXPECT_EQ(zone.getTimeZone()->dst_local_end_time(2025), c.end2025);
    }
}

pt::ptime at(int year, int month, int day, int hour)
{
    return pt::ptime(gr::date(year, month, day), pt::hours(hour));
}

INSTANTIATE_TEST_SUITE_P(Shipped, SampleRegions,
    ::testing::Values(RegionCase {"Reykjavik", "Atlantic/Reykjavik", "GMT", "", pt::hours(0), pt::hours(0),
                          pt::ptime(pt::not_a_date_time), pt::ptime(pt::not_a_date_time)},
        RegionCase {"NewYork", "America/New_York", "EST", "EDT", pt::hours(-5), pt::hours(1),
            at(2025, 3, 9, 2), at(2025, 11, 2, 2)},
        RegionCase {"London", "Europe/London", "GMT", "BST", pt::hours(0), pt::hours(1), at(2025, 3, 30, 1),
            at(2025, 10, 26, 2)},
        RegionCase {"Sydney", "Australia/Sydney", "AEST", "AEDT", pt::hours(10), pt::hours(1),
            at(2025, 10, 5, 2), at(2025, 4, 6, 3)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TimeZoneDatabaseFile, EmptyNameIsReportedAndLoadsNothing)
{
    TimeZoneDatabase database;
    talvessa::test::LogCapture capture;
    database.loadFromFile("");
    EXPECT_TRUE(database.getTimeZoneDatabase().region_list().empty());
    const QStringList errors = capture.aceTexts(LM_ERROR);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.front().endsWith("assertion failed for '!fileName.empty()'."))
        << errors.front().toStdString();
}

TEST(TimeZoneDatabaseFile, MissingFileReachesTheCaller)
{
    TimeZoneDatabase database;
    try {
        database.loadFromFile("/nonexistent/zones.csv");
        FAIL() << "no error for a missing file";
    } catch (const lt::data_not_accessible& error) {
        EXPECT_NE(
            std::string(error.what()).find("Unable to locate or access the required datafile. Filespec: "),
            std::string::npos)
            << error.what();
    }
}

TEST(TimeZoneDatabaseFile, LineWithTooFewFieldsReachesTheCaller)
{
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write("\"ID\",\"STD ABBR\",\"STD NAME\",\"DST ABBR\",\"DST NAME\",\"GMT offset\",\"DST adjustment\","
               "\"DST Start Date rule\",\"Start time\",\"DST End date rule\",\"End time\"\n"
               "\"Broken/Zone\",\"BRK\",\"Broken Time\"\n");
    file.flush();
    TimeZoneDatabase database;
    EXPECT_THROW(database.loadFromFile(file.fileName().toStdString()), lt::bad_field_count);
}

// --- The default region ------------------------------------------------------------------------

TEST_F(ShippedTimeZones, DefaultRegionIsKeptWithItsZone)
{
    TimeZoneDatabase* database = TimeZoneDatabase::instance();
    talvessa::test::LogCapture capture;
    EXPECT_TRUE(database->setDefaultTimeZone("Europe/London"));
    EXPECT_EQ(database->getDefaultTimeZoneRegion(), "Europe/London");
    ASSERT_TRUE(database->getDefaultTimeZonePtr());
    EXPECT_EQ(database->getDefaultTimeZonePtr()->std_zone_abbrev(), "GMT");
    const TimeZone zone(TimeZone::DefaultRegion);
    EXPECT_EQ(zone.getRegion(), "Europe/London");
    EXPECT_EQ(zone.getTimeZone(), database->getDefaultTimeZonePtr());
    // Every region value other than the universal one names the default region.
    EXPECT_EQ(TimeZone(static_cast<TimeZone::Region>(5)).getRegion(), "Europe/London");
    EXPECT_TRUE(capture.lines().empty());
}

TEST_F(ShippedTimeZones, UnknownDefaultRegionIsSafe)
{
    TimeZoneDatabase* database = TimeZoneDatabase::instance();
    EXPECT_FALSE(database->setDefaultTimeZone("Nowhere/City"));
    EXPECT_EQ(database->getDefaultTimeZoneRegion(), "Nowhere/City");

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
    EXPECT_FALSE(TimeZoneDatabase::instance()->setDefaultTimeZone("america/new_york"));
    EXPECT_TRUE(TimeZoneDatabase::instance()->setDefaultTimeZone("America/New_York"));
    EXPECT_EQ(i18n::GetTimeZoneAbbrev(), TimeZone("America/New_York").getTimeZoneAbbrev());
}

// --- Zones -------------------------------------------------------------------------------------

TEST_F(ShippedTimeZones, UniversalRegionIsReykjavik)
{
    const TimeZone zone(TimeZone::UniversalRegion);
    EXPECT_EQ(zone.getRegion(), "Atlantic/Reykjavik");
    ASSERT_TRUE(zone.getTimeZone());
    EXPECT_FALSE(zone.hasDaylightSavingTime());
    EXPECT_EQ(zone.getTimeZoneAbbrev(), "GMT");
    EXPECT_EQ(zone.getDaylightSavingTimePeriod(), "");
}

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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.region + " " + gr::to_iso_extended_string(c.day));
        EXPECT_EQ(TimeZone(c.region).getTimeZoneAbbrev(c.day), c.abbrev);
    }
}

TEST_F(ShippedTimeZones, DaylightSavingAcrossTheTurnOfTheYearGivesTheStandardAbbreviation)
{
    const TimeZone sydney("Australia/Sydney");
    for (gr::day_iterator day(gr::date(2025, 1, 1)); *day <= gr::date(2025, 12, 31); ++day)
        ASSERT_EQ(sydney.getTimeZoneAbbrev(*day), "AEST") << gr::to_iso_extended_string(*day);
    EXPECT_EQ(sydney.getTimeZoneAbbrev(), "AEST");
    EXPECT_EQ(sydney.getDaylightSavingTimePeriod(), "");
    EXPECT_EQ(sydney.getDaylightSavingTimePeriod(2025), "");
}

TEST_F(ShippedTimeZones, DaylightSavingPeriodOfAYear)
{
    const TimeZone newYork("America/New_York");
    EXPECT_EQ(newYork.getDaylightSavingTimePeriod(2025), "03/09/25 - 11/02/25");
    EXPECT_EQ(newYork.getDaylightSavingTimePeriod(2024), "03/10/24 - 11/03/24");
    EXPECT_EQ(TimeZone("Europe/London").getDaylightSavingTimePeriod(2025), "03/30/25 - 10/26/25");
    EXPECT_EQ(newYork.getDaylightSavingTimePeriod(),
        newYork.getDaylightSavingTimePeriod(gr::day_clock::local_day().year()));
    EXPECT_EQ(newYork.getTimeZoneAbbrev(), newYork.getTimeZoneAbbrev(gr::day_clock::universal_day()));
}

TEST_F(ShippedTimeZones, DaylightSavingContainsLocalTimesOfItsOwnYear)
{
    const TimeZone newYork("America/New_York");
    const struct
    {
        pt::ptime t;
        bool contained;
    } cases[] = {
        {at(2025, 1, 15, 12), false},
        {at(2025, 7, 15, 12), true},
        {at(2025, 3, 9, 2), true},
        {at(2025, 3, 9, 2) - pt::seconds(1), false},
        {at(2025, 11, 2, 2) - pt::seconds(1), true},
        {at(2025, 11, 2, 2), false},
        {at(1999, 7, 1, 0), true},
        {pt::ptime(pt::not_a_date_time), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(pt::to_simple_string(c.t));
        EXPECT_EQ(newYork.daylightSavingTimeContains(c.t), c.contained);
    }
    EXPECT_FALSE(TimeZone("Atlantic/Reykjavik").daylightSavingTimeContains(at(2025, 7, 15, 12)));
    EXPECT_FALSE(TimeZone("Australia/Sydney").daylightSavingTimeContains(at(2025, 12, 25, 12)));
}

TEST(I18n, LocaleIsC)
{
    EXPECT_EQ(i18n::GetLocale(), "C");
}

} // namespace
