#include "support/settingsscope.h"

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

} // namespace talvessa::test
