#include "keyvalidator.h"

#include "documentkeyreader.h"
#include "folderkeyreader.h"

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/local_time/local_time.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>

#include <stdexcept>

namespace {

using boost::local_time::local_date_time;
using boost::posix_time::ptime;
using boost::posix_time::time_duration;

// Whether `now` lies within the daily hours [from, to] on the UTC date of `utcNow`, both ends
// included. The bounds are wall-clock times of the zone (UTC when the zone is null); a bound that
// does not exist or is ambiguous on that date (a daylight-saving change) counts as later than
// any time, so an impossible start is never reached and an impossible end never passed.
// Throws when a bound is not a readable duration.
bool OutsideHours(const std::string& from, const std::string& to,
                  const boost::local_time::time_zone_ptr& zone, const ptime& utcNow)
{
    const time_duration start = boost::posix_time::duration_from_string(from);
    const time_duration end = boost::posix_time::duration_from_string(to);
    if (start.is_special() || end.is_special())
        throw std::invalid_argument("active hours are not times of day");

    const auto date = utcNow.date();
    ptime now = utcNow;
    ptime startTime(date, start);
    ptime endTime(date, end);
    if (zone) {
        now = local_date_time(utcNow, zone).local_time();
        startTime = local_date_time(date, start, zone, local_date_time::NOT_DATE_TIME_ON_ERROR).local_time();
        endTime = local_date_time(date, end, zone, local_date_time::NOT_DATE_TIME_ON_ERROR).local_time();
    }

    if (startTime.is_not_a_date_time() || now < startTime)
        return true;
    return !endTime.is_not_a_date_time() && endTime < now;
}

} // namespace

template <typename R>
KeyValidator<R>::KeyValidator(const R& reader, const boost::local_time::tz_database& database,
                              const KeyClock& clock)
    : m_flags(0)
    , m_timeZoneDatabase(&database)
    , m_malformed(false)
{
    if (!reader.active(R::ActiveEnabled))
        m_flags |= NotActive;

    const boost::gregorian::date localDay = clock.localDay();
    const ptime utcNow = clock.universalTime();

    using Test = bool (R::*)() const;
    static const Test months[] = {
        &R::activeDuringJanuary, &R::activeDuringFebruary, &R::activeDuringMarch,
        &R::activeDuringApril,   &R::activeDuringMay,      &R::activeDuringJune,
        &R::activeDuringJuly,    &R::activeDuringAugust,   &R::activeDuringSeptember,
        &R::activeDuringOctober, &R::activeDuringNovember, &R::activeDuringDecember,
    };
    static const Test weekdays[] = {
        &R::activeOnSunday,   &R::activeOnMonday, &R::activeOnTuesday, &R::activeOnWednesday,
        &R::activeOnThursday, &R::activeOnFriday, &R::activeOnSaturday,
    };
    if (!(reader.*months[localDay.month() - 1])())
        m_flags |= NotActiveMonth;
    if (!(reader.*weekdays[localDay.day_of_week().as_number()])())
        m_flags |= NotActiveDay;

    const std::string from = reader.activeFrom();
    const std::string to = reader.activeTo();
    const std::string region = reader.activeRegion();
    if (from != to && !region.empty()) {
        try {
            if (OutsideHours(from, to, m_timeZoneDatabase->time_zone_from_region(region), utcNow))
                m_flags |= NotActiveNow;
        } catch (const std::exception&) {
            m_malformed = true;
            m_flags |= NotActiveNow;
        }
    }

    // Only the date part of the expiration date counts; the key expires at the start of that
    // UTC day. The maximum marker 9999-12-31 never comes.
    try {
        const boost::gregorian::date expiry = boost::gregorian::from_simple_string(reader.expirationDate());
        if (expiry.is_special())
            throw std::invalid_argument("expiration date is not a date");
        if (utcNow.date() >= expiry)
            m_flags |= Expired;
    } catch (const std::exception&) {
        m_malformed = true;
        m_flags |= Expired;
    }
}

template <typename R>
KeyValidator<R>::~KeyValidator() = default;

template <typename R>
KeyAccessValidator<R>::KeyAccessValidator(const typename R::Record& key,
                                          const boost::local_time::tz_database& database,
                                          const KeyClock& clock)
    : KeyValidator<R>(R(key), database, clock)
{
    if (!R(key).permission(R::PermissionView))
        this->m_flags |= KeyValidator<R>::ViewDenied;
}

template class KeyValidator<DocumentKeyReader>;
template class KeyValidator<FolderKeyReader>;
template class KeyAccessValidator<DocumentKeyReader>;
template class KeyAccessValidator<FolderKeyReader>;
