// Generates the RSA key pairs of the logon handshake as PEM files. No key is ever compiled into a
// program: the client reads its halves from the files its environment or its settings name.
//
//   talvessa_keygen pair <pem-dir>
//       A fresh 2048-bit pair for the client and one for the server, the client's private key
//       not encrypted: the pair that the tests and `./setup.sh run` hand to the client and the
//       local test server.
//   talvessa_keygen files <pem-dir> <passphrase>
//       The same, the client's private key encrypted with the passphrase: the key files of the
//       key-file test runs.
//
// Both write client_private.pem, client_public.pem, server_private.pem and server_public.pem.
// The private halves are readable by their owner only (0600), whatever the umask; every file is
// written beside its place and then renamed onto it, so a reader never sees half a key.

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using PKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Bio = std::unique_ptr<BIO, decltype(&BIO_free)>;

constexpr mode_t OwnerOnly = 0600;
constexpr mode_t Readable = 0644;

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

// PKCS#8 form, encrypted with AES-256-CBC under the passphrase, or not encrypted when it is empty.
std::string privatePem(EVP_PKEY* key, const std::string& passphrase)
{
    Bio bio(BIO_new(BIO_s_mem()), &BIO_free);
    const EVP_CIPHER* cipher = passphrase.empty() ? nullptr : EVP_aes_256_cbc();
    const auto* secret
        = passphrase.empty() ? nullptr : reinterpret_cast<const unsigned char*>(passphrase.data());
    if (!bio
        || PEM_write_bio_PrivateKey(
               bio.get(), key, cipher, secret, static_cast<int>(passphrase.size()), nullptr, nullptr)
            != 1)
        throw std::runtime_error("cannot write a private key");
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

void writeFile(const std::string& path, const std::string& text, mode_t mode)
{
    const std::string partial = path + ".partial";
    const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        throw std::runtime_error("cannot write " + partial + ": " + std::strerror(errno));
    // The mode given to open() is narrowed by the umask and ignored for a file that was there.
    bool written = ::fchmod(fd, mode) == 0;
    size_t done = 0;
    while (written && done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        written = n > 0;
        if (written)
            done += static_cast<size_t>(n);
    }
    written = ::close(fd) == 0 && written;
    if (!written || std::rename(partial.c_str(), path.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        std::remove(partial.c_str());
        throw std::runtime_error("cannot write " + path + ": " + why);
    }
}

int writePairs(const std::string& pemDir, const std::string& passphrase)
{
    PKey client = generate();
    PKey server = generate();
    writeFile(pemDir + "/client_private.pem", privatePem(client.get(), passphrase), OwnerOnly);
    writeFile(pemDir + "/client_public.pem", publicPem(client.get()), Readable);
    writeFile(pemDir + "/server_private.pem", privatePem(server.get(), std::string()), OwnerOnly);
    writeFile(pemDir + "/server_public.pem", publicPem(server.get()), Readable);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        const std::string mode = argc > 1 ? argv[1] : "";
        if (mode == "pair" && argc == 3)
            return writePairs(argv[2], std::string());
        if (mode == "files" && argc == 4 && argv[3][0] != '\0')
            return writePairs(argv[2], argv[3]);
        std::fprintf(stderr, "usage: %s pair <pem-dir> | files <pem-dir> <passphrase>\n", argv[0]);
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "talvessa_keygen: %s\n", e.what());
        return 1;
    }
}
