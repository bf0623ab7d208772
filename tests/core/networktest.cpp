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
