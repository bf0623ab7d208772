// The wire message: its defaults, the sealing of its payload, and its frames as the loopback
// server receives them.

#include "network/message.h"
#include "network/messagedispatcher.h"

#include "security/cryptographer.h"
#include "security/opensslruntimeerror.h"

#include "support/server/clientsession.h"
#include "support/server/failingrandom.h"
#include "support/server/testserver.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using talvessa::test::FailingRandom;
using talvessa::test::ServerRequest;
using talvessa::test::TestServer;

namespace {

using Bytes = std::basic_string<unsigned char>;

// Checks Message in two ways: by sealing and opening payloads in memory, and by reading the raw
// bytes that a loopback server received. intAt reads a frame's four-byte fields, lowest byte
// first. The Frame fixture resets the client's session, opens one with its own server and hands
// back the last request that server recorded. Its tests send through the fixture, except the
// zero-key test, which drives a Message by hand to choose key and session id separately.
std::int32_t intAt(const std::string& frame, size_t offset)
{
    const auto* b = reinterpret_cast<const unsigned char*>(frame.data() + offset);
    // The top byte is widened to unsigned before the shift, since 0x80 or more shifted by 24 would
    // not fit a signed int. The bytes DD FF FF FF give 0xFFFFFFDD, which is -35.
    return static_cast<std::int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24);
}

TEST(Message, StartsWithTheRequestDefaults)
{
    // A year's slack either way keeps the test from failing when the year turns between this
    // reading and the message's own.
    const int year = boost::posix_time::second_clock::universal_time().date().year();
    Message message(1234, "example");
    EXPECT_EQ(message.getByteOrder(), 1);
    EXPECT_EQ(message.getMessageId(), 0);
    EXPECT_EQ(message.getMajorProtocol(), 1);
    EXPECT_EQ(message.getMinorProtocol(), 0);
    EXPECT_EQ(message.getMajorOpcode(), 2);
    EXPECT_EQ(message.getMinorOpcode(), 2);
    EXPECT_EQ(message.getMajorErcode(), 1);
    EXPECT_EQ(message.getMinorErcode(), 1);
    EXPECT_EQ(message.getSessionId(), INT_MIN);
    EXPECT_EQ(message.getUserId(), INT_MIN);
    EXPECT_GE(message.getYear(), year - 1);
    EXPECT_LE(message.getYear(), year + 1);
    EXPECT_GE(message.getMonth(), 1);
    EXPECT_LE(message.getMonth(), 12);
    EXPECT_EQ(message.getHmacLength(), 0u);
    EXPECT_EQ(message.getIvecLength(), 16u);
    EXPECT_EQ(message.getAtagLength(), 16u);
    EXPECT_EQ(message.getCodeLength(), 0u);
    EXPECT_EQ(message.getBodyLength(), 0u);
    EXPECT_EQ(Bytes(message.getIvec(), 16), Bytes(16, 0));
    EXPECT_EQ(Bytes(message.getAtag(), 16), Bytes(16, 0));
    EXPECT_EQ(message.getPort(), 1234);
    EXPECT_EQ(message.getHost(), "example");
}

TEST(Message, SealsThePayloadUnderAFreshIvAndOpensIt)
{
    const unsigned char key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const std::string payload(100, 'p');
    Message first(0, "");
    Message second(0, "");
    first.setBody(payload);
    second.setBody(payload);
    // encrypt returns the number of bytes sealed; the code is as long as the payload, so nothing
    // is padded.
    EXPECT_EQ(first.encrypt(key), 100);
    EXPECT_EQ(second.encrypt(key), 100);

    EXPECT_EQ(first.getCodeLength(), 100u);
    EXPECT_EQ(first.getCode().size(), 100u);
    // Sealing moves the payload: the body and its length are cleared once the code holds it, and
    // decrypt moves it back, leaving no code.
    EXPECT_EQ(first.getBodyLength(), 0u);
    EXPECT_TRUE(first.getBody().empty());
    EXPECT_NE(Bytes(first.getIvec(), 16), Bytes(second.getIvec(), 16));
    EXPECT_NE(first.getCode(), second.getCode());

    EXPECT_EQ(first.decrypt(key), 100);
    EXPECT_EQ(first.getBody(), payload);
    EXPECT_EQ(first.getBodyLength(), 100u);
    EXPECT_EQ(first.getCodeLength(), 0u);
}

