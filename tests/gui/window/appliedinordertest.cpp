// The results of one action's requests are applied in the order the action asked for them,
// whatever order they arrive in.

#include "gui/window/appliedinorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

std::string joined(const std::vector<int>& values)
{
    std::string text;
    for (const int value : values)
        text += std::to_string(value);
    return text;
}

} // namespace

TEST(AppliedInOrder, EveryArrivalOrderIsAppliedInTheOrderAsked)
{
    std::vector<int> arrival {0, 1, 2};
    do {
        SCOPED_TRACE("arriving " + joined(arrival));
        const AppliedInOrder inOrder;
        std::vector<int> applied;
        std::vector<std::function<void(const int&)>> continuations;
        for (int asked = 0; asked < 3; ++asked)
            continuations.push_back(inOrder.next<int>([&applied](const int& result) { applied.push_back(result); }));
        for (const int which : arrival)
            continuations[which](which * 10);
        EXPECT_EQ(applied, (std::vector<int> {0, 10, 20}));
    } while (std::next_permutation(arrival.begin(), arrival.end()));
}

TEST(AppliedInOrder, AResultThatNeverComesHoldsBackTheLaterOnesOnly)
{
    const AppliedInOrder inOrder;
    std::vector<int> applied;
    const auto apply = [&applied](const int& result) { applied.push_back(result); };
    const auto first = inOrder.next<int>(apply);
    const auto second = inOrder.next<int>(apply);
    const auto third = inOrder.next<int>(apply);
    third(3);
    first(1);
    // The second never comes (its window went): the third waits with it.
    EXPECT_EQ(applied, std::vector<int> {1});
    second(2);
    EXPECT_EQ(applied, (std::vector<int> {1, 2, 3}));
}

// An application may ask for the action's next request (a continuation that sends); a copy of the
// order shares it, and what is asked then comes after everything asked before.
TEST(AppliedInOrder, ARequestAskedWhileApplyingTakesItsPlaceAfterTheOthers)
{
    const AppliedInOrder inOrder;
    std::vector<int> applied;
    std::function<void(const int&)> later;
    const auto record = [&applied](const int& result) { applied.push_back(result); };
    const auto first = inOrder.next<int>([&, copy = inOrder](const int& result) {
        applied.push_back(result);
        later = copy.next<int>(record);
    });
    const auto second = inOrder.next<int>(record);
    first(1);
    ASSERT_TRUE(later);
    later(3);
    EXPECT_EQ(applied, std::vector<int> {1});
    second(2);
    EXPECT_EQ(applied, (std::vector<int> {1, 2, 3}));
}

// A result that comes while an earlier one is applied (a box of the first application runs the
// event loop, and the second answer is delivered in it) waits until that application returned.
TEST(AppliedInOrder, AResultThatComesDuringAnApplicationWaitsForItToReturn)
{
    const AppliedInOrder inOrder;
    std::vector<int> applied;
    std::function<void(const int&)> second;
    const auto first = inOrder.next<int>([&](const int& result) {
        second(2);
        applied.push_back(result);
    });
    second = inOrder.next<int>([&applied](const int& result) { applied.push_back(result); });
    first(1);
    EXPECT_EQ(applied, (std::vector<int> {1, 2}));
}

// A result whose turn it is goes to its application as it was handed over; only one that waits
// for an earlier result is kept, as a copy. A listing's answer holds its whole reply.
TEST(AppliedInOrder, OnlyAResultThatWaitsIsCopied)
{
    struct Counted
    {
        explicit Counted(int* copies)
            : copies(copies)
        { }
        Counted(const Counted& other)
            : copies(other.copies)
        {
            ++*copies;
        }
        Counted& operator=(const Counted&) = delete;
        int* copies;
    };
    int copies = 0;
    const AppliedInOrder inOrder;
    int applied = 0;
    const auto count = [&applied](const Counted&) { ++applied; };
    const auto first = inOrder.next<Counted>(count);
    const auto second = inOrder.next<Counted>(count);
    const auto third = inOrder.next<Counted>(count);
    first(Counted(&copies));
    EXPECT_EQ(copies, 0) << "the first applied at once";
    third(Counted(&copies));
    const int waiting = copies;
    EXPECT_GT(waiting, 0) << "the third waits for the second";
    second(Counted(&copies));
    EXPECT_EQ(applied, 3);
    EXPECT_EQ(copies, waiting) << "the second applied at once, the third kept before";
}
