// The client side of the logon handshake: what the request carries for the server, and which
// replies install a session and which are refused.

#include "security/clientauthenticationcontext.h"

#include "support/logcapture.h"
#include "support/server/rsa.h"
#include "support/server/testserver.h"
#include "support/settingsscope.h"

#include "authenticateuserreply3.pb.h"
#include "authenticateuserrequest3.pb.h"
#include "user3.pb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <ace/Log_Msg.h>
#include <openssl/evp.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

using qelt::data::AuthenticateUserReply;
using qelt::data::AuthenticateUserRequest;
using qelt::data::User;
using talvessa::test::encryptLogonValues;
using talvessa::test::LogCapture;
using talvessa::test::LogonValues;
using talvessa::test::RsaKey;
using talvessa::test::ServerKeys;
using testing::HasSubstr;
using testing::MatchesRegex;

namespace {

// The two hashes differ in their letter, so a request that swapped name and password would fail
// the comparison after decryption.
const std::string NameHash(64, 'A');
const std::string PasswordHash(64, 'B');

// The plain texts of a valid logon reply, before encryption. Each user value has its counterpart
// in sampleUser(), so the two functions must be changed together; the timestamp, key and session
// id are not part of the user record and are compared by literal in the tests.
LogonValues sampleValues()
{
    LogonValues v;
    v.serverTimestamp = "2024-05-06 07:08:09";
    // The key text has 34 characters: two in front, then 32 hexadecimal digits. The key cases
    // further down edit it by position and depend on this length.
    v.encryptionKey = "0100112233445566778899AABBCCDDEEFF";
    v.sessionId = "42";
    // A negative number, so that the sign has to survive the conversion from text to the integer
    // field.
    v.userId = "-7";
    v.userGroupId = "3";
    v.userName = NameHash;
    v.userLastName = "Doe";
    v.userFirstName = "Jane";
    v.userMiddleName = "Q";
    // Blanks and an equals sign show that the text is taken over as it stands.
    v.userDescription = "a = b";
    v.userProperties = "5";
    v.userCreationDate = "2020-01-02 03:04:05";
    v.active = "8191";
    v.activeRegion = "Europe/Paris";
    v.activeFrom = "08:00:00";
    v.activeTo = "18:00:00";
    v.audits = "1048575";
    v.password = std::string(64, 'C');
    v.permissions = "4095";
    v.sessionDuration = "3600";
    v.expirationDate = "9999-12-31 00:00:00";
    v.expirationAction = "1";
    v.userSecurityDescriptorPasswordLength = "8";
    v.userFolderId = "11";
    v.userMessageFolderId = "12";
    return v;
}

// The record that decryptReply() must build from sampleValues(). Numbers are integers here and
// texts there, so comparing the two also checks the conversions.
User sampleUser()
{
    User u;
    u.set_user_id(-7);
    u.set_user_group_id(3);
    u.set_user_name(NameHash);
    u.set_user_last_name("Doe");
    u.set_user_first_name("Jane");
    u.set_user_middle_name("Q");
    u.set_user_description("a = b");
    u.set_user_properties(5);
    u.set_user_creation_date("2020-01-02 03:04:05");
    // The logon limits, password and permissions go into a nested message, whose presence the
    // refusal cases use to see how far the decryption came.
    auto* sd = u.mutable_user_security_descriptor();
    sd->set_active(8191);
    sd->set_active_region("Europe/Paris");
    sd->set_active_from("08:00:00");
    sd->set_active_to("18:00:00");
    sd->set_audits(1048575);
    sd->set_password(std::string(64, 'C'));
    sd->set_permissions(4095);
    sd->set_session_duration(3600);
    sd->set_expiration_date("9999-12-31 00:00:00");
    sd->set_expiration_action(1);
    u.set_user_security_descriptor_password_length(8);
    u.set_user_folder_id(11);
    u.set_user_message_folder_id(12);
    return u;
}

std::string localFile(const char* name)
{
    return ServerKeys::localKeyDirectory() + "/" + name;
}

// Whether the environment names the client's halves of the build's local pair, as every test
// entry does (and the test server does for a program run by hand).
bool environmentNamesTheLocalPair()
{
    // Has to run before the variables are read, since it may be what sets them.
    ServerKeys::nameLocalClientHalves();
    const char* privateFile = std::getenv("TALVESSA_CLIENT_PRIVATE_KEY_FILE");
    const char* publicFile = std::getenv("TALVESSA_SERVER_PUBLIC_KEY_FILE");
    // Each pointer is tested before the comparison, because an unset variable gives null. The
    // comparison with a std::string is by content.
    return privateFile && privateFile == localFile("client_private.pem") && publicFile
        && publicFile == localFile("server_public.pem");
}

// These cases use the local pair that the environment names; the key-file runs name other files
// and have their own suites below.
class LocalPairContext : public testing::Test
{
protected:
    // A skip in SetUp also keeps the test body from running, so the tests of this fixture and of
    // the fixtures derived from it may use the context without testing it for null.
    void SetUp() override
    {
        if (!environmentNamesTheLocalPair())
            GTEST_SKIP() << "runs with the local pair";
        // The capture lives only as long as SetUp, so the warnings of the constructor are copied
        // into a member for the test that examines them.
        LogCapture capture;
        context = std::make_unique<ClientAuthenticationContext>();
        constructionWarnings = capture.qtTexts(QtWarningMsg);
        // The hashes are set for each test because encryptRequest() takes them from the context
        // and not from its argument.
        context->setUserNameHash(NameHash);
        context->setUserPasswordHash(PasswordHash);
    }

