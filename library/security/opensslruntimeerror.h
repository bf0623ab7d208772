#pragma once

#include <stdexcept>
#include <string>

// Thrown when an OpenSSL call fails; the text names the failing function.
class OpenSSLRuntimeError : public std::runtime_error
{
public:
    explicit OpenSSLRuntimeError(const std::string& what)
        : std::runtime_error(what)
    { }
};
