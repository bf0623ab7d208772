#pragma once

#include <boost/date_time/gregorian/greg_date.hpp>
#include <boost/date_time/local_time/local_time_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>

// Wall-clock times of a zone from the time-zone database, worked out from the instants at which
// its clocks change. Boost's own local times (local_date_time) decide daylight saving by
// comparing wall-clock labels with the day of a change, and misread a change that falls at the
// very start of a day: where daylight saving ends at 0:00 or 24:00 (Santiago, Cairo, Beirut,
// Nuuk), the hour repeated before midnight is read as still in daylight saving, an hour ahead
// and on the next date. Every local time the client works out in a zone of the database goes
// through here instead. A zone whose changes the database lists one by one (ListedZone) is read
// from its list where the list decides, and from its yearly rule elsewhere.
//
// Every instant a timestamp can hold, from 1400-01-01 to the end of 9999-12-31, has a result in
// every zone; nothing here throws. Near those ends a local time can fall before 1400 or after 9999
// (the last hours of 9999-12-31 east of UTC are 10000-01-01 there): such a time is exact, but Boost
// names no date for it, so its date() throws; its difference from the instant is the offset.
namespace zonetime {

using TimeZonePtr = boost::local_time::time_zone_ptr;

// Which instant a wall-clock time repeated by a clock change stands for.
enum Occurrence {
    FirstOccurrence,
    LastOccurrence,
};

// The wall-clock time in the zone at the UTC instant; the instant itself for a null zone and
// for not-a-date-time.
boost::posix_time::ptime LocalTime(const TimeZonePtr& zone, const boost::posix_time::ptime& utc);

// The UTC instant at which the zone's clocks show the wall-clock time. A time repeated by a
// change stands for its first or its last occurrence; a time skipped by one for the first local
// time after the gap, that is the instant of the change. A null zone reads the time as UTC.
boost::posix_time::ptime UniversalTime(
    const TimeZonePtr& zone, const boost::posix_time::ptime& local, Occurrence occurrence = FirstOccurrence);

// The first instant of the local day: its midnight, or where a change skips midnight the first
// local time the day has.
boost::posix_time::ptime StartOfDay(const TimeZonePtr& zone, const boost::gregorian::date& day);

} // namespace zonetime
