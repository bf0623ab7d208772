/*
 * Tests the Settings class against a store of its own: picture folders, home page address and
 * window geometry. The fixture gives each test an empty store and points HOME at a temporary
 * folder, so nothing carries over from one test to the next. Values are often written through one
 * object and read through another, or through plain QSettings, which shows that they reach the
 * store and fixes the key layout. Window tests build their expected keys with screenKey(), because
 * geometry is filed by the size of the screen's available area.
 */
#include "gui/settings.h"

#include "support/settingsscope.h"
#include "support/settingswrites.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// An empty settings store and a home folder of the test's own.
class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        // Read before HOME is replaced, so that TearDown() can put it back for the tests that
        // follow in the same process.
        m_previousHome = qgetenv("HOME");
        qputenv("HOME", m_home.path().toUtf8());
    }
    void TearDown() override { qputenv("HOME", m_previousHome); }

    // Creates the folder that the home picture lookup finds, and returns its path. mkdir() fails
    // if the name is taken, so a test can call this only once, and only after removing a plain
    // file of that name.
    QString makePictures()
    {
        EXPECT_TRUE(QDir(m_home.path()).mkdir("Pictures"));
        return m_home.path() + "/Pictures";
    }

    // Declared before the home folder and therefore destroyed after it; both exist before SetUp()
    // runs.
    talvessa::test::SettingsScope m_scope;
    QTemporaryDir m_home;
    QByteArray m_previousHome;
};

// --- Picture folders ---------------------------------------------------------------------------

TEST_F(SettingsTest, FreshStoreHasNoPictureFolders)
{
    Settings settings;
    EXPECT_TRUE(settings.getPictureDirectories().isEmpty());
    // The temporary home has no Pictures folder yet. The lookup then gives an empty string, and
    // the search paths stay empty instead of holding one empty entry.
    EXPECT_EQ(settings.getHomePictureDirectory(), "");
    EXPECT_TRUE(settings.getPictureSearchPaths().isEmpty());
}

TEST_F(SettingsTest, HomePictureFolderOnlyWhenItIsAFolder)
{
    Settings settings;
    // A plain file takes the folder's place: the right name alone must not be enough.
    QFile file(m_home.path() + "/Pictures");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(settings.getHomePictureDirectory(), "");
    ASSERT_TRUE(file.remove());

    // The same Settings object now finds the folder, so the earlier empty answer was not kept.
    const QString pictures = makePictures();
    EXPECT_EQ(settings.getHomePictureDirectory(), pictures);
    EXPECT_EQ(settings.getPictureSearchPaths(), QList<QString> {pictures});
}

TEST_F(SettingsTest, PictureFoldersKeepTheirOrderInTheArray)
{
    {
        Settings settings;
        settings.setPictureDirectories({"/b", "/a", "/c"});
    }
    // QSettings arrays keep a size entry and number their elements from 1, so "/b" is element 1
    // and "/c" element 3.
    QSettings store;
    EXPECT_EQ(store.value("MachineSettings/PictureDirectories/size").toInt(), 3);
    EXPECT_EQ(store.value("MachineSettings/PictureDirectories/1/PictureDirectory").toString(), "/b");
    EXPECT_EQ(store.value("MachineSettings/PictureDirectories/3/PictureDirectory").toString(), "/c");
    EXPECT_EQ(Settings().getPictureDirectories(), (QList<QString> {"/b", "/a", "/c"}));
}

TEST_F(SettingsTest, ShorterListReplacesTheStoredOne)
{
    Settings settings;
    settings.setPictureDirectories({"/one", "/two", "/three"});
    settings.setPictureDirectories({"/four"});
    EXPECT_EQ(settings.getPictureDirectories(), QList<QString> {"/four"});
    // A size of 1 would already hide the old elements from a reader of the array. This checks that
    // element 3 is really gone from the store.
    EXPECT_FALSE(settings.contains("MachineSettings/PictureDirectories/3/PictureDirectory"));
    settings.setPictureDirectories({});
    EXPECT_TRUE(settings.getPictureDirectories().isEmpty());
}

TEST_F(SettingsTest, AddedPictureFoldersAreDeduplicatedCaseSensitively)
{
    // The second call finds the same text and adds nothing. The third differs only in its capital
    // P and is appended as a folder of its own.
    Settings settings;
    settings.addPictureDirectory("/home/pictures");
    settings.addPictureDirectory("/home/pictures");
    settings.addPictureDirectory("/home/Pictures");
    EXPECT_EQ(settings.getPictureDirectories(), (QList<QString> {"/home/pictures", "/home/Pictures"}));
}

