#include "network/messagechannel.h"

#include <ace/INET_Addr.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// Read by whichever thread runs the exchange, set by the GUI thread (or a test) at any time.
std::atomic<std::chrono::milliseconds> connectTimeout {MessageChannel::m_DefaultConnectTimeout};
std::atomic<std::chrono::milliseconds> receiveTimeout {MessageChannel::m_DefaultReceiveTimeout};

// Large enough for a whole reply of a few records, which then arrives in one read.
constexpr size_t ReadAheadLength = 64 * 1024;

// Puts a time-out on the socket's blocking calls; zero leaves them waiting without limit.
bool setTimeout(int fd, int option, std::chrono::milliseconds timeout)
{
    if (timeout.count() <= 0)
        return true;
    timeval value {};
    value.tv_sec = static_cast<time_t>(timeout.count() / 1000);
    value.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
    return ::setsockopt(fd, SOL_SOCKET, option, &value, sizeof(value)) == 0;
}

int pollTimeout(std::chrono::milliseconds timeout)
{
    return timeout.count() > 0 ? static_cast<int>(timeout.count()) : -1;
}

// The server's address: a numeric address as it stands, a name through the system resolver with
// no preferred address family.
bool resolve(const std::string& host, unsigned short port, sockaddr_storage& address, socklen_t& length)
{
    std::memset(&address, 0, sizeof(address));
    auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
    if (::inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        length = sizeof(sockaddr_in);
        return true;
    }
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
    if (::inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        length = sizeof(sockaddr_in6);
        return true;
    }
    ACE_INET_Addr resolved;
    if (resolved.set(port, host.c_str(), 1, AF_UNSPEC) == -1 || resolved.get_size() <= 0
        || static_cast<size_t>(resolved.get_size()) > sizeof(address))
        return false;
    std::memcpy(&address, resolved.get_addr(), static_cast<size_t>(resolved.get_size()));
    length = static_cast<socklen_t>(resolved.get_size());
    return true;
}

// Drops the first n bytes from the front of the buffers.
void consume(iovec*& buffers, int& count, size_t n)
{
    while (count > 0 && (n > 0 || buffers->iov_len == 0)) {
        if (n >= buffers->iov_len) {
            n -= buffers->iov_len;
            ++buffers;
            --count;
        } else {
            buffers->iov_base = static_cast<char*>(buffers->iov_base) + n;
            buffers->iov_len -= n;
            n = 0;
        }
    }
}

} // namespace

MessageChannel::MessageChannel(unsigned short port, const char* host)
    : m_port(port)
    , m_host(host ? host : "")
{ }

MessageChannel::~MessageChannel()
{
    if (m_stream.get_handle() != ACE_INVALID_HANDLE) {
        unpublishAndClose(m_stream.get_handle());
        m_stream.set_handle(ACE_INVALID_HANDLE);
    }
}

void MessageChannel::abort()
{
    std::lock_guard<std::mutex> lock(m_abortMutex);
    m_aborted = true;
    // Wakes a blocked connect, send or receive; the descriptor stays open until the thread that
    // owns it closes it.
    if (m_abortableFd != -1)
        ::shutdown(m_abortableFd, SHUT_RDWR);
}

bool MessageChannel::publish(int fd)
{
    {
        std::lock_guard<std::mutex> lock(m_abortMutex);
        if (!m_aborted) {
            m_abortableFd = fd;
            return true;
        }
    }
    ::close(fd);
    return false;
}

void MessageChannel::unpublishAndClose(int fd)
{
    std::lock_guard<std::mutex> lock(m_abortMutex);
    if (m_abortableFd == fd)
        m_abortableFd = -1;
    ::close(fd);
}

int MessageChannel::connect()
{
    m_timedOut = false;
    sockaddr_storage address;
    socklen_t length = 0;
    if (!resolve(m_host, m_port, address, length))
        return -1;
    const int fd = ::socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd == -1 || !publish(fd))
        return -1;
    const std::chrono::milliseconds connectLimit = connectTimeout;
    // A blocking connect gives up when the send time-out runs out; the receive time-out then
    // bounds every read of the reply.
    if (!setTimeout(fd, SO_SNDTIMEO, connectLimit) || !setTimeout(fd, SO_RCVTIMEO, receiveTimeout)) {
        unpublishAndClose(fd);
        return -1;
    }
    m_receiveTimeoutApplied = true;

    int result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length);
    if (result == -1 && errno == EINTR) {
        // Interrupted, the connection goes on being made: wait for it to end either way.
        pollfd wait {fd, POLLOUT, 0};
        int ready = 0;
        do
            ready = ::poll(&wait, 1, pollTimeout(connectLimit));
        while (ready == -1 && errno == EINTR);
        int error = 0;
        socklen_t size = sizeof(error);
        if (ready == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0)
            result = 0;
        else
            errno = ready == 0 ? EINPROGRESS : (error != 0 ? error : errno);
    }
    if (result == -1) {
        m_timedOut = errno == EINPROGRESS || errno == EAGAIN || errno == ETIMEDOUT;
        unpublishAndClose(fd);
        return -1;
    }
    m_stream.set_handle(fd);
    return 0;
}

