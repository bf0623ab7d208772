// The spell-check dialog over the process's spell checker and its English dictionary.

#include "gui/spellchecker.h"
#include "gui/editor/spellcheckerdialog.h"
#include "gui/editor/textdocument.h"
#include "gui/utils.h"

#include "editorfixture.h"
#include "gui/shippedtranslation.h"
#include "support/modaldriver.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTemporaryFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextTable>

#include <hunspell/hunspell.hxx>

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace {

using talvessa::test::ModalDriver;

// enabledChoices() reports names in this order, so the lists the tests compare with must follow
// it. The Close button is left out, as it is not a choice about a word.
const char* const ChoiceButtons[] = {"ignorePushButton", "ignoreAllPushButton", "changePushButton",
    "changeAllPushButton", "addToDictionaryPushButton"};

// Runs the spell-check dialog against the real dictionary and uses the same Hunspell engine to
// work out what the dialog should show. The dictionary files are copied once for the suite, while
// SetUp() resets the shared checker before each test, because words ignored or added through a
// dialog stay in the engine after it closes. A dialog starts checking in its constructor, so the
// text has to be in m_edit before the dialog is built.
class SpellCheckerDialogTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Hunspell opens its files by path and cannot read Qt resources, hence the copies. A
        // QTemporaryFile deletes its file when destroyed, so both objects are held until the suite
        // ends and the paths stay valid for each reset.
        s_dictionary = std::make_unique<QTemporaryFile>();
        s_affix = std::make_unique<QTemporaryFile>();
        const QString dictionary
            = utils::CopyResourceToTempororyFile(":resources/resource.dic", *s_dictionary);
        const QString affix = utils::CopyResourceToTempororyFile(":resources/resource.aff", *s_affix);
        SpellChecker::instance()->setDictionaryFile(dictionary.toStdString());
        SpellChecker::instance()->setAffixFile(affix.toStdString());
    }

    static void TearDownTestSuite()
    {
        s_dictionary.reset();
        s_affix.reset();
    }

    // Every test starts from the shipped dictionary alone.
    void SetUp() override
    {
        SpellChecker::instance()->reset();
        // A failed assertion here keeps the test body from running, so the tests can use engine()
        // without checking it.
        ASSERT_NE(engine(), nullptr);
        m_edit.setDocument(new TextDocument(&m_edit));
    }

    // Asked for at each use and not stored, since reset() may put another engine in place of the
    // old one.
    static Hunspell* engine() { return SpellChecker::instance()->getSpellChecker(); }

    template <typename T> static T* child(QWidget& dialog, const char* name)
    {
        return dialog.findChild<T*>(QString::fromLatin1(name));
    }

    // The label holds either the rejected word or the message that the check is complete, so this
    // one text tells a test both where the dialog stands and whether it has finished.
    static QString word(QWidget& dialog) { return child<QLabel>(dialog, "wordLabel")->text(); }
    static void click(QWidget& dialog, const char* name) { child<QPushButton>(dialog, name)->click(); }

    // The names of the enabled choice buttons.
    static QStringList enabledChoices(QWidget& dialog)
    {
        QStringList names;
        for (const char* name : ChoiceButtons)
            if (child<QPushButton>(dialog, name)->isEnabled())
                names << QString::fromLatin1(name);
        return names;
    }

    static std::unique_ptr<QTemporaryFile> s_dictionary;
    static std::unique_ptr<QTemporaryFile> s_affix;
    talvessa::test::ShippedTranslation m_translation;
    QTextEdit m_edit;
};

std::unique_ptr<QTemporaryFile> SpellCheckerDialogTest::s_dictionary;
std::unique_ptr<QTemporaryFile> SpellCheckerDialogTest::s_affix;

TEST_F(SpellCheckerDialogTest, EmptyDocumentIsCompleteAtOnce)
{
    SpellCheckerDialog dialog(m_edit);
    EXPECT_EQ(dialog.windowTitle(), "Spell Checker");
    // The dialog has been neither shown nor executed: the check ran to its end while the dialog
    // was constructed.
    EXPECT_EQ(word(dialog), "The spell check is complete.");
    EXPECT_TRUE(enabledChoices(dialog).isEmpty());
    EXPECT_TRUE(child<QPushButton>(dialog, "closePushButton")->isEnabled());
}

