#pragma once

#include "keyclock.h"

#include <boost/date_time/local_time/tz_database.hpp>

// Decides whether a key may be used now, on the client alone. The condition word holds one bit
// per condition that fails at this moment; 0 means the key may be used. Months, weekdays and
// the daily hours are judged on one local clock: the key's region where it has one (UTC for a
// region the database does not hold), else the machine's. The hours hold every local time of
// day within [from, to] that the day has, on clock-change days too. The expiry is an instant,
// the same for every holder wherever he is. R is the key's reader (DocumentKeyReader or
// FolderKeyReader).
//
// A key whose expiration date or hours cannot be read fails closed: it counts as expired, or as
// outside its hours, and malformed() tells so. A moment whose local date the calendar does not
// name (the last hours of 9999-12-31 UTC east of UTC, the first of 1400-01-01 west of it) allows
// no month and no weekday: the key does not open then. Nothing is thrown, at any instant.
template <typename R> class KeyValidator
{
public:
    // Openers name the first set bit in this order; the key shortcut list tests Expired alone,
    // the four not-active conditions (0x0F) and all of them (0x6F). 0x10 is never set.
    enum KeyCondition {
        NotActive = 0x01,
        NotActiveMonth = 0x02,
        NotActiveDay = 0x04,
        NotActiveNow = 0x08,
        Expired = 0x20,
        ViewDenied = 0x40,
    };

    KeyValidator(const R& reader, const boost::local_time::tz_database& database,
        const KeyClock& clock = KeyClock::current());
    virtual ~KeyValidator();

    int flags() const { return m_flags; }
    // The expiration date or the hours of the key could not be read.
    bool malformed() const { return m_malformed; }

protected:
    int m_flags;
    const boost::local_time::tz_database* m_timeZoneDatabase;
    bool m_malformed;
};

// Whether the holder may use a key now: the conditions of KeyValidator, plus ViewDenied when the
// key lacks the view permission. Built from the key record that R reads; all work happens in the
// constructor. Pass the database of TimeZoneDatabase::getTimeZoneDatabase().
template <typename R> class KeyAccessValidator : public KeyValidator<R>
{
public:
    KeyAccessValidator(const typename R::Record& key, const boost::local_time::tz_database& database,
        const KeyClock& clock = KeyClock::current());
};