long MessageChannel::sendAll(const iovec* buffers, int count)
{
    std::vector<iovec> rest(buffers, buffers + count);
    size_t total = 0;
    for (const iovec& buffer : rest)
        total += buffer.iov_len;
    iovec* next = rest.data();
    int left = count;
    size_t sent = 0;
    const int fd = m_stream.get_handle();
    while (sent < total) {
        msghdr message {};
        message.msg_iov = next;
        message.msg_iovlen = static_cast<size_t>(left);
        // Never blocks: a request that does not fit the send buffer waits below, under the
        // receive time-out.
        const ssize_t written = ::sendmsg(fd, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (written >= 0) {
            sent += static_cast<size_t>(written);
            consume(next, left, static_cast<size_t>(written));
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return -1;
        pollfd wait {fd, POLLOUT, 0};
        const int ready = ::poll(&wait, 1, pollTimeout(receiveTimeout));
        if (ready == 0) {
            m_timedOut = true;
            errno = ETIME;
            return -1;
        }
        if (ready == -1 && errno != EINTR)
            return -1;
    }
    return static_cast<long>(sent);
}

long MessageChannel::receiveExactly(void* buffer, size_t length)
{
    if (length == 0)
        return 0;
    iovec one {buffer, length};
    return receiveExactly(&one, 1);
}

long MessageChannel::receiveExactly(iovec* buffers, int count)
{
    std::vector<iovec> rest(buffers, buffers + count);
    size_t length = 0;
    for (const iovec& buffer : rest)
        length += buffer.iov_len;
    iovec* next = rest.data();
    int left = count;
    size_t received = 0;

    // What an earlier read brought ahead comes first.
    while (received < length && m_aheadBegin < m_aheadEnd) {
        consume(next, left, 0);
        const size_t n = std::min(next->iov_len, m_aheadEnd - m_aheadBegin);
        std::memcpy(next->iov_base, m_readAhead.get() + m_aheadBegin, n);
        m_aheadBegin += n;
        received += n;
        consume(next, left, n);
    }
    while (received < length) {
        const long n = readInto(next, left, length - received);
        if (n <= 0)
            return -1;
        received += static_cast<size_t>(n);
        consume(next, left, static_cast<size_t>(n));
    }
    return static_cast<long>(received);
}

long MessageChannel::readInto(iovec* buffers, int count, size_t length)
{
    applyReceiveTimeout();
    if (!m_readAhead)
        m_readAhead.reset(new char[ReadAheadLength]);
    std::vector<iovec> parts(buffers, buffers + count);
    parts.push_back({m_readAhead.get(), ReadAheadLength});
    msghdr message {};
    message.msg_iov = parts.data();
    message.msg_iovlen = parts.size();
    ssize_t n = 0;
    do
        n = ::recvmsg(m_stream.get_handle(), &message, 0);
    while (n == -1 && errno == EINTR);
    if (n == -1 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        m_timedOut = true;
        errno = ETIME;
    }
    if (n <= 0)
        return -1;
    if (static_cast<size_t>(n) > length) {
        m_aheadBegin = 0;
        m_aheadEnd = static_cast<size_t>(n) - length;
        return static_cast<long>(length);
    }
    return static_cast<long>(n);
}

void MessageChannel::applyReceiveTimeout()
{
    if (m_receiveTimeoutApplied)
        return;
    m_receiveTimeoutApplied = true;
    setTimeout(m_stream.get_handle(), SO_RCVTIMEO, receiveTimeout);
}

void MessageChannel::setConnectTimeout(std::chrono::milliseconds timeout)
{
    connectTimeout = timeout;
}

std::chrono::milliseconds MessageChannel::getConnectTimeout()
{
    return connectTimeout;
}

void MessageChannel::setReceiveTimeout(std::chrono::milliseconds timeout)
{
    receiveTimeout = timeout;
}

std::chrono::milliseconds MessageChannel::getReceiveTimeout()
{
    return receiveTimeout;
}
