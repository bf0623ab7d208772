#include "core/lib/timezonedatabase.h"

#include "database/lib/listedzone.h"
#include "database/lib/qeltassert.h"

#include <ace/Null_Mutex.h>
#include <ace/Singleton.h>

#include <boost/algorithm/string/trim.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace pt = boost::posix_time;

namespace {

// Offsets from UTC lie within a day.
constexpr long long LargestOffset = 24 * 3600;

[[noreturn]] void unreadable(const std::string& line, const std::string& why)
{
    throw std::invalid_argument("Listed changes " + why + " in line: " + line);
}

// A whole number that fills the text.
long long number(std::string_view text, const std::string& line)
{
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end)
        unreadable(line, "with \"" + std::string(text) + "\" for a number");
    return value;
}

pt::time_duration offset(std::string_view text, const std::string& line)
{
    const long long seconds = number(text, line);
    if (seconds < -LargestOffset || seconds > LargestOffset)
        unreadable(line, "with an offset beyond a day");
    return pt::seconds(static_cast<long>(seconds));
}

// The fields of a line of the listed changes, each in double quotes, separated by commas; none
// holds a quote or a comma (region names, numbers, blanks and slashes). A field not so written
// is read as it stands, up to the next comma.
std::vector<std::string_view> quotedFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t comma = line.find(',');
        std::string_view field = line.substr(0, comma);
        if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
            field = field.substr(1, field.size() - 2);
        fields.push_back(field);
        if (comma == std::string_view::npos)
            return fields;
        line.remove_prefix(comma + 1);
    }
}

// One line of the listed changes: the region and its changes, the first one being where the
// list begins.
std::pair<std::string, std::vector<ListedZone::Change>> listedChanges(const std::string& line)
{
    const std::vector<std::string_view> fields = quotedFields(line);
    if (fields.size() != 4) {
        std::ostringstream message;
        message << "Expecting 4 fields, got " << fields.size() << " fields in line: " << line;
        throw boost::local_time::bad_field_count(message.str());
    }
    static const pt::ptime epoch(boost::gregorian::date(1970, 1, 1));
    // Instants beyond 10000-01-01 00:00:00 UTC, either way from 1970, lie outside the years a
    // timestamp holds.
    constexpr long long LargestSeconds = 253402300800LL;
    long long seconds = number(fields[1], line);
    if (seconds < -LargestSeconds || seconds > LargestSeconds)
        unreadable(line, "beginning beyond the years of timestamps");
    std::vector<ListedZone::Change> changes {
        {epoch + pt::seconds(static_cast<long>(seconds)), offset(fields[2], line)}};
    // Thousands of changes are read at every start: each is cut out of the field in place.
    std::string_view items(fields[3]);
    changes.reserve(1 + static_cast<std::size_t>(std::count(items.begin(), items.end(), '/')));
    for (std::size_t begin = items.find_first_not_of(' '); begin != std::string_view::npos;
         begin = items.find_first_not_of(' ')) {
        items.remove_prefix(begin);
        const std::string_view item = items.substr(0, items.find(' '));
        items.remove_prefix(item.size());
        const std::size_t slash = item.find('/');
        if (slash == std::string_view::npos)
            unreadable(line, "with \"" + std::string(item) + "\" for a change");
        const long long after = number(item.substr(0, slash), line);
        if (after <= 0 || after > LargestSeconds)
            unreadable(line, "out of order");
        seconds += after;
        if (seconds > LargestSeconds)
            unreadable(line, "ending beyond the years of timestamps");
        changes.push_back(
            {epoch + pt::seconds(static_cast<long>(seconds)), offset(item.substr(slash + 1), line)});
    }
    if (changes.size() < 2)
        unreadable(line, "without a change");
    return {std::string(fields[0]), std::move(changes)};
}

} // namespace

const char* const TimeZoneDatabase::ListedChangesHeading = "\"ID\",\"Since\",\"Offset\",\"Changes\"";

TimeZoneDatabase::TimeZoneDatabase() = default;

TimeZoneDatabase::~TimeZoneDatabase() = default;

TimeZoneDatabase* TimeZoneDatabase::instance()
{
    return ACE_Singleton<TimeZoneDatabase, ACE_Null_Mutex>::instance();
}

boost::local_time::tz_database& TimeZoneDatabase::getTimeZoneDatabase()
{
    return m_timeZoneDatabase;
}

void TimeZoneDatabase::loadFromFile(const std::string& fileName)
{
    QELT_ASSERT(!fileName.empty());
    if (fileName.empty())
        return;
    load(fileName, m_timeZoneDatabase);
}

void TimeZoneDatabase::load(const std::string& fileName, boost::local_time::tz_database& database)
{
    std::ifstream in(fileName);
    if (!in)
        throw boost::local_time::data_not_accessible(fileName);
    // The CSV lines go to Boost's own reader, which skips the first line as it skips the
    // heading of a file; the listed changes are read here.
    std::stringstream csv;
    std::map<std::string, std::vector<ListedZone::Change>> lists;
    std::string line;
    bool listing = false;
    while (std::getline(in, line)) {
        if (listing) {
            boost::trim_right(line);
            auto [region, changes] = listedChanges(line);
            lists[region] = std::move(changes);
        } else if (boost::trim_right_copy(line) == ListedChangesHeading) {
            listing = true;
        } else {
            csv << line << '\n';
        }
    }
    if (lists.empty()) {
        std::getline(csv, line);
        database.load_from_stream(csv);
        return;
    }
    boost::local_time::tz_database rules;
    std::getline(csv, line);
    rules.load_from_stream(csv);
    for (const auto& [region, changes] : lists) {
        if (!rules.time_zone_from_region(region))
            throw std::invalid_argument("Listed changes of a region without a zone line: " + region);
    }
    for (const std::string& region : rules.region_list()) {
        boost::local_time::time_zone_ptr zone = rules.time_zone_from_region(region);
        auto list = lists.find(region);
        if (list != lists.end())
            zone.reset(new ListedZone(zone, std::move(list->second)));
        database.add_record(region, zone);
    }
}

bool TimeZoneDatabase::setDefaultTimeZone(const std::string& region)
{
    m_defaultTimeZoneRegion = region;
    m_defaultTimeZonePtr = m_timeZoneDatabase.time_zone_from_region(region);
    return static_cast<bool>(m_defaultTimeZonePtr);
}

const boost::local_time::tz_database& TimeZoneDatabase::getTimeZoneDatabase() const
{
    return m_timeZoneDatabase;
}

std::string TimeZoneDatabase::getDefaultTimeZoneRegion() const
{
    return m_defaultTimeZoneRegion;
}

TimeZoneDatabase::TimeZonePtr TimeZoneDatabase::getDefaultTimeZonePtr() const
{
    QELT_ASSERT(m_defaultTimeZonePtr);
    return m_defaultTimeZonePtr;
}
