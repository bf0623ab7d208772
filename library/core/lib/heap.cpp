#include "heap.h"

// Any header of the C library tells whether it is glibc.
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace heap {

void setUp()
{
#if defined(__GLIBC__)
    // No block is small enough to be set aside; the per-thread cache of a few blocks stays.
    mallopt(M_MXFAST, 0);
    // The most glibc itself would move the limits to (32 and 64 MiB on a 64-bit system); set,
    // they stay.
    constexpr int LargestHeapBlock = 4 * 1024 * 1024 * static_cast<int>(sizeof(long));
    constexpr int MostKeptFree = 2 * LargestHeapBlock;
    mallopt(M_MMAP_THRESHOLD, LargestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, MostKeptFree);
#endif
}

} // namespace heap
