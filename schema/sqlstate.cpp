/*
 * Reads a packed SQLSTATE six bits at a time from the low end, so 0x50050C2 gives "23505".
 */
#include "sqlstate.h"

namespace common::sqlstate {

std::optional<std::string> unpack(std::int32_t packed)
{
    // Bits 30 and 31 must be clear; a negative value has bit 31 set.
    if (packed < 0 || packed >= (1 << (6 * Length)))
        return std::nullopt;
    std::string state(Length, '0');
    for (std::size_t i = 0; i < Length; ++i) {
        const int value = (packed >> (6 * i)) & 0x3F;
        if (value < 10)
            state[i] = static_cast<char>('0' + value);
        else if (value < 36)
            state[i] = static_cast<char>('A' + value - 10);
        else
            return std::nullopt;
    }
    return state;
}

} // namespace common::sqlstate
