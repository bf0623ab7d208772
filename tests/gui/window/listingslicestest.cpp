#include "gui/window/listingslices.h"

#include "support/waituntil.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {

using talvessa::test::waitUntil;

// A row that takes a millisecond to apply: a slice of the budget holds the minimum of rows and
// no more, however loaded the machine is.
void spendAMillisecond()
{
    QElapsedTimer spent;
    spent.start();
    while (!spent.hasExpired(1)) { }
}

// Spins for at least that long: on a loaded machine it only takes longer.
void spend(std::chrono::microseconds time)
{
    QElapsedTimer spent;
    spent.start();
    while (spent.nsecsElapsed() < std::chrono::nanoseconds(time).count()) { }
}

// The records of a listing, kept as a reply keeps them.
struct SlicedRecords
{
    explicit SlicedRecords(int count, int first = 0)
    {
        for (int index = 0; index < count; ++index)
            records->push_back(first + index);
        for (const int& record : *records)
            pointers.push_back(&record);
    }

    std::shared_ptr<std::vector<int>> records = std::make_shared<std::vector<int>>();
    std::vector<const int*> pointers;
};

class ListingSlicesTest : public ::testing::Test
{
protected:
    // Queues the listing: each record is appended to `applied`, slowly when asked.
    void apply(const SlicedRecords& listing, bool slow = false)
    {
        slices->apply(listing.records, listing.pointers, [this, slow](const int& record) {
            if (slow)
                spendAMillisecond();
            applied.push_back(record);
        });
    }

    static std::vector<int> range(int first, int count)
    {
        std::vector<int> values;
        for (int index = 0; index < count; ++index)
            values.push_back(first + index);
        return values;
    }

    std::unique_ptr<QObject> owner = std::make_unique<QObject>();
    std::unique_ptr<ListingSlices> slices = std::make_unique<ListingSlices>(owner.get());
    std::vector<int> applied;
};

TEST_F(ListingSlicesTest, ASmallListingIsWholeOnceApplied)
{
    apply(SlicedRecords(10));
    EXPECT_EQ(applied, range(0, 10));
    EXPECT_FALSE(slices->busy());
    EXPECT_EQ(ListingSlices::listsBusy(), 0);
}

TEST_F(ListingSlicesTest, ALargeListingGoesInSlicesInOrderWithItsStepsAfterIt)
{
    // Two listings of one place, the second queued while the first has rows left, then what
    // the place does once both are in.
    apply(SlicedRecords(100), true);
    EXPECT_EQ(applied, range(0, ListingSlices::MinimumSlice)) << "one slice in the caller's turn";
    EXPECT_TRUE(slices->busy());
    EXPECT_EQ(ListingSlices::listsBusy(), 1);
    apply(SlicedRecords(50, 100));
    bool stepRan = false;
    slices->then([&] {
        EXPECT_EQ(applied.size(), 150U);
        stepRan = true;
    });
    EXPECT_FALSE(stepRan);
    ASSERT_TRUE(waitUntil([&] { return stepRan; }));
    EXPECT_EQ(applied, range(0, 150));
    EXPECT_FALSE(slices->busy());
    EXPECT_EQ(ListingSlices::listsBusy(), 0);
}

TEST_F(ListingSlicesTest, AStepBehindRowsThatSpentTheTurnWaitsForTheNext)
{
    // Fewer rows than the minimum of a slice, but slow ones: the step queued behind them (a fit,
    // say) is not added to the turn they took.
    constexpr int Rows = ListingSlices::SliceBudgetMs + 4;
    static_assert(Rows < ListingSlices::MinimumSlice);
    bool stepRan = false;
    const SlicedRecords listing(Rows);
    slices->apply(listing.records, listing.pointers, [&](const int& record) {
        if (record == 0)
            slices->then([&] { stepRan = true; });
        spendAMillisecond();
        applied.push_back(record);
    });
    EXPECT_EQ(applied, range(0, Rows)) << "the rows go in the caller's turn";
    EXPECT_FALSE(stepRan);
    EXPECT_TRUE(slices->busy());
    ASSERT_TRUE(waitUntil([&] { return stepRan; }));
    EXPECT_FALSE(slices->busy());
}

