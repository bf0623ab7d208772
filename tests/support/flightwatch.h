#pragma once

#include "network/exchangeflight.h"

namespace talvessa::test {

// Hears the exchanges of the thread that made it while it lives, in front of the observer it
// replaced (the waiting dialog's), to which it passes every call on: a test overrides what it
// watches and calls the base's function from its own.
class FlightWatch : public ExchangeFlight::Observer
{
public:
    FlightWatch()
        : m_previous(ExchangeFlight::setObserver(this))
    { }
    virtual ~FlightWatch() { ExchangeFlight::setObserver(m_previous); }
    FlightWatch(const FlightWatch&) = delete;
    FlightWatch& operator=(const FlightWatch&) = delete;

    void flightStarted(const ExchangeFlight& flight) override
    {
        if (m_previous)
            m_previous->flightStarted(flight);
    }
    void flightLanding(const ExchangeFlight& flight) override
    {
        if (m_previous)
            m_previous->flightLanding(flight);
    }
    void flightLanded(const ExchangeFlight& flight) override
    {
        if (m_previous)
            m_previous->flightLanded(flight);
    }
    void modalLoopStarted(int action) override
    {
        if (m_previous)
            m_previous->modalLoopStarted(action);
    }
    void modalLoopEnded(int action) override
    {
        if (m_previous)
            m_previous->modalLoopEnded(action);
    }

private:
    ExchangeFlight::Observer* m_previous;
};

} // namespace talvessa::test
