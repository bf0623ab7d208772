#pragma once

#include <cstdint>
#include <string>

// The code section of a wire message: the encrypted payload, as long as the plaintext.
class MessageCode
{
public:
    MessageCode() = default;
    virtual ~MessageCode() = default;

    std::basic_string<unsigned char> getCode() const
    {
        return std::basic_string<unsigned char>(
            reinterpret_cast<const unsigned char*>(m_code.data()), m_code.size());
    }
    std::uint32_t getCodeLength() const { return m_codeLength; }
    void setCode(const std::basic_string<unsigned char>& code)
    {
        m_code.assign(reinterpret_cast<const char*>(code.data()), code.size());
        m_codeLength = static_cast<std::uint32_t>(m_code.size());
    }

protected:
    // Held as plain bytes so that the payload can be sealed and opened in place.
    std::string m_code;
    std::uint32_t m_codeLength = 0;
};
