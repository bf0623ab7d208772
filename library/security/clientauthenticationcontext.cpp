/*
 * Runs the client's end of the logon handshake: it finds and loads the key pair, seals the user
 * name hash, password hash and time stamp into the request, and opens the encrypted values of the
 * reply into its buffers and a User record. Decryption and acceptance are separate steps:
 * decryptOne() only produces a Decrypted, which may happen on several threads, and the take
 * methods then check and store the values one after the other. The hashes must be set before
 * encryptRequest(), and the getters expect a reply decrypted before. One instance serves the
 * process, optionally built ahead on a thread by prepare().
 */
#include "security/clientauthenticationcontext.h"

#include "security/corethreads.h"
#include "security/crypto.h"

#include "database/lib/qeltassert.h"

#include "authenticateuserreply3.pb.h"
#include "authenticateuserrequest3.pb.h"
#include "user3.pb.h"

#include <QFile>
#include <QSettings>
#include <QString>
#include <QtGlobal>

#include <ace/Null_Mutex.h>
#include <ace/Singleton.h>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/pem.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <mutex>
#include <sstream>
#include <system_error>
#include <thread>
#include <vector>

namespace {

using qelt::data::AuthenticateUserReply;
using qelt::data::SecurityDescriptor;
using qelt::data::User;

// A private key given as a PEM text in memory is read with a passphrase made from this constant.
constexpr double PassphraseConstant = 0.7320508075688772935274463415059;

// The decimal form the server writes: optional white space and sign, then digits; reading
// stops at the first other character ("12abc" is 12). False when no number begins the text or
// it does not fit 32 bits.
bool toInt32(const std::string& text, int& value)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an older ERANGE would
    // otherwise be taken for this number's.
    errno = 0;
    const long number = std::strtol(begin, &end, 10);
    // Where long has 64 bits, "4294967296" parses without ERANGE and is refused by the INT_MAX
    // comparison; "-2147483648" still passes. On refusal the caller's value stays as it was.
    if (end == begin || errno == ERANGE || number < INT_MIN || number > INT_MAX)
        return false;
    value = static_cast<int>(number);
    return true;
}