    std::unique_ptr<ClientAuthenticationContext> context;
    QStringList constructionWarnings;
    // The client holds only its own private key and the server's public one, so reading back a
    // request takes the server's private half. As a member initializer this runs before SetUp,
    // even for a test that is then skipped.
    const RsaKey serverPrivateKey = RsaKey::fromPrivatePem(ServerKeys::localPair().serverPrivateKeyPem);
};

TEST_F(LocalPairContext, LoadsThePairTheEnvironmentNamesWithoutWarning)
{
    // The warnings are joined into the failure message so that a failed load gives its reason.
    EXPECT_TRUE(constructionWarnings.isEmpty()) << constructionWarnings.join('\n').toStdString();
    EXPECT_EQ(context->keySource(), ClientAuthenticationContext::KeySource::Environment);
    EXPECT_EQ(context->keyState(), ClientAuthenticationContext::KeyState::Loaded);
    EXPECT_EQ(context->privateKeyFileName(), localFile("client_private.pem"));
    EXPECT_EQ(context->publicKeyFileName(), localFile("server_public.pem"));
}

// The build makes the key files outside every program, their private halves readable by their
// owner only.
TEST(LocalPair, PrivateHalvesAreTheOwnersAlone)
{
    const struct
    {
        // The first four files are the local pair; the last two are the private halves of the pair
        // used by the key-file runs.
        const std::string file;
        mode_t mode;
    } files[] {
        {localFile("client_private.pem"), 0600},
        {localFile("server_private.pem"), 0600},
        {localFile("client_public.pem"), 0644},
        {localFile("server_public.pem"), 0644},
        {ServerKeys::keyFileDirectory() + "/client_private.pem", 0600},
        {ServerKeys::keyFileDirectory() + "/server_private.pem", 0600},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.file);
        // The struct keyword is needed because the function stat hides the type of the same name.
        struct stat info
        {
        };
        // Stops at a missing file; the mode check would otherwise report on a record that was
        // never filled.
        ASSERT_EQ(::stat(f.file.c_str(), &info), 0);
        // st_mode holds the file type as well, so the mask keeps just the nine permission bits.
        // 0600 is read and write for the owner alone, 0644 adds reading for everyone else.
        EXPECT_EQ(info.st_mode & 0777, f.mode);
    }
}

TEST_F(LocalPairContext, RequestCarriesTheHashesAndTimestampForTheServerOnly)
{
    AuthenticateUserRequest request;
    ASSERT_EQ(context->encryptRequest(request), AUTH_CODE_SUCCESS);

    // An RSA ciphertext is as long as the key's modulus, so 256 bytes mean a 2048-bit key,
    // whatever the length of the text. The length fields must agree with the size of the bytes
    // sent.
    EXPECT_EQ(request.encrypted_user_name_len(), 256);
    EXPECT_EQ(request.encrypted_user_password_len(), 256);
    EXPECT_EQ(request.encrypted_client_time_stamp_len(), 256);
    EXPECT_EQ(request.encrypted_user_name().size(), 256u);
    // Only the holder of the server's private key can recover the hash, which shows that the
    // request was encrypted with the matching public key.
    EXPECT_EQ(serverPrivateKey.decrypt(request.encrypted_user_name()), NameHash);
    EXPECT_EQ(serverPrivateKey.decrypt(request.encrypted_user_password()), PasswordHash);
    const std::string timestamp = serverPrivateKey.decrypt(request.encrypted_client_time_stamp());
    // The client's timestamp has a T between date and time, unlike the server's in sampleValues(),
    // which has a blank.
    EXPECT_THAT(timestamp, MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}"));
    // The context must keep the very timestamp it sent, and not take the time again when asked.
    EXPECT_EQ(timestamp, context->getClientTimestamp());
}

TEST_F(LocalPairContext, TwoAttemptsSendTheSameTimestampUnderDifferentCiphertexts)
{
    AuthenticateUserRequest first;
    AuthenticateUserRequest second;
    ASSERT_EQ(context->encryptRequest(first), AUTH_CODE_SUCCESS);
    ASSERT_EQ(context->encryptRequest(second), AUTH_CODE_SUCCESS);
    // The encryption is randomised, so equal texts give different bytes. Equal ciphertexts would
    // let an observer see that two attempts carry the same value.
    EXPECT_NE(first.encrypted_client_time_stamp(), second.encrypted_client_time_stamp());
    EXPECT_EQ(serverPrivateKey.decrypt(first.encrypted_client_time_stamp()),
        serverPrivateKey.decrypt(second.encrypted_client_time_stamp()));
}

TEST_F(LocalPairContext, MissingKeyGivesTheKeyContextError)
{
    // The null key passed below must be noticed before any output is allocated, so the pointer is
    // expected to be still empty after both calls.
    std::unique_ptr<unsigned char[]> out;
    unsigned long length = 7;
    EXPECT_EQ(context->encryptDataWithPublicKey("text", out, length, nullptr), AUTH_CODE_PKEY_CTX_ERROR);
    EXPECT_EQ(context->decryptEncryptedDataWithPrivateKey("text", 4, out, length, nullptr),
        AUTH_CODE_PKEY_CTX_ERROR);
    EXPECT_EQ(out, nullptr);
}

