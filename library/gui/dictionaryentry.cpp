/*
 * Carries a dictionary word with its description, definition and access, turns them into a
 * protobuf record and hashes them for Qt's containers. Setters move their argument in and getters
 * return copies, so no caller holds a reference into an entry.
 */
#include "dictionaryentry.h"

#include <QByteArrayView>
#include <QHashFunctions>

#include <utility>

DictionaryEntry::DictionaryEntry(
    const std::string& word, const std::string& description, const std::string& definition, Access access)
    : m_word(word)
    , m_description(description)
    , m_definition(definition)
    , m_access(access)
{ }

DictionaryEntry::~DictionaryEntry() = default;

std::string DictionaryEntry::getWord() const
{
    return m_word;
}

std::string DictionaryEntry::getDescription() const
{
    return m_description;
}

std::string DictionaryEntry::getDefinition() const
{
    return m_definition;
}

DictionaryEntry::Access DictionaryEntry::getAccess() const
{
    return m_access;
}

// The word is the entry's identity: after this call the entry equals, and hashes like, a different
// one.
void DictionaryEntry::setWord(std::string word)
{
    m_word = std::move(word);
}

void DictionaryEntry::setDescription(std::string description)
{
    m_description = std::move(description);
}

void DictionaryEntry::setDefinition(std::string definition)
{
    m_definition = std::move(definition);
}

void DictionaryEntry::setAccess(Access access)
{
    m_access = access;
}

bool DictionaryEntry::operator==(const DictionaryEntry& other) const
{
    return m_word == other.m_word;
}

bool DictionaryEntry::operator!=(const DictionaryEntry& other) const
{
    return m_word != other.m_word;
}

DictionaryEntry::operator qelt::data::Dictionary() const
{
    qelt::data::Dictionary record;
    // Returns before any field is set, even when a description or definition is present.
    if (m_word.empty())
        return record;
    record.set_dictionary_word(m_word);
    record.set_dictionary_description(m_description);
    record.set_dictionary_definition(m_definition);
    record.set_dictionary_access(static_cast<std::int32_t>(m_access));
    return record;
}

size_t qHash(const DictionaryEntry& entry, size_t seed)
{
    // The view below does not own its bytes, so the copy getWord() returns has to stay alive in a
    // local until the hash is done.
    const std::string word = entry.getWord();
    return qHash(QByteArrayView(word.data(), static_cast<qsizetype>(word.size())), seed);
}