bool isSessionKeyText(const std::string& text)
{
    // The length must match exactly; from the third character on, the text must be hexadecimal
    // digits. One character more or less refuses the key.
    if (text.size() != ClientAuthenticationContext::SessionKeyTextLength)
        return false;
    for (std::string::size_type i = 2; i < text.size(); ++i) {
        // isxdigit is undefined for negative values, which a decrypted byte above 127 would be
        // where char is signed; hence the cast.
        if (!std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

// Decides which setter of a UserValue is called: setNumber after toInt32() for Decimal, setText
// for Text. The other one is left empty in the table, and calling an empty std::function throws.
enum class Kind { Decimal, Text };

// One user value of the reply: where its ciphertext and length are and where its plaintext goes.
struct UserValue
{
    // Pointers to the reply's getters, so that decryptReply() and decryptUser() walk the same
    // table and cannot disagree on which length belongs to which ciphertext.
    const std::string& (AuthenticateUserReply::*bytes)() const;
    int32_t (AuthenticateUserReply::*length)() const;
    Kind kind;
    std::function<void(User&, const std::string&)> setText;
    std::function<void(User&, int)> setNumber;
    // The password verifier: once it is in the record, the context keeps no copy of it.
    bool secret = false;
};

SecurityDescriptor& descriptor(User& user)
{
    // The mutable accessor creates the nested message on first use, so the record has a descriptor
    // as soon as one of its values is set.
    return *user.mutable_user_security_descriptor();
}

// The 22 user values in reply order; the first is the user id, the user name is the third.
const std::vector<UserValue>& userValues()
{
    using R = AuthenticateUserReply;
    // Built once, on first use. The position of an entry carries meaning: decryptReply() finds its
    // plaintext by it, takeUser() picks the buffer by it, and UserNameIndex names one of them, so
    // an entry added or moved shifts all three.
    static const std::vector<UserValue> values = {
        {&R::encrypted_user_id, &R::encrypted_user_id_len, Kind::Decimal, {},
            [](User& u, int v) { u.set_user_id(v); }},
        {&R::encrypted_user_group_id, &R::encrypted_user_group_id_len, Kind::Decimal, {},
            [](User& u, int v) { u.set_user_group_id(v); }},
        {&R::encrypted_user_name, &R::encrypted_user_name_len, Kind::Text,
            [](User& u, const std::string& v) { u.set_user_name(v); }, {}},
        {&R::encrypted_user_last_name, &R::encrypted_user_last_name_len, Kind::Text,
            [](User& u, const std::string& v) { u.set_user_last_name(v); }, {}},
        {&R::encrypted_user_first_name, &R::encrypted_user_first_name_len, Kind::Text,
            [](User& u, const std::string& v) { u.set_user_first_name(v); }, {}},
        {&R::encrypted_user_middle_name, &R::encrypted_user_middle_name_len, Kind::Text,
            [](User& u, const std::string& v) { u.set_user_middle_name(v); }, {}},
        {&R::encrypted_user_description, &R::encrypted_user_description_len, Kind::Text,
            [](User& u, const std::string& v) { u.set_user_description(v); }, {}},
        {&R::encrypted_user_properties, &R::encrypted_user_properties_len, Kind::Decimal, {},
            [](User& u, int v) { u.set_user_properties(v); }},
        {&R::encrypted_user_creation_date, &R::encrypted_user_creation_date_len, Kind::Text,
            [](User& u, const std::string& v) { u.set_user_creation_date(v); }, {}},
        {&R::encrypted_active, &R::encrypted_active_len, Kind::Decimal, {},
            [](User& u, int v) { descriptor(u).set_active(v); }},
        {&R::encrypted_active_region, &R::encrypted_active_region_len, Kind::Text,
            [](User& u, const std::string& v) { descriptor(u).set_active_region(v); }, {}},
        {&R::encrypted_active_from, &R::encrypted_active_from_len, Kind::Text,
            [](User& u, const std::string& v) { descriptor(u).set_active_from(v); }, {}},
        {&R::encrypted_active_to, &R::encrypted_active_to_len, Kind::Text,
            [](User& u, const std::string& v) { descriptor(u).set_active_to(v); }, {}},
        {&R::encrypted_audits, &R::encrypted_audits_len, Kind::Decimal, {},
            [](User& u, int v) { descriptor(u).set_audits(v); }},
        {&R::encrypted_password, &R::encrypted_password_len, Kind::Text,
            [](User& u, const std::string& v) { descriptor(u).set_password(v); }, {}, true},
        {&R::encrypted_permissions, &R::encrypted_permissions_len, Kind::Decimal, {},
            [](User& u, int v) { descriptor(u).set_permissions(v); }},
        {&R::encrypted_session_duration, &R::encrypted_session_duration_len, Kind::Decimal, {},
            [](User& u, int v) { descriptor(u).set_session_duration(v); }},
        {&R::encrypted_expiration_date, &R::encrypted_expiration_date_len, Kind::Text,
            [](User& u, const std::string& v) { descriptor(u).set_expiration_date(v); }, {}},
        {&R::encrypted_expiration_action, &R::encrypted_expiration_action_len, Kind::Decimal, {},
            [](User& u, int v) { descriptor(u).set_expiration_action(v); }},
        {&R::encrypted_user_security_descriptor_password_length,
            &R::encrypted_user_security_descriptor_password_length_len, Kind::Decimal, {},
            [](User& u, int v) { u.set_user_security_descriptor_password_length(v); }},
        {&R::encrypted_user_folder_id, &R::encrypted_user_folder_id_len, Kind::Decimal, {},
            [](User& u, int v) { u.set_user_folder_id(v); }},
        {&R::encrypted_user_message_folder_id, &R::encrypted_user_message_folder_id_len, Kind::Decimal, {},
            [](User& u, int v) { u.set_user_message_folder_id(v); }},
    };
    return values;
}

// Zero-based index into userValues(); it sends the user name to the base class's
// m_decryptedUserName instead of the array for the other values, and must follow the entry if the
// table changes.
constexpr size_t UserNameIndex = 2;

// The file of the store that holds the key, in the order the store reads its files (the user's
// own, the application's before the organisation's, then those for every user).
std::string settingsFileHolding(const QSettings& store, const char* key)
{
    // Looks into up to four files: user scope with the application, user scope with the
    // organisation alone, then the same two in system scope. The empty QString stands for no
    // application.
    for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope}) {
        for (const QString& application : {store.applicationName(), QString()}) {
            QSettings file(store.format(), scope, store.organizationName(), application);
            // With fallbacks on, contains() would also answer for the files further down the
            // order, and the first file would be named for a key it does not hold.
            file.setFallbacksEnabled(false);
            if (file.contains(QString::fromLatin1(key)))
                return QFile::encodeName(file.fileName()).toStdString();
        }
    }
    return std::string();
}

// Why a key file could not be read, looked at again once the reading failed: the file, or its
// text read once more with a passphrase callback that only notes it was asked (an encrypted
// private key asks; the program names no PEM label of its own, so it holds none).
ClientAuthenticationContext::KeyProblem keyFileProblem(
    const std::string& name, bool privateKey, bool passphraseGiven)
{
    using Problem = ClientAuthenticationContext::KeyProblem;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(name.c_str(), "re"), &std::fclose);
    // A path that leads through something that is not a directory counts as missing, like a path
    // that does not exist; other failures, such as denied permission, are NotReadable.
    if (!file)
        return errno == ENOENT || errno == ENOTDIR ? Problem::Missing : Problem::NotReadable;
    // Only a private key is read a second time; a public key file that opens but gave no key is
    // simply not one.
    if (!privateKey)
        return Problem::NotAKey;
    // The lambda captures nothing, so that it converts to the C callback pointer; the flag travels
    // through the reader's user pointer instead. Returning 0 supplies no passphrase, so an
    // encrypted key fails to load here and only the asking matters.
    bool asked = false;
    EVP_PKEY* key = PEM_read_PrivateKey(
        file.get(), nullptr,
        [](char*, int, int, void* asked) {
            *static_cast<bool*>(asked) = true;
            return 0;
        },
        &asked);
    // The key is read only for the diagnosis. The failed reading leaves entries in this thread's
    // OpenSSL error queue, which a later caller could take for its own failure.
    EVP_PKEY_free(key);
    ERR_clear_error();
    if (!asked)
        return Problem::NotAKey;
    // The reader asked, so the key is encrypted: a passphrase that was set must have failed to
    // open it, and without one there was nothing to try.
    return passphraseGiven ? Problem::WrongPassphrase : Problem::NoPassphrase;
}

