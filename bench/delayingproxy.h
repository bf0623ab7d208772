#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A TCP proxy on 127.0.0.1 that stands for a distant network between the client and a server on
// this machine: every byte reaches the other side a fixed one-way delay after it was sent, and a
// connection carries nothing before a round trip has passed since it was opened, as a TCP
// handshake over that network takes one. So an exchange of one request and one reply on a
// connection of its own takes two round trips, as it does over the distant network.
//
// The constructor returns once the proxy listens; the destructor ends every connection and joins
// its threads. One thread accepts the connections, another links each to the server, and each
// connection has two threads, one for each direction.
//
// It keeps what crossed it (traffic()): when each connection was accepted, which is when the
// client's request left, and when bytes of a reply were handed to the client, which is when they
// arrived there.
class DelayingProxy
{
public:
    using Clock = std::chrono::steady_clock;

    // What crossed the proxy since it started or was last cleared, in the order it happened.
    struct Traffic
    {
        std::vector<Clock::time_point> accepted;
        std::vector<Clock::time_point> delivered;
    };

    DelayingProxy(unsigned short upstreamPort, std::chrono::milliseconds oneWay);
    ~DelayingProxy();
    DelayingProxy(const DelayingProxy&) = delete;
    DelayingProxy& operator=(const DelayingProxy&) = delete;

    unsigned short port() const { return m_port; }
    std::chrono::milliseconds oneWay() const { return m_oneWay; }
    // Connections the proxy accepted.
    std::size_t connections() const;
    Traffic traffic() const;
    void clearTraffic();

private:
    struct Link;
    // A connection accepted and not linked yet, and when it was accepted.
    struct Accepted
    {
        int fd;
        std::chrono::steady_clock::time_point when;
    };

    void accept();
    // Links each connection accepted to the server.
    void link();
    // Joins the threads of the links that have ended.
    void reap(bool all);
    void delivered();

    const unsigned short m_upstreamPort;
    const std::chrono::milliseconds m_oneWay;
    int m_listenFd = -1;
    unsigned short m_port = 0;
    bool m_stopping = false;
    mutable std::mutex m_mutex;
    std::condition_variable m_acceptedWake;
    std::deque<Accepted> m_accepted;
    std::list<std::unique_ptr<Link>> m_links;
    std::size_t m_connections = 0;
    Traffic m_traffic;
    std::thread m_acceptor;
    std::thread m_linker;
};
