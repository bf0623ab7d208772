// Packing of SQLSTATE codes into the integer of the database diagnostic record.

#include "sqlstate.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <string>

namespace {

struct PackedState
{
    // Five characters, the first of which goes to the lowest six bits of the packed number.
    const char* state;
    std::int32_t packed;
};

// For 23505 the sum is 2 + (3 << 6) + (5 << 12) + (0 << 18) + (5 << 24) = 2 + 192 + 20480 + 0 +
// 83886080 = 83906754, which is 0x50050C2.
const PackedState kPacked[] = {
    {"00000", 0},
    {"23505", 0x50050C2},
    {"23503", 0x30050C2},
    {"23504", 0x40050C2},
    {"99999", 0x9249249},
    // Letters count on from the digits: A is 10, Z is 35.
    {"42P01", 4 | 2 << 6 | 25 << 12 | 0 << 18 | 1 << 24},
    {"ZZZZZ", 35 | 35 << 6 | 35 << 12 | 35 << 18 | 35 << 24},
};

TEST(SqlState, PacksSixBitsPerCharacterFirstCharacterLowest)
{
    // Each row is checked in both directions, so pack and unpack must be exact inverses on these
    // values.
    for (const PackedState& entry : kPacked) {
        SCOPED_TRACE(entry.state);
        EXPECT_EQ(common::sqlstate::pack(entry.state), std::optional<std::int32_t>(entry.packed));
        EXPECT_EQ(common::sqlstate::unpack(entry.packed), std::optional<std::string>(entry.state));
    }
}

TEST(SqlState, NamedStates)
{
    // The same number as 0x50050C2 in the table, written in decimal.
    EXPECT_EQ(common::sqlstate::UniqueViolation, 83906754);
    EXPECT_EQ(common::sqlstate::ForeignKeyViolation, 50352322);
    EXPECT_EQ(common::sqlstate::Success, 0);
    EXPECT_EQ(
        common::sqlstate::unpack(common::sqlstate::UniqueViolation), std::optional<std::string>("23505"));
    EXPECT_EQ(
        common::sqlstate::unpack(common::sqlstate::ForeignKeyViolation), std::optional<std::string>("23503"));
    EXPECT_EQ(common::sqlstate::MessageInChain, "23504");
}

TEST(SqlState, RejectsWhatIsNoSqlState)
{
    // The last text has the right length of five bytes but starts with a two-byte UTF-8 character.
    // Its literal is split because the digits 235 would otherwise be read as part of the hex
    // escape.
    for (const char* text : {"", "2350", "235050", "2350a", "23 05", "2350-",
             "\xC3\xA9"
             "235"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(common::sqlstate::pack(text), std::nullopt);
    }
    // Negative values, bits 30 and 31, and six-bit groups above 35 have no SQLSTATE.
    for (const std::int32_t packed : {-1, INT_MIN, 1 << 30, 36, 63 << 24}) {
        SCOPED_TRACE(packed);
        EXPECT_EQ(common::sqlstate::unpack(packed), std::nullopt);
    }
}

} // namespace
