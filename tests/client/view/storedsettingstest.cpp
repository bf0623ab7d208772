// Every value the client keeps in its settings store, read as the window that uses it reads it:
// a valid value is used, a missing one gives the default in silence, and one that breaks its rule
// (out of range, unknown, or not even of its kind) gives the default too, never a value made up
// from it, and the window that shows the setting says which stored value it did not use.

#include "client/view/console/networksettingsdialog.h"
#include "client/view/documents/documenteditoroptionsdialog.h"
#include "client/view/messages/messagebrowseroptionsdialog.h"
#include "gui/editor/picturedirectoriesdialog.h"
#include "gui/linguist.h"
#include "gui/settings.h"

#include "support/settingsscope.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPoint>
#include <QScreen>
#include <QSettings>
#include <QSize>
#include <QVariant>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The label in which a dialog names the stored values it did not use; empty when it names none.
template <typename Dialog> QString notUsedIn()
{
    Dialog dialog(nullptr);
    const auto* label = dialog.template findChild<QLabel*>(QStringLiteral("storedSettingsNotUsedLabel"));
    return label && label->isVisibleTo(&dialog) ? label->text() : QString();
}

template <typename Dialog> QVariant checked(const char* name)
{
    Dialog dialog(nullptr);
    const auto* button = dialog.template findChild<QAbstractButton*>(QLatin1String(name));
    return button ? QVariant(button->isChecked()) : QVariant();
}

// The area whose radio button the editor options show checked for the standard tool bar.
QVariant standardToolBarArea()
{
    DocumentEditorOptionsDialog dialog(nullptr);
    const struct
    {
        const char* suffix;
        int area;
    } areas[] = {{"Left", 1}, {"Right", 2}, {"Top", 4}, {"Bottom", 8}};
    for (const auto& area : areas) {
        const auto* button = dialog.findChild<QAbstractButton*>(
            QStringLiteral("standardToolBar") + QLatin1String(area.suffix));
        if (button && button->isChecked())
            return area.area;
    }
    return QVariant();
}

QString geometryKey(const char* what)
{
    const QSize area = QGuiApplication::primaryScreen()->availableGeometry().size();
    return QStringLiteral("storedWindow/geometry/%1x%2/%3")
        .arg(area.width())
        .arg(area.height())
        .arg(QLatin1String(what));
}

// A window restored from the store as every window of the client is.
QMainWindow* restored(QMainWindow& window)
{
    window.setObjectName(QStringLiteral("storedWindow"));
    Settings().restoreWidgetGeometrySettings(&window, Settings::ObjectName, QSize(640, 480), QPoint(64, 48));
    return &window;
}

// What a restored window says in its status bar of the stored size and place it did not use;
// empty when it says nothing.
QString notUsedInWindow()
{
    QMainWindow window;
    const auto* label = restored(window)->findChild<QLabel*>(QStringLiteral("storedSettingsNotUsedLabel"));
    return label && label->isVisibleTo(&window) ? label->text() : QString();
}

// The picture folders' dialog as the console's Picture Folders... opens it.
QString notUsedInPictureFolders()
{
    PictureDirectoriesDialog dialog;
    Settings settings;
    dialog.listStored(settings);
    const auto* label = dialog.findChild<QLabel*>(QStringLiteral("storedSettingsNotUsedLabel"));
    return label && label->isVisibleTo(&dialog) ? label->text() : QString();
}

// The folders the dialog lists, the home picture folder left out.
QVariant listedPictureFolders()
{
    PictureDirectoriesDialog dialog;
    Settings settings;
    dialog.listStored(settings);
    return QStringList(dialog.listedDirectories());
}

struct StoredCase
{
    const char* name;
    // Stores one value of the setting (an invalid QVariant stores nothing).
    std::function<void(const QVariant&)> store;
    // What the client makes of the store.
    std::function<QVariant()> read;
    // Where the user is told of a value not used; empty for a setting that is not told.
    std::function<QString()> told;
    // What a refusal names.
    QString named;
    QVariant valid;
    QVariant usedOfValid;
    QVariant invalid;
    QVariant garbage;
    QVariant fallback;
    // What the client makes of the invalid value when it is not the default.
    QVariant usedOfInvalid = QVariant();
    // Whether the invalid value is told: not when the client makes a value of it.
    bool invalidTold = true;
};

