/*
 * Checks how DbTimestamp turns text or a ptime into a UTC instant and writes that instant back in
 * six text forms, in UTC, in a given zone or by the machine's clock. Fixed cases come first:
 * parsing, the two marker dates, the text forms and the comparisons. Randomised cases then hold
 * the reader and the writers to referenceRead and referenceFormat, which do the same work with a
 * regular expression and Boost.DateTime. Parsing and its logging happen in the constructor, so a
 * LogCapture has to exist before the timestamp whose messages it counts. The LocalClock tests at
 * the end depend on the time zone the process runs in.
 */
#include "database/lib/dbtimestamp.h"

#include "support/logcapture.h"

#include <boost/date_time/c_local_time_adjustor.hpp>
#include <boost/date_time/local_time/local_time.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/format.hpp>
#include <boost/regex.hpp>
#include <ace/Log_Priority.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <locale>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;
namespace lt = boost::local_time;

// Goes in front of the date library's exception text in a parse warning. referenceRead builds its
// expected message from it, so a change of wording in the parser fails both the fixed and the
// random parsing tests.
const char* const kWarningPrefix = "PosixTimeDefaultValue: ";

// --- Parsing -----------------------------------------------------------------------------------

struct ParseCase
{
    const char* name;
    std::string text;
    std::string dbString; // "" for an invalid timestamp
    // One where the text has an accepted shape but the date library refuses the date, as with
    // 2024-02-30. Text of the wrong shape gives no warning, and neither does an instant that was
    // read but lies outside the range.
    int warnings;
};

class DbTimestampParse : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(DbTimestampParse, ReadsTheTextIntoTheInstant)
{
    const ParseCase& c = GetParam();
    // Must come before the timestamp, since the warning is logged while the constructor runs.
    talvessa::test::LogCapture capture;
    const DbTimestamp timestamp(c.text);

    EXPECT_EQ(timestamp.isValid(), !c.dbString.empty());
    EXPECT_EQ(timestamp.toDbString(), c.dbString);
    if (c.dbString.empty()) {
        // Holds for text that was read but is out of range as well: 9999-12-31 99:00:00 is four
        // days and three hours past the start of the last day, and toPosixTime still gives
        // not_a_date_time instead of that instant.
        EXPECT_TRUE(timestamp.toPosixTime().is_not_a_date_time());
    }

    const QStringList warnings = capture.aceTexts(LM_WARNING);
    ASSERT_EQ(warnings.size(), c.warnings) << warnings.join('\n').toStdString();
    for (const QString& line : warnings)
        EXPECT_TRUE(line.startsWith(kWarningPrefix)) << line.toStdString();
    // Counts the lines of all priorities, so an error logged beside the expected warning fails the
    // case too.
    EXPECT_EQ(capture.lines().size(), static_cast<std::size_t>(c.warnings));
}

