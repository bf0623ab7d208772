#pragma once

#include "network/exchangedeadline.h"

#include <ace/SOCK_Connector.h>
#include <ace/SOCK_Stream.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>

struct iovec;
struct sockaddr_storage;

// The TCP connection of one wire message. Connecting, sending and receiving block the calling
// thread, but never longer than the time-outs: a server that does not accept within the connect
// time-out, or stays silent (or stops reading) for the receive time-out, fails the exchange
// instead of freezing the client. The exchange as a whole has a deadline too (ExchangeDeadline),
// so that a server that trickles its reply cannot hold it either: the receive time-out from the
// moment the request starts to go out, extended by the time the request takes at m_FloorRate,
// and past that for as long as the reply, once its header is in, brings at least the reply floor
// (m_DefaultReplyFloorBytes in every m_DefaultReplyFloorWindow). No length the reply announces
// extends it. A large reply over a slow but moving link is given its time; a reply that comes
// slower fails as a silent one does.
//
// An exchange costs few system calls: the socket blocks in connect and receive under the
// kernel's own socket time-outs, a request that fits the send buffer goes out in one write, and
// every read also fills a read-ahead buffer, so a small reply arrives in one read.
//
// An exchange can also be made without waiting at all (tryConnect, trySendAll, readAhead), by a
// thread that waits for the socket in its own event loop: what is done stays done, and the
// blocking calls carry on from there, on this thread or on another one that the channel is handed
// to, once blockFromNowOn() was called.
//
// The channel is used by one thread at a time, except abort(), which any thread may call while
// another one connects, sends or receives.
class MessageChannel
{
public:
    static constexpr std::chrono::milliseconds m_DefaultConnectTimeout {10000};
    static constexpr std::chrono::milliseconds m_DefaultReceiveTimeout {60000};
    // Bytes per second a request is given on top of the receive time-out.
    static constexpr size_t m_FloorRate = 64 * 1024;
    // Once the reply's header is in, past the receive time-out: the least it must bring in every
    // window.
    static constexpr size_t m_DefaultReplyFloorBytes = 64 * 1024;
    static constexpr std::chrono::milliseconds m_DefaultReplyFloorWindow {10000};

    using Clock = std::chrono::steady_clock;
    // How far a step that must not block past a deadline got: done, not done by the deadline
    // (the blocking call carries on), or failed (the blocking call would fail too).
    enum class Progress { Done, Pending, Failed };

    MessageChannel(unsigned short port, const char* host);
    virtual ~MessageChannel();
    MessageChannel(const MessageChannel&) = delete;
    MessageChannel& operator=(const MessageChannel&) = delete;

    // 0 when connected, -1 otherwise. Finishes a connection tryConnect() started, and does
    // nothing more on a channel that is connected already.
    int connect();
    // Connects without waiting, on a socket that does not block. Done also while the connection
    // is still being made: the request is written to it at once, and the first write tells
    // whether the connection was made (connectFailed()). Pending while a connection interrupted
    // on its way is being made (call again once the socket is writable), and when the server's
    // name needs the resolver and was not resolved before: connect() then does the rest.
    Progress tryConnect();
    // The last write failed because the connection tryConnect() started was never made.
    bool connectFailed() const { return m_connectFailed; }
    // The socket of the connection, made or being made; -1 when there is none.
    int socketHandle() const;
    // Makes the socket tryConnect() opened block again, under the time-outs, for the blocking
    // calls that carry on; nothing when it blocks already. On the thread that carries on.
    void blockFromNowOn();

    unsigned short getPort() const { return m_port; }
    std::string getHost() const { return m_host; }
    ACE_SOCK_Connector& getSockConnector() { return m_connector; }
    ACE_SOCK_Stream& getSockStream() { return m_stream; }

    // Whether a write has handed (or is handing) bytes of the request to the socket: from then on
    // the server may receive the request and carry it out, however the exchange ends. Any thread
    // may read it, also while another one sends.
    bool requestMayHaveLeft() const { return m_requestMayHaveLeft.load(); }

    // Gives up on the connection from any thread: a connect, send or receive blocked in another
    // thread returns -1 at once (the socket is shut down, so the server sees the client leave),
    // and every later one fails without trying.
    void abort();

