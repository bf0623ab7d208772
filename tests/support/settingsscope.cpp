#include "support/settingsscope.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSettings>

namespace talvessa::test {

namespace {

void clearStore()
{
    QSettings settings;
    settings.clear();
    settings.sync();
}

} // namespace

SettingsScope::SettingsScope()
{
    clearStore();
}

SettingsScope::~SettingsScope()
{
    clearStore();
}

ProgramIdentity::ProgramIdentity()
    : m_applicationName(QCoreApplication::applicationName())
    , m_applicationVersion(QCoreApplication::applicationVersion())
    , m_organizationName(QCoreApplication::organizationName())
    , m_applicationDisplayName(QGuiApplication::applicationDisplayName())
{
    QCoreApplication::setApplicationName(QStringLiteral("TalvessaClient"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    QCoreApplication::setOrganizationName(QStringLiteral("Talvessa"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Talvessa Client"));
}

ProgramIdentity::~ProgramIdentity()
{
    QCoreApplication::setApplicationName(m_applicationName);
    QCoreApplication::setApplicationVersion(m_applicationVersion);
    QCoreApplication::setOrganizationName(m_organizationName);
    QGuiApplication::setApplicationDisplayName(m_applicationDisplayName);
}

} // namespace talvessa::test
