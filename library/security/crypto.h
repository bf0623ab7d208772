#pragma once

// The client's cryptographic routines: salted SHA-256 hashes of user names and passwords, the
// PBKDF2 verifier stored for a password or passcode, AES-128-GCM for message payloads and the
// SHA-1 name of a web page. Digests, keys and salts are written as upper-case hexadecimal.
// Library failures throw OpenSSLRuntimeError, wrong lengths CryptoLengthError.

#include <string>

// SHA-256 of the first length - 1 bytes of data (length counts a terminating NUL), 64 characters.
std::string HashText(const char* data, unsigned long length);
// SHA-256 of the whole text, 64 characters.
std::string HashText(const std::string& text);

// SHA-256 of the user name followed by the fixed user-name salt, 64 characters.
std::string HashUserName(const std::string& userName);
// SHA-256 of the password (or passcode) followed by the fixed password salt, 64 characters.
std::string HashPassword(const std::string& password);

// PBKDF2-HMAC-SHA1 of the first dataLength - 1 bytes of data with the first saltLength - 1 bytes
// of salt (both lengths count a terminating NUL): keyLength bytes as 2 * keyLength characters.
std::string HashPassword(const char* data, unsigned long dataLength, const unsigned char* salt,
    unsigned long saltLength, int iterations, int keyLength);
// The same with 4096 iterations and a 16-byte key.
std::string HashPassword(
    const char* data, unsigned long dataLength, const unsigned char* salt, unsigned long saltLength);
std::string HashPassword(const std::string& data, const std::string& salt);

// A new 64-character verifier of a 64-character password hash: 32 characters of random salt,
// then 32 characters of PBKDF2 over the hash and the salt text.
std::string EncodePassword(const std::string& hash);
// True when the 64-character hash matches the 64-character verifier.
bool DecodePassword(const std::string& hash, const std::string& verifier);

// AES-128-GCM with a 16-byte key, the first 12 bytes of the 16-byte IV as nonce, no additional
// data and a 16-byte tag. Returns the number of bytes written (equal to length).
int AesGcmEncrypt(const unsigned char* plaintext, unsigned char* ciphertext, unsigned long length,
    const unsigned char* key, const unsigned char* iv, unsigned char* tag);
int AesGcmEncrypt(const char* plaintext, unsigned char* ciphertext, unsigned long length,
    const unsigned char* key, const unsigned char* iv, unsigned char* tag);
// Returns the number of plaintext bytes, or -1 when the tag does not verify.
int AesGcmDecrypt(const unsigned char* ciphertext, unsigned char* plaintext, unsigned long length,
    const unsigned char* key, const unsigned char* iv, unsigned char* tag);
int AesGcmDecrypt(const unsigned char* ciphertext, char* plaintext, unsigned long length,
    const unsigned char* key, const unsigned char* iv, unsigned char* tag);

// SHA-1 of the URL's bytes, 40 characters: the key of a document's web page.
std::string HashUrl(const std::string& url);

// Fills the buffer with fresh bytes from OpenSSL's random generator, for nonces and salts (not
// for secret keys). Small requests are served from a per-thread reserve drawn ahead in one call,
// since each call of the generator costs more than sealing a small payload; every byte is handed
// out once and wiped. A failing generator throws OpenSSLRuntimeError ("RAND_bytes") rather than
// leave a predictable nonce or salt behind.
void FillRandom(unsigned char* buffer, unsigned long length);
// Drops the calling thread's reserve, so the next request draws from the generator again. Done
// in a forked child automatically, so that parent and child never share bytes.
void DiscardRandomReserve();
// Wipes the key that every thread's cipher context last took. The AES-GCM routines keep one
// context per thread and give it each message's key anew; when the session key goes, so must
// what the contexts made of it.
void DiscardCipherContexts();
