// The network settings in the application's settings store.

#include "network/networksettings.h"

#include "support/settingsscope.h"

#include <QSettings>

#include <gtest/gtest.h>

using talvessa::test::SettingsScope;

namespace {

TEST(NetworkSettings, FreshStoreGivesTheDefaults)
{
    SettingsScope scope;
    NetworkSettings settings;
    EXPECT_EQ(settings.getServerName(), QString());
    EXPECT_EQ(settings.getServerPort(), 0u);
    EXPECT_EQ(settings.getDefaultTimeZone(), "America/New_York");
}

TEST(NetworkSettings, ValuesAreWrittenAndReadAtOnce)
{
    SettingsScope scope;
    {
        NetworkSettings settings;
        settings.setServerName("server.example");
        settings.setServerPort(8443);
        settings.setDefaultTimeZone("Europe/Paris");
        EXPECT_EQ(settings.getServerPort(), 8443u);
    }
    NetworkSettings later;
    EXPECT_EQ(later.getServerName(), "server.example");
    EXPECT_EQ(later.getServerPort(), 8443u);
    EXPECT_EQ(later.getDefaultTimeZone(), "Europe/Paris");
    EXPECT_EQ(QSettings().value("NetworkSettings/ServerName").toString(), "server.example");
}

TEST(NetworkSettings, OddStoredValuesReadAsTheDefaults)
{
    SettingsScope scope;
    QSettings store;
    store.setValue("NetworkSettings/DefaultTimeZone", QString());
    store.setValue("NetworkSettings/ServerPort", "not a number");
    store.sync();
    NetworkSettings settings;
    EXPECT_EQ(settings.getDefaultTimeZone(), "America/New_York");
    EXPECT_EQ(settings.getServerPort(), 0u);
}

} // namespace
