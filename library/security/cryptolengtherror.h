#pragma once

#include <stdexcept>
#include <string>

// Thrown when a hash, verifier or buffer handed to a cryptographic routine has the wrong length.
class CryptoLengthError : public std::length_error
{
public:
    explicit CryptoLengthError(const std::string& what)
        : std::length_error(what)
    { }
};
