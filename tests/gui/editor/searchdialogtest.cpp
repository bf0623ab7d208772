// The find and replace dialogs over a text edit.

#include "gui/editor/finddialog.h"
#include "gui/editor/replacedialog.h"
#include "gui/editor/textdocument.h"

#include "editorfixture.h"
#include "gui/shippedtranslation.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

using talvessa::test::placeCursor;

// Drives the find and replace dialogs through their child widgets and reads the outcome from the
// text edit they work on. A test typically fills m_edit, builds a dialog on it, sets the dialog's
// fields by object name and clicks, then compares positions in the edit with numbers counted from
// the text. The edit is a member while the dialogs are locals of the test bodies, so the edit
// outlives the dialogs that refer to it.
class SearchDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { m_edit.setDocument(new TextDocument(&m_edit)); }

    // ASSERT_NE cannot be used in a function that returns a value, so a widget with the wrong name
    // or type is reported by name and null is returned.
    template <typename T> T* child(QWidget& dialog, const char* name)
    {
        T* widget = dialog.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Setting the text emits textChanged just as typing does, so the dialog updates its buttons
    // before this returns. Both dialogs name the field alike.
    void search(QWidget& dialog, const QString& text)
    {
        child<QLineEdit>(dialog, "findWhatLineEdit")->setText(text);
    }

    // QPushButton::click() does nothing on a disabled button, so a click here has no more power
    // than the user's own.
    void click(QWidget& dialog, const char* button) { child<QPushButton>(dialog, button)->click(); }

    // The selections Find All left on the text edit, as (start, end) pairs.
    QList<QPair<int, int>> highlights() const
    {
        QList<QPair<int, int>> ranges;
        // The ranges keep the order of the edit's list, so the comparisons in the tests also fix
        // the order in which the matches are marked.
        for (const QTextEdit::ExtraSelection& selection : m_edit.extraSelections()) {
            // Marked as a selection is, in the palette's colours.
            EXPECT_EQ(selection.format.background().color(), m_edit.palette().color(QPalette::Highlight));
            EXPECT_EQ(
                selection.format.foreground().color(), m_edit.palette().color(QPalette::HighlightedText));
            ranges << qMakePair(selection.cursor.selectionStart(), selection.cursor.selectionEnd());
        }
        return ranges;
    }

    // Start and end come sorted, whichever way the selection was made. A test that cares where the
    // cursor itself stands has to compare position() as well.
    QPair<int, int> selection() const
    {
        return qMakePair(m_edit.textCursor().selectionStart(), m_edit.textCursor().selectionEnd());
    }

    talvessa::test::ShippedTranslation m_translation;
    QTextEdit m_edit;
};

TEST_F(SearchDialogTest, FindNeedsASearchText)
{
    FindDialog dialog(m_edit);
    EXPECT_EQ(dialog.windowTitle(), "Find Text");
    auto* find = child<QPushButton>(dialog, "findPushButton");
    auto* forward = child<QRadioButton>(dialog, "searchForwardRadioButton");
    auto* backward = child<QRadioButton>(dialog, "searchBackwardRadioButton");
    EXPECT_FALSE(find->isEnabled());
    // Unlike Find, Find All is available before there is a search text.
    EXPECT_TRUE(child<QPushButton>(dialog, "findAllPushButton")->isEnabled());
    EXPECT_TRUE(forward->isChecked());
    EXPECT_TRUE(child<QRadioButton>(dialog, "caseInsensitiveRadioButton")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(dialog, "matchOnlyCompleteWordsCheckBox")->isChecked());

    search(dialog, QStringLiteral("x"));
    EXPECT_TRUE(find->isEnabled());
    EXPECT_TRUE(forward->isEnabled());
    EXPECT_TRUE(backward->isEnabled());
    // Emptying the field must take back what typing the "x" allowed, for the direction buttons as
    // well as for Find.
    search(dialog, QString());
    EXPECT_FALSE(find->isEnabled());
    EXPECT_FALSE(forward->isEnabled());
    EXPECT_FALSE(backward->isEnabled());
}

