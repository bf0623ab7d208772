#include "gui/icondrawing.h"
#include "gui/itemicons.h"

#include "support/legibility.h"
#include "support/lookscope.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QPalette>
#include <QPixmap>
#include <QStyle>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using talvessa::test::iconContrast;
using talvessa::test::PaletteScope;

// The resource paths of the icons of the client's icon table, and one drawing of the icon
// catalogue that the editors' icon tool bar shows.
QStringList iconPaths()
{
    QFile file(QStringLiteral(":icons/iconmap.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList paths;
    const auto table = icondrawing::readTable(file, file.fileName(), [](const QString&) {});
    for (const icondrawing::Recipe& recipe : table.value_or(std::vector<icondrawing::Recipe>())) {
        if (recipe.form != QLatin1String("banner"))
            paths << QLatin1Char(':') + recipe.output;
    }
    paths << QStringLiteral(":/content/icons/default/action/svg/production/24px/ic_3d_rotation_24px.svg");
    return paths;
}

struct Scheme
{
    const char* name;
    QPalette palette;
    // What an enabled icon keeps from its ground: a high-contrast scheme's as much as its text.
    double enabledFloor = 3.0;
};

// What an icon is drawn on, and how: its mode there.
struct Ground
{
    const char* name;
    QIcon::Mode mode;
    QPalette::ColorRole role;
    // What the icon must keep from its ground: a disabled one less than an enabled one, but it
    // stays to be seen.
    double floor = 3.0;
};

const Ground Grounds[] = {
    {"tool bar", QIcon::Normal, QPalette::Window},
    {"list", QIcon::Normal, QPalette::Base},
    {"button", QIcon::Normal, QPalette::Button},
    {"selected row", QIcon::Selected, QPalette::Highlight},
    {"disabled tool bar button", QIcon::Disabled, QPalette::Window, 2.0},
    {"disabled list row", QIcon::Disabled, QPalette::Base, 2.0},
};

} // namespace

TEST(ItemIcons, EveryIconStandsOutFromWhatItIsDrawnOnInEveryScheme)
{
    const QStringList paths = iconPaths();
    ASSERT_GT(paths.size(), 100);
    const Scheme schemes[] = {
        {"light", QApplication::style()->standardPalette()},
        {"dark", talvessa::test::darkPalette()},
        {"high-contrast", talvessa::test::highContrastPalette(), 4.5},
    };
    for (const Scheme& scheme : schemes) {
        const PaletteScope scope(scheme.palette);
        for (const Ground& ground : Grounds) {
            const QColor background = scheme.palette.color(
                ground.mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active, ground.role);
            for (const QString& path : paths) {
                SCOPED_TRACE(QStringLiteral("%1 on a %2 in the %3 scheme")
                                 .arg(path, QLatin1String(ground.name), QLatin1String(scheme.name))
                                 .toStdString());
                const QPixmap pixmap = itemicons::icon(path).pixmap(QSize(24, 24), 1.0, ground.mode);
                ASSERT_FALSE(pixmap.isNull());
                EXPECT_GE(iconContrast(pixmap.toImage(), background),
                    ground.mode == QIcon::Disabled ? ground.floor
                                                   : std::max(ground.floor, scheme.enabledFloor));
            }
        }
    }
}

TEST(ItemIcons, AreDrawnInTheDevicePixelsOfEveryScale)
{
    const QStringList paths = iconPaths();
    ASSERT_FALSE(paths.isEmpty());
    for (const qreal scale : {1.0, 1.25, 1.5, 2.0, 3.0}) {
        for (const QString& path : paths) {
            SCOPED_TRACE(QStringLiteral("%1 at %2").arg(path).arg(scale).toStdString());
            const QPixmap pixmap = itemicons::icon(path).pixmap(QSize(24, 24), scale);
            const int side = int(std::lround(24 * scale));
            EXPECT_EQ(pixmap.size(), QSize(side, side));
            EXPECT_DOUBLE_EQ(pixmap.devicePixelRatio(), double(side) / 24);
        }
    }
}

TEST(ItemIcons, FollowThePaletteWhenItChanges)
{
    const QString path = QStringLiteral(":icons/32x32/folder.png");
    const QIcon icon = itemicons::icon(path);
    const auto drawn = [&icon] { return icon.pixmap(QSize(24, 24), 1.0).toImage(); };
    QImage light;
    {
        const PaletteScope scope(QApplication::style()->standardPalette());
        light = drawn();
    }
    const PaletteScope scope(talvessa::test::darkPalette());
    // The same icon object draws anew for the palette in use, readable on the dark window.
    EXPECT_NE(drawn(), light);
    EXPECT_GE(iconContrast(drawn(), talvessa::test::darkPalette().color(QPalette::Window)), 3.0);
}

TEST(ItemIcons, AnImageOutsideTheTableIsShownAsItStands)
{
    EXPECT_FALSE(itemicons::icon(QStringLiteral(":images/login.jpg")).isNull());
    EXPECT_TRUE(
        itemicons::icon(QStringLiteral(":icons/32x32/no_such_icon.png")).pixmap(QSize(24, 24)).isNull());
}