std::function<void(const QVariant&)> storeAt(const QString& key)
{
    return [key](const QVariant& value) {
        QSettings settings;
        settings.remove(key);
        if (value.isValid())
            settings.setValue(key, value);
        settings.sync();
    };
}

std::vector<StoredCase> storedCases()
{
    const QString editorDisplay = QStringLiteral("DocumentEditor/Options/StandardToolBarDisplay");
    const QString editorArea = QStringLiteral("DocumentEditor/Options/StandardToolBarArea");
    const QString activation = QStringLiteral("MessageBrowser/Options/ActivationMode");
    return {
        // Numbers and words come back from the settings file as texts.
        {"ServerName", storeAt(QStringLiteral("NetworkSettings/ServerName")),
            [] { return QVariant(NetworkSettingsDialog().getServerName()); },
            notUsedIn<NetworkSettingsDialog>, QStringLiteral("server name"),
            QStringLiteral("talvessa.example"), QStringLiteral("talvessa.example"),
            QStringLiteral("talvessa server"), QSize(3, 4), QString()},
        {"ServerPort", storeAt(QStringLiteral("NetworkSettings/ServerPort")),
            [] { return QVariant(NetworkSettingsDialog().getServerPort()); },
            notUsedIn<NetworkSettingsDialog>, QStringLiteral("server port"), QStringLiteral("8443"), 8443,
            QStringLiteral("4294967295999"), QStringLiteral("abc"), 1024},
        {"ServerPortBelowTheRange", storeAt(QStringLiteral("NetworkSettings/ServerPort")),
            [] { return QVariant(NetworkSettingsDialog().getServerPort()); },
            notUsedIn<NetworkSettingsDialog>, QStringLiteral("server port"), QStringLiteral("65535"), 65535,
            QStringLiteral("-1"), QSize(1, 1), 1024},
        {"DefaultTimeZone", storeAt(QStringLiteral("NetworkSettings/DefaultTimeZone")),
            [] { return QVariant(NetworkSettingsDialog().getDefaultTimeZone()); },
            notUsedIn<NetworkSettingsDialog>, QStringLiteral("default time zone"),
            QStringLiteral("Europe/Paris"), QStringLiteral("Europe/Paris"),
            QStringLiteral("Mars/Olympus_Mons"), QPoint(1, 2), QStringLiteral("America/New_York")},
        // The options are named in the words of the dialog that shows them.
        {"EditorToolBarDisplay", storeAt(editorDisplay),
            [] { return checked<DocumentEditorOptionsDialog>("standardToolBarDisplay"); },
            notUsedIn<DocumentEditorOptionsDialog>,
            QStringLiteral("choice whether to display the standard tool bar by default"),
            QStringLiteral("false"), false, QStringLiteral("2"), QStringLiteral("abc"), true},
        {"EditorToolBarArea", storeAt(editorArea), standardToolBarArea,
            notUsedIn<DocumentEditorOptionsDialog>, QStringLiteral("area of the standard tool bar"),
            QStringLiteral("8"), 8, QStringLiteral("3"), QStringLiteral("abc"), 4},
        {"EditorDockArea", storeAt(QStringLiteral("DocumentEditor/Options/RevisionHistoryDockWidgetArea")),
            [] {
                DocumentEditorOptionsDialog dialog(nullptr);
                const auto* left
                    = dialog.findChild<QAbstractButton*>(QStringLiteral("revisionHistoryDockWidgetLeft"));
                return left ? QVariant(left->isChecked()) : QVariant();
            },
            notUsedIn<DocumentEditorOptionsDialog>, QStringLiteral("area of the revision history dock"),
            QStringLiteral("2"), false, QStringLiteral("0"), QSize(1, 1), true},
        {"MessageBrowserActivationMode", storeAt(activation),
            [] { return QVariant(MessageBrowserOptionsDialog::GetActivationMode()); },
            notUsedIn<MessageBrowserOptionsDialog>, QStringLiteral("messages selection mode"),
            QStringLiteral("1"), 1, QStringLiteral("7"), QStringLiteral("abc"), 0},
        {"HomePageUrlIndex", storeAt(QStringLiteral("WebBrowser/Options/HomePageUrlIndex")),
            [] { return QVariant(Settings().getHomePageUrl()); }, nullptr, QString(), QStringLiteral("3"),
            Linguist::tr("HomePageChoice3Url"), QStringLiteral("9"), QStringLiteral("abc"),
            Linguist::tr("HomePageChoice1Url")},
        {"PictureDirectory",
            [](const QVariant& value) {
                Settings settings;
                settings.remove(QStringLiteral("MachineSettings/PictureDirectories"));
                if (value.isValid()) {
                    settings.setValue(QStringLiteral("MachineSettings/PictureDirectories/size"), 1);
                    settings.setValue(
                        QStringLiteral("MachineSettings/PictureDirectories/1/PictureDirectory"), value);
                }
                settings.sync();
            },
            listedPictureFolders, notUsedInPictureFolders, QStringLiteral("picture folder"),
            QStringLiteral("/pictures/trips"), QStringList {QStringLiteral("/pictures/trips")}, QString(),
            QSize(5, 6), QStringList()},
        {"WindowSize", storeAt(geometryKey("size")),
            [] {
                QMainWindow window;
                return QVariant(restored(window)->size());
            },
            notUsedInWindow, QStringLiteral("size of this window"), QSize(500, 400), QSize(500, 400),
            QSize(0, -3), QStringLiteral("abc"), QSize(640, 480)},
        // Every point is a place; one off the screen is brought onto it without a word.
        {"WindowPlace", storeAt(geometryKey("pos")),
            [] {
                QMainWindow window;
                return QVariant(restored(window)->pos());
            },
            notUsedInWindow, QStringLiteral("position of this window"), QPoint(20, 30), QPoint(20, 30),
            QPoint(-5000, -5000), QStringLiteral("banana"), QPoint(64, 48),
            QGuiApplication::primaryScreen()->availableGeometry().topLeft(), false},
    };
}

