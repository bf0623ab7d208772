#include "gui/spellchecker.h"

#include "gui/utils.h"

#include "support/waituntil.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <hunspell/hunspell.hxx>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <string>
#include <vector>

namespace {

// A spell checker over the English dictionary and affix file that ship inside the program.
class SpellCheckerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString dictionary
            = utils::CopyResourceToTempororyFile(":resources/resource.dic", m_dictionary);
        const QString affix = utils::CopyResourceToTempororyFile(":resources/resource.aff", m_affix);
        ASSERT_FALSE(dictionary.isEmpty());
        ASSERT_FALSE(affix.isEmpty());
        m_checker.setDictionaryFile(dictionary.toStdString());
        m_checker.setAffixFile(affix.toStdString());
    }

    static DictionaryEntry entry(const std::string& word)
    {
        return DictionaryEntry(word, "", "", DictionaryEntry::UserAccess);
    }

    QTemporaryFile m_dictionary;
    QTemporaryFile m_affix;
    SpellChecker m_checker;
};

TEST_F(SpellCheckerTest, NoEngineBeforeTheFirstReset)
{
    EXPECT_EQ(m_checker.getSpellChecker(), nullptr);
    EXPECT_TRUE(m_checker.getDictionaryEntries().isEmpty());
}

TEST_F(SpellCheckerTest, ChecksEnglishWords)
{
    m_checker.reset();
    Hunspell* engine = m_checker.getSpellChecker();
    ASSERT_NE(engine, nullptr);
    EXPECT_TRUE(engine->spell(std::string("color")));
    EXPECT_TRUE(engine->spell(std::string("documents")));
    EXPECT_FALSE(engine->spell(std::string("colr")));
    const std::vector<std::string> suggestions = engine->suggest("documnet");
    EXPECT_NE(std::find(suggestions.begin(), suggestions.end(), "document"), suggestions.end());
}

TEST_F(SpellCheckerTest, AddedWordCountsUntilTheEngineIsRebuilt)
{
    m_checker.reset();
    EXPECT_FALSE(m_checker.getSpellChecker()->spell(std::string("Talvessa")));
    m_checker.getSpellChecker()->add("Talvessa");
    EXPECT_TRUE(m_checker.getSpellChecker()->spell(std::string("Talvessa")));

    m_checker.reset();
    EXPECT_FALSE(m_checker.getSpellChecker()->spell(std::string("Talvessa")));
}

TEST_F(SpellCheckerTest, EntriesAreKeptOncePerWordUntilReset)
{
    m_checker.reset();
    m_checker.addDictionaryEntry(DictionaryEntry("qeltword", "first", "", DictionaryEntry::UserAccess));
    m_checker.addDictionaryEntry(DictionaryEntry("qeltword", "second", "", DictionaryEntry::UserAccess));
    m_checker.addDictionaryEntry(entry("Qeltword"));
    ASSERT_EQ(m_checker.getDictionaryEntries().size(), 2);
    for (const DictionaryEntry& kept : m_checker.getDictionaryEntries()) {
        if (kept.getWord() == "qeltword") {
            EXPECT_EQ(kept.getDescription(), "first");
        }
    }
    // Remembering a word does not teach it to the engine.
    EXPECT_FALSE(m_checker.getSpellChecker()->spell(std::string("qeltword")));

    m_checker.reset();
    EXPECT_TRUE(m_checker.getDictionaryEntries().isEmpty());
}

// An engine left to its first use, or to a thread of its own, is the same engine when it is
// asked for: a check never sees an empty dictionary, however early it comes.
TEST_F(SpellCheckerTest, EngineBuiltOnFirstUseOrAheadIsWaitedFor)
{
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "built ahead" : "built on first use");
        m_checker.reset();
        m_checker.getSpellChecker()->add("Talvessa");
        m_checker.addDictionaryEntry(entry("Talvessa"));

        m_checker.resetOnFirstUse();
        EXPECT_TRUE(m_checker.getDictionaryEntries().isEmpty());
        if (ahead)
            m_checker.prepare();
        Hunspell* engine = m_checker.getSpellChecker();
        ASSERT_NE(engine, nullptr);
        EXPECT_TRUE(engine->spell(std::string("documents")));
        EXPECT_FALSE(engine->spell(std::string("Talvessa")));
        EXPECT_EQ(m_checker.getSpellChecker(), engine);
    }
}

TEST_F(SpellCheckerTest, PrepareWithNothingDueKeepsTheEngine)
{
    m_checker.prepare();
    EXPECT_EQ(m_checker.getSpellChecker(), nullptr);
    m_checker.reset();
    Hunspell* engine = m_checker.getSpellChecker();
    engine->add("Talvessa");
    m_checker.prepare();
    EXPECT_EQ(m_checker.getSpellChecker(), engine);
    EXPECT_TRUE(engine->spell(std::string("Talvessa")));
}

TEST_F(SpellCheckerTest, UnreadableFilesStillGiveAnEngine)
{
    SpellChecker checker;
    checker.setDictionaryFile("/nonexistent/words.dic");
    checker.setAffixFile("/nonexistent/words.aff");
    checker.reset();
    ASSERT_NE(checker.getSpellChecker(), nullptr);
    EXPECT_FALSE(checker.getSpellChecker()->spell(std::string("color")));
}

// A logoff forgets the session's engine, which may still be being built from the logon dialog:
// the forgetting waits neither for the build, which reads the whole dictionary, nor for the
// engine's memory to be freed, so that the program can end as soon as the server answered.
TEST(SpellCheckerForgetting, DoesNotWaitForAnEngineBeingBuilt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The dictionary is a pipe: a build reading it waits until the test writes the words.
    const QString dictionary = folder.filePath(QStringLiteral("words.dic"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dictionary).constData(), 0600), 0);
    QTemporaryFile affix;
    const QString affixPath = utils::CopyResourceToTempororyFile(":resources/resource.aff", affix);
    ASSERT_FALSE(affixPath.isEmpty());

    SpellChecker checker;
    checker.setDictionaryFile(dictionary.toStdString());
    checker.setAffixFile(affixPath.toStdString());
    checker.resetOnFirstUse();
    checker.prepare();
    ASSERT_TRUE(checker.hasEngine());

    auto forgotten = std::async(std::launch::async, [&checker] { checker.resetOnFirstUse(); });
    // The limit only guards against a hang: the build cannot end before the words are written.
    const bool returned = forgotten.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    EXPECT_TRUE(returned) << "the engine's build was waited for";

    // The build reads its words and ends (a forgetting that waited returns now).
    QFile words(dictionary);
    ASSERT_TRUE(words.open(QIODevice::WriteOnly));
    words.write("1\ncolor\n");
    words.close();
    forgotten.get();
    // The dropped build reads the affixes once more after the words: the files stay until then.
    EXPECT_TRUE(talvessa::test::pollUntil([] { return SpellChecker::dropsUnderWay() == 0; }));
    EXPECT_FALSE(checker.hasEngine());
    EXPECT_TRUE(checker.getDictionaryEntries().isEmpty());
}

TEST(SpellCheckerInstance, OneInstancePerProcess)
{
    ASSERT_NE(SpellChecker::instance(), nullptr);
    EXPECT_EQ(SpellChecker::instance(), SpellChecker::instance());
}

} // namespace
