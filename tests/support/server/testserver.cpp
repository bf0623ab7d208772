#include "support/server/testserver.h"

#include "support/server/rsa.h"
#include "support/timeoutfactor.h"

#include "network/messagedispatcher.h"
#include "security/corethreads.h"
#include "security/crypto.h"

#include "authenticateuserreply3.pb.h"
#include "authenticateuserrequest3.pb.h"
#include "deleteusergroupreply3.pb.h"
#include "user3.pb.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <iterator>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <system_error>
#include <thread>

#ifndef TALVESSA_TEST_KEY_DIR
#error "TALVESSA_TEST_KEY_DIR must name the folder of the build's local key pair"
#endif
#ifndef TALVESSA_TEST_KEYFILE_DIR
#error "TALVESSA_TEST_KEYFILE_DIR must name the folder of the key-file pair"
#endif
#ifndef TALVESSA_TEST_KEYFILE_PASSPHRASE
#error "TALVESSA_TEST_KEYFILE_PASSPHRASE must give the passphrase of the key-file pair"
#endif

namespace talvessa::test {

namespace {

using qelt::data::AuthenticateUserReply;
using qelt::data::AuthenticateUserRequest;

// Header field positions.
enum Field {
    ByteOrder,
    SessionId,
    MessageId,
    MajorProtocol,
    MinorProtocol,
    MajorOpcode,
    MinorOpcode,
    MajorErcode,
    MinorErcode,
    Year,
    Month,
    Day,
    Hour,
    Minute,
    Second,
    HmacLength,
    IvecLength,
    AtagLength,
    CodeLength,
    BodyLength
};

constexpr int HeaderLength = 80;
constexpr std::uint32_t SectionLimit = 256u * 1024u * 1024u;
// No wait of the server lasts longer than these.
constexpr int ReadTimeoutMs = 10000;
// The first read takes up to this much, so that a small request arrives in one call.
constexpr std::size_t FirstReadLength = 64 * 1024;
constexpr int StallLimitMs = 30000;

// Error pairs of the server's own refusals.
constexpr int DecryptionError = 80;
constexpr int MalformedRequestError = 5;
constexpr int ParseError = 9;
constexpr int BadSessionError = 66;

constexpr int AuthenticateUser = 3;
constexpr int TerminateSession = 4;

std::uint32_t swap32(std::uint32_t value)
{
    return ((value & 0xFFu) << 24) | ((value & 0xFF00u) << 8) | ((value >> 8) & 0xFF00u) | (value >> 24);
}

std::int32_t readLittle(const unsigned char* bytes)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[0])
        | static_cast<std::uint32_t>(bytes[1]) << 8 | static_cast<std::uint32_t>(bytes[2]) << 16
        | static_cast<std::uint32_t>(bytes[3]) << 24);
}

void writeInt(std::string& out, std::int32_t value, bool bigEndian)
{
    const auto v = static_cast<std::uint32_t>(value);
    const unsigned char bytes[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
        static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    if (bigEndian)
        out.append({static_cast<char>(bytes[3]), static_cast<char>(bytes[2]), static_cast<char>(bytes[1]),
            static_cast<char>(bytes[0])});
    else
        out.append(reinterpret_cast<const char*>(bytes), 4);
}

std::string toHex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

std::string randomBytes(std::size_t count)
{
    std::string bytes(count, '\0');
    FillRandom(reinterpret_cast<unsigned char*>(&bytes[0]), count);
    return bytes;
}

std::string utcNowText()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts {};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

enum class Io { Ok, Closed, Timeout, Stopped };

// The 25 logon values in reply order, with the reply fields they fill: the encrypted bytes and
// their length.
struct LogonField
{
    std::string LogonValues::*value;
    std::string* (AuthenticateUserReply::*bytes)();
    void (AuthenticateUserReply::*length)(std::int32_t);

    void set(AuthenticateUserReply& reply, const std::string& ciphertext) const
    {
        *(reply.*bytes)() = ciphertext;
        (reply.*length)(static_cast<std::int32_t>(ciphertext.size()));
    }
};

const std::vector<LogonField>& logonFields()
{
    using R = AuthenticateUserReply;
    static const std::vector<LogonField> fields = {
        {&LogonValues::serverTimestamp, &R::mutable_encrypted_server_time_stamp,
            &R::set_encrypted_server_time_stamp_len},
        {&LogonValues::encryptionKey, &R::mutable_encrypted_encryption_key,
            &R::set_encrypted_encryption_key_len},
        {&LogonValues::sessionId, &R::mutable_encrypted_session_id, &R::set_encrypted_session_id_len},
        {&LogonValues::userId, &R::mutable_encrypted_user_id, &R::set_encrypted_user_id_len},
        {&LogonValues::userGroupId, &R::mutable_encrypted_user_group_id, &R::set_encrypted_user_group_id_len},
        {&LogonValues::userName, &R::mutable_encrypted_user_name, &R::set_encrypted_user_name_len},
        {&LogonValues::userLastName, &R::mutable_encrypted_user_last_name,
            &R::set_encrypted_user_last_name_len},
        {&LogonValues::userFirstName, &R::mutable_encrypted_user_first_name,
            &R::set_encrypted_user_first_name_len},
        {&LogonValues::userMiddleName, &R::mutable_encrypted_user_middle_name,
            &R::set_encrypted_user_middle_name_len},
        {&LogonValues::userDescription, &R::mutable_encrypted_user_description,
            &R::set_encrypted_user_description_len},
        {&LogonValues::userProperties, &R::mutable_encrypted_user_properties,
            &R::set_encrypted_user_properties_len},
        {&LogonValues::userCreationDate, &R::mutable_encrypted_user_creation_date,
            &R::set_encrypted_user_creation_date_len},
        {&LogonValues::active, &R::mutable_encrypted_active, &R::set_encrypted_active_len},
        {&LogonValues::activeRegion, &R::mutable_encrypted_active_region,
            &R::set_encrypted_active_region_len},
        {&LogonValues::activeFrom, &R::mutable_encrypted_active_from, &R::set_encrypted_active_from_len},
        {&LogonValues::activeTo, &R::mutable_encrypted_active_to, &R::set_encrypted_active_to_len},
        {&LogonValues::audits, &R::mutable_encrypted_audits, &R::set_encrypted_audits_len},
        {&LogonValues::password, &R::mutable_encrypted_password, &R::set_encrypted_password_len},
        {&LogonValues::permissions, &R::mutable_encrypted_permissions, &R::set_encrypted_permissions_len},
        {&LogonValues::sessionDuration, &R::mutable_encrypted_session_duration,
            &R::set_encrypted_session_duration_len},
        {&LogonValues::expirationDate, &R::mutable_encrypted_expiration_date,
            &R::set_encrypted_expiration_date_len},
        {&LogonValues::expirationAction, &R::mutable_encrypted_expiration_action,
            &R::set_encrypted_expiration_action_len},
        {&LogonValues::userSecurityDescriptorPasswordLength,
            &R::mutable_encrypted_user_security_descriptor_password_length,
            &R::set_encrypted_user_security_descriptor_password_length_len},
        {&LogonValues::userFolderId, &R::mutable_encrypted_user_folder_id,
            &R::set_encrypted_user_folder_id_len},
        {&LogonValues::userMessageFolderId, &R::mutable_encrypted_user_message_folder_id,
            &R::set_encrypted_user_message_folder_id_len},
    };
    return fields;
}

LogonValues valuesOf(const qelt::data::User& user)
{
    const qelt::data::SecurityDescriptor& sd = user.user_security_descriptor();
    LogonValues values;
    values.userId = std::to_string(user.user_id());
    values.userGroupId = std::to_string(user.user_group_id());
    values.userName = user.user_name();
    values.userLastName = user.user_last_name();
    values.userFirstName = user.user_first_name();
    values.userMiddleName = user.user_middle_name();
    values.userDescription = user.user_description();
    values.userProperties = std::to_string(user.user_properties());
    values.userCreationDate = user.user_creation_date();
    values.active = std::to_string(sd.active());
    values.activeRegion = sd.active_region();
    values.activeFrom = sd.active_from();
    values.activeTo = sd.active_to();
    values.audits = std::to_string(sd.audits());
    values.password = sd.password();
    values.permissions = std::to_string(sd.permissions());
    values.sessionDuration = std::to_string(sd.session_duration());
    values.expirationDate = sd.expiration_date();
    values.expirationAction = std::to_string(sd.expiration_action());
    values.userSecurityDescriptorPasswordLength
        = std::to_string(user.user_security_descriptor_password_length());
    values.userFolderId = std::to_string(user.user_folder_id());
    values.userMessageFolderId = std::to_string(user.user_message_folder_id());
    return values;
}

// Whether this thread holds a server's line and serves the connection it took, and whether it
// has had a spare watch the line meanwhile.
thread_local bool t_holding = false;
thread_local bool t_watcherCalled = false;

} // namespace

