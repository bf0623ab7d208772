#include "gui/recordids.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

struct Record
{
    int id = 0;
    int order = 0; // its place in the reply
};

int idOf(const Record& record)
{
    return record.id;
}

// What a listing keeps, worked out the plain way: the first record of each valid id, in order.
std::vector<int> expectedOrders(const std::vector<Record>& records)
{
    std::set<int> seen;
    std::vector<int> orders;
    for (const Record& record : records) {
        if (recordids::Valid(record.id) && seen.insert(record.id).second)
            orders.push_back(record.order);
    }
    return orders;
}

std::vector<Record> withIds(const std::vector<int>& ids)
{
    std::vector<Record> records;
    for (int order = 0; order < static_cast<int>(ids.size()); ++order) {
        Record record;
        record.id = ids[static_cast<std::size_t>(order)];
        record.order = order;
        records.push_back(record);
    }
    return records;
}

} // namespace

// A listing keeps the first record of each valid id, in the reply's order, however its ids lie:
// ids that share their low bits or follow one another land apart in the table, and the table
// holds as many as the reply brings.
TEST(RecordIdsTest, AListingKeepsTheFirstRecordOfEachValidIdInOrder)
{
    std::vector<int> strided;
    std::vector<int> repeated;
    std::vector<int> large;
    for (int index = 1; index <= 5000; ++index) {
        strided.push_back(index << 12); // the same low bits
        repeated.push_back(index % 700 + 1); // each id again and again
        large.push_back(2147483647 - index * 7919);
    }
    const struct
    {
        const char* name;
        std::vector<int> ids;
    } cases[] = {
        {"empty", {}},
        {"one", {7}},
        {"invalid and duplicates", {3, 0, -4, 3, 9, 9, 3, -2147483647 - 1, 12}},
        {"ids sharing their low bits", strided},
        {"ids repeated", repeated},
        {"ids near the largest", large},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const std::vector<Record> records = withIds(testCase.ids);
        std::vector<int> kept;
        for (const Record* record : recordids::Listable(records, idOf, "test"))
            kept.push_back(record->order);
        EXPECT_EQ(kept, expectedOrders(records));
    }
}

// Ids beyond what the table was sized for still tell the first from a later one.
TEST(RecordIdsTest, TheSeenIdsGrowBeyondWhatWasAnnounced)
{
    recordids::SeenIds seen(2);
    for (int id = 1; id <= 1000; ++id)
        EXPECT_TRUE(seen.insert(id * 31)) << id;
    for (int id = 1; id <= 1000; ++id)
        EXPECT_FALSE(seen.insert(id * 31)) << id;
    EXPECT_TRUE(seen.insert(1));
}
