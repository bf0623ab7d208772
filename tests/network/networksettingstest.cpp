// The network settings in the application's settings store.

#include "network/networksettings.h"

#include "support/settingsscope.h"

#include <QCoreApplication>
#include <QSettings>

#include <gtest/gtest.h>

#include <optional>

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

// The server name and port are one value, read from the first file that names a server: the
// user's own, else the one for every user (an administrator's, or a run's of the local test
// server). A name that is empty or blank names none, and the port beside it goes with it.
TEST(NetworkSettings, ServerNameAndPortComeFromTheFirstFileThatNamesAServer)
{
    struct File
    {
        std::optional<QString> name;
        std::optional<int> port;
    };
    const struct
    {
        const char* what;
        File own;
        File everyone;
        QString name;
        unsigned int port;
        bool fromOwn;
    } cases[] = {
        {"only the file for every user", {}, {"127.0.0.1", 35235}, "127.0.0.1", 35235, false},
        {"an empty name and a port of the user's own", {"", 24555}, {"127.0.0.1", 35235}, "127.0.0.1", 35235,
            false},
        {"a blank name of the user's own", {"  ", {}}, {"127.0.0.1", 35235}, "127.0.0.1", 35235, false},
        {"a port alone of the user's own", {{}, 24555}, {"127.0.0.1", 35235}, "127.0.0.1", 35235, false},
        {"the user's own server", {"server.example", 8443}, {"127.0.0.1", 35235}, "server.example", 8443,
            true},
        {"the user's own name without a port", {"server.example", {}}, {"127.0.0.1", 35235}, "server.example",
            0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsScope scope;
        talvessa::test::SystemSettingsScope system;
        QSettings own;
        QSettings everyone(QSettings::SystemScope, QCoreApplication::organizationName(),
            QCoreApplication::applicationName());
        for (const auto& [file, values] :
            {std::pair<QSettings*, File>(&own, c.own), {&everyone, c.everyone}}) {
            if (values.name)
                file->setValue("NetworkSettings/ServerName", *values.name);
            if (values.port)
                file->setValue("NetworkSettings/ServerPort", *values.port);
            file->sync();
        }
        const NetworkSettings settings;
        EXPECT_EQ(settings.getServerName(), c.name);
        EXPECT_EQ(settings.getServerPort(), c.port);
        EXPECT_EQ(settings.serverFileName(), c.fromOwn ? own.fileName() : everyone.fileName());
        EXPECT_TRUE(settings.notUsed().isEmpty());
    }
}

TEST(NetworkSettings, NoFileNamesAServer)
{
    SettingsScope scope;
    talvessa::test::SystemSettingsScope system;
    QSettings own;
    own.setValue("NetworkSettings/ServerName", QString());
    own.setValue("NetworkSettings/ServerPort", 24555);
    own.sync();
    const NetworkSettings settings;
    EXPECT_EQ(settings.getServerName(), QString());
    EXPECT_EQ(settings.serverFileName(), QString());
    // The port is read as the store gives it: it names no server, and the dialogs show it.
    EXPECT_EQ(settings.getServerPort(), 24555u);
}

} // namespace
