#include "database/lib/zonetime.h"

#include "database/lib/listedzone.h"

#include <boost/date_time/local_time/local_time.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>

#include <algorithm>
#include <initializer_list>
#include <optional>

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

namespace zonetime {

namespace {

// The years whose rules the database can give.
constexpr int FirstYear = 1400;
constexpr int LastYear = 9999;

// The first instant of 1400 and the first after 9999, between which a time has a date.
const pt::ptime& beginningOfDates()
{
    static const pt::ptime begin(gr::date(FirstYear, 1, 1));
    return begin;
}

const pt::ptime& endOfDates()
{
    static const pt::ptime end(gr::date(LastYear, 12, 31), pt::hours(24));
    return end;
}

// The year of a wall-clock time, held to the years whose rules Boost gives: a time past the end of
// 9999 (east of UTC on the last day a timestamp holds) is read with the rules of 9999, one before
// 1400 (west of UTC on the first) with those of 1400. Boost names no date outside those years.
int ruleYear(const pt::ptime& wallClock)
{
    if (!(wallClock < endOfDates()))
        return LastYear;
    if (wallClock < beginningOfDates())
        return FirstYear;
    return wallClock.date().year();
}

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

// Whether the yearly rule has daylight saving in force at the UTC instant: the state the last
// change before it left. The changes of the instant's local year come first; a change of the year
// before or after decides only when the instant lies outside this year's two.
bool inDaylightSaving(const TimeZonePtr& zone, const pt::ptime& utc)
{
    const int year = ruleYear(utc + zone->base_utc_offset());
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

// The wall-clock time by the zone's yearly rule.
pt::ptime ruleLocalTime(const TimeZonePtr& zone, const pt::ptime& utc)
{
    const pt::ptime standard = utc + zone->base_utc_offset();
    if (!zone->has_dst() || !inDaylightSaving(zone, utc))
        return standard;
    return standard + zone->dst_offset();
}

// The first change of the yearly rule after the instant, within the year after it.
std::optional<pt::ptime> ruleChangeAfter(const TimeZonePtr& zone, const pt::ptime& utc)
{
    if (!zone->has_dst())
        return std::nullopt;
    const int year = ruleYear(utc + zone->base_utc_offset());
    std::optional<pt::ptime> found;
    for (int y = std::max(FirstYear, year - 1); y <= std::min(LastYear, year + 1); ++y) {
        const Changes changes = changesOf(zone, y);
        for (const pt::ptime& change : {changes.start, changes.end}) {
            if (utc < change && (!found || change < *found))
                found = change;
        }
    }
    return found;
}

const ListedZone* listed(const TimeZonePtr& zone)
{
    return dynamic_cast<const ListedZone*>(zone.get());
}

// The first instant after the given one at which the zone's clocks may change: where the list
// decides, its next instant (its last being where the rule takes over), else the rule's next change.
std::optional<pt::ptime> changeAfter(const TimeZonePtr& zone, const pt::ptime& utc)
{
    const ListedZone* list = listed(zone);
    if (!list || list->changes().empty())
        return ruleChangeAfter(list ? list->rule() : zone, utc);
    const pt::ptime& first = list->changes().front().at;
    const pt::ptime& last = list->changes().back().at;
    if (utc < first) {
        const std::optional<pt::ptime> rule = ruleChangeAfter(list->rule(), utc);
        return rule && *rule < first ? rule : first;
    }
    if (utc < last)
        return list->changeAfter(utc);
    return ruleChangeAfter(list->rule(), utc);
}

} // namespace

pt::ptime LocalTime(const TimeZonePtr& zone, const pt::ptime& utc)
{
    if (!zone || utc.is_special())
        return utc;
    if (const ListedZone* list = listed(zone)) {
        if (const std::optional<pt::time_duration> offset = list->offsetAt(utc))
            return utc + *offset;
        return ruleLocalTime(list->rule(), utc);
    }
    return ruleLocalTime(zone, utc);
}

pt::ptime UniversalTime(const TimeZonePtr& zone, const pt::ptime& local, Occurrence occurrence)
{
    if (!zone || local.is_special())
        return local;
    // The instants whose offset could bring the clocks to this time lie within two days of it.
    // Between two changes the offset holds: the piece that contains the time minus its offset
    // shows the time. A time no piece shows lies in the gap of a change that put the clocks
    // forward over it.
    const pt::time_duration reach = pt::hours(48);
    const pt::ptime end = local + reach;
    std::optional<pt::ptime> first;
    std::optional<pt::ptime> last;
    std::optional<pt::ptime> gap;
    pt::ptime begin = local - reach;
    pt::time_duration offset = LocalTime(zone, begin) - begin;
    for (;;) {
        const std::optional<pt::ptime> change = changeAfter(zone, begin);
        const pt::ptime pieceEnd = change && *change < end ? *change : end;
        const pt::ptime candidate = local - offset;
        if (begin <= candidate && candidate < pieceEnd) {
            if (!first)
                first = candidate;
            last = candidate;
        }
        if (!(pieceEnd < end))
            break;
        const pt::time_duration after = LocalTime(zone, pieceEnd) - pieceEnd;
        if (!gap && pieceEnd + offset <= local && local < pieceEnd + after)
            gap = pieceEnd;
        begin = pieceEnd;
        offset = after;
    }
    if (first)
        return occurrence == FirstOccurrence ? *first : *last;
    if (gap)
        return *gap;
    return local - zone->base_utc_offset();
}

pt::ptime StartOfDay(const TimeZonePtr& zone, const gr::date& day)
{
    return UniversalTime(zone, pt::ptime(day), FirstOccurrence);
}

} // namespace zonetime