// The preparation that prepare() starts. Whoever asks for the instance waits for it first, and
// the process waits for it at exit.
class Preparation
{
public:
    // Destroying a std::thread that is still joinable ends the program, so the destructor joins it
    // first.
    ~Preparation() { wait(); }

    void start(std::function<void()> work)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_started)
            return;
        // Set before the thread is made, so a start that fails is not tried again and the work of
        // later calls is ignored.
        m_started = true;
        try {
            m_thread = std::thread(std::move(work));
        } catch (const std::system_error&) {
            // Without a thread of its own the first logon prepares as it goes.
        }
    }

    void wait()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The first caller joins while holding the mutex, so that others block until the work is
        // done; afterwards joinable() is false and wait() returns at once, as it does when nothing
        // was started. The started thread must not call this, since it would wait for itself.
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::thread m_thread;
    bool m_started = false;
};

Preparation& preparation()
{
    // Constructed on first use and destroyed at exit, where its destructor joins the thread.
    static Preparation instance;
    return instance;
}

} // namespace

// The outcome of one decryption on its way from the thread that made it to the take method that
// accepts it. It can be moved but not copied, so the plaintext stays in one place, and whatever is
// not taken is wiped on destruction.
struct ClientAuthenticationContext::Decrypted
{
    // Starts as a failure, so a value whose decryption was never tried, for instance because its
    // length was refused, counts as refused.
    AuthCode code = AUTH_CODE_DECRYPT_ERROR;
    std::unique_ptr<unsigned char[]> data;
    unsigned long length = 0;
    // What the decryption threw, thrown again when the value is taken.
    std::exception_ptr error;

    Decrypted() = default;
    Decrypted(const Decrypted&) = delete;
    Decrypted(Decrypted&& other) noexcept
        : code(other.code)
        , data(std::move(other.data))
        , length(other.length)
        , error(std::move(other.error))
    {
        other.length = 0;
    }
    Decrypted& operator=(const Decrypted&) = delete;
    Decrypted& operator=(Decrypted&& other) noexcept
    {
        // Without this check a self-assignment would wipe the value it is meant to keep.
        if (this != &other) {
            // The plaintext held so far is wiped before the move frees its memory.
            wipe();
            code = other.code;
            data = std::move(other.data);
            length = other.length;
            other.length = 0;
            error = std::move(other.error);
        }
        return *this;
    }
    ~Decrypted() { wipe(); }

