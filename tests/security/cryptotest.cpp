// Hashes, verifiers and AES-128-GCM against published vectors and an independent derivation.

#include "security/crypto.h"
#include "security/cryptolengtherror.h"
#include "security/opensslruntimeerror.h"

#include "support/server/failingrandom.h"

#include <openssl/evp.h>

#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using talvessa::test::FailingRandom;
using testing::MatchesRegex;

namespace {

// Turns each pair of digits into one byte, so "cafe" gives 0xCA, 0xFE. The bound i + 1 < size
// leaves out a lone last digit, and an empty string gives an empty vector.
std::vector<unsigned char> fromHex(const std::string& hex)
{
    std::vector<unsigned char> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Writes the high four bits first, in lower case: 0x5A becomes "5a". The GCM vectors are lower
// case too and compare directly, while the verifier is upper case and needs a conversion first.
std::string toHex(const unsigned char* data, size_t length)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < length; ++i) {
        text += digits[data[i] >> 4];
        text += digits[data[i] & 0x0F];
    }
    return text;
}

// The AES-128-GCM test cases without additional data from the GCM specification. The 12-byte
// IV is followed by four bytes that must take no part in the cipher.
struct GcmVector
{
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    const char* key;
    // 24 hex digits for 12 bytes; each test appends the four filler bytes itself.
    const char* iv;
    const char* plaintext;
    const char* ciphertext;
    const char* tag;
};

// The tampering test takes its vector by index 2 and relies on its 64 bytes, so keep FourBlocks
// third when adding entries.
const GcmVector gcmVectors[] = {
    {"EmptyPlaintext", "00000000000000000000000000000000", "000000000000000000000000", "", "",
        "58e2fccefa7e3061367f1d57a4e7455a"},
    {"OneZeroBlock", "00000000000000000000000000000000", "000000000000000000000000",
        "00000000000000000000000000000000", "0388dace60b6a392f328c2b971b2fe78",
        "ab6e47d42cec13bdf53a67b21257bddf"},
    {"FourBlocks", "feffe9928665731c6d6a8f9467308308", "cafebabefacedbaddecaf888",
        "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525b16a"
        "edf5aa0de6"
        "57ba637b391aafd255",
        "42831ec2217774244b7221b784d0d49ce3aa212f2c02a4e035c17e2329aca12e21d514b25466931c7d8f6a5aac84aa051ba3"
        "0b396a0aac9"
        "73d58e091473f5985",
        "4d5c2af327cd64a62cf35abd2ba6fab4"},
};

class AesGcm : public testing::TestWithParam<GcmVector>
{
};

TEST_P(AesGcm, MatchesThePublishedCiphertextAndTag)
{
    const GcmVector& v = GetParam();
    const auto key = fromHex(v.key);
    auto iv = fromHex(v.iv);
    // The filler is 0xEE here and zero in the test of repeated calls, yet both expect the same
    // published output. A cipher that used these bytes would fail at least one of them.
    iv.insert(iv.end(), {0xEE, 0xEE, 0xEE, 0xEE});
    const auto plaintext = fromHex(v.plaintext);
    // The spare byte keeps the vector from being empty for EmptyPlaintext, where data() could be
    // null. Comparisons stop at plaintext.size(), so it never counts.
    std::vector<unsigned char> ciphertext(plaintext.size() + 1);
    unsigned char tag[16] = {};

    const int written
        = AesGcmEncrypt(plaintext.data(), ciphertext.data(), plaintext.size(), key.data(), iv.data(), tag);

    // The result is a byte count, so 0 is success for the empty plaintext; only a failure gives
    // -1.
    EXPECT_EQ(written, static_cast<int>(plaintext.size()));
    EXPECT_EQ(toHex(ciphertext.data(), plaintext.size()), v.ciphertext);
    EXPECT_EQ(toHex(tag, 16), v.tag);

    std::vector<unsigned char> opened(plaintext.size() + 1);
    EXPECT_EQ(AesGcmDecrypt(ciphertext.data(), opened.data(), plaintext.size(), key.data(), iv.data(), tag),
        static_cast<int>(plaintext.size()));
    EXPECT_EQ(toHex(opened.data(), plaintext.size()), v.plaintext);
}

INSTANTIATE_TEST_SUITE_P(GcmSpecification, AesGcm, testing::ValuesIn(gcmVectors),
    [](const testing::TestParamInfo<GcmVector>& info) { return info.param.name; });

