#pragma once

#include "dictionaryentry.h"

#include <QSet>

#include <future>
#include <memory>
#include <string>

class Hunspell;

// The process's spelling engine (Hunspell, built from the dictionary and affix files that ship
// inside the program) and the words the user added during the current logon, which the console
// uploads at logoff. Adding an entry here does not add the word to the engine; the editors call
// the engine's own add for that.
//
// Building the engine reads the whole dictionary, which takes long and much memory, so it need
// not happen at once: resetOnFirstUse() leaves it to the first getSpellChecker(), and prepare()
// builds it before that on a thread of its own. getSpellChecker() always gives the finished
// engine, waiting for it if need be; the thread only builds it and touches nothing else.
class SpellChecker
{
public:
    SpellChecker();
    virtual ~SpellChecker();

    // The process's one instance, created on first use.
    static SpellChecker* instance();
    // Engines that resetOnFirstUse() dropped and that are still being built or freed.
    static int dropsUnderWay();
    // The name the threads that drop them go by: a test process looks for it before it ends.
    static constexpr const char* DropThreadName = "dictionary drop";

    // The paths take effect when the engine is next built.
    void setDictionaryFile(const std::string& dictionaryFile);
    void setAffixFile(const std::string& affixFile);

    // Replaces the engine by a new one over the stored files, which forgets every word added to
    // the old engine, and empties the entries.
    void reset();
    // The same, but the new engine is built when it is first asked for, or by prepare(). The old
    // engine, and one still being built, are dropped without waiting for them.
    void resetOnFirstUse();
    // Starts building the engine that resetOnFirstUse() left to be built, on a thread of its
    // own; does nothing when there is none.
    void prepare();
    // The engine (built now, or waited for, if it is due); null before the first reset.
    Hunspell* getSpellChecker();
    // Whether an engine is built or being built, without building one: false from
    // resetOnFirstUse() until the engine is first asked for or prepared.
    bool hasEngine() const;

    // Keeps a copy unless an entry with the same word is already kept (that one stays as it was).
    void addDictionaryEntry(const DictionaryEntry& entry);
    const QSet<DictionaryEntry>& getDictionaryEntries() const;

private:
    SpellChecker(const SpellChecker&) = delete;
    SpellChecker& operator=(const SpellChecker&) = delete;

    // Takes over the engine that prepare() started, once it is built.
    void finishBuilding();

    std::string m_dictionaryFile;
    std::string m_affixFile;
    std::unique_ptr<Hunspell> m_spellChecker;
    // The engine is due: to be built at the next getSpellChecker() unless prepare() builds it.
    bool m_engineDue = false;
    std::future<std::unique_ptr<Hunspell>> m_building;
    QSet<DictionaryEntry> m_dictionaryEntries;
};