AuthenticateUserReply encryptLogonValues(const LogonValues& values, const ServerKeys& keys)
{
    const RsaKey clientPublicKey = RsaKey::fromPublicPem(keys.clientPublicKeyPem);
    AuthenticateUserReply reply;
    for (const LogonField& field : logonFields())
        field.set(reply, clientPublicKey.encrypt(values.*field.value));
    return reply;
}

ServerKeys ServerKeys::localPair()
{
    const std::string dir = localKeyDirectory();
    ServerKeys keys = fromFiles(dir + "/server_private.pem", dir + "/client_public.pem");
    keys.local = true;
    return keys;
}

std::string ServerKeys::localKeyDirectory()
{
    return TALVESSA_TEST_KEY_DIR;
}

void ServerKeys::nameLocalClientHalves()
{
    if (std::getenv("TALVESSA_CLIENT_PRIVATE_KEY_FILE"))
        return;
    const std::string dir = localKeyDirectory();
    ::setenv("TALVESSA_CLIENT_PRIVATE_KEY_FILE", (dir + "/client_private.pem").c_str(), 1);
    ::setenv("TALVESSA_SERVER_PUBLIC_KEY_FILE", (dir + "/server_public.pem").c_str(), 1);
}

ServerKeys ServerKeys::keyFiles()
{
    const std::string dir = keyFileDirectory();
    return fromFiles(dir + "/server_private.pem", dir + "/client_public.pem");
}

ServerKeys ServerKeys::fromFiles(
    const std::string& serverPrivateKeyFile, const std::string& clientPublicKeyFile)
{
    return ServerKeys {readFile(serverPrivateKeyFile), readFile(clientPublicKeyFile)};
}

std::string ServerKeys::keyFileDirectory()
{
    return TALVESSA_TEST_KEYFILE_DIR;
}

std::string ServerKeys::keyFilePassphrase()
{
    return TALVESSA_TEST_KEYFILE_PASSPHRASE;
}

ServerReply ServerReply::ok(std::string payload)
{
    ServerReply reply;
    reply.payload = std::move(payload);
    return reply;
}

ServerReply ServerReply::error(int majorErcode, int minorErcode, std::string payload)
{
    ServerReply reply;
    reply.majorErcode = majorErcode;
    reply.minorErcode = minorErcode;
    reply.payload = std::move(payload);
    return reply;
}

struct TestServer::Impl
{
    // A switch armed for the next request of an opcode (0: any), after skip of them.
    struct Armed
    {
        int majorOpcode = 0; // 0: any
        int skip = 0; // requests of the opcode to let by first
        AfterTheReplacement then = AfterTheReplacement::GoesOn; // for a replacement
    };
    struct Session
    {
        std::string key;
        int userId = 0;
    };