TEST_F(LocalPairContext, PassphraseIsTheConstantToThirtyTwoDigits)
{
    const std::string passphrase = context->getPassphrase();
    // A zero, a decimal point and 16 to 32 further digits. The second call must give the identical
    // text, as a passphrase that varied between calls could not open the same key twice.
    EXPECT_THAT(passphrase, MatchesRegex("0\\.[0-9]{16,32}"));
    EXPECT_EQ(context->getPassphrase(), passphrase);
}

TEST_F(LocalPairContext, ValidReplyFillsTheWholeUserRecordAndTheSessionTexts)
{
    User user;
    ASSERT_EQ(context->decryptReply(encryptLogonValues(sampleValues(), ServerKeys::localPair()), user),
        AUTH_CODE_SUCCESS);
    // The text form lists the fields that are set, so a missing or additional field fails as well
    // as a wrong value, and the failure message shows both records.
    EXPECT_EQ(user.DebugString(), sampleUser().DebugString());
    // These three values have no place in the user record; the context keeps them itself.
    EXPECT_EQ(context->getDecryptedServerTimestamp(), "2024-05-06 07:08:09");
    EXPECT_EQ(context->getDecryptedServerEncryptionKey(), "0100112233445566778899AABBCCDDEEFF");
    EXPECT_EQ(context->getDecryptedServerSessionId(), "42");
}

TEST_F(LocalPairContext, ClearingSecretsWipesTheKeyTextButKeepsTheSession)
{
    User user;
    ASSERT_EQ(context->decryptReply(encryptLogonValues(sampleValues(), ServerKeys::localPair()), user),
        AUTH_CODE_SUCCESS);
    context->clearSecrets();
    // The capture starts after the wipe, so the one error counted below can only come from reading
    // the key text.
    LogCapture capture;
    EXPECT_EQ(context->getDecryptedServerEncryptionKey(), "");
    // Counted before the session id is read: an empty value logs an error when it is read, and the
    // session id must still be there.
    EXPECT_EQ(capture.aceTexts(LM_ERROR).size(), 1);
    EXPECT_EQ(context->getDecryptedServerSessionId(), "42");
}

// Reading a value too early gives an empty string and one logged error per read, and does not stop
// the program. The logged text contains the condition that failed, which tells the reader which
// value was missing.
TEST_F(LocalPairContext, NothingDecryptedYetReadsEmptyWithAnAssertion)
{
    LogCapture capture;
    EXPECT_EQ(context->getDecryptedServerSessionId(), "");
    EXPECT_EQ(context->getDecryptedServerTimestamp(), "");
    const QStringList errors = capture.aceTexts(LM_ERROR);
    ASSERT_EQ(errors.size(), 2);
    EXPECT_THAT(errors[0].toStdString(), HasSubstr("m_decryptedServerSessionId.length > 0"));
}

// A reply whose values are not what the client expects is refused with an AuthCode; nothing is
// thrown, whatever the server sent.
struct ReplyCase
{
    // Becomes the last part of the test name, so it must be unique and consist of letters and
    // digits.
    const char* name;
    // Changes the plain texts before encryption, for a reply that decrypts well but has unexpected
    // contents.
    std::function<void(LogonValues&)> editValues;
    // Changes the reply after encryption, for lengths that do not fit their bytes and for
    // ciphertexts that cannot be decrypted.
    std::function<void(AuthenticateUserReply&)> editReply;
    AuthCode expected;
    // Looks at what the context and the user record hold after the call. A refusal does not empty
    // them, so several cases fix exactly which values remain.
    std::function<void(const ClientAuthenticationContext&, const User&)> check;
};

// The three empty functions fill the columns that a case does not need, because calling an empty
// std::function would throw.
void noValues(LogonValues&)
{ }
void noReply(AuthenticateUserReply&)
{ }
void noCheck(const ClientAuthenticationContext&, const User&)
{ }

