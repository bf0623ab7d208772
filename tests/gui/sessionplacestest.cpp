#include "gui/settings.h"

#include "support/settingsscope.h"
#include "support/waituntil.h"

#include <QCoreApplication>
#include <QPoint>
#include <QSettings>
#include <QSize>
#include <QVariant>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The place this process shows to the client's other sessions on this machine.
QVariantList published()
{
    return QSettings().value(QString("OpenWindows/%1").arg(QCoreApplication::applicationPid())).toList();
}

// A window placed at its stored geometry shows its place to the client's other sessions while it
// is shown, and takes it back as it goes. A shown window's place is written once the window has
// been painted: the test waits for it.
TEST(SessionPlaces, AShownWindowsPlaceIsPublishedAndWithdrawn)
{
    const talvessa::test::SettingsScope scope;
    auto window = std::make_unique<QWidget>();
    window->setObjectName("placedWindow");
    Settings().restoreWidgetGeometrySettings(
        window.get(), Settings::ObjectName, QSize(320, 200), QPoint(5, 6));
    EXPECT_TRUE(published().isEmpty()) << "a window not shown yet has no place to show";

    window->show();
    ASSERT_TRUE(talvessa::test::waitUntil([] { return !published().isEmpty(); }));
    EXPECT_EQ(published(), QVariantList {window->pos()});

    window->hide();
    EXPECT_TRUE(talvessa::test::waitUntil([] { return published().isEmpty(); }));

    // A window deleted while shown takes its place back too.
    window->show();
    ASSERT_TRUE(talvessa::test::waitUntil([] { return !published().isEmpty(); }));
    window.reset();
    EXPECT_TRUE(talvessa::test::waitUntil([] { return published().isEmpty(); }));
}

} // namespace
