#include "database/lib/dbtimestamp.h"

#include "database/lib/qeltassert.h"
#include "database/lib/zonetime.h"

#include <boost/date_time/c_local_time_adjustor.hpp>
#include <boost/date_time/local_time/local_time.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/regex.hpp>
#include <ace/Log_Msg.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <locale>
#include <optional>
#include <sstream>
#include <string_view>

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

const char* const DbTimestamp::m_MinTimestamp = "1400-01-01 00:00:00";
const char* const DbTimestamp::m_MaxTimestamp = "9999-12-31 00:00:00";

namespace {

// Compiled once and shared by every parse.
const boost::regex& parsePattern()
{
    static const boost::regex pattern(
        R"('?(\d{4})-?(\d{2})-?(\d{2})(?:[T|t|\-| ])?(?:(\d{2})[:|\.]?(\d{2})[:|\.]?(\d{2})(?:\.(\d{1,12}))?[Z|z]?)?'?)");
    return pattern;
}

const pt::ptime& lowerBound()
{
    static const pt::ptime bound(gr::date(1400, 1, 1));
    return bound;
}

// The first instant after the range: 10000-01-01 00:00:00, which has no Gregorian date of its own.
const pt::ptime& upperBound()
{
    static const pt::ptime bound = pt::ptime(gr::date(9999, 12, 31)) + pt::hours(24);
    return bound;
}

const pt::ptime& epoch()
{
    static const pt::ptime start(gr::date(1970, 1, 1));
    return start;
}

// Whether t lies on the given day, computed without asking t for its date (an instant beyond the
// year 9999 has none).
bool onDay(const pt::ptime& t, const gr::date& day)
{
    if (t.is_special())
        return false;
    const pt::ptime start(day);
    return start <= t && t < start + pt::hours(24);
}

// The stored time count as a signed number: the special values keep their places at the ends
// of the scale (negative infinity lowest, not-a-date-time just below positive infinity).
std::int64_t timeCount(const pt::ptime& t)
{
    constexpr std::int64_t highest = std::numeric_limits<std::int64_t>::max();
    if (t.is_neg_infinity())
        return std::numeric_limits<std::int64_t>::min();
    if (t.is_pos_infinity())
        return highest;
    if (t.is_not_a_date_time())
        return highest - 1;
    return (t - lowerBound()).ticks();
}

std::string formatWithFacet(const pt::ptime& time, const char* format)
{
    std::ostringstream stream;
    stream.imbue(std::locale(std::locale::classic(), new pt::time_facet(format)));
    stream << time;
    return stream.str();
}

std::string formatIsoExtended(const pt::ptime& time)
{
    auto* facet = new pt::time_facet();
    facet->set_iso_extended_format();
    std::ostringstream stream;
    stream.imbue(std::locale(std::locale::classic(), facet));
    stream << time;
    return stream.str();
}

// The groups of a text that matched the parse pattern, each a view into the text; the time
// groups are empty for a date alone, the fraction when there is none.
struct TextGroups
{
    std::string_view year;
    std::string_view month;
    std::string_view day;
    std::string_view hour;
    std::string_view minute;
    std::string_view second;
    std::string_view fraction;
};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool allDigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), isDigit);
}