// The cases show the order in which values are taken: the timestamp and the key text come before
// the session id, and the user values follow it. The key text must have 34 characters, so removing
// one or adding one is refused. Index 33 is its last digit, where G is no hexadecimal digit,
// whereas a z at index 0 is accepted. Ciphertexts have 256 bytes, so stated lengths of 0, 257, -1
// and 100 are refused alike.
const ReplyCase replyCases[] = {
    {"LowerCaseKeyDigits", [](LogonValues& v) { v.encryptionKey = "0100112233445566778899aabbccddeeff"; },
        noReply, AUTH_CODE_SUCCESS, noCheck},
    {"KeyTextOf33Characters", [](LogonValues& v) { v.encryptionKey.pop_back(); }, noReply,
        AUTH_CODE_DECRYPT_ERROR,
        [](const ClientAuthenticationContext& c, const User& u) {
            // The bad key text ends the reply before the session id is stored, so no session can
            // be taken from it.
            EXPECT_EQ(c.getDecryptedServerSessionId(), "");
            EXPECT_FALSE(u.has_user_security_descriptor());
        }},
    {"KeyTextOf35Characters", [](LogonValues& v) { v.encryptionKey += "0"; }, noReply,
        AUTH_CODE_DECRYPT_ERROR, noCheck},
    {"KeyTextWithANonHexDigit", [](LogonValues& v) { v.encryptionKey[33] = 'G'; }, noReply,
        AUTH_CODE_DECRYPT_ERROR, noCheck},
    {"KeyPrefixIsNotExamined", [](LogonValues& v) { v.encryptionKey[0] = 'z'; }, noReply, AUTH_CODE_SUCCESS,
        noCheck},
    {"SessionIdNotANumber", [](LogonValues& v) { v.sessionId = "abc"; }, noReply, AUTH_CODE_DECRYPT_ERROR,
        noCheck},
    {"SessionIdBeyond32Bits", [](LogonValues& v) { v.sessionId = "2147483648"; }, noReply,
        AUTH_CODE_DECRYPT_ERROR, noCheck},
    {"SessionIdWithTrailingText", [](LogonValues& v) { v.sessionId = "12abc"; }, noReply, AUTH_CODE_SUCCESS,
        [](const ClientAuthenticationContext& c, const User&) {
            // The leading 12 is enough for the value to pass as a number, but the session id is
            // kept as the whole text. A number field of the user record, in contrast, keeps only
            // the 12, as the properties case shows.
            EXPECT_EQ(c.getDecryptedServerSessionId(), "12abc");
        }},
    {"UserIdNotANumber", [](LogonValues& v) { v.userId = "x1"; }, noReply, AUTH_CODE_DECRYPT_ERROR,
        [](const ClientAuthenticationContext& c, const User& u) {
            // The session id came before the failing user id and stays readable although the reply
            // was refused. Callers must therefore go by the returned code and not by the presence
            // of a session id.
            EXPECT_EQ(c.getDecryptedServerSessionId(), "42");
            // The oneof case tells an unset id from an id of 0, which the plain getter would not.
            EXPECT_EQ(u.user_id_enum_case(), User::USER_ID_ENUM_NOT_SET);
        }},
    {"PropertiesWithTrailingText", [](LogonValues& v) { v.userProperties = "12abc"; }, noReply,
        AUTH_CODE_SUCCESS,
        [](const ClientAuthenticationContext&, const User& u) { EXPECT_EQ(u.user_properties(), 12); }},
    {"PropertiesNotANumber", [](LogonValues& v) { v.userProperties = "abc"; }, noReply,
        AUTH_CODE_DECRYPT_ERROR,
        [](const ClientAuthenticationContext&, const User& u) {
            // Fields stored before the bad value stay in the record; the properties themselves
            // must stay unset and not become 0.
            EXPECT_EQ(u.user_id(), -7);
            EXPECT_EQ(u.user_description(), "a = b");
            EXPECT_EQ(u.user_properties_enum_case(), User::USER_PROPERTIES_ENUM_NOT_SET);
        }},
    {"UserIdLengthZero", noValues, [](AuthenticateUserReply& r) { r.set_encrypted_user_id_len(0); },
        AUTH_CODE_DECRYPT_ERROR,
        [](const ClientAuthenticationContext& c, const User&) {
            // A zero length is an error and is not read as an empty value; what was decrypted
            // before it is kept.
            EXPECT_EQ(c.getDecryptedServerSessionId(), "42");
            EXPECT_EQ(c.getDecryptedServerTimestamp(), "2024-05-06 07:08:09");
        }},
    {"LengthBeyondItsBytes", noValues, [](AuthenticateUserReply& r) { r.set_encrypted_session_id_len(257); },
        AUTH_CODE_DECRYPT_ERROR, noCheck},
    {"NegativeLength", noValues, [](AuthenticateUserReply& r) { r.set_encrypted_server_time_stamp_len(-1); },
        AUTH_CODE_DECRYPT_ERROR, noCheck},
    {"ShortLength", noValues, [](AuthenticateUserReply& r) { r.set_encrypted_user_folder_id_len(100); },
        AUTH_CODE_DECRYPT_ERROR, noCheck},
    {"GarbageCiphertext", noValues,
        [](AuthenticateUserReply& r) { r.set_encrypted_encryption_key(std::string(256, '\x42')); },
        AUTH_CODE_DECRYPT_ERROR, noCheck},
    {"MissingValues", noValues, [](AuthenticateUserReply& r) { r.Clear(); }, AUTH_CODE_DECRYPT_ERROR,
        noCheck},
    // The values are decrypted side by side; one that fails among them ends the reply where a
    // decryption one after the other would: what came before it is kept, nothing after it.
    {"GarbageInOneUserValue", noValues,
        [](AuthenticateUserReply& r) { r.set_encrypted_user_description(std::string(256, '\x42')); },
        AUTH_CODE_DECRYPT_ERROR,
        [](const ClientAuthenticationContext& c, const User& u) {
            // The description is the damaged value: the id and middle name before it are stored,
            // while the description, the properties after it and the nested security descriptor
            // are not.
            EXPECT_EQ(c.getDecryptedServerSessionId(), "42");
            EXPECT_EQ(u.user_id(), -7);
            EXPECT_EQ(u.user_middle_name(), "Q");
            EXPECT_EQ(u.user_description_enum_case(), User::USER_DESCRIPTION_ENUM_NOT_SET);
            EXPECT_EQ(u.user_properties_enum_case(), User::USER_PROPERTIES_ENUM_NOT_SET);
            EXPECT_FALSE(u.has_user_security_descriptor());
        }},
    {"GarbageInTheLastValue", noValues,
        [](AuthenticateUserReply& r) { r.set_encrypted_user_message_folder_id(std::string(256, '\x42')); },
        AUTH_CODE_DECRYPT_ERROR,
        [](const ClientAuthenticationContext&, const User& u) {
            // The folder id precedes the damaged value and is kept, so the record is nearly
            // complete and still refused.
            EXPECT_EQ(u.user_folder_id(), 11);
            EXPECT_EQ(u.user_message_folder_id_enum_case(), User::USER_MESSAGE_FOLDER_ID_ENUM_NOT_SET);
        }},
    {"SessionIdRefusedBeforeAGarbageUserValue", [](LogonValues& v) { v.sessionId = "abc"; },
        [](AuthenticateUserReply& r) { r.set_encrypted_user_id(std::string(256, '\x42')); },
        AUTH_CODE_DECRYPT_ERROR,
        [](const ClientAuthenticationContext& c, const User& u) {
            // Two values are bad here. The session id comes first in order, so the reply ends
            // there even if the damaged user id is detected earlier by a parallel decryption, and
            // the user record remains empty.
            EXPECT_EQ(c.getDecryptedServerTimestamp(), "2024-05-06 07:08:09");
            EXPECT_EQ(c.getDecryptedServerSessionId(), "");
            EXPECT_EQ(u.ByteSizeLong(), 0u);
        }},
};

