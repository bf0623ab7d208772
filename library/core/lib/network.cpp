#include "core/lib/network.h"

#include <cstdint>

namespace network {

bool IsValidPort(int port)
{
    // One unsigned comparison rejects everything below 1024 (negative numbers wrap to large
    // values) and everything above 65535.
    return static_cast<std::uint32_t>(port) - 1024u < 64512u;
}

} // namespace network