// The cases are made once the application runs (they read its screen and its translation); the
// table is instantiated over their names.
const char* const StoredCaseNames[] = {"ServerName", "ServerPort", "ServerPortBelowTheRange",
    "DefaultTimeZone", "EditorToolBarDisplay", "EditorToolBarArea", "EditorDockArea",
    "MessageBrowserActivationMode", "HomePageUrlIndex", "PictureDirectory", "WindowSize", "WindowPlace"};

class StoredSettings : public ::testing::TestWithParam<const char*>
{
protected:
    talvessa::test::ProgramIdentity m_identity;
    talvessa::test::SettingsScope m_settings;
};

TEST(StoredSettingsTable, NamesEveryCase)
{
    std::vector<std::string> names;
    for (const StoredCase& c : storedCases())
        names.emplace_back(c.name);
    EXPECT_EQ(names, std::vector<std::string>(std::begin(StoredCaseNames), std::end(StoredCaseNames)));
}

TEST_P(StoredSettings, AValueIsUsedOnlyWhenValidAndOneNotUsedIsTold)
{
    const std::vector<StoredCase> cases = storedCases();
    const auto found = std::find_if(
        cases.begin(), cases.end(), [](const StoredCase& c) { return std::string(c.name) == GetParam(); });
    ASSERT_NE(found, cases.end());
    const StoredCase& c = *found;
    const struct
    {
        const char* name;
        QVariant stored;
        QVariant used;
        bool told;
    } kinds[] = {
        {"valid", c.valid, c.usedOfValid, false},
        {"invalid", c.invalid, c.usedOfInvalid.isValid() ? c.usedOfInvalid : c.fallback, c.invalidTold},
        {"missing", QVariant(), c.fallback, false},
        {"garbage", c.garbage, c.fallback, true},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        c.store(kind.stored);
        EXPECT_EQ(c.read(), kind.used);
        if (!c.told)
            continue;
        const QString told = c.told();
        EXPECT_EQ(!told.isEmpty(), kind.told) << told.toStdString();
        if (kind.told) {
            // The setting named in words, not by a settings key the user never sees.
            EXPECT_TRUE(told.startsWith(QStringLiteral("The stored %1 \u201c").arg(c.named)))
                << told.toStdString();
            EXPECT_TRUE(told.contains(QStringLiteral("was not used"))) << told.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryStoredSetting, StoredSettings, ::testing::ValuesIn(StoredCaseNames),
    [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
