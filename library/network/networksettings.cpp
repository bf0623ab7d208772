#include "network/networksettings.h"

#include "core/lib/network.h"
#include "core/lib/timezonedatabase.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>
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

// The first of the store's files, in the order the store reads them (the user's own, the
// application's before the organisation's, then those for every user), that names a server; null
// when none does.
std::unique_ptr<QSettings> serverFile(const QSettings& store)
{
    for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope}) {
        for (const QString& application : {store.applicationName(), QString()}) {
            auto file
                = std::make_unique<QSettings>(store.format(), scope, store.organizationName(), application);
            file->setFallbacksEnabled(false);
            // An empty or blank text names none; any other value is read, and refused with a
            // word when it is no name.
            const QVariant name = file->value(ServerNameKey);
            if (name.isValid()
                && !(name.typeId() == QMetaType::QString && name.toString().trimmed().isEmpty()))
                return file;
        }
    }
    return nullptr;
}

} // namespace

NetworkSettings::NetworkSettings() = default;

NetworkSettings::~NetworkSettings() = default;

storedsetting::Reading<QString> NetworkSettings::readServerName() const
{
    const std::unique_ptr<QSettings> file = serverFile(*this);
    if (!file)
        return {QString(), std::nullopt};
    return storedsetting::read<QString>(*file,
        {ServerNameKey, linguist("StoredServerName"),
            QCoreApplication::translate("NetworkDialog", "InvalidServerNameWarning")},
        QString(), storedsetting::text([](const QString& name) {
            // Blanks alone are no name: the default, without a word.
            return name.trimmed().isEmpty() || network::IsValidServerName(name.trimmed().toStdString());
        }));
}

storedsetting::Reading<int> NetworkSettings::readServerPort() const
{
    // Without a named server the port is read as the store gives it.
    const std::unique_ptr<QSettings> file = serverFile(*this);
    return storedsetting::read<int>(file ? *file : static_cast<const QSettings&>(*this),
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

QString NetworkSettings::serverFileName() const
{
    const std::unique_ptr<QSettings> file = serverFile(*this);
    return file ? file->fileName() : QString();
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
