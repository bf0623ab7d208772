#pragma once

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace talvessa::test {

// The C library's clock in one region, read from the system's zone files (tzdata) through TZ,
// for the scope's life; TZ is as it was when the scope ends. What the client works out from its
// own zone database is compared with it.
class SystemZone
{
public:
    explicit SystemZone(const std::string& region)
    {
        if (const char* tz = std::getenv("TZ"))
            m_saved = tz;
        setenv("TZ", (":" + region).c_str(), 1);
        tzset();
    }
    ~SystemZone()
    {
        if (m_saved)
            setenv("TZ", m_saved->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    SystemZone(const SystemZone&) = delete;
    SystemZone& operator=(const SystemZone&) = delete;

    // The wall-clock time in the region at the UTC time.
    static boost::posix_time::ptime localTime(const boost::posix_time::ptime& utc)
    {
        const std::tm local = at(utc);
        return boost::posix_time::ptime(
            boost::gregorian::date(static_cast<unsigned short>(local.tm_year + 1900),
                static_cast<unsigned short>(local.tm_mon + 1), static_cast<unsigned short>(local.tm_mday)),
            boost::posix_time::time_duration(local.tm_hour, local.tm_min, local.tm_sec));
    }

    // The region's offset from UTC at the UTC time, in seconds.
    static long offsetAt(const boost::posix_time::ptime& utc) { return at(utc).tm_gmtoff; }

    static const boost::posix_time::ptime& epoch()
    {
        static const boost::posix_time::ptime start(boost::gregorian::date(1970, 1, 1));
        return start;
    }

private:
    static std::tm at(const boost::posix_time::ptime& utc)
    {
        const std::time_t t = static_cast<std::time_t>((utc - epoch()).total_seconds());
        std::tm local {};
        localtime_r(&t, &local);
        return local;
    }

    std::optional<std::string> m_saved;
};

} // namespace talvessa::test
