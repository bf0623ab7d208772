/*
 * Checks how POSIX time zone rules and compiled zone files become two kinds of text: a line of
 * Boost's time zone CSV, and a line listing single changes that a yearly rule does not give. Rule
 * text goes through PosixZone::parse, and the parsed zone feeds the CSV writer, the offset lookup
 * and the list of changes. A zone file supplies both its changes and a footer holding such a rule,
 * and ChangesToList compares the two. Several tests read /usr/share/zoneinfo, so they need zone
 * data installed there and depend on its content.
 */
#include "core/lib/timezonedatabase.h"
#include "tzcsv/boostcsv.h"
#include "tzcsv/listedchanges.h"
#include "tzcsv/posixzone.h"
#include "tzcsv/tzif.h"

#include <QTemporaryDir>

#include <boost/date_time/posix_time/posix_time.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using tzcsv::CsvLine;
using tzcsv::PosixZone;

struct ConversionCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and consist of
    // letters and digits.
    const char* name;
    // POSIX counts offsets positive to the west, the CSV line positive to the east: "EST5" becomes
    // "-05:00:00" and "<+0530>-5:30" becomes "+05:30:00".
    const char* rule;
    // WrittenSwapped marks a rule whose daylight offset lies below its standard one. For
    // "IST-1GMT0" the line makes GMT the standard time and IST the daylight time at +01:00:00, and
    // exchanges the two dates. The rule times stay as they are, since each is read on the clock
    // running before its change.
    CsvLine::Outcome outcome;
    const char* line; // the CSV line after "region",
};

// A rule date "M3.2.0" means month 3, second week, Sunday, and is written in the order
// week;weekday;month as "2;0;3". Week 5 means the last one and is written as -1. A rule without a
// time means 02:00:00, and a daylight name without an offset means one hour ahead of standard
// time. Times of 24 hours or more and negative times pass through unchanged, as in "/26" to
// "+26:00:00".
const ConversionCase ConversionCases[] = {
    {"NoDaylightSaving", "GMT0", CsvLine::Outcome::Written,
        R"("GMT","GMT","","","+00:00:00","+00:00:00","","","","")"},
    {"QuotedNumericNameAndHalfHour", "<+0530>-5:30", CsvLine::Outcome::Written,
        R"("+0530","+0530","","","+05:30:00","+00:00:00","","","","")"},
    {"DefaultTimesAndAdjustment", "EST5EDT,M3.2.0,M11.1.0", CsvLine::Outcome::Written,
        R"("EST","EST","EDT","EDT","-05:00:00","+01:00:00","2;0;3","+02:00:00","1;0;11","+02:00:00")"},
    {"LastWeekAndExplicitTime", "GMT0BST,M3.5.0/1,M10.5.0", CsvLine::Outcome::Written,
        R"("GMT","GMT","BST","BST","+00:00:00","+01:00:00","-1;0;3","+01:00:00","-1;0;10","+02:00:00")"},
    {"SouthernHemisphere", "AEST-10AEDT,M10.1.0,M4.1.0/3", CsvLine::Outcome::Written,
        R"("AEST","AEST","AEDT","AEDT","+10:00:00","+01:00:00","1;0;10","+02:00:00","1;0;4","+03:00:00")"},
    {"HalfHourAdjustment", "<+1030>-10:30<+11>-11,M10.1.0,M4.1.0", CsvLine::Outcome::Written,
        R"("+1030","+1030","+11","+11","+10:30:00","+00:30:00","1;0;10","+02:00:00","1;0;4","+02:00:00")"},
    {"MinutesInRuleTimes", "<+1245>-12:45<+1345>,M9.5.0/2:45,M4.1.0/3:45", CsvLine::Outcome::Written,
        R"("+1245","+1245","+1345","+1345","+12:45:00","+01:00:00","-1;0;9","+02:45:00","1;0;4","+03:45:00")"},
    {"NegativeDaylightSavingIsMirrored", "IST-1GMT0,M10.5.0,M3.5.0/1", CsvLine::Outcome::WrittenSwapped,
        R"("GMT","GMT","IST","IST","+00:00:00","+01:00:00","-1;0;3","+01:00:00","-1;0;10","+02:00:00")"},
    {"RuleTimePastMidnight", "IST-2IDT,M3.4.4/26,M10.5.0", CsvLine::Outcome::Written,
        R"("IST","IST","IDT","IDT","+02:00:00","+01:00:00","4;4;3","+26:00:00","-1;0;10","+02:00:00")"},
    {"RuleTimeOfTwentyFourHours", "<-04>4<-03>,M9.1.6/24,M4.1.6/24", CsvLine::Outcome::Written,
        R"("-04","-04","-03","-03","-04:00:00","+01:00:00","1;6;9","+24:00:00","1;6;4","+24:00:00")"},
    {"NegativeRuleTime", "<-02>2<-01>,M3.5.0/-1,M10.5.0/0", CsvLine::Outcome::Written,
        R"("-02","-02","-01","-01","-02:00:00","+01:00:00","-1;0;3","-01:00:00","-1;0;10","+00:00:00")"},
    {"DayOfYearRule", "XXX3YYY,J60,J300", CsvLine::Outcome::LeftOut, ""},
    {"ZeroBasedDayRule", "XXX3YYY,59,299", CsvLine::Outcome::LeftOut, ""},
};

