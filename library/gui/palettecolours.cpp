#include "palettecolours.h"

#include <algorithm>
#include <cmath>

namespace palettecolours {

namespace {

// The hues of a warning and a success, as the icons' badges draw them.
const QColor NegativeHue(0xc6, 0x28, 0x28);
const QColor PositiveHue(0x2e, 0x7d, 0x32);

// Steps along the way from the hue to the colour it is drawn towards.
constexpr int MixSteps = 64;

double channel(double value)
{
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

QColor mix(const QColor& from, const QColor& to, double share)
{
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    const auto blend = [share](int x, int y) { return int(std::lround(x + (y - x) * share)); };
    return QColor(blend(a.red(), b.red()), blend(a.green(), b.green()), blend(a.blue(), b.blue()));
}

bool standsOut(const QColor& colour, const QList<QColor>& backgrounds, double ratio)
{
    return std::all_of(backgrounds.cbegin(), backgrounds.cend(),
        [&](const QColor& background) { return contrast(colour, background) >= ratio; });
}

// The text role that goes with a background role.
QPalette::ColorRole textRoleOn(QPalette::ColorRole background)
{
    switch (background) {
    case QPalette::Base:
    case QPalette::AlternateBase:
        return QPalette::Text;
    case QPalette::Button:
        return QPalette::ButtonText;
    case QPalette::Highlight:
        return QPalette::HighlightedText;
    case QPalette::ToolTipBase:
        return QPalette::ToolTipText;
    default:
        return QPalette::WindowText;
    }
}

QColor meaningful(const QColor& hue, const QPalette& palette, QPalette::ColorRole background)
{
    return readableOn(hue, {palette.color(QPalette::Active, background)},
        palette.color(QPalette::Active, textRoleOn(background)), TextContrast);
}

} // namespace

double contrast(const QColor& first, const QColor& second)
{
    const double a = luminance(first) + 0.05;
    const double b = luminance(second) + 0.05;
    return a > b ? a / b : b / a;
}

bool highContrast(const QPalette& palette)
{
    // Black on a white window is 21:1, black on Fusion's light grey one 18:1.
    constexpr double HighContrastWindow = 19.5;
    return contrast(palette.color(QPalette::Active, QPalette::WindowText),
               palette.color(QPalette::Active, QPalette::Window))
        >= HighContrastWindow;
}

double iconContrast(const QPalette& palette)
{
    return highContrast(palette) ? TextContrast : IconContrast;
}

QColor pressedMark(const QPalette& palette)
{
    // A little above the ratio, so that the colour keeps it once it is rounded into a picture.
    return readableOn(palette.color(QPalette::Active, QPalette::Highlight),
        QList<QColor> {palette.color(QPalette::Active, QPalette::Window)} + buttonFaces(palette),
        palette.color(QPalette::Active, QPalette::WindowText), IconContrast + 0.1);
}

QColor readableOn(const QColor& hue, const QList<QColor>& backgrounds, const QColor& toward, double ratio)
{
    if (standsOut(hue, backgrounds, ratio))
        return hue.toRgb();
    for (const QColor& target : {toward, QColor(Qt::black), QColor(Qt::white)}) {
        if (!standsOut(target, backgrounds, ratio))
            continue;
        for (int step = 1; step <= MixSteps; ++step) {
            const QColor mixed = mix(hue, target, double(step) / MixSteps);
            if (standsOut(mixed, backgrounds, ratio))
                return mixed;
        }
    }
    // No colour stands out from every background (backgrounds far apart): the text colour at least.
    return toward.toRgb();
}

QList<QColor> buttonFaces(const QPalette& palette, QPalette::ColorGroup group)
{
    const QColor button = palette.color(group, QPalette::Button);
    return {button, button.lighter(140), button.darker(120)};
}

QPalette withVisibleDisabled(const QPalette& palette)
{
    const struct
    {
        QPalette::ColorRole text;
        QList<QPalette::ColorRole> backgrounds;
    } pairs[] = {
        {QPalette::WindowText, {QPalette::Window, QPalette::Button}},
        {QPalette::Text, {QPalette::Base, QPalette::Window}},
        {QPalette::ButtonText, {QPalette::Button, QPalette::Window}},
    };
    QPalette visible = palette;
    for (const auto& pair : pairs) {
        const QColor faint = palette.color(QPalette::Disabled, pair.text);
        QList<QColor> backgrounds;
        for (const QPalette::ColorRole background : pair.backgrounds)
            backgrounds << palette.color(QPalette::Disabled, background);
        // A button's text stands on its face, which the style draws a shade off its colour.
        if (pair.text == QPalette::ButtonText)
            backgrounds << buttonFaces(palette, QPalette::Disabled);
        // A half-transparent colour is judged as it shows over its background.
        const QColor shown = faint.alpha() == 255 ? faint : mix(backgrounds.first(), faint, faint.alphaF());
        if (standsOut(shown, backgrounds, DisabledContrast))
            continue;
        // A little above the ratio: a style draws some backgrounds a shade off the palette's (a
        // group box, a pressed button).
        visible.setColor(QPalette::Disabled, pair.text,
            readableOn(
                shown, backgrounds, palette.color(QPalette::Active, pair.text), DisabledContrast + 0.3));
    }
    return visible;
}

QColor negativeText(const QPalette& palette, QPalette::ColorRole background)
{
    return meaningful(NegativeHue, palette, background);
}

QColor positiveText(const QPalette& palette, QPalette::ColorRole background)
{
    return meaningful(PositiveHue, palette, background);
}

} // namespace palettecolours