TEST_F(ListingSlicesTest, StepsQueuedTogetherTakeTheTurnsTheyNeedInTheirOrder)
{
    // Each step spends a turn's budget: the first runs in the caller's turn, the others in turns
    // of their own, however small the list that asked for them.
    std::vector<int> ran;
    std::vector<std::function<void()>> steps;
    for (int step = 0; step < 3; ++step) {
        steps.push_back([&ran, step] {
            for (int ms = 0; ms <= ListingSlices::SliceBudgetMs; ++ms)
                spendAMillisecond();
            ran.push_back(step);
        });
    }
    slices->thenEach(std::move(steps));
    EXPECT_EQ(ran, std::vector<int>({0}));
    EXPECT_TRUE(slices->busy());
    EXPECT_EQ(ListingSlices::listsBusy(), 1);
    ASSERT_TRUE(waitUntil([&] { return ran.size() == 3; }));
    EXPECT_EQ(ran, std::vector<int>({0, 1, 2}));
    EXPECT_FALSE(slices->busy());

    // Behind rows, they wait for the rows.
    ran.clear();
    apply(SlicedRecords(ListingSlices::MinimumSlice * 2), true);
    slices->thenEach({[&] { ran.push_back(static_cast<int>(applied.size())); }});
    ASSERT_TRUE(waitUntil([&] { return !ran.empty(); }));
    EXPECT_EQ(ran, std::vector<int>({ListingSlices::MinimumSlice * 2}));
}

TEST_F(ListingSlicesTest, WhatTheWindowDoesBetweenSlicesShortensThem)
{
    // The list's layout and paint between two slices take 30 ms (a zero timer, which runs
    // between them); each row takes a tenth of a millisecond or more. A slice then applies rows
    // for what is left of the turn's budget, not for its own.
    using namespace std::chrono_literals;
    constexpr auto Between = 30ms;
    constexpr auto Row = 100us;
    constexpr int Rows = 3000;
    int turns = 0;
    QTimer window;
    window.setInterval(0);
    QObject::connect(&window, &QTimer::timeout, [&] {
        ++turns;
        spend(Between);
    });
    std::map<int, int> rowsByTurn;
    const SlicedRecords listing(Rows);
    window.start();
    slices->apply(listing.records, listing.pointers, [&](const int& record) {
        spend(Row);
        ++rowsByTurn[turns];
        applied.push_back(record);
    });
    ASSERT_TRUE(waitUntil([&] { return !slices->busy(); }, 60s));
    window.stop();
    EXPECT_EQ(applied, range(0, Rows));
    // The first slice ran in the caller's turn, with nothing before it.
    rowsByTurn.erase(0);
    ASSERT_GT(rowsByTurn.size(), 1U);
    // The budget left, counted in whole milliseconds, and the row that crosses it.
    const auto left = std::chrono::milliseconds(ListingSlices::TurnBudgetMs) - Between + 1ms;
    const int most = static_cast<int>(left / Row) + 1;
    // A slice of its own budget would hold more.
    static_assert(ListingSlices::SliceBudgetMs > ListingSlices::TurnBudgetMs - Between.count() + 1);
    for (const auto& [turn, rows] : rowsByTurn) {
        SCOPED_TRACE(turn);
        EXPECT_LE(rows, std::max(most, ListingSlices::MinimumSlice));
        // The last slice applies what is left.
        if (turn != rowsByTurn.rbegin()->first)
            EXPECT_GE(rows, ListingSlices::MinimumSlice);
    }
}

TEST_F(ListingSlicesTest, AStepWithNothingQueuedRunsAtOnce)
{
    bool ran = false;
    slices->then([&] { ran = true; });
    EXPECT_TRUE(ran);
}

