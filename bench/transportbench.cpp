// Costs of the secure transport, each beside the baseline it is held against:
//   ClientExchange/1KiB  one exchange with the loopback server as the client's GUI thread makes it
//                        (ExchangeFlight), landing in the event loop, with the client's waiting
//                        dialog installed
//   PlainTcp/1KiB        connect, send and receive the same number of bytes, echoed, no crypto
//   PlainTcpInEventLoop/1KiB  the same, with the reply waited for as a GUI thread must wait:
//                        in the Qt event loop, told by a socket notifier, read without blocking;
//                        what the exchange costs beyond it is the client's own
//   Seal/<size>          a new message taking a payload and sealing it
//   Open/<size>          a message opening a received payload
//   BareEvpSeal|Open     EVP AES-128-GCM over the same buffers, as the client seals and opens:
//                        the cipher fetched once, a fresh random IV for every sealed message
//   Logon                a whole logon: three RSA encryptions, the server's work, 25 decryptions
//   TlsHandshake         a full TLS 1.3 handshake on loopback, RSA-2048 certificate, OpenSSL on
//                        both sides, done when each side has finished it: the logon's baseline
//   FirstLogon           the first logon of a fresh client process (one process per iteration,
//                        against the server of this process); steady_ms is the median logon of
//                        the same process afterwards
//
// No step waits without a bound: past its bound a step fails its benchmark with an error instead
// of holding the run (an exchange is cancelled, a socket read gives up, a client process is
// killed).

#include "benchmarkrun.h"

#include "client/component/actionprogress.h"

#include "network/exchangeflight.h"
#include "network/message.h"
#include "security/crypto.h"

#include "support/server/clientsession.h"
#include "support/server/testserver.h"

#include <QApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <QtGlobal>

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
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

void payloadSizes(benchrun::Family* family)
{
    benchrun::sizes(family, {1 * KiB, 1 * MiB});
}

TestServer::Options quietServer()
{
    TestServer::Options options;
    options.recordRequests = false;
    // Its handlers answer at once.
    options.handlersMayWait = false;
    return options;
}

// Far longer than any step takes; past it the step has hung.
constexpr std::chrono::seconds StepBound {10};
// The same for a whole client process of FirstLogon.
constexpr std::chrono::seconds ChildBound {60};

// Gives a socket's blocking reads and writes the step's bound.
void boundSocket(int fd)
{
    timeval bound {};
    bound.tv_sec = StepBound.count();
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof(bound));
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof(bound));
}

// The application whose event loop the client's exchanges land in, made once, without a display.
QApplication& application()
{
    static int argc = 1;
    static char name[] = "transport_bench";
    static char* argv[] = {name, nullptr};
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

void ClientExchange(benchmark::State& state)
{
    application();
    const ActionProgress progress;
    TestServer server(quietServer());
    server.setHandler(37, [](const ServerRequest& request) { return ServerReply::ok(request.payload); });
    talvessa::test::resetClientSession();
    server.useForDispatcher();
    talvessa::test::openSession(server);
    const std::string payload(static_cast<size_t>(state.range(0)), 'x');
    // The event loop is run as the client's runs: it wakes for what happens, and for this beat at
    // least, so that an exchange that never lands is noticed.
    QTimer heartbeat;
    heartbeat.start(std::chrono::milliseconds(StepBound) / 10);
    for (auto _ : state) {
        // Started as the client starts every exchange of its GUI thread, landing in its event loop.
        bool echoed = false;
        bool landed = false;
        const std::shared_ptr<ExchangeFlight> flight
            = ExchangeFlight::start(37, 1, payload, [&](const ExchangeFlight::Outcome& outcome) {
                  echoed = outcome.replied && outcome.reply.size() == payload.size();
                  landed = true;
              });
        const auto bound = std::chrono::steady_clock::now() + StepBound;
        while (!landed && std::chrono::steady_clock::now() < bound)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (!echoed) {
            flight->cancel();
            state.SkipWithError("the exchange failed or outlasted its bound");
            break;
        }
    }
    talvessa::test::resetClientSession();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0) * 2);
}
BENCHMARK(ClientExchange)->Arg(1 * KiB)->Name("ClientExchange/1KiB")->UseRealTime();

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
            boundSocket(fd);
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