    explicit Impl(Options options)
        : recordRequests(options.recordRequests)
        , handlersMayWait(options.handlersMayWait)
        , serverPrivateKey(RsaKey::fromPrivatePem(options.keys.serverPrivateKeyPem))
        , clientPublicKey(RsaKey::fromPublicPem(options.keys.clientPublicKeyPem))
        , store(options.dataFile)
    {
        // A client writing to a connection the server dropped must see an error, not a signal.
        std::signal(SIGPIPE, SIG_IGN);
        if (::pipe2(wakePipe, O_CLOEXEC) != 0 || ::pipe2(stepBackPipe, O_CLOEXEC | O_NONBLOCK) != 0)
            throw std::runtime_error("pipe2");
        // Taken once poll() tells of a connection, by whichever thread of the line gets it first.
        listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (listenFd < 0)
            throw std::runtime_error("socket");
        const int yes = 1;
        ::setsockopt(listenFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        // A connection is accepted once its request begins to arrive, so that the acceptor wakes
        // once for it rather than for the connection and again for the request. A client that
        // connects and sends nothing is accepted all the same once the kernel gives up waiting.
        const int deferSeconds = 5;
        ::setsockopt(listenFd, IPPROTO_TCP, TCP_DEFER_ACCEPT, &deferSeconds, sizeof(deferSeconds));
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(options.port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(listenFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0
            || ::listen(listenFd, SOMAXCONN) != 0)
            throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(options.port));
        socklen_t length = sizeof(address);
        ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        std::lock_guard<std::mutex> lock(acceptorMutex);
        for (std::size_t i = 0; i < IdleAcceptors; ++i)
            addAcceptor();
    }

    ~Impl()
    {
        stopping = true;
        const char byte = 0;
        [[maybe_unused]] const ssize_t written = ::write(wakePipe[1], &byte, 1);
        // Wakes every acceptor waiting for a connection, and the spares.
        ::shutdown(listenFd, SHUT_RDWR);
        {
            std::lock_guard<std::mutex> lock(acceptorMutex);
            spareWake.notify_all();
        }
        // An acceptor that was serving may have added another before it saw the server stop.
        for (;;) {
            std::list<Acceptor> ending;
            {
                std::lock_guard<std::mutex> lock(acceptorMutex);
                ending.swap(acceptors);
            }
            if (ending.empty())
                break;
            for (Acceptor& acceptor : ending)
                acceptor.thread.join();
        }
        ::close(listenFd);
        ::close(wakePipe[0]);
        ::close(wakePipe[1]);
        ::close(stepBackPipe[0]);
        ::close(stepBackPipe[1]);
    }

    // Waits until fd has the events, the server stops or the time is up.
    Io wait(int fd, short events, int timeoutMs)
    {
        pollfd fds[2] = {{fd, events, 0}, {wakePipe[0], POLLIN, 0}};
        int ready = ::poll(fds, 2, 0);
        if (ready == 0 && timeoutMs != 0) {
            mayWait();
            ready = -1;
            errno = EINTR;
        }
        // A signal is no reason to take the connection for closed.
        while (ready < 0 && errno == EINTR)
            ready = ::poll(fds, 2, timeoutMs);
        if (fds[1].revents != 0 || stopping)
            return Io::Stopped;
        if (ready == 0)
            return Io::Timeout;
        if (ready < 0)
            return Io::Closed;
        return Io::Ok;
    }

    // Holds the reply for the pause, or until the server stops; false when it stops. A server
    // told to end while it holds a reply (a long --delay) ends at once.
    bool pauseUnlessStopped(std::chrono::milliseconds pause)
    {
        const auto until = std::chrono::steady_clock::now() + pause;
        mayWait();
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return !stopping;
            pollfd wake {wakePipe[0], POLLIN, 0};
            const int ready = ::poll(&wake, 1, static_cast<int>(std::min<long long>(left.count(), 60000)));
            if (ready > 0 || stopping)
                return false;
        }
    }

