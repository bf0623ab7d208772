/*
 * Finds where a zone file's history departs from its yearly rule and writes that stretch as one
 * quoted line. ChangesToList compares the offsets of file and rule where either changes, and keeps
 * the file's changes up to the point from which both agree. For the rule's side, ruleDay gives a
 * day number, yearChanges turns it into UTC instants, and changesOfYears sorts these for
 * RuleOffsetAt and RuleChanges. No state is kept between calls.
 */
#include "tzcsv/listedchanges.h"

#include "tzcsv/posixzone.h"
#include "tzcsv/tzif.h"

#include <algorithm>
#include <array>

namespace tzcsv {

namespace {

constexpr long long SecondsPerDay = 86400;

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, and the year of a day.
long long daysFromCivil(long long year, int month, int day)
{
    // Years run from March here, so that the leap day comes last and shifts no other month.
    // 1970-01-01 becomes day 306 of year 1969 in era 4: 584388 + 135080 - 719468 = 0.
    year -= month <= 2;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const long long yearOfEra = year - era * 400;
    const long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

long long yearOfDay(long long days)
{
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long shiftedMonth = (5 * dayOfYear + 2) / 153;
    return yearOfEra + era * 400 + (shiftedMonth >= 10);
}

bool isLeap(long long year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

long long floorDiv(long long a, long long b)
{
    // Plain division rounds toward zero and would put the last second of 1969 (-1) in day 0
    // instead of day -1.
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// The day (since 1970) a rule names in a year.
long long ruleDay(const PosixRule& rule, long long year)
{
    switch (rule.kind) {
    case PosixRule::Kind::JulianNoLeap:
        // 1 to 365; 29 February is never counted.
        return daysFromCivil(year, 1, 1) + rule.day - 1 + (isLeap(year) && rule.day >= 60 ? 1 : 0);
    case PosixRule::Kind::JulianZeroBased:
        return daysFromCivil(year, 1, 1) + rule.day;
    case PosixRule::Kind::MonthWeekDay:
        break;
    }
    const long long first = daysFromCivil(year, rule.month, 1);
    // 1970-01-01 was a Thursday (4).
    const long long firstWeekday = ((first % 7) + 7 + 4) % 7;
    // For M3.2.0 in 2024, 1 March is a Friday (5): 2 days on is the first Sunday, 7 more give 10
    // March.
    long long day = first + (rule.weekday - firstWeekday + 7) % 7 + 7LL * (rule.week - 1);
    const long long nextMonth
        = rule.month == 12 ? daysFromCivil(year + 1, 1, 1) : daysFromCivil(year, rule.month + 1, 1);
    // Week 5 can run past the month: the last Sunday of April 2024 is first computed as 7 + 28 =
    // 35 April and steps back to the 28th.
    while (day >= nextMonth)
        day -= 7;
    return day;
}

// The rule's two changes of a year: daylight saving starts, read on standard time, and ends,
// read on daylight-saving time.
std::array<std::pair<long long, long>, 2> yearChanges(const PosixZone& zone, long long year)
{
    // With EST5EDT and both rules at 02:00, the start falls at 07:00 UTC (2 + 5) and the end at
    // 06:00 UTC (2 + 4).
    return {{{ruleDay(zone.start, year) * SecondsPerDay + zone.start.seconds - zone.standardOffset,
                 zone.daylightOffset},
        {ruleDay(zone.end, year) * SecondsPerDay + zone.end.seconds - zone.daylightOffset,
            zone.standardOffset}}};
}

// The rule's changes of the years from `first` to `last`, ascending.
std::vector<std::pair<long long, long>> changesOfYears(const PosixZone& zone, long long first, long long last)
{
    std::vector<std::pair<long long, long>> changes;
    for (long long year = first; year <= last; ++year) {
        for (const auto& change : yearChanges(zone, year))
            changes.push_back(change);
    }
    // Where daylight saving spans New Year, a year's end comes before its start. Changes at the
    // same instant sort by offset, so the larger one comes last and wins in RuleOffsetAt:
    // EST5EDT,0/0,J365/25 ends and restarts at 05:00 UTC on 1 January and stays on daylight time.
    std::sort(changes.begin(), changes.end());
    return changes;
}

long long yearOf(const PosixZone& zone, long long instant)
{
    return yearOfDay(floorDiv(instant + zone.standardOffset, SecondsPerDay));
}

std::string inQuotes(const std::string& field)
{
    return '"' + field + '"';
}

} // namespace

long RuleOffsetAt(const PosixZone& zone, long long instant)
{
    if (!zone.hasDaylightSaving)
        return zone.standardOffset;
    const long long year = yearOf(zone, instant);
    long offset = zone.standardOffset;
    // The year before is needed because the offset in force in January usually dates from its last
    // change.
    for (const auto& [at, after] : changesOfYears(zone, year - 1, year + 1)) {
        if (at <= instant)
            offset = after;
    }
    return offset;
}

std::vector<long long> RuleChanges(const PosixZone& zone, long long from, long long to)
{
    std::vector<long long> instants;
    if (!zone.hasDaylightSaving || to <= from)
        return instants;
    long offset = RuleOffsetAt(zone, from);
    // One year more than that of `to`, as a rule for 1 January with a negative time falls in the
    // old year.
    for (const auto& [at, after] : changesOfYears(zone, yearOf(zone, from), yearOf(zone, to) + 1)) {
        if (at <= from || at > to || after == offset)
            continue;
        instants.push_back(at);
        offset = after;
    }
    return instants;
}

std::optional<ListedChanges> ChangesToList(
    const TzifChanges& file, const PosixZone& rule, long long since, std::string* problem)
{
    // After its last change the file's clock is its rule; before it, the two are compared where
    // either changes.
    const long long end = file.instants.empty() ? since : std::max(since, file.instants.back());
    // Both clocks hold still between their changes, so comparing them at `since` and at each later
    // change covers the whole span.
    std::vector<long long> points {since};
    for (const long long instant : file.instants) {
        if (instant > since)
            points.push_back(instant);
    }
    const std::vector<long long> ruleChanges = RuleChanges(rule, since, end);
    points.insert(points.end(), ruleChanges.begin(), ruleChanges.end());
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());

    // Searched from the back, because the two may agree for a while and part again; only the last
    // disagreement counts.
    const auto disagreeing = std::find_if(points.rbegin(), points.rend(),
        [&](long long point) { return file.offsetAt(point) != RuleOffsetAt(rule, point); });
    if (disagreeing == points.rend())
        return std::nullopt;
    // The list ends where the two agree for good: the next point after the last disagreement.
    const auto agreeing = disagreeing.base();
    long long until = *disagreeing;
    if (agreeing == points.end()) {
        if (problem)
            *problem = "the rule does not give the clock of the file's last change";
    } else {
        until = *agreeing;
    }

    ListedChanges listed;
    listed.since = since;
    listed.offset = file.offsetAt(since);
    long offset = listed.offset;
    for (std::size_t i = 0; i < file.instants.size(); ++i) {
        const long long instant = file.instants[i];
        // The change at `until` is left to the step after the loop. Entries that keep the offset,
        // such as a mere change of abbreviation, are dropped.
        if (instant <= since || instant >= until || file.offsets[i] == offset)
            continue;
        listed.changes.emplace_back(instant, file.offsets[i]);
        offset = file.offsets[i];
    }
    // Added even if the offset stays the same, since the last instant tells where the rule takes
    // over. It may be a change of the rule alone, hence the lookup by instant.
    if (until > since)
        listed.changes.emplace_back(until, file.offsetAt(until));
    return listed;
}

std::string ListedChangesHeader()
{
    return "\"ID\",\"Since\",\"Offset\",\"Changes\"";
}

std::string ToListedChangesLine(const std::string& region, const ListedChanges& listed)
{
    std::string changes;
    long long previous = listed.since;
    for (const auto& [instant, offset] : listed.changes) {
        if (!changes.empty())
            changes += ' ';
        // With `since` 0, changes at 100 and 250 to 3600 and 7200 become "100/3600 150/7200".
        changes += std::to_string(instant - previous) + '/' + std::to_string(offset);
        previous = instant;
    }
    return inQuotes(region) + ',' + inQuotes(std::to_string(listed.since)) + ','
        + inQuotes(std::to_string(listed.offset)) + ',' + inQuotes(changes);
}

} // namespace tzcsv
