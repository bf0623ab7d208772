/*
 * Checks two wrappers around an int that each reserve one value as null: INT_MIN for DbId, 0 for
 * DbInt. The cases put raw values in through construction, assignment and voidCol, and read them
 * back by cast, comparison and null(). Taking the address of either object gives a pointer to the
 * stored int, so a write through that pointer must show in the next read.
 */
#include "database/lib/dbid.h"
#include "database/lib/dbint.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

struct IdCase
{
    // Also becomes the suffix of the generated test name, so it must be unique in the list and
    // hold no blanks or punctuation.
    const char* name;
    int value;
    bool null;
};

class DbIdValues : public ::testing::TestWithParam<IdCase>
{
};

TEST_P(DbIdValues, NullOnlyForIntMin)
{
    const IdCase& c = GetParam();
    const DbId id(c.value);
    EXPECT_EQ(id.null(), c.null);
    EXPECT_EQ(static_cast<int>(id), c.value);
    EXPECT_TRUE(id == c.value);
    EXPECT_FALSE(id != c.value);
}

INSTANTIATE_TEST_SUITE_P(Ids, DbIdValues,
    ::testing::Values(IdCase {"NullId", DbId::m_NullId, true}, IdCase {"RootId", DbId::m_RootId, false},
        IdCase {"Zero", 0, false}, IdCase {"Negative", -1, false}, IdCase {"Positive", 42, false},
        IdCase {"IntMax", INT_MAX, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DbId, MarkersHaveTheirFixedValues)
{
    // Written as a difference because 2147483648 does not fit a 32-bit int.
    EXPECT_EQ(DbId::m_NullId, -2147483647 - 1);
    EXPECT_EQ(DbId::m_RootId, -2147483647);
    EXPECT_EQ(static_cast<int>(DbId(DbId::m_NullId)), -2147483647 - 1);
}

TEST(DbId, VoidColMakesTheNullId)
{
    DbId id(17);
    id.voidCol();
    EXPECT_TRUE(id.null());
    EXPECT_EQ(static_cast<int>(id), INT_MIN);
}

TEST(DbId, AssignmentAndInPlaceWrite)
{
    DbId id(DbId::m_NullId);
    id = 5;
    EXPECT_EQ(static_cast<int>(id), 5);
    EXPECT_TRUE(id != 6);

    int* place = &id;
    *place = 99;
    EXPECT_EQ(static_cast<int>(id), 99);
    EXPECT_FALSE(id.null());

    DbId other(3);
    other = id;
    EXPECT_TRUE(other == 99);
}

TEST(DbInt, ZeroIsNull)
{
    // INT_MIN, the null value of DbId, is an ordinary number here.
    const struct
    {
        int value;
        bool null;
    } cases[] = {{0, true}, {-1, false}, {1, false}, {INT_MIN, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const DbInt value(c.value);
        EXPECT_EQ(value.null(), c.null);
        EXPECT_TRUE(value == c.value);
        EXPECT_EQ(static_cast<int>(value), c.value);
    }
}

TEST(DbInt, VoidColAndInPlaceWrites)
{
    DbInt value(12);
    value.voidCol();
    EXPECT_TRUE(value.null());
    EXPECT_TRUE(value == 0);

    int* place = &value;
    *place = -7;
    EXPECT_TRUE(value == -7);

    // The reference binds to the stored value itself: -7 + 10 leaves 3.
    int& reference = value;
    reference += 10;
    EXPECT_TRUE(value == 3);

    value = 8;
    DbInt copy(0);
    copy = value;
    EXPECT_TRUE(copy == 8);
}

} // namespace
