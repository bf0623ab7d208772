#pragma once

#include <chrono>
#include <cstddef>

// When one exchange is given up. The time follows what arrives, never a length the peer
// announces: the exchange has the silence limit from the moment its request starts to go out,
// plus the time the request's own bytes take at the request's floor rate; once the reply's header
// is in, it goes on past that allowance for as long as the reply keeps moving, at least
// floorBytes in every floorWindow, and ends when the reply brings less. A reply that announces
// 60 MiB and then trickles is given up as a silent one is; a large reply over a slow but moving
// link is waited for to its end.
//
// The channel tells it what happens, with the time it happened, and asks it for the deadline;
// it reads no clock itself.
class ExchangeDeadline
{
public:
    using Clock = std::chrono::steady_clock;

    struct Limits
    {
        // The allowance of every exchange, from the moment its request starts to go out; zero
        // waits without limit.
        std::chrono::milliseconds silence {0};
        // Bytes per second the request is given on top of the silence limit.
        std::size_t requestFloorRate = 0;
        // Once the reply's header is in: the least it must bring in every floorWindow.
        std::size_t floorBytes = 0;
        std::chrono::milliseconds floorWindow {0};
    };

    // The request of this many bytes starts to go out now. Only the first call counts.
    void start(Clock::time_point now, std::size_t requestLength, const Limits& limits);
    bool started() const { return m_started; }
    // The reply's header is in: from now on the reply is given time as it moves.
    void replyHeaderReceived(Clock::time_point now);
    // Bytes of the reply arrived now; before the header is in they change nothing.
    void received(Clock::time_point now, std::size_t bytes);

    // When the exchange is given up; Clock::time_point::max() without limit.
    Clock::time_point deadline() const;

private:
    bool m_started = false;
    Limits m_limits;
    Clock::time_point m_allowance = Clock::time_point::max();
    // Once the header is in: when the reply last brought floorBytes, and what it brought since.
    bool m_headerReceived = false;
    Clock::time_point m_lastFloor;
    std::size_t m_sinceLastFloor = 0;
};
