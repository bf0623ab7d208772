#include "gui/palettecolours.h"
#include "gui/window/clientstyle.h"

#include "support/legibility.h"
#include "support/lookscope.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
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

// The disabled texts of the application's palette stay visible (2:1 at least) on what they are
// drawn on, whether the program sets the palette or the desktop's theme gives it, and a scheme
// whose own disabled colours stand out already is left as it is.
TEST(ClientStyle, KeepsTheDisabledTextsOfEverySchemeVisible)
{
    const QPalette before = QApplication::palette();
    QApplication::setStyle(new ClientStyle);
    const std::pair<const char*, QPalette> schemes[] = {
        {"light", QApplication::style()->standardPalette()},
        {"dark", talvessa::test::darkPalette()},
        {"high-contrast", talvessa::test::highContrastPalette()},
    };
    const std::pair<QPalette::ColorRole, QPalette::ColorRole> pairs[] = {
        {QPalette::WindowText, QPalette::Window},
        {QPalette::Text, QPalette::Base},
        {QPalette::ButtonText, QPalette::Button},
    };
    for (const auto& [scheme, palette] : schemes) {
        SCOPED_TRACE(scheme);
        const talvessa::test::PaletteScope scope(palette);
        QPalette themed = palette;
        QApplication::style()->polish(themed);
        for (const QPalette& shown : {QApplication::palette(), themed}) {
            for (const auto& [text, background] : pairs) {
                EXPECT_GE(palettecolours::contrast(shown.color(QPalette::Disabled, text),
                              shown.color(QPalette::Disabled, background)),
                    palettecolours::DisabledContrast);
                // The enabled colours are the scheme's own.
                EXPECT_EQ(shown.color(QPalette::Active, text), palette.color(QPalette::Active, text));
            }
        }
    }
    // The dark scheme's own disabled text stands out enough: it is kept.
    const QPalette dark = talvessa::test::darkPalette();
    EXPECT_EQ(palettecolours::withVisibleDisabled(dark).color(QPalette::Disabled, QPalette::WindowText),
        dark.color(QPalette::Disabled, QPalette::WindowText));
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setPalette(before);
}

// A field's edge stands out from its inside and from the window around it in every scheme, a
// black high-contrast one too, where Fusion's edge is black on black; a disabled field's stays
// to be seen.
TEST(ClientStyle, EveryFieldShowsItsEdgeInEveryScheme)
{
    ClientStyle style;
    const std::pair<const char*, std::function<std::unique_ptr<QWidget>()>> fields[] = {
        {"line edit", [] { return std::make_unique<QLineEdit>(); }},
        {"spin box", [] { return std::make_unique<QSpinBox>(); }},
        {"combo box",
            [] {
                auto combo = std::make_unique<QComboBox>();
                combo->addItem(QStringLiteral("Minutes"));
                return std::unique_ptr<QWidget>(std::move(combo));
            }},
    };
    const std::pair<const char*, QPalette> schemes[] = {
        {"light", style.standardPalette()},
        {"dark", talvessa::test::darkPalette()},
        {"high-contrast", talvessa::test::highContrastPalette()},
    };
    for (const auto& [scheme, palette] : schemes) {
        for (const auto& [name, make] : fields) {
            for (const bool enabled : {true, false}) {
                SCOPED_TRACE(
                    std::string(name) + (enabled ? "" : " (disabled)") + " in the " + scheme + " scheme");
                std::unique_ptr<QWidget> field = make();
                field->setStyle(&style);
                for (QWidget* child : field->findChildren<QWidget*>())
                    child->setStyle(&style);
                field->setPalette(palette);
                field->setEnabled(enabled);
                field->resize(field->sizeHint());
                const QPalette::ColorGroup group = enabled ? QPalette::Active : QPalette::Disabled;
                const QImage image = field->grab().toImage().convertToFormat(QImage::Format_RGB32);
                // The edge alone: what the field shows inside (its text, its arrows) is not its edge.
                const int ring = 2;
                double strongest = 1;
                for (int y = 0; y < image.height(); ++y) {
                    for (int x = 0; x < image.width(); ++x) {
                        if (x >= ring && y >= ring && x < image.width() - ring && y < image.height() - ring)
                            continue;
                        const QColor pixel(image.pixel(x, y));
                        strongest = std::max(strongest,
                            std::min(palettecolours::contrast(pixel, palette.color(group, QPalette::Window)),
                                palettecolours::contrast(pixel, palette.color(group, QPalette::Base))));
                    }
                }
                EXPECT_GE(
                    strongest, enabled ? palettecolours::IconContrast : palettecolours::DisabledContrast);
            }
        }
    }
}