// A thread keeps one cipher context for every message: each call takes its own key, IV and
// direction, whatever the call before it did (another key, a tag that failed) and after the
// contexts were wiped.
TEST(AesGcm, EachCallTakesItsOwnKeyAndDirection)
{
    // Round 0 runs the vectors back to back, round 1 discards the contexts after each vector, and
    // round 2 shows that ordinary reuse still works after that.
    for (int round = 0; round < 3; ++round) {
        for (const GcmVector& v : gcmVectors) {
            SCOPED_TRACE(std::string(v.name) + " round " + std::to_string(round));
            const auto key = fromHex(v.key);
            auto iv = fromHex(v.iv);
            iv.insert(iv.end(), {0, 0, 0, 0});
            const auto plaintext = fromHex(v.plaintext);
            std::vector<unsigned char> ciphertext(plaintext.size() + 1);
            unsigned char tag[16] = {};
            AesGcmEncrypt(plaintext.data(), ciphertext.data(), plaintext.size(), key.data(), iv.data(), tag);
            EXPECT_EQ(toHex(ciphertext.data(), plaintext.size()), v.ciphertext);
            EXPECT_EQ(toHex(tag, 16), v.tag);

            unsigned char wrongTag[16];
            std::copy(tag, tag + 16, wrongTag);
            // Flipping one bit always gives a different tag, whatever the byte held.
            wrongTag[0] ^= 1;
            std::vector<unsigned char> opened(plaintext.size() + 1);
            EXPECT_EQ(AesGcmDecrypt(ciphertext.data(), opened.data(), plaintext.size(), key.data(), iv.data(),
                          wrongTag),
                -1);
            // Runs straight after the rejected tag with the same key and IV, so anything the
            // failed call left behind in the context would show up here.
            EXPECT_EQ(
                AesGcmDecrypt(ciphertext.data(), opened.data(), plaintext.size(), key.data(), iv.data(), tag),
                static_cast<int>(plaintext.size()));
            EXPECT_EQ(toHex(opened.data(), plaintext.size()), v.plaintext);
            if (round == 1)
                DiscardCipherContexts();
        }
    }
}

