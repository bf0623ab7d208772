#include "tzcsv/boostcsv.h"
#include "tzcsv/posixzone.h"
#include "tzcsv/tzif.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using tzcsv::CsvLine;
using tzcsv::PosixZone;

struct ConversionCase
{
    const char* name;
    const char* rule;
    CsvLine::Outcome outcome;
    const char* line; // the CSV line after "region",
};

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
    ASSERT_TRUE(zone) << error;
    const CsvLine line = tzcsv::ToBoostCsvLine("Area/City", *zone);
    EXPECT_EQ(line.outcome, c.outcome);
    if (c.outcome == CsvLine::Outcome::LeftOut) {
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
        std::string error;
        EXPECT_FALSE(PosixZone::parse(rule, &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(PosixZone, ExplicitDaylightOffset)
{
    const auto zone = PosixZone::parse("<+00>0<+02>-2,M3.5.0/1,M10.5.0/3");
    ASSERT_TRUE(zone);
    EXPECT_EQ(zone->standardOffset, 0);
    EXPECT_EQ(zone->daylightOffset, 2 * 3600);
}

TEST(BoostCsv, RegionNamesThatWouldBreakTheLineAreLeftOut)
{
    const auto zone = PosixZone::parse("GMT0");
    ASSERT_TRUE(zone);
    for (const char* region : {"", "Bad\"Name", "Bad,Name", "Bad\\Name", "Bad Name"}) {
        SCOPED_TRACE(region);
        EXPECT_EQ(tzcsv::ToBoostCsvLine(region, *zone).outcome, CsvLine::Outcome::LeftOut);
    }
}

TEST(BoostCsv, OffsetsAreSignedHoursMinutesSeconds)
{
    EXPECT_EQ(tzcsv::FormatOffset(0), "+00:00:00");
    EXPECT_EQ(tzcsv::FormatOffset(-(3 * 3600 + 30 * 60)), "-03:30:00");
    EXPECT_EQ(tzcsv::FormatOffset(26 * 3600 + 5), "+26:00:05");
}

namespace {

// Zone files written for one test: a minimal header and, for version 2, the footer line.
class TzifFiles : public ::testing::Test
{
protected:
    std::string write(const std::string& name, const std::string& content)
    {
        const std::string path = m_dir.filePath(QString::fromStdString(name)).toStdString();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(TzifFiles, ReadsTheFooterOfAVersionTwoFile)
{
    std::string body("TZif2", 5);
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