// The forms the server and toDbString write, "2024-03-05", "2024-03-05 14:22:01" with up to
// twelve fraction digits, and the ISO extended form with T and Z, read without the pattern:
// lists convert two dates on every row. Each text read here matches the pattern with the same
// groups; every other text is left to the pattern.
std::optional<TextGroups> readCommonForm(std::string_view text)
{
    const auto digitsAt = [&text](std::size_t position, std::size_t count) {
        return position + count <= text.size() && allDigits(text.substr(position, count));
    };
    if (!digitsAt(0, 4) || text.size() < 10 || text[4] != '-' || !digitsAt(5, 2) || text[7] != '-'
        || !digitsAt(8, 2))
        return std::nullopt;
    TextGroups groups {text.substr(0, 4), text.substr(5, 2), text.substr(8, 2), {}, {}, {}, {}};
    if (text.size() == 10)
        return groups;
    if ((text[10] != ' ' && text[10] != 'T') || !digitsAt(11, 2) || text.size() < 19 || text[13] != ':'
        || !digitsAt(14, 2) || text[16] != ':' || !digitsAt(17, 2))
        return std::nullopt;
    groups.hour = text.substr(11, 2);
    groups.minute = text.substr(14, 2);
    groups.second = text.substr(17, 2);
    std::size_t position = 19;
    if (position < text.size() && text[position] == '.') {
        std::size_t end = position + 1;
        while (end < text.size() && isDigit(text[end]))
            ++end;
        const std::size_t count = end - position - 1;
        if (count < 1 || count > 12)
            return std::nullopt;
        groups.fraction = text.substr(position + 1, count);
        position = end;
    }
    if (position < text.size() && text[position] == 'Z')
        ++position;
    if (position != text.size())
        return std::nullopt;
    return groups;
}

int numberOf(std::string_view digits)
{
    int value = 0;
    for (const char digit : digits)
        value = value * 10 + (digit - '0');
    return value;
}

// The ISO basic text that the date library reads: the groups one after the other, midnight for
// a date alone, at most six fraction digits.
std::string isoBasicText(const TextGroups& groups, std::string_view micro)
{
    std::string iso;
    iso.reserve(22);
    iso.append(groups.year).append(groups.month).append(groups.day).append(1, 'T');
    if (groups.hour.empty())
        return iso.append("000000");
    iso.append(groups.hour).append(groups.minute).append(groups.second);
    if (!micro.empty())
        iso.append(1, '.').append(micro);
    return iso;
}

// The instant the groups name, as the date library's ISO basic reader gives it: the date must
// be a Gregorian date from 1400 to 9999, the time of day is added as a duration without a range
// test, and the fraction digits are a decimal fraction of a second.
pt::ptime instantOf(const TextGroups& groups)
{
    // Microseconds are the resolution: further digits are dropped, not rounded.
    const std::string_view micro
        = groups.fraction.substr(0, std::min<std::size_t>(groups.fraction.size(), 6));
    const int year = numberOf(groups.year);
    const int month = numberOf(groups.month);
    const int day = numberOf(groups.day);
    const bool gregorian = year >= 1400 && year <= 9999 && month >= 1 && month <= 12 && day >= 1
        && day <= gr::gregorian_calendar::end_of_month_day(
               static_cast<unsigned short>(year), static_cast<unsigned short>(month));
    if (!gregorian) {
        // The date library says what is wrong with the date, in its own words.
        try {
            return pt::from_iso_string(isoBasicText(groups, micro));
        } catch (const std::exception& error) {
            ACE_ERROR((LM_WARNING, ACE_TEXT("PosixTimeDefaultValue: %C\n"), error.what()));
            return pt::ptime(pt::not_a_date_time);
        }
    }
    std::int64_t fraction = numberOf(micro);
    for (std::size_t digits = micro.size(); digits < 6; ++digits)
        fraction *= 10;
    const pt::ptime midnight(gr::date(static_cast<unsigned short>(year), static_cast<unsigned short>(month),
        static_cast<unsigned short>(day)));
    if (groups.hour.empty())
        return midnight;
    return midnight
        + pt::time_duration(
            numberOf(groups.hour), numberOf(groups.minute), numberOf(groups.second), fraction);
}

