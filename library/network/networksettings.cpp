#include "network/networksettings.h"

namespace {

const QString ServerNameKey = QStringLiteral("NetworkSettings/ServerName");
const QString ServerPortKey = QStringLiteral("NetworkSettings/ServerPort");
const QString DefaultTimeZoneKey = QStringLiteral("NetworkSettings/DefaultTimeZone");
const QString FallbackTimeZone = QStringLiteral("America/New_York");

} // namespace

NetworkSettings::NetworkSettings() = default;

NetworkSettings::~NetworkSettings() = default;

QString NetworkSettings::getServerName() const
{
    return value(ServerNameKey, QString()).toString();
}

void NetworkSettings::setServerName(const QString& serverName)
{
    setValue(ServerNameKey, serverName);
}

unsigned int NetworkSettings::getServerPort() const
{
    return value(ServerPortKey, 0u).toUInt();
}

void NetworkSettings::setServerPort(unsigned int serverPort)
{
    setValue(ServerPortKey, serverPort);
}

QString NetworkSettings::getDefaultTimeZone() const
{
    const QString zone = value(DefaultTimeZoneKey, FallbackTimeZone).toString();
    return zone.isEmpty() ? FallbackTimeZone : zone;
}

void NetworkSettings::setDefaultTimeZone(const QString& defaultTimeZone)
{
    setValue(DefaultTimeZoneKey, defaultTimeZone);
}
