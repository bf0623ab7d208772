/*
 * Produces the hashes, password verifiers, AES-128-GCM messages and random bytes that the rest of
 * the program asks for, all through OpenSSL. Unkeyed hashes go through digest() and come out as
 * upper-case hexadecimal text; a verifier feeds such a text into PBKDF2 with a random salt and
 * stores salt and result together. Sealing and opening share one cipher context per thread, taken
 * under its lock through Use, while FillRandom serves small requests from a per-thread reserve.
 * Library failures and lengths out of range are thrown as exceptions; a message whose tag does not
 * match is reported by a return value.
 */
#include "security/crypto.h"

#include "security/cryptolengtherror.h"
#include "security/opensslruntimeerror.h"

#include "database/lib/qeltassert.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <vector>

namespace {

// Shared with the server: it hashes the same way before it compares.
const char UserNameSalt[] = "5E2A9C71D04B86F3A7C1E95B20D4F68A";
const char PasswordSalt[] = "C95C55CCF7D15F49C32D08612726F907";
// sizeof counts the terminating NUL, so 33 - 1 = 32 characters are hashed. The one constant serves
// both salts, which holds only while the assertion below does.
constexpr unsigned long SaltTextLength = sizeof(UserNameSalt) - 1;
static_assert(sizeof(UserNameSalt) == 33 && sizeof(PasswordSalt) == 33, "salts are 32 hex digits");

constexpr int PasswordIterations = 4096;
constexpr int PasswordKeyLength = 16;
// Length of a SHA-256 digest in hexadecimal, 2 * 32 bytes. A verifier has the same length for
// another reason: 32 salt digits followed by 2 * PasswordKeyLength = 32 key digits.
constexpr std::string::size_type HashTextLength = 64;
constexpr int TagLength = 16;

using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Writes two digits per byte, high half first: 0xA7 gives index 10, 'A', then index 7, '7'. The
// upper case is part of the format, since DecodePassword compares texts, not byte values.
std::string toHex(const unsigned char* data, size_t length)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text(2 * length, '\0');
    for (size_t i = 0; i < length; ++i) {
        text[2 * i] = digits[data[i] >> 4];
        text[2 * i + 1] = digits[data[i] & 0x0F];
    }
    return text;
}

// OpenSSL takes these lengths as int. A larger value is refused here, because the cast could turn
// it negative or cut it short.
int checkedLength(unsigned long length)
{
    if (length > static_cast<unsigned long>(INT_MAX))
        throw CryptoLengthError("bad data size");
    return static_cast<int>(length);
}

// A length that counts a terminating NUL, turned into the number of bytes to use.
unsigned long withoutTerminator(unsigned long length)
{
    QELT_ASSERT(length > 0);
    return length > 0 ? length - 1 : 0;
}

// Digest of the concatenated parts, as upper-case hexadecimal.
std::string digest(const EVP_MD* md, std::initializer_list<std::pair<const void*, size_t>> parts)
{
    // The smart pointer frees the context on each path that throws below.
    DigestContext context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context)
        throw OpenSSLRuntimeError("EVP_MD_CTX_new");
    if (EVP_DigestInit_ex(context.get(), md, nullptr) != 1)
        throw OpenSSLRuntimeError("EVP_DigestInit_ex");
    for (const auto& part : parts) {
        if (EVP_DigestUpdate(context.get(), part.first, part.second) != 1)
            throw OpenSSLRuntimeError("EVP_DigestUpdate");
    }
    unsigned char value[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), value, &length) != 1)
        throw OpenSSLRuntimeError("EVP_DigestFinal_ex");
    return toHex(value, length);
}

// The cipher is fetched once; an implicit fetch at every message would cost more than the
// encryption of a small payload.
const EVP_CIPHER* aes128Gcm()
{
    static EVP_CIPHER* const cipher = EVP_CIPHER_fetch(nullptr, "AES-128-GCM", nullptr);
    // The static is initialised once even when the fetch yields null, so after a failed fetch
    // every later call throws as well instead of trying again.
    if (!cipher)
        throw OpenSSLRuntimeError("EVP_CIPHER_fetch");
    return cipher;
}

