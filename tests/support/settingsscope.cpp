/*
 * Scope objects that change process-wide Qt state when made and undo or clear it when destroyed,
 * so overlapping ones must end in reverse order. A QSettings made without arguments picks its
 * store by the application and organisation names set at that moment. Which store a SettingsScope
 * empties therefore depends on whether a ProgramIdentity is alive at the time.
 */
#include "support/settingsscope.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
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

SystemSettingsScope::SystemSettingsScope()
{
    // QSettings keeps the system-wide folder it was given; it is taken back from the file name it
    // makes there (<folder>/<organisation>/<application>.conf).
    const QString systemFile = QSettings(
        QSettings::SystemScope, QCoreApplication::organizationName(), QCoreApplication::applicationName())
                                   .fileName();
    // The first dir() is the organisation's folder and the second its parent, so
    // /etc/xdg/Org/App.conf gives /etc/xdg.
    m_previous = QFileInfo(QFileInfo(systemFile).dir().absolutePath()).dir().absolutePath();
    // Only QSettings objects made after this call use the new folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_folder.path());
}

SystemSettingsScope::~SystemSettingsScope()
{
    // This runs before m_folder is destroyed, so the system scope is off the temporary folder
    // before that is removed.
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_previous);
}

QString SystemSettingsScope::path() const
{
    return m_folder.path();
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