TEST(AesGcm, AnyChangeCoveredByTheTagFailsAndTheLastFourIvBytesDoNot)
{
    const GcmVector& v = gcmVectors[2];
    const auto key = fromHex(v.key);
    const auto plaintext = fromHex(v.plaintext);

    struct Case
    {
        const char* what;
        // Says which buffer the byte offset below points into.
        enum { Ciphertext, Tag, Iv } part;
        size_t byte;
        bool opens;
    };
    // Offsets count from zero: IV bytes 0 to 11 belong to the cipher and 12 to 15 are filler, so
    // 11 must break the tag and 12 must not. Ciphertext offset 63 is the last of 64.
    const Case cases[] = {
        {"first ciphertext bit", Case::Ciphertext, 0, false},
        {"last ciphertext byte", Case::Ciphertext, 63, false},
        {"tag bit", Case::Tag, 15, false},
        {"first IV byte", Case::Iv, 0, false},
        {"twelfth IV byte", Case::Iv, 11, false},
        {"thirteenth IV byte", Case::Iv, 12, true},
        {"sixteenth IV byte", Case::Iv, 15, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // IV, ciphertext and tag are made anew for each case, so one case's change cannot carry
        // over into the next.
        auto iv = fromHex(v.iv);
        iv.insert(iv.end(), {1, 2, 3, 4});
        std::vector<unsigned char> ciphertext(plaintext.size());
        unsigned char tag[16];
        AesGcmEncrypt(plaintext.data(), ciphertext.data(), plaintext.size(), key.data(), iv.data(), tag);
        switch (c.part) {
        case Case::Ciphertext:
            ciphertext[c.byte] ^= 0x01;
            break;
        case Case::Tag:
            tag[c.byte] ^= 0x80;
            break;
        case Case::Iv:
            // The IV changes only after encryption, so the two directions see different IVs.
            iv[c.byte] ^= 0x01;
            break;
        }
        std::vector<unsigned char> opened(plaintext.size());
        const int result
            = AesGcmDecrypt(ciphertext.data(), opened.data(), plaintext.size(), key.data(), iv.data(), tag);
        if (c.opens) {
            // A change in the filler must leave both the length and the recovered text intact, not
            // merely avoid -1.
            EXPECT_EQ(result, 64);
            EXPECT_EQ(opened, plaintext);
        } else {
            EXPECT_EQ(result, -1);
        }
    }
}

TEST(AesGcm, NullKeyStandsForTheAllZeroKey)
{
    const unsigned char zeroKey[16] = {};
    unsigned char iv[16] = {};
    // Seven bytes, less than one block: GCM output is as long as its input, so the 16-byte buffers
    // suffice and only text.size() bytes are compared.
    const std::string text = "payload";
    unsigned char withNull[16], withZero[16], tagNull[16], tagZero[16];
    AesGcmEncrypt(text.c_str(), withNull, text.size(), nullptr, iv, tagNull);
    // GCM is deterministic, so equal key, IV and text must give equal ciphertext and tag. That
    // makes the two calls comparable without a published value.
    AesGcmEncrypt(text.c_str(), withZero, text.size(), zeroKey, iv, tagZero);
    EXPECT_EQ(toHex(withNull, text.size()), toHex(withZero, text.size()));
    EXPECT_EQ(toHex(tagNull, 16), toHex(tagZero, 16));
}

// PBKDF2-HMAC-SHA1 of "password" with "salt" (RFC 6070); lengths count a terminating NUL.
TEST(HashPassword, DerivesThePublishedPbkdf2Keys)
{
    struct Case
    {
        int iterations;
        const char* key;
    };
    const Case cases[] = {
        {1, "0C60C80F961F0E71F3A9B524AF6012062FE037A6"},
        {2, "EA6C014DC72D6F8CCD1ED92ACE1D41F0D8DE8957"},
        {4096, "4BC697154345BAB37267816AF6E5466165A429C1"},
    };
    const unsigned char salt[] = "salt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iterations);
        // "password" has 8 letters and is passed as 9, "salt" has 4 and is passed as 5. The
        // published keys come out only if the terminator is left out of the hashing. 20 bytes give
        // 40 upper-case digits.
        EXPECT_EQ(HashPassword("password", 9, salt, 5, c.iterations, 20), c.key);
    }
    // The defaults are 4096 iterations and 16 bytes.
    EXPECT_EQ(HashPassword("password", 9, salt, 5), "4BC697154345BAB37267816AF6E54661");
    // The string overload takes no lengths, yet must reach the same key. Its 32 digits are the
    // first 16 bytes of the 20-byte key above, because PBKDF2 cuts its output to the length asked
    // for.
    EXPECT_EQ(HashPassword(std::string("password"), std::string("salt")), "4BC697154345BAB37267816AF6E54661");
}

TEST(HashText, IsTheSha256OfTheTextWithoutItsTerminator)
{
    const std::string abc = "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";
    // The length 4 counts the terminator, as in the PBKDF2 calls; the string overload below must
    // give the same digest without the caller counting it.
    EXPECT_EQ(HashText("abc", 4), abc);
    EXPECT_EQ(HashText(std::string("abc")), abc);
    EXPECT_EQ(HashText(std::string()), "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855");
}

TEST(HashUrl, IsTheUpperCaseSha1OfTheUrl)
{
    EXPECT_EQ(HashUrl(""), "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709");
    // "abc" has no scheme or host, so this digest also shows that the text is hashed as given,
    // with nothing added.
    EXPECT_EQ(HashUrl("abc"), "A9993E364706816ABA3E25717850C26C9CD0D89D");
}

TEST(SaltedHash, IsStableUpperCaseHexAndDiffersByPurpose)
{
    for (const std::string text : {"", "alice", "pässwörd"}) {
        SCOPED_TRACE(text);
        const std::string name = HashUserName(text);
        const std::string password = HashPassword(text);
        EXPECT_THAT(name, MatchesRegex("[0-9A-F]{64}"));
        EXPECT_THAT(password, MatchesRegex("[0-9A-F]{64}"));
        EXPECT_EQ(HashUserName(text), name);
        EXPECT_EQ(HashPassword(text), password);
        EXPECT_NE(name, password);
        // Without a salt the user-name hash would equal the plain SHA-256 of the text.
        EXPECT_NE(name, HashText(text));
    }
}

