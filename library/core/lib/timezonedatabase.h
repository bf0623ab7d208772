#pragma once

#include <boost/date_time/local_time/local_time_types.hpp>
#include <boost/date_time/local_time/tz_database.hpp>

#include <string>

// The process-wide table of time-zone regions with their rules, loaded once at start-up from
// the time-zone file that ships inside the program, and the default region the user works in,
// chosen at every logon.
//
// The file is Boost's time-zone CSV (a heading, then one line of eleven fields per region: its
// abbreviations, offset and yearly daylight-saving rule), optionally followed by the regions whose
// changes are listed one by one: the heading ListedChangesHeading, then one line of four quoted
// fields per region, "ID","Since","Offset","Changes". Since is the instant the list begins, in
// seconds since 1970-01-01 00:00:00 UTC; Offset the offset from UTC in force then, in seconds east;
// Changes the changes after it, separated by blanks, each as the seconds since the instant before
// it, a slash and the offset from then on ("15638400/3600"). The last change is the instant from
// which the region's yearly rule (its CSV line, which the file must hold) decides again; the
// region's zone is then a ListedZone, read by zonetime.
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

    // The heading line that opens the listed changes.
    static const char* const ListedChangesHeading;

    // Loads the zones from a file in the format above. An empty name is a broken precondition and
    // loads nothing; a file that cannot be read or a line with the wrong number of fields throws
    // Boost's data_not_accessible or bad_field_count; a list of changes that cannot be read, or
    // one of a region without a CSV line, throws std::invalid_argument.
    void loadFromFile(const std::string& fileName);
    // Loads the zones of such a file into a database of the caller's (the same errors).
    static void load(const std::string& fileName, boost::local_time::tz_database& database);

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
