/*
 * Checks the English texts that the compiled translation supplies for the client's message keys. A
 * fixture loads the translation and installs it in the running application for the length of one
 * test, and the tests look keys up in the "Linguist" context through one helper. Two tables drive
 * most checks: one compares texts character by character, the other derives the expected words
 * from the key itself. A QCoreApplication must exist before the fixture is set up, since it is not
 * created here.
 */
#include <QCoreApplication>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QTranslator>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Installs the client's translation the way the program does, for one test.
class TranslationTest : public ::testing::Test
{
protected:
    // A failed assertion here makes the test framework skip the test body, so a missing
    // translation file is reported once per test and not as a mismatch for each key.
    void SetUp() override
    {
        // Loading comes first because Qt refuses to install a translator that holds no
        // translations.
        ASSERT_TRUE(m_translator.load(QStringLiteral(":build/client_en.qm")));
        ASSERT_TRUE(QCoreApplication::installTranslator(&m_translator));
    }
    // Runs after a failed SetUp as well. Removing the translator keeps its texts from reaching
    // whatever test runs next in the same process.
    void TearDown() override { QCoreApplication::removeTranslator(&m_translator); }

    // Qt hands back the key itself when it finds no translation, so a missing entry shows up as
    // the key and not as an empty string.
    static QString linguist(const char* key) { return QCoreApplication::translate("Linguist", key); }

    // The application stores only a pointer to it, so the translator has to be a member that
    // outlives the test body and not a local of SetUp.
    QTranslator m_translator;
};

// Keys whose English text is the key's words, split at the capitals (and a menu's or a button's
// mnemonic mark, which the words do not show).
const char* const WordKeys[] = {"Active", "Add", "AddAll", "April", "August", "Cancel", "Change", "ChangeAll",
    "Close", "Contains", "Copy", "Created", "CreationDate", "Cut", "Days", "December", "Delete", "Document",
    "Duration", "Edit", "Equal", "Expiration", "February", "File", "Find", "FindAll", "Folder", "Forward",
    "Friday", "From", "Help", "HomeFolder", "HomeGroups", "Hours", "Ignore", "IgnoreAll", "Include",
    "IncludeAll", "January", "July", "June", "Like", "March", "May", "ModificationDate", "Modified", "Monday",
    "Months", "New", "November", "October", "Open", "Options", "Owner", "PasscodeDialog", "Paste",
    "Permissions", "Pictures", "Print", "Redescribe", "Redo", "Refresh", "Region", "Remove", "RemoveAll",
    "Rename", "Reply", "ReplyAll", "Revert", "RevertAll", "Revision", "Saturday", "Save", "Search",
    "SelectAll", "September", "Subject", "Sunday", "Thursday", "To", "Tools", "Tuesday", "Undo", "Update",
    "User", "View", "ViewDays", "ViewMonths", "ViewPermissions", "Warning", "Wednesday", "hours", "minutes"};

// One row of the exact comparison: the lookup key and the full text expected for it, read as
// UTF-8.
struct Text
{
    const char* key;
    const char* english;
};

// Texts that callers compare, parse or lay out exactly: blanks, punctuation and markup count.
const Text ExactTexts[] = {
    {"AccessDenied", "Access denied."},
    {"Ok", "&OK"},
    {"QDateFormat", "yyyy-MM-dd"},
    {"QDateTimeFormat", "yyyy-MM-dd HH:mm:ss"},
    {"QuestionMark", "?"},
    {"StandardToolbar", "&Standard"},
    {"UserGroups", "My &Groups"},
    {"GeneralTab", "General"},
    {"AboutQELT", "&About Talvessa..."},
    {"PrintPreview", "P&rint Preview..."},
    {"P01BL", "1"},
    {"P02BL", "2  ABC"},
    {"P07BL", "7 PQRS"},
    {"P09BL", "9 WXYZ"},
    {"P10BL", "Enter "},
    {"P11BL", "0     "},
    {"P12BL", "Delete"},
    {"DeleteStatusTip", "Delete the currently selection."},
    {"DeleteToolTip", "Delete Key<p><small>Delete the current selection.</small></p>"},
    {"SaveToolTip", "Save Changes<p><small>Save your changes.</small></p>"},
    {"SaveAllToolTip", "Save all changes."},
    {"DoYouWantToSaveYourChanges", "Do you want to save your changes"},
    {"ConditionKeyNotActiveMonth", "Key not active this month."},
    {"FilterContentsLabel", "Display messages that can be"},
    {"SetActiveHoursStatusTip", "Set the hours of the days during which the key will be active."},
    {"SetActiveHoursToolTip",
        "Set Active Hours<p><small>Set the hours of the day during which the key will be "
        "active.</small></p>"},
    {"ViewDaysStatusTip", "View the days of the week on which the keys are active."},
    {"ViewDaysToolTip",
        "View Days<p><small>View the days of the week during which the keys are active.</small></p>"},
    {"PermissionCopyDocumentContentsFromClipboard",
        "Allow the contents of the document to be copied &from the clipboard"},
};

} // namespace

