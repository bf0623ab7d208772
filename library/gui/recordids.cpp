#include "recordids.h"

#include <QtGlobal>

#include <cstdint>

namespace recordids {

SeenIds::SeenIds(std::size_t expected)
{
    std::size_t size = 16;
    while (size < expected * 2)
        size *= 2;
    resize(size);
}

void SeenIds::resize(std::size_t size)
{
    m_slots.assign(size, 0);
    m_mask = size - 1;
    m_shift = 64;
    for (std::size_t places = size; places > 1; places /= 2)
        --m_shift;
}

bool SeenIds::insert(int id)
{
    Q_ASSERT(Valid(id));
    // More ids than announced: the table doubles, its ids placed anew, and stays at most half full.
    if ((m_taken + 1) * 2 > m_slots.size()) {
        std::vector<int> taken;
        taken.reserve(m_taken);
        for (const int slot : m_slots) {
            if (slot != 0)
                taken.push_back(slot);
        }
        resize(m_slots.size() * 2);
        m_taken = 0;
        for (const int slot : taken)
            insert(slot);
    }
    // Fibonacci hashing spreads ids that follow one another, or share their low bits, over the
    // table (its place is the product's top bits); collisions probe the next places.
    std::size_t place = static_cast<std::size_t>(
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(id)) * 0x9E3779B97F4A7C15ull) >> m_shift);
    while (m_slots[place] != 0) {
        if (m_slots[place] == id)
            return false;
        place = (place + 1) & m_mask;
    }
    m_slots[place] = id;
    ++m_taken;
    return true;
}

void LogLeftOut(const char* what, int invalid, int firstInvalid, int duplicates, int firstDuplicate)
{
    if (invalid > 0)
        qWarning("%s: %d record(s) under an id the server may not send (the first %d) left out", what,
            invalid, firstInvalid);
    if (duplicates > 0)
        qWarning("%s: %d record(s) under an id already listed (the first %d) left out", what, duplicates,
            firstDuplicate);
}

void LogOthers(const char* what, int requestedId, int others)
{
    qWarning("%s: %d record(s) beside the requested %d left out", what, others, requestedId);
}

} // namespace recordids
