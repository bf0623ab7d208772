#include "spellchecker.h"

#include <ace/Null_Mutex.h>
#include <ace/Singleton.h>
#include <hunspell/hunspell.hxx>

#include <system_error>

SpellChecker::SpellChecker() = default;

// An engine still being built is waited for (the future's destructor waits) and dropped.
SpellChecker::~SpellChecker() = default;

SpellChecker* SpellChecker::instance()
{
    return ACE_Singleton<SpellChecker, ACE_Null_Mutex>::instance();
}

void SpellChecker::setDictionaryFile(const std::string& dictionaryFile)
{
    m_dictionaryFile = dictionaryFile;
}

void SpellChecker::setAffixFile(const std::string& affixFile)
{
    m_affixFile = affixFile;
}

void SpellChecker::reset()
{
    finishBuilding();
    m_engineDue = false;
    m_spellChecker.reset();
    m_spellChecker = std::make_unique<Hunspell>(m_affixFile.c_str(), m_dictionaryFile.c_str());
    m_dictionaryEntries.clear();
}

void SpellChecker::resetOnFirstUse()
{
    finishBuilding();
    m_spellChecker.reset();
    m_engineDue = true;
    m_dictionaryEntries.clear();
}

void SpellChecker::prepare()
{
    if (!m_engineDue)
        return;
    try {
        m_building
            = std::async(std::launch::async, [affixFile = m_affixFile, dictionaryFile = m_dictionaryFile] {
                  return std::make_unique<Hunspell>(affixFile.c_str(), dictionaryFile.c_str());
              });
        m_engineDue = false;
    } catch (const std::system_error&) {
        // Without a thread the engine is built when it is first asked for.
    }
}

Hunspell* SpellChecker::getSpellChecker()
{
    finishBuilding();
    if (m_engineDue) {
        m_engineDue = false;
        m_spellChecker = std::make_unique<Hunspell>(m_affixFile.c_str(), m_dictionaryFile.c_str());
    }
    return m_spellChecker.get();
}

bool SpellChecker::hasEngine() const
{
    return m_spellChecker || m_building.valid();
}

void SpellChecker::finishBuilding()
{
    if (m_building.valid())
        m_spellChecker = m_building.get();
}

void SpellChecker::addDictionaryEntry(const DictionaryEntry& entry)
{
    if (!m_dictionaryEntries.contains(entry))
        m_dictionaryEntries.insert(entry);
}

const QSet<DictionaryEntry>& SpellChecker::getDictionaryEntries() const
{
    return m_dictionaryEntries;
}
