#pragma once

#include <QString>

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