// Adds the table row as parameter to the fixture, whose SetUp gives each case a fresh context.
// Nothing decrypted in one case can therefore be seen by the next.
class LogonReply : public LocalPairContext, public testing::WithParamInterface<ReplyCase>
{
};

TEST_P(LogonReply, IsAcceptedOrRefusedWithItsCode)
{
    const ReplyCase& c = GetParam();
    LogonValues values = sampleValues();
    // The order of the two edits matters: the texts have to be changed before they are encrypted,
    // the lengths and ciphertexts can be changed only afterwards.
    c.editValues(values);
    AuthenticateUserReply reply = encryptLogonValues(values, ServerKeys::localPair());
    c.editReply(reply);
    User user;
    AuthCode code = AUTH_CODE_SUCCESS;
    // The assignment is inside the macro so that the code remains available for the comparison
    // after it.
    ASSERT_NO_THROW(code = context->decryptReply(reply, user));
    EXPECT_EQ(code, c.expected);
    // Some checks read values that were never stored, which logs an error each time; the capture
    // takes up those expected messages.
    LogCapture quiet;
    c.check(*context, user);
}

// Names each test after its row, so a failure shows the case and a single case can be selected by
// a filter.
INSTANTIATE_TEST_SUITE_P(Cases, LogonReply, testing::ValuesIn(replyCases),
    [](const testing::TestParamInfo<ReplyCase>& info) { return info.param.name; });

TEST_F(LocalPairContext, ReplyForAnotherClientKeyIsRefused)
{
    User user;
    // The values are the valid ones and only the key pair differs, so the refusal can have no
    // other reason than the key.
    EXPECT_EQ(context->decryptReply(encryptLogonValues(sampleValues(), ServerKeys::keyFiles()), user),
        AUTH_CODE_DECRYPT_ERROR);
}

// prepare() builds the process's instance on a thread of its own; instance() waits for it and
// hands out that one, which then works as any other.
TEST(PreparedInstance, IsTheOneHandedOutOnceReady)
{
    // Tested before prepare() is called, because the instance reads the environment once and then
    // serves the whole process.
    if (!environmentNamesTheLocalPair())
        GTEST_SKIP() << "runs with the local pair";
    LogCapture capture;
    ClientAuthenticationContext::prepare();
    // A second call must neither build a second instance nor disturb the one that may still be
    // under construction.
    ClientAuthenticationContext::prepare();
    ClientAuthenticationContext* const context = ClientAuthenticationContext::instance();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(ClientAuthenticationContext::instance(), context);
    // Read only after instance() has returned; earlier, the other thread might not have finished
    // loading the keys and a warning could be missed.
    EXPECT_TRUE(capture.qtTexts(QtWarningMsg).isEmpty());
    EXPECT_EQ(context->keyState(), ClientAuthenticationContext::KeyState::Loaded);

    context->setUserNameHash(NameHash);
    context->setUserPasswordHash(PasswordHash);
    AuthenticateUserRequest request;
    ASSERT_EQ(context->encryptRequest(request), AUTH_CODE_SUCCESS);
    User user;
    ASSERT_EQ(context->decryptReply(encryptLogonValues(sampleValues(), ServerKeys::localPair()), user),
        AUTH_CODE_SUCCESS);
    EXPECT_EQ(user.DebugString(), sampleUser().DebugString());
    // The instance outlives this test, so its decrypted key text is wiped here.
    context->clearSecrets();
}

// Loading keys from PEM texts and files, one failure at a time.
class KeyLoading : public LocalPairContext
{
protected:
    // Frees whatever the last load left behind. EVP_PKEY_free accepts null, so a skipped test or a
    // failed load needs no separate treatment.
    void TearDown() override
    {
        EVP_PKEY_free(privateKey);
        EVP_PKEY_free(publicKey);
    }

    // A file of the second pair, whose private key is encrypted with a passphrase; localFile()
    // names files of the local pair.
    std::string file(const char* name) const { return ServerKeys::keyFileDirectory() + "/" + name; }

    // The loading functions take both pointers by reference and fill them, and the fixture owns
    // the keys they return.
    EVP_PKEY* privateKey = nullptr;
    EVP_PKEY* publicKey = nullptr;
};