    void wipe()
    {
        if (data)
            OPENSSL_cleanse(data.get(), length);
        // The cleansing above needs both the pointer and the length, so they are dropped after it.
        data.reset();
        length = 0;
    }
};

ClientAuthenticationContext::ClientAuthenticationContext()
{
    // The base constructor has already read the environment: the mode is on here when it named a
    // private key, and the settings are then not looked at.
    if (m_keyFileMode) {
        m_keySource = KeySource::Environment;
    } else {
        // The user's own settings, and where they name nothing, those an administrator set for
        // every user (QSettings falls back to the system-wide file).
        const QSettings settings;
        // Reads one file name and notes in namedIn which settings file it came from, or an empty
        // string when the setting is empty. encodeName() gives the path in the encoding fopen
        // expects.
        const auto fileName = [&settings](const char* key, std::string& namedIn) {
            const QString name = settings.value(QString::fromLatin1(key)).toString();
            namedIn = name.isEmpty() ? std::string() : settingsFileHolding(settings, key);
            return QFile::encodeName(name).toStdString();
        };
        // Both names are replaced, so the pair comes from one source: a public key named in the
        // environment without a private one does not mix with a private key from the settings.
        m_privateKeyFileName = fileName(PrivateKeyFileSetting, m_privateKeySettingsFile);
        m_publicKeyFileName = fileName(PublicKeyFileSetting, m_publicKeySettingsFile);
        // The private key's name alone decides. With a private key but no public one the mode is
        // on, and loading then fails on the empty public name and is reported as
        // PublicKeyUnreadable.
        m_keyFileMode = !m_privateKeyFileName.empty();
        if (m_keyFileMode)
            m_keySource = KeySource::Settings;
    }
    if (!m_keyFileMode) {
        // A public key named without a private one names no pair.
        m_publicKeyFileName.clear();
        m_publicKeySettingsFile.clear();
        qWarning("ClientAuthenticationContext: no logon keys; set TALVESSA_CLIENT_PRIVATE_KEY_FILE and "
                 "TALVESSA_SERVER_PUBLIC_KEY_FILE, or the settings %s and %s.",
            PrivateKeyFileSetting, PublicKeyFileSetting);
        // Both keys stay null, so the object exists but encryptRequest() returns
        // AUTH_CODE_PKEY_CTX_ERROR.
        return;
    }
    // A failure does not stop the construction; it is kept in keyState() and keyProblem() for
    // whoever has to explain it.
    const AuthCode code = perpetualKeysMode();
    if (code != AUTH_CODE_SUCCESS)
        qWarning("ClientAuthenticationContext: the logon keys could not be loaded (code %d).", code);
}

ClientAuthenticationContext::~ClientAuthenticationContext()
{
    // Runs before the base destructor, which frees the keys and resets the user name buffers it
    // owns.
    clearSecrets();
    clearLogonValues();
    OPENSSL_cleanse(m_userNameHash.data(), m_userNameHash.size());
}

ClientAuthenticationContext* ClientAuthenticationContext::instance()
{
    // ACE_Null_Mutex locks nothing, so this wait is what keeps a caller from constructing the
    // singleton while the preparation thread is still at it.
    preparation().wait();
    return ACE_Singleton<ClientAuthenticationContext, ACE_Null_Mutex>::instance();
}

// Returns without waiting for the work; a second call does nothing.
void ClientAuthenticationContext::prepare()
{
    // The thread reaches the instance directly: instance() would wait for this very thread.
    preparation().start(
        [] { ACE_Singleton<ClientAuthenticationContext, ACE_Null_Mutex>::instance()->warmUp(); });
}

