/*
 * Delays traffic by stamping each chunk with the time it is due and having a second thread wait
 * for that time before sending it on. An accepted socket passes from accept() through m_accepted
 * to link(), which connects upstream and wraps both sockets in a Link. The Link's two Directions
 * run on their own threads until both have ended, and reap() then destroys it. The proxy's threads
 * share its state under m_mutex, while each Direction guards its queue with a mutex of its own. No
 * Link may be destroyed with the proxy's m_mutex held, since its writer to the client takes that
 * mutex in delivered().
 */
#include "delayingproxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

using Clock = DelayingProxy::Clock;

// Returns a connected socket that the caller must close, or -1 with nothing left open. The connect
// blocks, so link() calls this with m_mutex released.
int connectTo(unsigned short port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    // Without this, Nagle's algorithm could hold a small chunk back until earlier bytes are
    // acknowledged, a wait on top of the simulated delay.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

// send() may take only part of the bytes: if it takes 600 of 1000, the next call offers the other
// 400. MSG_NOSIGNAL makes a closed peer a failed call instead of a SIGPIPE, which by default ends
// the process.
bool writeAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        done += static_cast<std::size_t>(count);
    }
    return true;
}

// One direction of a connection: what the reader takes from `from` the writer hands to `to` once
// it is due, telling `written` after each chunk. An empty chunk marks the end of what `from` sends.
class Direction
{
public:
    Direction(int from, int to, std::chrono::milliseconds delay, Clock::time_point notBefore,
        std::function<void()> written = {})
        : m_from(from)
        , m_to(to)
        , m_delay(delay)
        , m_notBefore(notBefore)
        , m_written(std::move(written))
    { }

    void start()
    {
        m_reader = std::thread([this] { read(); });
        m_writer = std::thread([this] { write(); });
    }

    // Wakes the writer, which drops the chunks still queued. A reader blocked in recv() is not
    // woken by this; the socket has to be shut down too before join().
    void stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_due.notify_all();
    }

    void join()
    {
        if (m_reader.joinable())
            m_reader.join();
        if (m_writer.joinable())
            m_writer.join();
    }

    bool ended() const { return m_ended; }

private:
    void read()
    {
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t count = ::recv(m_from, buffer, sizeof buffer, 0);
            if (count < 0 && errno == EINTR)
                continue;
            // With a delay of 50 ms and m_notBefore at 150 ms, a chunk read at 10 ms is due at 150
            // and one read at 120 ms is due at 170.
            const Clock::time_point due = std::max(Clock::now() + m_delay, m_notBefore);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // A closed or failed socket queues an empty chunk with a due time of its own, so
                // the end follows the data before it and is delayed like it.
                m_chunks.push_back(
                    {due, count > 0 ? std::string(buffer, std::size_t(count)) : std::string()});
            }
            m_due.notify_all();
            if (count <= 0)
                return;
        }
    }

    void write()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_due.wait(lock, [this] { return m_stopping || !m_chunks.empty(); });
            if (m_stopping)
                break;
            // The front chunk is the earliest: due times never go back on a steady clock, and only
            // this thread removes chunks.
            const Clock::time_point due = m_chunks.front().first;
            // A chunk arriving meanwhile wakes this wait, but the predicate sends it back to
            // sleep. True means stopping, false that the chunk is due.
            if (m_due.wait_until(lock, due, [this] { return m_stopping; }))
                break;
            std::string bytes = std::move(m_chunks.front().second);
            m_chunks.pop_front();
            // Sending can block. With the lock held, the reader could not queue, and would read
            // and stamp the next chunk late.
            lock.unlock();
            const bool end = bytes.empty();
            const bool written = !end && writeAll(m_to, bytes);
            if (written && m_written)
                m_written();
            lock.lock();
            if (end || !written) {
                // The end goes on as it came; a side that stopped taking bytes ends the reading too.
                ::shutdown(m_to, SHUT_WR);
                // An end chunk gets here too, as `written` is false for it; the reader has read
                // its last by then.
                if (!written)
                    ::shutdown(m_from, SHUT_RD);
                break;
            }
        }
        m_ended = true;
    }

    const int m_from;
    const int m_to;
    const std::chrono::milliseconds m_delay;
    const Clock::time_point m_notBefore;
    const std::function<void()> m_written;
    std::mutex m_mutex;
    std::condition_variable m_due;
    std::deque<std::pair<Clock::time_point, std::string>> m_chunks;
    bool m_stopping = false;
    // Atomic because the linker reads it through Link::ended() without taking m_mutex.
    std::atomic<bool> m_ended {false};
    std::thread m_reader;
    std::thread m_writer;
};

} // namespace

