#include "keyvalidator.h"

#include "documentkeyreader.h"
#include "folderkeyreader.h"

#include "database/lib/dbtimestamp.h"
#include "database/lib/zonetime.h"

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/local_time/local_time.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>

#include <optional>
#include <stdexcept>

namespace {

using boost::posix_time::ptime;
using boost::posix_time::time_duration;

// Whether the local time of day `now` lies outside the daily hours [from, to], both ends
// included. The window is judged on the local wall clock of the day `now` falls on, so on a
// clock-change day it holds every local time within [from, to] that the day has: a start in the
// skipped hour opens at the first local time after the gap, and the repeated hour counts twice.
// An end earlier than the start forms no window. Throws when a bound is not a readable duration.
bool OutsideHours(const std::string& from, const std::string& to, const time_duration& now)
{
    const time_duration start = boost::posix_time::duration_from_string(from);
    const time_duration end = boost::posix_time::duration_from_string(to);
    if (start.is_special() || end.is_special())
        throw std::invalid_argument("active hours are not times of day");
    return now < start || end < now;
}

// The date of a wall-clock time, where the calendar names one. Near the ends of what a timestamp
// holds a local time can fall outside the years the calendar covers (the last hours of 9999-12-31
// UTC are already 10000-01-01 east of UTC, the first of 1400-01-01 still 1399 west of it), and
// Boost's date() throws for those.
std::optional<boost::gregorian::date> CalendarDay(const ptime& local)
{
    static const ptime first(boost::gregorian::date(1400, 1, 1));
    static const ptime end(boost::gregorian::date(9999, 12, 31), boost::posix_time::hours(24));
    if (local.is_special() || local < first || !(local < end))
        return std::nullopt;
    return local.date();
}

// The machine's date from the key clock, where the calendar names one: a clock past the end of
// 9999 has no date Boost can make.
std::optional<boost::gregorian::date> MachineDay(const KeyClock& clock)
{
    try {
        const boost::gregorian::date day = clock.localDay();
        if (!day.is_special())
            return day;
    } catch (const std::out_of_range&) { }
    return std::nullopt;
}

} // namespace

template <typename R>
KeyValidator<R>::KeyValidator(
    const R& reader, const boost::local_time::tz_database& database, const KeyClock& clock)
    : m_flags(0)
    , m_timeZoneDatabase(&database)
    , m_malformed(false)
{
    if (!reader.active(R::ActiveEnabled))
        m_flags |= NotActive;

    const ptime utcNow = clock.universalTime();

    // Every calendar condition of a key is judged on one local clock: that of the key's region,
    // else the machine's. A region the database does not hold is read as UTC.
    // Without a region the key has no hours, so only the machine's date is needed.
    const std::string region = reader.activeRegion();
    ptime localNow(boost::posix_time::not_a_date_time);
    std::optional<boost::gregorian::date> localDay;
    if (region.empty()) {
        localDay = MachineDay(clock);
    } else {
        const boost::local_time::time_zone_ptr zone = m_timeZoneDatabase->time_zone_from_region(region);
        localNow = zonetime::LocalTime(zone, utcNow);
        localDay = CalendarDay(localNow);
    }

    using Test = bool (R::*)() const;
    static const Test months[] = {
        &R::activeDuringJanuary,
        &R::activeDuringFebruary,
        &R::activeDuringMarch,
        &R::activeDuringApril,
        &R::activeDuringMay,
        &R::activeDuringJune,
        &R::activeDuringJuly,
        &R::activeDuringAugust,
        &R::activeDuringSeptember,
        &R::activeDuringOctober,
        &R::activeDuringNovember,
        &R::activeDuringDecember,
    };
    static const Test weekdays[] = {
        &R::activeOnSunday,
        &R::activeOnMonday,
        &R::activeOnTuesday,
        &R::activeOnWednesday,
        &R::activeOnThursday,
        &R::activeOnFriday,
        &R::activeOnSaturday,
    };
    // A moment whose local date the calendar does not name has no month or weekday the key
    // could allow: the key does not open then.
    if (!localDay || !(reader.*months[localDay->month() - 1])())
        m_flags |= NotActiveMonth;
    if (!localDay || !(reader.*weekdays[localDay->day_of_week().as_number()])())
        m_flags |= NotActiveDay;

    const std::string from = reader.activeFrom();
    const std::string to = reader.activeTo();
    if (from != to && !region.empty()) {
        try {
            if (localNow.is_special() || OutsideHours(from, to, localNow.time_of_day()))
                m_flags |= NotActiveNow;
        } catch (const std::exception&) {
            m_malformed = true;
            m_flags |= NotActiveNow;
        }
    }

    // The expiration date is an instant: the UTC time of the local midnight that starts the
    // chosen day. A key stored as a bare date (00:00:00) thus expires at the start of that UTC
    // day, as such keys always did. The maximum marker 9999-12-31 never comes.
    const DbTimestamp expiry(reader.expirationDate());
    if (!expiry.isValid()) {
        m_malformed = true;
        m_flags |= Expired;
    } else if (!expiry.isMaxTimestamp() && (utcNow.is_special() || utcNow >= expiry.toPosixTime())) {
        m_flags |= Expired;
    }
}

template <typename R> KeyValidator<R>::~KeyValidator() = default;

template <typename R>
KeyAccessValidator<R>::KeyAccessValidator(
    const typename R::Record& key, const boost::local_time::tz_database& database, const KeyClock& clock)
    : KeyValidator<R>(R(key), database, clock)
{
    if (!R(key).permission(R::PermissionView))
        this->m_flags |= KeyValidator<R>::ViewDenied;
}

template class KeyValidator<DocumentKeyReader>;
template class KeyValidator<FolderKeyReader>;
template class KeyAccessValidator<DocumentKeyReader>;
template class KeyAccessValidator<FolderKeyReader>;