// Runs each kind of operation a logon needs once and throws the results away, so that what the
// libraries set up on first use is already there. It stores nothing in the context's buffers.
void ClientAuthenticationContext::warmUp()
{
    try {
        unsigned char iv[16];
        unsigned char block[16] = {};
        unsigned char tag[16];
        FillRandom(iv, sizeof(iv));
        AesGcmEncrypt(block, block, sizeof(block), nullptr, iv, tag);
        AesGcmDecrypt(block, block, sizeof(block), nullptr, iv, tag);
        HashText(std::string("talvessa"));
        // Without both keys there is no RSA work to run ahead; the symmetric cipher and the hash
        // were still exercised.
        if (!m_privateKey || !m_publicKey)
            return;
        std::unique_ptr<unsigned char[]> sealed;
        unsigned long sealedLength = 0;
        // Only exercises the server's key, so the result is ignored: the client has no private
        // half to open this text with. The next call can seal with m_privateKey because an RSA
        // private key contains its public half.
        encryptDataWithPublicKey("talvessa", sealed, sealedLength, m_publicKey);
        // A text sealed for the client's own key, opened once on every core.
        if (encryptDataWithPublicKey("talvessa", sealed, sealedLength, m_privateKey) != AUTH_CODE_SUCCESS)
            return;
        const std::string bytes(reinterpret_cast<const char*>(sealed.get()), sealedLength);
        corethreads::RunOnAllCores(corethreads::AvailableCores(), [&](size_t) {
            // A failure is dropped inside the callback, so it does not leave the thread it
            // happened on; the Decrypted returned is wiped as soon as it goes out of scope.
            try {
                decryptOne(bytes, static_cast<int>(bytes.size()));
            } catch (...) { }
        });
    } catch (...) {
        // A preparation that fails leaves the logon to meet (and report) the same failure.
    }
}

std::string ClientAuthenticationContext::getPassphrase() const
{
    std::ostringstream stream;
    // Makes the stream write up to 32 significant digits of the stored double, more than the
    // default 6. The passphrase is that exact text, so changing the precision, the constant or its
    // type changes the passphrase.
    stream.precision(32);
    stream << PassphraseConstant;
    return stream.str();
}

void ClientAuthenticationContext::setUserNameHash(const std::string& hash)
{
    QELT_ASSERT(!hash.empty());
    m_userNameHash = hash;
}

void ClientAuthenticationContext::setUserPasswordHash(const std::string& hash)
{
    QELT_ASSERT(!hash.empty());
    // Overwrites the old hash in place first; the assignment may move to new memory and free the
    // old as it stands.
    OPENSSL_cleanse(m_userPasswordHash.data(), m_userPasswordHash.size());
    m_userPasswordHash = hash;
}

AuthCode ClientAuthenticationContext::encryptRequest(qelt::data::AuthenticateUserRequest& request)
{
    // Each step runs only if the one before succeeded, and the request is filled after all three,
    // so a failure leaves it unchanged.
    AuthCode code = encryptUserName();
    if (code == AUTH_CODE_SUCCESS)
        code = encryptUserPassword();
    if (code == AUTH_CODE_SUCCESS)
        code = encryptTimestamp();
    if (code != AUTH_CODE_SUCCESS)
        return code;
    // Takes the stored length, since a ciphertext may contain zero bytes at which a C string would
    // end.
    auto bytes = [](const Buffer& buffer) {
        return std::string(reinterpret_cast<const char*>(buffer.data.get()), buffer.length);
    };
    request.set_encrypted_user_name_len(static_cast<int32_t>(m_encryptedUserName.length));
    request.set_encrypted_user_name(bytes(m_encryptedUserName));
    request.set_encrypted_user_password_len(static_cast<int32_t>(m_encryptedPassword.length));
    request.set_encrypted_user_password(bytes(m_encryptedPassword));
    request.set_encrypted_client_time_stamp_len(static_cast<int32_t>(m_encryptedTimestamp.length));
    request.set_encrypted_client_time_stamp(bytes(m_encryptedTimestamp));
    return AUTH_CODE_SUCCESS;
}

AuthCode ClientAuthenticationContext::encryptUserName()
{
    return encryptValue(m_userNameHash, m_encryptedUserName);
}

AuthCode ClientAuthenticationContext::encryptUserPassword()
{
    return encryptValue(m_userPasswordHash, m_encryptedPassword);
}

AuthCode ClientAuthenticationContext::encryptTimestamp()
{
    // The time is that of the context's creation, not of the call, so repeated requests from one
    // instance carry the same time stamp.
    return encryptValue(getClientTimestamp(), m_encryptedTimestamp);
}

AuthCode ClientAuthenticationContext::encryptValue(const std::string& text, Buffer& into)
{
    // Dropping the former ciphertext first means a failed encryption leaves an empty buffer, not
    // the value of an earlier request.
    into.reset();
    std::unique_ptr<unsigned char[]> out;
    unsigned long length = 0;
    const AuthCode code = encryptDataWithPublicKey(text.c_str(), out, length, m_publicKey);
    if (code == AUTH_CODE_SUCCESS)
        into.assign(std::move(out), length);
    return code;
}

