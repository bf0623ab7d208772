// The client side of the logon handshake: what the request carries for the server, and which
// replies install a session and which are refused.

#include "security/clientauthenticationcontext.h"
#include "security/builtinkeys.h"

#include "support/logcapture.h"
#include "support/server/rsa.h"
#include "support/server/testserver.h"

#include "authenticateuserreply3.pb.h"
#include "authenticateuserrequest3.pb.h"
#include "user3.pb.h"

#include <ace/Log_Msg.h>
#include <openssl/evp.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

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

const std::string NameHash(64, 'A');
const std::string PasswordHash(64, 'B');

LogonValues sampleValues()
{
    LogonValues v;
    v.serverTimestamp = "2024-05-06 07:08:09";
    v.encryptionKey = "0100112233445566778899AABBCCDDEEFF";
    v.sessionId = "42";
    v.userId = "-7";
    v.userGroupId = "3";
    v.userName = NameHash;
    v.userLastName = "Doe";
    v.userFirstName = "Jane";
    v.userMiddleName = "Q";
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

// These cases use the compiled-in pair; the key-file runs set the environment and have their
// own suites below.
class CompiledInContext : public testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv("TALVESSA_CLIENT_PRIVATE_KEY_FILE"))
            GTEST_SKIP() << "runs without key files";
        LogCapture capture;
        context = std::make_unique<ClientAuthenticationContext>();
        constructionWarnings = capture.qtTexts(QtWarningMsg);
        context->setUserNameHash(NameHash);
        context->setUserPasswordHash(PasswordHash);
    }

    std::unique_ptr<ClientAuthenticationContext> context;
    QStringList constructionWarnings;
    const RsaKey serverPrivateKey = RsaKey::fromPrivatePem(ServerKeys::builtin().serverPrivateKeyPem);
};

TEST_F(CompiledInContext, WarnsThatTheCompiledInPairIsUsed)
{
    ASSERT_EQ(constructionWarnings.size(), 1);
    EXPECT_THAT(constructionWarnings[0].toStdString(), HasSubstr("key pair compiled into the program"));
}

TEST_F(CompiledInContext, RequestCarriesTheHashesAndTimestampForTheServerOnly)
{
    AuthenticateUserRequest request;
    ASSERT_EQ(context->encryptRequest(request), AUTH_CODE_SUCCESS);

    EXPECT_EQ(request.encrypted_user_name_len(), 256);
    EXPECT_EQ(request.encrypted_user_password_len(), 256);
    EXPECT_EQ(request.encrypted_client_time_stamp_len(), 256);
    EXPECT_EQ(request.encrypted_user_name().size(), 256u);
    EXPECT_EQ(serverPrivateKey.decrypt(request.encrypted_user_name()), NameHash);
    EXPECT_EQ(serverPrivateKey.decrypt(request.encrypted_user_password()), PasswordHash);
    const std::string timestamp = serverPrivateKey.decrypt(request.encrypted_client_time_stamp());
    EXPECT_THAT(timestamp, MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}"));
    EXPECT_EQ(timestamp, context->getClientTimestamp());
}

TEST_F(CompiledInContext, TwoAttemptsSendTheSameTimestampUnderDifferentCiphertexts)
{
    AuthenticateUserRequest first;
    AuthenticateUserRequest second;
    ASSERT_EQ(context->encryptRequest(first), AUTH_CODE_SUCCESS);
    ASSERT_EQ(context->encryptRequest(second), AUTH_CODE_SUCCESS);
    EXPECT_NE(first.encrypted_client_time_stamp(), second.encrypted_client_time_stamp());
    EXPECT_EQ(serverPrivateKey.decrypt(first.encrypted_client_time_stamp()),
        serverPrivateKey.decrypt(second.encrypted_client_time_stamp()));
}

TEST_F(CompiledInContext, MissingKeyGivesTheKeyContextError)
{
    std::unique_ptr<unsigned char[]> out;
    unsigned long length = 7;
    EXPECT_EQ(context->encryptDataWithPublicKey("text", out, length, nullptr), AUTH_CODE_PKEY_CTX_ERROR);
    EXPECT_EQ(context->decryptEncryptedDataWithPrivateKey("text", 4, out, length, nullptr),
        AUTH_CODE_PKEY_CTX_ERROR);
    EXPECT_EQ(out, nullptr);
}

