#pragma once

#include "security/authcode.h"

#include <boost/date_time/posix_time/ptime.hpp>

#include <memory>
#include <string>

struct evp_pkey_st;
typedef struct evp_pkey_st EVP_PKEY;

// The RSA side of the logon handshake shared by its two ends: the key pair, the time stamp of
// the context's creation, and RSA encryption (PKCS#1 v1.5) and decryption of small texts. Keys
// are read from PEM files, or from PEM texts in memory (which a program never holds built in).
class AuthenticationContext
{
public:
    AuthenticationContext();
    virtual ~AuthenticationContext();
    AuthenticationContext(const AuthenticationContext&) = delete;
    AuthenticationContext& operator=(const AuthenticationContext&) = delete;

    // The passphrase of a private key given as a PEM text in memory.
    virtual std::string getPassphrase() const = 0;

    // Encrypts the NUL-terminated text under the public key into a new buffer.
    AuthCode encryptDataWithPublicKey(const unsigned char* data, std::unique_ptr<unsigned char[]>& out,
        unsigned long& outLength, EVP_PKEY* key);
    AuthCode encryptDataWithPublicKey(
        const char* data, std::unique_ptr<unsigned char[]>& out, unsigned long& outLength, EVP_PKEY* key);
    // Decrypts length bytes under the private key into a new zero-filled buffer of the largest
    // size the key can produce; outLength counts the plaintext bytes.
    AuthCode decryptEncryptedDataWithPrivateKey(const unsigned char* data, unsigned long length,
        std::unique_ptr<unsigned char[]>& out, unsigned long& outLength, EVP_PKEY* key);
    AuthCode decryptEncryptedDataWithPrivateKey(const char* data, unsigned long length,
        std::unique_ptr<unsigned char[]>& out, unsigned long& outLength, EVP_PKEY* key);

    // Reads both keys from PEM texts in memory (the private one with getPassphrase()).
    AuthCode ephemeralKeysMode(
        const char* privateKeyPem, const char* publicKeyPem, EVP_PKEY*& privateKey, EVP_PKEY*& publicKey);
    // Reads both keys from PEM files; a null passphrase hands none to the reader, so an
    // encrypted key then fails to load instead of prompting on a terminal.
    AuthCode perpetualKeysMode(const char* privateKeyFile, const char* publicKeyFile, EVP_PKEY*& privateKey,
        EVP_PKEY*& publicKey, const char* passphrase);

protected:
    // An owned byte buffer holding a ciphertext or a plaintext; wiped when replaced or freed.
    struct Buffer
    {
        std::unique_ptr<unsigned char[]> data;
        unsigned long length = 0;

        void reset();
        void assign(std::unique_ptr<unsigned char[]> bytes, unsigned long byteCount);
        std::string text() const;
    };

    std::string m_privateKeyFileName;
    std::string m_publicKeyFileName;
    EVP_PKEY* m_privateKey = nullptr;
    EVP_PKEY* m_publicKey = nullptr;
    bool m_keyFileMode = false;
    boost::posix_time::ptime m_timestamp;
    Buffer m_decryptedUserName;
    Buffer m_encryptedUserName;
};