AuthCode ClientAuthenticationContext::decryptValue(const std::string& bytes, int length, Buffer& into)
{
    into.reset();
    Decrypted value = decryptOne(bytes, length);
    return takeValue(value, into);
}

// Reads the private key and writes nothing in the context, which is why decryptReply() can run it
// for several values at once. With 200 bytes sent, a claimed length of 256 is refused; with 300
// sent, the first 256 are decrypted.
ClientAuthenticationContext::Decrypted ClientAuthenticationContext::decryptOne(
    const std::string& bytes, int length)
{
    Decrypted value;
    // The length the server claims must fit the bytes it sent; nothing is read beyond them.
    if (length <= 0 || static_cast<unsigned long>(length) > bytes.size())
        return value;
    value.code = decryptEncryptedDataWithPrivateKey(
        bytes.data(), static_cast<unsigned long>(length), value.data, value.length, m_privateKey);
    return value;
}

// Moves a finished value into its buffer, or returns its code with the buffer left empty. An
// exception caught during the decryption is thrown from here, on the thread that takes the value.
AuthCode ClientAuthenticationContext::takeValue(Decrypted& value, Buffer& into)
{
    into.reset();
    if (value.error)
        std::rethrow_exception(value.error);
    if (value.code == AUTH_CODE_SUCCESS) {
        into.assign(std::move(value.data), value.length);
        // The bytes now belong to the buffer and data is null, so the length has to go with them.
        value.length = 0;
    }
    return value.code;
}

AuthCode ClientAuthenticationContext::decryptReply(const AuthenticateUserReply& reply, User& user)
{
    const std::vector<UserValue>& values = userValues();
    // Holds pointers into the reply instead of copies, which is fine as the reply outlives this
    // call. The positions are fixed: 0 is the time stamp, 1 the encryption key, 2 the session id,
    // and the user values follow from 3, 25 in all.
    std::vector<std::pair<const std::string*, int>> ciphertexts {
        {&reply.encrypted_server_time_stamp(), reply.encrypted_server_time_stamp_len()},
        {&reply.encrypted_encryption_key(), reply.encrypted_encryption_key_len()},
        {&reply.encrypted_session_id(), reply.encrypted_session_id_len()},
    };
    for (const UserValue& value : values)
        ciphertexts.emplace_back(&(reply.*value.bytes)(), (reply.*value.length)());

    // Sized before the threads start: each call writes only its own element and the vector does
    // not grow, so no lock is needed.
    std::vector<Decrypted> decrypted(ciphertexts.size());
    corethreads::RunOnAllCores(ciphertexts.size(), [&](size_t i) {
        try {
            decrypted[i] = decryptOne(*ciphertexts[i].first, ciphertexts[i].second);
        } catch (...) {
            // Kept with its value instead of escaping here, so that an earlier value's refusal
            // still decides the outcome.
            decrypted[i].error = std::current_exception();
        }
    });

    // Taken in reply order, as if decrypted one after the other: the first value refused
    // decides the code, and the values after it are wiped unread.
    AuthCode code = takeValue(decrypted[0], m_decryptedServerTimestamp);
    if (code == AUTH_CODE_SUCCESS)
        code = takeServerEncryptionKey(decrypted[1]);
    if (code == AUTH_CODE_SUCCESS)
        code = takeServerSessionId(decrypted[2]);
    if (code != AUTH_CODE_SUCCESS)
        return code;
    // User value i lies behind the three fixed ones: the user name, i = 2, is decrypted[5]. Moving
    // it out is fine because takeUser() asks for an index at most once.
    return takeUser([&](size_t i) { return std::move(decrypted[3 + i]); }, user);
}

AuthCode ClientAuthenticationContext::decryptServerTimestamp(const AuthenticateUserReply& reply)
{
    return decryptValue(reply.encrypted_server_time_stamp(), reply.encrypted_server_time_stamp_len(),
        m_decryptedServerTimestamp);
}

AuthCode ClientAuthenticationContext::decryptServerEncryptionKey(const AuthenticateUserReply& reply)
{
    // Done before decrypting, so the key of an earlier logon is gone even if the decryption
    // throws.
    m_decryptedServerEncryptionKey.reset();
    Decrypted value = decryptOne(reply.encrypted_encryption_key(), reply.encrypted_encryption_key_len());
    return takeServerEncryptionKey(value);
}

