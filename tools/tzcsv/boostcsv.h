#pragma once

#include <string>

namespace tzcsv {

class PosixZone;

// The result of turning one zone into a line of Boost.Date_Time's time-zone CSV
// (boost::local_time::tz_database::load_from_file).
struct CsvLine
{
    enum class Outcome {
        Written, // the line describes the zone exactly
        WrittenSwapped, // negative daylight saving, written as its positive mirror image
        LeftOut // the format cannot describe the zone; no line
    };
    Outcome outcome = Outcome::LeftOut;
    std::string text; // the CSV line without its line end; empty when left out
    std::string reason; // why the zone was swapped or left out
};

// The heading line that the Boost loader skips.
std::string BoostCsvHeader();

// "+hh:mm:ss" or "-hh:mm:ss".
std::string FormatOffset(long seconds);

// The CSV line of a region. Boost knows only rules of the form "n-th weekday of a month at a
// time within that day" and positive daylight saving: a zone with negative daylight saving is
// written as its mirror image (standard and daylight time swapped, which gives the same clock
// times), and a zone whose rules fall outside that form is left out rather than written with
// times that would be wrong for part of the year.
CsvLine ToBoostCsvLine(const std::string& region, const PosixZone& zone);

} // namespace tzcsv
