// The logon and network-settings dialogs: what they show from the stored network settings and
// what they give back; and what the console's Network settings action stores of it.

#include "viewtestsupport.h"

#include "client/view/console/consoleview.h"
#include "client/view/console/logondialog.h"
#include "client/view/console/networksettingsdialog.h"

#include "network/networksettings.h"

#include "support/modaldriver.h"
#include "support/settingsscope.h"
#include "support/settle.h"
#include "support/waituntil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QStringList>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <map>

namespace {

template <class Widget> Widget* child(const QWidget* dialog, const char* name)
{
    return dialog->findChild<Widget*>(QLatin1String(name));
}

class NetworkDialogs : public ::testing::Test
{
protected:
    talvessa::test::SettingsScope m_settings;
};

// Whether the six widgets of the network rows (three fields and their labels) are shown; they
// are always shown or hidden together.
bool networkRowsShown(const LogonDialog& dialog)
{
    int shown = 0;
    int hidden = 0;
    for (const char* name : {"serverNameLineEdit", "serverPortLineEdit", "defaultTimeZoneComboBox"}) {
        QWidget* field = child<QWidget>(&dialog, name);
        QLabel* label = nullptr;
        for (QLabel* candidate : dialog.findChildren<QLabel*>())
            if (candidate->buddy() == field)
                label = candidate;
        for (QWidget* widget : {field, static_cast<QWidget*>(label)}) {
            if (widget && widget->isVisibleTo(&dialog))
                ++shown;
            else
                ++hidden;
        }
    }
    EXPECT_TRUE(shown == 0 || hidden == 0) << shown << " shown, " << hidden << " hidden";
    return shown == 6;
}

} // namespace

TEST_F(NetworkDialogs, FirstStartShowsTheNetworkRowsWithTheDefaults)
{
    LogonDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Log On"));
    EXPECT_TRUE(child<QCheckBox>(&dialog, "optionsCheckBox")->isChecked());
    EXPECT_TRUE(networkRowsShown(dialog));
    EXPECT_EQ(dialog.getServerName(), QString());
    EXPECT_EQ(dialog.getServerPort(), 1024);
    EXPECT_EQ(dialog.getDefaultTimeZone(), QStringLiteral("America/New_York"));
    EXPECT_EQ(dialog.focusWidget(), child<QLineEdit>(&dialog, "userNameLineEdit"));
    EXPECT_EQ(child<QLineEdit>(&dialog, "userPasswordLineEdit")->echoMode(), QLineEdit::Password);
}

TEST_F(NetworkDialogs, StoredServerHidesTheNetworkRowsUntilOptionsIsChecked)
{
    NetworkSettings settings;
    settings.setServerName(QStringLiteral("talvessa.example"));
    settings.setServerPort(8443);
    settings.setDefaultTimeZone(QStringLiteral("Europe/Berlin"));

    LogonDialog dialog;
    auto* options = child<QCheckBox>(&dialog, "optionsCheckBox");
    EXPECT_FALSE(options->isChecked());
    EXPECT_FALSE(networkRowsShown(dialog));
    // Hidden rows keep the stored values, so a logon uses them.
    EXPECT_EQ(dialog.getServerName(), QStringLiteral("talvessa.example"));
    EXPECT_EQ(dialog.getServerPort(), 8443);
    EXPECT_EQ(dialog.getDefaultTimeZone(), QStringLiteral("Europe/Berlin"));

    options->setChecked(true);
    EXPECT_TRUE(networkRowsShown(dialog));
    child<QLineEdit>(&dialog, "serverNameLineEdit")->setText(QStringLiteral("other.example"));
    EXPECT_EQ(dialog.getServerName(), QStringLiteral("other.example"));
    options->setChecked(false);
    EXPECT_FALSE(networkRowsShown(dialog));
    // What is typed for one logon is not stored.
    EXPECT_EQ(NetworkSettings().getServerName(), QStringLiteral("talvessa.example"));
}

TEST_F(NetworkDialogs, ServerNameOfBlanksCountsAsNone)
{
    NetworkSettings().setServerName(QStringLiteral("   "));
    LogonDialog dialog;
    EXPECT_TRUE(child<QCheckBox>(&dialog, "optionsCheckBox")->isChecked());
    EXPECT_TRUE(networkRowsShown(dialog));
}

TEST_F(NetworkDialogs, StoredPortOutsideTheValidRangeShowsTheMinimum)
{
    const struct
    {
        unsigned int stored;
        int shown;
    } cases[] = {{0, 1024}, {80, 1024}, {1023, 1024}, {1024, 1024}, {8443, 8443}, {65535, 65535},
        {65536, 1024}, {4294967295u, 1024}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        NetworkSettings().setServerPort(c.stored);
        NetworkSettingsDialog dialog;
        EXPECT_EQ(dialog.getServerPort(), c.shown);
    }
}

