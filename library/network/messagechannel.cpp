#include "network/messagechannel.h"

#include <ace/INET_Addr.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Read by whichever thread runs the exchange, set by the GUI thread (or a test) at any time.
std::atomic<std::chrono::milliseconds> connectTimeout {MessageChannel::m_DefaultConnectTimeout};
std::atomic<std::chrono::milliseconds> receiveTimeout {MessageChannel::m_DefaultReceiveTimeout};
std::atomic<size_t> replyFloorBytes {MessageChannel::m_DefaultReplyFloorBytes};
std::atomic<std::chrono::milliseconds> replyFloorWindow {MessageChannel::m_DefaultReplyFloorWindow};

// Large enough for a whole reply of a few records, which then arrives in one read.
constexpr size_t ReadAheadLength = 64 * 1024;

// A read-ahead buffer a channel of this thread gave back as it went: the next exchange takes it,
// so that exchanges one after another neither allocate nor free one each (the allocator tidies
// its whole heap as a block of this size is freed). It holds only bytes as they came off the
// wire, sealed.
thread_local std::unique_ptr<char[]> t_spareReadAhead;

std::unique_ptr<char[]> takeReadAhead()
{
    if (t_spareReadAhead)
        return std::move(t_spareReadAhead);
    return std::unique_ptr<char[]>(new char[ReadAheadLength]);
}

void giveBackReadAhead(std::unique_ptr<char[]> buffer)
{
    if (!t_spareReadAhead)
        t_spareReadAhead = std::move(buffer);
}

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

// Takes the time-out off the socket's blocking calls.
void clearTimeout(int fd, int option)
{
    timeval value {};
    ::setsockopt(fd, SOL_SOCKET, option, &value, sizeof(value));
}

int pollTimeout(std::chrono::milliseconds timeout)
{
    return timeout.count() > 0 ? static_cast<int>(timeout.count()) : -1;
}

// The last server name the resolver turned into an address. Exchanges that must not block on the
// resolver use it while it is fresh; every exchange that may block asks the resolver again.
struct ResolvedName
{
    std::string host;
    unsigned short port = 0;
    sockaddr_storage address {};
    socklen_t length = 0;
    MessageChannel::Clock::time_point when;
};
constexpr std::chrono::seconds ResolvedNameLifetime {60};
std::mutex resolvedMutex;
ResolvedName lastResolved;

// A numeric address as it stands; true when host is one.
bool parseNumeric(const std::string& host, unsigned short port, sockaddr_storage& address, socklen_t& length)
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
    return false;
}

// The server's address: a numeric address as it stands, a name through the system resolver with
// no preferred address family.
bool resolve(const std::string& host, unsigned short port, sockaddr_storage& address, socklen_t& length)
{
    if (parseNumeric(host, port, address, length))
        return true;
    ACE_INET_Addr resolved;
    if (resolved.set(port, host.c_str(), 1, AF_UNSPEC) == -1 || resolved.get_size() <= 0
        || static_cast<size_t>(resolved.get_size()) > sizeof(address))
        return false;
    std::memcpy(&address, resolved.get_addr(), static_cast<size_t>(resolved.get_size()));
    length = static_cast<socklen_t>(resolved.get_size());
    std::lock_guard<std::mutex> lock(resolvedMutex);
    lastResolved = {host, port, address, length, MessageChannel::Clock::now()};
    return true;
}

// The server's address where it is known without the resolver: numeric, or resolved lately.
// cached tells which.
bool resolveAtOnce(
    const std::string& host, unsigned short port, sockaddr_storage& address, socklen_t& length, bool& cached)
{
    cached = false;
    if (parseNumeric(host, port, address, length))
        return true;
    std::lock_guard<std::mutex> lock(resolvedMutex);
    if (lastResolved.host != host || lastResolved.port != port
        || MessageChannel::Clock::now() - lastResolved.when > ResolvedNameLifetime)
        return false;
    address = lastResolved.address;
    length = lastResolved.length;
    cached = true;
    return true;
}

void forgetResolved(const std::string& host)
{
    std::lock_guard<std::mutex> lock(resolvedMutex);
    if (lastResolved.host == host)
        lastResolved = ResolvedName();
}

