#include "keypropertyvalues.h"

#include "database/lib/dbtimestamp.h"
#include "security/cryptographer.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <boost/date_time/posix_time/posix_time_types.hpp>

namespace keypropertyvalues {

ActiveHours activeHours(bool restricted, const QTime& from, const QTime& to, const QString& region)
{
    ActiveHours hours;
    if (restricted && from.isValid() && to.isValid() && from < to && !region.isEmpty()) {
        hours.from = from.toString(QStringLiteral("hh:mm:ss")).toStdString();
        hours.to = to.toString(QStringLiteral("hh:mm:ss")).toStdString();
        hours.region = region.toUtf8().toStdString();
        hours.restricted = true;
    } else {
        hours.from = "00:00:00";
        hours.to = "00:00:00";
    }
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

std::string expirationDate(const QDate& day)
{
    // Where a clock change skips midnight, Qt moves it forward to the first local time after it.
    const QDateTime midnight(day, QTime(0, 0), Qt::LocalTime);
    if (!midnight.isValid())
        return std::string();
    const QString instant = midnight.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const DbTimestamp timestamp(instant.toStdString());
    return timestamp.isValid() ? timestamp.toDbString() : std::string();
}

QDate expirationDay(const std::string& stored)
{
    if (stored.empty())
        return QDate();
    const DbTimestamp timestamp(stored);
    if (!timestamp.isValid() || timestamp.isMaxTimestamp() || timestamp.isMinTimestamp())
        return QDate();
    const boost::posix_time::ptime instant = timestamp.toPosixTime();
    const boost::gregorian::date day = instant.date();
    const boost::posix_time::time_duration time = instant.time_of_day();
    const QDateTime utc(QDate(day.year(), day.month(), day.day()),
        QTime(time.hours(), time.minutes(), time.seconds()), Qt::UTC);
    return utc.toLocalTime().date();
}

std::string passcodeVerifier(const QString& passcode)
{
    const Cryptographer* cryptographer = Cryptographer::instance();
    return cryptographer->encodePassword(cryptographer->hashPassword(passcode.toUtf8().toStdString()));
}

} // namespace keypropertyvalues
