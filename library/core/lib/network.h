#pragma once

namespace network {

// The one rule for server port numbers: true for 1024 to 65535, both included.
bool IsValidPort(int port);

} // namespace network
