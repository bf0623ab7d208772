// Generates the RSA key pairs of the logon handshake.
//
//   talvessa_keygen builtin <source.cpp> <pem-dir>
//       A fresh 2048-bit pair for the client and one for the server. The client's private key
//       and the server's public key become <source.cpp>, which the client compiles in; the two
//       other halves (server private, client public) are written to <pem-dir> for the test
//       server.
//   talvessa_keygen files <pem-dir> <passphrase>
//       Two fresh pairs written as PEM files only, the client's private key encrypted with the
//       passphrase: the key files that tests hand to the client through the environment.

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using PKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Bio = std::unique_ptr<BIO, decltype(&BIO_free)>;

PKey generate()
{
    PKey key(EVP_RSA_gen(2048), &EVP_PKEY_free);
    if (!key)
        throw std::runtime_error("EVP_RSA_gen failed");
    return key;
}

std::string drain(BIO* bio)
{
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<size_t>(length));
}

// PKCS#1 form ("BEGIN RSA PRIVATE KEY"), not encrypted.
std::string privatePemTraditional(EVP_PKEY* key)
{
    Bio bio(BIO_new(BIO_s_mem()), &BIO_free);
    if (!bio
        || PEM_write_bio_PrivateKey_traditional(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1)
        throw std::runtime_error("cannot write a private key");
    return drain(bio.get());
}

// PKCS#8 form encrypted with AES-256-CBC under the passphrase.
std::string privatePemEncrypted(EVP_PKEY* key, const std::string& passphrase)
{
    Bio bio(BIO_new(BIO_s_mem()), &BIO_free);
    if (!bio
        || PEM_write_bio_PrivateKey(bio.get(), key, EVP_aes_256_cbc(),
               reinterpret_cast<const unsigned char*>(passphrase.data()), static_cast<int>(passphrase.size()),
               nullptr, nullptr)
            != 1)
        throw std::runtime_error("cannot write an encrypted private key");
    return drain(bio.get());
}

// X.509 SubjectPublicKeyInfo form ("BEGIN PUBLIC KEY").
std::string publicPem(EVP_PKEY* key)
{
    Bio bio(BIO_new(BIO_s_mem()), &BIO_free);
    if (!bio || PEM_write_bio_PUBKEY(bio.get(), key) != 1)
        throw std::runtime_error("cannot write a public key");
    return drain(bio.get());
}

void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

// A C++ string literal of the PEM text, one source line per PEM line, led by a line break.
std::string literal(const std::string& pem)
{
    std::string out = "\n    \"\\n\"";
    size_t start = 0;
    while (start < pem.size()) {
        size_t end = pem.find('\n', start);
        if (end == std::string::npos)
            end = pem.size();
        out += "\n    \"" + pem.substr(start, end - start) + "\\n\"";
        start = end + 1;
    }
    return out;
}

int builtin(const std::string& source, const std::string& pemDir)
{
    PKey client = generate();
    PKey server = generate();
    writeFile(source,
        "// Generated at build time by talvessa_keygen; never committed.\n"
        "#include \"security/builtinkeys.h\"\n\n"
        "namespace security {\n\n"
        "const char* const privateKey ="
            + literal(privatePemTraditional(client.get()))
            + ";\n\n"
              "const char* const publicKey ="
            + literal(publicPem(server.get())) + ";\n\n} // namespace security\n");
    writeFile(pemDir + "/server_private.pem", privatePemTraditional(server.get()));
    writeFile(pemDir + "/client_public.pem", publicPem(client.get()));
    return 0;
}

int files(const std::string& pemDir, const std::string& passphrase)
{
    PKey client = generate();
    PKey server = generate();
    writeFile(pemDir + "/client_private.pem", privatePemEncrypted(client.get(), passphrase));
    writeFile(pemDir + "/client_public.pem", publicPem(client.get()));
    writeFile(pemDir + "/server_private.pem", privatePemTraditional(server.get()));
    writeFile(pemDir + "/server_public.pem", publicPem(server.get()));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        const std::string mode = argc > 1 ? argv[1] : "";
        if (mode == "builtin" && argc == 4)
            return builtin(argv[2], argv[3]);
        if (mode == "files" && argc == 4)
            return files(argv[2], argv[3]);
        std::fprintf(
            stderr, "usage: %s builtin <source.cpp> <pem-dir> | files <pem-dir> <passphrase>\n", argv[0]);
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "talvessa_keygen: %s\n", e.what());
        return 1;
    }
}