    // Process-wide time-outs of every later exchange; zero waits without limit. The receive
    // time-out is also the base of the exchange's deadline.
    static void setConnectTimeout(std::chrono::milliseconds timeout);
    static std::chrono::milliseconds getConnectTimeout();
    static void setReceiveTimeout(std::chrono::milliseconds timeout);
    static std::chrono::milliseconds getReceiveTimeout();
    // Process-wide reply floor of every later exchange: the least a reply must bring in every
    // window once its header is in and the receive time-out from the start has passed; a zero
    // window gives no time past the receive time-out.
    static void setReplyFloor(size_t bytes, std::chrono::milliseconds window);
    static size_t getReplyFloorBytes();
    static std::chrono::milliseconds getReplyFloorWindow();

protected:
    // Writes every byte of the buffers in one gathered write; the byte count or -1. Bytes that an
    // earlier trySendAll() of the same buffers wrote are not written again.
    long sendAll(const iovec* buffers, int count);
    // Writes what the socket takes at once; Pending when some bytes are left for sendAll().
    Progress trySendAll(const iovec* buffers, int count);
    // Reads what has arrived into the read-ahead buffer, without waiting, until it holds length
    // bytes, without taking any: the reads that follow find them there. Pending when they have
    // not all come yet, or do not fit the buffer (fitsReadAhead()); Failed when the connection
    // ended or failed first (the reads that follow fail at once).
    Progress readAhead(size_t length);
    static bool fitsReadAhead(size_t length);
    // The bytes the read-ahead buffer holds.
    const char* aheadData() const { return m_readAhead.get() + m_aheadBegin; }
    size_t aheadLength() const { return m_aheadEnd - m_aheadBegin; }
    // Reads exactly length bytes; the byte count or -1.
    long receiveExactly(void* buffer, size_t length);
    // Reads exactly the bytes of the buffers, in order, in one scattered read where it can.
    long receiveExactly(iovec* buffers, int count);
    // The reply's header is in: from now on the exchange's deadline moves on as the reply moves.
    void replyHeaderReceived();

private:
    // One read into the buffers with the read-ahead buffer behind them; the bytes that went into
    // the buffers, or -1 (a closed connection, an error or the receive time-out).
    long readInto(iovec* buffers, int count, size_t length);
    // Starts the exchange's deadline, once, as the request of this many bytes starts to go out.
    void startDeadline(size_t requestLength);
    // How long the next wait may last: the receive time-out, but no longer than the deadline
    // (zero: without limit). False, with a time-out reported, when the deadline has passed.
    bool waitLimit(std::chrono::milliseconds& limit);
    // Puts the limit of the next read on the socket: the receive time-out on a socket that
    // connect() did not open, less as the deadline nears. False when the deadline has passed.
    bool applyReceiveTimeout();
    // Makes a new socket reachable for abort(); false (the socket is then closed) when the channel
    // was aborted already.
    bool publish(int fd);
    // Closes the socket once abort() can no longer reach it.
    void unpublishAndClose(int fd);
    // Opens the socket of a connection with the time-outs of a blocking connect and of a read
    // set; -1 when the channel was aborted or the socket could not be made.
    int openSocket(const sockaddr_storage& address, std::chrono::milliseconds connectLimit,
        std::chrono::milliseconds readLimit);
    // Writes what is left of the buffers; waits for the socket to take it when wait is set.
    Progress sendRest(const iovec* buffers, int count, bool wait);
    // Waits for the connection tryConnect() left pending to be made or fail (in poll()'s
    // milliseconds, -1 without limit); 0 when it was made.
    int finishConnect(int timeoutMs);

    unsigned short m_port;
    std::string m_host;
    ACE_SOCK_Connector m_connector;
    ACE_SOCK_Stream m_stream;
    bool m_receiveTimeoutApplied = false;
    // The receive time-out the socket has now (zero: none), and the exchange's deadline.
    std::chrono::milliseconds m_socketReceiveTimeout {0};
    ExchangeDeadline m_deadline;
    // A socket whose connection tryConnect() started and did not see made, and the bytes of the
    // request written so far.
    int m_pendingFd = -1;
    size_t m_sent = 0;
    // The socket tryConnect() left being made is the stream's, and no byte has been written to
    // it yet: whether the connection was made shows in the first write.
    bool m_connectUnconfirmed = false;
    bool m_connectFailed = false;
    // Whether the socket was opened not to block (by tryConnect()).
    bool m_nonBlocking = false;
    std::atomic<bool> m_requestMayHaveLeft {false};
    // The socket that abort() shuts down, and whether it was called; a socket is closed only
    // under the mutex, so abort() never reaches a descriptor that was reused meanwhile.
    std::mutex m_abortMutex;
    int m_abortableFd = -1;
    bool m_aborted = false;
    // Bytes that arrived ahead of the section that asked for them: m_readAhead[m_aheadBegin,
    // m_aheadEnd).
    std::unique_ptr<char[]> m_readAhead;
    size_t m_aheadBegin = 0;
    size_t m_aheadEnd = 0;
};
