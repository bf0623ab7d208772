#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The SQLSTATE of a database diagnostic record (the sqlc of SQLDiagRec) travels packed into one
// integer: five characters of six bits each, the first character in the lowest six bits, a digit
// stored as its value and a letter A to Z as 10 to 35; bits 30 and 31 stay clear. Replies carry
// the same SQLSTATE as text in sqls.
namespace common::sqlstate {

constexpr std::size_t Length = 5;

// The packed form of a five-character SQLSTATE made of digits and upper-case letters, or nothing
// for any other text.
constexpr std::optional<std::int32_t> pack(std::string_view state) noexcept
{
    if (state.size() != Length)
        return std::nullopt;
    std::int32_t packed = 0;
    for (std::size_t i = 0; i < Length; ++i) {
        const char c = state[i];
        std::int32_t value = 0;
        if (c >= '0' && c <= '9')
            value = c - '0';
        else if (c >= 'A' && c <= 'Z')
            value = c - 'A' + 10;
        else
            return std::nullopt;
        packed |= value << (6 * i);
    }
    return packed;
}

// The SQLSTATE text of a packed value, or nothing when the value is not one that pack() makes.
std::optional<std::string> unpack(std::int32_t packed);

// "00000": successful completion.
constexpr std::int32_t Success = 0;
// "23505": a record of that name already exists (unique-key violation).
constexpr std::int32_t UniqueViolation = 0x50050C2;
// "23503": the record is still referenced or not empty (foreign-key violation).
constexpr std::int32_t ForeignKeyViolation = 0x30050C2;
// "23504": the message belongs to a message chain and cannot be deleted now. The client
// recognises it only by the exact text of sqls, never by the packed value.
constexpr std::string_view MessageInChain = "23504";

static_assert(pack("00000") == Success);
static_assert(pack("23505") == UniqueViolation);
static_assert(pack("23503") == ForeignKeyViolation);

} // namespace common::sqlstate