// Every thread that seals or opens keeps one cipher context, set up once for AES-128-GCM and given
// the key and IV of each message anew: setting a context up (allocating it, creating and freeing
// the provider's state, looking up its parameters) costs more than sealing a small payload. The
// contexts are listed, so that DiscardCipherContexts() can wipe the key each one last took when
// the session key goes. A context is used and wiped under its own lock.
class ThreadCipherContext
{
public:
    ThreadCipherContext() { contexts().add(this); }
    ~ThreadCipherContext()
    {
        // Leaving the list comes first: remove() waits for a discardAll() in progress, and
        // afterwards no other thread can reach the context being freed. A thread that never sealed
        // or opened frees a null pointer, which OpenSSL accepts.
        contexts().remove(this);
        EVP_CIPHER_CTX_free(m_context);
    }
    ThreadCipherContext(const ThreadCipherContext&) = delete;
    ThreadCipherContext& operator=(const ThreadCipherContext&) = delete;

    // The context, locked: set up for the cipher on first use, with no key yet.
    class Use
    {
    public:
        explicit Use(ThreadCipherContext& owner)
            : m_lock(owner.m_mutex)
            , m_context(owner.m_context)
        {
            if (!m_context) {
                CipherContext made(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
                if (!made)
                    throw OpenSSLRuntimeError("EVP_CIPHER_CTX_new");
                // Only the cipher is fixed here. The direction given is provisional, as each
                // message's init call sets its own along with the key and IV.
                if (EVP_CipherInit_ex(made.get(), aes128Gcm(), nullptr, nullptr, nullptr, 1) != 1)
                    throw OpenSSLRuntimeError("EVP_CipherInit_ex");
                // The owner receives the context only after setup succeeded. If a call above
                // throws, the owner's pointer stays null, the lock is released, and the next use
                // starts over.
                owner.m_context = m_context = made.release();
            }
        }

        EVP_CIPHER_CTX* get() const { return m_context; }

    private:
        std::lock_guard<std::mutex> m_lock;
        EVP_CIPHER_CTX* m_context;
    };

    // Frees the provider's state, the key schedule with it; the next use sets the context up anew.
    void discard()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        EVP_CIPHER_CTX_free(m_context);
        m_context = nullptr;
    }

private:
    class List
    {
    public:
        void add(ThreadCipherContext* context)
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_contexts.push_back(context);
        }
        void remove(ThreadCipherContext* context)
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_contexts.erase(std::remove(m_contexts.begin(), m_contexts.end(), context), m_contexts.end());
        }
        // Locks are taken list first, then context. Code that holds a Use must therefore not call
        // into the list, or two threads could wait for each other.
        void discardAll()
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (ThreadCipherContext* context : m_contexts)
                context->discard();
        }

    private:
        std::mutex m_mutex;
        std::vector<ThreadCipherContext*> m_contexts;
    };

public:
    // Never destroyed: threads end, and take their contexts off it, until the process is gone.
    static List& contexts()
    {
        static auto* const list = new List;
        return *list;
    }

private:
    std::mutex m_mutex;
    EVP_CIPHER_CTX* m_context = nullptr;
};

ThreadCipherContext& threadCipherContext()
{
    // Built at a thread's first message, which registers it in the list, and destroyed when that
    // thread ends.
    thread_local ThreadCipherContext context;
    return context;
}

const unsigned char* orZeroKey(const unsigned char* key)
{
    static const unsigned char zeroKey[16] = {};
    return key ? key : zeroKey;
}

constexpr size_t RandomReserveSize = 512;

// Random bytes drawn ahead for one thread. Those before `used` have been handed out and wiped;
// `used` equal to the full size means empty, which is also the starting state, so the first small
// request fills it.
struct RandomReserve
{
    unsigned char bytes[RandomReserveSize];
    size_t used = RandomReserveSize;
};

thread_local RandomReserve randomReserve;

void discardRandomReserve()
{
    OPENSSL_cleanse(randomReserve.bytes, sizeof(randomReserve.bytes));
    randomReserve.used = RandomReserveSize;
}

void drawRandom(unsigned char* buffer, unsigned long length)
{
    if (RAND_bytes(buffer, checkedLength(length)) != 1)
        throw OpenSSLRuntimeError("RAND_bytes");
}

} // namespace

// The length counts the terminating NUL, which is not hashed: "abc" is passed with length 4 and
// three bytes are digested.
std::string HashText(const char* data, unsigned long length)
{
    return digest(EVP_sha256(), {{data, withoutTerminator(length)}});
}

std::string HashText(const std::string& text)
{
    return HashText(text.c_str(), text.size() + 1);
}

