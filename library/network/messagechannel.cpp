#include "network/messagechannel.h"

#include <ace/ACE.h>
#include <ace/INET_Addr.h>
#include <ace/Time_Value.h>

#include <cerrno>
#include <sys/uio.h>
#include <sys/socket.h>

namespace {

std::chrono::milliseconds connectTimeout = MessageChannel::m_DefaultConnectTimeout;
std::chrono::milliseconds receiveTimeout = MessageChannel::m_DefaultReceiveTimeout;

ACE_Time_Value toTimeValue(std::chrono::milliseconds timeout)
{
    ACE_Time_Value value;
    value.msec(static_cast<long>(timeout.count()));
    return value;
}

} // namespace

MessageChannel::MessageChannel(unsigned short port, const char* host)
    : m_port(port)
    , m_host(host ? host : "")
{ }

MessageChannel::~MessageChannel()
{
    if (m_stream.get_handle() != ACE_INVALID_HANDLE) {
        m_stream.close_reader();
        m_stream.close();
    }
}

int MessageChannel::connect()
{
    m_timedOut = false;
    ACE_INET_Addr address;
    if (address.set(m_port, m_host.c_str(), 1, AF_UNSPEC) == -1)
        return -1;
    // Started without waiting, the connection stays non-blocking: every later transfer waits
    // through the time-out's poll, so the socket is not switched back and forth.
    const ACE_Time_Value noWait = ACE_Time_Value::zero;
    if (m_connector.connect(m_stream, address, &noWait) == -1) {
        if (errno != EWOULDBLOCK && errno != EINPROGRESS) {
            m_stream.close();
            return -1;
        }
        const ACE_Time_Value timeout = toTimeValue(connectTimeout);
        if (ACE::handle_timed_complete(m_stream.get_handle(), connectTimeout.count() > 0 ? &timeout : nullptr)
            == ACE_INVALID_HANDLE) {
            m_timedOut = errno == ETIME || errno == ETIMEDOUT;
            m_stream.close();
            return -1;
        }
    }
    return 0;
}

long MessageChannel::sendAll(const iovec* buffers, int count)
{
    const ACE_Time_Value timeout = toTimeValue(receiveTimeout);
    size_t transferred = 0;
    const ssize_t result = ACE::sendv_n(
        m_stream.get_handle(), buffers, count, receiveTimeout.count() > 0 ? &timeout : nullptr, &transferred);
    if (result == -1) {
        m_timedOut = errno == ETIME;
        return -1;
    }
    return static_cast<long>(transferred);
}

long MessageChannel::receiveExactly(iovec* buffers, int count)
{
    const ACE_Time_Value timeout = toTimeValue(receiveTimeout);
    size_t length = 0;
    for (int i = 0; i < count; ++i)
        length += buffers[i].iov_len;
    size_t transferred = 0;
    const ssize_t result = ACE::recvv_n(
        m_stream.get_handle(), buffers, count, receiveTimeout.count() > 0 ? &timeout : nullptr, &transferred);
    if (result == -1)
        m_timedOut = errno == ETIME;
    if (result <= 0 || transferred != length)
        return -1;
    return static_cast<long>(transferred);
}

long MessageChannel::receiveExactly(void* buffer, size_t length)
{
    if (length == 0)
        return 0;
    const ACE_Time_Value timeout = toTimeValue(receiveTimeout);
    size_t transferred = 0;
    const ssize_t result = ACE::recv_n(
        m_stream.get_handle(), buffer, length, receiveTimeout.count() > 0 ? &timeout : nullptr, &transferred);
    if (result == -1)
        m_timedOut = errno == ETIME;
    if (result <= 0 || transferred != length)
        return -1;
    return static_cast<long>(transferred);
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