    // Moves length bytes with step (a recv or send that does not wait, given how many bytes are
    // done), waiting for the socket to be ready for events only when a step moves nothing.
    template <typename Step> Io transfer(int fd, short events, std::size_t length, Step step)
    {
        std::size_t done = 0;
        while (done < length) {
            const ssize_t count = step(done);
            if (count > 0) {
                done += static_cast<std::size_t>(count);
                continue;
            }
            if (count == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                return Io::Closed;
            // Stretched as every limit of the tests is: a client under the race detector on a
            // loaded machine may leave a large reply unread for longer.
            const Io state = wait(fd, events, scaledMs(ReadTimeoutMs));
            if (state != Io::Ok)
                return state;
        }
        return Io::Ok;
    }

    // Reads what is there at once and waits only when nothing is.
    Io readExactly(int fd, char* buffer, std::size_t length)
    {
        return transfer(fd, POLLIN, length,
            [&](std::size_t done) { return ::recv(fd, buffer + done, length - done, MSG_DONTWAIT); });
    }

    // Reads at least least bytes, and whatever came with them up to FirstReadLength, into
    // buffer. The bytes land in a buffer of the serving thread's own that nothing clears first, so
    // that no read clears a large one, kept for the thread's next connection: a block of that size
    // allocated and freed for every connection has the allocator tidy its whole heap each time.
    Io readAtLeast(int fd, std::string& buffer, std::size_t least)
    {
        thread_local const std::unique_ptr<char[]> firstRead(new char[FirstReadLength]);
        std::size_t read = 0;
        const Io state = transfer(fd, POLLIN, least, [&](std::size_t done) {
            const ssize_t count = ::recv(fd, firstRead.get() + done, FirstReadLength - done, MSG_DONTWAIT);
            if (count > 0)
                read = done + static_cast<std::size_t>(count);
            return count;
        });
        buffer.assign(firstRead.get(), read);
        return state;
    }

    Io writeAll(int fd, const char* buffer, std::size_t length)
    {
        return transfer(fd, POLLOUT, length, [&](std::size_t done) {
            return ::send(fd, buffer + done, length - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        });
    }

    // Silent until the client closes the connection, the server stops or the stall limit ends.
    void stallUntilClientLeaves(int fd)
    {
        char scratch[256];
        for (int waited = 0; waited < StallLimitMs; waited += 100) {
            const Io state = wait(fd, POLLIN, 100);
            if (state == Io::Stopped || state == Io::Closed)
                return;
            if (state != Io::Ok)
                continue;
            const ssize_t count = ::recv(fd, scratch, sizeof(scratch), MSG_DONTWAIT);
            if (count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
                return;
        }
    }

    // The threads that accept connections, each serving the one it accepted itself, so that no
    // connection waits for a hand-over between threads (nor for a thread to be started) before it
    // is served. One of them holds the line: it waits for the next connection, serves it and goes
    // back to wait, so that one exchange after another is served by the same thread, which the
    // client's wake-ups keep finding where it was (two threads taking turns have the scheduler
    // place each wake-up anew, and on a busy machine the exchange then waits for it). Before the
    // holder's serving may wait (for the socket, a pause, a hook or handler of the test's, another
    // exchange's answer), a spare watches the line, so that a connection that comes meanwhile is
    // served beside it (and another spare watches then); once the holder is back, the watcher
    // steps back. An exchange served without waiting wakes no other thread. Spares beyond what is
    // kept idle end.
    void accepting(const std::shared_ptr<std::atomic<bool>>& done)
    {
        std::unique_lock<std::mutex> lock(acceptorMutex);
        while (!stopping) {
            if (!lineHeld) {
                lineHeld = true;
                holdLine(lock);
                break;
            }
            if (holderServing && !watching) {
                watchLine(lock);
                continue;
            }
            if (spares + 1 >= IdleAcceptors)
                break;
            ++spares;
            spareWake.wait(lock);
            --spares;
        }
        *done = true;
    }

    // The next connection on the line, or -1 once the server stops or a watcher is told to step
    // back (stepBack readable).
    int takeConnection(bool watcher)
    {
        for (;;) {
            pollfd fds[3] = {{listenFd, POLLIN, 0}, {wakePipe[0], POLLIN, 0}, {stepBackPipe[0], POLLIN, 0}};
            const int ready = ::poll(fds, watcher ? 3 : 2, -1);
            if (stopping || fds[1].revents != 0)
                return -1;
            if (ready < 0 && errno != EINTR)
                return -1;
            if (watcher && fds[2].revents != 0) {
                char drained[16];
                while (::read(stepBackPipe[0], drained, sizeof drained) > 0) { }
                return -1;
            }
            if (fds[0].revents == 0)
                continue;
            // Another thread of the line may have taken it first.
            const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0)
                return fd;
        }
    }

    // Under acceptorMutex (held as it returns): counts and serves the connection.
    void serveCounted(std::unique_lock<std::mutex>& lock, int fd)
    {
        lock.unlock();
        {
            std::lock_guard<std::mutex> counted(mutex);
            ++connectionCount;
            ++unanswered;
            mostUnanswered = std::max(mostUnanswered, unanswered);
        }
        serveConnection(fd);
        lock.lock();
    }

    // Under acceptorMutex: a spare watches the line, or a new one when none waits; unless one
    // watches it still.
    void callWatcher()
    {
        if (watching)
            return;
        if (spares > 0)
            spareWake.notify_one();
        else
            addAcceptor();
    }

    // Serving may wait from here on: the line's holder has a spare watch the line first, once.
    void mayWait()
    {
        if (!t_holding || t_watcherCalled)
            return;
        t_watcherCalled = true;
        std::lock_guard<std::mutex> lock(acceptorMutex);
        callWatcher();
    }

    void holdLine(std::unique_lock<std::mutex>& lock)
    {
        for (;;) {
            lock.unlock();
            const int fd = takeConnection(false);
            lock.lock();
            if (fd < 0)
                return;
            holderServing = true;
            t_holding = true;
            t_watcherCalled = false;
            serveCounted(lock, fd);
            t_holding = false;
            holderServing = false;
            if (watching) {
                const char byte = 1;
                [[maybe_unused]] const ssize_t written = ::write(stepBackPipe[1], &byte, 1);
            }
            if (stopping)
                return;
        }
    }

    void watchLine(std::unique_lock<std::mutex>& lock)
    {
        // A step back told to a watcher that had taken a connection first is not for this one.
        char stale[16];
        while (::read(stepBackPipe[0], stale, sizeof stale) > 0) { }
        watching = true;
        lock.unlock();
        const int fd = takeConnection(true);
        lock.lock();
        watching = false;
        if (fd < 0)
            return;
        // Served beside the holder's: another watches the line meanwhile.
        if (holderServing)
            callWatcher();
        serveCounted(lock, fd);
    }

    // Under acceptorMutex: one more idle acceptor; those that ended are joined first, so that a
    // long run keeps no more threads than it has connections at once.
    void addAcceptor()
    {
        for (auto acceptor = acceptors.begin(); acceptor != acceptors.end();) {
            if (!*acceptor->done) {
                ++acceptor;
                continue;
            }
            acceptor->thread.join();
            acceptor = acceptors.erase(acceptor);
        }
        if (stopping)
            return;
        auto done = std::make_shared<std::atomic<bool>>(false);
        try {
            acceptors.push_back({std::thread([this, done] { accepting(done); }), done});
        } catch (const std::system_error& e) {
            // The acceptors there are go on; connections wait for one of them.
            std::fprintf(stderr, "talvessa test server: %s\n", e.what());
        }
    }

    void serveConnection(int fd)
    {
        Answering answering(*this);
        try {
            serve(fd, answering);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "talvessa test server: %s\n", e.what());
        }
        answering.begin();
        ::close(fd);
    }

    // True when a test scripted the answer to this request.
    bool scripted(const ServerRequest& request)
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto next = scriptedReplies.find(request.majorOpcode);
        return (next != scriptedReplies.end() && !next->second.empty())
            || tagHandlers.count({request.majorOpcode, request.minorOpcode}) != 0
            || handlers.count(request.majorOpcode) != 0;
    }

