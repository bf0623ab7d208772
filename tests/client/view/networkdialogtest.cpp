// The logon and network-settings dialogs: what they show from the stored network settings and
// what they give back.

#include "client/view/console/logondialog.h"
#include "client/view/console/networksettingsdialog.h"

#include "network/networksettings.h"

#include "support/settingsscope.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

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