TEST_F(CompiledInContext, PassphraseIsTheConstantToThirtyTwoDigits)
{
    const std::string passphrase = context->getPassphrase();
    EXPECT_THAT(passphrase, MatchesRegex("0\\.[0-9]{16,32}"));
    EXPECT_EQ(context->getPassphrase(), passphrase);
}

TEST_F(CompiledInContext, ValidReplyFillsTheWholeUserRecordAndTheSessionTexts)
{
    User user;
    ASSERT_EQ(context->decryptReply(encryptLogonValues(sampleValues(), ServerKeys::builtin()), user),
        AUTH_CODE_SUCCESS);
    EXPECT_EQ(user.DebugString(), sampleUser().DebugString());
    EXPECT_EQ(context->getDecryptedServerTimestamp(), "2024-05-06 07:08:09");
    EXPECT_EQ(context->getDecryptedServerEncryptionKey(), "0100112233445566778899AABBCCDDEEFF");
    EXPECT_EQ(context->getDecryptedServerSessionId(), "42");
}

TEST_F(CompiledInContext, ClearingSecretsWipesTheKeyTextButKeepsTheSession)
{
    User user;
    ASSERT_EQ(context->decryptReply(encryptLogonValues(sampleValues(), ServerKeys::builtin()), user),
        AUTH_CODE_SUCCESS);
    context->clearSecrets();
    LogCapture capture;
    EXPECT_EQ(context->getDecryptedServerEncryptionKey(), "");
    EXPECT_EQ(capture.aceTexts(LM_ERROR).size(), 1);
    EXPECT_EQ(context->getDecryptedServerSessionId(), "42");
}

TEST_F(CompiledInContext, NothingDecryptedYetReadsEmptyWithAnAssertion)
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
    const char* name;
    std::function<void(LogonValues&)> editValues;
    std::function<void(AuthenticateUserReply&)> editReply;
    AuthCode expected;
    std::function<void(const ClientAuthenticationContext&, const User&)> check;
};

void noValues(LogonValues&)
{ }
void noReply(AuthenticateUserReply&)
{ }
void noCheck(const ClientAuthenticationContext&, const User&)
{ }

const ReplyCase replyCases[] = {
    {"LowerCaseKeyDigits", [](LogonValues& v) { v.encryptionKey = "0100112233445566778899aabbccddeeff"; },
        noReply, AUTH_CODE_SUCCESS, noCheck},
    {"KeyTextOf33Characters", [](LogonValues& v) { v.encryptionKey.pop_back(); }, noReply,
        AUTH_CODE_DECRYPT_ERROR,
        [](const ClientAuthenticationContext& c, const User& u) {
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
            EXPECT_EQ(c.getDecryptedServerSessionId(), "12abc");
        }},
    {"UserIdNotANumber", [](LogonValues& v) { v.userId = "x1"; }, noReply, AUTH_CODE_DECRYPT_ERROR,
        [](const ClientAuthenticationContext& c, const User& u) {
            EXPECT_EQ(c.getDecryptedServerSessionId(), "42");
            EXPECT_EQ(u.user_id_enum_case(), User::USER_ID_ENUM_NOT_SET);
        }},
    {"PropertiesWithTrailingText", [](LogonValues& v) { v.userProperties = "12abc"; }, noReply,
        AUTH_CODE_SUCCESS,
        [](const ClientAuthenticationContext&, const User& u) { EXPECT_EQ(u.user_properties(), 12); }},
    {"PropertiesNotANumber", [](LogonValues& v) { v.userProperties = "abc"; }, noReply,
        AUTH_CODE_DECRYPT_ERROR,
        [](const ClientAuthenticationContext&, const User& u) {
            EXPECT_EQ(u.user_id(), -7);
            EXPECT_EQ(u.user_description(), "a = b");
            EXPECT_EQ(u.user_properties_enum_case(), User::USER_PROPERTIES_ENUM_NOT_SET);
        }},
    {"UserIdLengthZero", noValues, [](AuthenticateUserReply& r) { r.set_encrypted_user_id_len(0); },
        AUTH_CODE_DECRYPT_ERROR,
        [](const ClientAuthenticationContext& c, const User&) {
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
            EXPECT_EQ(u.user_folder_id(), 11);
            EXPECT_EQ(u.user_message_folder_id_enum_case(), User::USER_MESSAGE_FOLDER_ID_ENUM_NOT_SET);
        }},
    {"SessionIdRefusedBeforeAGarbageUserValue", [](LogonValues& v) { v.sessionId = "abc"; },
        [](AuthenticateUserReply& r) { r.set_encrypted_user_id(std::string(256, '\x42')); },
        AUTH_CODE_DECRYPT_ERROR,
        [](const ClientAuthenticationContext& c, const User& u) {
            EXPECT_EQ(c.getDecryptedServerTimestamp(), "2024-05-06 07:08:09");
            EXPECT_EQ(c.getDecryptedServerSessionId(), "");
            EXPECT_EQ(u.ByteSizeLong(), 0u);
        }},
};

