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
// What a disabled text or icon keeps from its background: less than an enabled one, so that the
// two are told apart, but never drawn in the background's own colour.
constexpr double DisabledContrast = 2.0;

// The contrast ratio of two opaque colours, from 1 (the same) to 21 (black on white).
double contrast(const QColor& first, const QColor& second);

// Whether the palette is a high-contrast scheme's: its window text stands from its window as far
// as black from white, or nearly (an ordinary light scheme's grey window leaves less).
bool highContrast(const QPalette& palette);

// What an enabled icon keeps from what it is drawn on under the palette: IconContrast, and as much
// as text (TextContrast) in a high-contrast scheme, whose user asked for icons as clear as its text.
double iconContrast(const QPalette& palette);

// The colour that marks a pressed (ticked) tool button, drawn around its face: the palette's
// selection colour where it stands IconContrast from the window and a button's faces, and
// otherwise drawn towards the window's text colour until it does.
QColor pressedMark(const QPalette& palette);

// The hue as it first stands at least `ratio` from every background when drawn towards `toward`
// (the text colour of those backgrounds); when `toward` itself does not, towards black or white.
QColor readableOn(const QColor& hue, const QList<QColor>& backgrounds, const QColor& toward, double ratio);

// The colours a style draws a button's face in, for the palette's group: the palette's button
// colour, lighter where the button rises from the window (Fusion lightens it, most in a dark
// scheme) and darker where it is pressed or ticked.
QList<QColor> buttonFaces(const QPalette& palette, QPalette::ColorGroup group = QPalette::Active);

// The palette with each disabled text colour (of the window, of a text field, of a button)
// standing at least DisabledContrast from the backgrounds it is drawn on, drawn towards the
// enabled text colour where it does not: a scheme that leaves it at its background's colour (a
// black high-contrast scheme, whose disabled colours Qt derives from black) would hide every
// disabled control. The palette as it stands when every one stands out already.
QPalette withVisibleDisabled(const QPalette& palette);

// A text colour for a warning or a failure (red) and for an addition or success (green), readable
// on the palette's given background role, drawn towards the matching text role.
QColor negativeText(const QPalette& palette, QPalette::ColorRole background = QPalette::Window);
QColor positiveText(const QPalette& palette, QPalette::ColorRole background = QPalette::Window);

} // namespace palettecolours
