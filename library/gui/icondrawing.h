#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QIODevice;

// How the client's icons are drawn from the icon set's vector drawings: one line of the icon
// table (resources/icons/iconmap.txt) names the picture, its size, its form, the drawing of the
// set it shows, its colour and an optional badge. The build draws the table into pictures
// (tools/iconrender) and the client draws the same lines again at the size, scale and palette in
// use (PaletteIconEngine); both draw through these functions. They need Qt Gui and Qt Svg alone.
namespace icondrawing {

struct Recipe
{
    int line = 0;
    QString output;
    QSize size;
    // "single": the drawing over the whole square; "stack": two copies, one behind the other, for
    // plural objects; "banner": a picture, the drawing beside a row of the badges.
    QString form;
    // A drawing of the set as "<group>/ic_<name>", or the path of an SVG file.
    QString source;
    QColor colour;
    QStringList badges;
    QColor badgeColour;
};

// Reads a table; each line that cannot be used is passed to `report` and fails the whole table.
std::optional<std::vector<Recipe>> readTable(
    QIODevice& device, const QString& name, const std::function<void(const QString&)>& report);

// The SVG file that draws a source, empty when there is none.
using SvgLookup = std::function<QString(const QString& source)>;

// The colours of a single or stack icon: its drawing, the copy behind it and the badge.
struct Colours
{
    QColor main;
    QColor back;
    QColor badge;
};

// What lies around the badge and the front copy of a stack, so that they stand apart from what
// they cover: a white ring (for pictures shown on any background), or nothing (the background
// shows through, whatever its colour).
enum class Outline { White, Clear };

// The drawing of one SVG file filled with one colour, in a transparent square of the given side;
// a null image when the file is no usable drawing.
QImage glyph(const QString& svgPath, int side, const QColor& colour);

// A single or stack recipe drawn into a transparent square of the given side; nullopt when one
// of its drawings is missing.
std::optional<QImage> draw(
    const Recipe& recipe, int side, const Colours& colours, Outline outline, const SvgLookup& lookup);

// The side of the badge and the width of the ring around it in a square of the given side.
int badgeSide(int side);
int outlineWidth(int side);

} // namespace icondrawing
