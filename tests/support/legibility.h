#pragma once

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QRect>
#include <QStringList>

class QWidget;

// Checks of what a window shows under a desktop set-up (a large font, a dark colour scheme, a
// high scale), each finding one line naming the widget: texts that do not fit the widget that
// holds them, icons that do not stand out from what they are drawn on, and windows larger than
// the screen.
namespace talvessa::test {

// A palette like a dark KDE colour scheme (Breeze Dark's colours, its selection a deeper blue), as
// a user who chose one gives every program. Its placeholder colour is the one Qt gives when a
// scheme names none, a half-transparent black, as KDE's desktop leaves it.
QPalette darkPalette();

// A palette like a black high-contrast scheme: white text on black, a yellow selection with black
// text. Its disabled texts are what Qt derives from a black window (black itself), and its
// placeholder colour is Qt's half-transparent black, as a desktop that sets only the main colours
// leaves them.
QPalette highContrastPalette();

// The labels, buttons and fields shown in the window whose text does not fit their geometry, by
// the metrics of their own font: a label's text its contents, a button's text and icon the room
// its style leaves for them, a field's line of text its height (and a spin box's or time edit's
// value its width).
QStringList unfitTexts(const QWidget* window);

// The icons shown in the window (of buttons, tool buttons, tabs, and the rows in view of its lists
// and trees) whose colours stand less than 3:1 from what they are drawn on, as the window draws
// it: the window, a button's face (a ticked one's too), a list's base, or the selection for a
// selected row; a disabled button's icon less than 2:1, which it keeps to be seen at all.
QStringList faintIcons(const QWidget* window);

// The texts shown in the window (of labels, buttons, check boxes, radio buttons and the titles of
// group boxes), measured in the window's picture, whose colour stands less than 4.5:1 from the
// background they are drawn on; a disabled one's less than 2:1.
QStringList faintTexts(const QWidget* window);

// The lowest contrast with the background of the colours that make up a tenth or more of the
// picture's ink (what it draws opaque, laid over the background); 1 for a picture that draws
// nothing.
double iconContrast(const QImage& picture, const QColor& background);

// How far two pictures of one control in two states (a button unpressed and pressed) stand apart,
// as the eye tells them: the contrast that their pixels reach, place by place, along at least a
// line as long as the pictures are tall; 1 for pictures alike.
double stateContrast(const QImage& before, const QImage& after);

// The window when its smallest size, with a title bar above it, does not fit the area (a screen's
// available area, less a panel): empty when it fits.
QStringList unfitWindow(const QWidget* window, const QRect& area);

// The window when its frame, title bar included, is not wholly inside the area (a screen's
// available area) where it stands now, with the pixels it is over each edge: empty when it is. A
// dialog whose frame is told without a title bar (the offscreen platform's) gets one above it, as
// a window manager puts it.
QStringList frameOffScreen(const QWidget* window, const QRect& area);

// The height a desktop's panel takes from a screen, which a window must leave free.
constexpr int PanelHeight = 40;

} // namespace talvessa::test