// Hashes the name followed by the salt's 32 characters as text, not the 16 bytes those digits
// could stand for.
std::string HashUserName(const std::string& userName)
{
    return digest(EVP_sha256(), {{userName.data(), userName.size()}, {UserNameSalt, SaltTextLength}});
}

std::string HashPassword(const std::string& password)
{
    return digest(EVP_sha256(), {{password.data(), password.size()}, {PasswordSalt, SaltTextLength}});
}

// Both lengths count a terminating NUL that is left out of the derivation. The result has two
// digits per key byte, so a keyLength of 16 gives 32 characters.
std::string HashPassword(const char* data, unsigned long dataLength, const unsigned char* salt,
    unsigned long saltLength, int iterations, int keyLength)
{
    const int passLength = checkedLength(withoutTerminator(dataLength));
    const int saltBytes = checkedLength(withoutTerminator(saltLength));
    if (keyLength <= 0 || iterations <= 0)
        throw CryptoLengthError("bad key size");
    std::unique_ptr<unsigned char[]> key(new unsigned char[static_cast<size_t>(keyLength)]);
    if (PKCS5_PBKDF2_HMAC_SHA1(data, passLength, salt, saltBytes, iterations, keyLength, key.get()) != 1)
        throw OpenSSLRuntimeError("PKCS5_PBKDF2_HMAC");
    std::string text = toHex(key.get(), static_cast<size_t>(keyLength));
    OPENSSL_cleanse(key.get(), static_cast<size_t>(keyLength));
    return text;
}

std::string HashPassword(
    const char* data, unsigned long dataLength, const unsigned char* salt, unsigned long saltLength)
{
    return HashPassword(data, dataLength, salt, saltLength, PasswordIterations, PasswordKeyLength);
}

std::string HashPassword(const std::string& data, const std::string& salt)
{
    return HashPassword(
        data.c_str(), data.size() + 1, reinterpret_cast<const unsigned char*>(salt.c_str()), salt.size() + 1);
}

// Takes a 64-character hash, not the password itself, and returns 32 salt digits followed by 32
// derived digits. The salt is random, so encoding the same hash twice gives different verifiers;
// checking one needs DecodePassword, not a comparison of two verifiers.
std::string EncodePassword(const std::string& hash)
{
    if (hash.size() != HashTextLength)
        throw CryptoLengthError("bad pass size");
    unsigned char saltBytes[16];
    FillRandom(saltBytes, sizeof(saltBytes));
    const std::string salt = toHex(saltBytes, sizeof(saltBytes));
    // The salt enters PBKDF2 as its 32 hexadecimal characters. DecodePassword passes the same
    // text, and feeding raw bytes on either side would make every check fail.
    std::string derived = HashPassword(hash, salt);
    std::string verifier = salt + derived;
    OPENSSL_cleanse(derived.data(), derived.size());
    return verifier;
}

bool DecodePassword(const std::string& hash, const std::string& verifier)
{
    if (hash.size() != HashTextLength)
        throw CryptoLengthError("bad pass size");
    if (verifier.size() != HashTextLength)
        throw CryptoLengthError("bad key size");
    // The halves of the verifier are copied only as long as the comparison needs them.
    std::string salt = verifier.substr(0, 32);
    std::string derived = HashPassword(hash, salt);
    // CRYPTO_memcmp takes the same time wherever the texts differ. Both sides hold 32 characters
    // here: the length check above guarantees it for the verifier, PasswordKeyLength for the
    // derived text.
    const bool matches = CRYPTO_memcmp(derived.data(), verifier.data() + 32, 32) == 0;
    OPENSSL_cleanse(derived.data(), derived.size());
    OPENSSL_cleanse(salt.data(), salt.size());
    return matches;
}

// Returns the number of ciphertext bytes, equal to the plaintext length, and writes a 16-byte tag
// separately. No IV length is set, so GCM's default of 12 bytes is read. An IV must not be used
// twice under one key.
int AesGcmEncrypt(const unsigned char* plaintext, unsigned char* ciphertext, unsigned long length,
    const unsigned char* key, const unsigned char* iv, unsigned char* tag)
{
    const int inputLength = checkedLength(length);
    // Holds the context's lock until the function returns, so a discard from another thread waits
    // for the message to finish.
    const ThreadCipherContext::Use context(threadCipherContext());
    if (EVP_EncryptInit_ex(context.get(), nullptr, nullptr, orZeroKey(key), iv) != 1)
        throw OpenSSLRuntimeError("EVP_EncryptInit_ex");
    int written = 0;
    // An empty message skips the update but still yields a tag, and the function returns 0.
    if (inputLength > 0
        && EVP_EncryptUpdate(context.get(), ciphertext, &written, plaintext, inputLength) != 1)
        throw OpenSSLRuntimeError("EVP_EncryptUpdate");
    int finalWritten = 0;
    if (EVP_EncryptFinal_ex(context.get(), ciphertext + written, &finalWritten) != 1)
        throw OpenSSLRuntimeError("EVP_EncryptFinal_ex");
    if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, TagLength, tag) != 1)
        throw OpenSSLRuntimeError("EVP_CIPHER_CTX_ctrl");
    return written + finalWritten;
}