    bool hasSession(int sessionId)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return sessions.count(sessionId) != 0;
    }

    std::string keyOf(int sessionId)
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto it = sessions.find(sessionId);
        return it == sessions.end() ? std::string(16, '\0') : it->second.key;
    }

    // Counts a connection from its accept until its reply begins to go out (or it ends without
    // one): the client cannot have a reply of it before that.
    class Answering
    {
    public:
        explicit Answering(Impl& impl)
            : m_impl(impl)
        { }
        ~Answering() { begin(); }
        Answering(const Answering&) = delete;
        Answering& operator=(const Answering&) = delete;

        void begin()
        {
            if (m_begun)
                return;
            m_begun = true;
            std::lock_guard<std::mutex> lock(m_impl.mutex);
            --m_impl.unanswered;
        }

    private:
        Impl& m_impl;
        bool m_begun = false;
    };

    // Whether a switch armed for the request's opcode fires now; it fires once. Under the mutex.
    static bool fires(std::optional<Armed>& armed, const ServerRequest& request)
    {
        if (!armed || (armed->majorOpcode != 0 && armed->majorOpcode != request.majorOpcode))
            return false;
        if (armed->skip > 0) {
            --armed->skip;
            return false;
        }
        armed.reset();
        return true;
    }

    // Under the mutex.
    void endSession(int sessionId)
    {
        if (sessions.erase(sessionId) != 0)
            endedSessions.insert(sessionId);
    }

    // Whether the request's code section opens under the all-zero key: sealed by a client that
    // held no session.
    static bool sealedUnderZeroKey(const std::string& ivec, std::string atag, const std::string& code)
    {
        if (code.empty() || ivec.size() != 16 || atag.size() != 16)
            return false;
        const std::string zero(16, '\0');
        std::string plain(code.size(), '\0');
        return AesGcmDecrypt(reinterpret_cast<const unsigned char*>(code.data()), &plain[0], code.size(),
                   reinterpret_cast<const unsigned char*>(zero.data()),
                   reinterpret_cast<const unsigned char*>(ivec.data()), reinterpret_cast<unsigned char*>(&atag[0]))
            >= 0;
    }

    // What arrived: counted as it comes, before it is judged. A request the key it was opened with
    // opened is under the all-zero key only when that key is it: a tag holds under one key alone.
    void noteArrival(const ServerRequest& request, const std::string& key, const std::string& ivec,
        const std::string& atag, const std::string& code)
    {
        if (request.majorOpcode == AuthenticateUser)
            return;
        const bool openedUnderZero = request.decrypted && !code.empty() && key == std::string(16, '\0');
        const bool zeroKey = openedUnderZero || (!request.decrypted && sealedUnderZeroKey(ivec, atag, code));
        std::lock_guard<std::mutex> lock(mutex);
        if (zeroKey)
            ++underZeroKey;
        if (sessions.count(request.sessionId) != 0 && fires(endSessionAt, request)) {
            endSession(request.sessionId);
            return;
        }
        if (endedSessions.count(request.sessionId) != 0)
            ++afterSessionEnded;
    }

    // A fresh id for the open session of the request, the one it named retired.
    std::optional<int> renewSession(const ServerRequest& request)
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto open = sessions.find(request.sessionId);
        if (open == sessions.end())
            return std::nullopt;
        const AfterTheReplacement then
            = replaceSessionIdAt ? replaceSessionIdAt->then : AfterTheReplacement::GoesOn;
        const bool replaced = fires(replaceSessionIdAt, request);
        if (!replaced && !changeSessionIds)
            return std::nullopt;
        const int fresh = store.takeSessionId();
        sessions[fresh] = open->second;
        sessions.erase(open);
        if (replaced && then == AfterTheReplacement::EndsAtTheOldIdsRefusal)
            endedAtRefusalOf[request.sessionId] = fresh;
        return fresh;
    }

    // The retired id was refused: the session that replaced it ends, when it was to. Under the
    // mutex.
    void refusedRetired(int sessionId)
    {
        const auto ends = endedAtRefusalOf.find(sessionId);
        if (ends == endedAtRefusalOf.end())
            return;
        endSession(ends->second);
        endedAtRefusalOf.erase(ends);
    }

    void serve(int fd, Answering& answering)
    {
        std::function<void()> connectionHook;
        {
            std::lock_guard<std::mutex> lock(mutex);
            connectionHook = this->connectionHook;
        }
        if (connectionHook) {
            mayWait();
            connectionHook();
        }
        ServerRequest request;
        std::string& frame = request.frame;
        if (readAtLeast(fd, frame, HeaderLength) != Io::Ok)
            return;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (fault == Fault::ResetDuringRequest) {
                const linger reset {1, 0};
                ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
                return;
            }
        }
        const auto* bytes = reinterpret_cast<const unsigned char*>(frame.data());
        const bool swap = readLittle(bytes) != 1;
        for (int i = 0; i < 20; ++i) {
            const std::int32_t value = readLittle(bytes + 4 * i);
            request.header[static_cast<size_t>(i)] = swap && i > 0
                ? static_cast<std::int32_t>(swap32(static_cast<std::uint32_t>(value)))
                : value;
        }
        // The sections follow one another; they are read together and then split.
        std::size_t total = 0;
        for (int i = 0; i < 5; ++i) {
            const auto length
                = static_cast<std::uint32_t>(request.header[static_cast<size_t>(HmacLength + i)]);
            if (length > SectionLimit)
                return;
            total += length;
        }
        // What the first read brought of the sections stays; bytes past them are no part of
        // the request.
        const std::size_t already = frame.size();
        frame.resize(HeaderLength + total);
        if (already < frame.size() && readExactly(fd, &frame[already], frame.size() - already) != Io::Ok)
            return;
        std::string sections[5];
        std::size_t offset = HeaderLength;
        for (int i = 0; i < 5; ++i) {
            const auto length
                = static_cast<std::uint32_t>(request.header[static_cast<size_t>(HmacLength + i)]);
            sections[i] = frame.substr(offset, length);
            offset += length;
        }
        request.majorOpcode = request.header[MajorOpcode];
        request.minorOpcode = request.header[MinorOpcode];
        request.sessionId = request.header[SessionId];

        // The logon travels under the all-zero key; everything else under its session's key, or
        // the all-zero key when the header names no open session.
        const std::string key
            = request.majorOpcode == AuthenticateUser ? std::string(16, '\0') : keyOf(request.sessionId);
        std::string& ivec = sections[1];
        std::string& atag = sections[2];
        std::string& code = sections[3];
        if (code.empty()) {
            request.payload = sections[4];
            request.decrypted = true;
        } else if (ivec.size() == 16 && atag.size() == 16) {
            request.payload.resize(code.size());
            const int length = AesGcmDecrypt(reinterpret_cast<const unsigned char*>(code.data()),
                &request.payload[0], code.size(), reinterpret_cast<const unsigned char*>(key.data()),
                reinterpret_cast<const unsigned char*>(ivec.data()),
                reinterpret_cast<unsigned char*>(&atag[0]));
            request.decrypted = length >= 0;
            if (!request.decrypted)
                request.payload.clear();
        }
        if (recordRequests) {
            std::lock_guard<std::mutex> lock(mutex);
            requests.push_back(request);
        }
        noteArrival(request, key, ivec, atag, code);

        // Only the logon may come without a session: a session id the server did not issue, or
        // whose session has ended, is refused before anything else, also before the payload that
        // no key of the server opens. A reply a test scripts for an opcode answers whatever the
        // session.
        std::function<void(const ServerRequest&)> requestHook;
        {
            std::lock_guard<std::mutex> lock(mutex);
            requestHook = this->requestHook;
        }
        if (requestHook) {
            mayWait();
            requestHook(request);
        }
        // One request at a time, as the store answers them: a handler's state needs no lock of its
        // own, and a request is judged by the sessions open when its turn comes, so that one that
        // waited behind a reply that renewed its session's id finds that id retired.
        ServerReply reply;
        {
            std::unique_lock<std::mutex> answeringOne(answerMutex, std::try_to_lock);
            if (!answeringOne.owns_lock()) {
                mayWait();
                answeringOne.lock();
            }
            const bool sessionKnown
                = request.majorOpcode == AuthenticateUser || hasSession(request.sessionId);
            if (!sessionKnown && !scripted(request)) {
                reply = ServerReply::error(BadSessionError, 0);
                std::lock_guard<std::mutex> lock(mutex);
                refusedRetired(request.sessionId);
            } else {
                reply = request.decrypted ? answer(request) : ServerReply::error(DecryptionError, 0);
            }
            // A request the session's key did not open may not be of that session at all: its id
            // stays as it was.
            if (sessionKnown && request.decrypted && request.majorOpcode != AuthenticateUser
                && !reply.sessionId)
                reply.sessionId = renewSession(request);
        }
        ReplyFrame out = seal(request, reply, key);
        applyFault(out, reply.payload);
        std::function<void(ReplyFrame&)> hook;
        {
            std::lock_guard<std::mutex> lock(mutex);
            hook = frameHook;
        }
        if (hook) {
            mayWait();
            hook(out);
        }
        answering.begin();
        write(fd, out);
    }

    ServerReply answer(const ServerRequest& request)
    {
        Handler handler;
        {
            std::lock_guard<std::mutex> lock(mutex);
            std::vector<ServerReply>& next = scriptedReplies[request.majorOpcode];
            if (!next.empty()) {
                ServerReply reply = next.front();
                next.erase(next.begin());
                return reply;
            }
            const auto tagged = tagHandlers.find({request.majorOpcode, request.minorOpcode});
            if (tagged != tagHandlers.end()) {
                handler = tagged->second;
            } else {
                const auto plain = handlers.find(request.majorOpcode);
                if (plain != handlers.end())
                    handler = plain->second;
            }
        }
        if (handler) {
            if (handlersMayWait)
                mayWait();
            return handler(request);
        }
        switch (request.majorOpcode) {
        case AuthenticateUser:
            return logon(request);
        case TerminateSession: {
            std::lock_guard<std::mutex> lock(mutex);
            endSession(request.sessionId);
            return ServerReply::ok();
        }
        default:
            break;
        }
        const int userId = userOfSession(request.sessionId);
        // The store takes its own lock: a test reads it between exchanges from its own thread.
        const std::optional<ServerReply> reply = store.answer(userId, request);
        return reply ? *reply : ServerReply::error(MalformedRequestError, 0);
    }

    ServerReply logon(const ServerRequest& request)
    {
        AuthenticateUserRequest logonRequest;
        if (!logonRequest.ParseFromString(request.payload))
            return ServerReply::error(ParseError, 0);
        auto decryptField = [this](const std::string& bytes, std::int32_t length) {
            if (length <= 0 || static_cast<std::size_t>(length) > bytes.size())
                throw std::runtime_error("bad logon length");
            return serverPrivateKey.decrypt(bytes.substr(0, static_cast<std::size_t>(length)));
        };
        // The three values are decrypted side by side; any one that fails refuses the logon.
        LogonAttempt attempt;
        const std::pair<const std::string*, std::int32_t> fields[] = {
            {&logonRequest.encrypted_user_name(), logonRequest.encrypted_user_name_len()},
            {&logonRequest.encrypted_user_password(), logonRequest.encrypted_user_password_len()},
            {&logonRequest.encrypted_client_time_stamp(), logonRequest.encrypted_client_time_stamp_len()},
        };
        std::string* const plaintexts[]
            = {&attempt.userNameHash, &attempt.passwordHash, &attempt.clientTimestamp};
        std::atomic<bool> decrypted {true};
        corethreads::RunOnAllCores(std::size(fields), [&](std::size_t i) {
            try {
                *plaintexts[i] = decryptField(*fields[i].first, fields[i].second);
            } catch (const std::exception&) {
                decrypted = false;
            }
        });
        if (!decrypted)
            return ServerReply::error(DecryptionError, 0);

        AuthenticateUserReply logonReply;
        logonReply.mutable_sql_diag_rec()->set_sqlc(0);
        Store::Account user;
        bool found = false;
        std::function<void(LogonValues&)> valuesHook;
        std::function<void(AuthenticateUserReply&)> replyHook;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (recordRequests)
                logons.push_back(attempt);
            valuesHook = logonValuesHook;
            replyHook = logonReplyHook;
        }
        if (std::optional<Store::Account> account = store.accountByNameHash(attempt.userNameHash)) {
            user = *account;
            found = true;
        }
        ServerReply reply;
        logonReply.set_user_name_found(found);
        bool passwordMatches = false;
        if (found) {
            try {
                passwordMatches = DecodePassword(attempt.passwordHash, user.verifier);
            } catch (const std::exception&) {
                passwordMatches = false;
            }
        }
        logonReply.set_user_password_decoded(passwordMatches);
        if (passwordMatches) {
            Session session {randomBytes(16), user.record.user_id()};
            int sessionId = 0;
            {
                std::lock_guard<std::mutex> lock(mutex);
                sessionId = store.takeSessionId();
                sessions[sessionId] = session;
            }
            logonReply.set_user_session_inserted(true);
            LogonValues values = valuesOf(user.record);
            values.serverTimestamp = utcNowText();
            values.encryptionKey = "01" + toHex(session.key);
            values.sessionId = std::to_string(sessionId);
            if (valuesHook) {
                mayWait();
                valuesHook(values);
            }
            // Encrypted side by side and filled into the reply in its order; the first value that
            // cannot be encrypted fails the exchange.
            const std::vector<LogonField>& replyFields = logonFields();
            std::vector<std::string> ciphertexts(replyFields.size());
            std::vector<std::exception_ptr> errors(replyFields.size());
            corethreads::RunOnAllCores(replyFields.size(), [&](std::size_t i) {
                try {
                    ciphertexts[i] = clientPublicKey.encrypt(values.*replyFields[i].value);
                } catch (...) {
                    errors[i] = std::current_exception();
                }
            });
            for (std::size_t i = 0; i < replyFields.size(); ++i) {
                if (errors[i])
                    std::rethrow_exception(errors[i]);
                replyFields[i].set(logonReply, ciphertexts[i]);
            }
            reply.sessionId = sessionId;
        }
        if (replyHook) {
            mayWait();
            replyHook(logonReply);
        }
        reply.payload = logonReply.SerializeAsString();
        return reply;
    }

    int userOfSession(int sessionId)
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto it = sessions.find(sessionId);
        return it == sessions.end() ? 0 : it->second.userId;
    }

    ReplyFrame seal(const ServerRequest& request, const ServerReply& reply, const std::string& key)
    {
        ReplyFrame frame;
        if (!reply.payload.empty()) {
            frame.ivec = randomBytes(16);
            frame.atag.assign(16, '\0');
            frame.code.resize(reply.payload.size());
            AesGcmEncrypt(reply.payload.data(), reinterpret_cast<unsigned char*>(&frame.code[0]),
                reply.payload.size(), reinterpret_cast<const unsigned char*>(key.data()),
                reinterpret_cast<const unsigned char*>(frame.ivec.data()),
                reinterpret_cast<unsigned char*>(&frame.atag[0]));
        } else {
            frame.ivec.assign(16, '\0');
            frame.atag.assign(16, '\0');
        }
        const std::time_t now = std::time(nullptr);
        std::tm parts {};
        gmtime_r(&now, &parts);
        frame.header = {1, reply.sessionId.value_or(request.sessionId), 0, 1, 0, request.majorOpcode,
            request.minorOpcode, reply.majorErcode, reply.minorErcode, parts.tm_year + 1900, parts.tm_mon + 1,
            parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, 0, 16, 16,
            static_cast<std::int32_t>(frame.code.size()), 0};
        return frame;
    }

    void applyFault(ReplyFrame& frame, const std::string& payload)
    {
        Fault active;
        std::size_t parameter;
        {
            std::lock_guard<std::mutex> lock(mutex);
            active = fault;
            parameter = faultParameter;
        }
        switch (active) {
        case Fault::None:
        case Fault::ResetDuringRequest:
            break;
        case Fault::CloseAfterReplyBytes:
            frame.cutAfter = parameter;
            break;
        case Fault::StallAfterReplyBytes:
            frame.cutAfter = parameter;
            frame.stall = true;
            break;
        case Fault::Silence:
            frame.cutAfter = 0;
            frame.stall = true;
            break;
        case Fault::IvecLength17:
            frame.ivec += '\x5A';
            frame.header[IvecLength] = 17;
            break;
        case Fault::TagLength8:
            frame.atag.resize(8);
            frame.header[AtagLength] = 8;
            break;
        case Fault::FlipCiphertextBit:
            if (!frame.code.empty())
                frame.code[0] = static_cast<char>(frame.code[0] ^ 0x01);
            break;
        case Fault::FlipTagBit:
            frame.atag[0] = static_cast<char>(frame.atag[0] ^ 0x80);
            break;
        case Fault::BigEndianHeader:
            frame.bigEndian = true;
            break;
        case Fault::BodyInClear:
            frame.body = payload;
            frame.code.clear();
            frame.header[CodeLength] = 0;
            frame.header[BodyLength] = static_cast<std::int32_t>(payload.size());
            break;
        case Fault::Trickle:
            // A pace slower than the client's limits, which the tests stretch by the same factor:
            // unstretched, a busy or instrumented run would give the client time for the whole reply.
            frame.trickle = {{1, scaled(std::chrono::milliseconds(parameter ? parameter : 1000)), 0}};
            break;
        case Fault::HugeCodeLength:
            frame.header[CodeLength] = static_cast<std::int32_t>(parameter ? parameter : 0x7FFFFFF0u);
            break;
        }
    }

    void write(int fd, const ReplyFrame& frame)
    {
        std::string bytes;
        for (std::size_t i = 0; i < frame.header.size(); ++i)
            writeInt(bytes, frame.header[i], frame.bigEndian);
        bytes += frame.hmac;
        bytes += frame.ivec;
        bytes += frame.atag;
        bytes += frame.code;
        bytes += frame.body;
        if (frame.cutAfter && *frame.cutAfter < bytes.size())
            bytes.resize(*frame.cutAfter);
        std::size_t written = 0;
        if (frame.pauseAfter && *frame.pauseAfter < bytes.size()) {
            written = *frame.pauseAfter;
            if (writeAll(fd, bytes.data(), written) != Io::Ok)
                return;
            mayWait();
            if (frame.hold)
                frame.hold();
            else if (!pauseUnlessStopped(frame.pause))
                return;
        }
        bool first = true;
        for (const TricklePace& pace : frame.trickle) {
            const std::size_t until = pace.until > 0 ? pace.until : bytes.size();
            while (written < until) {
                // A client that leaves (or writes) between two pieces ends the trickle.
                if (!first && wait(fd, POLLIN, static_cast<int>(pace.interval.count())) != Io::Timeout)
                    return;
                first = false;
                const std::size_t piece = std::min(std::max<std::size_t>(pace.piece, 1), until - written);
                const char* data = bytes.data() + std::min(written, bytes.size());
                std::string padded;
                if (written + piece > bytes.size()) {
                    padded.assign(piece, '\0');
                    if (written < bytes.size())
                        padded.replace(0, bytes.size() - written, bytes, written, bytes.size() - written);
                    data = padded.data();
                }
                if (writeAll(fd, data, piece) != Io::Ok)
                    return;
                written += piece;
            }
        }
        if (written < bytes.size() && writeAll(fd, bytes.data() + written, bytes.size() - written) != Io::Ok)
            return;
        if (frame.stall)
            stallUntilClientLeaves(fd);
    }

    const bool recordRequests;
    const bool handlersMayWait;
    RsaKey serverPrivateKey;
    RsaKey clientPublicKey;
    int listenFd = -1;
    int wakePipe[2] = {-1, -1};
    unsigned short port = 0;
    std::atomic<bool> stopping {false};

    struct Acceptor
    {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    // Idle acceptors kept ready: the line's holder for the next connection, and a spare to watch
    // the line for one that comes while it is served.
    static constexpr std::size_t IdleAcceptors = 2;
    std::mutex acceptorMutex;
    std::condition_variable spareWake;
    std::list<Acceptor> acceptors;
    // A thread holds the line, it is serving a connection, a spare watches the line meanwhile,
    // and how many spares wait.
    bool lineHeld = false;
    bool holderServing = false;
    bool watching = false;
    std::size_t spares = 0;
    // Tells the watcher to step back once the holder is back on the line.
    int stepBackPipe[2] = {-1, -1};

    std::mutex answerMutex;
    mutable std::mutex mutex;
    std::map<std::pair<int, int>, Handler> tagHandlers;
    std::map<int, Handler> handlers;
    Fault fault = Fault::None;
    std::size_t faultParameter = 0;
    std::function<void(ReplyFrame&)> frameHook;
    std::function<void(const ServerRequest&)> requestHook;
    std::function<void()> connectionHook;
    std::function<void(LogonValues&)> logonValuesHook;
    std::function<void(AuthenticateUserReply&)> logonReplyHook;
    std::vector<ServerRequest> requests;
    std::vector<LogonAttempt> logons;
    std::size_t connectionCount = 0;
    // Connections accepted whose replies have not begun to go out, and the most there were.
    std::size_t unanswered = 0;
    std::size_t mostUnanswered = 0;
    bool changeSessionIds = false;
    // One reply to come names a fresh id (replaceSessionIdOnNextReply()); the session of the next
    // request is ended before it is judged (endSessionOnNextRequest()).
    std::optional<Armed> replaceSessionIdAt;
    std::optional<Armed> endSessionAt;
    // The retired ids whose first refusal ends the session that replaced them, with its id.
    std::map<int, int> endedAtRefusalOf;
    // The ids of the sessions that ended, and what arrived naming them afterwards.
    std::set<int> endedSessions;
    std::size_t afterSessionEnded = 0;
    // Requests other than the logon sealed under the all-zero key.
    std::size_t underZeroKey = 0;
    std::map<int, std::vector<ServerReply>> scriptedReplies;
    std::map<int, Session> sessions;
    Store store;
};

