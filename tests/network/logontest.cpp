// A whole logon over real TCP, then requests under the session it installed. The same cases run
// once with the build's local key pair and once, in a process of its own, with the key-file pair
// (an encrypted private key and its passphrase), each named by the environment.

#include "network/messagedispatcher.h"

#include "core/lib/registry.h"
#include "security/authcode.h"
#include "security/crypto.h"
#include "security/cryptographer.h"

#include "support/server/clientsession.h"
#include "support/server/testserver.h"

#include "authenticateuserreply3.pb.h"
#include "insertdictionaryrequest3.pb.h"
#include "selectdictionaryreply3.pb.h"
#include "selectdictionaryrequest3.pb.h"
#include "updateuserreply3.pb.h"
#include "updateuserrequest3.pb.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <string>

using talvessa::test::LogonOutcome;
using talvessa::test::LogonValues;
using talvessa::test::ServerKeys;
using talvessa::test::ServerRequest;
using talvessa::test::TestServer;
using testing::MatchesRegex;

namespace {

// The key-file pair is chosen only when the variable names a path inside the key-file directory;
// unset, or pointing anywhere else, it leaves the default options. rfind(prefix, 0) == 0 is a
// starts-with test, and the added slash keeps a sibling directory whose name merely begins the
// same from matching.
TestServer::Options serverOptions()
{
    TestServer::Options options;
    const char* privateKeyFile = std::getenv("TALVESSA_CLIENT_PRIVATE_KEY_FILE");
    if (privateKeyFile && std::string(privateKeyFile).rfind(ServerKeys::keyFileDirectory() + "/", 0) == 0)
        options.keys = ServerKeys::keyFiles();
    return options;
}

// The length is passed explicitly because a key is raw bytes: a zero byte inside it would end a C
// string early and shorten the copy. The result can be compared directly with the key the server
// holds.
std::string sessionKeyOfClient()
{
    const unsigned char* key = Cryptographer::instance()->getEkey();
    return std::string(reinterpret_cast<const char*>(key), 16);
}

// The logon fills every field of the user's record, so the record as the server keeps it
// arrives with every field present.
qelt::data::User withEveryField(qelt::data::User u)
{
    // Setting a field to its own value looks idle but marks it present: the getter yields the
    // default for an unset field, and the setter then records it as set. DebugString prints a
    // present zero or empty field and omits an absent one, so without this two equal records could
    // print differently.
    u.set_user_id(u.user_id());
    u.set_user_group_id(u.user_group_id());
    u.set_user_name(u.user_name());
    u.set_user_last_name(u.user_last_name());
    u.set_user_first_name(u.user_first_name());
    u.set_user_middle_name(u.user_middle_name());
    u.set_user_description(u.user_description());
    u.set_user_properties(u.user_properties());
    u.set_user_creation_date(u.user_creation_date());
    u.set_user_security_descriptor_password_length(u.user_security_descriptor_password_length());
    u.set_user_folder_id(u.user_folder_id());
    u.set_user_message_folder_id(u.user_message_folder_id());
    // The mutable accessor creates the sub-message when it is absent, which makes the descriptor
    // itself present too. The record was taken by value, so the caller's copy keeps its own field
    // presence.
    auto* sd = u.mutable_user_security_descriptor();
    sd->set_active(sd->active());
    sd->set_active_region(sd->active_region());
    sd->set_active_from(sd->active_from());
    sd->set_active_to(sd->active_to());
    sd->set_audits(sd->audits());
    sd->set_password(sd->password());
    sd->set_permissions(sd->permissions());
    sd->set_session_duration(sd->session_duration());
    sd->set_expiration_date(sd->expiration_date());
    sd->set_expiration_action(sd->expiration_action());
    return u;
}

class Logon : public testing::Test
{
protected:
    // Session, key and Registry are process-wide, so they are reset before each test as well as
    // after it; a test must not start with what another left behind. The two folder ids differ so
    // that swapping them shows in the record comparison. What addUser returns is kept, since the
    // tests need the user id it carries.
    void SetUp() override
    {
        talvessa::test::resetClientSession();
        qelt::data::User record;
        record.set_user_first_name("Alice");
        record.set_user_last_name("Liddell");
        record.set_user_folder_id(31);
        record.set_user_message_folder_id(32);
        record.mutable_user_security_descriptor()->set_audits(1 << 7);
        alice = server.addUser("alice", "secret", record);
    }

