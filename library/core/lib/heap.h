#pragma once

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

} // namespace heap