// Round trips to an echo server of the exchange's length: each a connect and send that may block,
// then `receive`, which reads the echo of `fd` into `reply` and returns how many bytes it read.
void plainRoundTrips(
    benchmark::State& state, const std::function<size_t(int fd, std::vector<char>& reply)>& receive)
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
        boundSocket(fd);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0
            || ::send(fd, request.data(), length, MSG_NOSIGNAL) != static_cast<ssize_t>(length)) {
            ::close(fd);
            state.SkipWithError("plain round trip failed");
            break;
        }
        const size_t received = receive(fd, reply);
        ::close(fd);
        if (received != length) {
            state.SkipWithError("plain round trip failed or outlasted its bound");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0) * 2);
}

void PlainTcp(benchmark::State& state)
{
    plainRoundTrips(state, [](int fd, std::vector<char>& reply) {
        size_t received = 0;
        while (received < reply.size()) {
            const ssize_t n = ::recv(fd, reply.data() + received, reply.size() - received, 0);
            if (n <= 0)
                break;
            received += static_cast<size_t>(n);
        }
        return received;
    });
}
BENCHMARK(PlainTcp)->Arg(1 * KiB)->Name("PlainTcp/1KiB")->UseRealTime();

void PlainTcpInEventLoop(benchmark::State& state)
{
    application();
    QTimer heartbeat;
    heartbeat.start(std::chrono::milliseconds(StepBound) / 10);
    plainRoundTrips(state, [](int fd, std::vector<char>& reply) {
        size_t received = 0;
        bool ended = false;
        QSocketNotifier readable(fd, QSocketNotifier::Read);
        QObject::connect(&readable, &QSocketNotifier::activated, [&] {
            const ssize_t n = ::recv(fd, reply.data() + received, reply.size() - received, MSG_DONTWAIT);
            if (n > 0)
                received += static_cast<size_t>(n);
            else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                ended = true;
        });
        const auto bound = std::chrono::steady_clock::now() + StepBound;
        while (received < reply.size() && !ended && std::chrono::steady_clock::now() < bound)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        readable.setEnabled(false);
        return received;
    });
}
BENCHMARK(PlainTcpInEventLoop)->Arg(1 * KiB)->Name("PlainTcpInEventLoop/1KiB")->UseRealTime();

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
BENCHMARK(Seal)->Apply(payloadSizes);

// The cipher as an application that seals many messages keeps it: fetched once.
const EVP_CIPHER* fetchedCipher()
{
    static EVP_CIPHER* const cipher = EVP_CIPHER_fetch(nullptr, "AES-128-GCM", nullptr);
    return cipher;
}

// What sealing a message takes at the least, as the client seals: a fresh random IV for the
// message (drawn as the client draws it, from a reserve of random bytes), the cipher context set
// up with the key, the payload encrypted into a buffer and the tag taken.
void BareEvpSeal(benchmark::State& state)
{
    const size_t length = static_cast<size_t>(state.range(0));
    const std::string payload(length, 'p');
    std::vector<unsigned char> out(length);
    unsigned char iv[16];
    unsigned char tag[16];
    const EVP_CIPHER* cipher = fetchedCipher();
    for (auto _ : state) {
        EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
        int written = 0;
        int finalWritten = 0;
        FillRandom(iv, sizeof iv);
        const bool sealed = EVP_EncryptInit_ex(context, cipher, nullptr, Key, iv) == 1
            && EVP_EncryptUpdate(context, out.data(), &written,
                   reinterpret_cast<const unsigned char*>(payload.data()), static_cast<int>(length))
                == 1
            && EVP_EncryptFinal_ex(context, out.data() + written, &finalWritten) == 1
            && EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_GET_TAG, 16, tag) == 1;
        EVP_CIPHER_CTX_free(context);
        if (!sealed) {
            state.SkipWithError("seal failed");
            break;
        }
        benchmark::DoNotOptimize(tag[0]);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BareEvpSeal)->Apply(payloadSizes);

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
BENCHMARK(Open)->Apply(payloadSizes);

