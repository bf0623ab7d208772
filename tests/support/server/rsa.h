#pragma once

#include <memory>
#include <string>

struct evp_pkey_st;

namespace talvessa::test {

// One RSA key, parsed once, used with PKCS#1 v1.5 padding as the server side of the logon uses
// it. Every failure throws std::runtime_error.
class RsaKey
{
public:
    static RsaKey fromPublicPem(const std::string& pem);
    static RsaKey fromPrivatePem(const std::string& pem);

    std::string encrypt(const std::string& plaintext) const;
    std::string decrypt(const std::string& ciphertext) const;

private:
    explicit RsaKey(evp_pkey_st* key);
    std::shared_ptr<evp_pkey_st> m_key;
};

// Contents of a file, or std::runtime_error.
std::string readFile(const std::string& path);

} // namespace talvessa::test
