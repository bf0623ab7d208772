#include "network/networksettings.h"

#include "core/lib/network.h"
#include "core/lib/timezonedatabase.h"

#include <QCoreApplication>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const QString ServerNameKey = QStringLiteral("NetworkSettings/ServerName");
const QString ServerPortKey = QStringLiteral("NetworkSettings/ServerPort");
const QString DefaultTimeZoneKey = QStringLiteral("NetworkSettings/DefaultTimeZone");
const QString FallbackTimeZone = QStringLiteral("America/New_York");

QString linguist(const char* key)
{
    return QCoreApplication::translate("Linguist", key);
}

bool knownZone(const QString& zone)
{
    // An empty zone is as good as none: the default, without a word.
    if (zone.isEmpty())
        return true;
    const std::vector<std::string> regions
        = TimeZoneDatabase::instance()->getTimeZoneDatabase().region_list();
    // Without a database loaded nothing can be judged: the name is taken as stored.
    if (regions.empty())
        return true;
    return std::find(regions.begin(), regions.end(), zone.toStdString()) != regions.end();
}

} // namespace

NetworkSettings::NetworkSettings() = default;

NetworkSettings::~NetworkSettings() = default;

storedsetting::Reading<QString> NetworkSettings::readServerName() const
{
    return storedsetting::read<QString>(*this,
        {ServerNameKey, linguist("StoredServerName"),
            QCoreApplication::translate("NetworkDialog", "InvalidServerNameWarning")},
        QString(), storedsetting::text([](const QString& name) {
            // Blanks alone are no name: the default, without a word.
            return name.trimmed().isEmpty() || network::IsValidServerName(name.trimmed().toStdString());
        }));
}

storedsetting::Reading<int> NetworkSettings::readServerPort() const
{
    return storedsetting::read<int>(*this,
        {ServerPortKey, linguist("StoredServerPort"),
            QCoreApplication::translate("NetworkDialog", "InvalidServerPortWarning")},
        0, storedsetting::integer(1024, 65535));
}

storedsetting::Reading<QString> NetworkSettings::readDefaultTimeZone() const
{
    storedsetting::Reading<QString> zone = storedsetting::read<QString>(*this,
        {DefaultTimeZoneKey, linguist("StoredDefaultTimeZone"), linguist("UnknownTimeZoneReason")},
        FallbackTimeZone, storedsetting::text(knownZone));
    if (zone.value.isEmpty())
        zone.value = FallbackTimeZone;
    return zone;
}

QString NetworkSettings::getServerName() const
{
    return readServerName().value;
}

void NetworkSettings::setServerName(const QString& serverName)
{
    setValue(ServerNameKey, serverName);
}

unsigned int NetworkSettings::getServerPort() const
{
    return static_cast<unsigned int>(readServerPort().value);
}

void NetworkSettings::setServerPort(unsigned int serverPort)
{
    setValue(ServerPortKey, serverPort);
}

QString NetworkSettings::getDefaultTimeZone() const
{
    return readDefaultTimeZone().value;
}

void NetworkSettings::setDefaultTimeZone(const QString& defaultTimeZone)
{
    setValue(DefaultTimeZoneKey, defaultTimeZone);
}

QList<storedsetting::Refusal> NetworkSettings::notUsed() const
{
    QList<storedsetting::Refusal> refusals;
    for (const std::optional<storedsetting::Refusal>& refusal :
        {readServerName().refused, readServerPort().refused, readDefaultTimeZone().refused}) {
        if (refusal)
            refusals << *refusal;
    }
    return refusals;
}
