#pragma once

#include "security/authcode.h"

#include <stdexcept>
#include <string>

// A handshake failure carried as an exception, with its AuthCode.
class AuthenticationRuntimeError : public std::runtime_error
{
public:
    AuthenticationRuntimeError(const std::string& what, AuthCode code)
        : std::runtime_error(what)
        , m_authCode(code)
    { }

    AuthCode getAuthCode() const { return m_authCode; }

private:
    AuthCode m_authCode;
};