class PosixZoneConversion : public ::testing::TestWithParam<ConversionCase>
{
};

} // namespace

TEST_P(PosixZoneConversion, WritesTheBoostLineOrLeavesTheZoneOut)
{
    const ConversionCase& c = GetParam();
    std::string error;
    const auto zone = PosixZone::parse(c.rule, &error);
    // The zone is dereferenced below, so a rule that fails to parse has to end the test here, with
    // the parser's message.
    ASSERT_TRUE(zone) << error;
    const CsvLine line = tzcsv::ToBoostCsvLine("Area/City", *zone);
    EXPECT_EQ(line.outcome, c.outcome);
    if (c.outcome == CsvLine::Outcome::LeftOut) {
        // A zone left out must yield no text at all, so that no partial line can be taken for a
        // valid one, and must give a reason.
        EXPECT_TRUE(line.text.empty());
        EXPECT_FALSE(line.reason.empty());
    } else {
        EXPECT_EQ(line.text, std::string("\"Area/City\",") + c.line);
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, PosixZoneConversion, ::testing::ValuesIn(ConversionCases),
    [](const ::testing::TestParamInfo<ConversionCase>& info) { return std::string(info.param.name); });

TEST(PosixZone, RejectsMalformedRules)
{
    const char* const malformed[] = {
        "", // nothing
        "ES5", // name too short
        "EST", // no offset
        "EST5EDT", // daylight saving without rules
        "EST5EDT,M3.2.0", // one rule only
        "EST5EDT,M13.2.0,M11.1.0", // month 13
        "EST5EDT,M3.6.0,M11.1.0", // sixth week
        "EST5EDT,M3.2.7,M11.1.0", // weekday 7
        "EST5EDT,M3.2.0,M11.1.0x", // trailing text
        "<+05", // unterminated quoted name
        "<+0\"5>-5", // quote inside a quoted name
        "EST5:99", // minutes out of range
        "EST99", // offset beyond a day
    };
    for (const char* rule : malformed) {
        SCOPED_TRACE(rule);
        // Declared inside the loop so that the message of an earlier rule cannot satisfy the check
        // for this one.
        std::string error;
        EXPECT_FALSE(PosixZone::parse(rule, &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(PosixZone, ExplicitDaylightOffset)
{
    // The daylight offset is two hours ahead, which the one-hour default could not produce, so the
    // test shows that the written offset is used. The sign is turned here too: "-2" gives +7200
    // seconds.
    const auto zone = PosixZone::parse("<+00>0<+02>-2,M3.5.0/1,M10.5.0/3");
    ASSERT_TRUE(zone);
    EXPECT_EQ(zone->standardOffset, 0);
    EXPECT_EQ(zone->daylightOffset, 2 * 3600);
}

TEST(BoostCsv, RegionNamesThatWouldBreakTheLineAreLeftOut)
{
    const auto zone = PosixZone::parse("GMT0");
    ASSERT_TRUE(zone);
    // Commas and spaces are refused although the region is written between quotes. An empty name
    // is refused as well.
    for (const char* region : {"", "Bad\"Name", "Bad,Name", "Bad\\Name", "Bad Name"}) {
        SCOPED_TRACE(region);
        EXPECT_EQ(tzcsv::ToBoostCsvLine(region, *zone).outcome, CsvLine::Outcome::LeftOut);
    }
}

TEST(BoostCsv, OffsetsAreSignedHoursMinutesSeconds)
{
    EXPECT_EQ(tzcsv::FormatOffset(0), "+00:00:00");
    // The sign stands for the whole value: -12600 seconds is minus three hours and thirty minutes,
    // not minus four hours plus thirty.
    EXPECT_EQ(tzcsv::FormatOffset(-(3 * 3600 + 30 * 60)), "-03:30:00");
    // Hours do not wrap at 24. Rule times such as "/26" need this, because they reach into the
    // following day.
    EXPECT_EQ(tzcsv::FormatOffset(26 * 3600 + 5), "+26:00:05");
}

namespace {

// Zone files written for one test: a minimal header and, for version 2, the footer line.
class TzifFiles : public ::testing::Test
{
protected:
    // Creates the file in the fixture's own directory and returns its full path, ready to hand to
    // a reader.
    std::string write(const std::string& name, const std::string& content)
    {
        const std::string path = m_dir.filePath(QString::fromStdString(name)).toStdString();
        // Binary mode keeps zero bytes and line feeds as given. The temporary stream is closed at
        // the end of this statement, so the content is on disk before the path is returned.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    // GoogleTest builds a new fixture for each test, so each gets an empty directory, which is
    // removed along with its files when the fixture is destroyed.
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(TzifFiles, ReadsTheFooterOfAVersionTwoFile)
{
    std::string body("TZif2", 5);
    // The data before the footer holds a line feed of its own, between \x01 and \x02. A reader
    // that took the first line feed as the start of the footer would return "\x02"; the footer is
    // what stands between the last two.
    body += std::string(15, '\0') + std::string("\x01\n\x02", 3) + "\nEST5EDT,M3.2.0,M11.1.0\n";
    const auto footer = tzcsv::ReadTzifFooter(write("v2", body));
    ASSERT_TRUE(footer);
    EXPECT_EQ(*footer, "EST5EDT,M3.2.0,M11.1.0");
}

TEST_F(TzifFiles, FilesWithoutAFooterAreRefused)
{
    const struct
    {
        const char* name;
        // The contents with zero bytes are built with an explicit length, because a plain literal
        // would end at the first zero. The length must match the bytes: "TZif2", three zeros and
        // two line feeds make 10.
        std::string content;
    } cases[] = {
        {"missing", ""},
        {"text", "# not a zone file\n"},
        {"versionOne", std::string("TZif\0\0\0\0", 8)},
        {"emptyFooter", std::string("TZif2\0\0\0\n\n", 10)},
        {"noLineFeedAtTheEnd", std::string("TZif2\0\0\0\nEST5", 13)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The "missing" case writes nothing and asks for a path that was not created. The name is
        // wrapped in std::string because comparing two char pointers would compare addresses.
        const std::string path = std::string(c.name) == "missing" ? m_dir.filePath("absent").toStdString()
                                                                  : write(c.name, c.content);
        std::string error;
        EXPECT_FALSE(tzcsv::ReadTzifFooter(path, &error));
        EXPECT_FALSE(error.empty());
    }
}

// The zone files list changes up to 2038; a zone listing changes beyond that has irregular
// changes that its yearly rule does not describe.
TEST(TzifFile, LastListedChangeTellsWhetherTheYearlyRuleHolds)
{
    // The largest signed 32-bit value, which as seconds since 1970 falls on 19 January 2038.
    const long long endOf32BitTime = 2147483647;
    const auto gaza = tzcsv::ReadTzifLastTransition("/usr/share/zoneinfo/Asia/Gaza");
    ASSERT_TRUE(gaza);
    EXPECT_GT(*gaza, endOf32BitTime);
    for (const char* region : {"America/New_York", "Asia/Jerusalem", "America/Argentina/Buenos_Aires"}) {
        SCOPED_TRACE(region);
        const auto last = tzcsv::ReadTzifLastTransition(std::string("/usr/share/zoneinfo/") + region);
        ASSERT_TRUE(last);
        EXPECT_LE(*last, endOf32BitTime);
    }
    EXPECT_FALSE(tzcsv::ReadTzifLastTransition("/nonexistent/zone"));
}

// --- The changes listed one by one ---------------------------------------------------------------

namespace {

// Seconds since 1970 of a UTC time "yyyy-mm-dd hh:mm:ss".
long long utc(const char* text)
{
    // Built on the first call and kept, since the tests call this many times.
    static const boost::posix_time::ptime epoch(boost::gregorian::date(1970, 1, 1));
    return (boost::posix_time::time_from_string(text) - epoch).total_seconds();
}

// Parses a rule that the test takes to be valid. GoogleTest's ASSERT macros cannot be used in a
// function that returns a value, so a bad rule records a failure and a default zone is returned to
// let the caller go on.
PosixZone rule(const char* text)
{
    const auto zone = PosixZone::parse(text);
    EXPECT_TRUE(zone) << text;
    return zone ? *zone : PosixZone();
}

} // namespace

// The changes a POSIX rule gives in two years, as the C library gives them for the same rule:
// rule times past midnight, at 24:00 and before 0:00, the southern hemisphere, negative and half-hour
// daylight saving, and both day-of-year forms, one of which counts 29 February.
TEST(PosixRuleChanges, AreTheInstantsTheCLibraryGives)
{
    const struct
    {
        const char* rule;
        // Each pair is the UTC instant of a change and the offset in seconds east from then on.
        // For "EST5EDT,M3.2.0" the second Sunday of March 2027 is the 14th; 02:00 at -18000 is
        // 07:00 UTC, and the offset becomes -14400. For "M3.4.4/50" the fourth Thursday is 25
        // March, and 50 hours after its midnight is 02:00 on the 27th, which at +7200 is 00:00
        // UTC. "J60" is 1 March in both years, while "59" is 29 February in 2028.
        std::vector<std::pair<const char*, long>> changes; // 2027 and 2028
    } cases[] = {
        {"EST5EDT,M3.2.0,M11.1.0",
            {{"2027-03-14 07:00:00", -14400}, {"2027-11-07 06:00:00", -18000},
                {"2028-03-12 07:00:00", -14400}, {"2028-11-05 06:00:00", -18000}}},
        {"EET-2EEST,M3.4.4/50,M10.4.4/50",
            {{"2027-03-27 00:00:00", 10800}, {"2027-10-29 23:00:00", 7200}, {"2028-03-25 00:00:00", 10800},
                {"2028-10-27 23:00:00", 7200}}},
        {"<-04>4<-03>,M9.1.6/24,M4.1.6/24",
            {{"2027-04-04 03:00:00", -14400}, {"2027-09-05 04:00:00", -10800},
                {"2028-04-02 03:00:00", -14400}, {"2028-09-03 04:00:00", -10800}}},
        {"IST-1GMT0,M10.5.0,M3.5.0/1",
            {{"2027-03-28 01:00:00", 3600}, {"2027-10-31 01:00:00", 0}, {"2028-03-26 01:00:00", 3600},
                {"2028-10-29 01:00:00", 0}}},
        {"<+1030>-10:30<+11>-11,M10.1.0,M4.1.0",
            {{"2027-04-03 15:00:00", 37800}, {"2027-10-02 15:30:00", 39600}, {"2028-04-01 15:00:00", 37800},
                {"2028-09-30 15:30:00", 39600}}},
        {"<-02>2<-01>,M3.5.0/-1,M10.5.0/0",
            {{"2027-03-28 01:00:00", -3600}, {"2027-10-31 01:00:00", -7200}, {"2028-03-26 01:00:00", -3600},
                {"2028-10-29 01:00:00", -7200}}},
        {"XXX3YYY,J60,J300",
            {{"2027-03-01 05:00:00", -7200}, {"2027-10-27 04:00:00", -10800}, {"2028-03-01 05:00:00", -7200},
                {"2028-10-27 04:00:00", -10800}}},
        {"XXX3YYY,59,299",
            {{"2027-03-01 05:00:00", -7200}, {"2027-10-27 04:00:00", -10800}, {"2028-02-29 05:00:00", -7200},
                {"2028-10-26 04:00:00", -10800}}},
        {"JST-9", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        const PosixZone zone = rule(c.rule);
        std::vector<long long> expected;
        for (const auto& [at, offset] : c.changes) {
            SCOPED_TRACE(at);
            expected.push_back(utc(at));
            EXPECT_EQ(tzcsv::RuleOffsetAt(zone, utc(at)), offset);
            // The new offset holds from the very second of the change, and the second before still
            // has another one. Together the two checks fix the instant exactly.
            EXPECT_NE(tzcsv::RuleOffsetAt(zone, utc(at) - 1), offset);
        }
        // Changes are expected in order of time, not in the order the rule names them: a southern
        // zone's year starts with its return to standard time. A zone without daylight saving
        // gives an empty list.
        EXPECT_EQ(tzcsv::RuleChanges(zone, utc("2027-01-01 00:00:00"), utc("2029-01-01 00:00:00")), expected);
    }
}

// What a zone file lists that its rule does not give is listed, up to the instant from which the
// two agree for good; nothing where the rule gives every change.
TEST(ListedChanges, HoldWhatTheRuleDoesNotGive)
{
    using Changes = std::vector<std::pair<long long, long>>;
    // The start passed to ChangesToList. Changes in the file before it do not appear in the
    // result, but they decide which offset holds at this instant.
    const long long since = utc("2027-01-01 00:00:00");
    const struct
    {
        const char* name;
        const char* rule;
        // Holds the offset before the first change, then the times of the changes, then the offset
        // from each change on. The two lists run in parallel and must be of equal length.
        tzcsv::TzifChanges file;
        bool listed;
        // The file's offset at the start, which may differ from the rule's: in "another offset
        // where the list begins" it is 0 although the rule gives 3600. It is 0 and not compared
        // where nothing is listed.
        long offset; // where the list begins
        // May hold an instant that the file lacks. In the later-rule case the file is back at
        // -18000 from 31 October, but the rule stays at -14400 until 7 November. That instant is
        // therefore added with an unchanged offset, and from there the rule alone is enough.
        Changes changes;
    } cases[] = {
        {"the rule gives every change", "EST5EDT,M3.2.0,M11.1.0",
            {-18000,
                {utc("2026-11-01 06:00:00"), utc("2027-03-14 07:00:00"), utc("2027-11-07 06:00:00"),
                    utc("2028-03-12 07:00:00"), utc("2028-11-05 06:00:00")},
                {-18000, -14400, -18000, -14400, -18000}},
            false, 0, {}},
        {"a rule that came into force later", "EST5EDT,M3.2.0,M11.1.0",
            {-18000,
                {utc("2027-04-04 07:00:00"), utc("2027-10-31 06:00:00"), utc("2028-03-12 07:00:00"),
                    utc("2028-11-05 06:00:00")},
                {-14400, -18000, -14400, -18000}},
            true, -18000,
            // From the rule's end of daylight saving in 2027 on the two agree.
            {{utc("2027-04-04 07:00:00"), -14400}, {utc("2027-10-31 06:00:00"), -18000},
                {utc("2027-11-07 06:00:00"), -18000}}},
        {"daylight saving suspended for Ramadan, listed for decades", "<+01>-1",
            {3600,
                {utc("2027-02-07 02:00:00"), utc("2027-03-14 02:00:00"), utc("2086-11-03 02:00:00"),
                    utc("2087-05-11 02:00:00")},
                {0, 3600, 0, 3600}},
            true, 3600,
            {{utc("2027-02-07 02:00:00"), 0}, {utc("2027-03-14 02:00:00"), 3600},
                {utc("2086-11-03 02:00:00"), 0}, {utc("2087-05-11 02:00:00"), 3600}}},
        {"another offset where the list begins", "<+01>-1", {0, {utc("2027-06-01 00:00:00")}, {3600}}, true,
            0, {{utc("2027-06-01 00:00:00"), 3600}}},
        {"changes before the list begins", "<+01>-1", {0, {utc("2020-06-01 00:00:00")}, {3600}}, false, 0,
            {}},
        {"a fixed offset", "<+0530>-5:30", {19800, {}, {}}, false, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string problem;
        const auto listed = tzcsv::ChangesToList(c.file, rule(c.rule), since, &problem);
        EXPECT_TRUE(problem.empty()) << problem;
        ASSERT_EQ(listed.has_value(), c.listed);
        // An expected empty result ends the case here, as there is no list to look into.
        if (!listed)
            continue;
        EXPECT_EQ(listed->since, since);
        EXPECT_EQ(listed->offset, c.offset);
        EXPECT_EQ(listed->changes, c.changes);
    }
}

// The system's own zone files: Casablanca's and Gaza's irregular changes are listed to their end,
// New York's and Dublin's up to the autumn from which their present rules give their clocks (2006,
// 1995), and nothing of a zone whose rule has held since 1970.
TEST(ListedChanges, OfTheSystemsZoneFiles)
{
    const struct
    {
        const char* region;
        bool listed;
        // Stays 0 and is not compared for zones of which nothing is listed.
        int lastYear; // of the last change listed
    } cases[] = {
        {"Africa/Casablanca", true, 2087},
        {"Asia/Gaza", true, 2086},
        {"America/New_York", true, 2006},
        {"Europe/Dublin", true, 1995},
        {"Asia/Tokyo", false, 0},
        {"Asia/Kolkata", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.region);
        const std::string path = std::string("/usr/share/zoneinfo/") + c.region;
        const auto changes = tzcsv::ReadTzifChanges(path);
        const auto footer = tzcsv::ReadTzifFooter(path);
        ASSERT_TRUE(changes && footer);
        std::string problem;
        // The footer is parsed as the yearly rule and compared with the changes of the same file,
        // from the start of 1970 on.
        const auto listed = tzcsv::ChangesToList(*changes, rule(footer->c_str()), 0, &problem);
        EXPECT_TRUE(problem.empty()) << problem;
        ASSERT_EQ(listed.has_value(), c.listed);
        if (!listed)
            continue;
        // back() needs at least one change, and a list that only differs in its starting offset
        // would have none.
        ASSERT_FALSE(listed->changes.empty());
        const long long last = listed->changes.back().first;
        EXPECT_EQ(boost::posix_time::from_time_t(static_cast<std::time_t>(last)).date().year(), c.lastYear);
        // The rule gives the clock from the last change listed on.
        EXPECT_EQ(tzcsv::RuleOffsetAt(rule(footer->c_str()), last), listed->changes.back().second);
    }
}

TEST(ListedChanges, LineHoldsEachChangeAfterTheOneBefore)
{
    tzcsv::ListedChanges listed;
    listed.since = 100;
    listed.offset = 3600;
    // Times are written as the distance from the change before, the first one from since: 150 -
    // 100 = 50, then 175 - 150 = 25. The offsets after the slash are full values in seconds, not
    // differences, and may be negative.
    listed.changes = {{150, 7200}, {175, -1800}};
    // The heading the client's loader looks for.
    EXPECT_EQ(tzcsv::ListedChangesHeader(), TimeZoneDatabase::ListedChangesHeading);
    EXPECT_EQ(
        tzcsv::ToListedChangesLine("Area/City", listed), R"("Area/City","100","3600","50/7200 25/-1800")");
}