TEST_F(NetworkDialogs, TimeZonesAreListedInByteOrderAndAnUnknownOneKeepsTheDefault)
{
    NetworkSettingsDialog dialog;
    auto* zones = child<QComboBox>(&dialog, "defaultTimeZoneComboBox");
    ASSERT_GT(zones->count(), 100);
    for (int i = 1; i < zones->count(); ++i)
        ASSERT_LT(zones->itemText(i - 1).toStdString(), zones->itemText(i).toStdString()) << i;
    EXPECT_LT(zones->findText(QStringLiteral("America/New_York")),
        zones->findText(QStringLiteral("Europe/Berlin")));
    EXPECT_EQ(dialog.getDefaultTimeZone(), QStringLiteral("America/New_York"));

    // A zone the database does not know is not taken for the first of the list: the default
    // stays, and the dialog says which stored zone was not used.
    const struct
    {
        const char* stored;
        const char* shown;
        bool told;
    } cases[] = {{"Europe/Paris", "Europe/Paris", false}, {"Mars/Olympus_Mons", "America/New_York", true},
        {"europe/paris", "America/New_York", true}, {"", "America/New_York", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        NetworkSettings().setDefaultTimeZone(QString::fromLatin1(c.stored));
        NetworkSettingsDialog other;
        EXPECT_EQ(other.getDefaultTimeZone(), QString::fromLatin1(c.shown));
        const QLabel* notUsed = child<QLabel>(&other, "storedSettingsNotUsedLabel");
        ASSERT_NE(notUsed, nullptr);
        EXPECT_EQ(notUsed->isVisibleTo(&other), c.told);
        if (c.told) {
            EXPECT_EQ(notUsed->text(),
                QStringLiteral("The stored default time zone \u201c%1\u201d was not used. The time-zone "
                               "database knows no zone of that name.")
                    .arg(QString::fromLatin1(c.stored)));
        }
    }
}

TEST_F(NetworkDialogs, NetworkSettingsDialogShowsTheStoredValues)
{
    NetworkSettings settings;
    settings.setServerName(QStringLiteral("talvessa.example"));
    settings.setServerPort(50505);
    settings.setDefaultTimeZone(QStringLiteral("Asia/Tokyo"));
    NetworkSettingsDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Network Settings"));
    EXPECT_EQ(dialog.getServerName(), QStringLiteral("talvessa.example"));
    EXPECT_EQ(dialog.getServerPort(), 50505);
    EXPECT_EQ(dialog.getDefaultTimeZone(), QStringLiteral("Asia/Tokyo"));
    child<QLineEdit>(&dialog, "serverNameLineEdit")->setText(QStringLiteral("\t new.example  "));
    EXPECT_EQ(dialog.getServerName(), QStringLiteral("new.example"));
}

TEST_F(NetworkDialogs, UserNameAndPasswordLoseOnlyTheirSurroundingBlanks)
{
    LogonDialog dialog;
    child<QLineEdit>(&dialog, "userNameLineEdit")->setText(QStringLiteral("  john doe "));
    child<QLineEdit>(&dialog, "userPasswordLineEdit")->setText(QStringLiteral(" pass word\t"));
    EXPECT_EQ(dialog.getUserName(), QStringLiteral("john doe"));
    EXPECT_EQ(dialog.getUserPassword(), QStringLiteral("pass word"));
    dialog.clearUserPassword();
    EXPECT_EQ(child<QLineEdit>(&dialog, "userPasswordLineEdit")->text(), QString());
}

TEST_F(NetworkDialogs, ShowPasswordSwitchesTheEcho)
{
    LogonDialog dialog;
    auto* password = child<QLineEdit>(&dialog, "userPasswordLineEdit");
    auto* show = child<QCheckBox>(&dialog, "showPasswordCheckBox");
    EXPECT_FALSE(show->isChecked());
    show->setChecked(true);
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
    show->setChecked(false);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
}

namespace {

// The console's Edit > Network settings while a run of the local test server (tools/runclient.sh)
// names its server in a settings file for every user, as the run does, and the user's own file
// holds a zone of his.
class NetworkSettingsAction : public talvessa::test::ConsoleFixture
{
protected:
    NetworkSettingsAction()
    {
        QSettings run(QSettings::SystemScope, QCoreApplication::organizationName(),
            QCoreApplication::applicationName());
        run.setValue(QStringLiteral("NetworkSettings/ServerName"), QStringLiteral("127.0.0.1"));
        run.setValue(QStringLiteral("NetworkSettings/ServerPort"), 35235);
        run.sync();
        qputenv("TALVESSA_RUN_SETTINGS_FILE", QFile::encodeName(run.fileName()));
        QSettings own;
        own.setValue(QStringLiteral("NetworkSettings/DefaultTimeZone"), QStringLiteral("Asia/Tokyo"));
        own.sync();
    }
    ~NetworkSettingsAction() override { qunsetenv("TALVESSA_RUN_SETTINGS_FILE"); }

    // The user's own settings file as it stands.
    static QByteArray ownFile()
    {
        QFile file(QSettings().fileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The network settings the user's own file holds, by key.
    static std::map<QString, QString> ownNetworkSettings()
    {
        QSettings own;
        own.setFallbacksEnabled(false);
        own.beginGroup(QStringLiteral("NetworkSettings"));
        std::map<QString, QString> values;
        for (const QString& key : own.childKeys())
            values[key] = own.value(key).toString();
        return values;
    }

    talvessa::test::SystemSettingsScope m_system;
};

} // namespace

// The dialog shows the run's server and says it is the run's; OK writes into the user's own file
// only what the user changed there: nothing when he changed nothing, the zone alone when he
// changed the zone, the server's name and port together when he changed either.
TEST_F(NetworkSettingsAction, OkStoresOnlyWhatTheUserChanged)
{
    using Values = std::map<QString, QString>;
    const struct
    {
        const char* what;
        const char* field;
        QString value;
        Values stored;
    } cases[] = {
        {"nothing", nullptr, QString(), {{"DefaultTimeZone", "Asia/Tokyo"}}},
        {"the zone", "defaultTimeZoneComboBox", QStringLiteral("Europe/Berlin"),
            {{"DefaultTimeZone", "Europe/Berlin"}}},
        {"the port", "serverPortLineEdit", QStringLiteral("50505"),
            {{"DefaultTimeZone", "Asia/Tokyo"}, {"ServerName", "127.0.0.1"}, {"ServerPort", "50505"}}},
    };
    const QString runLine = QStringLiteral(
        "The server name and port shown are this run's: ./setup.sh run set them for the local test server it "
        "started, and they are not in your settings. OK stores them there only if you change them.");
    // The console's place, shown to the client's other sessions, is written once the console has
    // been painted: the file is taken as it stands after that.
    const QString place = QStringLiteral("OpenWindows/%1").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(talvessa::test::waitUntil([&] { return QSettings().contains(place); }));
    const QByteArray before = ownFile();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString server;
        QString port;
        QString source;
        talvessa::test::ModalDriver driver;
        talvessa::test::ModalAnswer& answer = driver.next().run([&](QWidget* dialog) {
            server = dialog->findChild<QLineEdit*>(QStringLiteral("serverNameLineEdit"))->text();
            port = dialog->findChild<QLineEdit*>(QStringLiteral("serverPortLineEdit"))->text();
            const auto* label = dialog->findChild<QLabel*>(QStringLiteral("serverSourceLabel"));
            source = label && label->isVisible() ? label->text() : QString();
        });
        if (c.field)
            answer.fill(QLatin1String(c.field), c.value);
        answer.press(QStringLiteral("OK"));
        console()->networkSettings();
        talvessa::test::settle();
        ASSERT_TRUE(driver.verify());
        EXPECT_EQ(driver.titles(), QStringList {QStringLiteral("Network Settings")});
        EXPECT_EQ(server, QStringLiteral("127.0.0.1"));
        EXPECT_EQ(port, QStringLiteral("35235"));
        EXPECT_EQ(source, runLine);
        EXPECT_EQ(ownNetworkSettings(), c.stored);
        if (!c.field) {
            EXPECT_EQ(ownFile(), before) << "the user's own settings file was written";
        }

        // Back to the user's own zone alone, for the next case.
        QSettings own;
        own.remove(QStringLiteral("NetworkSettings"));
        own.setValue(QStringLiteral("NetworkSettings/DefaultTimeZone"), QStringLiteral("Asia/Tokyo"));
        own.sync();
    }
}

// A server of the user's own is his: the dialog says nothing of where it comes from.
TEST_F(NetworkSettingsAction, TheUsersOwnServerIsNotTheRuns)
{
    NetworkSettings().setServerName(QStringLiteral("talvessa.example"));
    NetworkSettingsDialog dialog(console());
    const auto* label = child<QLabel>(&dialog, "serverSourceLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->isVisibleTo(&dialog)) << label->text().toStdString();
    EXPECT_EQ(dialog.getServerName(), QStringLiteral("talvessa.example"));
}
