/*
 * Holds an RSA key pair read from PEM and encrypts or decrypts short texts with it, reporting
 * failures as an AuthCode. The constructor takes the key file names from the environment; a
 * loading method then fills the two key references its caller passes in, and the same caller hands
 * a key back with each encrypt or decrypt call. Results arrive in a freshly allocated array with a
 * length, which a Buffer can take over, so that the bytes are wiped before their memory is
 * released. OpenSSL's own objects and the key files are closed by unique_ptr on each way out.
 */
#include "security/authenticationcontext.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using KeyContext = std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)>;
using Bio = std::unique_ptr<BIO, decltype(&BIO_free)>;

struct FileCloser
{
    // unique_ptr does not call its deleter for a null pointer, so a failed fopen never reaches
    // fclose.
    void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Hands the given passphrase to the PEM reader, or none at all: OpenSSL's default would ask on
// the terminal and block the client.
int passphraseCallback(char* buffer, int size, int, void* passphrase)
{
    if (!passphrase || size <= 0)
        return 0;
    const size_t length = std::strlen(static_cast<const char*>(passphrase));
    // A passphrase that does not fit is refused rather than cut short; the reader takes the
    // returned length, so no NUL is written.
    if (length > static_cast<size_t>(size))
        return 0;
    std::memcpy(buffer, passphrase, length);
    return static_cast<int>(length);
}

std::string environment(const char* name)
{
    // getenv gives null for an unset variable, from which no std::string may be built; unset and
    // empty therefore look the same to the constructor.
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace

void AuthenticationContext::Buffer::reset()
{
    // The wipe has to come before data.reset(), and OPENSSL_cleanse is used because a plain memset
    // of memory about to be freed may be optimised away.
    if (data)
        OPENSSL_cleanse(data.get(), length);
    data.reset();
    length = 0;
}

void AuthenticationContext::Buffer::assign(std::unique_ptr<unsigned char[]> bytes, unsigned long byteCount)
{
    // Wipes the former contents first; the move alone would free them as they stand.
    reset();
    data = std::move(bytes);
    length = byteCount;
}

std::string AuthenticationContext::Buffer::text() const
{
    // Built from the length, so zero bytes inside are kept. The string is a separate copy that
    // reset() does not reach.
    return data ? std::string(reinterpret_cast<const char*>(data.get()), length) : std::string();
}

// m_keyFileMode reads m_privateKeyFileName and relies on that member being declared before it. The
// time stamp is UTC in whole seconds.
AuthenticationContext::AuthenticationContext()
    : m_privateKeyFileName(environment("TALVESSA_CLIENT_PRIVATE_KEY_FILE"))
    , m_publicKeyFileName(environment("TALVESSA_SERVER_PUBLIC_KEY_FILE"))
    , m_keyFileMode(!m_privateKeyFileName.empty())
    , m_timestamp(boost::posix_time::second_clock::universal_time())
{ }

AuthenticationContext::~AuthenticationContext()
{
    // EVP_PKEY_free accepts null, so keys that were never loaded need no check. Buffer has no
    // destructor of its own, hence the explicit resets.
    EVP_PKEY_free(m_privateKey);
    EVP_PKEY_free(m_publicKey);
    m_decryptedUserName.reset();
    m_encryptedUserName.reset();
}

AuthCode AuthenticationContext::encryptDataWithPublicKey(
    const unsigned char* data, std::unique_ptr<unsigned char[]>& out, unsigned long& outLength, EVP_PKEY* key)
{
    if (!key || !data)
        return AUTH_CODE_PKEY_CTX_ERROR;
    KeyContext context(EVP_PKEY_CTX_new(key, nullptr), &EVP_PKEY_CTX_free);
    if (!context)
        return AUTH_CODE_PKEY_CTX_ERROR;
    if (EVP_PKEY_encrypt_init(context.get()) < 1
        || EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) < 1)
        return AUTH_CODE_ENCRYPT_INIT_ERROR;
    // The text ends at its first NUL. The padding takes at least 11 bytes, so a 2048-bit key (256
    // bytes) seals up to 245; a longer text fails below.
    const size_t inputLength = std::strlen(reinterpret_cast<const char*>(data));
    size_t size = 0;
    // With no output buffer the call only reports the largest size; the second call writes the
    // bytes and sets the real size.
    if (EVP_PKEY_encrypt(context.get(), nullptr, &size, data, inputLength) < 1)
        return AUTH_CODE_ENCRYPT_ERROR;
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[size]());
    if (EVP_PKEY_encrypt(context.get(), buffer.get(), &size, data, inputLength) < 1)
        return AUTH_CODE_ENCRYPT_ERROR;
    // The outputs are touched only on success.
    out = std::move(buffer);
    outLength = size;
    return AUTH_CODE_SUCCESS;
}

AuthCode AuthenticationContext::encryptDataWithPublicKey(
    const char* data, std::unique_ptr<unsigned char[]>& out, unsigned long& outLength, EVP_PKEY* key)
{
    return encryptDataWithPublicKey(reinterpret_cast<const unsigned char*>(data), out, outLength, key);
}

