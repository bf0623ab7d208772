#pragma once

#include "core/proxy/keyclock.h"

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <ctime>
#include <optional>

namespace talvessa::test {

// A key clock the test sets and moves on: it tells the UTC time in m_now, and as the machine's
// local day m_day, or while m_day is not set the day the machine's clock shows at m_now (never
// the real day: a clock pinned at one instant whose day went on with the calendar would show,
// once that instant is past, a key's today after its tomorrow). Installed (KeyClockScope), it is
// the time of whatever reads the key clock: key terms, expiry, session countdowns.
class PinnedKeyClock : public KeyClock
{
public:
    PinnedKeyClock() = default;
    explicit PinnedKeyClock(
        const boost::posix_time::ptime& now, std::optional<boost::gregorian::date> day = std::nullopt)
        : m_now(now)
        , m_day(day)
    { }

    // As the system clock does, throws std::out_of_range for a day past the end of 9999.
    boost::gregorian::date localDay() const override
    {
        if (m_day)
            return *m_day;
        if (m_now.is_special())
            return m_now.date();
        static const boost::posix_time::ptime epoch(boost::gregorian::date(1970, 1, 1));
        const std::time_t seconds = static_cast<std::time_t>((m_now - epoch).total_seconds());
        std::tm local {};
        localtime_r(&seconds, &local);
        return boost::gregorian::date(static_cast<unsigned short>(local.tm_year + 1900),
            static_cast<unsigned short>(local.tm_mon + 1), static_cast<unsigned short>(local.tm_mday));
    }
    boost::posix_time::ptime universalTime() const override { return m_now; }

    boost::posix_time::ptime m_now;
    std::optional<boost::gregorian::date> m_day;
};

} // namespace talvessa::test