INSTANTIATE_TEST_SUITE_P(Texts, DbTimestampParse,
    ::testing::Values(ParseCase {"DatabaseForm", "2024-03-05 14:22:01", "2024-03-05 14:22:01", 0},
        ParseCase {"IsoBasicWithZ", "20240305T142201Z", "2024-03-05 14:22:01", 0},
        ParseCase {"IsoExtendedWithLowerZ", "2024-03-05T14:22:01z", "2024-03-05 14:22:01", 0},
        ParseCase {"LowerT", "2024-03-05t14:22:01", "2024-03-05 14:22:01", 0},
        ParseCase {"BarSeparatorAndZone", "2024-03-05|14:22:01|", "2024-03-05 14:22:01", 0},
        ParseCase {"SingleQuoted", "'2024-03-05 14:22:01'", "2024-03-05 14:22:01", 0},
        ParseCase {"MixedSeparators", "2024-0305 14.22.01", "2024-03-05 14:22:01", 0},
        ParseCase {"HyphenAndBars", "2024-03-05-14|22|01", "2024-03-05 14:22:01", 0},
        ParseCase {"QtIsoUtc", "2024-03-05T14:22:01Z", "2024-03-05 14:22:01", 0},
        ParseCase {"DateOnly", "2024-03-05", "2024-03-05 00:00:00", 0},
        ParseCase {"DateOnlyBasic", "20240305", "2024-03-05 00:00:00", 0},
        ParseCase {"HalfSecond", "2024-03-05 14:22:01.5", "2024-03-05 14:22:01.500000", 0},
        ParseCase {"Microseconds", "2024-03-05 14:22:01.000001", "2024-03-05 14:22:01.000001", 0},
        ParseCase {
            "TwelveDigitsTruncated", "2024-03-05 14:22:01.123456789012", "2024-03-05 14:22:01.123456", 0},
        ParseCase {"SixNinesNotRounded", "2024-03-05 14:22:01.9999999", "2024-03-05 14:22:01.999999", 0},
        ParseCase {"ZeroFractionDropped", "2024-03-05 14:22:01.000", "2024-03-05 14:22:01", 0},
        ParseCase {"Hour24RollsOver", "2024-03-05 24:00:00", "2024-03-06 00:00:00", 0},
        ParseCase {"Minute60RollsOver", "2024-03-05 14:60:00", "2024-03-05 15:00:00", 0},
        ParseCase {"LeapDay", "2024-02-29 23:59:59", "2024-02-29 23:59:59", 0},
        ParseCase {"LowerMarker", "1400-01-01 00:00:00", "1400-01-01 00:00:00", 0},
        ParseCase {"UpperMarker", "9999-12-31 00:00:00", "9999-12-31 00:00:00", 0},
        ParseCase {"LastMicrosecond", "9999-12-31 23:59:59.999999", "9999-12-31 23:59:59.999999", 0},
        // Hours roll past the last day of the range: parsed, but outside it.
        ParseCase {"BeyondTheRange", "9999-12-31 99:00:00", "", 0},
        ParseCase {"February30", "2024-02-30 00:00:00", "", 1},
        ParseCase {"NotALeapYear", "2023-02-29", "", 1}, ParseCase {"Year1399", "1399-12-31 00:00:00", "", 1},
        ParseCase {"YearZero", "0000-01-01", "", 1}, ParseCase {"Month13", "2024-13-01 00:00:00", "", 1},
        ParseCase {"Day00", "2024-03-00", "", 1},
        ParseCase {"ThirteenFractionDigits", "2024-03-05 14:22:01.1234567890123", "", 0},
        ParseCase {"NoSeconds", "2024-03-05 14:22", "", 0},
        ParseCase {"LeadingBlank", " 2024-03-05 14:22:01", "", 0},
        ParseCase {"TrailingBlank", "2024-03-05 14:22:01 ", "", 0},
        ParseCase {"CommaFraction", "2024-03-05 14:22:01,5", "", 0},
        ParseCase {"TwoDigitYear", "24-03-05 14:22:01", "", 0},
        ParseCase {"OffsetNotAccepted", "2024-03-05T14:22:01+01:00", "", 0},
        ParseCase {"Letters", "yesterday", "", 0}, ParseCase {"Empty", "", "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The database form writes six fraction digits or none, and the parser takes both, so no
// microsecond is lost on the way. The instant one microsecond after 1970 needs the leading zeros
// of .000001 to survive; the years 1400 and 9999 test both ends of the range.
TEST(DbTimestamp, DatabaseFormReadsBackToTheSameInstant)
{
    const pt::ptime instants[] = {
        pt::ptime(gr::date(2024, 3, 5), pt::time_duration(14, 22, 1)),
        pt::ptime(gr::date(2024, 3, 5), pt::time_duration(14, 22, 1) + pt::microseconds(250000)),
        pt::ptime(gr::date(1400, 1, 1)),
        pt::ptime(gr::date(9999, 12, 31), pt::time_duration(23, 59, 59) + pt::microseconds(999999)),
        pt::ptime(gr::date(1970, 1, 1), pt::microseconds(1)),
    };
    for (const pt::ptime& instant : instants) {
        SCOPED_TRACE(pt::to_simple_string(instant));
        const DbTimestamp original(instant);
        const DbTimestamp reread(original.toDbString());
        EXPECT_TRUE(reread.isValid());
        EXPECT_EQ(reread.toPosixTime(), instant);
        EXPECT_TRUE(reread == original);
    }
}

// --- Construction from a ptime -----------------------------------------------------------------

TEST(DbTimestamp, PosixTimeIsTakenUnchanged)
{
    // Stays empty, which shows that a valid source passes the constructor's assertion without a
    // message.
    talvessa::test::LogCapture capture;
    const pt::ptime now = pt::microsec_clock::universal_time();
    const DbTimestamp timestamp(now);
    EXPECT_TRUE(timestamp.isValid());
    EXPECT_EQ(timestamp.toPosixTime(), now);
    EXPECT_TRUE(capture.lines().empty());
}

TEST(DbTimestamp, NotADateTimeSourceIsReportedAndKept)
{
    talvessa::test::LogCapture capture;
    // The failed assertion is logged and the constructor still finishes, leaving an invalid
    // timestamp that can be used and formats as empty text.
    const DbTimestamp timestamp {pt::ptime(pt::not_a_date_time)};
    EXPECT_FALSE(timestamp.isValid());
    EXPECT_EQ(timestamp.toDbString(), "");
    const QStringList errors = capture.aceTexts(LM_ERROR);
    ASSERT_EQ(errors.size(), 1);
    // Only the two ends of the message are compared, because the part between them holds the
    // source position and shifts when that file is edited.
    EXPECT_TRUE(errors.front().startsWith("ACE_ASSERT: file ")) << errors.front().toStdString();
    EXPECT_TRUE(errors.front().endsWith("assertion failed for '! source.is_not_a_date_time()'."))
        << errors.front().toStdString();
}

// An infinity is a special value but not not_a_date_time, so the assertion holds and nothing is
// logged. The range check still makes it invalid, and it must not pass for a marker although it
// lies beyond both of them.
TEST(DbTimestamp, InfinitiesAreInvalidWithoutAssertion)
{
    talvessa::test::LogCapture capture;
    const DbTimestamp low {pt::ptime(pt::neg_infin)};
    const DbTimestamp high {pt::ptime(pt::pos_infin)};
    EXPECT_FALSE(low.isValid());
    EXPECT_FALSE(high.isValid());
    EXPECT_FALSE(low.isMinTimestamp());
    EXPECT_FALSE(high.isMaxTimestamp());
    EXPECT_EQ(high.toIsoString(), "");
    EXPECT_TRUE(capture.lines().empty());
}

// --- Markers -----------------------------------------------------------------------------------

TEST(DbTimestamp, MarkersAreRecognisedByTheirDateAlone)
{
    // The whole day counts as the marker: 1400-01-01 23:59:59.999999 is still the lower one,
    // 1400-01-02 00:00:00 no longer is. The hour 99 on the last day rolls into January of the next
    // year, so that text is no marker despite its date.
    const struct
    {
        std::string text;
        bool max;
        bool min;
    } cases[] = {
        {DbTimestamp::m_MaxTimestamp, true, false},
        {"9999-12-31 23:59:59", true, false},
        {"9999-12-31 23:59:59.999999", true, false},
        {"9999-12-30 23:59:59", false, false},
        {DbTimestamp::m_MinTimestamp, false, true},
        {"1400-01-01 23:59:59.999999", false, true},
        {"1400-01-02 00:00:00", false, false},
        {"2024-03-05 14:22:01", false, false},
        {"9999-12-31 99:00:00", false, false},
        {"not a time", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const DbTimestamp timestamp(c.text);
        EXPECT_EQ(timestamp.isMaxTimestamp(), c.max);
        EXPECT_EQ(timestamp.isMinTimestamp(), c.min);
    }
    EXPECT_STREQ(DbTimestamp::m_MinTimestamp, "1400-01-01 00:00:00");
    EXPECT_STREQ(DbTimestamp::m_MaxTimestamp, "9999-12-31 00:00:00");
    // The markers are valid instants themselves, so isValid alone does not tell them from ordinary
    // times.
    EXPECT_TRUE(DbTimestamp(DbTimestamp::m_MaxTimestamp).isValid());
    EXPECT_TRUE(DbTimestamp(DbTimestamp::m_MinTimestamp).isValid());
}

// --- Text forms --------------------------------------------------------------------------------

struct FormCase
{
    const char* name;
    std::string text;
    std::string db;
    // The one form without a fraction: 14:22:01.25 gives 14:22:01 here and 14:22:01.250000 in the
    // database form.
    std::string rfc;
    std::string display;
    std::string simple;
    // Ends in Z because the instant is UTC. The local counterparts of this and the next form carry
    // no zone mark.
    std::string iso;
    std::string isoExtended;
};

class DbTimestampForms : public ::testing::TestWithParam<FormCase>
{
};

TEST_P(DbTimestampForms, UtcTextForms)
{
    const FormCase& c = GetParam();
    // Not examined; it takes in the warning that the Invalid case causes when its timestamp is
    // built.
    talvessa::test::LogCapture capture;
    const DbTimestamp timestamp(c.text);
    EXPECT_EQ(timestamp.toDbString(), c.db);
    EXPECT_EQ(timestamp.toRfcString(), c.rfc);
    EXPECT_EQ(timestamp.toDisplayString(), c.display);
    EXPECT_EQ(timestamp.toSimpleString(), c.simple);
    EXPECT_EQ(timestamp.toIsoString(), c.iso);
    EXPECT_EQ(timestamp.toIsoExtendedString(), c.isoExtended);
}

INSTANTIATE_TEST_SUITE_P(Instants, DbTimestampForms,
    ::testing::Values(FormCase {"WithFraction", "2024-03-05 14:22:01.25", "2024-03-05 14:22:01.250000",
                          "2024-03-05 14:22:01", "2024-03-05 14:22:01.250000", "2024-Mar-05 14:22:01.250000",
                          "20240305T142201.250000Z", "2024-03-05T14:22:01.250000Z"},
        FormCase {"WholeSeconds", "2024-03-05 14:22:01", "2024-03-05 14:22:01", "2024-03-05 14:22:01",
            "2024-03-05 14:22:01", "2024-Mar-05 14:22:01", "20240305T142201Z", "2024-03-05T14:22:01Z"},
        FormCase {"UpperMarker", "9999-12-31 00:00:00", "9999-12-31 00:00:00", "9999-12-31 00:00:00",
            "9999-12-31 00:00:00", "9999-Dec-31 00:00:00", "99991231T000000Z", "9999-12-31T00:00:00Z"},
        FormCase {"Invalid", "2024-02-30", "", "", "", "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A zone one hour east of UTC without daylight saving, and New York's rules.
const DbTimestamp::TimeZonePtr kPlusOne(new lt::posix_time_zone("XST+01"));
// Boost reads the offset as the amount added to UTC, so places west of it are negative, the
// reverse of the TZ variable. EDT+01 is the extra hour in summer, M3.2.0 the second Sunday in
// March and M11.1.0 the first Sunday in November, both at 02:00 local time.
const DbTimestamp::TimeZonePtr kNewYork(new lt::posix_time_zone("EST-05EDT+01,M3.2.0/02:00,M11.1.0/02:00"));

TEST(DbTimestamp, LocalFormsInAFixedZone)
{
    const DbTimestamp timestamp("2024-03-05 14:22:01.25");
    EXPECT_EQ(timestamp.toLocalDbString(kPlusOne), "2024-03-05 15:22:01.250000");
    EXPECT_EQ(timestamp.toLocalRfcString(kPlusOne), "2024-03-05 15:22:01");
    EXPECT_EQ(timestamp.toLocalDisplayString(kPlusOne), "2024-03-05 15:22:01.250000");
    EXPECT_EQ(timestamp.toLocalSimpleString(kPlusOne), "2024-Mar-05 15:22:01.250000");
    // No Z at the end, unlike toIsoString: the text would otherwise pass for UTC when read again.
    EXPECT_EQ(timestamp.toLocalIsoString(kPlusOne), "20240305T152201.250000");
    EXPECT_EQ(timestamp.toLocalIsoExtendedString(kPlusOne), "2024-03-05T15:22:01.250000");

    EXPECT_EQ(DbTimestamp("2024-03-05 14:22:01").toLocalIsoString(kPlusOne), "20240305T152201");
    // The shift comes before the split into date and time, so 23:30 plus one hour also moves the
    // date to 6 March.
    EXPECT_EQ(DbTimestamp("2024-03-05 23:30:00").toLocalRfcString(kPlusOne), "2024-03-06 00:30:00");
}

TEST(DbTimestamp, LocalFormsFollowDaylightSaving)
{
    // Winter is five hours behind UTC and summer four, so noon gives 07:00 and 08:00. The last two
    // cases are one second apart: at 07:00:00 UTC on 10 March the clock jumps from 01:59:59 to
    // 03:00:00, and no local time between 02:00 and 03:00 exists.
    const struct
    {
        std::string utc;
        std::string local;
    } cases[] = {
        {"2024-01-15 12:00:00", "2024-01-15 07:00:00"},
        {"2024-07-15 12:00:00", "2024-07-15 08:00:00"},
        {"2024-03-10 06:59:59", "2024-03-10 01:59:59"},
        {"2024-03-10 07:00:00", "2024-03-10 03:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utc);
        EXPECT_EQ(DbTimestamp(c.utc).toLocalRfcString(kNewYork), c.local);
    }
}

TEST(DbTimestamp, LocalFormsOfAnInvalidTimestampAreEmpty)
{
    talvessa::test::LogCapture capture;
    const DbTimestamp invalid("2024-02-30");
    EXPECT_EQ(capture.aceTexts(LM_WARNING).size(), 1);
    // Validity has to be checked before the zone is used. The null pointer selects the machine's
    // clock, whose conversion can throw, but an invalid timestamp must give empty text there too.
    for (const auto& zone : {kPlusOne, DbTimestamp::TimeZonePtr()}) {
        EXPECT_EQ(invalid.toLocalDbString(zone), "");
        EXPECT_EQ(invalid.toLocalRfcString(zone), "");
        EXPECT_EQ(invalid.toLocalDisplayString(zone), "");
        EXPECT_EQ(invalid.toLocalSimpleString(zone), "");
        EXPECT_EQ(invalid.toLocalIsoString(zone), "");
        EXPECT_EQ(invalid.toLocalIsoExtendedString(zone), "");
        EXPECT_EQ(invalid.toLocalRfcStringExcMinMax(zone), "");
        EXPECT_EQ(invalid.toLocalStringOrEmpty(DbTimestamp::RfcForm, zone), "");
    }
}

TEST(DbTimestamp, MarkersAreNeverConvertedForTheRfcFormWithoutMarkers)
{
    // The markers have to be caught before the conversion. In New York the upper one would
    // otherwise come out as 9999-12-30 19:00:00, which looks like a real time, and with a null
    // zone the lower one would throw because it is before 1970.
    for (const char* marker : {DbTimestamp::m_MinTimestamp, DbTimestamp::m_MaxTimestamp}) {
        SCOPED_TRACE(marker);
        const DbTimestamp timestamp(marker);
        EXPECT_EQ(timestamp.toLocalRfcStringExcMinMax(kNewYork), "");
        EXPECT_EQ(timestamp.toLocalRfcStringExcMinMax(DbTimestamp::TimeZonePtr()), "");
    }
    EXPECT_EQ(DbTimestamp("2024-03-05 14:22:01").toLocalRfcStringExcMinMax(kPlusOne), "2024-03-05 15:22:01");
}

TEST(DbTimestamp, LocalClockRefusesInstantsBefore1970)
{
    // The limit applies to the UTC instant and not to the local time, so these expectations do not
    // depend on the zone the process runs in. 1969-12-31 23:59:59 is the last whole second that is
    // refused; 1970-01-01 00:00:00 is converted in the clock tests below.
    const DbTimestamp lower(DbTimestamp::m_MinTimestamp);
    EXPECT_THROW(lower.toLocalRfcString(DbTimestamp::TimeZonePtr()), std::out_of_range);
    EXPECT_THROW(lower.toLocalPosixTime(), std::out_of_range);
    EXPECT_THROW(
        DbTimestamp("1969-12-31 23:59:59").toLocalDbString(DbTimestamp::TimeZonePtr()), std::out_of_range);
}

TEST(DbTimestamp, NonThrowingLocalFormGivesEmptyWhereTheConversionFails)
{
    const DbTimestamp lower(DbTimestamp::m_MinTimestamp);
    const DbTimestamp upper("9999-12-31 23:30:00");
    // toLocalRfcString throws for this same instant and zone. The empty text returned here is also
    // what an invalid timestamp gives, so a caller cannot tell the two apart by the result.
    EXPECT_EQ(lower.toLocalStringOrEmpty(DbTimestamp::RfcForm, DbTimestamp::TimeZonePtr()), "");
    // West of UTC the lower marker's local date falls before the first year of the calendar,
    // east of it the last hour of the upper marker falls after the last one.
    EXPECT_EQ(lower.toLocalStringOrEmpty(DbTimestamp::DbForm, kNewYork), "");
    EXPECT_EQ(upper.toLocalStringOrEmpty(DbTimestamp::SimpleForm, kPlusOne), "");

    const DbTimestamp timestamp("2024-03-05 14:22:01.25");
    // The texts are those LocalFormsInAFixedZone expects from the separate methods, so the form
    // argument and the method of the same form have to agree.
    const struct
    {
        DbTimestamp::TextForm form;
        std::string expected;
    } cases[] = {
        {DbTimestamp::DbForm, "2024-03-05 15:22:01.250000"},
        {DbTimestamp::RfcForm, "2024-03-05 15:22:01"},
        {DbTimestamp::DisplayForm, "2024-03-05 15:22:01.250000"},
        {DbTimestamp::SimpleForm, "2024-Mar-05 15:22:01.250000"},
        {DbTimestamp::IsoForm, "20240305T152201.250000"},
        {DbTimestamp::IsoExtendedForm, "2024-03-05T15:22:01.250000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(timestamp.toLocalStringOrEmpty(c.form, kPlusOne), c.expected);
    }
}

TEST(DbTimestamp, LocalDateTimeWithoutZoneIsReported)
{
    const DbTimestamp timestamp("2024-03-05 14:22:01");
    {
        // The block ends this capture before the second one is created, so each of them sees only
        // the lines of its own conversion.
        talvessa::test::LogCapture capture;
        const lt::local_date_time zoned = timestamp.toLocalDateTime(kPlusOne);
        EXPECT_EQ(zoned.utc_time(), timestamp.toPosixTime());
        EXPECT_EQ(zoned.local_time(), timestamp.toPosixTime() + pt::hours(1));
        EXPECT_TRUE(capture.lines().empty());
    }
    talvessa::test::LogCapture capture;
    const lt::local_date_time zoneless = timestamp.toLocalDateTime(DbTimestamp::TimeZonePtr());
    // A null zone does not mean the machine's clock here, as it does for the text forms. It is
    // reported through the assertion, and the result has no zone but keeps the UTC instant.
    EXPECT_FALSE(zoneless.zone());
    EXPECT_EQ(zoneless.utc_time(), timestamp.toPosixTime());
    const QStringList errors = capture.aceTexts(LM_ERROR);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.front().endsWith("assertion failed for 'nullptr != time_zone'."))
        << errors.front().toStdString();
}

// --- Comparisons -------------------------------------------------------------------------------

TEST(DbTimestamp, ComparisonsOrderInstantsAndPutInvalidLast)
{
    const DbTimestamp earlier("2024-03-05 14:22:01");
    const DbTimestamp later("2024-03-05 14:22:01.000001");
    const DbTimestamp last("9999-12-31 23:59:59");
    talvessa::test::LogCapture capture;
    const DbTimestamp invalid("2024-02-30");
    // Empty text has no accepted shape and logs nothing, so the single warning counted below comes
    // from 2024-02-30.
    const DbTimestamp otherInvalid("");
    EXPECT_EQ(capture.aceTexts(LM_WARNING).size(), 1);

    EXPECT_TRUE(earlier < later);
    EXPECT_TRUE(earlier <= later);
    EXPECT_TRUE(later > earlier);
    EXPECT_TRUE(later >= earlier);
    EXPECT_TRUE(earlier != later);
    EXPECT_FALSE(earlier == later);
    EXPECT_TRUE(earlier == DbTimestamp("20240305T142201Z"));
    EXPECT_TRUE(earlier <= DbTimestamp("20240305T142201Z"));
    EXPECT_TRUE(earlier >= DbTimestamp("20240305T142201Z"));

    EXPECT_TRUE(invalid == otherInvalid);
    EXPECT_FALSE(invalid != otherInvalid);
    // An invalid timestamp ranks above the last second of 9999, so ascending order puts unreadable
    // values at the end.
    EXPECT_TRUE(invalid > last);
    EXPECT_TRUE(last < invalid);
    EXPECT_FALSE(invalid < last);

    // The infinities are invalid too but keep their own places: negative infinity, the valid
    // instants, unreadable text, positive infinity. Two invalid timestamps are therefore not equal
    // in general.
    const DbTimestamp below {pt::ptime(pt::neg_infin)};
    const DbTimestamp above {pt::ptime(pt::pos_infin)};
    EXPECT_TRUE(below < DbTimestamp(DbTimestamp::m_MinTimestamp));
    EXPECT_TRUE(invalid < above);
}

// --- The reader and the writers against the date library's own ---------------------------------
//
// The timestamp reads the common forms without the pattern and writes every form without a
// stream. These cases hold both to the plain way: the pattern, the ISO basic text read by the
// date library, and its formatters.

struct ReferenceReading
{
    // Stays not_a_date_time both when the pattern does not match and when the date library refuses
    // the date; only the warning tells these two apart.
    pt::ptime time = pt::ptime(pt::not_a_date_time);
    std::optional<std::string> warning;
};

// Matches the text against the pattern, puts the captured digits together as ISO basic text and
// lets Boost read that. For 2024-03-05 14:22:01.5 the text passed on is 20240305T142201.5.
ReferenceReading referenceRead(const std::string& text)
{
    // Static, so the expression is compiled once for the thousands of texts. Inside the square
    // brackets the bar is an ordinary character, which is why 2024-03-05|14:22:01| is accepted.
    // The separator after the date is optional by itself, so a date with one trailing blank
    // matches as well.
    static const boost::regex pattern(
        R"('?(\d{4})-?(\d{2})-?(\d{2})(?:[T|t|\-| ])?(?:(\d{2})[:|\.]?(\d{2})[:|\.]?(\d{2})(?:\.(\d{1,12}))?[Z|z]?)?'?)");
    ReferenceReading reading;
    boost::smatch match;
    if (!boost::regex_match(text, match, pattern))
        return reading;
    std::string iso;
    // Hour, minute and second sit in one optional group and match together or not at all, so
    // testing the hour is enough. A date alone is read as midnight.
    if (!match[4].matched) {
        iso = (boost::format("%1%%2%%3%T000000") % match[1] % match[2] % match[3]).str();
    } else if (!match[7].matched) {
        iso = (boost::format("%1%%2%%3%T%4%%5%%6%") % match[1] % match[2] % match[3] % match[4] % match[5]
            % match[6])
                  .str();
    } else {
        // Cuts the fraction to microseconds without rounding. With fewer than six digits substr
        // returns what there is, and the ISO reader takes .5 as half a second.
        iso = (boost::format("%1%%2%%3%T%4%%5%%6%.%7%") % match[1] % match[2] % match[3] % match[4] % match[5]
            % match[6] % match[7].str().substr(0, 6))
                  .str();
    }
    try {
        reading.time = pt::from_iso_string(iso);
    } catch (const std::exception& error) {
        // The library's own message is part of the expectation, so DbTimestamp has to log the same
        // wording even where it reads the text without this pattern.
        reading.warning = std::string(kWarningPrefix) + error.what();
    }
    return reading;
}

std::string referenceFormat(DbTimestamp::TextForm form, const pt::ptime& time)
{
    // The locale takes over the facet and deletes it with its last copy, so the callers below pass
    // a plain new and must not free it or use one facet twice.
    const auto withFacet = [&time](pt::time_facet* facet) {
        std::ostringstream stream;
        stream.imbue(std::locale(std::locale::classic(), facet));
        stream << time;
        return stream.str();
    };
    switch (form) {
    case DbTimestamp::DbForm:
        return withFacet(new pt::time_facet("%Y-%m-%d %H:%M:%S%F"));
    case DbTimestamp::RfcForm:
        return withFacet(new pt::time_facet("%Y-%m-%d %H:%M:%S"));
    case DbTimestamp::DisplayForm: {
        auto* facet = new pt::time_facet();
        // The facet's ISO extended format puts a blank between date and time, while
        // to_iso_extended_string puts a T there, so DisplayForm and IsoExtendedForm differ.
        facet->set_iso_extended_format();
        return withFacet(facet);
    }
    case DbTimestamp::SimpleForm:
        return pt::to_simple_string(time);
    case DbTimestamp::IsoForm:
        return pt::to_iso_string(time);
    case DbTimestamp::IsoExtendedForm:
        return pt::to_iso_extended_string(time);
    }
    return std::string();
}

// Texts near the forms the pattern accepts: every piece drawn from valid and invalid choices.
std::string generatedText(std::mt19937& random)
{
    const auto pick = [&random](std::initializer_list<const char*> choices) {
        std::uniform_int_distribution<std::size_t> index(0, choices.size() - 1);
        return std::string(*(choices.begin() + index(random)));
    };
    const auto digits = [&random](int count) {
        std::uniform_int_distribution<int> digit(0, 9);
        std::string text;
        for (int i = 0; i < count; ++i)
            text += static_cast<char>('0' + digit(random));
        return text;
    };
    const auto chance
        = [&random](int percent) { return std::uniform_int_distribution<int>(0, 99)(random) < percent; };

    std::string text = chance(10) ? "'" : "";
    // 1399 and 0000 fit the pattern but not the calendar and lead to the warning. 1900 and 2000
    // differ in whether 29 February exists.
    text += chance(70) ? pick({"2024", "1970", "1400", "9999", "1399", "0000", "2023", "2000", "1900"})
                       : digits(chance(90) ? 4 : 3);
    // Repeated entries act as weights: the hyphen is drawn three times in five, and the slash,
    // which the pattern refuses, once in five.
    text += pick({"-", "-", "-", "", "/"});
    text += chance(70) ? pick({"01", "02", "03", "06", "09", "12"}) : digits(2);
    text += pick({"-", "-", "-", "", "."});
    text += chance(60) ? pick({"01", "05", "28", "29", "30", "31"}) : digits(2);
    if (chance(80)) {
        text += pick({" ", " ", "T", "t", "-", "|", "", "  ", "_", "x"});
        text += chance(70) ? pick({"00", "09", "14", "23", "24"}) : digits(2);
        text += pick({":", ":", ":", ".", "|", "", ","});
        text += chance(70) ? pick({"00", "22", "59", "60"}) : digits(2);
        text += pick({":", ":", ":", ".", "|", "", ","});
        text += chance(95) ? digits(2) : digits(1);
        // The digit count runs from 0 to 14, so it passes both limits of the accepted 1 to 12.
        if (chance(40))
            text += pick({".", ".", ",", ""}) + digits(std::uniform_int_distribution<int>(0, 14)(random));
        if (chance(20))
            text += pick({"Z", "z", "|", "+01:00", " ", "x", "ZZ", "Zz", "T"});
    }
    if (chance(10))
        text += "'";
    if (chance(3))
        text += pick({" ", "x", "Z", "'", "0", ".5"});
    // Only the first character of the choice is inserted, at a random position that may also be
    // the very end. The byte c3 lies outside ASCII and is negative where char is signed, a case
    // that a digit test by table lookup could get wrong.
    if (chance(3))
        text.insert(std::uniform_int_distribution<std::size_t>(0, text.size())(random), 1,
            pick({" ", "x", "7", "\xc3"})[0]);
    return text;
}

TEST(DbTimestampAgainstTheDateLibrary, ReadsEveryTextAsThePatternAndTheIsoReaderDo)
{
    // The fixed seed repeats the same texts on the next run, so a failure can be reproduced.
    std::mt19937 random(20240305);
    // Edge cases that should not depend on chance: a point with no digits after it, twelve and
    // thirteen fraction digits, a doubled Z, a separator with no time behind it and an hour of one
    // digit.
    std::vector<std::string> texts = {"2024-03-05 14:22:01", "2024-03-05T14:22:01Z", "2024-03-05 14:22:01.1",
        "2024-03-05 14:22:01.123456789012", "2024-03-05 14:22:01.1234567890123", "2024-03-05 14:22:01.",
        "2024-03-05 14:22:01Z", "2024-03-05 14:22:01z", "2024-03-05T14:22:01.5Z", "2024-03-05 ",
        "2024-03-05T", "2024-03-05 14:22:01ZZ", "2024-02-29", "2023-02-29 00:00:00", "2023-02-29T00:00:00Z",
        "1399-12-31", "0000-00-00 00:00:00", "9999-12-31 99:99:99.999999", "2024-13-01T00:00:00",
        "2024-03-05 1:22:01"};
    for (int i = 0; i < 30000; ++i)
        texts.push_back(generatedText(random));

    int matched = 0;
    int warned = 0;
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const ReferenceReading expected = referenceRead(text);
        // A new capture for each text, so the counts below belong to this text alone.
        talvessa::test::LogCapture capture;
        const DbTimestamp timestamp(text);
        const QStringList warnings = capture.aceTexts(LM_WARNING);
        ASSERT_EQ(capture.lines().size(), warnings.size());
        if (expected.warning) {
            ASSERT_EQ(warnings.size(), 1);
            EXPECT_EQ(warnings.front().toStdString(), *expected.warning);
            ++warned;
        } else {
            ASSERT_TRUE(warnings.isEmpty()) << warnings.front().toStdString();
        }
        // Negative infinity stands in for a failed reading because it is invalid too but does not
        // set off the constructor's assertion, which not_a_date_time would.
        const DbTimestamp reference(
            expected.time.is_not_a_date_time() ? pt::ptime(pt::neg_infin) : expected.time);
        ASSERT_EQ(timestamp.isValid(), reference.isValid());
        if (timestamp.isValid()) {
            ++matched;
            ASSERT_EQ(timestamp.toPosixTime(), expected.time);
        } else if (!expected.time.is_not_a_date_time()) {
            // Read, but outside the range: compares as the instant read.
            ASSERT_TRUE(timestamp == DbTimestamp(expected.time));
        } else {
            // Refused text compares equal to the timestamp of empty text, whether or not a warning
            // was logged.
            ASSERT_TRUE(timestamp == DbTimestamp(""));
        }
    }
    // The generated texts reach every outcome.
    EXPECT_GT(matched, 3000);
    EXPECT_GT(warned, 300);
    // What remains is text the pattern refuses and instants outside the range. The three lower
    // bounds fail the test if a change to the generator leaves one outcome almost unvisited, which
    // the comparisons alone would not show.
    EXPECT_GT(static_cast<int>(texts.size()) - matched - warned, 3000);
}

TEST(DbTimestampAgainstTheDateLibrary, WritesEveryFormAsTheDateLibraryDoes)
{
    const DbTimestamp::TextForm forms[]
        = {DbTimestamp::DbForm, DbTimestamp::RfcForm, DbTimestamp::DisplayForm, DbTimestamp::SimpleForm,
            DbTimestamp::IsoForm, DbTimestamp::IsoExtendedForm};
    // Zones far east and west push local times past either end of the calendar.
    const DbTimestamp::TimeZonePtr zones[]
        = {kPlusOne, kNewYork, DbTimestamp::TimeZonePtr(new lt::posix_time_zone("WST-12")),
            DbTimestamp::TimeZonePtr(new lt::posix_time_zone("LINT+14")),
            DbTimestamp::TimeZonePtr(new lt::posix_time_zone("NPT+05:45"))};

    std::mt19937_64 random(1400);
    // Adding 24 hours to the last day gives the midnight that ends it. One microsecond less is
    // 9999-12-31 23:59:59.999999, counted from the start of 1400, so a drawn offset cannot leave
    // the valid range.
    const std::int64_t lastMicrosecond
        = (pt::ptime(gr::date(9999, 12, 31), pt::hours(24)) - pt::ptime(gr::date(1400, 1, 1)))
              .total_microseconds()
        - 1;
    // Both ends of the range, the epoch, a leap day and 07:00 UTC on 10 March 2024, when summer
    // time starts in New York.
    std::vector<pt::ptime> instants = {pt::ptime(gr::date(1400, 1, 1)),
        pt::ptime(gr::date(1400, 1, 1), pt::microseconds(lastMicrosecond)), pt::ptime(gr::date(9999, 12, 31)),
        pt::ptime(gr::date(1970, 1, 1)), pt::ptime(gr::date(2024, 3, 10), pt::hours(7)),
        pt::ptime(gr::date(2000, 2, 29), pt::microseconds(1))};
    std::uniform_int_distribution<std::int64_t> anyMicrosecond(0, lastMicrosecond);
    // Drawn up to twice per instant: a quarter become whole seconds, a quarter of the rest whole
    // days, and about nine in sixteen keep their microseconds. Offsets are not negative, so taking
    // off the remainder rounds down and stays in range.
    std::uniform_int_distribution<int> shape(0, 3);
    for (int i = 0; i < 20000; ++i) {
        std::int64_t offset = anyMicrosecond(random);
        // Whole seconds and whole days are frequent in records.
        if (shape(random) == 0)
            offset -= offset % 1000000;
        else if (shape(random) == 0)
            offset -= offset % (86400LL * 1000000);
        instants.push_back(pt::ptime(gr::date(1400, 1, 1)) + pt::microseconds(offset));
    }

    for (const pt::ptime& instant : instants) {
        SCOPED_TRACE(pt::to_simple_string(instant));
        const DbTimestamp timestamp(instant);
        ASSERT_EQ(timestamp.toDbString(), referenceFormat(DbTimestamp::DbForm, instant));
        ASSERT_EQ(timestamp.toRfcString(), referenceFormat(DbTimestamp::RfcForm, instant));
        ASSERT_EQ(timestamp.toDisplayString(), referenceFormat(DbTimestamp::DisplayForm, instant));
        ASSERT_EQ(timestamp.toSimpleString(), referenceFormat(DbTimestamp::SimpleForm, instant));
        // The library's ISO functions add no zone mark, so the Z of the UTC forms is put on here.
        // The local forms below are compared without it.
        ASSERT_EQ(timestamp.toIsoString(), referenceFormat(DbTimestamp::IsoForm, instant) + "Z");
        ASSERT_EQ(
            timestamp.toIsoExtendedString(), referenceFormat(DbTimestamp::IsoExtendedForm, instant) + "Z");
        ASSERT_EQ(DbTimestamp(timestamp.toDbString()).toPosixTime(), instant);

        const DbTimestamp::TimeZonePtr zone = zones[static_cast<std::size_t>(random() % std::size(zones))];
        // Stays empty when the conversion throws. Twelve hours west, for example, 1400-01-01 05:00
        // would fall on the last day of 1399.
        std::optional<pt::ptime> local;
        try {
            local = lt::local_date_time(instant, zone).local_time();
        } catch (const std::exception&) { }
        for (const DbTimestamp::TextForm form : forms) {
            std::string expected;
            // Formatting has its own guard, so a throw in either step leaves the expected text
            // empty, the result toLocalStringOrEmpty must give.
            try {
                expected = local ? referenceFormat(form, *local) : std::string();
            } catch (const std::exception&) { }
            ASSERT_EQ(timestamp.toLocalStringOrEmpty(form, zone), expected) << form;
            // Asked only where a text is expected, since this method has no empty result to stand
            // for a failed conversion.
            if (form == DbTimestamp::RfcForm && !expected.empty()) {
                ASSERT_EQ(timestamp.toLocalRfcString(zone), expected);
            }
        }
    }
}

// --- The machine's local clock (run with TZ set, see CMakeLists.txt) ----------------------------

TEST(DbTimestampLocalClockPlusOne, NullZoneUsesTheMachineClock)
{
    // The expectations hold only when the process runs one hour east of UTC: 14:22:01.25 becomes
    // 15:22:01.25, with the fraction kept.
    const DbTimestamp timestamp("2024-03-05 14:22:01.25");
    EXPECT_EQ(timestamp.toLocalPosixTime(),
        pt::ptime(gr::date(2024, 3, 5), pt::time_duration(15, 22, 1) + pt::microseconds(250000)));
    EXPECT_EQ(timestamp.toLocalDbString(DbTimestamp::TimeZonePtr()), "2024-03-05 15:22:01.250000");
    EXPECT_EQ(timestamp.toLocalRfcString(DbTimestamp::TimeZonePtr()), "2024-03-05 15:22:01");
    EXPECT_EQ(timestamp.toLocalDisplayString(DbTimestamp::TimeZonePtr()), "2024-03-05 15:22:01.250000");
    EXPECT_EQ(timestamp.toLocalIsoString(DbTimestamp::TimeZonePtr()), "20240305T152201.250000");
    // The epoch itself is the earliest instant the machine's clock converts.
    EXPECT_EQ(DbTimestamp("1970-01-01 00:00:00").toLocalRfcString(DbTimestamp::TimeZonePtr()),
        "1970-01-01 01:00:00");
}

TEST(DbTimestampLocalClockNewYork, NullZoneFollowsTheMachinesDaylightSaving)
{
    EXPECT_EQ(DbTimestamp("2024-01-15 12:00:00").toLocalRfcString(DbTimestamp::TimeZonePtr()),
        "2024-01-15 07:00:00");
    EXPECT_EQ(DbTimestamp("2024-07-15 12:00:00").toLocalRfcString(DbTimestamp::TimeZonePtr()),
        "2024-07-15 08:00:00");
    // toLocalStringOrEmpty converts a marker like any other instant, here five hours back into the
    // day before. Callers that want markers left out need toLocalRfcStringExcMinMax.
    EXPECT_EQ(DbTimestamp("9999-12-31 00:00:00")
                  .toLocalStringOrEmpty(DbTimestamp::RfcForm, DbTimestamp::TimeZonePtr()),
        "9999-12-30 19:00:00");
}

TEST(DbTimestampLocalClockNewYork, MachineClockFormsAsTheDateLibraryWritesThem)
{
    std::mt19937_64 random(1970);
    const pt::ptime epoch(gr::date(1970, 1, 1));
    // From 365 days before the epoch to 36500 days after it, in late 2069 and so past January
    // 2038, where a 32-bit time_t ends. About one draw in a hundred falls before 1970, some fifty
    // of the 5000.
    std::uniform_int_distribution<std::int64_t> anyMicrosecond(
        -86400LL * 1000000 * 365, 86400LL * 1000000 * 365 * 100);
    for (int i = 0; i < 5000; ++i) {
        const pt::ptime instant = epoch + pt::microseconds(anyMicrosecond(random));
        SCOPED_TRACE(pt::to_simple_string(instant));
        const DbTimestamp timestamp(instant);
        std::string expected;
        if (instant >= epoch) {
            const pt::ptime local = boost::date_time::c_local_adjustor<pt::ptime>::utc_to_local(instant);
            expected = referenceFormat(DbTimestamp::DbForm, local);
            ASSERT_EQ(timestamp.toLocalDbString(DbTimestamp::TimeZonePtr()), expected);
        } else {
            // Here expected stays empty, so the same instant that throws in this form must give
            // empty text from toLocalStringOrEmpty below.
            ASSERT_THROW(timestamp.toLocalDbString(DbTimestamp::TimeZonePtr()), std::out_of_range);
        }
        ASSERT_EQ(timestamp.toLocalStringOrEmpty(DbTimestamp::DbForm, DbTimestamp::TimeZonePtr()), expected);
    }
}

} // namespace