TestServer::TestServer()
    : TestServer(Options())
{ }

TestServer::TestServer(Options options)
{
    // Before the server's threads start, so that none reads the environment meanwhile.
    if (options.keys.local)
        ServerKeys::nameLocalClientHalves();
    d = std::make_unique<Impl>(std::move(options));
}

TestServer::~TestServer() = default;

unsigned short TestServer::port() const
{
    return d->port;
}

void TestServer::useForDispatcher() const
{
    MessageDispatcher::setServerName(host());
    MessageDispatcher::setServerPort(port());
}

unsigned short TestServer::unusedPort()
{
    // The port stays bound, without listening, as long as the process runs: a connection to it is
    // refused, no other server of the machine's tests can be given it meanwhile, and no connection
    // of the client can get it as its own end (which would connect the client to itself).
    static const unsigned short held = [] {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0
            || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return static_cast<unsigned short>(0);
        return ntohs(address.sin_port);
    }();
    return held;
}

qelt::data::User TestServer::addUser(
    const std::string& name, const std::string& password, qelt::data::User record)
{
    const std::string nameHash = HashUserName(name);
    const std::string verifier = EncodePassword(HashPassword(password));
    record.set_user_name(nameHash);
    record.mutable_user_security_descriptor()->set_password(verifier);
    return d->store.addUser(record, verifier);
}

