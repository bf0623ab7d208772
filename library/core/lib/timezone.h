#pragma once

#include <boost/date_time/gregorian/greg_date.hpp>
#include <boost/date_time/local_time/local_time_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <string>

// A time-zone region name with its zone from the process's TimeZoneDatabase. A region the
// database does not list gives a null zone, which acts as UTC: abbreviation "UTC", no daylight
// saving, an empty daylight-saving period.
class TimeZone
{
public:
    using TimeZonePtr = boost::local_time::time_zone_ptr;

    enum Region {
        // "Atlantic/Reykjavik": UTC+00:00 without daylight saving, standing for UTC.
        UniversalRegion = 0,
        // The database's default region at the moment of construction. Any other value acts so.
        DefaultRegion = 1,
    };

    explicit TimeZone(Region region);
    explicit TimeZone(const std::string& region);

    const std::string& getRegion() const;
    // May be null.
    const TimeZonePtr& getTimeZone() const;

    std::string getTimeZoneStandardAbbrev() const;
    // "" for a zone without daylight saving.
    std::string getTimeZoneDaylightSavingTimeAbbrev() const;
    bool hasDaylightSavingTime() const;

    // The abbreviation in force at 00:00 of today's UTC date.
    std::string getTimeZoneAbbrev() const;
    // The abbreviation in force at 00:00 of the given date: the daylight-saving one when
    // daylightSavingTimeContains that moment.
    std::string getTimeZoneAbbrev(const boost::gregorian::date& day) const;

    // The daylight-saving period that contains or next follows today's local date, as
    // "%m/%d/%y - %m/%d/%y" ("" without daylight saving).
    std::string getDaylightSavingTimePeriod() const;
    // The same for the given date. Where daylight saving spans the turn of the year (the
    // southern hemisphere), the period runs from a start in one year to an end in the next.
    std::string getDaylightSavingTimePeriod(const boost::gregorian::date& day) const;

    // Whether the local wall-clock time t lies within daylight saving, the local start of t's
    // year included and the local end excluded. Where daylight saving spans the turn of the
    // year, t lies within it when it is at or after the year's start or before the year's end.
    bool daylightSavingTimeContains(const boost::posix_time::ptime& t) const;

private:
    void lookUp();

    std::string m_region;
    TimeZonePtr m_timeZone;
};