class LogonReply : public CompiledInContext, public testing::WithParamInterface<ReplyCase>
{
};

TEST_P(LogonReply, IsAcceptedOrRefusedWithItsCode)
{
    const ReplyCase& c = GetParam();
    LogonValues values = sampleValues();
    c.editValues(values);
    AuthenticateUserReply reply = encryptLogonValues(values, ServerKeys::builtin());
    c.editReply(reply);
    User user;
    AuthCode code = AUTH_CODE_SUCCESS;
    ASSERT_NO_THROW(code = context->decryptReply(reply, user));
    EXPECT_EQ(code, c.expected);
    LogCapture quiet;
    c.check(*context, user);
}

INSTANTIATE_TEST_SUITE_P(Cases, LogonReply, testing::ValuesIn(replyCases),
    [](const testing::TestParamInfo<ReplyCase>& info) { return info.param.name; });

TEST_F(CompiledInContext, ReplyForAnotherClientKeyIsRefused)
{
    User user;
    EXPECT_EQ(context->decryptReply(encryptLogonValues(sampleValues(), ServerKeys::keyFiles()), user),
        AUTH_CODE_DECRYPT_ERROR);
}

// prepare() builds the process's instance on a thread of its own; instance() waits for it and
// hands out that one, which then works as any other.
TEST(PreparedInstance, IsTheOneHandedOutOnceReady)
{
    if (std::getenv("TALVESSA_CLIENT_PRIVATE_KEY_FILE"))
        GTEST_SKIP() << "runs without key files";
    LogCapture capture;
    ClientAuthenticationContext::prepare();
    ClientAuthenticationContext::prepare();
    ClientAuthenticationContext* const context = ClientAuthenticationContext::instance();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(ClientAuthenticationContext::instance(), context);
    const QStringList warnings = capture.qtTexts(QtWarningMsg);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_THAT(warnings[0].toStdString(), HasSubstr("key pair compiled into the program"));

    context->setUserNameHash(NameHash);
    context->setUserPasswordHash(PasswordHash);
    AuthenticateUserRequest request;
    ASSERT_EQ(context->encryptRequest(request), AUTH_CODE_SUCCESS);
    User user;
    ASSERT_EQ(context->decryptReply(encryptLogonValues(sampleValues(), ServerKeys::builtin()), user),
        AUTH_CODE_SUCCESS);
    EXPECT_EQ(user.DebugString(), sampleUser().DebugString());
    context->clearSecrets();
}

// Loading keys from PEM texts and files, one failure at a time.
class KeyLoading : public CompiledInContext
{
protected:
    void TearDown() override
    {
        EVP_PKEY_free(privateKey);
        EVP_PKEY_free(publicKey);
    }

    std::string file(const char* name) const { return ServerKeys::keyFileDirectory() + "/" + name; }

    EVP_PKEY* privateKey = nullptr;
    EVP_PKEY* publicKey = nullptr;
};

