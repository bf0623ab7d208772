#include "heap.h"

// Any header of the C library tells whether it is glibc.
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace heap {

void freeSmallBlocksAtOnce()
{
#if defined(__GLIBC__)
    // No block is small enough to be set aside; the per-thread cache of a few blocks stays.
    mallopt(M_MXFAST, 0);
#endif
}

} // namespace heap