// The whole milliseconds left until the deadline, rounded up so that a wait never ends before it.
int millisecondsUntil(MessageChannel::Clock::time_point deadline)
{
    const auto left = deadline - MessageChannel::Clock::now();
    if (left <= MessageChannel::Clock::duration::zero())
        return 0;
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

// A copy of the buffers of one call, which the call advances as bytes go; on the stack for the
// few buffers of a message, with room for one more behind them.
class BufferCopy
{
public:
    BufferCopy(const iovec* buffers, int count, const iovec* extra = nullptr)
        : m_count(count + (extra ? 1 : 0))
    {
        if (m_count > SmallCount) {
            m_large.assign(buffers, buffers + count);
            if (extra)
                m_large.push_back(*extra);
            m_data = m_large.data();
            return;
        }
        std::copy(buffers, buffers + count, m_small);
        if (extra)
            m_small[count] = *extra;
        m_data = m_small;
    }
    BufferCopy(const BufferCopy&) = delete;
    BufferCopy& operator=(const BufferCopy&) = delete;

    iovec* data() { return m_data; }
    int count() const { return m_count; }
    size_t length() const
    {
        size_t total = 0;
        for (int i = 0; i < m_count; ++i)
            total += m_data[i].iov_len;
        return total;
    }

private:
    static constexpr int SmallCount = 8;
    iovec m_small[SmallCount];
    std::vector<iovec> m_large;
    iovec* m_data;
    int m_count;
};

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
    if (m_pendingFd != -1)
        unpublishAndClose(m_pendingFd);
    if (m_stream.get_handle() != ACE_INVALID_HANDLE) {
        unpublishAndClose(m_stream.get_handle());
        m_stream.set_handle(ACE_INVALID_HANDLE);
    }
    if (m_readAhead)
        giveBackReadAhead(std::move(m_readAhead));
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

int MessageChannel::openSocket(const sockaddr_storage& address, std::chrono::milliseconds connectLimit,
    std::chrono::milliseconds readLimit)
{
    const int fd = ::socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd == -1 || !publish(fd))
        return -1;
    // A blocking connect gives up when the send time-out runs out; the receive time-out bounds
    // every read of the reply.
    if (!setTimeout(fd, SO_SNDTIMEO, connectLimit) || !setTimeout(fd, SO_RCVTIMEO, readLimit)) {
        unpublishAndClose(fd);
        return -1;
    }
    return fd;
}

int MessageChannel::connect()
{
    // A connection tryConnect() took for made before the request was written: it is waited for
    // under the connect time-out, as one seen still being made.
    if (m_connectUnconfirmed) {
        m_connectUnconfirmed = false;
        m_pendingFd = m_stream.get_handle();
        m_stream.set_handle(ACE_INVALID_HANDLE);
    }
    if (m_stream.get_handle() != ACE_INVALID_HANDLE)
        return 0;
    const std::chrono::milliseconds connectLimit = connectTimeout;
    if (m_pendingFd != -1)
        return finishConnect(pollTimeout(connectLimit));

    sockaddr_storage address;
    socklen_t length = 0;
    if (!resolve(m_host, m_port, address, length))
        return -1;
    const int fd = openSocket(address, connectLimit, receiveTimeout);
    if (fd == -1)
        return -1;
    m_receiveTimeoutApplied = true;
    m_socketReceiveTimeout = receiveTimeout;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
        m_stream.set_handle(fd);
        return 0;
    }
    if (errno == EINTR) {
        // Interrupted, the connection goes on being made: wait for it to end either way.
        m_pendingFd = fd;
        return finishConnect(pollTimeout(connectLimit));
    }
    unpublishAndClose(fd);
    return -1;
}

MessageChannel::Progress MessageChannel::tryConnect()
{
    m_connectFailed = false;
    if (m_stream.get_handle() != ACE_INVALID_HANDLE)
        return Progress::Done;
    if (m_pendingFd != -1) {
        pollfd wait {m_pendingFd, POLLOUT, 0};
        const int ready = ::poll(&wait, 1, 0);
        if (ready == 0 || (ready == -1 && errno == EINTR))
            return Progress::Pending;
        int error = 0;
        socklen_t size = sizeof(error);
        const int fd = std::exchange(m_pendingFd, -1);
        if (ready == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0) {
            m_stream.set_handle(fd);
            return Progress::Done;
        }
        errno = error != 0 ? error : errno;
        unpublishAndClose(fd);
        return Progress::Failed;
    }
    bool cached = false;
    sockaddr_storage address;
    socklen_t length = 0;
    if (!resolveAtOnce(m_host, m_port, address, length, cached))
        return Progress::Pending;
    // No time-out is put on the socket here: nothing waits on it until blockFromNowOn(), and
    // the reads that follow put the receive time-out on.
    const int fd = ::socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd == -1 || !publish(fd))
        return Progress::Failed;
    m_nonBlocking = true;
    m_receiveTimeoutApplied = false;
    m_socketReceiveTimeout = std::chrono::milliseconds(0);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
        m_stream.set_handle(fd);
        return Progress::Done;
    }
    if (errno == EINPROGRESS) {
        // A server near by has taken the connection by now. The request is written at once,
        // rather than the connection asked about first: a write the connection is not ready for
        // yet waits for the socket to be writable, and one on a connection that failed fails
        // with the connection's error, as a failed connection (connectFailed()).
        m_stream.set_handle(fd);
        m_connectUnconfirmed = true;
        return Progress::Done;
    }
    if (errno == EINTR || errno == EAGAIN) {
        m_pendingFd = fd;
        return tryConnect();
    }
    unpublishAndClose(fd);
    m_nonBlocking = false;
    if (!cached)
        return Progress::Failed;
    // The name may have moved: connect() asks the resolver again.
    forgetResolved(m_host);
    return Progress::Pending;
}