void BareEvpOpen(benchmark::State& state)
{
    const size_t length = static_cast<size_t>(state.range(0));
    const std::string payload(length, 'p');
    std::vector<unsigned char> code(length);
    std::vector<unsigned char> out(length);
    unsigned char iv[16] = {};
    unsigned char tag[16];
    AesGcmEncrypt(payload.data(), code.data(), length, Key, iv, tag);
    const EVP_CIPHER* cipher = fetchedCipher();
    for (auto _ : state) {
        EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
        int written = 0;
        int finalWritten = 0;
        const bool opened = EVP_DecryptInit_ex(context, cipher, nullptr, Key, iv) == 1
            && EVP_DecryptUpdate(context, out.data(), &written, code.data(), static_cast<int>(length)) == 1
            && EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_TAG, 16, tag) == 1
            && EVP_DecryptFinal_ex(context, out.data() + written, &finalWritten) == 1;
        EVP_CIPHER_CTX_free(context);
        if (!opened) {
            state.SkipWithError("open failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BareEvpOpen)->Apply(payloadSizes);

void Logon(benchmark::State& state)
{
    application();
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

// A listening socket on 127.0.0.1 with a port of its own.
int listenOnLoopback(unsigned short& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd, 16) != 0)
        throw std::runtime_error("cannot listen");
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    port = ntohs(address.sin_port);
    return fd;
}

// A TLS 1.3 server on 127.0.0.1 with a fresh self-signed RSA-2048 certificate: for every
// connection a full handshake (no tickets, so no resumption), then one byte to say it is done.
class TlsServer
{
public:
    TlsServer()
    {
        m_key = EVP_RSA_gen(2048);
        m_certificate = X509_new();
        ASN1_INTEGER_set(X509_get_serialNumber(m_certificate), 1);
        X509_gmtime_adj(X509_getm_notBefore(m_certificate), 0);
        X509_gmtime_adj(X509_getm_notAfter(m_certificate), 3600);
        X509_set_pubkey(m_certificate, m_key);
        X509_NAME* name = X509_get_subject_name(m_certificate);
        X509_NAME_add_entry_by_txt(
            name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
        X509_set_issuer_name(m_certificate, name);
        X509_sign(m_certificate, m_key, EVP_sha256());

        m_context = SSL_CTX_new(TLS_server_method());
        SSL_CTX_set_min_proto_version(m_context, TLS1_3_VERSION);
        SSL_CTX_set_num_tickets(m_context, 0);
        SSL_CTX_set_session_cache_mode(m_context, SSL_SESS_CACHE_OFF);
        if (m_key == nullptr || SSL_CTX_use_certificate(m_context, m_certificate) != 1
            || SSL_CTX_use_PrivateKey(m_context, m_key) != 1)
            throw std::runtime_error("cannot set up the TLS server");
        m_listen = listenOnLoopback(m_port);
        m_thread = std::thread([this] { run(); });
    }

    ~TlsServer()
    {
        m_stopping = true;
        ::shutdown(m_listen, SHUT_RDWR);
        m_thread.join();
        ::close(m_listen);
        SSL_CTX_free(m_context);
        X509_free(m_certificate);
        EVP_PKEY_free(m_key);
    }

    unsigned short port() const { return m_port; }
    X509* certificate() const { return m_certificate; }

private:
    void run()
    {
        while (!m_stopping) {
            const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            boundSocket(fd);
            SSL* ssl = SSL_new(m_context);
            SSL_set_fd(ssl, fd);
            if (SSL_accept(ssl) == 1) {
                const char done = 'd';
                SSL_write(ssl, &done, 1);
            }
            SSL_free(ssl);
            ::close(fd);
        }
    }

    EVP_PKEY* m_key = nullptr;
    X509* m_certificate = nullptr;
    SSL_CTX* m_context = nullptr;
    int m_listen = -1;
    unsigned short m_port = 0;
    std::atomic<bool> m_stopping {false};
    std::thread m_thread;
};

void TlsHandshake(benchmark::State& state)
{
    TlsServer server;
    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    SSL_CTX_set_min_proto_version(context, TLS1_3_VERSION);
    SSL_CTX_set_session_cache_mode(context, SSL_SESS_CACHE_OFF);
    X509_STORE_add_cert(SSL_CTX_get_cert_store(context), server.certificate());
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(server.port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (auto _ : state) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        boundSocket(fd);
        SSL* ssl = SSL_new(context);
        SSL_set_fd(ssl, fd);
        char done = 0;
        const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0
            && SSL_connect(ssl) == 1 && SSL_read(ssl, &done, 1) == 1 && done == 'd';
        SSL_free(ssl);
        ::close(fd);
        if (!ok) {
            state.SkipWithError("the handshake failed or outlasted its bound");
            break;
        }
    }
    SSL_CTX_free(context);
}
BENCHMARK(TlsHandshake)->Unit(benchmark::kMillisecond)->UseRealTime();

// Runs one fresh client process; false unless it logged on and reported its two times.
bool runFirstLogon(unsigned short port, double& firstSeconds, double& steadySeconds)
{
    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0)
        return false;
    std::string program = TALVESSA_FIRST_LOGON;
    std::string host = TestServer::host();
    std::string portText = std::to_string(port);
    std::string name = "bench";
    std::string password = "bench password";
    // Far less than anyone takes to type a user name and a password.
    std::string think = "250";
    char* argv[]
        = {program.data(), host.data(), portText.data(), name.data(), password.data(), think.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    if (spawned != 0) {
        ::close(output[0]);
        return false;
    }
    // The child's report, read as it comes; a child that has not ended within its bound (its
    // logons take well under a second in all) is killed.
    std::string text;
    char buffer[128];
    const auto until = std::chrono::steady_clock::now() + ChildBound;
    bool reported = false;
    for (;;) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd readable {output[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) != 1)
            break;
        const ssize_t n = ::read(output[0], buffer, sizeof(buffer));
        if (n <= 0) {
            reported = true;
            break;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(output[0]);
    if (!reported)
        ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    long long first = 0;
    long long steady = 0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0
        || std::sscanf(text.c_str(), "%lld %lld", &first, &steady) != 2)
        return false;
    firstSeconds = static_cast<double>(first) / 1e6;
    steadySeconds = static_cast<double>(steady) / 1e6;
    return true;
}

void FirstLogon(benchmark::State& state)
{
    TestServer server(quietServer());
    server.addUser("bench", "bench password");
    double steadyTotal = 0;
    for (auto _ : state) {
        double first = 0;
        double steady = 0;
        if (!runFirstLogon(server.port(), first, steady)) {
            state.SkipWithError("the client process did not log on");
            break;
        }
        state.SetIterationTime(first);
        steadyTotal += steady * 1e3;
    }
    state.counters["steady_ms"] = benchmark::Counter(steadyTotal, benchmark::Counter::kAvgIterations);
}
// Each iteration is a process of its own that waits as a user would: a fixed count keeps the
// run short.
BENCHMARK(FirstLogon)->Unit(benchmark::kMillisecond)->UseManualTime()->Apply([](benchrun::Family* family) {
    benchrun::iterations(family, 20);
});

} // namespace

int main(int argc, char** argv)
{
    return benchrun::run(argc, argv);
}