struct FlagsCase
{
    const char* name;
    bool backward;
    bool caseSensitive;
    bool wholeWords;
    // The sum of the QTextDocument::FindFlag values: 1 for backward, 2 for case sensitive, 4 for
    // whole words. All three together give 7.
    int flags;
};

class SearchDialogFlagsTest : public SearchDialogTest, public ::testing::WithParamInterface<FlagsCase>
{
};

TEST_P(SearchDialogFlagsTest, OptionsGiveTheFindFlags)
{
    FindDialog dialog(m_edit);
    const FlagsCase& c = GetParam();
    // The wanted button of each pair is checked, never the other one unchecked, since an exclusive
    // group does not let its checked button be switched off directly.
    child<QRadioButton>(dialog, c.backward ? "searchBackwardRadioButton" : "searchForwardRadioButton")
        ->setChecked(true);
    child<QRadioButton>(dialog, c.caseSensitive ? "caseSensitiveRadioButton" : "caseInsensitiveRadioButton")
        ->setChecked(true);
    child<QCheckBox>(dialog, "matchOnlyCompleteWordsCheckBox")->setChecked(c.wholeWords);
    EXPECT_EQ(int(dialog.getFindFlags()), c.flags);
}

// Each option is set alone once, so a flag wired to the wrong widget shows up; "None" and "All"
// cover the two ends.
INSTANTIATE_TEST_SUITE_P(Options, SearchDialogFlagsTest,
    ::testing::Values(FlagsCase {"None", false, false, false, 0},
        FlagsCase {"Backward", true, false, false, 1}, FlagsCase {"CaseSensitive", false, true, false, 2},
        FlagsCase {"WholeWords", false, false, true, 4}, FlagsCase {"All", true, true, true, 7}),
    [](const ::testing::TestParamInfo<FlagsCase>& info) { return std::string(info.param.name); });

TEST_F(SearchDialogTest, FindGoesForwardFromTheCursorWithoutWrapping)
{
    m_edit.setPlainText(QStringLiteral("cat concat cat"));
    // The cursor stands inside the first "cat", so that match is already behind it. The search
    // finds the end of "concat" at 7 to 10, then the last word at 11 to 14. A third click finds
    // nothing and leaves the selection alone.
    placeCursor(m_edit, 1);
    FindDialog dialog(m_edit);
    search(dialog, QStringLiteral("cat"));
    click(dialog, "findPushButton");
    EXPECT_EQ(selection(), qMakePair(7, 10));
    click(dialog, "findPushButton");
    EXPECT_EQ(selection(), qMakePair(11, 14));
    click(dialog, "findPushButton");
    EXPECT_EQ(selection(), qMakePair(11, 14));
}

TEST_F(SearchDialogTest, FindBackwardFindsTheNearestMatchBefore)
{
    m_edit.setPlainText(QStringLiteral("cat concat cat"));
    // The last "cat" begins at 11 and so does not lie before the cursor. Going back, the nearest
    // match is 7 to 10, then 0 to 3; the capitals also show that case is ignored by default.
    placeCursor(m_edit, 11);
    FindDialog dialog(m_edit);
    search(dialog, QStringLiteral("CAT"));
    child<QRadioButton>(dialog, "searchBackwardRadioButton")->setChecked(true);
    click(dialog, "findPushButton");
    EXPECT_EQ(selection(), qMakePair(7, 10));
    click(dialog, "findPushButton");
    EXPECT_EQ(selection(), qMakePair(0, 3));
}

