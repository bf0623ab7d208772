#pragma once

#include <cstddef>

namespace heap {

// Sets the C library's allocator up for a client that fills and frees long lists. Call once, as
// the application starts, before the first window.
// - Small blocks are freed at once, each merged with its free neighbours, rather than set aside
//   to merge all of them in bulk at the next large allocation or free: once a long list has been
//   freed, that bulk merge holds the window for tens of milliseconds in whatever turn of the
//   event loop it falls.
// - Blocks up to 32 MiB come from the heap, and the heap keeps up to 64 MiB free before it gives
//   memory back to the system. Left to itself, the allocator moves both limits with the last
//   large block freed, so that a listing of 100,000 rows is now and then given back and taken
//   anew page by page, tens of thousands of page faults that cost it more than the rows.
void setUp();

// The replies the session usually takes: a reply of at least OutsizedFloor bytes and more than
// OutsizedFactor times the second largest of the last UsualReplyCount replies before it is
// outsized, so that a size is usual once it has come twice of late. Once what an outsized reply
// took has been freed, the heap gives back to the system the memory it would otherwise keep for
// the rest of the session (giveBack()). Replies of the sizes a session takes again and again (its
// long listings) keep what the limits above keep for them from the third on.
constexpr std::size_t OutsizedFloor = 16u * 1024u * 1024u;
constexpr std::size_t OutsizedFactor = 2;
constexpr std::size_t UsualReplyCount = 16;

// Judges a reply of the given size against the session's usual ones, among which it then counts:
// true when it is outsized. Any thread.
bool tookReply(std::size_t bytes);

// Gives the free memory of the heap back to the system (malloc_trim). Called once an outsized
// reply's memory has been freed, from an event loop that has nothing else to do. Any thread.
// malloc_trim leaves the free end of the heap of every thread but the main one as it is: each
// thread that allocates on its own (one that reads and parses replies) gives that back with
// giveBackThreadHeap().
void giveBack();
// Gives back the free end of the calling thread's own heap, down to what the allocator keeps
// ahead, as the heap would give it back were it past the limit setUp() sets.
void giveBackThreadHeap();
// How many times giveBack() has run in this process.
std::size_t givenBack();

} // namespace heap
