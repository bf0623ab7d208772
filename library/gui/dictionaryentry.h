#pragma once

#include "dictionary3.pb.h"

#include <QtGlobal>

#include <cstdint>
#include <string>

// One word the user added to the spelling dictionary, as the server keeps it. Two entries are
// the same entry exactly when their words are equal (byte for byte); the other values play no
// part in equality or in the hash, so a set holds each word once.
class DictionaryEntry
{
public:
    enum Access : std::int32_t {
        // Every word the user adds.
        UserAccess = 0,
    };

    DictionaryEntry(const std::string& word, const std::string& description, const std::string& definition,
        Access access);
    virtual ~DictionaryEntry();
    DictionaryEntry(const DictionaryEntry&) = default;
    DictionaryEntry& operator=(const DictionaryEntry&) = default;

    std::string getWord() const;
    std::string getDescription() const;
    std::string getDefinition() const;
    Access getAccess() const;

    void setWord(std::string word);
    void setDescription(std::string description);
    void setDefinition(std::string definition);
    void setAccess(Access access);

    bool operator==(const DictionaryEntry& other) const;
    bool operator!=(const DictionaryEntry& other) const;

    // The entry as a record: word, description, definition and access set, the user id left for
    // the sender; an empty record when the word is empty.
    operator qelt::data::Dictionary() const;

private:
    std::string m_word;
    std::string m_description;
    std::string m_definition;
    Access m_access;
};

// From the word alone, so that equal entries hash equally.
size_t qHash(const DictionaryEntry& entry, size_t seed = 0);
