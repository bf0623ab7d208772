#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tzcsv {

// One daylight-saving transition rule of a POSIX TZ string: either the n-th weekday of a month
// (Mm.w.d) or a day of the year (Jn, n), with the local time of the change in seconds.
struct PosixRule
{
    enum class Kind { MonthWeekDay, JulianNoLeap, JulianZeroBased };
    Kind kind = Kind::MonthWeekDay;
    int month = 0; // 1..12 for MonthWeekDay
    int week = 0; // 1..5, 5 meaning the last one
    int weekday = 0; // 0 = Sunday
    int day = 0; // day number of the Julian forms
    long seconds = 2 * 3600; // local time of the change; may be negative or past 24 h
};

// A zone as the POSIX TZ string at the end of a TZif file describes it, for instance
// "EST5EDT,M3.2.0,M11.1.0". Offsets are seconds east of UTC (the string counts them west).
class PosixZone
{
public:
    // Parses a POSIX TZ string; nullopt with a reason in error when it is malformed.
    static std::optional<PosixZone> parse(std::string_view text, std::string* error = nullptr);

    std::string standardAbbrev;
    long standardOffset = 0;
    bool hasDaylightSaving = false;
    std::string daylightAbbrev;
    long daylightOffset = 0;
    PosixRule start;
    PosixRule end;
};

} // namespace tzcsv