// The salts are shared with the server, so the hashes are pinned to values computed outside
// this code, with coreutils over the text followed by the salt, in upper case:
//   printf '%s' "<text>5E2A9C71D04B86F3A7C1E95B20D4F68A" | sha256sum   (user-name salt)
//   printf '%s' "<text>C93F07A1B6E248D5F1A07C39E6B2D584" | sha256sum   (password salt)
// A changed salt or a changed way of joining text and salt fails here.
TEST(SaltedHash, MatchesValuesComputedOutsideThisCode)
{
    struct Case
    {
        const char* what;
        std::string text;
        const char* userNameHash;
        const char* passwordHash;
    };
    // A hex escape runs on through every hex digit after it. The letters s and r end the escapes
    // in the UTF-8 entry; a letter from a to f there would be swallowed, and the literal would
    // have to be split.
    const Case cases[] = {
        // The hash of the salt alone.
        {"empty", "", "36AF84456DD1ADAA01A5A2CB6B2A83794AD7F025F00140D4EC9AE2D26C2CF6CF",
            "19B487449EE0C615C98C9C28E658F71F2800FC566744A60B494BBE2ACFD11BB4"},
        {"ASCII", "alice", "CFCEB1BFA37C09CC49A9805BC353AD16A8F1F8F9F3045ED6109AEF9AD7CCC111",
            "20C986359A1D3554BC3BDBE53988A02C1FF8E1C972709A0D9464921ECA0002FF"},
        // "pässwörd" in UTF-8: the bytes are hashed as they stand.
        {"UTF-8", "p\xC3\xA4ssw\xC3\xB6rd",
            "12BF11A7DF0B9393A6D8E23491C08B351BB4F63DEDB036AD2A54D49FA8EC11E9",
            "37740DA2D0E8F0654F7EFB266382EBE7CA022747B3EC63EAD71ECBABD0382EBD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(HashUserName(c.text), c.userNameHash);
        EXPECT_EQ(HashPassword(c.text), c.passwordHash);
    }
}

TEST(Verifier, IsARandomSaltFollowedByPbkdf2OfTheHashWithTheSaltText)
{
    const std::string hash = HashPassword("correct horse");
    const std::string verifier = EncodePassword(hash);
    // Must be an assertion that stops the test: the substr() calls below split the verifier at 32
    // and rely on its 64 characters.
    ASSERT_THAT(verifier, MatchesRegex("[0-9A-F]{64}"));

    // Derived independently: the salt is used as its 32 characters of text, not as bytes.
    const std::string salt = verifier.substr(0, 32);
    // 16 bytes make 32 hex digits, which with the 32 salt characters fill the 64 of the verifier.
    unsigned char key[16];
    // The password input is the 64-character text of the hash, not the 32 bytes it stands for.
    // Changing the iterations, the digest or the key length would make stored verifiers stop
    // matching.
    ASSERT_EQ(PKCS5_PBKDF2_HMAC(hash.data(), static_cast<int>(hash.size()),
                  reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()), 4096,
                  EVP_sha1(), sizeof(key), key),
        1);
    std::string expected = toHex(key, sizeof(key));
    // toHex() writes lower case and the verifier is upper case. The cast to unsigned char is
    // needed because toupper() is undefined for negative char values.
    for (char& c : expected)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(verifier.substr(32), expected);
}

TEST(Verifier, TwoEncodingsDifferAndBothVerify)
{
    const std::string hash = HashPassword("secret");
    const std::string first = EncodePassword(hash);
    const std::string second = EncodePassword(hash);
    // The same hash gives different verifiers because each carries its own salt. Both still verify
    // below, since decoding can read the salt back from the first 32 characters.
    EXPECT_NE(first, second);
    EXPECT_TRUE(DecodePassword(hash, first));
    EXPECT_TRUE(DecodePassword(hash, second));
    EXPECT_FALSE(DecodePassword(HashPassword("Secret"), first));

    std::string lowerCase = first;
    // Starts at 32 to leave the salt text alone: changing its case would alter the derivation
    // itself. This way only the comparison of the derived key is tested, and it must respect case.
    for (size_t i = 32; i < lowerCase.size(); ++i)
        lowerCase[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(lowerCase[i])));
    // A derived key made of digits alone has no letters to lower. The string would then be
    // unchanged and rightly verify, so the check is skipped.
    if (lowerCase != first) {
        EXPECT_FALSE(DecodePassword(hash, lowerCase));
    }
}

