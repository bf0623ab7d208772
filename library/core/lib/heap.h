#pragma once

namespace heap {

// Has the C library's allocator free small blocks at once, merging each with its free neighbours,
// rather than set them aside to merge all of them in bulk at the next large allocation or free.
// Once a long list has been freed, that bulk merge holds the window for tens of milliseconds in
// whatever turn of the event loop it falls. Call once, as the application starts, before the
// first window.
void freeSmallBlocksAtOnce();

} // namespace heap
