/*
 * Runs tables of inputs through the port check and the server name check and compares each answer
 * with the expected one. The tables hold values on both sides of each limit, and names over the
 * length limits are built in code after the table.
 */
#include "core/lib/network.h"

#include <gtest/gtest.h>

#include <climits>

TEST(IsValidPort, AcceptsOnly1024To65535)
{
    const struct
    {
        int port;
        bool valid;
    } cases[] = {
        {INT_MIN, false},
        {-1, false},
        {0, false},
        {80, false},
        {1023, false},
        {1024, true},
        {8443, true},
        {65535, true},
        {65536, false},
        {1024 + 64512, false},
        {INT_MAX, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port);
        EXPECT_EQ(network::IsValidPort(c.port), c.valid);
    }
}

TEST(IsValidServerName, AcceptsHostNamesAndAddressesOnly)
{
    const struct
    {
        const char* name;
        bool valid;
    } cases[] = {
        {"localhost", true},
        {"talvessa.example.com", true},
        {"talvessa.example.com.", true},
        {"host-1.example", true},
        {"1st.example", true},
        {"127.0.0.1", true},
        {"192.168.1.10", true},
        {"::1", true},
        {"fe80::1:2", true},
        {"", false},
        {".", false},
        {"my server", false},
        {" talvessa.example", false},
        {"talvessa..example", false},
        {".talvessa.example", false},
        {"-host.example", false},
        {"host-.example", false},
        {"under_score.example", false},
        {"h\xc3\xb6st.example", false},
        {"[::1]", false},
        {"http://talvessa.example", false},
        {"talvessa.example:8443", false},
        {"300.1.1.1", false},
        {"1.2.3", false},
        {"12345", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(network::IsValidServerName(c.name), c.valid);
    }

    const std::string label63(63, 'a');
    EXPECT_TRUE(network::IsValidServerName(label63 + ".example"));
    // The extra letter makes the first label 64 characters long, one over the limit.
    EXPECT_FALSE(network::IsValidServerName(label63 + "a.example"));
    // 253 characters in all is the most a name may have.
    std::string longest = label63 + '.' + label63 + '.' + label63 + '.' + std::string(61, 'b');
    ASSERT_EQ(longest.size(), 253u);
    EXPECT_TRUE(network::IsValidServerName(longest));
    // The last label grows only from 61 to 62 characters, so the total of 254 is the one limit
    // broken.
    EXPECT_FALSE(network::IsValidServerName(longest + "b"));
    // The explicit length of 9 keeps the NUL inside the string; without it the text would end at
    // "host" and the case would test nothing.
    EXPECT_FALSE(network::IsValidServerName(std::string("host\0name", 9)));
}
