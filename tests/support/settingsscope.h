#pragma once

#include <QString>
#include <QTemporaryDir>

namespace talvessa::test {

// Empties the process's settings store when a test begins and again when it ends, so every
// test starts from the defaults. The store itself already lives in a per-process temporary
// folder set up by the shared test main.
class SettingsScope
{
public:
    SettingsScope();
    ~SettingsScope();
    SettingsScope(const SettingsScope&) = delete;
    SettingsScope& operator=(const SettingsScope&) = delete;
};

// Points the settings for every user of the computer (QSettings' system scope, /etc/xdg or the
// first folder of XDG_CONFIG_DIRS in the program) at an empty folder of its own for its lifetime,
// and back where they were afterwards.
class SystemSettingsScope
{
public:
    SystemSettingsScope();
    ~SystemSettingsScope();
    SystemSettingsScope(const SystemSettingsScope&) = delete;
    SystemSettingsScope& operator=(const SystemSettingsScope&) = delete;

    // The folder that stands in for them.
    QString path() const;

private:
    QTemporaryDir m_folder;
    QString m_previous;
};

// Gives the application the program's names for its lifetime, as the program does at start-up;
// audit records name them, and the settings store follows them.
class ProgramIdentity
{
public:
    ProgramIdentity();
    ~ProgramIdentity();
    ProgramIdentity(const ProgramIdentity&) = delete;
    ProgramIdentity& operator=(const ProgramIdentity&) = delete;

private:
    QString m_applicationName;
    QString m_applicationVersion;
    QString m_organizationName;
    QString m_applicationDisplayName;
};

} // namespace talvessa::test
