#include "keypropertyvalues.h"

#include "core/lib/timezonedatabase.h"
#include "core/proxy/keyclock.h"
#include "database/lib/dbtimestamp.h"
#include "database/lib/zonetime.h"
#include "security/cryptographer.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <boost/date_time/posix_time/posix_time.hpp>

#include <exception>
#include <stdexcept>

namespace keypropertyvalues {

namespace {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

// The years a stored timestamp can hold.
constexpr int MinimumYear = 1400;
constexpr int MaximumYear = 9999;

const pt::ptime& epoch()
{
    static const pt::ptime start(gr::date(1970, 1, 1));
    return start;
}

// The zone of a key's region; null, which reads as UTC, for a region the database does not hold.
zonetime::TimeZonePtr zoneOf(const std::string& region)
{
    return TimeZoneDatabase::instance()->getTimeZoneDatabase().time_zone_from_region(region);
}

// The date of the instant on the key's clock: the region's, else this machine's. Counted in days
// from 1970 on Qt's calendar, which names the dates before 1400 and after 9999 that a local time
// near the ends of the timestamps reaches and Boost names none for.
QDate localDate(const pt::ptime& instant, const std::string& region)
{
    if (instant.is_special())
        return QDate();
    if (region.empty()) {
        const QDateTime utc = QDateTime::fromSecsSinceEpoch((instant - epoch()).total_seconds(), Qt::UTC);
        return utc.toLocalTime().date();
    }
    const pt::ptime local = zonetime::LocalTime(zoneOf(region), instant);
    const long long seconds = (local - epoch()).total_seconds();
    const long long days = seconds / 86400 - (seconds % 86400 < 0 ? 1 : 0);
    return QDate(1970, 1, 1).addDays(days);
}

} // namespace

ActiveHours activeHours(bool restricted, const QTime& from, const QTime& to, const QString& region)
{
    ActiveHours hours;
    if (restricted && formsWindow(from, to) && !region.isEmpty()) {
        hours.from = from.toString(QStringLiteral("hh:mm:ss")).toStdString();
        hours.to = endsAtMidnight(from, to) ? std::string("24:00:00")
                                            : to.toString(QStringLiteral("hh:mm:ss")).toStdString();
        hours.region = region.toUtf8().toStdString();
        hours.restricted = true;
    } else {
        hours.from = "00:00:00";
        hours.to = "00:00:00";
    }
    return hours;
}

bool endsAtMidnight(const QTime& from, const QTime& to)
{
    return from.isValid() && QTime(0, 0) < from && to == QTime(0, 0);
}

bool formsWindow(const QTime& from, const QTime& to)
{
    return from.isValid() && to.isValid() && (from < to || endsAtMidnight(from, to));
}

PageHours pageHours(const std::string& from, const std::string& to, const std::string& region)
{
    PageHours hours;
    if (from == to || region.empty())
        return hours;
    hours.restricted = true;
    hours.region = QString::fromStdString(region);
    // Hours the validator reads as holding no time (unreadable, or starting at or after 24:00)
    // show as a window from 00:00 to 00:00, which the page says holds none.
    hours.from = QTime(0, 0);
    hours.to = QTime(0, 0);
    pt::time_duration start;
    pt::time_duration end;
    try {
        start = pt::duration_from_string(from);
        end = pt::duration_from_string(to);
    } catch (const std::exception&) {
        return hours;
    }
    const pt::time_duration day = pt::hours(24);
    if (start.is_special() || end.is_special() || start >= day)
        return hours;
    if (start.is_negative())
        start = pt::time_duration(0, 0, 0);
    const auto timeOfDay = [](const pt::time_duration& duration) {
        return QTime::fromMSecsSinceStartOfDay(static_cast<int>(duration.total_milliseconds()));
    };
    hours.from = timeOfDay(start);
    if (end >= day)
        hours.to = QTime(0, 0);
    else if (end.is_negative())
        hours.to = hours.from;
    else
        hours.to = timeOfDay(end);
    return hours;
}

int sessionDurationSeconds(bool restricted, unsigned int amount, unsigned int unit)
{
    if (!restricted || amount == 0)
        return 0;
    const long long seconds = static_cast<long long>(amount) * (unit == 0 ? 60 : 3600);
    // The pages allow at most 28800 hours, which fits; anything larger is no limit at all.
    return seconds > 0x7fffffffLL ? 0 : static_cast<int>(seconds);
}

std::string expirationDate(const QDate& day, const std::string& region)
{
    if (!day.isValid() || day.year() < MinimumYear || day.year() > MaximumYear)
        return std::string();
    pt::ptime start;
    if (region.empty()) {
        // Where a clock change skips midnight, Qt starts the day at its first local time.
        const QDateTime midnight = day.startOfDay(Qt::LocalTime);
        if (!midnight.isValid())
            return std::string();
        start = epoch() + pt::seconds(midnight.toSecsSinceEpoch());
    } else {
        start = zonetime::StartOfDay(zoneOf(region),
            gr::date(static_cast<unsigned short>(day.year()), static_cast<unsigned short>(day.month()),
                static_cast<unsigned short>(day.day())));
    }
    const DbTimestamp timestamp(start);
    return timestamp.isValid() ? timestamp.toDbString() : std::string();
}

QDate expirationDay(const std::string& stored, const std::string& region)
{
    if (stored.empty())
        return QDate();
    const DbTimestamp timestamp(stored);
    if (!timestamp.isValid() || timestamp.isMaxTimestamp() || timestamp.isMinTimestamp())
        return QDate();
    return localDate(timestamp.toPosixTime(), region);
}

QDate today(const std::string& region)
{
    const KeyClock& clock = KeyClock::current();
    if (region.empty()) {
        try {
            const gr::date day = clock.localDay();
            if (!day.is_special())
                return QDate(day.year(), day.month(), day.day());
        } catch (const std::out_of_range&) {
            // A machine clock past 9999 has no date of Boost's; Qt's calendar names it.
        }
    }
    return localDate(clock.universalTime(), region);
}

std::string passcodeVerifier(const QString& passcode)
{
    const Cryptographer* cryptographer = Cryptographer::instance();
    return cryptographer->encodePassword(cryptographer->hashPassword(passcode.toUtf8().toStdString()));
}

} // namespace keypropertyvalues