// Owns both sockets and the four threads between them. At 50 ms one way, a request sent at once
// reaches the server 150 ms after the accept, and an immediate reply reaches the client at 200 ms,
// two round trips.
struct DelayingProxy::Link
{
    // `accepted`: when the client's connection was taken, before the proxy's own work on it.
    Link(int client, int server, std::chrono::milliseconds oneWay, Clock::time_point accepted,
        std::function<void()> delivered)
        : clientFd(client)
        , serverFd(server)
        // Nothing reaches the server before the handshake's round trip and the request's way.
        , toServer(client, server, oneWay, accepted + 3 * oneWay)
        , toClient(server, client, oneWay, Clock::time_point(), std::move(delivered))
    {
        toServer.start();
        toClient.start();
    }
    ~Link()
    {
        ::shutdown(clientFd, SHUT_RDWR);
        ::shutdown(serverFd, SHUT_RDWR);
        // The shutdowns free threads blocked on the sockets, and stop() frees writers waiting for
        // a due time, so both precede the joins. Closing comes last, so that no thread uses a
        // descriptor number already given to something else.
        toServer.stop();
        toClient.stop();
        toServer.join();
        toClient.join();
        ::close(clientFd);
        ::close(serverFd);
    }
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    // One direction may end first: a client that has finished sending can still be owed its reply.
    bool ended() const { return toServer.ended() && toClient.ended(); }

    const int clientFd;
    const int serverFd;
    Direction toServer;
    Direction toClient;
};

DelayingProxy::DelayingProxy(unsigned short upstreamPort, std::chrono::milliseconds oneWay)
    : m_upstreamPort(upstreamPort)
    , m_oneWay(oneWay)
{
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0, so the system picks a free one, which getsockname() reads back.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listenFd < 0 || ::bind(m_listenFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::listen(m_listenFd, SOMAXCONN) != 0
        || ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // The destructor does not run when the constructor throws, so the socket is closed here.
        if (m_listenFd >= 0)
            ::close(m_listenFd);
        throw std::runtime_error("the delaying proxy cannot listen");
    }
    m_port = ntohs(address.sin_port);
    m_acceptor = std::thread([this] { accept(); });
    m_linker = std::thread([this] { link(); });
}

DelayingProxy::~DelayingProxy()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_acceptedWake.notify_all();
    ::shutdown(m_listenFd, SHUT_RDWR);
    // Once both threads are joined nothing adds to m_accepted or m_links, so the leftovers can be
    // closed without the lock.
    m_acceptor.join();
    m_linker.join();
    ::close(m_listenFd);
    for (const Accepted& left : m_accepted)
        ::close(left.fd);
    reap(true);
}

// Counts the links made: a connection whose upstream connect failed is in traffic().accepted but
// not here.
std::size_t DelayingProxy::connections() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_connections;
}

DelayingProxy::Traffic DelayingProxy::traffic() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_traffic;
}

void DelayingProxy::clearTraffic()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_traffic = Traffic();
}

// Runs on a link's writer thread once per chunk sent, so a reply of 100 KiB, read at most 64 KiB
// at a time, leaves at least two entries. The time is taken first, so that waiting for the lock
// does not shift it.
void DelayingProxy::delivered()
{
    const Clock::time_point now = Clock::now();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_traffic.delivered.push_back(now);
}

void DelayingProxy::accept()
{
    for (;;) {
        const int client = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        // The handshake's round trip counts from here. Accepting does nothing else, so that
        // connections made together are taken together: the connection to the server and the
        // link's threads, which take a while on a loaded machine, are made on the linker.
        const Clock::time_point accepted = Clock::now();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Checked before errno: the destructor sets the flag and then shuts the listening
            // socket down, which makes accept4() fail.
            if (m_stopping) {
                if (client >= 0)
                    ::close(client);
                return;
            }
            if (client >= 0) {
                m_accepted.push_back({client, accepted});
                m_traffic.accepted.push_back(accepted);
            }
        }
        if (client >= 0) {
            m_acceptedWake.notify_all();
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        return;
    }
}

void DelayingProxy::link()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_acceptedWake.wait(lock, [this] { return m_stopping || !m_accepted.empty(); });
        if (m_stopping)
            return;
        // Copied out so that the lock can be released: the acceptor keeps taking connections while
        // this one is being linked.
        const Accepted next = m_accepted.front();
        m_accepted.pop_front();
        lock.unlock();
        const int one = 1;
        ::setsockopt(next.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        const int server = connectTo(m_upstreamPort);
        if (server < 0) {
            ::close(next.fd);
        } else {
            // Ended links are cleared only when another connection is linked, or by the
            // destructor.
            reap(false);
            auto made = std::make_unique<Link>(next.fd, server, m_oneWay, next.when, [this] { delivered(); });
            std::lock_guard<std::mutex> linked(m_mutex);
            ++m_connections;
            m_links.push_back(std::move(made));
        }
        lock.lock();
    }
}

void DelayingProxy::reap(bool all)
{
    // Links move here under the lock and are destroyed after it is released; joining a writer that
    // waits for m_mutex in delivered() would otherwise deadlock.
    std::list<std::unique_ptr<Link>> ended;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto link = m_links.begin(); link != m_links.end();) {
            if (all || (*link)->ended()) {
                ended.push_back(std::move(*link));
                link = m_links.erase(link);
            } else {
                ++link;
            }
        }
    }
    // Their threads are joined outside the lock.
    ended.clear();
}
