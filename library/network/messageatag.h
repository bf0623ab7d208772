#pragma once

#include <cstdint>

// The tag section of a wire message: the 16-byte authentication tag of the payload (zero until
// set).
class MessageAtag
{
public:
    static constexpr std::uint32_t m_AtagBufferLength = 16;

    MessageAtag() = default;
    virtual ~MessageAtag() = default;

    unsigned char* getAtag() { return m_atag; }
    std::uint32_t getAtagLength() const { return m_atagLength; }

protected:
    unsigned char m_atag[m_AtagBufferLength] = {};
    std::uint32_t m_atagLength = m_AtagBufferLength;
};
