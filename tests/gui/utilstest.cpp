/*
 * Tests the helper functions in utils: forms of a person's name, typed text, texts of variants,
 * database date-times, the UTC bounds of a local day, and copies of program resources. Most tests
 * walk a table of cases and trace the current one, so a failure names its row. Reading date-times
 * needs the shipped translation installed first, because the format comes from it. The
 * UtilsLocalClock tests expect fixed UTC times, so they hold only in a process whose time zone is
 * the one their name gives.
 */
#include "gui/utils.h"

#include "shippedtranslation.h"

#include <QDate>
#include <QSize>
#include <QTemporaryFile>
#include <QTextDocument>
#include <QTime>
#include <QVariant>

#include <gtest/gtest.h>

#include <string>

namespace {

struct NameCase
{
    // Becomes the last part of the generated test's name, so it must be unique and made of letters
    // and digits only.
    const char* name;
    std::string first, middle, last;
    QString full;
    QString alphabetical;
};

class PersonNames : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(PersonNames, FullAndAlphabeticalForms)
{
    const NameCase& c = GetParam();
    EXPECT_EQ(utils::GetFullName(c.first, c.middle, c.last), c.full);
    EXPECT_EQ(utils::GetAlphabeticalName(c.first, c.middle, c.last), c.alphabetical);
}

// A missing first or last name empties both forms, even when a middle name is given, and a missing
// middle name leaves no double space. The placeholder row guards against filling the parts in one
// after another with arg(), where a typed "%1" would be replaced by a later part.
INSTANTIATE_TEST_SUITE_P(Names, PersonNames,
    ::testing::Values(NameCase {"FirstAndLast", "First", "", "Last", "First Last", "Last, First"},
        NameCase {"WithMiddle", "First", "Middle", "Last", "First Middle Last", "Last, First Middle"},
        NameCase {"NoFirst", "", "Middle", "Last", "", ""},
        NameCase {"NoLast", "First", "Middle", "", "", ""}, NameCase {"Nothing", "", "", "", "", ""},
        NameCase {"Utf8", "J\xc3\xb6rg", "", "M\xc3\xbcller", QString::fromUtf8("J\xc3\xb6rg M\xc3\xbcller"),
            QString::fromUtf8("M\xc3\xbcller, J\xc3\xb6rg")},
        NameCase {"PlaceholdersStayAsTyped", "%2", "%1", "x%3", "%2 %1 x%3", "x%3, %2 %1"}),
    [](const auto& info) { return std::string(info.param.name); });

// A text that Qt would take for markup reads as it was typed, its spaces and lines kept; any other
// text is left as it is.
TEST(AsTypedText, ReadsAsTyped)
{
    const struct
    {
        const char* typed;
        bool looksLikeMarkup;
    } cases[] = {
        {"Plan", false},
        {"Tom & Jerry", false},
        {"<b>Full</b> & co", true},
        {"<i>two  spaces</i>", true},
        {"<p>a line\nand the next</p>", true},
        {"a < b <br> \"quoted\"", true},
    };
    for (const auto& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        SCOPED_TRACE(typed.toStdString());
        const QString shown = utils::AsTypedText(typed);
        // Checks the table against Qt's own guess, so that a row cannot end up testing the wrong
        // branch.
        ASSERT_EQ(Qt::mightBeRichText(typed), c.looksLikeMarkup);
        if (!c.looksLikeMarkup) {
            EXPECT_EQ(shown, typed);
            continue;
        }
        // The result must itself be taken for rich text, or a widget that guesses the format would
        // show the escapes literally.
        ASSERT_TRUE(Qt::mightBeRichText(shown));
        // Rendering the result and reading it back as plain text must give the typed characters
        // again, including the double space and the line feed that HTML would otherwise collapse.
        QTextDocument rendered;
        rendered.setHtml(shown);
        EXPECT_EQ(rendered.toPlainText(), typed);
    }
}

TEST(GetStringFromVariant, TextOfConvertibleValuesOnly)
{
    // A list and a size have no conversion to a string and give an empty text, the same as an
    // invalid variant. A date comes out in ISO form.
    const struct
    {
        const char* name;
        QVariant variant;
        QString text;
    } cases[] = {
        {"Empty", QVariant(), ""},
        {"Integer", QVariant(42), "42"},
        {"Text", QVariant(QStringLiteral("word")), "word"},
        {"Bool", QVariant(true), "true"},
        {"Date", QVariant(QDate(2024, 3, 5)), "2024-03-05"},
        {"List", QVariant(QVariantList {1, 2}), ""},
        {"Size", QVariant(QSize(3, 4)), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utils::GetStringFromVariant(c.variant), c.text);
    }
}

// Database texts are read with the shared date-time format of the installed translation.
class GetDateTimeFromStringDateTime : public ::testing::Test
{
protected:
    talvessa::test::ShippedTranslation m_translation;
};

TEST_F(GetDateTimeFromStringDateTime, ReadsTheDatabaseFormWithoutFraction)
{
    // The fraction is dropped, not rounded or kept: 14:22:01.250000 becomes 14:22:01.000.
    const QDateTime utc = utils::GetDateTimeFromStringDateTime("2024-03-05 14:22:01.250000", Qt::UTC);
    EXPECT_EQ(utc, QDateTime(QDate(2024, 3, 5), QTime(14, 22, 1), Qt::UTC));
    EXPECT_EQ(utc.timeSpec(), Qt::UTC);

    // The time spec says how the fields are to be read; it does not convert them, so 14:22:01
    // stays 14:22:01 on the local clock.
    const QDateTime local = utils::GetDateTimeFromStringDateTime("2024-03-05 14:22:01", Qt::LocalTime);
    EXPECT_EQ(local.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(local.date(), QDate(2024, 3, 5));
    EXPECT_EQ(local.time(), QTime(14, 22, 1));
}

TEST_F(GetDateTimeFromStringDateTime, EmptyIsNullAndGarbageIsInvalid)
{
    EXPECT_TRUE(utils::GetDateTimeFromStringDateTime("", Qt::UTC).isNull());
    // In turn: no date at all, a date without a time, a day that February does not have, and the
    // ISO form with T and Z instead of the database form.
    for (const std::string text :
        {"yesterday", "2024-03-05", "2024-02-30 00:00:00", "2024-03-05T14:22:01Z"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(utils::GetDateTimeFromStringDateTime(text, Qt::UTC).isValid());
    }
}

TEST(DateToDurationUTC, BoundsAreOneDayApartLessOneMillisecond)
{
    const auto [start, end] = utils::DateToDurationUTC(QDate(2024, 3, 5));
    EXPECT_EQ(start.timeSpec(), Qt::UTC);
    // 86,400,000 milliseconds less one, so the end is the last millisecond inside the span and the
    // next day's start is not included.
    EXPECT_EQ(start.msecsTo(end), 24 * 3600 * 1000 - 1);
    // QDateTime compares moments, so a start held in UTC equals local midnight in whatever zone
    // the test runs.
    EXPECT_EQ(start, QDateTime(QDate(2024, 3, 5), QTime(0, 0), Qt::LocalTime));
}

// --- The machine's local clock (run with TZ set, see CMakeLists.txt) ----------------------------

TEST(UtilsLocalClockPlusOne, DayBoundsInUtc)
{
    const auto [start, end] = utils::DateToDurationUTC(QDate(2024, 3, 5));
    // At one hour ahead of UTC, midnight on 5 March is 23:00 UTC on 4 March.
    EXPECT_EQ(start, QDateTime(QDate(2024, 3, 4), QTime(23, 0), Qt::UTC));
    EXPECT_EQ(end, QDateTime(QDate(2024, 3, 5), QTime(22, 59, 59, 999), Qt::UTC));
    EXPECT_EQ(start.toString(Qt::ISODateWithMs), "2024-03-04T23:00:00.000Z");
}

TEST(UtilsLocalClockNewYork, DayBoundsAcrossADaylightSavingChange)
{
    // The local day of the change has 23 hours; the bounds still span 24.
    const auto [start, end] = utils::DateToDurationUTC(QDate(2024, 3, 10));
    // The clock changes at 02:00, so midnight is still five hours behind UTC. The end is counted
    // from this start, not taken from the next local midnight.
    EXPECT_EQ(start, QDateTime(QDate(2024, 3, 10), QTime(5, 0), Qt::UTC));
    EXPECT_EQ(end, QDateTime(QDate(2024, 3, 11), QTime(4, 59, 59, 999), Qt::UTC));
}

TEST(UtilsLocalClockNewYork, UtcTextInsideTheLocalGapKeepsItsFields)
{
    talvessa::test::ShippedTranslation translation;
    // New York clocks skip from 02:00 to 03:00 on this day. Reading the text as local time first
    // and marking it UTC afterwards could shift or reject 02:30.
    const QDateTime utc = utils::GetDateTimeFromStringDateTime("2024-03-10 02:30:00", Qt::UTC);
    EXPECT_TRUE(utc.isValid());
    EXPECT_EQ(utc, QDateTime(QDate(2024, 3, 10), QTime(2, 30), Qt::UTC));
}

// --- Resource copies ---------------------------------------------------------------------------

TEST(CopyResourceToTempororyFile, FailuresGiveTheEmptyPath)
{
    QTemporaryFile empty;
    EXPECT_EQ(utils::CopyResourceToTempororyFile("", empty), "");
    QTemporaryFile missing;
    EXPECT_EQ(utils::CopyResourceToTempororyFile(":no/such/resource.txt", missing), "");
}

TEST(CopyResourceToTempororyFile, CopiesLinesEndingEachInALineFeed)
{
    QString path;
    {
        // The temporary file is deleted with this object, so the path is kept outside the block to
        // check that afterwards.
        QTemporaryFile file;
        path = utils::CopyResourceToTempororyFile(":testdata/lines.txt", file);
        ASSERT_FALSE(path.isEmpty());
        EXPECT_EQ(path, file.fileName());
        EXPECT_TRUE(file.isOpen());

        // Read through a second handle while the first is still open: the text must already be
        // written out, not waiting in a buffer.
        QFile copy(path);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), QByteArray("first line\nsecond \xc3\xa9\n\nlast without end\n"));
    }
    EXPECT_FALSE(QFile::exists(path));
}

// A resource that copies unchanged goes over in one write; any other is copied line by line,
// with the same result as ever: the byte-order mark dropped, bytes that are no UTF-8 replaced.
TEST(CopyResourceToTempororyFile, CopiesWhatIsNotPlainUtf8LineByLine)
{
    struct Case
    {
        const char* resource;
        QByteArray copy;
    };
    // The bytes EF BF BD are the UTF-8 form of U+FFFD, the replacement character, so one
    // unreadable byte grows to three in the copy.
    const Case cases[] = {
        {":testdata/bom.txt", QByteArray("one\ntwo\n")},
        {":testdata/latin1.txt", QByteArray("caf\xef\xbf\xbd\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resource);
        QTemporaryFile file;
        const QString path = utils::CopyResourceToTempororyFile(c.resource, file);
        ASSERT_FALSE(path.isEmpty());
        QFile copy(path);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), c.copy);
    }
}

} // namespace
