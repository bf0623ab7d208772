#include "gui/palettecolours.h"
#include "gui/window/clientstyle.h"

#include "support/legibility.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QRadioButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// The strongest edge a widget draws between what lies around a box and its inside: the contrast
// of its pixels with the base (inside a box) and the background around it, the lower of the two.
double strongestEdge(QWidget& widget, const QPalette& palette)
{
    const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor inside = palette.color(QPalette::Active, QPalette::Base);
    const QColor around = palette.color(QPalette::Active, widget.backgroundRole());
    double strongest = 1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel(image.pixel(x, y));
            strongest = std::max(strongest,
                std::min(palettecolours::contrast(pixel, inside), palettecolours::contrast(pixel, around)));
        }
    }
    return strongest;
}

struct BoxCase
{
    const char* name;
    // An unticked box alone, without a text.
    std::function<std::unique_ptr<QWidget>()> make;
};

} // namespace

TEST(ClientStyle, AnUntickedBoxStandsOutInTheLightAndTheDarkScheme)
{
    ClientStyle style;
    const BoxCase boxes[] = {
        {"check box", [] { return std::make_unique<QCheckBox>(); }},
        {"radio button", [] { return std::make_unique<QRadioButton>(); }},
        {"box of a tree's row",
            [] {
                auto tree = std::make_unique<QTreeWidget>();
                tree->setHeaderHidden(true);
                auto* item = new QTreeWidgetItem(tree.get());
                item->setCheckState(0, Qt::Unchecked);
                tree->resize(120, 60);
                return std::unique_ptr<QWidget>(std::move(tree));
            }},
    };
    const std::pair<const char*, QPalette> schemes[] = {
        {"light", style.standardPalette()},
        {"dark", talvessa::test::darkPalette()},
    };
    for (const auto& [scheme, palette] : schemes) {
        for (const BoxCase& box : boxes) {
            SCOPED_TRACE(std::string(box.name) + " in the " + scheme + " scheme");
            std::unique_ptr<QWidget> widget = box.make();
            widget->setStyle(&style);
            for (QWidget* child : widget->findChildren<QWidget*>())
                child->setStyle(&style);
            widget->setPalette(palette);
            if (!qobject_cast<QTreeWidget*>(widget.get()))
                widget->adjustSize();
            if (auto* tree = qobject_cast<QTreeWidget*>(widget.get()))
                EXPECT_GE(strongestEdge(*tree->viewport(), palette), palettecolours::IconContrast);
            else
                EXPECT_GE(strongestEdge(*widget, palette), palettecolours::IconContrast);
        }
    }
}
