#pragma once

#include <cstdint>
#include <string>
#include <utility>

// The body section of a wire message: the payload in clear before encryption and after
// decryption; empty on the wire.
class MessageBody
{
public:
    MessageBody() = default;
    virtual ~MessageBody() = default;

    const std::string& getBody() const { return m_body; }
    std::uint32_t getBodyLength() const { return m_bodyLength; }
    void setBody(const std::string& body)
    {
        m_body = body;
        m_bodyLength = static_cast<std::uint32_t>(m_body.size());
    }
    // Moves the body out, leaving the section empty.
    std::string takeBody()
    {
        m_bodyLength = 0;
        return std::move(m_body);
    }

protected:
    std::string m_body;
    std::uint32_t m_bodyLength = 0;
};
