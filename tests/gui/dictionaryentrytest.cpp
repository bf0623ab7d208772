/*
 * Pins down how DictionaryEntry compares, hashes and converts to a qelt::data::Dictionary record.
 * Equality and qHash() go by the word alone, which lets a QSet keep one entry per word, while
 * description, definition and access are carried along without a say in it. The conversion is
 * implicit and sets those three fields even when they are empty or 0, but an entry with an empty
 * word gives a record with no field set.
 */
#include "gui/dictionaryentry.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

TEST(DictionaryEntry, IdentityIsTheWordAlone)
{
    const DictionaryEntry colour("colour", "", "", DictionaryEntry::UserAccess);
    const struct
    {
        const char* name;
        DictionaryEntry other;
        bool equal;
    } cases[] = {
        {"OtherTexts", DictionaryEntry("colour", "a", "b", DictionaryEntry::UserAccess), true},
        {"OtherAccess", DictionaryEntry("colour", "", "", static_cast<DictionaryEntry::Access>(3)), true},
        {"Capitalised", DictionaryEntry("Colour", "", "", DictionaryEntry::UserAccess), false},
        {"OtherWord", DictionaryEntry("color", "", "", DictionaryEntry::UserAccess), false},
        {"TrailingBlank", DictionaryEntry("colour ", "", "", DictionaryEntry::UserAccess), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(colour == c.other, c.equal);
        EXPECT_EQ(colour != c.other, !c.equal);
        // Equal entries must hash alike under the same seed, or a QSet could miss the match and
        // keep both. Unequal entries may collide, so their hashes are not compared.
        if (c.equal) {
            EXPECT_EQ(qHash(colour), qHash(c.other));
            EXPECT_EQ(qHash(colour, 17), qHash(c.other, 17));
        }
    }
}

TEST(DictionaryEntry, SetHoldsEachWordOnce)
{
    QSet<DictionaryEntry> entries;
    entries.insert(DictionaryEntry("colour", "first", "", DictionaryEntry::UserAccess));
    entries.insert(DictionaryEntry("colour", "second", "", DictionaryEntry::UserAccess));
    entries.insert(DictionaryEntry("Colour", "", "", DictionaryEntry::UserAccess));
    // The second insert finds an equal entry and adds nothing, so three inserts leave "colour" and
    // "Colour".
    EXPECT_EQ(entries.size(), 2);
}

TEST(DictionaryEntry, AccessorsAndSetters)
{
    DictionaryEntry entry("word", "description", "definition", DictionaryEntry::UserAccess);
    EXPECT_EQ(entry.getWord(), "word");
    EXPECT_EQ(entry.getDescription(), "description");
    EXPECT_EQ(entry.getDefinition(), "definition");
    EXPECT_EQ(entry.getAccess(), DictionaryEntry::UserAccess);
    entry.setWord("other");
    entry.setDescription("d");
    entry.setDefinition("e");
    // The cast gives a value other than UserAccess, so the check below can tell that the setter
    // replaced the one from the constructor.
    entry.setAccess(static_cast<DictionaryEntry::Access>(2));
    EXPECT_EQ(entry.getWord(), "other");
    EXPECT_EQ(entry.getDescription(), "d");
    EXPECT_EQ(entry.getDefinition(), "e");
    EXPECT_EQ(entry.getAccess(), 2);
}

TEST(DictionaryEntry, RecordOfAWordHasEverythingButTheUserId)
{
    const qelt::data::Dictionary record = DictionaryEntry("colour", "", "", DictionaryEntry::UserAccess);
    EXPECT_EQ(record.dictionary_word(), "colour");
    // The enum case tells a field set to an empty text or 0 from one never set; the value alone
    // can't, as both read back as the default.
    EXPECT_EQ(record.dictionary_description_enum_case(), qelt::data::Dictionary::kDictionaryDescription);
    EXPECT_EQ(record.dictionary_description(), "");
    EXPECT_EQ(record.dictionary_definition_enum_case(), qelt::data::Dictionary::kDictionaryDefinition);
    EXPECT_EQ(record.dictionary_definition(), "");
    EXPECT_EQ(record.dictionary_access_enum_case(), qelt::data::Dictionary::kDictionaryAccess);
    // UserAccess converts to 0, which is why the case is checked as well as the number.
    EXPECT_EQ(record.dictionary_access(), 0);
    EXPECT_EQ(record.dictionary_user_id_enum_case(), qelt::data::Dictionary::DICTIONARY_USER_ID_ENUM_NOT_SET);

    const qelt::data::Dictionary full
        = DictionaryEntry("colour", "a", "b", static_cast<DictionaryEntry::Access>(4));
    EXPECT_EQ(full.dictionary_description(), "a");
    EXPECT_EQ(full.dictionary_definition(), "b");
    EXPECT_EQ(full.dictionary_access(), 4);
}

TEST(DictionaryEntry, RecordOfAnEmptyWordIsEmpty)
{
    const qelt::data::Dictionary record
        = DictionaryEntry("", "a", "b", static_cast<DictionaryEntry::Access>(1));
    // A size of 0 means that "a", "b" and access 1 were all left out for want of a word.
    EXPECT_EQ(record.ByteSizeLong(), 0u);
    EXPECT_EQ(record.dictionary_word_enum_case(), qelt::data::Dictionary::DICTIONARY_WORD_ENUM_NOT_SET);
    EXPECT_EQ(record.dictionary_description_enum_case(),
        qelt::data::Dictionary::DICTIONARY_DESCRIPTION_ENUM_NOT_SET);
    EXPECT_EQ(record.dictionary_access_enum_case(), qelt::data::Dictionary::DICTIONARY_ACCESS_ENUM_NOT_SET);
}

} // namespace
