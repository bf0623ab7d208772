#include "spellchecker.h"

#include <ace/Null_Mutex.h>
#include <ace/Singleton.h>
#include <hunspell/hunspell.hxx>
#include <pthread.h>

#include <atomic>
#include <system_error>
#include <thread>
#include <utility>

namespace {

// Drops an engine, and one still being built once it is, on a thread of its own: freeing a whole
// dictionary takes tens of milliseconds and a build under way can take a second, and neither is
// worth a wait to the logoff that forgets them, nor to the program's end after it. The thread is
// left to itself; a process that ends meanwhile takes the memory back as it ends.
std::atomic<int> g_dropsUnderWay {0};

void dropAside(std::unique_ptr<Hunspell> engine, std::future<std::unique_ptr<Hunspell>> building)
{
    if (!engine && !building.valid())
        return;
    ++g_dropsUnderWay;
    try {
        std::thread([engine = std::move(engine), building = std::move(building)]() mutable {
            pthread_setname_np(pthread_self(), SpellChecker::DropThreadName);
            if (building.valid())
                building.get();
            engine.reset();
            --g_dropsUnderWay;
        }).detach();
    } catch (const std::system_error&) {
        // Without a thread they went here, as the thread's work would have: waited for.
        --g_dropsUnderWay;
    }
}

} // namespace

SpellChecker::SpellChecker() = default;

// An engine still being built is waited for (the future's destructor waits) and dropped.
SpellChecker::~SpellChecker() = default;

int SpellChecker::dropsUnderWay()
{
    return g_dropsUnderWay;
}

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
    dropAside(std::move(m_spellChecker), std::move(m_building));
    m_spellChecker.reset();
    m_building = {};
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