    void TearDown() override { talvessa::test::resetClientSession(); }

    // True only for a reply whose error pair is 0/0; a missing reply and a refusal both give
    // false. The reply text is handed over before that verdict, so it is filled on failure too. A
    // test that must tell the failures apart calls talvessa::test::exchange itself.
    bool exchange(int opcode, const std::string& payload, std::string* reply = nullptr)
    {
        const ExchangeFlight::Outcome outcome = talvessa::test::exchange(opcode, 1, payload);
        if (reply)
            *reply = outcome.reply;
        return outcome.replied && outcome.majorErcode == 0 && outcome.minorErcode == 0;
    }

    // Built anew with each test's fixture, before SetUp runs, so its users, sessions and recorded
    // requests start fresh and index 0 is the test's first request.
    TestServer server {serverOptions()};
    qelt::data::User alice;
};

TEST_F(Logon, InstallsTheSessionThatLaterRequestsTravelUnder)
{
    // Fatal on failure, because everything below relies on the installed key and session id.
    const LogonOutcome outcome = talvessa::test::logOn(server, "alice", "secret");
    ASSERT_TRUE(outcome.installed) << "auth code " << outcome.authCode;
    EXPECT_EQ(outcome.majorErcode, 0);
    EXPECT_EQ(outcome.minorErcode, 0);

    // The logon itself travelled under the all-zero key with the null session id.
    const ServerRequest logonRequest = server.requests().at(0);
    EXPECT_EQ(logonRequest.majorOpcode, 3);
    EXPECT_EQ(logonRequest.minorOpcode, 1);
    EXPECT_EQ(logonRequest.sessionId, INT_MIN);
    EXPECT_TRUE(logonRequest.decrypted);
    // The name and password are checked as hashes, computed here from the same plain text the
    // client was given.
    EXPECT_EQ(server.logons().at(0).userNameHash, HashUserName("alice"));
    EXPECT_EQ(server.logons().at(0).passwordHash, HashPassword("secret"));

    const int sessionId = MessageDispatcher::getSessionId();
    EXPECT_NE(sessionId, INT_MIN);
    // Both ends must hold the same 16 bytes, or no later payload would open.
    EXPECT_EQ(sessionKeyOfClient(), server.sessionKey(sessionId));
    EXPECT_FALSE(Cryptographer::instance()->isClear());
    EXPECT_THAT(MessageDispatcher::getSessionCreationDate(),
        MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}"));
    // Comparing the printed records covers all fields at once, and field presence as well as
    // values.
    EXPECT_EQ(Registry::instance()->getUser().DebugString(), withEveryField(alice).DebugString());

    // An insert and a select under the new key and session id.
    qelt::data::InsertDictionaryRequest insert;
    insert.mutable_dictionary()->set_dictionary_user_id(alice.user_id());
    insert.mutable_dictionary()->set_dictionary_word("quokka");
    ASSERT_TRUE(exchange(20, insert.SerializeAsString()));
    qelt::data::SelectDictionaryRequest select;
    select.set_dictionary_user_id(alice.user_id());
    std::string reply;
    ASSERT_TRUE(exchange(35, select.SerializeAsString(), &reply));
    qelt::data::SelectDictionaryReply words;
    ASSERT_TRUE(words.ParseFromString(reply));
    ASSERT_EQ(words.dictionary_size(), 1);
    EXPECT_EQ(words.dictionary(0).dictionary_word(), "quokka");
    // The logon is left out because it was sent before the session existed; the insert and the
    // select remain.
    for (const ServerRequest& request : server.requests()) {
        if (request.majorOpcode == 3)
            continue;
        SCOPED_TRACE(request.majorOpcode);
        EXPECT_EQ(request.sessionId, sessionId);
        EXPECT_TRUE(request.decrypted);
    }

    // Terminate ends the session on the server: a request under it is refused as a bad session,
    // and the old key opens nothing there.
    ASSERT_TRUE(exchange(4, ""));
    EXPECT_EQ(server.sessionKey(sessionId), "");
    // The fixture's helper would reduce this to false, while the test needs the error pair. The
    // terminate was sent as a bare exchange, so the client still holds its old key and session id
    // and can send under them.
    const ExchangeFlight::Outcome late = talvessa::test::exchange(35, 1, select.SerializeAsString());
    EXPECT_TRUE(late.replied);
    // The refusal is itself a reply: replied is true and the major code carries the reason.
    EXPECT_EQ(late.majorErcode, 66);
    EXPECT_FALSE(server.requests().back().decrypted);
}

TEST_F(Logon, LogOffClearsTheClientSession)
{
    ASSERT_TRUE(talvessa::test::logOn(server, "alice", "secret").installed);
    // Read before the log-off, which clears the client's state; the server is asked about this id
    // afterwards.
    const int sessionId = MessageDispatcher::getSessionId();
    EXPECT_TRUE(talvessa::test::logOff());
    EXPECT_TRUE(Cryptographer::instance()->isClear());
    EXPECT_EQ(server.sessionKey(sessionId), "");
    EXPECT_EQ(server.requests().back().majorOpcode, 4);
    // The terminate has no payload, so its frame is the size of any empty request, header and
    // sealing data alone.
    EXPECT_EQ(server.requests().back().frame.size(), 112u);
}

// The server changes only the password of the session's own user; the next logon then needs the
// new password.
TEST_F(Logon, PasswordChangeAppliesToTheSessionUserOnly)
{
    const qelt::data::User bob = server.addUser("bob", "hunter2");
    ASSERT_TRUE(talvessa::test::logOn(server, "alice", "secret").installed);

    // Both the transport result and the reply's return code matter: a refused change still comes
    // back with the pair 0/0 and shows only as return code 0. The checks inside are EXPECT because
    // ASSERT returns void and cannot stand in a lambda that returns a value.
    auto changePassword = [this](int userId, const std::string& password) {
        qelt::data::UpdateUserRequest update;
        update.mutable_user()->set_user_id(userId);
        update.mutable_user()->mutable_user_security_descriptor()->set_password(
            EncodePassword(HashPassword(password)));
        std::string payload;
        qelt::data::UpdateUserReply reply;
        EXPECT_TRUE(exchange(65, update.SerializeAsString(), &payload));
        EXPECT_TRUE(reply.ParseFromString(payload));
        return reply.return_code();
    };
    // Tried under alice's session, so it must change nothing; bob's logon with his first password
    // at the end confirms that.
    EXPECT_EQ(changePassword(bob.user_id(), "stolen"), 0);
    EXPECT_NE(changePassword(alice.user_id(), "better"), 0);
    ASSERT_TRUE(talvessa::test::logOff());

    // A refused logon leaves no session behind, so the next attempt needs no log-off before it.
    EXPECT_FALSE(talvessa::test::logOn(server, "alice", "secret").installed);
    EXPECT_TRUE(talvessa::test::logOn(server, "alice", "better").installed);
    ASSERT_TRUE(talvessa::test::logOff());
    EXPECT_TRUE(talvessa::test::logOn(server, "bob", "hunter2").installed);
}

TEST_F(Logon, RefusedCredentialsInstallNothing)
{
    struct Case
    {
        const char* name;
        const char* password;
        bool nameFound;
        bool passwordDecoded;
    };
    // No user bob is added in this test, so that name is unknown and the password is never
    // reached. "Secret" differs from the real password only in case, and the empty password is
    // refused like any wrong one.
    const Case cases[] = {
        {"bob", "secret", false, false},
        {"alice", "Secret", true, false},
        {"alice", "", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.password);
        const LogonOutcome outcome = talvessa::test::logOn(server, c.name, c.password);
        // Refused credentials are an ordinary answer with major code 0; the refusal is in the
        // reply's flags, unlike a server error pair.
        EXPECT_TRUE(outcome.exchanged);
        EXPECT_EQ(outcome.majorErcode, 0);
        EXPECT_EQ(outcome.userNameFound, c.nameFound);
        EXPECT_EQ(outcome.userPasswordDecoded, c.passwordDecoded);
        EXPECT_FALSE(outcome.userSessionInserted);
        EXPECT_FALSE(outcome.installed);
        EXPECT_TRUE(Cryptographer::instance()->isClear());
        EXPECT_FALSE(Registry::instance()->getUser().has_user_security_descriptor());
    }
}

TEST_F(Logon, SameClientTimestampOnEveryAttempt)
{
    talvessa::test::logOn(server, "alice", "wrong");
    talvessa::test::logOn(server, "alice", "secret");
    const auto logons = server.logons();
    ASSERT_EQ(logons.size(), 2u);
    EXPECT_EQ(logons[0].clientTimestamp, logons[1].clientTimestamp);
    // MatchesRegex must match the whole text, so trailing fractions or a zone would fail. The date
    // and time are joined by T here, where the session creation date has a blank.
    EXPECT_THAT(
        logons[0].clientTimestamp, MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}"));
}

// A reply that decrypts but carries a value of the wrong form installs nothing: the key stays
// zero and the Registry empty. The transport has still adopted the reply header's session id.
struct MalformedCase
{
    const char* name;
    // Edits the plain text values of the logon; editReply below edits the reply message, such as
    // the lengths stated beside its encrypted bytes. Either may be empty, and the test then skips
    // it.
    std::function<void(LogonValues&)> editValues;
    std::function<void(qelt::data::AuthenticateUserReply&)> editReply;
};

// Each case breaks one thing. Dropping a character makes the key text 33 long, while replacing two
// characters with "zz" keeps its length and spoils only the digits. 99999999999 is all digits but
// exceeds the int maximum of 2147483647. The last two leave the values intact and misstate a
// length: zero, or 100000 for far fewer bytes.
const MalformedCase malformedCases[] = {
    {"KeyTextOf33Characters", [](LogonValues& v) { v.encryptionKey.pop_back(); }, {}},
    {"KeyTextNotHex", [](LogonValues& v) { v.encryptionKey.replace(2, 2, "zz"); }, {}},
    {"SessionIdNotDecimal", [](LogonValues& v) { v.sessionId = "session"; }, {}},
    {"UserIdNotDecimal", [](LogonValues& v) { v.userId = "abc"; }, {}},
    {"FolderIdOutOfRange", [](LogonValues& v) { v.userFolderId = "99999999999"; }, {}},
    {"UserIdLengthZero", {}, [](qelt::data::AuthenticateUserReply& r) { r.set_encrypted_user_id_len(0); }},
    {"KeyLengthBeyondItsBytes", {},
        [](qelt::data::AuthenticateUserReply& r) { r.set_encrypted_encryption_key_len(100000); }},
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second testing::Test
// base beside the one from Logon.
class MalformedLogonReply : public Logon, public testing::WithParamInterface<MalformedCase>
{
};

TEST_P(MalformedLogonReply, InstallsNothing)
{
    const MalformedCase& c = GetParam();
    // Taken before the edit, since the SessionIdNotDecimal case overwrites the text and atoi would
    // then give 0. The hook refers to locals of this body, so no logon may run once it has
    // returned.
    int headerSession = 0;
    server.setLogonValuesHook([&](LogonValues& values) {
        headerSession = std::atoi(values.sessionId.c_str());
        if (c.editValues)
            c.editValues(values);
    });
    if (c.editReply)
        server.setLogonReplyHook(c.editReply);

    LogonOutcome outcome;
    // Text that is no number, or one out of range, must end in an auth code and not in an
    // exception. The outcome is declared outside the macro so that the checks below can read it.
    ASSERT_NO_THROW(outcome = talvessa::test::logOn(server, "alice", "secret"));
    EXPECT_TRUE(outcome.exchanged);
    // The credentials were good and the server did open a session; the logon fails only when the
    // client reads the values.
    EXPECT_TRUE(outcome.userSessionInserted);
    EXPECT_EQ(outcome.authCode, AUTH_CODE_DECRYPT_ERROR);
    EXPECT_FALSE(outcome.installed);
    EXPECT_TRUE(Cryptographer::instance()->isClear());
    EXPECT_FALSE(Registry::instance()->getUser().has_user_security_descriptor());
    EXPECT_EQ(MessageDispatcher::getSessionId(), headerSession);
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Values, MalformedLogonReply, testing::ValuesIn(malformedCases),
    [](const testing::TestParamInfo<MalformedCase>& info) { return info.param.name; });

TEST_F(Logon, ServerErrorPairIsReportedAndInstallsNothing)
{
    // Replaces the server's own answer to the logon opcode, so even correct credentials meet the
    // error pair 90/0. The exchange still counts as made, because a reply arrived.
    server.setHandler(3, [](const ServerRequest&) { return talvessa::test::ServerReply::error(90, 0); });
    const LogonOutcome outcome = talvessa::test::logOn(server, "alice", "secret");
    EXPECT_TRUE(outcome.exchanged);
    EXPECT_EQ(outcome.majorErcode, 90);
    EXPECT_FALSE(outcome.installed);
    EXPECT_TRUE(Cryptographer::instance()->isClear());
}

} // namespace
