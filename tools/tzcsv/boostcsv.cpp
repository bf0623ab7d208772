#include "tzcsv/boostcsv.h"

#include "tzcsv/posixzone.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace tzcsv {

namespace {

std::string quoted(const std::string& field)
{
    return '"' + field + '"';
}

// Region names end up inside double quotes of a line that Boost splits with an escaping
// tokenizer; anything but the characters of real region names could break the line.
bool isPlainRegionName(const std::string& region)
{
    if (region.empty())
        return false;
    for (const char c : region) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
            || c == '/' || c == '_' || c == '-' || c == '+';
        if (!plain)
            return false;
    }
    return true;
}

// Why Boost cannot express the rule, or an empty text when it can. A rule time outside the day
// (26:00 on a Thursday, -1:00 on a Sunday, 24:00 on a Saturday) is written as it stands: Boost
// adds the time to the rule's date as a duration, which lands on the same instant as the POSIX
// rule. Boost's own local_date_time misreads a change that ends daylight saving at the start of a
// day (the repeated hour before it is taken for daylight saving), so the client reads these
// instants through its own zone arithmetic (database/lib/zonetime.h), never through that class.
std::string ruleProblem(const PosixRule& rule)
{
    if (rule.kind != PosixRule::Kind::MonthWeekDay)
        return "day-of-year rule";
    return {};
}

std::string formatRule(const PosixRule& rule)
{
    const int nth = rule.week == 5 ? -1 : rule.week;
    return std::to_string(nth) + ';' + std::to_string(rule.weekday) + ';' + std::to_string(rule.month);
}

} // namespace

std::string BoostCsvHeader()
{
    return "\"ID\",\"STD ABBR\",\"STD NAME\",\"DST ABBR\",\"DST NAME\",\"GMT offset\",\"DST adjustment\","
           "\"DST Start Date rule\",\"Start time\",\"DST End date rule\",\"End time\"";
}

std::string FormatOffset(long seconds)
{
    const char sign = seconds < 0 ? '-' : '+';
    const long magnitude = std::labs(seconds);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%c%02ld:%02ld:%02ld", sign, magnitude / 3600, magnitude / 60 % 60,
        magnitude % 60);
    return buffer;
}

CsvLine ToBoostCsvLine(const std::string& region, const PosixZone& zone)
{
    CsvLine result;
    if (!isPlainRegionName(region)) {
        result.reason = "region name with characters the CSV cannot carry";
        return result;
    }

    if (!zone.hasDaylightSaving) {
        result.outcome = CsvLine::Outcome::Written;
        result.text = quoted(region) + ',' + quoted(zone.standardAbbrev) + ',' + quoted(zone.standardAbbrev)
            + ",\"\",\"\"," + quoted(FormatOffset(zone.standardOffset)) + ',' + quoted(FormatOffset(0))
            + ",\"\",\"\",\"\",\"\"";
        return result;
    }

    std::string standardAbbrev = zone.standardAbbrev;
    std::string daylightAbbrev = zone.daylightAbbrev;
    long standardOffset = zone.standardOffset;
    long daylightOffset = zone.daylightOffset;
    PosixRule start = zone.start;
    PosixRule end = zone.end;
    result.outcome = CsvLine::Outcome::Written;

    if (daylightOffset < standardOffset) {
        // The start rule's time is read in the time in force before it (standard time) and the
        // end rule's in daylight time; swapping the two times together with the rules keeps
        // every change at the same instant.
        std::swap(standardAbbrev, daylightAbbrev);
        std::swap(standardOffset, daylightOffset);
        std::swap(start, end);
        result.outcome = CsvLine::Outcome::WrittenSwapped;
        result.reason = "negative daylight saving";
    }

    for (const PosixRule* rule : {&start, &end}) {
        const std::string problem = ruleProblem(*rule);
        if (!problem.empty()) {
            result.outcome = CsvLine::Outcome::LeftOut;
            result.reason = problem;
            return result;
        }
    }

    result.text = quoted(region) + ',' + quoted(standardAbbrev) + ',' + quoted(standardAbbrev) + ','
        + quoted(daylightAbbrev) + ',' + quoted(daylightAbbrev) + ',' + quoted(FormatOffset(standardOffset))
        + ',' + quoted(FormatOffset(daylightOffset - standardOffset)) + ',' + quoted(formatRule(start)) + ','
        + quoted(FormatOffset(start.seconds)) + ',' + quoted(formatRule(end)) + ','
        + quoted(FormatOffset(end.seconds));
    return result;
}

} // namespace tzcsv
