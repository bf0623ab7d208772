#pragma once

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

} // namespace talvessa::test
