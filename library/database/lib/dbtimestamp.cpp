#include "database/lib/dbtimestamp.h"

#include "database/lib/qeltassert.h"

#include <boost/date_time/c_local_time_adjustor.hpp>
#include <boost/date_time/local_time/local_time.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/format.hpp>
#include <boost/regex.hpp>
#include <ace/Log_Msg.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <locale>
#include <sstream>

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

} // namespace

DbTimestamp::DbTimestamp(const std::string& text)
    : m_time(pt::not_a_date_time)
{
    boost::smatch match;
    if (!boost::regex_match(text, match, parsePattern()))
        return;

    const std::string year = match[1].str();
    const std::string month = match[2].str();
    const std::string day = match[3].str();
    const std::string hour = match[4].str();
    const std::string minute = match[5].str();
    const std::string second = match[6].str();
    const std::string fraction = match[7].str();
    // clang-format off
    QELT_ASSERT(! year.empty());
    QELT_ASSERT(! month.empty());
    QELT_ASSERT(! day.empty());
    // clang-format on

    std::string iso;
    if (hour.empty()) {
        iso = (boost::format("%1%%2%%3%T000000") % year % month % day).str();
    } else if (fraction.empty()) {
        iso = (boost::format("%1%%2%%3%T%4%%5%%6%") % year % month % day % hour % minute % second).str();
    } else {
        // Microseconds are the resolution: further digits are dropped, not rounded.
        const std::string micro = fraction.substr(0, std::min<std::size_t>(fraction.size(), 6));
        iso = (boost::format("%1%%2%%3%T%4%%5%%6%.%7%") % year % month % day % hour % minute % second % micro)
                  .str();
    }

    try {
        m_time = pt::from_iso_string(iso);
    } catch (const std::exception& error) {
        ACE_ERROR((LM_WARNING, ACE_TEXT("PosixTimeDefaultValue: %C\n"), error.what()));
        m_time = pt::ptime(pt::not_a_date_time);
    }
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
        return boost::local_time::local_date_time(m_time, time_zone).local_time();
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