TEST(Message, NullKeyIsTheAllZeroKey)
{
    const unsigned char zeroKey[16] = {};
    Message message(0, "");
    message.setBody("logon");
    message.encrypt(nullptr);
    EXPECT_EQ(message.decrypt(zeroKey), 5);
    EXPECT_EQ(message.getBody(), "logon");
}

TEST(Message, EmptyPayloadIsNotSealedAndEmptyCodeNotOpened)
{
    Message message(0, "");
    // With nothing to seal the result is 1, not 0, and the IV keeps its zero bytes.
    EXPECT_EQ(message.encrypt(nullptr), 1);
    EXPECT_EQ(message.getCodeLength(), 0u);
    EXPECT_EQ(Bytes(message.getIvec(), 16), Bytes(16, 0));
    // Set after the encrypt call, so there is still no code, and a decrypt that cleared the body
    // would show.
    message.setBody("untouched");
    EXPECT_EQ(message.decrypt(nullptr), 1);
    EXPECT_EQ(message.getBody(), "untouched");
}

TEST(Message, WrongKeyChangesNothing)
{
    const unsigned char key[16] = {7};
    Message message(0, "");
    message.setBody("secret payload");
    message.encrypt(key);
    const Bytes sealed = message.getCode();
    EXPECT_EQ(message.decrypt(nullptr), -1);
    EXPECT_EQ(message.getCode(), sealed);
    EXPECT_EQ(message.getCodeLength(), sealed.size());
    EXPECT_TRUE(message.getBody().empty());
    // The failed attempt left the code, IV and tag usable, so the right key still opens them; 14
    // is the payload's length.
    EXPECT_EQ(message.decrypt(key), 14);
}

TEST(Message, FailingRandomSourceThrowsAndKeepsThePayload)
{
    Message message(0, "");
    message.setBody("payload");
    {
        // The failing source lives for this one call only. The body survives the throw, so a
        // caller still holds its payload.
        FailingRandom failing;
        EXPECT_THROW(message.encrypt(nullptr), OpenSSLRuntimeError);
    }
    EXPECT_EQ(message.getBody(), "payload");
    EXPECT_EQ(message.getCodeLength(), 0u);
}

class Frame : public testing::Test
{
protected:
    void SetUp() override
    {
        // The session is held outside the fixture, so whatever an earlier test left is dropped
        // before a new one is opened.
        talvessa::test::resetClientSession();
        server.useForDispatcher();
        talvessa::test::openSession(server);
    }

    void TearDown() override { talvessa::test::resetClientSession(); }

    // If the server recorded nothing, an empty request is returned, so the caller's checks fail
    // instead of back() being called on an empty list.
    ServerRequest exchange(int opcode, int tag, const std::string& payload)
    {
        EXPECT_TRUE(talvessa::test::exchange(opcode, tag, payload).replied);
        const auto requests = server.requests();
        return requests.empty() ? ServerRequest() : requests.back();
    }

    TestServer server;
};

