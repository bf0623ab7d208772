#include "core/lib/timezone.h"

#include "core/lib/i18n.h"
#include "core/lib/timezonedatabase.h"

#include <boost/date_time/local_time/local_time.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>

#include <locale>
#include <sstream>

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

namespace {

const char* const kUniversalRegion = "Atlantic/Reykjavik";
const char* const kNullZoneAbbrev = "UTC";

std::string formatDay(const pt::ptime& time)
{
    std::ostringstream stream;
    stream.imbue(std::locale(std::locale(i18n::GetLocale().c_str()), new pt::time_facet("%m/%d/%y")));
    stream << time;
    return stream.str();
}

} // namespace

TimeZone::TimeZone(Region region)
    : m_region(region == UniversalRegion ? std::string(kUniversalRegion)
                                         : TimeZoneDatabase::instance()->getDefaultTimeZoneRegion())
{
    lookUp();
}

TimeZone::TimeZone(const std::string& region)
    : m_region(region)
{
    lookUp();
}

void TimeZone::lookUp()
{
    m_timeZone = TimeZoneDatabase::instance()->getTimeZoneDatabase().time_zone_from_region(m_region);
}

const std::string& TimeZone::getRegion() const
{
    return m_region;
}

const TimeZone::TimeZonePtr& TimeZone::getTimeZone() const
{
    return m_timeZone;
}

std::string TimeZone::getTimeZoneStandardAbbrev() const
{
    return m_timeZone ? m_timeZone->std_zone_abbrev() : std::string(kNullZoneAbbrev);
}

std::string TimeZone::getTimeZoneDaylightSavingTimeAbbrev() const
{
    return m_timeZone ? m_timeZone->dst_zone_abbrev() : std::string();
}

bool TimeZone::hasDaylightSavingTime() const
{
    return m_timeZone && m_timeZone->has_dst();
}

std::string TimeZone::getTimeZoneAbbrev() const
{
    return getTimeZoneAbbrev(gr::day_clock::universal_day());
}

std::string TimeZone::getTimeZoneAbbrev(const gr::date& day) const
{
    if (!hasDaylightSavingTime())
        return getTimeZoneStandardAbbrev();
    const pt::ptime t(day);
    const pt::ptime start = m_timeZone->dst_local_start_time(day.year());
    const pt::ptime end = m_timeZone->dst_local_end_time(day.year());
    if (start <= t && t < end)
        return m_timeZone->dst_zone_abbrev();
    return m_timeZone->std_zone_abbrev();
}

std::string TimeZone::getDaylightSavingTimePeriod() const
{
    return getDaylightSavingTimePeriod(gr::day_clock::local_day().year());
}

std::string TimeZone::getDaylightSavingTimePeriod(int year) const
{
    if (!hasDaylightSavingTime())
        return std::string();
    const auto dstYear = static_cast<gr::greg_year::value_type>(year);
    const pt::ptime start = m_timeZone->dst_local_start_time(dstYear);
    const pt::ptime end = m_timeZone->dst_local_end_time(dstYear);
    if (!(start < end))
        return std::string();
    return formatDay(start) + " - " + formatDay(end);
}

bool TimeZone::daylightSavingTimeContains(const pt::ptime& t) const
{
    if (!hasDaylightSavingTime() || t.is_special())
        return false;
    const auto year = t.date().year();
    return m_timeZone->dst_local_start_time(year) <= t && t < m_timeZone->dst_local_end_time(year);
}
