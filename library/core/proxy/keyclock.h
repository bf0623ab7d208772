#pragma once

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>

// The clock the key terms are judged by: the key validators read it, and so do the session
// countdowns of the windows opened under a key. The base class reads the system clock; a test
// derives from it to pin "now", passes it to a validator, or installs it for every validator
// built while it is installed (the key openers build theirs themselves) and every countdown that
// reads while it is installed.
class KeyClock
{
public:
    KeyClock() = default;
    KeyClock(const KeyClock&) = delete;
    KeyClock& operator=(const KeyClock&) = delete;
    virtual ~KeyClock();

    // Today's date on the machine's local clock (months and weekdays of a key without a region
    // are judged by it).
    virtual boost::gregorian::date localDay() const;
    // The current UTC time to the second (a key's region and expiry are judged by it).
    virtual boost::posix_time::ptime universalTime() const;

    // The installed clock, or the system clock when none is installed.
    static const KeyClock& current();
    // Installs a clock that outlives its installation; nullptr restores the system clock.
    static void install(const KeyClock* clock);
};
