#pragma once

#include <cstddef>
#include <type_traits>
#include <vector>

// Which records of a server's reply the windows take. The server names its records by the ids it
// issued, which are positive: the null id, the root marker of a message chain, 0 and every other
// negative id name no record it may send, and a record under one is left out, as is a second
// record under an id already taken. Each kind is logged once per reply, however many records it
// covers, so that a hostile reply cannot flood the log either.
namespace recordids {

// Whether the server may name a record by this id.
constexpr bool Valid(int id)
{
    return id > 0;
}

// Writes the log lines of one reply: `what` names the listing ("DocumentBrowserView folders").
void LogLeftOut(const char* what, int invalid, int firstInvalid, int duplicates, int firstDuplicate);
void LogOthers(const char* what, int requestedId, int others);

// The ids a listing has taken, to tell the first record under an id from a later one: one table
// sized once for the reply (it doubles only if given more ids than announced), so that 100,000
// records cost as many probes of one block of memory rather than the allocations of a growing
// hash, which a heap that many rows were freed from makes slow.
class SeenIds
{
public:
    // For up to `expected` ids.
    explicit SeenIds(std::size_t expected);
    // Takes a valid id; false when it was taken before.
    bool insert(int id);

private:
    void resize(std::size_t size); // a power of two, emptied

    std::vector<int> m_slots; // 0 where none is; at most half of them taken
    std::size_t m_mask = 0;
    int m_shift = 64; // the product's bits that are not a place
    std::size_t m_taken = 0;
};

// The records of a listing that a window shows, in the reply's order: those under a valid id,
// the first of each id. `idOf` gives a record's id as the window files it.
template <typename Records, typename IdOf> auto Listable(const Records& records, IdOf idOf, const char* what)
{
    using Record = std::remove_cv_t<std::remove_reference_t<decltype(*records.begin())>>;
    std::vector<const Record*> kept;
    kept.reserve(static_cast<std::size_t>(records.size()));
    SeenIds seen(static_cast<std::size_t>(records.size()));
    int invalid = 0;
    int firstInvalid = 0;
    int duplicates = 0;
    int firstDuplicate = 0;
    for (const Record& record : records) {
        const int id = idOf(record);
        if (!Valid(id)) {
            if (invalid++ == 0)
                firstInvalid = id;
        } else if (!seen.insert(id)) {
            if (duplicates++ == 0)
                firstDuplicate = id;
        } else {
            kept.push_back(&record);
        }
    }
    if (invalid > 0 || duplicates > 0)
        LogLeftOut(what, invalid, firstInvalid, duplicates, firstDuplicate);
    return kept;
}

// The one record of a reply to an open: the first under the requested id; null when none is, or
// when the requested id is not one the server may send. An open asks for one record: whatever
// else the reply carries is left out, and logged once when `what` is given.
template <typename Records, typename IdOf>
auto Requested(const Records& records, int requestedId, IdOf idOf, const char* what = nullptr)
{
    using Record = std::remove_cv_t<std::remove_reference_t<decltype(*records.begin())>>;
    const Record* found = nullptr;
    if (Valid(requestedId)) {
        for (const Record& record : records) {
            if (idOf(record) == requestedId) {
                found = &record;
                break;
            }
        }
    }
    const int others = static_cast<int>(records.size()) - (found ? 1 : 0);
    if (what && others > 0)
        LogOthers(what, requestedId, others);
    return found;
}

} // namespace recordids