TEST(Verifier, WrongLengthsThrowTheirLengthError)
{
    const std::string hash64(64, 'A');
    struct Case
    {
        const char* what;
        std::string hash;
        std::string verifier;
        // Chooses the call under test; the verifier is ignored when this is true.
        bool encode;
        const char* error;
    };
    // The last case has both lengths wrong and expects "bad pass size", which fixes the order of
    // the checks: the hash comes before the verifier.
    const Case cases[] = {
        {"encode a 63-character hash", std::string(63, 'A'), "", true, "bad pass size"},
        {"encode a 65-character hash", std::string(65, 'A'), "", true, "bad pass size"},
        {"decode a 65-character verifier", hash64, std::string(65, 'A'), false, "bad key size"},
        {"decode an empty verifier", hash64, "", false, "bad key size"},
        {"decode a 63-character hash", std::string(63, 'A'), std::string(64, 'A'), false, "bad pass size"},
        {"decode a 63-character hash and a bad verifier", std::string(63, 'A'), "x", false, "bad pass size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Caught by hand because the message matters as well as the type. Reaching ADD_FAILURE()
        // means nothing was thrown, and an exception of another type leaves the test and fails it.
        try {
            if (c.encode)
                EncodePassword(c.hash);
            else
                DecodePassword(c.hash, c.verifier);
            ADD_FAILURE() << "no exception";
        } catch (const CryptoLengthError& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
}

TEST(RandomSource, NeverHandsOutTheSameBytesTwice)
{
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        unsigned char nonce[16];
        FillRandom(nonce, sizeof(nonce));
        // insert() reports false in second when the value is already in the set. With 16 random
        // bytes a chance repeat in 200 draws is negligible, so a duplicate means a broken source.
        EXPECT_TRUE(seen.insert(std::string(reinterpret_cast<char*>(nonce), sizeof(nonce))).second) << i;
    }
    unsigned char large[1024];
    FillRandom(large, sizeof(large));
    // Only the first 16 bytes are compared, since the set holds strings of that length and a
    // longer one could never match.
    EXPECT_TRUE(seen.insert(std::string(reinterpret_cast<char*>(large), 16)).second);
}

TEST(RandomSource, AForkedChildDrawsOtherBytesThanItsParent)
{
    unsigned char warm[16];
    // Draws once before the fork, so that any generator state kept in memory already exists and is
    // copied into the child. Without this, parent and child might each start afresh and the test
    // would prove little.
    FillRandom(warm, sizeof(warm));
    // After the fork the two processes no longer share memory, so the child's bytes come back
    // through a pipe.
    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        unsigned char nonce[16];
        FillRandom(nonce, sizeof(nonce));
        // A failed write returns -1, which does not equal 16 and so leads to exit status 1. The
        // child leaves through _exit(), which skips exit handlers and keeps it from running on
        // into the remaining tests.
        const bool written = ::write(channel[1], nonce, sizeof(nonce)) == sizeof(nonce);
        ::_exit(written ? 0 : 1);
    }
    unsigned char parent[16];
    // Like the child's, this is the first draw after the fork, so a state merely copied would give
    // both the same 16 bytes.
    FillRandom(parent, sizeof(parent));
    unsigned char fromChild[16] = {};
    // Blocks until the child has written, so no other synchronisation is needed. Sixteen bytes are
    // far below the size up to which pipe writes are atomic, so they arrive together.
    ASSERT_EQ(::read(channel[0], fromChild, sizeof(fromChild)), static_cast<ssize_t>(sizeof(fromChild)));
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(channel[0]);
    ::close(channel[1]);
    EXPECT_NE(std::string(reinterpret_cast<char*>(parent), 16),
        std::string(reinterpret_cast<char*>(fromChild), 16));
}

TEST(RandomSource, AFailureThrowsInsteadOfLeavingAPredictableSalt)
{
    // Stays alive to the end of the test, so it covers both the direct draw and the one inside
    // EncodePassword().
    FailingRandom failing;
    unsigned char buffer[16] = {};
    EXPECT_THROW(FillRandom(buffer, sizeof(buffer)), OpenSSLRuntimeError);
    try {
        // The hash has the valid length of 64, so the length check passes and the exception has to
        // come from drawing the salt.
        EncodePassword(std::string(64, 'A'));
        ADD_FAILURE() << "no exception";
    } catch (const OpenSSLRuntimeError& e) {
        EXPECT_STREQ(e.what(), "RAND_bytes");
    }
}

} // namespace
