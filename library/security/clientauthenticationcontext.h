#pragma once

#include "security/authenticationcontext.h"

#include <array>
#include <functional>
#include <string>

namespace qelt::data {
class AuthenticateUserReply;
class AuthenticateUserRequest;
class User;
} // namespace qelt::data

// The client side of the logon handshake. It encrypts the user-name hash, the password hash and
// its creation time stamp under the server's public key into the logon request, and decrypts
// the server's reply (session key, session id, server time stamp and the user's record) with
// the client's private key, refusing values that do not have their expected form.
//
// Keys: the program holds none. Both come from PEM files: named by TALVESSA_CLIENT_PRIVATE_KEY_FILE
// and TALVESSA_SERVER_PUBLIC_KEY_FILE when the first is set, else by the settings
// "LogonKeys/ClientPrivateKeyFile" and "LogonKeys/ServerPublicKeyFile" (the user's own, else those
// an administrator set for every user). An encrypted private key is opened with
// TALVESSA_CLIENT_PRIVATE_KEY_PASSPHRASE; a passphrase is never kept in a setting. Without keys
// the context stays usable, every encryption and decryption fails, and keyState() says why.
//
// The reply's 25 values are independent of one another, so decryptReply decrypts them side by
// side on the available cores (each thread only decrypts; the context is filled afterwards, on
// the calling thread, in reply order).
class ClientAuthenticationContext : public AuthenticationContext
{
public:
    // Length of the decrypted session key text: two characters the client skips, then the 16
    // key bytes as 32 hexadecimal digits.
    static constexpr std::string::size_type SessionKeyTextLength = 34;

    // The settings that name the key files when the environment does not.
    static constexpr const char* PrivateKeyFileSetting = "LogonKeys/ClientPrivateKeyFile";
    static constexpr const char* PublicKeyFileSetting = "LogonKeys/ServerPublicKeyFile";

    // Where the key files were named.
    enum class KeySource { None, Environment, Settings };
    // Whether the keys loaded, or which of them stands in the way of a logon.
    enum class KeyState { Loaded, NotNamed, PublicKeyUnreadable, PrivateKeyUnreadable };
    // Why the key that stands in the way could not be read: no such file, a file this user may
    // not read, one that holds no key of its kind, or an encrypted private key without its
    // passphrase or with another one.
    enum class KeyProblem { None, Missing, NotReadable, NotAKey, NoPassphrase, WrongPassphrase };

    ClientAuthenticationContext();
    ~ClientAuthenticationContext() override;

    // The instance of the process, created at the first logon attempt (or by prepare()) and
    // destroyed at exit. Waits for a preparation under way.
    static ClientAuthenticationContext* instance();
    // Creates the instance on a thread of its own and readies what a logon needs (the keys, the
    // RSA, hash, cipher and random-number code of the cryptographic library, the decryption
    // threads), so that the first logon of the process costs what any later one does. Call it
    // when a logon becomes likely, such as when the logon dialog opens; calling it again does
    // nothing.
    static void prepare();

    std::string getPassphrase() const override;

    KeySource keySource() const;
    KeyState keyState() const;
    // The one cause found for the key keyState() names; None while the keys are loaded or none is
    // named.
    KeyProblem keyProblem() const;
    // The files the keys were read from, as named (empty when not named).
    const std::string& privateKeyFileName() const;
    const std::string& publicKeyFileName() const;
    // The settings files that named them (the user's own, or the one an administrator set for
    // every user); empty when the environment named them, or nothing did.
    const std::string& privateKeySettingsFile() const;
    const std::string& publicKeySettingsFile() const;

    void setUserNameHash(const std::string& hash);
    void setUserPasswordHash(const std::string& hash);

    // Fills the six fields of the request; on failure the request is left untouched.
    AuthCode encryptRequest(qelt::data::AuthenticateUserRequest& request);
    // Decrypts the session values, then the user's record into user. A missing, overlong or
    // malformed value gives AUTH_CODE_DECRYPT_ERROR; nothing is thrown. The password verifier
    // goes into the record only: the context keeps no copy of it.
    AuthCode decryptReply(const qelt::data::AuthenticateUserReply& reply, qelt::data::User& user);

    // Texts decrypted by the last reply, empty before one arrived.
    std::string getDecryptedServerTimestamp() const;
    std::string getDecryptedServerEncryptionKey() const;
    std::string getDecryptedServerSessionId() const;
    // The time stamp sent with every logon request of this process, "YYYY-MM-DDTHH:MM:SS" UTC.
    std::string getClientTimestamp() const;

    // Wipes the password hash and the decrypted session key text: once the session key has been
    // installed, and at logoff.
    void clearSecrets();
    // Wipes every other value the last logon reply decrypted: the user's record, the session id
    // and the server's time stamp. At logoff.
    void clearLogonValues();
    // Whether a value decrypted from a logon reply is still held.
    bool holdsLogonValues() const;

    // The steps of encryptRequest and decryptReply.
    AuthCode encryptUserName();
    AuthCode encryptUserPassword();
    AuthCode encryptTimestamp();
    AuthCode decryptServerTimestamp(const qelt::data::AuthenticateUserReply& reply);
    AuthCode decryptServerEncryptionKey(const qelt::data::AuthenticateUserReply& reply);
    AuthCode decryptServerSessionId(const qelt::data::AuthenticateUserReply& reply);
    AuthCode decryptUser(const qelt::data::AuthenticateUserReply& reply, qelt::data::User& user);

    using AuthenticationContext::ephemeralKeysMode;
    using AuthenticationContext::perpetualKeysMode;
    // Loads the pair from the files the environment or the settings named into this context.
    AuthCode perpetualKeysMode();

private:
    static constexpr int UserValueCount = 21;

    // A value decrypted on its own, not yet taken into the context.
    struct Decrypted;

    // Encrypts the text under the server's public key into `into`, which is wiped first and
    // stays empty on failure.
    AuthCode encryptValue(const std::string& text, Buffer& into);
    AuthCode decryptValue(const std::string& bytes, int length, Buffer& into);
    // Decrypts one value; touches nothing of the context, so several run at once.
    Decrypted decryptOne(const std::string& bytes, int length);
    // Take a decrypted value into the context: wipe the buffer, keep the plaintext, check its
    // form. The user's values come one by one from the given source, in reply order.
    AuthCode takeValue(Decrypted& value, Buffer& into);
    AuthCode takeServerEncryptionKey(Decrypted& value);
    AuthCode takeServerSessionId(Decrypted& value);
    AuthCode takeUser(const std::function<Decrypted(size_t)>& source, qelt::data::User& user);
    // One decryption on every available core, to have the library's key caches ready and the
    // decryption threads started before the first logon.
    void warmUp();

    KeySource m_keySource = KeySource::None;
    KeyState m_keyState = KeyState::NotNamed;
    KeyProblem m_keyProblem = KeyProblem::None;
    std::string m_privateKeySettingsFile;
    std::string m_publicKeySettingsFile;
    std::string m_userNameHash;
    std::string m_userPasswordHash;
    Buffer m_encryptedPassword;
    Buffer m_encryptedTimestamp;
    Buffer m_decryptedServerTimestamp;
    Buffer m_decryptedServerEncryptionKey;
    Buffer m_decryptedServerSessionId;
    // The user's values after the user name, in reply order.
    std::array<Buffer, UserValueCount> m_decryptedUserValues;
};