TEST_F(KeyLoading, FromTextsInMemory)
{
    const std::string privateText = talvessa::test::readFile(localFile("client_private.pem"));
    const std::string publicText = talvessa::test::readFile(localFile("server_public.pem"));
    // These pointers and the table below refer into the two strings, which must therefore stay
    // unchanged while the cases run.
    const char* const privatePem = privateText.c_str();
    const char* const publicPem = publicText.c_str();
    struct Case
    {
        const char* what;
        const char* privatePem;
        const char* publicPem;
        // The code tells the causes apart: a null text is a buffer error for either key, while an
        // unreadable text has one code for the public key and another for the private one. A
        // public key in place of the private one counts as unreadable.
        AuthCode expected;
    };
    const Case cases[] = {
        {"both keys", privatePem, publicPem, AUTH_CODE_SUCCESS},
        {"no public text", privatePem, nullptr, AUTH_CODE_BUFFER_ERROR},
        {"public text garbage", privatePem, "garbage", AUTH_CODE_PUBLIC_KEY_BUFFER_ERROR},
        {"no private text", nullptr, publicPem, AUTH_CODE_BUFFER_ERROR},
        {"private text garbage", "garbage", publicPem, AUTH_CODE_PRIVATE_KEY_ERROR},
        {"public key as private", publicPem, publicPem, AUTH_CODE_PRIVATE_KEY_ERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(context->ephemeralKeysMode(c.privatePem, c.publicPem, privateKey, publicKey), c.expected);
    }
}

TEST_F(KeyLoading, FromFiles)
{
    // Kept in a variable because the table stores pointers to its characters.
    const std::string passphrase = ServerKeys::keyFilePassphrase();
    struct Case
    {
        const char* what;
        std::string privateFile;
        std::string publicFile;
        const char* passphrase;
        // A file that cannot be opened gives the key-file error for either key. A file that opens
        // but holds the wrong kind of key, or needs a passphrase that is missing or wrong, gives
        // the error of that key.
        AuthCode expected;
        // The public key is loaded first, so it is present even when the private key then fails.
        // Whoever calls perpetualKeysMode() has to free it in that case too.
        bool publicLoaded;
    };
    const Case cases[] = {
        {"both files", file("client_private.pem"), file("server_public.pem"), passphrase.c_str(),
            AUTH_CODE_SUCCESS, true},
        {"no public file", file("client_private.pem"), "", passphrase.c_str(), AUTH_CODE_KEY_FILE_ERROR,
            false},
        {"public file not a key", file("client_private.pem"), file("client_private.pem"), passphrase.c_str(),
            AUTH_CODE_PUBLIC_KEY_ERROR, false},
        {"no private file", file("missing.pem"), file("server_public.pem"), passphrase.c_str(),
            AUTH_CODE_KEY_FILE_ERROR, true},
        {"no passphrase for an encrypted key", file("client_private.pem"), file("server_public.pem"), nullptr,
            AUTH_CODE_PRIVATE_KEY_ERROR, true},
        {"wrong passphrase", file("client_private.pem"), file("server_public.pem"), "wrong",
            AUTH_CODE_PRIVATE_KEY_ERROR, true},
        {"private file holds a public key", file("server_public.pem"), file("server_public.pem"),
            passphrase.c_str(), AUTH_CODE_PRIVATE_KEY_ERROR, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before may have left one or both keys, which are freed here before the pointers
        // are filled again.
        EVP_PKEY_free(privateKey);
        EVP_PKEY_free(publicKey);
        // Without the reset a pointer from the previous case would look like a key loaded by this
        // one, and after a failed load it would be freed twice.
        privateKey = publicKey = nullptr;
        EXPECT_EQ(context->perpetualKeysMode(
                      c.privateFile.c_str(), c.publicFile.c_str(), privateKey, publicKey, c.passphrase),
            c.expected);
        EXPECT_EQ(publicKey != nullptr, c.publicLoaded);
        // The private key comes last, so it is present only when the whole load succeeded.
        EXPECT_EQ(privateKey != nullptr, c.expected == AUTH_CODE_SUCCESS);
    }
}

// Where the key files are named: the environment when it names a private key, else the settings,
// the user's own before those an administrator set for every user, each key on its own; nothing
// named leaves the context without keys, and a warning says what to set. The environment and the
// settings of the process are put back afterwards.
class KeySources : public testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name : EnvironmentNames) {
            const char* value = std::getenv(name);
            // The value is copied, since a later setenv() may invalidate the pointer from
            // getenv(). An empty optional records that the variable was not set at all, which
            // differs from being set to an empty text.
            m_environment.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        m_administrator = std::make_unique<talvessa::test::SystemSettingsScope>();
        // With no path for the administrator's settings the cases could not write them, so the
        // test ends here.
        ASSERT_FALSE(m_administrator->path().isEmpty());
    }

    void TearDown() override
    {
        m_administrator.reset();
        for (const auto& [name, value] : m_environment) {
            // A variable that was unset before is removed again; setting it to an empty text would
            // leave a different environment for the tests that follow.
            if (value)
                ::setenv(name, value->c_str(), 1);
            else
                ::unsetenv(name);
        }
    }

    // An empty optional writes nothing, so the key is absent only if the caller has cleared the
    // settings beforehand.
    static void set(QSettings& settings, const char* key, const std::optional<std::string>& file)
    {
        if (file)
            settings.setValue(QString::fromLatin1(key), QString::fromStdString(*file));
    }

    static constexpr const char* EnvironmentNames[] = {"TALVESSA_CLIENT_PRIVATE_KEY_FILE",
        "TALVESSA_SERVER_PUBLIC_KEY_FILE", "TALVESSA_CLIENT_PRIVATE_KEY_PASSPHRASE"};

    // Members are built in the order of declaration and destroyed in reverse, so the program
    // identity exists before the settings scope and outlasts it. QSettings finds its storage by
    // the organization and application names.
    talvessa::test::ProgramIdentity m_identity;
    talvessa::test::SettingsScope m_settings;
    // The settings an administrator sets for every user.
    std::unique_ptr<talvessa::test::SystemSettingsScope> m_administrator;
    std::vector<std::pair<const char*, std::optional<std::string>>> m_environment;
};

