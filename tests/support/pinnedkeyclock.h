#pragma once

#include "core/proxy/keyclock.h"

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <optional>

namespace talvessa::test {

// A key clock the test sets and moves on: it tells the UTC time in m_now, and as the machine's
// local day m_day, or the real one while m_day is not set. Installed (KeyClockScope), it is the
// time of whatever reads the key clock: key terms, expiry, session countdowns.
class PinnedKeyClock : public KeyClock
{
public:
    PinnedKeyClock() = default;
    explicit PinnedKeyClock(
        const boost::posix_time::ptime& now, std::optional<boost::gregorian::date> day = std::nullopt)
        : m_now(now)
        , m_day(day)
    { }

    boost::gregorian::date localDay() const override { return m_day ? *m_day : KeyClock::localDay(); }
    boost::posix_time::ptime universalTime() const override { return m_now; }

    boost::posix_time::ptime m_now;
    std::optional<boost::gregorian::date> m_day;
};

} // namespace talvessa::test