TEST_F(SearchDialogTest, FindAllHighlightsEveryMatchAndClosingRestoresTheText)
{
    m_edit.setPlainText(QStringLiteral("cat concat dog cat"));
    // Selects "dog" with the anchor at 11 and the cursor at 14. The end of the test expects this
    // same selection, direction included.
    placeCursor(m_edit, 14, 11);
    {
        FindDialog dialog(m_edit);
        // The direction does not matter to Find All.
        child<QRadioButton>(dialog, "searchBackwardRadioButton")->setChecked(true);
        search(dialog, QStringLiteral("cat"));
        click(dialog, "findAllPushButton");
        EXPECT_EQ(highlights(), (QList<QPair<int, int>> {{0, 3}, {7, 10}, {15, 18}}));
        // The cursor goes to the last match, while the new search below replaces the old
        // highlights instead of adding to them.
        EXPECT_EQ(selection(), qMakePair(15, 18));

        search(dialog, QStringLiteral("dog"));
        click(dialog, "findAllPushButton");
        EXPECT_EQ(highlights(), (QList<QPair<int, int>> {{11, 14}}));

        search(dialog, QStringLiteral("bird"));
        click(dialog, "findAllPushButton");
        EXPECT_TRUE(highlights().isEmpty());
        EXPECT_EQ(m_edit.textCursor().position(), 0);
        // Highlights are put back before the scope ends, so that destroying the dialog has
        // something to clear.
        search(dialog, QStringLiteral("cat"));
        click(dialog, "findAllPushButton");
    }
    EXPECT_TRUE(m_edit.extraSelections().isEmpty());
    EXPECT_EQ(selection(), qMakePair(11, 14));
    EXPECT_EQ(m_edit.textCursor().position(), 14);
}

TEST_F(SearchDialogTest, ReplaceChangesTheSelectionWhateverItHolds)
{
    m_edit.setPlainText(QStringLiteral("one two"));
    ReplaceDialog dialog(m_edit);
    EXPECT_EQ(dialog.windowTitle(), "Find and Replace Text");
    search(dialog, QStringLiteral("one"));
    child<QLineEdit>(dialog, "replaceWithLineEdit")->setText(QStringLiteral("six"));

    placeCursor(m_edit, 2);
    click(dialog, "replacePushButton");
    EXPECT_EQ(m_edit.toPlainText(), "one two");

    // Selects "two" although the search text is "one": Replace works on what is selected and does
    // not compare it with the search text.
    placeCursor(m_edit, 7, 4);
    click(dialog, "replacePushButton");
    EXPECT_EQ(m_edit.toPlainText(), "one six");

    // Without a search text nothing is replaced.
    search(dialog, QString());
    placeCursor(m_edit, 3, 0);
    click(dialog, "replacePushButton");
    EXPECT_EQ(m_edit.toPlainText(), "one six");
}

struct ReplaceAllCase
{
    const char* name;
    QString text;
    QString search;
    QString replacement;
    bool wholeWords;
    QString result;
};

class ReplaceAllTest : public SearchDialogTest, public ::testing::WithParamInterface<ReplaceAllCase>
{
};

// Text that a replacement has put in must not be searched again: replacing "a" by "aa" in "a a"
// gives "aa aa", where a search restarting inside the new text would never end.
TEST_P(ReplaceAllTest, ReplacesEveryMatchOnce)
{
    const ReplaceAllCase& c = GetParam();
    m_edit.setPlainText(c.text);
    ReplaceDialog dialog(m_edit);
    search(dialog, c.search);
    child<QLineEdit>(dialog, "replaceWithLineEdit")->setText(c.replacement);
    child<QCheckBox>(dialog, "matchOnlyCompleteWordsCheckBox")->setChecked(c.wholeWords);
    click(dialog, "replaceAllPushButton");
    EXPECT_EQ(m_edit.toPlainText(), c.result);
}

// The same "cat catalog" runs with and without whole words: with them "catalog" stays, without
// them it becomes "dogalog". An empty search text must leave the document as it is.
INSTANTIATE_TEST_SUITE_P(Texts, ReplaceAllTest,
    ::testing::Values(ReplaceAllCase {"ReplacementHoldsTheSearchText", "a a", "a", "aa", false, "aa aa"},
        ReplaceAllCase {"WholeWordsOnly", "cat catalog", "cat", "dog", true, "dog catalog"},
        ReplaceAllCase {"InsideWords", "cat catalog", "cat", "dog", false, "dog dogalog"},
        ReplaceAllCase {"CaseInsensitive", "Cat cAT", "cat", "x", false, "x x"},
        ReplaceAllCase {"EmptySearch", "cat", "", "x", false, "cat"}),
    [](const ::testing::TestParamInfo<ReplaceAllCase>& info) { return std::string(info.param.name); });

} // namespace
