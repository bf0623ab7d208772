/*
 * Decides by syntax alone whether a port or a server name is acceptable; nothing is resolved or
 * contacted. A name is first tried as an IPv4 or IPv6 address, and only when that fails is it cut
 * at its dots and checked label by label as a host name. That order matters, because the host name
 * check refuses a last label made of digits, which would refuse every IPv4 address.
 */
#include "core/lib/network.h"

#include <arpa/inet.h>

#include <cstdint>

namespace network {

namespace {

constexpr std::size_t MaximumNameLength = 253;
constexpr std::size_t MaximumLabelLength = 63;

bool isLetterOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isDigits(const std::string& text)
{
    if (text.empty())
        return false;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

bool isAddress(const std::string& name)
{
    // Sixteen bytes hold an IPv6 address, the larger of the two forms inet_pton writes here; the
    // bytes themselves are not used.
    unsigned char address[16];
    return inet_pton(AF_INET, name.c_str(), address) == 1 || inet_pton(AF_INET6, name.c_str(), address) == 1;
}

} // namespace

bool IsValidPort(int port)
{
    // One unsigned comparison rejects everything below 1024 (negative numbers wrap to large
    // values) and everything above 65535.
    return static_cast<std::uint32_t>(port) - 1024u < 64512u;
}

bool IsValidServerName(const std::string& name)
{
    if (name.find('\0') != std::string::npos)
        return false;
    if (isAddress(name))
        return true;

    // Only one trailing dot is dropped: "host." is checked as "host", "." becomes empty and is
    // refused, and "host.." still ends in an empty label, which the loop refuses.
    std::string host = name;
    if (!host.empty() && host.back() == '.')
        host.pop_back();
    if (host.empty() || host.size() > MaximumNameLength)
        return false;

    // Declared outside the loop because the last label is still needed after it.
    std::string label;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = host.find('.', start);
        label = host.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (label.empty() || label.size() > MaximumLabelLength || label.front() == '-' || label.back() == '-')
            return false;
        for (const char c : label) {
            if (!isLetterOrDigit(c) && c != '-')
                return false;
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // Dotted digits are an address or nothing: inet_pton refused them above.
    return !isDigits(label);
}

} // namespace network
