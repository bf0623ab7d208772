/*
 * Reads RSA keys from PEM text and encrypts or decrypts short strings with them through OpenSSL's
 * EVP interface. Both factories go through one reader, and both operations through one routine
 * that differs only in the pair of OpenSSL functions it is given. Failures surface as exceptions,
 * so callers get no status to check.
 */
#include "support/server/rsa.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace talvessa::test {

namespace {

using KeyContext = std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)>;
using Bio = std::unique_ptr<BIO, decltype(&BIO_free)>;

// With a null callback OpenSSL would ask for a passphrase on the terminal and stall the process;
// this one answers at once with a length of zero.
int noPassphrase(char*, int, int, void*)
{
    return 0;
}

EVP_PKEY* readKey(const std::string& pem, bool isPrivate)
{
    // The BIO reads the bytes of pem in place, so pem has to outlive it.
    Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), &BIO_free);
    if (!bio)
        throw std::runtime_error("BIO_new_mem_buf");
    EVP_PKEY* key = isPrivate ? PEM_read_bio_PrivateKey(bio.get(), nullptr, noPassphrase, nullptr)
                              : PEM_read_bio_PUBKEY(bio.get(), nullptr, noPassphrase, nullptr);
    if (!key)
        throw std::runtime_error(isPrivate ? "cannot read the private key" : "cannot read the public key");
    // The caller owns the returned key and must free it; RsaKey's constructor takes that over.
    return key;
}

using InitFunction = int (*)(EVP_PKEY_CTX*);
using RunFunction = int (*)(EVP_PKEY_CTX*, unsigned char*, size_t*, const unsigned char*, size_t);

// One RSA operation with PKCS#1 v1.5 padding (encryption or decryption, which OpenSSL calls
// alike); a failing step throws with the name of the OpenSSL call.
std::string apply(
    EVP_PKEY* key, InitFunction init, RunFunction run, const std::string& name, const std::string& input)
{
    KeyContext context(EVP_PKEY_CTX_new(key, nullptr), &EVP_PKEY_CTX_free);
    // EVP calls report failure as zero or a negative number, hence the tests for less than 1.
    if (!context || init(context.get()) < 1
        || EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) < 1)
        throw std::runtime_error(name + "_init");
    const auto* bytes = reinterpret_cast<const unsigned char*>(input.data());
    size_t size = 0;
    // Without an output buffer the call only reports the largest size the result can have.
    if (run(context.get(), nullptr, &size, bytes, input.size()) < 1)
        throw std::runtime_error(name);
    std::string out(size, '\0');
    if (run(context.get(), reinterpret_cast<unsigned char*>(&out[0]), &size, bytes, input.size()) < 1)
        throw std::runtime_error(name);
    // The second call sets the true length: with a 2048-bit key, decrypting a 5-byte text starts
    // from a 256-byte buffer and ends with size 5.
    out.resize(size);
    return out;
}

} // namespace

// Copies of an RsaKey share one OpenSSL key, which is freed with the last of them.
RsaKey::RsaKey(evp_pkey_st* key)
    : m_key(key, &EVP_PKEY_free)
{ }

RsaKey RsaKey::fromPublicPem(const std::string& pem)
{
    return RsaKey(readKey(pem, false));
}

RsaKey RsaKey::fromPrivatePem(const std::string& pem)
{
    return RsaKey(readKey(pem, true));
}

std::string RsaKey::encrypt(const std::string& plaintext) const
{
    return apply(m_key.get(), EVP_PKEY_encrypt_init, EVP_PKEY_encrypt, "EVP_PKEY_encrypt", plaintext);
}

std::string RsaKey::decrypt(const std::string& ciphertext) const
{
    return apply(m_key.get(), EVP_PKEY_decrypt_init, EVP_PKEY_decrypt, "EVP_PKEY_decrypt", ciphertext);
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace talvessa::test