TEST_F(TranslationTest, AccessDeniedTurnsIntoItsEnglishText)
{
    EXPECT_EQ(linguist("AccessDenied"), QStringLiteral("Access denied."));
}

TEST_F(TranslationTest, ExactTextsKeepEveryCharacter)
{
    for (const Text& text : ExactTexts) {
        // Names the key on failure; the loop carries on, so one run lists all texts that differ.
        SCOPED_TRACE(text.key);
        EXPECT_EQ(linguist(text.key), QString::fromUtf8(text.english));
    }
}

TEST_F(TranslationTest, WordKeysReadAsTheirWords)
{
    // Matches the empty position between a small letter and a capital, so splitting there loses no
    // letters: "ViewPermissions" becomes "View Permissions", while "hours" has no such position
    // and stays whole.
    const QRegularExpression wordStart(QStringLiteral("(?<=[a-z])(?=[A-Z])"));
    for (const char* key : WordKeys) {
        SCOPED_TRACE(key);
        const QString words = QString::fromLatin1(key).split(wordStart).join(QLatin1Char(' '));
        // Ampersands are dropped from the translation only, so "&Add All" and "Add All" both
        // satisfy the key "AddAll".
        EXPECT_EQ(linguist(key).remove(QLatin1Char('&')), words);
    }
}

TEST_F(TranslationTest, TextsLeftToUsAreFilledIn)
{
    for (const char* key : {"SaveAll", "RevertStatusTip", "QeltCopyrightNotice"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(linguist(key).trimmed().isEmpty());
        // The check for blank text is not enough, because an untranslated key returns itself and
        // is not blank.
        EXPECT_NE(linguist(key), QString::fromLatin1(key));
    }
    // The about box fills in the version the program gave Qt: the notice holds its place, no
    // version of its own.
    const QString notice = linguist("QeltCopyrightNotice");
    EXPECT_TRUE(notice.startsWith(QStringLiteral("<p>")) && notice.endsWith(QStringLiteral("</p>")));
    EXPECT_TRUE(notice.contains(QStringLiteral("Talvessa Client")));
    // Exactly one place marker: with none the version would not appear, and with two it would be
    // shown twice.
    EXPECT_EQ(notice.count(QStringLiteral("%1")), 1) << notice.toStdString();
    // Matches digits, a dot and digits, so "3.1" written into the notice fails while a lone year
    // passes.
    EXPECT_FALSE(notice.contains(QRegularExpression(QStringLiteral("\\d+\\.\\d+")))) << notice.toStdString();
}

TEST_F(TranslationTest, HomePageChoicesAreFiveDifferentWebAddresses)
{
    QSet<QString> addresses;
    for (const char* key : {"HomePageChoice1Url", "HomePageChoice2Url", "HomePageChoice3Url",
             "HomePageChoice4Url", "HomePageChoice5Url"}) {
        SCOPED_TRACE(key);
        // Strict mode rejects malformed addresses instead of repairing them. An untranslated key
        // could still parse as a relative address, and the scheme and host checks below catch
        // that.
        const QUrl url(linguist(key), QUrl::StrictMode);
        EXPECT_TRUE(url.isValid());
        EXPECT_EQ(url.scheme(), QStringLiteral("https"));
        EXPECT_FALSE(url.host().isEmpty());
        addresses.insert(url.toString());
    }
    // The set drops duplicates, so two choices sharing one address leave four entries and fail
    // here.
    EXPECT_EQ(addresses.size(), 5);
}
