#pragma once

#include <QColor>
#include <QList>
#include <QPalette>

// Colours that carry a meaning (a warning, an addition, a removal, an icon's hue) worked out from
// the palette in use, so that they stay readable under any colour scheme: a hue is kept where it
// already stands out from its background and otherwise drawn towards the palette's own text
// colour until it does. Contrast is the ratio of relative luminances used by the accessibility
// guidelines: 4.5 for text, 3 for icons and boundaries.
namespace palettecolours {

constexpr double TextContrast = 4.5;
constexpr double IconContrast = 3.0;

// The contrast ratio of two opaque colours, from 1 (the same) to 21 (black on white).
double contrast(const QColor& first, const QColor& second);

// The hue as it first stands at least `ratio` from every background when drawn towards `toward`
// (the text colour of those backgrounds); when `toward` itself does not, towards black or white.
QColor readableOn(const QColor& hue, const QList<QColor>& backgrounds, const QColor& toward, double ratio);

// A text colour for a warning or a failure (red) and for an addition or success (green), readable
// on the palette's given background role, drawn towards the matching text role.
QColor negativeText(const QPalette& palette, QPalette::ColorRole background = QPalette::Window);
QColor positiveText(const QPalette& palette, QPalette::ColorRole background = QPalette::Window);

} // namespace palettecolours
