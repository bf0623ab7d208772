// The process's session key holder.

#include "security/crypto.h"
#include "security/cryptographer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Copies KeyLength bytes out by value, so a later clear() or a write through getEkey() cannot
// change a result already taken.
std::vector<unsigned char> keyOf(Cryptographer& cryptographer)
{
    return std::vector<unsigned char>(
        cryptographer.getEkey(), cryptographer.getEkey() + Cryptographer::KeyLength);
}

TEST(Cryptographer, StartsClearAndClearsBackToZero)
{
    Cryptographer cryptographer;
    EXPECT_EQ(keyOf(cryptographer), std::vector<unsigned char>(16, 0));
    EXPECT_TRUE(cryptographer.isClear());

    // getEkey() hands out a writable pointer, so this fill changes the key in place.
    std::fill(cryptographer.getEkey(), cryptographer.getEkey() + 16, 0xA5);
    // Fifteen bytes still hold 0xA5 while the last is zero, so isClear() fails here if it looks at
    // the last byte alone.
    cryptographer.getEkey()[15] = 0;
    EXPECT_FALSE(cryptographer.isClear());

    cryptographer.clear();
    EXPECT_EQ(keyOf(cryptographer), std::vector<unsigned char>(16, 0));
    EXPECT_TRUE(cryptographer.isClear());
}

TEST(Cryptographer, OneInstancePerProcess)
{
    Cryptographer* instance = Cryptographer::instance();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(Cryptographer::instance(), instance);
    EXPECT_EQ(instance->getEkey(), Cryptographer::instance()->getEkey());
}

TEST(Cryptographer, OffersTheRoutinesOfTheLibrary)
{
    Cryptographer cryptographer;
    EXPECT_EQ(cryptographer.hashUserName("bob"), HashUserName("bob"));
    EXPECT_EQ(cryptographer.hashPassword("pw"), HashPassword("pw"));
    // Two encodings of one hash differ, so the verifier cannot be compared with a second
    // EncodePassword() result. Decoding it with the free function shows that the two agree.
    const std::string verifier = cryptographer.encodePassword(cryptographer.hashPassword("pw"));
    EXPECT_TRUE(DecodePassword(HashPassword("pw"), verifier));
    EXPECT_TRUE(cryptographer.decodePassword(HashPassword("pw"), verifier));
    EXPECT_FALSE(cryptographer.decodePassword(HashPassword("px"), verifier));
}

} // namespace