TEST_F(Frame, EmptyPayloadIsHeaderIvAndTagOnly)
{
    MessageDispatcher::setSessionId(4242);
    const ServerRequest request = exchange(4, 1, "");
    // The header is twenty four-byte fields, 80 bytes; a 16-byte IV and a 16-byte tag make it 112.
    ASSERT_EQ(request.frame.size(), 112u);
    // Field i lies at offset 4 * i: the session id 4242 at 4, the opcode 4 at 20 and the tag 1 at
    // 24.
    const std::int32_t expected[] = {1, 4242, 0, 1, 0, 4, 1, 1, 1};
    for (size_t i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(intAt(request.frame, 4 * i), expected[i]);
    }
    EXPECT_GE(intAt(request.frame, 40), 1); // month
    EXPECT_LE(intAt(request.frame, 40), 12);
    EXPECT_GE(intAt(request.frame, 44), 1); // day
    EXPECT_LE(intAt(request.frame, 48), 23); // hour
    EXPECT_EQ(intAt(request.frame, 60), 0); // HMAC
    EXPECT_EQ(intAt(request.frame, 64), 16); // IV
    EXPECT_EQ(intAt(request.frame, 68), 16); // tag
    EXPECT_EQ(intAt(request.frame, 72), 0); // code
    EXPECT_EQ(intAt(request.frame, 76), 0); // body
}

TEST_F(Frame, PayloadTravelsSealedInTheCodeSection)
{
    const std::string payload(100, '\x7f');
    const ServerRequest request = exchange(37, 1, payload);
    ASSERT_EQ(request.frame.size(), 212u);
    EXPECT_EQ(intAt(request.frame, 72), 100);
    EXPECT_EQ(intAt(request.frame, 76), 0);
    EXPECT_EQ(request.frame.find(payload), std::string::npos);
    EXPECT_TRUE(request.decrypted);
    EXPECT_EQ(request.payload, payload);
}

TEST_F(Frame, NegativeTagIsTwosComplementLittleEndian)
{
    const ServerRequest request = exchange(37, -35, "x");
    ASSERT_GE(request.frame.size(), 28u);
    EXPECT_EQ(request.frame.substr(24, 4), std::string("\xDD\xFF\xFF\xFF", 4));
    EXPECT_EQ(request.minorOpcode, -35);
}

// Before a session the logon, the one request that travels then, names the null session id.
TEST_F(Frame, NullSessionIdTravelsWithTheLogon)
{
    talvessa::test::resetClientSession();
    const ServerRequest request = exchange(3, 1, "x");
    EXPECT_EQ(request.majorOpcode, 3);
    EXPECT_EQ(request.sessionId, INT_MIN);
    // INT_MIN is 0x80000000, so its low bytes come first as zeros. The length is passed because
    // the first zero would otherwise end the string.
    EXPECT_EQ(request.frame.substr(4, 4), std::string("\x00\x00\x00\x80", 4));
}

// The server counts the requests that reach it sealed under the all-zero key, whichever key it
// opens them with: the key of the session they name, or the all-zero key where they name none.
TEST_F(Frame, RequestsUnderTheZeroKeyAreCountedWhicheverKeyOpensThem)
{
    unsigned char sessionKey[Cryptographer::KeyLength];
    std::memcpy(sessionKey, Cryptographer::instance()->getEkey(), sizeof(sessionKey));
    const int openSession = MessageDispatcher::getSessionId();
    const struct
    {
        const char* name;
        bool underZeroKey;
        bool namesTheSession;
    } cases[] = {
        {"the session's key, naming the session", false, true},
        {"the all-zero key, naming the session", true, true},
        {"the all-zero key, naming no session", true, false},
        {"the session's key, naming no session", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the growth within one case is compared, so requests counted earlier do not matter.
        const std::size_t before = server.requestsUnderTheZeroKey();
        Message request(server.port(), TestServer::host());
        request.setMajorOpcode(37);
        request.setMinorOpcode(1);
        request.setSessionId(c.namesTheSession ? openSession : openSession + 1000);
        request.setBody("payload");
        request.encrypt(c.underZeroKey ? nullptr : sessionKey);
        // The count is read after the reply has come, when the server has surely taken in the
        // request.
        ASSERT_EQ(request.connect(), 0);
        ASSERT_NE(request.send(), -1);
        ASSERT_EQ(request.receive(), 0);
        EXPECT_EQ(server.requestsUnderTheZeroKey() - before, c.underZeroKey ? 1u : 0u);
    }
}

} // namespace
