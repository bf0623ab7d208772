#pragma once

#include <QString>
#include <QTime>

#include <string>

class QDate;

// How the key wizards' choices become the values a key stores. Shared by the create-key
// wizards and the keyring windows, which write the results of the set-property wizards.
namespace keypropertyvalues {

// The stored form of an active-hours choice. Hours are stored only when they are restricted,
// both times are valid, the start is strictly earlier than the end and a region is given;
// otherwise the key gets "00:00:00", "00:00:00" and no region, which means no hours window. An
// end of 00:00 after a later start is the midnight that ends the day, stored as "24:00:00".
struct ActiveHours
{
    std::string from;
    std::string to;
    std::string region;
    bool restricted = false; // a window was formed
};
ActiveHours activeHours(bool restricted, const QTime& from, const QTime& to, const QString& region);

// An end of 00:00 after a later start: the hours run to the midnight that ends the day.
bool endsAtMidnight(const QTime& from, const QTime& to);
// Whether hours from `from` to `to` hold any time of the day: both valid, and the start earlier
// than the end or the end the midnight that ends the day.
bool formsWindow(const QTime& from, const QTime& to);

// A key's stored hours as the hours page shows them. The key has a window when the validator reads
// one: the two texts differ and a region is named. Its ends are read as the validator reads them
// (hours of any number of digits, minutes and seconds optional, fractions kept to the
// millisecond); a start before 00:00 opens at 00:00, and an end at or after 24:00 is the end of the
// day, shown as 00:00. A window that holds no time for the validator (unreadable texts, a start at
// or after 24:00) shows as 00:00 to 00:00, which the page says is no window.
struct PageHours
{
    bool restricted = false;
    QTime from;
    QTime to;
    QString region;
};
PageHours pageHours(const std::string& from, const std::string& to, const std::string& region);

// Seconds of a session-duration choice: the amount in minutes (unit 0) or hours (any other
// unit) when restricted and the amount is above 0, else 0 (no limit).
int sessionDurationSeconds(bool restricted, unsigned int amount, unsigned int unit);

// The stored expiration date of a chosen day: the first instant of that day on the clock the key
// is judged on, as UTC in the database text form. A key with a region is judged on the region's
// clock (UTC for a region the time-zone database does not hold); one without on each holder's
// machine, for which the owner's machine stands here ("2027-01-01 22:00:00" for 2 January at
// UTC+2). A day whose midnight a clock change skips begins at its first local time. Empty only
// for a day that no timestamp can hold.
std::string expirationDate(const QDate& day, const std::string& region);

// The day a stored expiration date stands for on the key's clock (as above): the local date of
// the stored instant, which is the chosen day itself for a key set up on that clock. Invalid for
// an empty or unreadable text and for either marker, which no day of the pages stands for.
QDate expirationDay(const std::string& stored, const std::string& region);

// Today's date on the key's clock (as above), at the time of the key clock (KeyClock::current()),
// which the key validators read too.
QDate today(const std::string& region);

// The passcode verifier to store for a passcode typed in clear.
std::string passcodeVerifier(const QString& passcode);

} // namespace keypropertyvalues