AuthCode ClientAuthenticationContext::takeServerEncryptionKey(Decrypted& value)
{
    const AuthCode code = takeValue(value, m_decryptedServerEncryptionKey);
    if (code != AUTH_CODE_SUCCESS)
        return code;
    // Checked on a copy, which is wiped straight after because std::string frees its memory
    // without clearing it.
    std::string text = m_decryptedServerEncryptionKey.text();
    const bool valid = isSessionKeyText(text);
    OPENSSL_cleanse(text.data(), text.size());
    if (!valid) {
        // A text that decrypts but does not have the form of a key is not kept, so the buffer
        // holds either a valid key or nothing.
        m_decryptedServerEncryptionKey.reset();
        return AUTH_CODE_DECRYPT_ERROR;
    }
    return AUTH_CODE_SUCCESS;
}

AuthCode ClientAuthenticationContext::decryptServerSessionId(const AuthenticateUserReply& reply)
{
    m_decryptedServerSessionId.reset();
    Decrypted value = decryptOne(reply.encrypted_session_id(), reply.encrypted_session_id_len());
    return takeServerSessionId(value);
}

AuthCode ClientAuthenticationContext::takeServerSessionId(Decrypted& value)
{
    const AuthCode code = takeValue(value, m_decryptedServerSessionId);
    if (code != AUTH_CODE_SUCCESS)
        return code;
    int sessionId = 0;
    // The number is parsed only as a check and then dropped; the buffer keeps the text as the
    // server sent it. A refused text is removed from the buffer.
    if (!toInt32(m_decryptedServerSessionId.text(), sessionId)) {
        m_decryptedServerSessionId.reset();
        return AUTH_CODE_DECRYPT_ERROR;
    }
    return AUTH_CODE_SUCCESS;
}

// Decrypts each value only when takeUser() asks for it, on the calling thread, so nothing after
// the first refused value is decrypted. decryptReply() decrypts them all beforehand and shares the
// same acceptance.
AuthCode ClientAuthenticationContext::decryptUser(const AuthenticateUserReply& reply, User& user)
{
    const std::vector<UserValue>& values = userValues();
    return takeUser(
        [&](size_t i) { return decryptOne((reply.*values[i].bytes)(), (reply.*values[i].length)()); }, user);
}

AuthCode ClientAuthenticationContext::takeUser(const std::function<Decrypted(size_t)>& source, User& user)
{
    // The values of an earlier logon are wiped first, so a failure part way cannot leave a mix of
    // two users in the buffers.
    m_decryptedUserName.reset();
    for (Buffer& value : m_decryptedUserValues)
        value.reset();

    const std::vector<UserValue>& values = userValues();
    size_t bufferIndex = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        const UserValue& value = values[i];
        // The other values fill the array without a gap: i = 0 and 1 go to slots 0 and 1, i = 2 to
        // m_decryptedUserName, i = 3 to slot 2, and the last, i = 21, to slot 20.
        Buffer& buffer = i == UserNameIndex ? m_decryptedUserName : m_decryptedUserValues[bufferIndex++];
        Decrypted decrypted = source(i);
        const AuthCode code = takeValue(decrypted, buffer);
        // The values before this one are already in the record, so after a failure the caller must
        // not treat the User as complete.
        if (code != AUTH_CODE_SUCCESS)
            return code;
        if (value.kind == Kind::Text) {
            std::string text = buffer.text();
            value.setText(user, text);
            // The plaintext copy made for the setter is wiped; the record keeps its own.
            OPENSSL_cleanse(text.data(), text.size());
            if (value.secret)
                buffer.reset();
        } else {
            int number = 0;
            // An empty text or one without a leading number counts as a failed decryption, just
            // like a value the key could not open.
            if (!toInt32(buffer.text(), number))
                return AUTH_CODE_DECRYPT_ERROR;
            value.setNumber(user, number);
        }
    }
    return AUTH_CODE_SUCCESS;
}

std::string ClientAuthenticationContext::getDecryptedServerTimestamp() const
{
    // The getters are for use after a successful decryption. Each returns a copy, which the
    // context does not wipe later.
    QELT_ASSERT(m_decryptedServerTimestamp.length > 0);
    return m_decryptedServerTimestamp.text();
}

