#pragma once

// How long the event loop went without taking an event while a benchmark's action ran: the
// longest turn is how long the window stayed unpainted and the user's input waited.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <utility>

namespace benchturns {

// Watches the event loop from start() to stop() with a timer of a millisecond: each gap between
// two of its timeouts is a turn (or a millisecond, when nothing held the loop). The turns that
// begin once `listing` holds (the first rows are in) count apart as well: those in which a
// listing goes in, beside the one in which its answer landed.
class TurnWatch
{
public:
    explicit TurnWatch(std::function<bool()> listing = nullptr)
        : m_listing(std::move(listing))
    {
        m_tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_tick, &QTimer::timeout, [this] { endTurn(); });
    }
    TurnWatch(const TurnWatch&) = delete;
    TurnWatch& operator=(const TurnWatch&) = delete;

    void start()
    {
        m_wasListing = m_listing && m_listing();
        m_since.start();
        m_tick.start(1);
    }
    // The turn that ended the watch counts too: the one in which the listing was whole.
    void stop()
    {
        endTurn();
        m_tick.stop();
    }
    // The longest turn seen in every watch so far, in milliseconds.
    double longestMs() const { return m_longestMs; }
    // The longest of those that began with the first rows in.
    double longestListingMs() const { return m_longestListingMs; }

private:
    void endTurn()
    {
        const double turnMs = static_cast<double>(m_since.nsecsElapsed()) / 1e6;
        m_longestMs = std::max(m_longestMs, turnMs);
        if (m_wasListing)
            m_longestListingMs = std::max(m_longestListingMs, turnMs);
        m_wasListing = m_listing && m_listing();
        m_since.restart();
    }

    std::function<bool()> m_listing;
    QTimer m_tick;
    QElapsedTimer m_since;
    double m_longestMs = 0;
    double m_longestListingMs = 0;
    bool m_wasListing = false;
};

} // namespace benchturns