Store& TestServer::store()
{
    return d->store;
}

const Store& TestServer::store() const
{
    return d->store;
}

void TestServer::scriptNext(int majorOpcode, ServerReply reply)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->scriptedReplies[majorOpcode].push_back(std::move(reply));
}

void TestServer::refuseNext(int majorOpcode, int sqlc)
{
    // Every reply of a record operation carries its diagnostic record as field 1000 but two
    // selects, which carry it as 1010 and are never refused this way.
    qelt::data::DeleteUserGroupReply refusal;
    refusal.mutable_sql_diag_rec()->set_sqlc(sqlc);
    scriptNext(majorOpcode, ServerReply::ok(refusal.SerializeAsString()));
}

int TestServer::sessionUser(int sessionId) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    const auto it = d->sessions.find(sessionId);
    return it == d->sessions.end() ? 0 : it->second.userId;
}

void TestServer::setHandler(int majorOpcode, Handler handler)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->handlers[majorOpcode] = std::move(handler);
}

void TestServer::setHandler(int majorOpcode, int minorOpcode, Handler handler)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->tagHandlers[{majorOpcode, minorOpcode}] = std::move(handler);
}

void TestServer::clearHandlers()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->handlers.clear();
    d->tagHandlers.clear();
}

void TestServer::setFault(Fault fault, std::size_t parameter)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->fault = fault;
    d->faultParameter = parameter;
}

