#include "database/lib/zonetime.h"

#include <boost/date_time/local_time/local_time.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>

#include <algorithm>
#include <initializer_list>

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

namespace zonetime {

namespace {

// The years whose rules the database can give.
constexpr int FirstYear = 1400;
constexpr int LastYear = 9999;

// The two changes of a year as UTC instants: the start of daylight saving, read on standard
// time, and its end, read on daylight-saving time.
struct Changes
{
    pt::ptime start;
    pt::ptime end;

    pt::ptime first() const { return std::min(start, end); }
    pt::ptime last() const { return std::max(start, end); }
};

Changes computeChanges(const TimeZonePtr& zone, int year)
{
    const auto y = static_cast<gr::greg_year::value_type>(year);
    const pt::time_duration base = zone->base_utc_offset();
    return {zone->dst_local_start_time(y) - base, zone->dst_local_end_time(y) - base - zone->dst_offset()};
}

// Callers ask for many instants of one zone in a row (a year of a zone, a table of regions, each
// with the years around it), so the last few years worked out are kept. The entry holds its zone,
// which therefore cannot be replaced by another at the same address.
const Changes& changesOf(const TimeZonePtr& zone, int year)
{
    struct Entry
    {
        TimeZonePtr zone;
        int year = 0;
        Changes changes;
    };
    thread_local Entry entries[4];
    thread_local unsigned next = 0;
    for (const Entry& entry : entries) {
        if (entry.zone == zone && entry.year == year)
            return entry.changes;
    }
    Entry& entry = entries[next++ % 4];
    entry = {zone, year, computeChanges(zone, year)};
    return entry.changes;
}

// Whether daylight saving is in force at the UTC instant: the state the last change before it
// left. The changes of the instant's local year come first; a change of the year before or after
// decides only when the instant lies outside this year's two.
bool inDaylightSaving(const TimeZonePtr& zone, const pt::ptime& utc)
{
    const int year = (utc + zone->base_utc_offset()).date().year();
    const Changes changes = changesOf(zone, year);
    const pt::ptime first = changes.first();
    const pt::ptime last = changes.last();
    if (first <= utc && utc < last)
        return first == changes.start;
    if (last <= utc) {
        if (year < LastYear) {
            const Changes next = changesOf(zone, year + 1);
            if (next.first() <= utc)
                return next.first() == next.start;
        }
        return last == changes.start;
    }
    if (year > FirstYear) {
        const Changes previous = changesOf(zone, year - 1);
        if (previous.last() <= utc)
            return previous.last() == previous.start;
        if (previous.first() <= utc)
            return previous.first() == previous.start;
    }
    // Before every change known: the opposite of what the first one brings.
    return first != changes.start;
}

} // namespace

pt::ptime LocalTime(const TimeZonePtr& zone, const pt::ptime& utc)
{
    if (!zone || utc.is_special())
        return utc;
    const pt::ptime standard = utc + zone->base_utc_offset();
    if (!zone->has_dst() || !inDaylightSaving(zone, utc))
        return standard;
    return standard + zone->dst_offset();
}

pt::ptime UniversalTime(const TimeZonePtr& zone, const pt::ptime& local, Occurrence occurrence)
{
    if (!zone || local.is_special())
        return local;
    const pt::ptime standard = local - zone->base_utc_offset();
    if (!zone->has_dst())
        return standard;
    const pt::ptime daylight = standard - zone->dst_offset();
    const bool isStandard = LocalTime(zone, standard) == local;
    const bool isDaylight = LocalTime(zone, daylight) == local;
    const pt::ptime earlier = std::min(standard, daylight);
    const pt::ptime later = std::max(standard, daylight);
    if (isStandard && isDaylight)
        return occurrence == FirstOccurrence ? earlier : later;
    if (isStandard)
        return standard;
    if (isDaylight)
        return daylight;
    // Skipped: the clocks jumped over the time at a change between its two readings.
    const int year = local.date().year();
    for (int y = std::max(FirstYear, year - 1); y <= std::min(LastYear, year + 1); ++y) {
        const Changes changes = changesOf(zone, y);
        for (const pt::ptime& change : {changes.start, changes.end}) {
            if (earlier < change && change <= later)
                return change;
        }
    }
    return later;
}

pt::ptime StartOfDay(const TimeZonePtr& zone, const gr::date& day)
{
    return UniversalTime(zone, pt::ptime(day), FirstOccurrence);
}

} // namespace zonetime
