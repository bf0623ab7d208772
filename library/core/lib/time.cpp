#include "core/lib/time.h"

#include "core/lib/i18n.h"

#include <boost/date_time/local_time/local_time.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>

#include <locale>
#include <sstream>

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;
namespace lt = boost::local_time;

namespace {

std::locale textLocale(pt::time_facet* facet)
{
    return std::locale(std::locale(i18n::GetLocale().c_str()), facet);
}

std::string formatTime(const pt::ptime& time, const char* format)
{
    std::ostringstream stream;
    stream.imbue(textLocale(new pt::time_facet(format)));
    stream << time;
    return stream.str();
}

std::string formatDuration(const pt::time_duration& duration, const char* format)
{
    auto* facet = new pt::time_facet();
    facet->time_duration_format(format);
    std::ostringstream stream;
    stream.imbue(textLocale(facet));
    stream << duration;
    return stream.str();
}

// The wall-clock time of a zoned time; one without a zone is a UTC time.
pt::ptime wallClock(const lt::local_date_time& zoned)
{
    if (zoned.is_special())
        return pt::ptime(pt::not_a_date_time);
    return zoned.local_time();
}

} // namespace

Time::Time(int hours, int minutes, int seconds, const TimeZone& zone, Occurrence occurrence)
    : Time(hours, minutes, seconds, zone, gr::day_clock::local_day(), occurrence)
{ }

Time::Time(int hours, int minutes, int seconds, const TimeZone& zone, const gr::date& day, Occurrence occurrence)
    : m_timeDuration(hours, minutes, seconds)
    , m_timeZone(zone)
    , m_zonedTime(pt::not_a_date_time)
{
    build(day, occurrence);
}

Time::Time(const std::string& text, const TimeZone& zone)
    : Time(text, zone, gr::day_clock::local_day())
{ }

Time::Time(const std::string& text, const TimeZone& zone, const gr::date& day)
    : m_timeDuration(pt::duration_from_string(text))
    , m_timeZone(zone)
    , m_zonedTime(pt::not_a_date_time)
{
    build(day, FirstOccurrence);
}

void Time::build(const gr::date& day, Occurrence occurrence)
{
    m_date = day;
    m_localTime = pt::ptime(m_date, m_timeDuration);
    const lt::time_zone_ptr& zone = m_timeZone.getTimeZone();
    if (!zone || m_localTime.is_special()) {
        m_zonedTime = lt::local_date_time(m_localTime, zone);
        return;
    }
    switch (lt::local_date_time::check_dst(m_date, m_timeDuration, zone)) {
    case boost::date_time::is_not_in_dst:
        m_zonedTime = lt::local_date_time(m_date, m_timeDuration, zone, false);
        break;
    case boost::date_time::is_in_dst:
        m_zonedTime = lt::local_date_time(m_date, m_timeDuration, zone, true);
        break;
    case boost::date_time::ambiguous:
        // The repeated hour is first lived in daylight-saving time, then again in standard time.
        m_zonedTime = lt::local_date_time(m_date, m_timeDuration, zone, occurrence == FirstOccurrence);
        break;
    case boost::date_time::invalid_time_label: {
        // Skipped by the change to daylight-saving time: the first local time after the gap is
        // the instant of the change itself.
        const pt::ptime changeUtc = zone->dst_local_start_time(m_date.year()) - zone->base_utc_offset();
        m_zonedTime = lt::local_date_time(changeUtc, zone);
        break;
    }
    }
}

const pt::time_duration& Time::getTimeDuration() const
{
    return m_timeDuration;
}

const TimeZone& Time::getTimeZone() const
{
    return m_timeZone;
}

std::string Time::getLocalTime() const
{
    return formatTime(wallClock(m_zonedTime), "%I:%M %p");
}

std::string Time::getLocalTime(const TimeZone& other) const
{
    if (m_zonedTime.is_special())
        return formatTime(pt::ptime(pt::not_a_date_time), "%I:%M %p");
    return formatTime(wallClock(m_zonedTime.local_time_in(other.getTimeZone())), "%I:%M %p");
}

std::string Time::getUniversalTime() const
{
    return formatTime(m_zonedTime.utc_time(), "%H:%M:%S");
}

std::string Time::operator-(const Time& other) const
{
    pt::time_duration distance = other.m_zonedTime.is_special() || m_zonedTime.is_special()
        ? other.m_localTime - m_localTime
        : other.m_zonedTime.utc_time() - m_zonedTime.utc_time();
    return formatDuration(distance.is_negative() ? distance.invert_sign() : distance, "%H:%M");
}

bool Time::operator==(const Time& other) const
{
    return m_timeDuration == other.m_timeDuration;
}

bool Time::operator!=(const Time& other) const
{
    return m_timeDuration != other.m_timeDuration;
}
