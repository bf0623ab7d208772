#pragma once

#include <string>

namespace network {

// The one rule for server port numbers: true for 1024 to 65535, both included.
bool IsValidPort(int port);

// The one rule for server names: true for a host name (labels of ASCII letters, digits and
// hyphens, each 1 to 63 long and neither starting nor ending with a hyphen, joined by dots, 253
// characters at most, one trailing dot allowed) or an IPv4 or IPv6 address. A name whose last
// label is all digits counts only as an IPv4 address, so "300.1.1.1" is refused.
bool IsValidServerName(const std::string& name);

} // namespace network
