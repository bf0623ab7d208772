// Costs of the secure transport, each beside the baseline it is held against:
//   Exchange/1KiB        one MessageDispatcher exchange with the loopback server
//   PlainTcp/1KiB        connect, send and receive the same number of bytes, echoed, no crypto
//   Seal/<size>          a new message taking a payload and sealing it
//   Open/<size>          a message opening a received payload
//   BareEvpSeal|Open     EVP AES-128-GCM over the same buffers
//   Logon                a whole logon: three RSA encryptions, the server's work, 25 decryptions

#include "network/message.h"
#include "network/messagedispatcher.h"
#include "security/crypto.h"

#include "support/server/clientsession.h"
#include "support/server/testserver.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using talvessa::test::ServerReply;
using talvessa::test::ServerRequest;
using talvessa::test::TestServer;

namespace {

constexpr size_t KiB = 1024;
constexpr size_t MiB = 1024 * 1024;
const unsigned char Key[16]
    = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};

TestServer::Options quietServer()
{
    TestServer::Options options;
    options.recordRequests = false;
    return options;
}

void Exchange(benchmark::State& state)
{
    TestServer server(quietServer());
    server.setHandler(37, [](const ServerRequest& request) { return ServerReply::ok(request.payload); });
    talvessa::test::resetClientSession();
    server.useForDispatcher();
    const std::string payload(static_cast<size_t>(state.range(0)), 'x');
    for (auto _ : state) {
        MessageDispatcher dispatcher(37, 1, payload);
        if (!dispatcher.dispatch() || dispatcher.getReply().size() != payload.size()) {
            state.SkipWithError("exchange failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0) * 2);
}
BENCHMARK(Exchange)->Arg(1 * KiB)->Name("Exchange/1KiB")->UseRealTime();

// An echo server on 127.0.0.1: reads a fixed number of bytes, writes them back, closes.
class EchoServer
{
public:
    explicit EchoServer(size_t length)
        : m_length(length)
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        if (::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0
            || ::listen(m_listen, 16) != 0)
            throw std::runtime_error("cannot listen");
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { run(); });
    }

    ~EchoServer()
    {
        m_stopping = true;
        ::shutdown(m_listen, SHUT_RDWR);
        m_thread.join();
        ::close(m_listen);
    }

    unsigned short port() const { return m_port; }

private:
    void run()
    {
        std::vector<char> buffer(m_length);
        while (!m_stopping) {
            const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            size_t received = 0;
            while (received < m_length) {
                const ssize_t n = ::recv(fd, buffer.data() + received, m_length - received, 0);
                if (n <= 0)
                    break;
                received += static_cast<size_t>(n);
            }
            if (received == m_length)
                ::send(fd, buffer.data(), m_length, MSG_NOSIGNAL);
            ::close(fd);
        }
    }

    size_t m_length;
    int m_listen = -1;
    unsigned short m_port = 0;
    std::atomic<bool> m_stopping {false};
    std::thread m_thread;
};

void PlainTcp(benchmark::State& state)
{
    // The same bytes the exchange moves: 112 bytes of frame around the payload, each way.
    const size_t length = static_cast<size_t>(state.range(0)) + 112;
    EchoServer server(length);
    const std::string request(length, 'x');
    std::vector<char> reply(length);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(server.port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (auto _ : state) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0
            || ::send(fd, request.data(), length, MSG_NOSIGNAL) != static_cast<ssize_t>(length)) {
            ::close(fd);
            state.SkipWithError("plain round trip failed");
            break;
        }
        size_t received = 0;
        while (received < length) {
            const ssize_t n = ::recv(fd, reply.data() + received, length - received, 0);
            if (n <= 0)
                break;
            received += static_cast<size_t>(n);
        }
        ::close(fd);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0) * 2);
}
BENCHMARK(PlainTcp)->Arg(1 * KiB)->Name("PlainTcp/1KiB")->UseRealTime();

void Seal(benchmark::State& state)
{
    const std::string payload(static_cast<size_t>(state.range(0)), 'p');
    for (auto _ : state) {
        Message message(0, "");
        message.setBody(payload);
        benchmark::DoNotOptimize(message.encrypt(Key));
        benchmark::DoNotOptimize(message.getAtag()[0]);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(Seal)->Arg(1 * KiB)->Arg(1 * MiB);

void BareEvpSeal(benchmark::State& state)
{
    const size_t length = static_cast<size_t>(state.range(0));
    const std::string payload(length, 'p');
    std::vector<unsigned char> out(length);
    unsigned char iv[16] = {};
    unsigned char tag[16];
    for (auto _ : state) {
        EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
        int written = 0;
        int finalWritten = 0;
        EVP_EncryptInit_ex(context, EVP_aes_128_gcm(), nullptr, Key, iv);
        EVP_EncryptUpdate(context, out.data(), &written,
            reinterpret_cast<const unsigned char*>(payload.data()), static_cast<int>(length));
        EVP_EncryptFinal_ex(context, out.data() + written, &finalWritten);
        EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_GET_TAG, 16, tag);
        EVP_CIPHER_CTX_free(context);
        benchmark::DoNotOptimize(tag[0]);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BareEvpSeal)->Arg(1 * KiB)->Arg(1 * MiB);

void Open(benchmark::State& state)
{
    Message sealed(0, "");
    sealed.setBody(std::string(static_cast<size_t>(state.range(0)), 'p'));
    sealed.encrypt(Key);
    const std::basic_string<unsigned char> code = sealed.getCode();
    const bool large = state.range(0) >= static_cast<int64_t>(64 * KiB);
    for (auto _ : state) {
        // Receiving puts the code straight into the message; copying it there is not opening.
        // A small copy costs less than pausing the clock around it.
        if (large)
            state.PauseTiming();
        Message message(0, "");
        message.setCode(code);
        std::memcpy(message.getIvec(), sealed.getIvec(), 16);
        std::memcpy(message.getAtag(), sealed.getAtag(), 16);
        if (large)
            state.ResumeTiming();
        if (message.decrypt(Key) != state.range(0)) {
            state.SkipWithError("open failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(Open)->Arg(1 * KiB)->Arg(1 * MiB);

void BareEvpOpen(benchmark::State& state)
{
    const size_t length = static_cast<size_t>(state.range(0));
    const std::string payload(length, 'p');
    std::vector<unsigned char> code(length);
    std::vector<unsigned char> out(length);
    unsigned char iv[16] = {};
    unsigned char tag[16];
    AesGcmEncrypt(payload.data(), code.data(), length, Key, iv, tag);
    for (auto _ : state) {
        EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
        int written = 0;
        int finalWritten = 0;
        EVP_DecryptInit_ex(context, EVP_aes_128_gcm(), nullptr, Key, iv);
        EVP_DecryptUpdate(context, out.data(), &written, code.data(), static_cast<int>(length));
        EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_TAG, 16, tag);
        const int ok = EVP_DecryptFinal_ex(context, out.data() + written, &finalWritten);
        EVP_CIPHER_CTX_free(context);
        if (ok != 1) {
            state.SkipWithError("open failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BareEvpOpen)->Arg(1 * KiB)->Arg(1 * MiB);

void Logon(benchmark::State& state)
{
    TestServer server(quietServer());
    server.addUser("bench", "bench password");
    for (auto _ : state) {
        if (!talvessa::test::logOn(server, "bench", "bench password").installed) {
            state.SkipWithError("logon failed");
            break;
        }
    }
    talvessa::test::resetClientSession();
}
BENCHMARK(Logon)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