TEST_F(KeySources, EnvironmentThenTheUsersSettingsThenTheAdministrators)
{
    using Source = ClientAuthenticationContext::KeySource;
    using State = ClientAuthenticationContext::KeyState;
    using Files = std::optional<std::string>;
    // Means not set at all; the case with an empty environment variable uses std::string()
    // instead.
    const Files none;
    const std::string local = localFile("client_private.pem");
    const std::string server = localFile("server_public.pem");
    const std::string missing = localFile("missing.pem");
    struct Case
    {
        const char* what;
        // The three places in order of precedence, each with a private and a public file, followed
        // by what the context must report.
        Files environmentPrivate, environmentPublic;
        Files userPrivate, userPublic;
        Files administratorPrivate, administratorPublic;
        Source source;
        State state;
        std::string privateFile, publicFile;
    };
    // The private key decides the source. If the environment names one, both keys come from there;
    // if it names only a public key, or its private variable is empty, the environment is ignored.
    // Within the settings each key is looked up separately, so a private key of the user can go
    // with a public key of the administrator. A missing private name means NotNamed, whereas a
    // missing public name counts as an unreadable public key with an empty file name.
    const Case cases[] = {
        {"the environment", local, server, none, none, none, none, Source::Environment, State::Loaded, local,
            server},
        {"the environment before the settings", local, server, missing, missing, missing, missing,
            Source::Environment, State::Loaded, local, server},
        {"the environment's public key without its private one", none, missing, local, server, none, none,
            Source::Settings, State::Loaded, local, server},
        {"an empty environment variable", std::string(), server, local, server, none, none, Source::Settings,
            State::Loaded, local, server},
        {"the user's settings", none, none, local, server, none, none, Source::Settings, State::Loaded, local,
            server},
        {"the administrator's settings", none, none, none, none, local, server, Source::Settings,
            State::Loaded, local, server},
        {"the user's own before the administrator's", none, none, local, server, missing, missing,
            Source::Settings, State::Loaded, local, server},
        {"each key where it is named", none, none, local, none, none, server, Source::Settings, State::Loaded,
            local, server},
        {"a private key that cannot be read", none, none, missing, server, none, none, Source::Settings,
            State::PrivateKeyUnreadable, missing, server},
        {"a public key that cannot be read", none, none, local, missing, none, none, Source::Settings,
            State::PublicKeyUnreadable, local, missing},
        {"no public key named", none, none, local, none, none, none, Source::Settings,
            State::PublicKeyUnreadable, local, ""},
        {"nothing named", none, none, none, none, none, none, Source::None, State::NotNamed, "", ""},
        {"only a public key named", none, server, none, server, none, server, Source::None, State::NotNamed,
            "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Unsets as well as sets, so that no value from the previous case is left in the
        // environment.
        const auto environment = [](const char* name, const Files& value) {
            if (value)
                ::setenv(name, value->c_str(), 1);
            else
                ::unsetenv(name);
        };
        environment("TALVESSA_CLIENT_PRIVATE_KEY_FILE", c.environmentPrivate);
        environment("TALVESSA_SERVER_PUBLIC_KEY_FILE", c.environmentPublic);
        ::unsetenv("TALVESSA_CLIENT_PRIVATE_KEY_PASSPHRASE");
        {
            // The block ends before the context is built because QSettings writes pending changes
            // in its destructor at the latest; the context must find them stored.
            QSettings user;
            // Removes what the previous case wrote to the user's settings. The administrator's are
            // a separate store and are cleared on their own below.
            user.clear();
            set(user, ClientAuthenticationContext::PrivateKeyFileSetting, c.userPrivate);
            set(user, ClientAuthenticationContext::PublicKeyFileSetting, c.userPublic);
            // The system scope, to which the user's settings in Qt fall back for a key they do not
            // have themselves.
            QSettings administrator(QSettings::SystemScope, QCoreApplication::organizationName(),
                QCoreApplication::applicationName());
            administrator.clear();
            set(administrator, ClientAuthenticationContext::PrivateKeyFileSetting, c.administratorPrivate);
            set(administrator, ClientAuthenticationContext::PublicKeyFileSetting, c.administratorPublic);
        }
        // Must exist before the context, whose constructor loads the keys and gives the warnings.
        LogCapture capture;
        const ClientAuthenticationContext context;
        EXPECT_EQ(context.keySource(), c.source);
        EXPECT_EQ(context.keyState(), c.state);
        EXPECT_EQ(context.privateKeyFileName(), c.privateFile);
        EXPECT_EQ(context.publicKeyFileName(), c.publicFile);
        const QStringList warnings = capture.qtTexts(QtWarningMsg);
        if (c.state == State::Loaded) {
            EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
        } else if (c.state == State::NotNamed) {
            // Asserted because the loop reads warnings[0]. The one warning has to mention both
            // variables and both settings, so that a user learns each place where a key can be
            // named.
            ASSERT_EQ(warnings.size(), 1);
            for (const char* named : {"TALVESSA_CLIENT_PRIVATE_KEY_FILE", "TALVESSA_SERVER_PUBLIC_KEY_FILE",
                     ClientAuthenticationContext::PrivateKeyFileSetting,
                     ClientAuthenticationContext::PublicKeyFileSetting})
                EXPECT_THAT(warnings[0].toStdString(), HasSubstr(named));
        } else {
            // A named but unreadable key gives one warning, not one for each key.
            EXPECT_EQ(warnings.size(), 1);
        }
    }
}

// The runs below are separate processes whose environment names key files.
bool environmentNames(const char* privateFile, const char* publicFile, bool passphrase)
{
    // With a null expectation the variable must be unset or empty; otherwise it must be exactly
    // the path of that file in the key-file directory.
    auto is = [](const char* name, const char* expected) {
        const char* value = std::getenv(name);
        return expected ? value && std::string(value) == ServerKeys::keyFileDirectory() + "/" + expected
                        : !value || !*value;
    };
    // For the passphrase only being set counts, so an empty passphrase is taken as present, unlike
    // an empty file name.
    return is("TALVESSA_CLIENT_PRIVATE_KEY_FILE", privateFile)
        && is("TALVESSA_SERVER_PUBLIC_KEY_FILE", publicFile)
        && (std::getenv("TALVESSA_CLIENT_PRIVATE_KEY_PASSPHRASE") != nullptr) == passphrase;
}

TEST(KeyFileMode, LoadsBothKeysFromTheEnvironmentWithoutWarning)
{
    // In an ordinary run the variables name the local pair, so the test skips itself and does work
    // only in the process started for it.
    if (!environmentNames("client_private.pem", "server_public.pem", true))
        GTEST_SKIP() << "needs the key-file environment";
    LogCapture capture;
    ClientAuthenticationContext context;
    EXPECT_TRUE(capture.qtTexts(QtWarningMsg).isEmpty());

    context.setUserNameHash(NameHash);
    context.setUserPasswordHash(PasswordHash);
    AuthenticateUserRequest request;
    ASSERT_EQ(context.encryptRequest(request), AUTH_CODE_SUCCESS);
    // Decrypting with the private key of the key-file pair shows that the public key came from the
    // named file and not from the local pair.
    const RsaKey serverKey = RsaKey::fromPrivatePem(ServerKeys::keyFiles().serverPrivateKeyPem);
    EXPECT_EQ(serverKey.decrypt(request.encrypted_user_name()), NameHash);

    User user;
    EXPECT_EQ(context.decryptReply(encryptLogonValues(sampleValues(), ServerKeys::keyFiles()), user),
        AUTH_CODE_SUCCESS);
    // The counterpart of the check before it: a reply for the local pair fails, so the private key
    // in use is also the one from the file.
    EXPECT_EQ(context.decryptReply(encryptLogonValues(sampleValues(), ServerKeys::localPair()), user),
        AUTH_CODE_DECRYPT_ERROR);
}

TEST(KeyFileModeWithoutPublicKey, LoadsNoKeyAndSendsNothing)
{
    if (!environmentNames("client_private.pem", nullptr, true))
        GTEST_SKIP() << "needs the key-file environment without a public key file";
    LogCapture capture;
    ClientAuthenticationContext context;
    // The complete list is compared, so a second warning would fail the test as well as a changed
    // text.
    EXPECT_EQ(capture.qtTexts(QtWarningMsg),
        QStringList {"ClientAuthenticationContext: the logon keys could not be loaded (code 6)."});
    // A private key is named, so the state is an unreadable public key and not NotNamed.
    EXPECT_EQ(context.keyState(), ClientAuthenticationContext::KeyState::PublicKeyUnreadable);
    EXPECT_EQ(context.publicKeyFileName(), "");

    context.setUserNameHash(NameHash);
    context.setUserPasswordHash(PasswordHash);
    AuthenticateUserRequest request;
    // The same code as for a null key in the direct call above. The request must stay at zero
    // bytes, so that no partly filled logon can be sent.
    EXPECT_EQ(context.encryptRequest(request), AUTH_CODE_PKEY_CTX_ERROR);
    EXPECT_EQ(request.ByteSizeLong(), 0u);
    User user;
    // The private key file is readable, yet it was not loaded: the public key comes first, and its
    // failure ends the loading.
    EXPECT_EQ(context.decryptReply(encryptLogonValues(sampleValues(), ServerKeys::keyFiles()), user),
        AUTH_CODE_PKEY_CTX_ERROR);
}

// Without a passphrase OpenSSL by default asks for one on the terminal, which would block an
// unattended run. The context must fail with a warning and an error state instead.
TEST(KeyFileModeWithoutPassphrase, RefusesTheEncryptedKeyWithoutPrompting)
{
    if (!environmentNames("client_private.pem", "server_public.pem", false))
        GTEST_SKIP() << "needs the key-file environment without a passphrase";
    LogCapture capture;
    ClientAuthenticationContext context;
    EXPECT_EQ(capture.qtTexts(QtWarningMsg),
        QStringList {"ClientAuthenticationContext: the logon keys could not be loaded (code 7)."});
    EXPECT_EQ(context.keyState(), ClientAuthenticationContext::KeyState::PrivateKeyUnreadable);

    context.setUserNameHash(NameHash);
    context.setUserPasswordHash(PasswordHash);
    AuthenticateUserRequest request;
    // Succeeds because the public key was loaded before the private one failed. A request that can
    // be built is therefore no proof that the reply can be read; keyState() tells.
    EXPECT_EQ(context.encryptRequest(request), AUTH_CODE_SUCCESS);
    User user;
    // Without the private key the reply is refused with the key context error, before any value
    // could give a decryption error.
    EXPECT_EQ(context.decryptReply(encryptLogonValues(sampleValues(), ServerKeys::keyFiles()), user),
        AUTH_CODE_PKEY_CTX_ERROR);
}

} // namespace