// Writers of the text forms for an instant from 1400 to 9999, the range of the calendar; they
// give the same text as the date library's formatters, without building a locale and a stream
// for every date.
char* putDigits(char* out, unsigned value, int width)
{
    for (int position = width - 1; position >= 0; --position) {
        out[position] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return out + width;
}

const char* const MonthNames[]
    = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::string formatInRange(DbTimestamp::TextForm form, const pt::ptime& time)
{
    const gr::date::ymd_type ymd = time.date().year_month_day();
    const pt::time_duration day = time.time_of_day();
    const bool basic = form == DbTimestamp::IsoForm;
    const char dateSeparator = basic ? '\0' : '-';
    const char timeSeparator = basic ? '\0' : ':';
    const char between = (form == DbTimestamp::IsoForm || form == DbTimestamp::IsoExtendedForm) ? 'T' : ' ';

    char text[40];
    char* out = putDigits(text, ymd.year, 4);
    if (dateSeparator)
        *out++ = dateSeparator;
    if (form == DbTimestamp::SimpleForm) {
        const char* name = MonthNames[ymd.month - 1];
        out = std::copy(name, name + 3, out);
    } else {
        out = putDigits(out, ymd.month, 2);
    }
    if (dateSeparator)
        *out++ = dateSeparator;
    out = putDigits(out, ymd.day, 2);
    *out++ = between;
    out = putDigits(out, static_cast<unsigned>(day.hours()), 2);
    if (timeSeparator)
        *out++ = timeSeparator;
    out = putDigits(out, static_cast<unsigned>(day.minutes()), 2);
    if (timeSeparator)
        *out++ = timeSeparator;
    out = putDigits(out, static_cast<unsigned>(day.seconds()), 2);
    // Every form but the RFC one writes a fraction that is not zero, as six digits.
    const auto fraction = static_cast<unsigned>(day.fractional_seconds());
    if (form != DbTimestamp::RfcForm && fraction != 0) {
        *out++ = '.';
        out = putDigits(out, fraction, 6);
    }
    return std::string(text, out);
}

} // namespace

DbTimestamp::DbTimestamp(const std::string& text)
    : m_time(pt::not_a_date_time)
{
    if (const std::optional<TextGroups> groups = readCommonForm(text)) {
        m_time = instantOf(*groups);
        return;
    }

    boost::smatch match;
    if (!boost::regex_match(text, match, parsePattern()))
        return;

    const auto group = [&text, &match](int index) {
        if (!match[index].matched)
            return std::string_view();
        return std::string_view(text).substr(
            static_cast<std::size_t>(match.position(index)), static_cast<std::size_t>(match.length(index)));
    };
    const TextGroups groups {group(1), group(2), group(3), group(4), group(5), group(6), group(7)};
    // clang-format off
    QELT_ASSERT(! groups.year.empty());
    QELT_ASSERT(! groups.month.empty());
    QELT_ASSERT(! groups.day.empty());
    // clang-format on
    m_time = instantOf(groups);
}

DbTimestamp::DbTimestamp(const pt::ptime& source)
    : m_time(source)
{
    // clang-format off
    QELT_ASSERT(! source.is_not_a_date_time());
    // clang-format on
}

bool DbTimestamp::isValid() const
{
    return !m_time.is_special() && lowerBound() <= m_time && m_time < upperBound();
}

bool DbTimestamp::isMaxTimestamp() const
{
    return onDay(m_time, gr::date(9999, 12, 31));
}

bool DbTimestamp::isMinTimestamp() const
{
    return onDay(m_time, gr::date(1400, 1, 1));
}

pt::ptime DbTimestamp::toPosixTime() const
{
    return isValid() ? m_time : pt::ptime(pt::not_a_date_time);
}

std::string DbTimestamp::format(TextForm form, const pt::ptime& time) const
{
    // A local time may leave the calendar's range; the date library then has its say.
    if (!time.is_special() && lowerBound() <= time && time < upperBound())
        return formatInRange(form, time);
    switch (form) {
    case DbForm:
        return formatWithFacet(time, "%Y-%m-%d %H:%M:%S%F");
    case RfcForm:
        return formatWithFacet(time, "%Y-%m-%d %H:%M:%S");
    case DisplayForm:
        return formatIsoExtended(time);
    case SimpleForm:
        return pt::to_simple_string(time);
    case IsoForm:
        return pt::to_iso_string(time);
    case IsoExtendedForm:
        return pt::to_iso_extended_string(time);
    }
    return std::string();
}

std::string DbTimestamp::toDbString() const
{
    return isValid() ? format(DbForm, m_time) : std::string();
}

std::string DbTimestamp::toRfcString() const
{
    return isValid() ? format(RfcForm, m_time) : std::string();
}

