/*
 * Holds the session key in one heap buffer for the life of the object; the hash and verifier
 * methods only forward to the free functions of crypto.h and pass them no key.
 */
#include "security/cryptographer.h"

#include "security/crypto.h"

#include <ace/Null_Mutex.h>
#include <ace/Singleton.h>
#include <openssl/crypto.h>

#include <algorithm>

// The trailing () zero-fills the buffer, so a new object starts with isClear() true.
Cryptographer::Cryptographer()
    : m_ekey(new unsigned char[KeyLength]())
{ }

Cryptographer::~Cryptographer()
{
    // Unlike a plain memset before a delete, this wipe is not optimised away.
    OPENSSL_cleanse(m_ekey, KeyLength);
    delete[] m_ekey;
}

Cryptographer* Cryptographer::instance()
{
    return ACE_Singleton<Cryptographer, ACE_Null_Mutex>::instance();
}

unsigned char* Cryptographer::getEkey()
{
    // The pointer stays the same across clear(), so holders see the key change in place.
    return m_ekey;
}

void Cryptographer::clear()
{
    OPENSSL_cleanse(m_ekey, KeyLength);
    // The contexts keep their own expansion of the key, which wiping m_ekey does not reach.
    DiscardCipherContexts();
}

bool Cryptographer::isClear() const
{
    return std::all_of(m_ekey, m_ekey + KeyLength, [](unsigned char byte) { return byte == 0; });
}

std::string Cryptographer::hashUserName(const std::string& userName) const
{
    return HashUserName(userName);
}

std::string Cryptographer::hashPassword(const std::string& password) const
{
    return HashPassword(password);
}

std::string Cryptographer::encodePassword(const std::string& hash) const
{
    return EncodePassword(hash);
}

bool Cryptographer::decodePassword(const std::string& hash, const std::string& verifier) const
{
    return DecodePassword(hash, verifier);
}