std::string ClientAuthenticationContext::getDecryptedServerEncryptionKey() const
{
    QELT_ASSERT(m_decryptedServerEncryptionKey.length > 0);
    return m_decryptedServerEncryptionKey.text();
}

std::string ClientAuthenticationContext::getDecryptedServerSessionId() const
{
    QELT_ASSERT(m_decryptedServerSessionId.length > 0);
    return m_decryptedServerSessionId.text();
}

std::string ClientAuthenticationContext::getClientTimestamp() const
{
    // ISO form, date and time joined by a T, without a fraction because the time stamp was taken
    // in whole seconds.
    return boost::posix_time::to_iso_extended_string(m_timestamp);
}

void ClientAuthenticationContext::clearSecrets()
{
    // Wiped before clear(), which only sets the length to zero and leaves the characters in
    // memory.
    OPENSSL_cleanse(m_userPasswordHash.data(), m_userPasswordHash.size());
    m_userPasswordHash.clear();
    m_decryptedServerEncryptionKey.reset();
}

// Leaves out the server's encryption key, which clearSecrets() wipes; both calls are needed before
// holdsLogonValues() turns false after a full logon.
void ClientAuthenticationContext::clearLogonValues()
{
    m_decryptedServerTimestamp.reset();
    m_decryptedServerSessionId.reset();
    m_decryptedUserName.reset();
    for (Buffer& value : m_decryptedUserValues)
        value.reset();
}

bool ClientAuthenticationContext::holdsLogonValues() const
{
    // Looks at the pointer as well as the length, so a buffer holding an empty plaintext still
    // counts. The password and user name hashes are not among the values asked about.
    const auto held = [](const Buffer& buffer) { return buffer.data != nullptr || buffer.length != 0; };
    return held(m_decryptedServerTimestamp) || held(m_decryptedServerEncryptionKey)
        || held(m_decryptedServerSessionId) || held(m_decryptedUserName)
        || std::any_of(m_decryptedUserValues.begin(), m_decryptedUserValues.end(), held);
}

AuthCode ClientAuthenticationContext::perpetualKeysMode()
{
    // Null when the variable is unset, which hands no passphrase to the reader; an encrypted
    // private key then fails to load.
    const char* passphrase = std::getenv("TALVESSA_CLIENT_PRIVATE_KEY_PASSPHRASE");
    const AuthCode code = perpetualKeysMode(
        m_privateKeyFileName.c_str(), m_publicKeyFileName.c_str(), m_privateKey, m_publicKey, passphrase);
    // The public key is read first, so a missing one means its file stood in the way.
    m_keyState = !m_publicKey ? KeyState::PublicKeyUnreadable
        : !m_privateKey       ? KeyState::PrivateKeyUnreadable
                              : KeyState::Loaded;
    // Set back first, so the problem found by an earlier loading does not outlast a successful
    // one.
    m_keyProblem = KeyProblem::None;
    if (m_keyState == KeyState::PublicKeyUnreadable)
        m_keyProblem = keyFileProblem(m_publicKeyFileName, false, passphrase != nullptr);
    else if (m_keyState == KeyState::PrivateKeyUnreadable)
        m_keyProblem = keyFileProblem(m_privateKeyFileName, true, passphrase != nullptr);
    return code;
}

ClientAuthenticationContext::KeySource ClientAuthenticationContext::keySource() const
{
    // Says where the private key's name was found; with no private key named, the constructor
    // leaves it at its initial value.
    return m_keySource;
}

ClientAuthenticationContext::KeyState ClientAuthenticationContext::keyState() const
{
    return m_keyState;
}

ClientAuthenticationContext::KeyProblem ClientAuthenticationContext::keyProblem() const
{
    return m_keyProblem;
}

const std::string& ClientAuthenticationContext::privateKeySettingsFile() const
{
    // Empty when the names came from the environment, when none was set, or when no settings file
    // was found to hold the key.
    return m_privateKeySettingsFile;
}

const std::string& ClientAuthenticationContext::publicKeySettingsFile() const
{
    return m_publicKeySettingsFile;
}

const std::string& ClientAuthenticationContext::privateKeyFileName() const
{
    return m_privateKeyFileName;
}

const std::string& ClientAuthenticationContext::publicKeyFileName() const
{
    // Empty when no private key was named, even if a public one was, because the constructor then
    // clears it.
    return m_publicKeyFileName;
}
