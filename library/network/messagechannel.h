#pragma once

#include <ace/SOCK_Connector.h>
#include <ace/SOCK_Stream.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>

struct iovec;

// The TCP connection of one wire message. Connecting, sending and receiving block the calling
// thread, but never longer than the time-outs: a server that does not accept within the connect
// time-out, or stays silent (or stops reading) for the receive time-out, fails the exchange
// instead of freezing the client.
//
// An exchange costs few system calls: the socket blocks in connect and receive under the
// kernel's own socket time-outs, a request that fits the send buffer goes out in one write, and
// every read also fills a read-ahead buffer, so a small reply arrives in one read.
//
// The channel is used by one thread at a time, except abort(), which any thread may call while
// another one connects, sends or receives.
class MessageChannel
{
public:
    static constexpr std::chrono::milliseconds m_DefaultConnectTimeout {10000};
    static constexpr std::chrono::milliseconds m_DefaultReceiveTimeout {60000};

    MessageChannel(unsigned short port, const char* host);
    virtual ~MessageChannel();
    MessageChannel(const MessageChannel&) = delete;
    MessageChannel& operator=(const MessageChannel&) = delete;

    // 0 when connected, -1 otherwise.
    int connect();

    unsigned short getPort() const { return m_port; }
    std::string getHost() const { return m_host; }
    ACE_SOCK_Connector& getSockConnector() { return m_connector; }
    ACE_SOCK_Stream& getSockStream() { return m_stream; }

    // True when the last failure of this channel was a time-out.
    bool timedOut() const { return m_timedOut; }

    // Gives up on the connection from any thread: a connect, send or receive blocked in another
    // thread returns -1 at once (the socket is shut down, so the server sees the client leave),
    // and every later one fails without trying.
    void abort();

    // Process-wide time-outs of every later exchange; zero waits without limit.
    static void setConnectTimeout(std::chrono::milliseconds timeout);
    static std::chrono::milliseconds getConnectTimeout();
    static void setReceiveTimeout(std::chrono::milliseconds timeout);
    static std::chrono::milliseconds getReceiveTimeout();

protected:
    // Writes every byte of the buffers in one gathered write; the byte count or -1.
    long sendAll(const iovec* buffers, int count);
    // Reads exactly length bytes; the byte count or -1.
    long receiveExactly(void* buffer, size_t length);
    // Reads exactly the bytes of the buffers, in order, in one scattered read where it can.
    long receiveExactly(iovec* buffers, int count);

private:
    // One read into the buffers with the read-ahead buffer behind them; the bytes that went into
    // the buffers, or -1 (a closed connection, an error or the receive time-out).
    long readInto(iovec* buffers, int count, size_t length);
    // Puts the receive time-out on a socket that connect() did not open.
    void applyReceiveTimeout();
    // Makes a new socket reachable for abort(); false (the socket is then closed) when the channel
    // was aborted already.
    bool publish(int fd);
    // Closes the socket once abort() can no longer reach it.
    void unpublishAndClose(int fd);

    unsigned short m_port;
    std::string m_host;
    ACE_SOCK_Connector m_connector;
    ACE_SOCK_Stream m_stream;
    bool m_timedOut = false;
    bool m_receiveTimeoutApplied = false;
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
