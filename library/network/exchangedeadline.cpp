/*
 * Keeps a fixed allowance from the start and a mark that moves as the reply brings enough bytes;
 * the deadline is the later of the two.
 */
#include "network/exchangedeadline.h"

#include <algorithm>

void ExchangeDeadline::start(Clock::time_point now, std::size_t requestLength, const Limits& limits)
{
    if (m_started)
        return;
    m_started = true;
    m_limits = limits;
    // m_allowance stays at max(), which deadline() returns whatever arrives later.
    if (limits.silence.count() <= 0)
        return;
    Clock::duration allowance = limits.silence;
    // 5,000 bytes at 1,000 per second add 5 s; a zero rate must not divide.
    if (limits.requestFloorRate > 0)
        allowance += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
            static_cast<double>(requestLength) / static_cast<double>(limits.requestFloorRate)));
    m_allowance = now + allowance;
}

void ExchangeDeadline::replyHeaderReceived(Clock::time_point now)
{
    if (m_headerReceived)
        return;
    m_headerReceived = true;
    m_lastFloor = now;
    m_sinceLastFloor = 0;
}

void ExchangeDeadline::received(Clock::time_point now, std::size_t bytes)
{
    if (!m_headerReceived)
        return;
    m_sinceLastFloor += bytes;
    // Bytes beyond the floor are dropped, not credited to the next window.
    if (m_sinceLastFloor >= m_limits.floorBytes) {
        m_lastFloor = now;
        m_sinceLastFloor = 0;
    }
}

ExchangeDeadline::Clock::time_point ExchangeDeadline::deadline() const
{
    if (m_allowance == Clock::time_point::max() || !m_headerReceived || m_limits.floorWindow.count() <= 0)
        return m_allowance;
    return std::max(m_allowance, m_lastFloor + m_limits.floorWindow);
}