std::string DbTimestamp::toDisplayString() const
{
    return isValid() ? format(DisplayForm, m_time) : std::string();
}

std::string DbTimestamp::toSimpleString() const
{
    return isValid() ? format(SimpleForm, m_time) : std::string();
}

std::string DbTimestamp::toIsoString() const
{
    return isValid() ? format(IsoForm, m_time) + "Z" : std::string();
}

std::string DbTimestamp::toIsoExtendedString() const
{
    return isValid() ? format(IsoExtendedForm, m_time) + "Z" : std::string();
}

pt::ptime DbTimestamp::toLocalPosixTime() const
{
    return boost::date_time::c_local_adjustor<pt::ptime>::utc_to_local(m_time);
}

boost::local_time::local_date_time DbTimestamp::toLocalDateTime(TimeZonePtr time_zone) const
{
    QELT_ASSERT(nullptr != time_zone);
    return boost::local_time::local_date_time(m_time, time_zone);
}

pt::ptime DbTimestamp::localTime(const TimeZonePtr& time_zone) const
{
    if (time_zone)
        return zonetime::LocalTime(time_zone, m_time);
    return toLocalPosixTime();
}

std::string DbTimestamp::toLocalString(TextForm form, const TimeZonePtr& time_zone) const
{
    if (!isValid())
        return std::string();
    return format(form, localTime(time_zone));
}

std::string DbTimestamp::toLocalDbString(TimeZonePtr time_zone) const
{
    return toLocalString(DbForm, time_zone);
}

std::string DbTimestamp::toLocalRfcString(TimeZonePtr time_zone) const
{
    return toLocalString(RfcForm, time_zone);
}

std::string DbTimestamp::toLocalDisplayString(TimeZonePtr time_zone) const
{
    return toLocalString(DisplayForm, time_zone);
}

std::string DbTimestamp::toLocalSimpleString(TimeZonePtr time_zone) const
{
    return toLocalString(SimpleForm, time_zone);
}

std::string DbTimestamp::toLocalIsoString(TimeZonePtr time_zone) const
{
    return toLocalString(IsoForm, time_zone);
}

std::string DbTimestamp::toLocalIsoExtendedString(TimeZonePtr time_zone) const
{
    return toLocalString(IsoExtendedForm, time_zone);
}

std::string DbTimestamp::toLocalRfcStringExcMinMax(TimeZonePtr time_zone) const
{
    if (!isValid() || isMaxTimestamp() || isMinTimestamp())
        return std::string();
    return toLocalRfcString(time_zone);
}

std::string DbTimestamp::toLocalStringOrEmpty(TextForm form, TimeZonePtr time_zone) const noexcept
{
    // The machine's clock refuses instants before 1970 by throwing; lists meet the lower marker
    // on many rows, so it is answered here without the exception.
    if (!time_zone && m_time < epoch())
        return std::string();
    try {
        return toLocalString(form, time_zone);
    } catch (const std::exception&) {
        return std::string();
    }
}

bool operator==(const DbTimestamp& lhs, const DbTimestamp& rhs)
{
    return timeCount(lhs.m_time) == timeCount(rhs.m_time);
}

bool operator!=(const DbTimestamp& lhs, const DbTimestamp& rhs)
{
    return timeCount(lhs.m_time) != timeCount(rhs.m_time);
}

bool operator<(const DbTimestamp& lhs, const DbTimestamp& rhs)
{
    return timeCount(lhs.m_time) < timeCount(rhs.m_time);
}

bool operator<=(const DbTimestamp& lhs, const DbTimestamp& rhs)
{
    return timeCount(lhs.m_time) <= timeCount(rhs.m_time);
}

bool operator>(const DbTimestamp& lhs, const DbTimestamp& rhs)
{
    return timeCount(lhs.m_time) > timeCount(rhs.m_time);
}

bool operator>=(const DbTimestamp& lhs, const DbTimestamp& rhs)
{
    return timeCount(lhs.m_time) >= timeCount(rhs.m_time);
}
