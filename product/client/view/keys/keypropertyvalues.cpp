#include "keypropertyvalues.h"

#include "database/lib/dbtimestamp.h"
#include "security/cryptographer.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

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
    const QDateTime midnight(day, QTime(0, 0), Qt::LocalTime);
    if (!midnight.isValid())
        return std::string();
    const QString date = midnight.toUTC().toString(QStringLiteral("yyyy-MM-dd"));
    const DbTimestamp timestamp(date.toStdString());
    return timestamp.isValid() ? timestamp.toDbString() : std::string();
}

std::string passcodeVerifier(const QString& passcode)
{
    const Cryptographer* cryptographer = Cryptographer::instance();
    return cryptographer->encodePassword(cryptographer->hashPassword(passcode.toUtf8().toStdString()));
}

} // namespace keypropertyvalues
