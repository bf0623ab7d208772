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
#include <QTemporaryFile>
#include <QTextEdit>

#include <hunspell/hunspell.hxx>

#include <gtest/gtest.h>

#include <memory>

namespace {

using talvessa::test::ModalDriver;

const char* const ChoiceButtons[] = {"ignorePushButton", "ignoreAllPushButton", "changePushButton",
    "changeAllPushButton", "addToDictionaryPushButton"};

class SpellCheckerDialogTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dictionary = std::make_unique<QTemporaryFile>();
        s_affix = std::make_unique<QTemporaryFile>();
        const QString dictionary = utils::CopyResourceToTempororyFile(":resources/resource.dic", *s_dictionary);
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
        ASSERT_NE(engine(), nullptr);
        m_edit.setDocument(new TextDocument(&m_edit));
    }

    static Hunspell* engine() { return SpellChecker::instance()->getSpellChecker(); }

    template <typename T>
    static T* child(QWidget& dialog, const char* name)
    {
        return dialog.findChild<T*>(QString::fromLatin1(name));
    }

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
    EXPECT_EQ(word(dialog), "The spell check is complete.");
    EXPECT_TRUE(enabledChoices(dialog).isEmpty());
    EXPECT_TRUE(child<QPushButton>(dialog, "closePushButton")->isEnabled());
}

TEST_F(SpellCheckerDialogTest, CorrectTextAndOneCharacterWordsAreNeverReported)
{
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
    for (const std::string& suggestion : engine()->suggest("documnet"))
        expected << QString::fromStdString(suggestion);
    QStringList shown;
    for (int row = 0; row < suggestions->count(); ++row)
        shown << suggestions->item(row)->text();
    EXPECT_EQ(shown, expected);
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
    ASSERT_TRUE(engine()->suggest("qzxqvkqzxqvk").empty());
    SpellCheckerDialog dialog(m_edit);
    EXPECT_EQ(word(dialog), "qzxqvkqzxqvk");
    EXPECT_EQ(enabledChoices(dialog),
        (QStringList {"ignorePushButton", "ignoreAllPushButton", "addToDictionaryPushButton"}));
}

TEST_F(SpellCheckerDialogTest, IgnoreSkipsOnceAndIgnoreAllForTheRestOfTheProcess)
{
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
        EXPECT_FALSE(engine()->spell(std::string("blorf")));
    }
    EXPECT_TRUE(engine()->spell(std::string("blorf")));
    EXPECT_FALSE(engine()->spell(std::string("wuzzle")));
    SpellCheckerDialog next(m_edit);
    EXPECT_EQ(word(next), "wuzzle");
}

TEST_F(SpellCheckerDialogTest, ChangeAllReplacesLaterOccurrencesWithoutStopping)
{
    m_edit.setPlainText(QStringLiteral("documnet and documnet"));
    SpellCheckerDialog dialog(m_edit);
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
        EXPECT_EQ(word(dialog), "The spell check is complete.");
    }
    const QSet<DictionaryEntry>& entries = SpellChecker::instance()->getDictionaryEntries();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.begin()->getWord(), "zorblax");
    EXPECT_EQ(entries.begin()->getDescription(), "");
    EXPECT_EQ(entries.begin()->getAccess(), DictionaryEntry::UserAccess);
    EXPECT_TRUE(engine()->spell(std::string("zorblax")));
}

TEST_F(SpellCheckerDialogTest, CloseLeavesTheText)
{
    m_edit.setPlainText(QStringLiteral("documnet"));
    ModalDriver driver;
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

} // namespace