AuthCode AuthenticationContext::decryptEncryptedDataWithPrivateKey(const unsigned char* data,
    unsigned long length, std::unique_ptr<unsigned char[]>& out, unsigned long& outLength, EVP_PKEY* key)
{
    if (!key)
        return AUTH_CODE_PKEY_CTX_ERROR;
    KeyContext context(EVP_PKEY_CTX_new(key, nullptr), &EVP_PKEY_CTX_free);
    if (!context)
        return AUTH_CODE_PKEY_CTX_ERROR;
    if (EVP_PKEY_decrypt_init(context.get()) < 1
        || EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) < 1)
        return AUTH_CODE_DECRYPT_INIT_ERROR;
    outLength = 0;
    if (!data || length == 0)
        return AUTH_CODE_DECRYPT_ERROR;
    size_t size = 0;
    if (EVP_PKEY_decrypt(context.get(), nullptr, &size, data, length) < 1)
        return AUTH_CODE_DECRYPT_ERROR;
    // Sized for the worst case: 256 bytes for a 2048-bit key, after which the second call lowers
    // size to the plaintext's own length, say 64.
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[size]());
    if (EVP_PKEY_decrypt(context.get(), buffer.get(), &size, data, length) < 1) {
        OPENSSL_cleanse(buffer.get(), size);
        return AUTH_CODE_DECRYPT_ERROR;
    }
    out = std::move(buffer);
    outLength = size;
    return AUTH_CODE_SUCCESS;
}

AuthCode AuthenticationContext::decryptEncryptedDataWithPrivateKey(const char* data, unsigned long length,
    std::unique_ptr<unsigned char[]>& out, unsigned long& outLength, EVP_PKEY* key)
{
    return decryptEncryptedDataWithPrivateKey(
        reinterpret_cast<const unsigned char*>(data), length, out, outLength, key);
}

AuthCode AuthenticationContext::ephemeralKeysMode(
    const char* privateKeyPem, const char* publicKeyPem, EVP_PKEY*& privateKey, EVP_PKEY*& publicKey)
{
    Bio publicBio(
        publicKeyPem ? BIO_new_mem_buf(publicKeyPem, static_cast<int>(std::strlen(publicKeyPem))) : nullptr,
        &BIO_free);
    if (!publicBio)
        return AUTH_CODE_BUFFER_ERROR;
    // The old key is freed and its pointer overwritten at once, with null if reading fails, so the
    // caller is not left with a dangling pointer.
    EVP_PKEY_free(publicKey);
    publicKey = PEM_read_bio_PUBKEY(publicBio.get(), nullptr, passphraseCallback, nullptr);
    if (!publicKey)
        return AUTH_CODE_PUBLIC_KEY_BUFFER_ERROR;

    Bio privateBio(privateKeyPem
            ? BIO_new_mem_buf(privateKeyPem, static_cast<int>(std::strlen(privateKeyPem)))
            : nullptr,
        &BIO_free);
    if (!privateBio)
        return AUTH_CODE_BUFFER_ERROR;
    std::string passphrase = getPassphrase();
    EVP_PKEY_free(privateKey);
    // data() is NUL-terminated, as the callback's strlen needs; the copy is wiped right after the
    // reading.
    privateKey = PEM_read_bio_PrivateKey(privateBio.get(), nullptr, passphraseCallback, passphrase.data());
    OPENSSL_cleanse(passphrase.data(), passphrase.size());
    return privateKey ? AUTH_CODE_SUCCESS : AUTH_CODE_PRIVATE_KEY_ERROR;
}

AuthCode AuthenticationContext::perpetualKeysMode(const char* privateKeyFile, const char* publicKeyFile,
    EVP_PKEY*& privateKey, EVP_PKEY*& publicKey, const char* passphrase)
{
    File publicFile(publicKeyFile ? std::fopen(publicKeyFile, "r") : nullptr);
    if (!publicFile)
        return AUTH_CODE_KEY_FILE_ERROR;
    // The public key comes first, and a failure there returns with the private key untouched;
    // perpetualKeysMode() of the client context relies on this order to tell which file failed.
    EVP_PKEY_free(publicKey);
    publicKey = PEM_read_PUBKEY(publicFile.get(), nullptr, passphraseCallback, nullptr);
    if (!publicKey)
        return AUTH_CODE_PUBLIC_KEY_ERROR;

    File privateFile(privateKeyFile ? std::fopen(privateKeyFile, "r") : nullptr);
    if (!privateFile)
        return AUTH_CODE_KEY_FILE_ERROR;
    EVP_PKEY_free(privateKey);
    privateKey
        = PEM_read_PrivateKey(privateFile.get(), nullptr, passphraseCallback, const_cast<char*>(passphrase));
    return privateKey ? AUTH_CODE_SUCCESS : AUTH_CODE_PRIVATE_KEY_ERROR;
}
