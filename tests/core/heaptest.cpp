#include "core/lib/heap.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t KiB = 1024;
constexpr std::size_t MiB = 1024 * KiB;

// Whether a reply is outsized, and so given back once freed, judged against what the session took
// before it: a size comes to be usual once it has come twice of late, not at its first coming.
TEST(HeapTest, AReplyIsOutsizedUntilItsSizeCameTwice)
{
    struct Case
    {
        const char* name;
        // Each reply's size, and whether it is outsized.
        std::vector<std::pair<std::size_t, bool>> replies;
    };
    const Case cases[] = {
        {"a one-off burst", {{60 * MiB, true}}},
        {"the same burst a second time", {{60 * MiB, true}, {60 * MiB, true}}},
        {"a size taken again and again",
            {{60 * MiB, true}, {60 * MiB, true}, {60 * MiB, false}, {60 * MiB, false}}},
        {"below the floor", {{heap::OutsizedFloor - 1, false}}},
        {"at most twice the usual size",
            {{20 * MiB, true}, {20 * MiB, true}, {40 * MiB, false}, {40 * MiB + 1, true}}},
        {"a larger burst after a usual size", {{20 * MiB, true}, {20 * MiB, true}, {60 * MiB, true}}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Small replies fill every place of the session's recent ones: what earlier cases took
        // is forgotten.
        for (std::size_t index = 0; index < heap::UsualReplyCount; ++index)
            heap::tookReply(KiB);
        int index = 0;
        for (const auto& [bytes, outsized] : testCase.replies) {
            SCOPED_TRACE(index++);
            EXPECT_EQ(heap::tookReply(bytes), outsized);
        }
    }
}

// A burst taken twice is forgotten once as many usual replies as the session remembers came
// after it: it is outsized again.
TEST(HeapTest, ABurstIsForgottenAfterAsManyRepliesAsAreRemembered)
{
    for (std::size_t index = 0; index < heap::UsualReplyCount; ++index)
        heap::tookReply(KiB);
    EXPECT_TRUE(heap::tookReply(60 * MiB));
    EXPECT_TRUE(heap::tookReply(60 * MiB));
    for (std::size_t index = 0; index + 1 < heap::UsualReplyCount; ++index)
        heap::tookReply(KiB);
    // One of the two is still among the last ones: the size is not usual, and so outsized.
    EXPECT_TRUE(heap::tookReply(60 * MiB));
    EXPECT_TRUE(heap::tookReply(60 * MiB));
    EXPECT_FALSE(heap::tookReply(60 * MiB));
}

} // namespace
