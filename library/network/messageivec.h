#pragma once

#include <cstdint>

// The IV section of a wire message: a 16-byte buffer (zero until set) whose first 12 bytes are
// the nonce of the payload's encryption.
class MessageIvec
{
public:
    static constexpr std::uint32_t m_IvecBufferLength = 16;

    MessageIvec() = default;
    virtual ~MessageIvec() = default;

    unsigned char* getIvec() { return m_ivec; }
    std::uint32_t getIvecLength() const { return m_ivecLength; }

protected:
    unsigned char m_ivec[m_IvecBufferLength] = {};
    std::uint32_t m_ivecLength = m_IvecBufferLength;
};