TEST_F(KeyLoading, FromCompiledInTexts)
{
    struct Case
    {
        const char* what;
        const char* privatePem;
        const char* publicPem;
        AuthCode expected;
    };
    const Case cases[] = {
        {"both keys", security::privateKey, security::publicKey, AUTH_CODE_SUCCESS},
        {"no public text", security::privateKey, nullptr, AUTH_CODE_BUFFER_ERROR},
        {"public text garbage", security::privateKey, "garbage", AUTH_CODE_PUBLIC_KEY_BUFFER_ERROR},
        {"no private text", nullptr, security::publicKey, AUTH_CODE_BUFFER_ERROR},
        {"private text garbage", "garbage", security::publicKey, AUTH_CODE_PRIVATE_KEY_ERROR},
        {"public key as private", security::publicKey, security::publicKey, AUTH_CODE_PRIVATE_KEY_ERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(context->ephemeralKeysMode(c.privatePem, c.publicPem, privateKey, publicKey), c.expected);
    }
}

TEST_F(KeyLoading, FromFiles)
{
    const std::string passphrase = ServerKeys::keyFilePassphrase();
    struct Case
    {
        const char* what;
        std::string privateFile;
        std::string publicFile;
        const char* passphrase;
        AuthCode expected;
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
        EVP_PKEY_free(privateKey);
        EVP_PKEY_free(publicKey);
        privateKey = publicKey = nullptr;
        EXPECT_EQ(context->perpetualKeysMode(
                      c.privateFile.c_str(), c.publicFile.c_str(), privateKey, publicKey, c.passphrase),
            c.expected);
        EXPECT_EQ(publicKey != nullptr, c.publicLoaded);
        EXPECT_EQ(privateKey != nullptr, c.expected == AUTH_CODE_SUCCESS);
    }
}

// The runs below are separate processes whose environment names key files.
bool environmentNames(const char* privateFile, const char* publicFile, bool passphrase)
{
    auto is = [](const char* name, const char* expected) {
        const char* value = std::getenv(name);
        return expected ? value && std::string(value) == ServerKeys::keyFileDirectory() + "/" + expected
                        : !value;
    };
    return is("TALVESSA_CLIENT_PRIVATE_KEY_FILE", privateFile)
        && is("TALVESSA_SERVER_PUBLIC_KEY_FILE", publicFile)
        && (std::getenv("TALVESSA_CLIENT_PRIVATE_KEY_PASSPHRASE") != nullptr) == passphrase;
}

TEST(KeyFileMode, LoadsBothKeysFromTheEnvironmentWithoutWarning)
{
    if (!environmentNames("client_private.pem", "server_public.pem", true))
        GTEST_SKIP() << "needs the key-file environment";
    LogCapture capture;
    ClientAuthenticationContext context;
    EXPECT_TRUE(capture.qtTexts(QtWarningMsg).isEmpty());

    context.setUserNameHash(NameHash);
    context.setUserPasswordHash(PasswordHash);
    AuthenticateUserRequest request;
    ASSERT_EQ(context.encryptRequest(request), AUTH_CODE_SUCCESS);
    const RsaKey serverKey = RsaKey::fromPrivatePem(ServerKeys::keyFiles().serverPrivateKeyPem);
    EXPECT_EQ(serverKey.decrypt(request.encrypted_user_name()), NameHash);

    User user;
    EXPECT_EQ(context.decryptReply(encryptLogonValues(sampleValues(), ServerKeys::keyFiles()), user),
        AUTH_CODE_SUCCESS);
    EXPECT_EQ(context.decryptReply(encryptLogonValues(sampleValues(), ServerKeys::builtin()), user),
        AUTH_CODE_DECRYPT_ERROR);
}

TEST(KeyFileModeWithoutPublicKey, LoadsNoKeyAndSendsNothing)
{
    if (!environmentNames("client_private.pem", nullptr, true))
        GTEST_SKIP() << "needs the key-file environment without a public key file";
    LogCapture capture;
    ClientAuthenticationContext context;
    EXPECT_EQ(capture.qtTexts(QtWarningMsg),
        QStringList {"ClientAuthenticationContext: the logon keys could not be loaded (code 6)."});

    context.setUserNameHash(NameHash);
    context.setUserPasswordHash(PasswordHash);
    AuthenticateUserRequest request;
    EXPECT_EQ(context.encryptRequest(request), AUTH_CODE_PKEY_CTX_ERROR);
    EXPECT_EQ(request.ByteSizeLong(), 0u);
    User user;
    EXPECT_EQ(context.decryptReply(encryptLogonValues(sampleValues(), ServerKeys::keyFiles()), user),
        AUTH_CODE_PKEY_CTX_ERROR);
}

TEST(KeyFileModeWithoutPassphrase, RefusesTheEncryptedKeyWithoutPrompting)
{
    if (!environmentNames("client_private.pem", "server_public.pem", false))
        GTEST_SKIP() << "needs the key-file environment without a passphrase";
    LogCapture capture;
    ClientAuthenticationContext context;
    EXPECT_EQ(capture.qtTexts(QtWarningMsg),
        QStringList {"ClientAuthenticationContext: the logon keys could not be loaded (code 7)."});

    context.setUserNameHash(NameHash);
    context.setUserPasswordHash(PasswordHash);
    AuthenticateUserRequest request;
    EXPECT_EQ(context.encryptRequest(request), AUTH_CODE_SUCCESS);
    User user;
    EXPECT_EQ(context.decryptReply(encryptLogonValues(sampleValues(), ServerKeys::keyFiles()), user),
        AUTH_CODE_PKEY_CTX_ERROR);
}

} // namespace
