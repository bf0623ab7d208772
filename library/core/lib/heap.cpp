#include "heap.h"

// Any header of the C library tells whether it is glibc.
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <mutex>

namespace heap {

namespace {

// The sizes of the last replies taken, oldest overwritten first.
struct UsualReplies
{
    std::mutex mutex;
    std::array<std::size_t, UsualReplyCount> sizes {};
    std::size_t next = 0;
};

UsualReplies& usualReplies()
{
    static UsualReplies replies;
    return replies;
}

std::atomic<std::size_t> givenBackCount {0};

// The most glibc itself would move the limits to (32 and 64 MiB on a 64-bit system); set, they
// stay.
constexpr int LargestHeapBlock = 4 * 1024 * 1024 * static_cast<int>(sizeof(long));
constexpr int MostKeptFree = 2 * LargestHeapBlock;

// The limit of the heap's free end that setUp() set; glibc's own until it runs.
std::atomic<int> keptFree {128 * 1024};

// Lowers the limit for one thread's heap at a time, so that none restores it under another.
std::mutex& loweringLimit()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

void setUp()
{
#if defined(__GLIBC__)
    // No block is small enough to be set aside; the per-thread cache of a few blocks stays.
    mallopt(M_MXFAST, 0);
    mallopt(M_MMAP_THRESHOLD, LargestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, MostKeptFree);
    keptFree = MostKeptFree;
#endif
}

bool tookReply(std::size_t bytes)
{
    UsualReplies& replies = usualReplies();
    const std::lock_guard<std::mutex> lock(replies.mutex);
    // The usual size is one the session took at least twice of late: the second largest of the
    // last replies. The largest alone would make a one-off burst usual as soon as it was taken,
    // and nothing would be given back after the next one.
    std::array<std::size_t, UsualReplyCount> sizes = replies.sizes;
    std::nth_element(sizes.begin(), sizes.begin() + 1, sizes.end(), std::greater<>());
    const std::size_t usual = sizes[1];
    replies.sizes[replies.next] = bytes;
    replies.next = (replies.next + 1) % replies.sizes.size();
    return bytes >= OutsizedFloor && bytes > OutsizedFactor * usual;
}

void giveBack()
{
#if defined(__GLIBC__)
    // Every arena, the main heap's top and the free pages inside all of them.
    malloc_trim(0);
#endif
    ++givenBackCount;
}

void giveBackThreadHeap()
{
#if defined(__GLIBC__)
    // A free of a block this large looks at the free end of its thread's heap, and gives back
    // what lies past the limit: for a moment there is none.
    constexpr std::size_t LargeFree = 128 * 1024;
    const std::lock_guard<std::mutex> lock(loweringLimit());
    mallopt(M_TRIM_THRESHOLD, 0);
    // Through a volatile, so that the compiler keeps the pair it would otherwise drop.
    void* volatile block = std::malloc(LargeFree);
    std::free(block);
    mallopt(M_TRIM_THRESHOLD, keptFree);
#endif
}

std::size_t givenBack()
{
    return givenBackCount;
}

} // namespace heap