TEST_F(SpellCheckerDialogTest, CorrectTextAndOneCharacterWordsAreNeverReported)
{
    // The single letters "x", "q" and "z" are no dictionary matter, as words of one character are
    // skipped, and the punctuation must not be taken as part of "mat" or "documents".
    m_edit.setPlainText(QStringLiteral("The cat sat on the mat. x q ; z, & documents!"));
    SpellCheckerDialog dialog(m_edit);
    EXPECT_EQ(word(dialog), "The spell check is complete.");
}

TEST_F(SpellCheckerDialogTest, StopsOnARejectedWordWithTheEnginesSuggestions)
{
    m_edit.setPlainText(QStringLiteral("The documnet is here"));
    SpellCheckerDialog dialog(m_edit);
    EXPECT_EQ(word(dialog), "documnet");
    EXPECT_EQ(m_edit.textCursor().selectedText(), "documnet");
    auto* suggestions = child<QListWidget>(dialog, "suggestionListWidget");
    QStringList expected;
    // The expected list is taken from the engine and not written out, because it depends on the
    // dictionary. The dialog must show the same entries in the same order.
    for (const std::string& suggestion : engine()->suggest("documnet"))
        expected << QString::fromStdString(suggestion);
    QStringList shown;
    for (int row = 0; row < suggestions->count(); ++row)
        shown << suggestions->item(row)->text();
    EXPECT_EQ(shown, expected);
    // Guards shown.first() below. Since row 0 is preselected, Change without a choice by the user
    // takes that first suggestion.
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(suggestions->currentRow(), 0);
    EXPECT_EQ(enabledChoices(dialog).size(), 5);

    click(dialog, "changePushButton");
    EXPECT_EQ(m_edit.toPlainText(), "The " + shown.first() + " is here");
    EXPECT_EQ(word(dialog), "The spell check is complete.");
    // Every change goes through the document and can be undone.
    m_edit.undo();
    EXPECT_EQ(m_edit.toPlainText(), "The documnet is here");
}

TEST_F(SpellCheckerDialogTest, WordWithoutSuggestionsCannotBeChanged)
{
    m_edit.setPlainText(QStringLiteral("qzxqvkqzxqvk"));
    // The test means something only if the engine truly has no suggestion for this word, so that
    // is asserted before the dialog is built.
    ASSERT_TRUE(engine()->suggest("qzxqvkqzxqvk").empty());
    SpellCheckerDialog dialog(m_edit);
    EXPECT_EQ(word(dialog), "qzxqvkqzxqvk");
    EXPECT_EQ(enabledChoices(dialog),
        (QStringList {"ignorePushButton", "ignoreAllPushButton", "addToDictionaryPushButton"}));
}

TEST_F(SpellCheckerDialogTest, IgnoreSkipsOnceAndIgnoreAllForTheRestOfTheProcess)
{
    // Ignore passes the first "blorf" only, so the second one is reported. Ignore All then covers
    // that one and the fourth word, which leaves "wuzzle" as the last stop.
    m_edit.setPlainText(QStringLiteral("blorf blorf wuzzle blorf"));
    {
        SpellCheckerDialog dialog(m_edit);
        EXPECT_EQ(word(dialog), "blorf");
        click(dialog, "ignorePushButton");
        EXPECT_EQ(word(dialog), "blorf");
        click(dialog, "ignoreAllPushButton");
        EXPECT_EQ(word(dialog), "wuzzle");
        click(dialog, "ignorePushButton");
        EXPECT_EQ(word(dialog), "The spell check is complete.");
        // While the dialog is open the engine still rejects the word; the dialog alone knows that
        // it is ignored. The engine accepts it once the dialog has been destroyed, which is why
        // the scope ends before the next check.
        EXPECT_FALSE(engine()->spell(std::string("blorf")));
    }
    EXPECT_TRUE(engine()->spell(std::string("blorf")));
    EXPECT_FALSE(engine()->spell(std::string("wuzzle")));
    // A new dialog starts from the beginning and passes all three "blorf", but "wuzzle" was
    // ignored just once and comes up again.
    SpellCheckerDialog next(m_edit);
    EXPECT_EQ(word(next), "wuzzle");
}

TEST_F(SpellCheckerDialogTest, ChangeAllReplacesLaterOccurrencesWithoutStopping)
{
    m_edit.setPlainText(QStringLiteral("documnet and documnet"));
    SpellCheckerDialog dialog(m_edit);
    // Read before the click, because the click moves the dialog on and the list no longer belongs
    // to this word.
    const QString replacement = child<QListWidget>(dialog, "suggestionListWidget")->currentItem()->text();
    click(dialog, "changeAllPushButton");
    EXPECT_EQ(word(dialog), "The spell check is complete.");
    EXPECT_EQ(m_edit.toPlainText(), replacement + " and " + replacement);
}

