#pragma once

#include "dictionaryentry.h"

#include <QSet>

#include <memory>
#include <string>

class Hunspell;

// The process's spelling engine (Hunspell, built from the dictionary and affix files that ship
// inside the program) and the words the user added during the current logon, which the console
// uploads at logoff. Adding an entry here does not add the word to the engine; the editors call
// the engine's own add for that.
class SpellChecker
{
public:
    SpellChecker();
    virtual ~SpellChecker();

    // The process's one instance, created on first use.
    static SpellChecker* instance();

    // The paths take effect at the next reset().
    void setDictionaryFile(const std::string& dictionaryFile);
    void setAffixFile(const std::string& affixFile);

    // Replaces the engine by a new one over the stored files, which forgets every word added to
    // the old engine, and empties the entries.
    void reset();
    // The engine; null before the first reset().
    Hunspell* getSpellChecker();

    // Keeps a copy unless an entry with the same word is already kept (that one stays as it was).
    void addDictionaryEntry(const DictionaryEntry& entry);
    const QSet<DictionaryEntry>& getDictionaryEntries() const;

private:
    SpellChecker(const SpellChecker&) = delete;
    SpellChecker& operator=(const SpellChecker&) = delete;

    std::string m_dictionaryFile;
    std::string m_affixFile;
    std::unique_ptr<Hunspell> m_spellChecker;
    QSet<DictionaryEntry> m_dictionaryEntries;
};
