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

Time::Time(int hours, int minutes, int seconds, const TimeZone& zone)
    : Time(hours, minutes, seconds, zone, gr::day_clock::local_day())
{ }

Time::Time(int hours, int minutes, int seconds, const TimeZone& zone, const gr::date& day)
    : m_timeDuration(hours, minutes, seconds)
    , m_timeZone(zone)
    , m_zonedTime(pt::not_a_date_time)
{
    build(day);
}

Time::Time(const std::string& text, const TimeZone& zone)
    : Time(text, zone, gr::day_clock::local_day())
{ }

Time::Time(const std::string& text, const TimeZone& zone, const gr::date& day)
    : m_timeDuration(pt::duration_from_string(text))
    , m_timeZone(zone)
    , m_zonedTime(pt::not_a_date_time)
{
    build(day);
}

void Time::build(const gr::date& day)
{
    m_date = day;
    m_localTime = pt::ptime(m_date, m_timeDuration);
    // A skipped or repeated wall-clock time becomes not-a-date-time instead of an exception.
    m_zonedTime = lt::local_date_time(
        m_date, m_timeDuration, m_timeZone.getTimeZone(), lt::local_date_time::NOT_DATE_TIME_ON_ERROR);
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
    return formatDuration(other.m_localTime - m_localTime, "%H:%M");
}

bool Time::operator==(const Time& other) const
{
    return m_timeDuration == other.m_timeDuration;
}

bool Time::operator!=(const Time& other) const
{
    return m_timeDuration != other.m_timeDuration;
}