TEST_F(SpellCheckerDialogTest, AddToDictionaryRecordsTheWordAndSkipsItFromThenOn)
{
    m_edit.setPlainText(QStringLiteral("zorblax is zorblax"));
    {
        SpellCheckerDialog dialog(m_edit);
        click(dialog, "addToDictionaryPushButton");
        // The second "zorblax" is passed without a stop, and the word is still recorded as one
        // entry, not two. The count of one also relies on the reset in SetUp().
        EXPECT_EQ(word(dialog), "The spell check is complete.");
    }
    const QSet<DictionaryEntry>& entries = SpellChecker::instance()->getDictionaryEntries();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.begin()->getWord(), "zorblax");
    EXPECT_EQ(entries.begin()->getDescription(), "");
    EXPECT_EQ(entries.begin()->getAccess(), DictionaryEntry::UserAccess);
    EXPECT_TRUE(engine()->spell(std::string("zorblax")));
}

// A check that comes while the dictionary is still being built waits for it.
TEST_F(SpellCheckerDialogTest, ChecksAgainstADictionaryStillBeingBuilt)
{
    m_edit.setPlainText(QStringLiteral("The documents are here, documnet"));
    SpellChecker::instance()->resetOnFirstUse();
    // The dialog follows at once, with no wait in between. Against an empty dictionary it would
    // stop at "The", and without a check it would stop nowhere; stopping at "documnet" shows that
    // the whole dictionary was used.
    SpellChecker::instance()->prepare();
    SpellCheckerDialog dialog(m_edit);
    EXPECT_EQ(word(dialog), "documnet");
}

TEST_F(SpellCheckerDialogTest, CloseLeavesTheText)
{
    m_edit.setPlainText(QStringLiteral("documnet"));
    ModalDriver driver;
    // exec() blocks until the dialog is closed, so the answer has to be queued before it. The same
    // order holds wherever a ModalDriver is used.
    driver.next().press(QStringLiteral("Close"));
    SpellCheckerDialog dialog(m_edit);
    dialog.exec();
    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(m_edit.toPlainText(), "documnet");
}

TEST_F(SpellCheckerDialogTest, EditorPutsItsCursorBackAfterTheCheck)
{
    talvessa::test::EditorView view;
    DocumentEditor& editor = *view.getEditor();
    editor.setPlainText(QStringLiteral("one documnet two"));
    // Position 2 lies before the misspelled word, so the replacement cannot shift it, whatever its
    // length. The dialog selects the word while it checks, and that selection must be gone
    // afterwards.
    talvessa::test::placeCursor(editor, 2);
    ModalDriver driver;
    driver.next().press(QStringLiteral("Change")).press(QStringLiteral("Close"));
    view.m_checkSpellingAction->trigger();
    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(driver.titles(), QStringList {"Spell Checker"});
    EXPECT_NE(editor.toPlainText(), "one documnet two");
    EXPECT_FALSE(editor.textCursor().hasSelection());
    EXPECT_EQ(editor.textCursor().position(), 2);
}

// Where the dialog stops, and what it shows there.
struct Stop
{
    int start;
    int end;
    QString word;

