#pragma once

#include <boost/date_time/local_time/local_time_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <string>

// One instant in UTC with microsecond resolution, as the database stores it. Built from the
// database text form (and the ISO forms), it tells a usable instant from an unusable one,
// recognises the markers for the beginning of time and for an open end, and writes the instant
// in the text forms the windows show, in UTC or in a time zone. Every text form of an invalid
// timestamp is the empty string.
class DbTimestamp
{
public:
    using TimeZonePtr = boost::local_time::time_zone_ptr;

    // The beginning of time: the start of a period that covers all revisions.
    static const char* const m_MinTimestamp;
    // The open end: an expiration date that never comes, the current revision.
    static const char* const m_MaxTimestamp;

    // The local text forms, for toLocalStringOrEmpty.
    enum TextForm {
        DbForm,
        RfcForm,
        DisplayForm,
        SimpleForm,
        IsoForm,
        IsoExtendedForm,
    };

    // Reads a date with an optional time of day (hyphens, colons and full stops optional, an
    // optional T or blank between, up to twelve fraction digits, an optional Z, optionally in
    // single quotes). A text that does not match is not-a-date-time; a matching text that names
    // no Gregorian date from 1400 to 9999 is not-a-date-time and logs a warning.
    explicit DbTimestamp(const std::string& text);
    // Takes the instant unchanged; not-a-date-time is a broken precondition, stored all the same.
    explicit DbTimestamp(const boost::posix_time::ptime& source);

    // True from 1400-01-01 00:00:00 up to, not including, 10000-01-01 00:00:00.
    bool isValid() const;
    // The date part is 9999-12-31, whatever the time of day.
    bool isMaxTimestamp() const;
    // The date part is 1400-01-01, whatever the time of day.
    bool isMinTimestamp() const;
    // The instant when valid, else not-a-date-time.
    boost::posix_time::ptime toPosixTime() const;

    // "%Y-%m-%d %H:%M:%S%F": the stored and sent form; the fraction only when it is not zero.
    std::string toDbString() const;
    // "%Y-%m-%d %H:%M:%S", the fraction dropped.
    std::string toRfcString() const;
    // The ISO extended display form; for these zone-less times the same text as toDbString.
    std::string toDisplayString() const;
    // 2024-Mar-05 14:22:01.250000
    std::string toSimpleString() const;
    // 20240305T142201.250000Z
    std::string toIsoString() const;
    // 2024-03-05T14:22:01.250000Z
    std::string toIsoExtendedString() const;

    // The machine's local wall-clock time of the instant. Throws std::out_of_range for an
    // instant before 1970-01-01, and std::runtime_error when the C library refuses it.
    boost::posix_time::ptime toLocalPosixTime() const;
    // The instant in the zone; a null zone is a broken precondition and gives a zone-less result.
    boost::local_time::local_date_time toLocalDateTime(TimeZonePtr time_zone) const;

    // The local forms write the wall-clock time in the zone, or on the machine's local clock when
    // the zone is null (which throws like toLocalPosixTime). They never write a zone or offset.
    std::string toLocalDbString(TimeZonePtr time_zone) const;
    std::string toLocalRfcString(TimeZonePtr time_zone) const;
    std::string toLocalDisplayString(TimeZonePtr time_zone) const;
    std::string toLocalSimpleString(TimeZonePtr time_zone) const;
    std::string toLocalIsoString(TimeZonePtr time_zone) const;
    std::string toLocalIsoExtendedString(TimeZonePtr time_zone) const;
    // As toLocalRfcString, and the empty string for either marker as well; never converts a marker.
    std::string toLocalRfcStringExcMinMax(TimeZonePtr time_zone) const;
    // The local form for display code: the empty string where the conversion would throw.
    std::string toLocalStringOrEmpty(TextForm form, TimeZonePtr time_zone) const noexcept;

    // The stored time counts compared as signed integers: two invalid timestamps are equal, and
    // not-a-date-time is greater than every valid instant.
    friend bool operator==(const DbTimestamp& lhs, const DbTimestamp& rhs);
    friend bool operator!=(const DbTimestamp& lhs, const DbTimestamp& rhs);
    friend bool operator<(const DbTimestamp& lhs, const DbTimestamp& rhs);
    friend bool operator<=(const DbTimestamp& lhs, const DbTimestamp& rhs);
    friend bool operator>(const DbTimestamp& lhs, const DbTimestamp& rhs);
    friend bool operator>=(const DbTimestamp& lhs, const DbTimestamp& rhs);

private:
    boost::posix_time::ptime localTime(const TimeZonePtr& time_zone) const;
    std::string format(TextForm form, const boost::posix_time::ptime& time) const;
    std::string toLocalString(TextForm form, const TimeZonePtr& time_zone) const;

    boost::posix_time::ptime m_time;
};
