/*
 * Checks that the embedded affix file starts by declaring UTF-8, and that Hunspell, loaded from
 * copies of the embedded affix and word files, accepts American spellings and rejects others.
 */
#include "resourcefile.h"

#include <QFile>
#include <QTemporaryFile>

#include <hunspell.hxx>

#include <gtest/gtest.h>

#include <string>

TEST(Dictionary, AffixFileDeclaresUtf8)
{
    QFile affix(QStringLiteral(":resources/resource.aff"));
    ASSERT_TRUE(affix.open(QIODevice::ReadOnly));
    EXPECT_EQ(affix.readLine().trimmed(), QByteArray("SET UTF-8"));
}

TEST(Dictionary, HunspellChecksAmericanEnglishWithTheEmbeddedFiles)
{
    const auto dic = talvessa::test::CopyResourceToFile(QStringLiteral(":resources/resource.dic"));
    const auto aff = talvessa::test::CopyResourceToFile(QStringLiteral(":resources/resource.aff"));
    ASSERT_TRUE(dic && aff);
    // The constructor takes the affix path first and the word list second. Hunspell opens ordinary
    // file names, not Qt resource paths, hence the copies.
    Hunspell hunspell(aff->fileName().toLocal8Bit().constData(), dic->fileName().toLocal8Bit().constData());
    const struct
    {
        const char* word;
        bool correct;
    } words[] = {
        {"dictionary", true},
        {"color", true},
        {"documents", true}, // an affix rule at work
        {"colour", false}, // British spelling
        {"dictionnary", false},
    };
    for (const auto& w : words) {
        SCOPED_TRACE(w.word);
        EXPECT_EQ(hunspell.spell(std::string(w.word)), w.correct);
    }
}