int AesGcmEncrypt(const char* plaintext, unsigned char* ciphertext, unsigned long length,
    const unsigned char* key, const unsigned char* iv, unsigned char* tag)
{
    return AesGcmEncrypt(reinterpret_cast<const unsigned char*>(plaintext), ciphertext, length, key, iv, tag);
}

// Returns the plaintext length, or -1 when the tag does not match; 0 is a valid empty message. The
// update writes plaintext before the tag is checked, so the caller must not use the buffer after
// -1.
int AesGcmDecrypt(const unsigned char* ciphertext, unsigned char* plaintext, unsigned long length,
    const unsigned char* key, const unsigned char* iv, unsigned char* tag)
{
    const int inputLength = checkedLength(length);
    const ThreadCipherContext::Use context(threadCipherContext());
    if (EVP_DecryptInit_ex(context.get(), nullptr, nullptr, orZeroKey(key), iv) != 1)
        throw OpenSSLRuntimeError("EVP_DecryptInit_ex");
    int written = 0;
    if (inputLength > 0
        && EVP_DecryptUpdate(context.get(), plaintext, &written, ciphertext, inputLength) != 1)
        throw OpenSSLRuntimeError("EVP_DecryptUpdate");
    // The expected tag has to be set before the final call, which is where it is compared.
    if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, TagLength, tag) != 1)
        throw OpenSSLRuntimeError("EVP_CIPHER_CTX_ctrl");
    int finalWritten = 0;
    if (EVP_DecryptFinal_ex(context.get(), plaintext + written, &finalWritten) != 1)
        return -1;
    return written + finalWritten;
}

int AesGcmDecrypt(const unsigned char* ciphertext, char* plaintext, unsigned long length,
    const unsigned char* key, const unsigned char* iv, unsigned char* tag)
{
    return AesGcmDecrypt(ciphertext, reinterpret_cast<unsigned char*>(plaintext), length, key, iv, tag);
}

// SHA-1 without a salt, giving 40 hexadecimal digits; equal URLs always give equal texts.
std::string HashUrl(const std::string& url)
{
    return digest(EVP_sha1(), {{url.data(), url.size()}});
}

void FillRandom(unsigned char* buffer, unsigned long length)
{
    static std::once_flag forkHandler;
    // A forked child inherits a copy of the reserve. The handler empties it in the child, which
    // would otherwise hand out the same bytes as its parent.
    std::call_once(forkHandler, [] { pthread_atfork(nullptr, nullptr, discardRandomReserve); });
    // Requests above 512 / 8 = 64 bytes go straight to the generator and leave the reserve as it
    // was.
    if (length > RandomReserveSize / 8) {
        drawRandom(buffer, length);
        return;
    }
    RandomReserve& reserve = randomReserve;
    if (RandomReserveSize - reserve.used < length) {
        // Marked empty before the draw, so that if it throws, the next call draws again rather
        // than using a partly written reserve. With 12-byte requests, 42 fit (504 bytes); the 43rd
        // finds 8 left and refills, overwriting those 8.
        reserve.used = RandomReserveSize;
        drawRandom(reserve.bytes, RandomReserveSize);
        reserve.used = 0;
    }
    std::memcpy(buffer, reserve.bytes + reserve.used, length);
    // Wiped once copied, so the reserve keeps no trace of a key or IV made from these bytes.
    OPENSSL_cleanse(reserve.bytes + reserve.used, length);
    reserve.used += length;
}

// Empties the calling thread's reserve only; other threads keep theirs.
void DiscardRandomReserve()
{
    discardRandomReserve();
}

// Reaches the contexts of all threads, waiting for any message in progress. Threads can go on
// sealing and opening afterwards, as their next use sets up a new context.
void DiscardCipherContexts()
{
    ThreadCipherContext::contexts().discardAll();
}