// A listing whose records a sift picks (every one, or every third as a reply with records left
// out): what it picks goes in, sorted (in the order of its key, those of one key in the order they
// came, however many pieces the sort takes and merges: fewer records than a piece, a piece whole,
// and runs of pieces that do not pair up) or in the order picked, through the sort's steps laid
// out for every record. A listing of one sort piece at most starts in the caller's turn; a longer
// one leaves the turn its reply lands in to the list, its sift and its sort included.
TEST_F(ListingSlicesTest, ASiftedListingTakesWhatItsSiftPicksInTheTurnsItsLengthAllows)
{
    constexpr int Piece = static_cast<int>(ListingSlices::SortPiece);
    const auto key = [](int record) { return (record * 7919) % 97; };
    const auto less = [key](int left, int right) { return key(left) < key(right); };
    struct Case
    {
        int count;
        bool sorted;
        int every; // the sift keeps every so many records
    };
    for (const Case& one : {Case {1, true, 1}, Case {5, true, 1}, Case {Piece, true, 1},
             Case {Piece + 1, true, 1}, Case {3 * Piece + 7, true, 1}, Case {7, true, 3},
             Case {Piece, true, 3}, Case {Piece + 1, true, 3}, Case {3 * Piece + 7, true, 3},
             Case {10, false, 3}, Case {2 * Piece, false, 3}}) {
        SCOPED_TRACE(testing::Message()
            << one.count << (one.sorted ? " sorted" : " as picked") << ", every " << one.every);
        const SlicedRecords listing(one.count);
        applied.clear();
        bool sifted = false;
        int compared = 0;
        bool ended = false;
        const auto sift = [&sifted, pointers = listing.pointers, every = std::size_t(one.every)] {
            sifted = true;
            std::vector<const int*> picked;
            for (std::size_t index = 0; index < pointers.size(); index += every)
                picked.push_back(pointers[index]);
            return picked;
        };
        const auto counted = [&compared, less](int left, int right) {
            ++compared;
            return less(left, right);
        };
        slices->applySifted<int>(listing.records, listing.pointers.size(), sift,
            one.sorted ? std::optional(counted) : std::nullopt,
            [this](const int& record) { applied.push_back(record); });
        slices->then([&] { ended = true; });
        // A short one starts now (how far it gets in this turn depends on the machine's speed);
        // nothing of a long one has run.
        const bool now = one.count <= Piece;
        EXPECT_EQ(sifted, now);
        if (!now) {
            EXPECT_EQ(compared, 0);
            EXPECT_TRUE(applied.empty());
            EXPECT_FALSE(ended);
        }
        ASSERT_TRUE(waitUntil([&] { return ended; }));
        std::vector<int> expected;
        for (int record = 0; record < one.count; record += one.every)
            expected.push_back(record);
        if (one.sorted)
            std::stable_sort(expected.begin(), expected.end(), less);
        EXPECT_EQ(applied, expected);
    }
}

TEST_F(ListingSlicesTest, StopDropsTheRowsAndStepsLeftAndANewListingStartsAfresh)
{
    apply(SlicedRecords(100), true);
    bool stepRan = false;
    slices->then([&] { stepRan = true; });
    slices->stop();
    EXPECT_FALSE(slices->busy());
    EXPECT_EQ(ListingSlices::listsBusy(), 0);
    applied.clear();
    apply(SlicedRecords(5, 1000));
    EXPECT_EQ(applied, range(1000, 5));
    // Turns go by: nothing of the listing stopped comes back.
    EXPECT_TRUE(talvessa::test::waitForPostedEvents());
    EXPECT_FALSE(waitUntil([&] { return stepRan || applied.size() > 5; }, std::chrono::milliseconds(100)));
}

TEST_F(ListingSlicesTest, AStepThatStartsANewListingEndsTheOldOne)
{
    // A row whose application lists the place anew (a box that ran meanwhile, say).
    const SlicedRecords next(3, 500);
    const SlicedRecords first(100);
    slices->apply(first.records, first.pointers, [&](const int& record) {
        applied.push_back(record);
        if (record == 40) {
            slices->stop();
            apply(next);
        }
    });
    ASSERT_TRUE(waitUntil([&] { return !slices->busy(); }));
    std::vector<int> expected = range(0, 41);
    for (int record : range(500, 3))
        expected.push_back(record);
    EXPECT_EQ(applied, expected);
}

TEST_F(ListingSlicesTest, NothingRunsOnceTheOwnerIsGone)
{
    apply(SlicedRecords(100), true);
    ASSERT_TRUE(slices->busy());
    const std::size_t before = applied.size();
    // The list and its slices go with the window, in that order.
    owner.reset();
    EXPECT_FALSE(waitUntil([&] { return applied.size() > before; }, std::chrono::milliseconds(100)));
    slices.reset();
    EXPECT_EQ(ListingSlices::listsBusy(), 0);
}

TEST_F(ListingSlicesTest, AChangeLearntMeanwhileReachesTheRowsStillToCome)
{
    apply(SlicedRecords(100), true);
    int changes = 0;
    slices->afterRows([&] { ++changes; });
    EXPECT_EQ(changes, 1) << "the rows in already take it now";
    ASSERT_TRUE(waitUntil([&] { return !slices->busy(); }));
    EXPECT_EQ(changes, 2) << "the rows applied since take it afterwards";
    slices->afterRows([&] { ++changes; });
    EXPECT_EQ(changes, 3) << "with no rows to come it runs once";
}

TEST_F(ListingSlicesTest, FinishAppliesEverythingNow)
{
    apply(SlicedRecords(100), true);
    bool stepRan = false;
    slices->then([&] { stepRan = true; });
    slices->finish();
    EXPECT_EQ(applied, range(0, 100));
    EXPECT_TRUE(stepRan);
    EXPECT_FALSE(slices->busy());
}

} // namespace
