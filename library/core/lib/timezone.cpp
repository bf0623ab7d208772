/*
 * Answers questions about a region's abbreviations and daylight saving from the zone found for it
 * in the shared database. The lookup happens once, in the constructors, so the database must be
 * loaded before a TimeZone is built: one built earlier keeps its null zone, and a later change of
 * the default region does not reach it. The abbreviation for a day rests on
 * daylightSavingTimeContains(), while the period works out its own pair of start and end.
 */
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
    // An unknown region raises no error here; it leaves the pointer null, which the methods below
    // test before using it.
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

// The day is judged by its midnight. With changes at 02:00, the day daylight saving starts still
// gets the standard abbreviation, and the day it ends still gets the daylight-saving one.
std::string TimeZone::getTimeZoneAbbrev(const gr::date& day) const
{
    // True is returned only for a zone that is not null, so the pointer needs no test of its own.
    if (daylightSavingTimeContains(pt::ptime(day)))
        return m_timeZone->dst_zone_abbrev();
    return getTimeZoneStandardAbbrev();
}

std::string TimeZone::getDaylightSavingTimePeriod() const
{
    return getDaylightSavingTimePeriod(gr::day_clock::local_day());
}

std::string TimeZone::getDaylightSavingTimePeriod(const gr::date& day) const
{
    // A special date has no year from which to look up the changes.
    if (!hasDaylightSavingTime() || day.is_special())
        return std::string();
    // The period that ends in the day's year unless it ended before the day began; then the
    // one that ends in the following year.
    gr::greg_year::value_type endYear = day.year();
    // An end exactly at the day's midnight counts as past, in line with the excluded end in
    // daylightSavingTimeContains().
    if (m_timeZone->dst_local_end_time(endYear) <= pt::ptime(day))
        ++endYear;
    const pt::ptime end = m_timeZone->dst_local_end_time(endYear);
    // With a start in October and an end in April, July 2024 moves endYear to 2025; the start in
    // October 2025 is not before the end in April 2025, so the start of 2024 is taken instead.
    pt::ptime start = m_timeZone->dst_local_start_time(endYear);
    if (!(start < end))
        start = m_timeZone->dst_local_start_time(static_cast<gr::greg_year::value_type>(endYear - 1));
    return formatDay(start) + " - " + formatDay(end);
}

bool TimeZone::daylightSavingTimeContains(const pt::ptime& t) const
{
    if (!hasDaylightSavingTime() || t.is_special())
        return false;
    const auto year = t.date().year();
    const pt::ptime start = m_timeZone->dst_local_start_time(year);
    const pt::ptime end = m_timeZone->dst_local_end_time(year);
    // With a start in March and an end in November the period lies within one year, and both
    // bounds must hold. With a start in October and an end in April either bound is enough:
    // January is before the end, December after the start, and July meets neither.
    if (start < end)
        return start <= t && t < end;
    // Daylight saving spans the turn of the year: the year opens inside the period that began
    // the year before and closes inside the one that begins this year.
    return t < end || start <= t;
}