void TestServer::clearFault()
{
    setFault(Fault::None);
}

void TestServer::setFrameHook(std::function<void(ReplyFrame&)> hook)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->frameHook = std::move(hook);
}

void TestServer::setRequestHook(std::function<void(const ServerRequest&)> hook)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->requestHook = std::move(hook);
}

void TestServer::setConnectionHook(std::function<void()> hook)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->connectionHook = std::move(hook);
}

void TestServer::setLogonValuesHook(std::function<void(LogonValues&)> hook)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->logonValuesHook = std::move(hook);
}

void TestServer::setLogonReplyHook(std::function<void(qelt::data::AuthenticateUserReply&)> hook)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->logonReplyHook = std::move(hook);
}

std::vector<ServerRequest> TestServer::requests() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->requests;
}

std::vector<LogonAttempt> TestServer::logons() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->logons;
}

void TestServer::clearRequests()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->requests.clear();
    d->logons.clear();
    d->afterSessionEnded = 0;
    d->underZeroKey = 0;
    d->mostUnanswered = d->unanswered;
}

std::size_t TestServer::connections() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->connectionCount;
}

std::size_t TestServer::mostConnectionsAtOnce() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->mostUnanswered;
}

void TestServer::setSessionIdChanges(bool changes)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->changeSessionIds = changes;
}

void TestServer::replaceSessionIdOnNextReply(int majorOpcode, int skip, AfterTheReplacement then)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->replaceSessionIdAt = Impl::Armed {majorOpcode, skip, then};
}

void TestServer::endSession(int sessionId)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->endSession(sessionId);
}

void TestServer::endSessionOnNextRequest(int majorOpcode, int skip)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->endSessionAt = Impl::Armed {majorOpcode, skip};
}

std::size_t TestServer::requestsAfterSessionEnded() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->afterSessionEnded;
}

std::size_t TestServer::requestsUnderTheZeroKey() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->underZeroKey;
}

int TestServer::openSession(int userId)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    const int sessionId = d->store.takeSessionId();
    d->sessions[sessionId] = Impl::Session {randomBytes(16), userId};
    return sessionId;
}

std::string TestServer::sessionKey(int sessionId) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    const auto it = d->sessions.find(sessionId);
    return it == d->sessions.end() ? std::string() : it->second.key;
}

std::vector<std::string> TestServer::dictionaryWords(int userId) const
{
    return d->store.dictionaryWords(userId);
}

} // namespace talvessa::test
