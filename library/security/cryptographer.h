#pragma once

#include <string>

// The process-wide holder of the 16-byte session key under which every message payload travels.
// All zero means that no session is installed; the logon exchange runs under that key. It also
// offers the hash and verifier routines of "security/crypto.h" to the windows.
class Cryptographer
{
public:
    static constexpr int KeyLength = 16;

    Cryptographer();
    virtual ~Cryptographer();
    Cryptographer(const Cryptographer&) = delete;
    Cryptographer& operator=(const Cryptographer&) = delete;

    // The instance of the process, created on first use and destroyed at exit.
    static Cryptographer* instance();

    // The 16 key bytes; the logon writes the session key here, every exchange reads it.
    unsigned char* getEkey();
    // Wipes the key back to 16 zero bytes (at each logon attempt and at logoff).
    void clear();
    bool isClear() const;

    std::string hashUserName(const std::string& userName) const;
    std::string hashPassword(const std::string& password) const;
    std::string encodePassword(const std::string& hash) const;
    bool decodePassword(const std::string& hash, const std::string& verifier) const;

private:
    unsigned char* m_ekey;
};