TEST_F(SettingsTest, SearchPathsStartWithTheHomePictureFolder)
{
    const QString pictures = makePictures();
    Settings settings;
    settings.setPictureDirectories({"/stored", pictures});
    // Nothing is removed: the home folder stored again is listed twice.
    EXPECT_EQ(settings.getPictureSearchPaths(), (QList<QString> {pictures, "/stored", pictures}));
}

// --- Home page ---------------------------------------------------------------------------------

TEST_F(SettingsTest, HomePageFromIndexAndCustomAddress)
{
    // Index 0, or none, takes the custom address unless that is empty. Indexes 1 to 5 choose a
    // fixed page and ignore the custom address, as in "Three". Anything else, such as 6, -1 or
    // "many", falls back to the first page.
    const struct
    {
        const char* name;
        QVariant index; // invalid: not stored
        QVariant custom; // invalid: not stored
        QString expected; // a translation key, or the custom address itself
    } cases[] = {
        {"Fresh", QVariant(), QVariant(), "HomePageChoice1Url"},
        {"CustomAtIndexZero", 0, "https://intranet.example/", "https://intranet.example/"},
        {"CustomWithoutIndex", QVariant(), "https://intranet.example/", "https://intranet.example/"},
        {"EmptyCustom", 0, "", "HomePageChoice1Url"},
        {"One", 1, "https://intranet.example/", "HomePageChoice1Url"},
        {"Two", 2, QVariant(), "HomePageChoice2Url"},
        {"Three", 3, "https://intranet.example/", "HomePageChoice3Url"},
        {"Four", 4, QVariant(), "HomePageChoice4Url"},
        {"Five", 5, QVariant(), "HomePageChoice5Url"},
        {"Six", 6, QVariant(), "HomePageChoice1Url"},
        {"Seven", 7, QVariant(), "HomePageChoice1Url"},
        {"Negative", -1, QVariant(), "HomePageChoice1Url"},
        {"NotANumber", "many", QVariant(), "HomePageChoice1Url"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Settings settings;
        // The rows share one store, so the index and address of the row before must go, or a row
        // that stores neither would read them.
        settings.clear();
        if (c.index.isValid())
            settings.setValue("WebBrowser/Options/HomePageUrlIndex", c.index);
        if (c.custom.isValid())
            settings.setValue("WebBrowser/Options/HomePageCustomUrl", c.custom);
        // Translating the expected key as well keeps the comparison valid whether or not a
        // translation is installed. A custom address is compared as it stands.
        const QString expected = c.expected.startsWith("HomePageChoice")
            ? QCoreApplication::translate("Linguist", c.expected.toLatin1().constData())
            : c.expected;
        EXPECT_EQ(settings.getHomePageUrl(), expected);
    }
}

// --- Window geometry ---------------------------------------------------------------------------

class GeometryWindow : public QWidget
{
    Q_OBJECT
};

// Gives the key part for the widget's screen, for example "1920x1040". The available area leaves
// out space reserved for panels, so it can be smaller than the screen itself.
QString screenKey(const QWidget& widget)
{
    const QSize area = widget.screen()->availableGeometry().size();
    return QString("%1x%2").arg(area.width()).arg(area.height());
}

TEST_F(SettingsTest, GeometryOfAnUnseenScreenSizeIsTheDefault)
{
    {
        // Geometry stored for another screen size must not be used; the restore below has to fall
        // back to the defaults passed to it.
        QSettings store;
        store.setValue("GeometryWindow/geometry/1x1/size", QSize(10, 10));
        store.setValue("GeometryWindow/geometry/1x1/pos", QPoint(1, 1));
    }
    GeometryWindow window;
    Settings().restoreWidgetGeometrySettings(&window, Settings::ClassName, QSize(640, 480), QPoint(64, 48));
    EXPECT_EQ(window.size(), QSize(640, 480));
    EXPECT_EQ(window.pos(), QPoint(64, 48));
}

TEST_F(SettingsTest, GeometryIsKeptPerClassAndScreenSize)
{
    GeometryWindow window;
    // The window is never shown, so resize() and move() take effect at once and no window manager
    // alters the numbers.
    window.resize(700, 500);
    window.move(30, 40);
    Settings().saveWidgetGeometrySettings(&window, Settings::ClassName);

    // Q_OBJECT gives GeometryWindow a class name of its own in its meta-object. Without it the
    // name would be QWidget, the same as that of the plain window below.
    const QString group = "GeometryWindow/geometry/" + screenKey(window);
    QSettings store;
    EXPECT_EQ(store.value(group + "/size").toSize(), QSize(700, 500));
    EXPECT_EQ(store.value(group + "/pos").toPoint(), QPoint(30, 40));

    GeometryWindow restored;
    Settings().restoreWidgetGeometrySettings(&restored, Settings::ClassName, QSize(640, 480), QPoint(64, 48));
    EXPECT_EQ(restored.size(), QSize(700, 500));
    EXPECT_EQ(restored.pos(), QPoint(30, 40));

    // Another class keeps its own geometry.
    QWidget plain;
    Settings().restoreWidgetGeometrySettings(&plain, Settings::ClassName, QSize(320, 200), QPoint(5, 6));
    EXPECT_EQ(plain.size(), QSize(320, 200));
    EXPECT_EQ(plain.pos(), QPoint(5, 6));
}

TEST_F(SettingsTest, GeometryIsWrittenOnlyWhereItChanged)
{
    // The rows build on each other: each is compared with what the row before left in the store.
    // "moved" keeps the width of 710 from "resized", so only its position differs, and that alone
    // must cause a write.
    const struct
    {
        const char* name;
        QSize size;
        QPoint pos;
        bool written;
    } cases[] = {
        {"unchanged", QSize(700, 500), QPoint(30, 40), false},
        {"resized", QSize(710, 500), QPoint(30, 40), true},
        {"moved", QSize(710, 500), QPoint(31, 40), true},
        {"moved and resized", QSize(700, 510), QPoint(30, 41), true},
    };
    GeometryWindow window;
    window.resize(700, 500);
    window.move(30, 40);
    Settings().saveWidgetGeometrySettings(&window, Settings::ClassName);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new watcher for each row, made after the previous save, so that it reports only this
        // row's write.
        talvessa::test::SettingsWrites writes;
        // Without this check a watcher that failed to start would let the "unchanged" row pass for
        // the wrong reason.
        ASSERT_TRUE(writes.watching());
        window.resize(c.size);
        window.move(c.pos);
        Settings().saveWidgetGeometrySettings(&window, Settings::ClassName);
        EXPECT_EQ(writes.written(), c.written);
        const QString group = "GeometryWindow/geometry/" + screenKey(window);
        EXPECT_EQ(QSettings().value(group + "/size").toSize(), c.size);
        EXPECT_EQ(QSettings().value(group + "/pos").toPoint(), c.pos);
    }
}