int MessageChannel::socketHandle() const
{
    if (m_pendingFd != -1)
        return m_pendingFd;
    return m_stream.get_handle() != ACE_INVALID_HANDLE ? m_stream.get_handle() : -1;
}

void MessageChannel::blockFromNowOn()
{
    if (!m_nonBlocking)
        return;
    m_nonBlocking = false;
    // A socket carries no other status flag than the one taken off.
    const int fd = socketHandle();
    if (fd != -1)
        ::fcntl(fd, F_SETFL, 0);
}

int MessageChannel::finishConnect(int timeoutMs)
{
    const int fd = std::exchange(m_pendingFd, -1);
    pollfd wait {fd, POLLOUT, 0};
    int ready = 0;
    do
        ready = ::poll(&wait, 1, timeoutMs);
    while (ready == -1 && errno == EINTR);
    int error = 0;
    socklen_t size = sizeof(error);
    if (ready == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0) {
        m_stream.set_handle(fd);
        return 0;
    }
    errno = ready == 0 ? ETIMEDOUT : (error != 0 ? error : errno);
    unpublishAndClose(fd);
    return -1;
}

long MessageChannel::sendAll(const iovec* buffers, int count)
{
    return sendRest(buffers, count, true) == Progress::Done ? static_cast<long>(m_sent) : -1;
}

MessageChannel::Progress MessageChannel::trySendAll(const iovec* buffers, int count)
{
    return sendRest(buffers, count, false);
}

