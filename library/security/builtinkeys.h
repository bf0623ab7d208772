#pragma once

// The key pair compiled into the client, generated afresh for every build tree: the client's
// RSA private key (PKCS#1 PEM, not encrypted) and the server's RSA public key (X.509 PEM). The
// other two halves stay in the build tree for the test server.
namespace security {

extern const char* const privateKey;
extern const char* const publicKey;

} // namespace security
