#pragma once

#include <boost/date_time/local_time/local_time_types.hpp>
#include <boost/date_time/local_time/tz_database.hpp>

#include <string>

// The process-wide table of time-zone regions with their rules, loaded once at start-up from
// the time-zone file that ships inside the program (Boost's CSV format), and the default
// region the user works in, chosen at every logon.
class TimeZoneDatabase
{
public:
    using TimeZonePtr = boost::local_time::time_zone_ptr;

    TimeZoneDatabase();
    virtual ~TimeZoneDatabase();

    // The process's one instance, created on first use.
    static TimeZoneDatabase* instance();

    // The zones by region name; iterating its region list gives the names in ascending order.
    boost::local_time::tz_database& getTimeZoneDatabase();
    const boost::local_time::tz_database& getTimeZoneDatabase() const;

    // Loads the zones from a file in Boost's time-zone CSV format. An empty name is a broken
    // precondition and loads nothing; a file that cannot be read or a malformed line throws
    // Boost's data_not_accessible or bad_field_count.
    void loadFromFile(const std::string& fileName);

    // Keeps the region (also one the database does not list) and its zone; false when the region
    // is not listed, in which case the default zone is null.
    bool setDefaultTimeZone(const std::string& region);
    std::string getDefaultTimeZoneRegion() const;
    // The default zone; null (reported as a broken precondition) before a listed region was set.
    TimeZonePtr getDefaultTimeZonePtr() const;

private:
    TimeZoneDatabase(const TimeZoneDatabase&) = delete;
    TimeZoneDatabase& operator=(const TimeZoneDatabase&) = delete;

    boost::local_time::tz_database m_timeZoneDatabase;
    std::string m_defaultTimeZoneRegion;
    TimeZonePtr m_defaultTimeZonePtr;
};
