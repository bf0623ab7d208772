/*
 * Fixes a time of day, a zone and a day to one instant and writes that instant as text. Each
 * constructor sets the duration and the zone and reaches build(), which joins them with the day
 * into a local time and has zonetime convert it to the universal one. The formatted times start
 * from that stored instant, while the equality operators look at the duration alone.
 */
#include "core/lib/time.h"

#include "core/lib/i18n.h"
#include "database/lib/zonetime.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <locale>
#include <sstream>

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

namespace {

// The locale takes ownership of the facet and deletes it with the last locale that holds it, so
// callers pass a new facet and never delete it.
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

} // namespace

// The day defaults to the date on the machine's own clock, which can differ from the date in the
// given zone.
Time::Time(int hours, int minutes, int seconds, const TimeZone& zone, Occurrence occurrence)
    : Time(hours, minutes, seconds, zone, gr::day_clock::local_day(), occurrence)
{ }

Time::Time(
    int hours, int minutes, int seconds, const TimeZone& zone, const gr::date& day, Occurrence occurrence)
    : m_timeDuration(hours, minutes, seconds)
    , m_timeZone(zone)
    , m_universalTime(pt::not_a_date_time)
{
    build(day, occurrence);
}

Time::Time(const std::string& text, const TimeZone& zone)
    : Time(text, zone, gr::day_clock::local_day())
{ }

// The text has no way to ask for an occurrence, so a repeated time stands for its first one.
Time::Time(const std::string& text, const TimeZone& zone, const gr::date& day)
    : m_timeDuration(pt::duration_from_string(text))
    , m_timeZone(zone)
    , m_universalTime(pt::not_a_date_time)
{
    build(day, FirstOccurrence);
}

void Time::build(const gr::date& day, Occurrence occurrence)
{
    m_date = day;
    // A duration of a day or more carries over: 25:00:00 gives 01:00 on the following day, while
    // m_date keeps the day passed in.
    m_localTime = pt::ptime(m_date, m_timeDuration);
    m_universalTime = zonetime::UniversalTime(m_timeZone.getTimeZone(), m_localTime,
        occurrence == FirstOccurrence ? zonetime::FirstOccurrence : zonetime::LastOccurrence);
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
    return getLocalTime(m_timeZone);
}

std::string Time::getLocalTime(const TimeZone& other) const
{
    return formatTime(zonetime::LocalTime(other.getTimeZone(), m_universalTime), "%I:%M %p");
}

std::string Time::getUniversalTime() const
{
    return formatTime(m_universalTime, "%H:%M:%S");
}

std::string Time::operator-(const Time& other) const
{
    // If either instant is special, such as not_a_date_time, both sides fall back to local times,
    // so that an instant is never subtracted from a wall-clock time.
    pt::time_duration distance = other.m_universalTime.is_special() || m_universalTime.is_special()
        ? other.m_localTime - m_localTime
        : other.m_universalTime - m_universalTime;
    // The order of the operands does not matter: 09:30 and 16:00 on an ordinary day in one zone
    // give "06:30" either way. Seconds are left out, not rounded.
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