    // Lets EXPECT_EQ compare whole vectors of stops, so a wrong position counts as much as a wrong
    // word.
    bool operator==(const Stop& other) const
    {
        return start == other.start && end == other.end && word == other.word;
    }
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Stop.
// A stop is printed like [4, 12) "documnet".
void PrintTo(const Stop& stop, std::ostream* os)
{
    *os << '[' << stop.start << ", " << stop.end << ") \"" << stop.word.toStdString() << '"';
}

// The words as the editor's own cursor delimits them, moving by words from the start: the ones
// the engine rejects, each the first time it comes (as Ignore All would have it), in order.
std::vector<Stop> rejectedByTheCursor(QTextDocument* document, Hunspell* engine)
{
    std::vector<Stop> stops;
    QSet<QString> seen;
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    for (;;) {
        // The end is tested at the start of the word, not at its end: a last word that reaches the
        // end of the document still has to be checked.
        QTextCursor wordStart(cursor);
        wordStart.setPosition(cursor.anchor());
        if (wordStart.atEnd())
            return stops;
        cursor.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
        const QString word = cursor.selectedText();
        // Keeps the dialog's own rule that one character is no word. A word counts as seen only in
        // exactly the same spelling, so "Zorp" and "zorp" would be two stops.
        if (word.size() > 1 && !engine->spell(word.toStdString()) && !seen.contains(word)) {
            seen.insert(word);
            stops.push_back({cursor.selectionStart(), cursor.selectionEnd(), word});
        }
        // Moving without KeepAnchor drops the selection, so the next word starts where the cursor
        // lands. If NextWord makes no headway before the end, one step by character gets past the
        // spot; otherwise the loop would never finish.
        const int before = cursor.position();
        cursor.movePosition(QTextCursor::NextWord);
        if (cursor.position() <= before && !cursor.atEnd()) {
            cursor.setPosition(before);
            cursor.movePosition(QTextCursor::NextCharacter);
        }
    }
}

// Random text of words the engine knows and words it does not, between every kind of
// separator, white space and paragraph break, some words touching their neighbours.
QString randomText(std::mt19937& random)
{
    static const char16_t* const pieces[] = {u"the", u"cat", u"documents", u"Color", u"zorp", u"documnet",
        u"qwxz", u"caf\u00e9", u"na\u00efve", u"\u00fcberzeit", u"42", u"x9y", u"don't", u"e-mail",
        u"well-known", u"a.b.c", u"(wuzzle)", u"\"blorf\"", u"..", u"...", u"--", u",", u".", u"!?", u"#",
        u"$", u"%", u"&", u"*", u"+", u"/", u":", u";", u"<", u"=", u">", u"@", u"[", u"\\", u"]", u"^", u"_",
        u"`", u"{", u"|", u"}", u"~", u"'", u"\u2019", u"\u2014", u"\u00a0", u"\u2003", u"\t", u" ", u"  ",
        u"\n", u"\n\n", u"\u00bf", u"\u05e9\u05dc\u05d5\u05dd"};
    // Both bounds of the distribution are inclusive, hence the minus one.
    std::uniform_int_distribution<size_t> pick(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> gap(0, 3);
    QString text;
    for (int i = 0; i < 400; ++i) {
        text += QString::fromUtf16(pieces[pick(random)]);
        // The gap is 0 to 3 and just 0 adds no blank, so about one piece in four runs into the
        // next, as in "thecat".
        if (gap(random) > 0)
            text += QLatin1Char(' ');
    }
    return text;
}

// The dialog reads words straight from each paragraph's text; it must stop on exactly the
// words that the editor's cursor delimits, in plain paragraphs and in table cells alike.
// (Ignore All keeps the stops, and with them the engine's slow suggestions, few.)
TEST_F(SpellCheckerDialogTest, StopsWhereTheEditorsCursorDelimitsTheWords)
{
    // The fixed seed makes a failure repeatable. One generator serves all rounds, so the text of a
    // round depends on the rounds before it.
    std::mt19937 random(20240517);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        m_edit.setPlainText(randomText(random));
        // Rounds 2, 5, 8 and 11 get a table and a paragraph after it. Cells 0 to 3 map to (0,0),
        // (0,1), (1,0) and (1,1), and cutting at 60 characters may split a word, which is as good
        // a test word as the others.
        if (round % 3 == 2) {
            QTextCursor cursor(m_edit.document());
            cursor.movePosition(QTextCursor::End);
            QTextTable* table = cursor.insertTable(2, 2);
            for (int cell = 0; cell < 4; ++cell)
                table->cellAt(cell / 2, cell % 2)
                    .firstCursorPosition()
                    .insertText(randomText(random).left(60));
            cursor.movePosition(QTextCursor::End);
            cursor.insertText(randomText(random).left(60));
        }
        // Has to be computed before the dialog runs, because words ignored in it are accepted by
        // the engine once it is destroyed at the end of the round. Later rounds therefore expect
        // fewer stops, and the assertion makes sure that some remain.
        const std::vector<Stop> expected = rejectedByTheCursor(m_edit.document(), engine());
        ASSERT_FALSE(expected.empty());

        std::vector<Stop> stops;
        SpellCheckerDialog dialog(m_edit);
        // Allows one stop more than expected, so a dialog that stops too often ends the loop and
        // fails the comparison instead of running on.
        while (word(dialog) != "The spell check is complete." && stops.size() <= expected.size()) {
            const QTextCursor shown = m_edit.textCursor();
            // The range comes from the edit's selection and the word from the label, so the two
            // have to agree with each other as well as with the expected stop.
            stops.push_back({shown.selectionStart(), shown.selectionEnd(), word(dialog)});
            click(dialog, "ignoreAllPushButton");
        }
        EXPECT_EQ(stops, expected);
    }
}

} // namespace
