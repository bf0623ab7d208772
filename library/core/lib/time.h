#pragma once

#include "core/lib/timezone.h"

#include <boost/date_time/gregorian/greg_date.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <string>

// A time of day read in a time-zone region on the day the object was built (or on a given day),
// which can be written in its own region, in another region and in UTC. On a clock-change day a
// wall-clock time in the skipped hour stands for the first local time after the gap, and one in
// the repeated hour for its first or its last occurrence, as asked; so a window from one Time to
// another holds every local time between them that the day has. The Time keeps its own copy of
// the zone.
class Time
{
public:
    // Which instant a wall-clock time repeated by a clock change stands for: the first suits the
    // start of a window, the last its end.
    enum Occurrence {
        FirstOccurrence,
        LastOccurrence,
    };

    // Hours, minutes and seconds as one duration; when any of them is negative the whole
    // duration is negative. Nothing is range-checked.
    Time(int hours, int minutes, int seconds, const TimeZone& zone, Occurrence occurrence = FirstOccurrence);
    Time(int hours, int minutes, int seconds, const TimeZone& zone, const boost::gregorian::date& day,
        Occurrence occurrence = FirstOccurrence);
    // The time of day read from text such as 09:30:00; Boost's parse errors reach the caller.
    Time(const std::string& text, const TimeZone& zone);
    Time(const std::string& text, const TimeZone& zone, const boost::gregorian::date& day);

    const boost::posix_time::time_duration& getTimeDuration() const;
    const TimeZone& getTimeZone() const;

    // The wall-clock time in its own zone, "%I:%M %p" (09:30 AM).
    std::string getLocalTime() const;
    // The same instant as a wall-clock time in the other zone, "%I:%M %p".
    std::string getLocalTime(const TimeZone& other) const;
    // The same instant in UTC, "%H:%M:%S".
    std::string getUniversalTime() const;

    // The real time that passes between the two instants, "%H:%M" without a sign: on a
    // clock-change day it is an hour more or less than the wall clocks differ.
    std::string operator-(const Time& other) const;

    // Compare the times of day only; zones and dates play no part.
    bool operator==(const Time& other) const;
    bool operator!=(const Time& other) const;

private:
    void build(const boost::gregorian::date& day, Occurrence occurrence);

    boost::posix_time::time_duration m_timeDuration;
    TimeZone m_timeZone;
    boost::gregorian::date m_date;
    boost::posix_time::ptime m_localTime;
    // The instant the wall-clock time stands for in the zone (read as UTC without a zone).
    boost::posix_time::ptime m_universalTime;
};
