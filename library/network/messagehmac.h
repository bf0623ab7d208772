#pragma once

#include <cstdint>
#include <string>

// The HMAC section of a wire message: always empty from the client, read and not examined.
class MessageHmac
{
public:
    MessageHmac() = default;
    virtual ~MessageHmac() = default;

    std::string getHmac() const { return m_hmac; }
    std::uint32_t getHmacLength() const { return m_hmacLength; }
    void setHmac(const std::string& hmac)
    {
        m_hmac = hmac;
        m_hmacLength = static_cast<std::uint32_t>(m_hmac.size());
    }

protected:
    std::string m_hmac;
    std::uint32_t m_hmacLength = 0;
};