MessageChannel::Progress MessageChannel::sendRest(const iovec* buffers, int count, bool wait)
{
    BufferCopy rest(buffers, count);
    const size_t total = rest.length();
    startDeadline(total);
    iovec* next = rest.data();
    int left = count;
    consume(next, left, std::min(m_sent, total));
    const int fd = m_stream.get_handle();
    while (m_sent < total) {
        msghdr message {};
        message.msg_iov = next;
        message.msg_iovlen = static_cast<size_t>(left);
        // Marked before the write, not after it: a thread that gives up the exchange while the
        // write hands bytes to the kernel must find the request possibly gone, never unsent.
        // Taken back only when no byte has gone at all.
        m_requestMayHaveLeft = true;
        // Never blocks: a request that does not fit the send buffer waits below, under the
        // receive time-out.
        const ssize_t written = ::sendmsg(fd, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (written <= 0 && m_sent == 0)
            m_requestMayHaveLeft = false;
        if (written > 0)
            m_connectUnconfirmed = false;
        if (written >= 0) {
            m_sent += static_cast<size_t>(written);
            consume(next, left, static_cast<size_t>(written));
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            if (std::exchange(m_connectUnconfirmed, false)) {
                // The connection was never made: nothing of the request left.
                m_connectFailed = true;
                const int error = errno;
                unpublishAndClose(fd);
                m_stream.set_handle(ACE_INVALID_HANDLE);
                errno = error;
            }
            return Progress::Failed;
        }
        if (!wait)
            return Progress::Pending;
        std::chrono::milliseconds limit {0};
        if (!waitLimit(limit))
            return Progress::Failed;
        pollfd writable {fd, POLLOUT, 0};
        const int ready = ::poll(&writable, 1, pollTimeout(limit));
        if (ready == 0) {
            errno = ETIME;
            return Progress::Failed;
        }
        if (ready == -1 && errno != EINTR)
            return Progress::Failed;
    }
    return Progress::Done;
}

bool MessageChannel::fitsReadAhead(size_t length)
{
    return length <= ReadAheadLength;
}

MessageChannel::Progress MessageChannel::readAhead(size_t length)
{
    if (!fitsReadAhead(length))
        return Progress::Pending;
    if (!m_readAhead)
        m_readAhead = takeReadAhead();
    if (m_aheadBegin + length > ReadAheadLength) {
        std::memmove(m_readAhead.get(), m_readAhead.get() + m_aheadBegin, aheadLength());
        m_aheadEnd -= m_aheadBegin;
        m_aheadBegin = 0;
    }
    const int fd = m_stream.get_handle();
    while (aheadLength() < length) {
        const ssize_t n = ::recv(fd, m_readAhead.get() + m_aheadEnd, ReadAheadLength - m_aheadEnd, MSG_DONTWAIT);
        if (n > 0) {
            m_aheadEnd += static_cast<size_t>(n);
            continue;
        }
        if (n == 0)
            return Progress::Failed;
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? Progress::Pending : Progress::Failed;
    }
    return Progress::Done;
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
    BufferCopy rest(buffers, count);
    const size_t length = rest.length();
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
    if (!m_readAhead)
        m_readAhead = takeReadAhead();
    const iovec ahead {m_readAhead.get(), ReadAheadLength};
    BufferCopy parts(buffers, count, &ahead);
    msghdr message {};
    message.msg_iov = parts.data();
    message.msg_iovlen = static_cast<size_t>(parts.count());
    ssize_t n = 0;
    do {
        if (!applyReceiveTimeout())
            return -1;
        n = ::recvmsg(m_stream.get_handle(), &message, 0);
    } while (n == -1 && errno == EINTR);
    if (n == -1 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        errno = ETIME;
    }
    if (n <= 0)
        return -1;
    m_deadline.received(Clock::now(), static_cast<size_t>(n));
    if (static_cast<size_t>(n) > length) {
        m_aheadBegin = 0;
        m_aheadEnd = static_cast<size_t>(n) - length;
        return static_cast<long>(length);
    }
    return static_cast<long>(n);
}

void MessageChannel::startDeadline(size_t requestLength)
{
    if (m_deadline.started())
        return;
    ExchangeDeadline::Limits limits;
    limits.silence = receiveTimeout;
    limits.requestFloorRate = m_FloorRate;
    limits.floorBytes = replyFloorBytes;
    limits.floorWindow = replyFloorWindow;
    m_deadline.start(Clock::now(), requestLength, limits);
}

void MessageChannel::replyHeaderReceived()
{
    m_deadline.replyHeaderReceived(Clock::now());
}

bool MessageChannel::waitLimit(std::chrono::milliseconds& limit)
{
    limit = receiveTimeout;
    const Clock::time_point deadline = m_deadline.deadline();
    if (deadline == Clock::time_point::max())
        return true;
    const int left = millisecondsUntil(deadline);
    if (left == 0) {
        errno = ETIME;
        return false;
    }
    if (limit.count() <= 0 || left < limit.count())
        limit = std::chrono::milliseconds(left);
    return true;
}

bool MessageChannel::applyReceiveTimeout()
{
    std::chrono::milliseconds limit {0};
    if (!waitLimit(limit))
        return false;
    // Set again only when the socket would give up too soon, or wait notably past the deadline:
    // a reply that streams in fast costs no system call more, one that trickles a few.
    const auto current = m_socketReceiveTimeout;
    const bool tooShort = limit.count() <= 0 ? current.count() > 0 : current.count() > 0 && current < limit;
    const bool tooLong = limit.count() > 0 && (current.count() <= 0 || current > limit + limit / 16);
    if (!m_receiveTimeoutApplied || tooShort || tooLong) {
        // Without a limit the socket's time-out is taken off: setTimeout() leaves it as it is.
        const std::chrono::milliseconds value = limit.count() > 0 ? limit : std::chrono::milliseconds(0);
        if (value.count() > 0)
            setTimeout(m_stream.get_handle(), SO_RCVTIMEO, value);
        else
            clearTimeout(m_stream.get_handle(), SO_RCVTIMEO);
        m_socketReceiveTimeout = value;
        m_receiveTimeoutApplied = true;
    }
    return true;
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

void MessageChannel::setReplyFloor(size_t bytes, std::chrono::milliseconds window)
{
    replyFloorBytes = bytes;
    replyFloorWindow = window;
}

size_t MessageChannel::getReplyFloorBytes()
{
    return replyFloorBytes;
}

std::chrono::milliseconds MessageChannel::getReplyFloorWindow()
{
    return replyFloorWindow;
}