TEST_F(SettingsTest, GeometryByObjectName)
{
    QWidget window;
    window.setObjectName("consoleWindow");
    window.resize(410, 310);
    Settings().saveWidgetGeometrySettings(&window, Settings::ObjectName);
    EXPECT_TRUE(QSettings().contains("consoleWindow/geometry/" + screenKey(window) + "/size"));
}

TEST_F(SettingsTest, NoNameStoresAndRestoresNothing)
{
    QWidget window;
    window.resize(410, 310);
    window.move(7, 8);
    Settings settings;
    settings.saveWidgetGeometrySettings(&window, Settings::ObjectName);
    settings.saveWidgetGeometrySettings(&window, static_cast<Settings::GroupName>(2));
    EXPECT_TRUE(settings.allKeys().isEmpty());

    // Geometry under the class name must not serve as a substitute when the object name is empty.
    settings.setValue("QWidget/geometry/" + screenKey(window) + "/size", QSize(100, 100));
    settings.restoreWidgetGeometrySettings(&window, Settings::ObjectName, QSize(640, 480), QPoint(64, 48));
    // Not even the defaults are applied: the window keeps the geometry it had.
    EXPECT_EQ(window.size(), QSize(410, 310));
    EXPECT_EQ(window.pos(), QPoint(7, 8));
    // A group left open on the early way out would prefix every later key used through this
    // object.
    EXPECT_EQ(settings.group(), "");
}

TEST_F(SettingsTest, OneProcessWideInstanceOverTheSameStore)
{
    ASSERT_NE(Settings::instance(), nullptr);
    EXPECT_EQ(Settings::instance(), Settings::instance());
    Settings().setPictureDirectories({"/shared"});
    // The list was written by a temporary object; sync() makes the lasting instance take in
    // changes from outside before it is read.
    Settings::instance()->sync();
    EXPECT_EQ(Settings::instance()->getPictureDirectories(), QList<QString> {"/shared"});
}

} // namespace

#include "settingstest.moc"
