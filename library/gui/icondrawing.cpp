/*
 * Turns lines of the icon table into recipes, and recipes into pictures. Drawing asks the lookup
 * for an SVG file, renders it as a one-colour glyph and lays the glyphs on a transparent square
 * from back to front, with a ring beneath a piece that covers another. Sizes and offsets derive
 * from the side of the square in whole pixels, and a null glyph ends the drawing with nullopt.
 */
#include "icondrawing.h"

#include <QDir>
#include <QIODevice>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTextStream>

#include <algorithm>

namespace icondrawing {

namespace {

// Lays the ring around a drawing: the drawing's shape moved a given width in every direction,
// in white or cut out of what lies below.
void drawRing(QPainter& painter, const QPoint& at, const QImage& shape, int width, Outline outline)
{
    // Saved because the caller paints the piece itself next, which DestinationOut would turn into
    // erasing.
    painter.save();
    if (outline == Outline::Clear)
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    // A width of 1 draws 8 shifted copies, a width of 2 draws 24.
    for (int dx = -width; dx <= width; ++dx)
        for (int dy = -width; dy <= width; ++dy)
            if (dx != 0 || dy != 0)
                painter.drawImage(at + QPoint(dx, dy), shape);
    painter.restore();
}

} // namespace

std::optional<std::vector<Recipe>> readTable(
    QIODevice& device, const QString& name, const std::function<void(const QString&)>& report)
{
    std::vector<Recipe> entries;
    QTextStream in(&device);
    const QRegularExpression sizePattern(QStringLiteral("^(\\d+)x(\\d+)$"));
    const QRegularExpression blanks(QStringLiteral("\\s+"));
    bool good = true;
    // Counts blank and comment lines too, so that reports name the line's real place in the table.
    for (int number = 1; !in.atEnd(); ++number) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(blanks);
        // Reading goes on after a bad line, so one run reports all of them.
        const auto bad = [&](const QString& why) {
            report(QStringLiteral("%1:%2: %3").arg(name).arg(number).arg(why));
            good = false;
        };
        if (fields.size() != 7) {
            bad(QStringLiteral("expected 7 fields, found %1").arg(fields.size()));
            continue;
        }
        Recipe entry;
        entry.line = number;
        entry.output = fields[0];
        const auto size = sizePattern.match(fields[1]);
        // Text that does not match gives QSize(), which isEmpty() rejects below together with zero
        // sides such as 0x16.
        entry.size = size.hasMatch() ? QSize(size.captured(1).toInt(), size.captured(2).toInt()) : QSize();
        entry.form = fields[2];
        entry.source = fields[3];
        entry.colour = QColor::fromString(fields[4]);
        if (fields[5] != QLatin1String("-"))
            entry.badges = fields[5].split(QLatin1Char(','));
        entry.badgeColour = fields[6] == QLatin1String("-") ? QColor() : QColor::fromString(fields[6]);

        // Reports at most one fault for a line, the first in this order.
        if (entry.output.contains(QLatin1String("..")) || QDir::isAbsolutePath(entry.output))
            bad(QStringLiteral("output path must stay below the output directory"));
        else if (entry.size.isEmpty() || entry.size.width() > 4096 || entry.size.height() > 4096)
            bad(QStringLiteral("bad size %1").arg(fields[1]));
        else if (entry.form != QLatin1String("single") && entry.form != QLatin1String("stack")
            && entry.form != QLatin1String("banner"))
            bad(QStringLiteral("unknown form %1").arg(entry.form));
        else if (!entry.colour.isValid())
            bad(QStringLiteral("bad colour %1").arg(fields[4]));
        else if (!entry.badges.isEmpty() && !entry.badgeColour.isValid())
            bad(QStringLiteral("a badge needs a colour"));
        else
            entries.push_back(entry);
    }
    if (!good)
        return std::nullopt;
    return entries;
}

QImage glyph(const QString& svgPath, int side, const QColor& colour)
{
    if (svgPath.isEmpty() || side <= 0)
        return QImage();
    QSvgRenderer svg(svgPath);
    if (!svg.isValid())
        return QImage();
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    svg.render(&painter, QRectF(0, 0, side, side));
    // SourceIn keeps the alpha already drawn and replaces the colour, so the SVG serves as a mask
    // and its own colours do not show.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), colour);
    return image;
}

int badgeSide(int side)
{
    // Rounds down: a side of 48 gives 30, a side of 20 gives 12.
    return side * 5 / 8;
}

int outlineWidth(int side)
{
    // 96 gives 2; below 48 the division gives 0, and the ring is still one pixel wide.
    return std::max(1, side / 48);
}

std::optional<QImage> draw(
    const Recipe& recipe, int side, const Colours& colours, Outline outline, const SvgLookup& lookup)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const int ring = outlineWidth(side);
    const QString source = lookup(recipe.source);

    if (recipe.form == QLatin1String("stack")) {
        // With a side of 48 each copy is 36 wide, the back one at (0, 0) and the front one at (12,
        // 12).
        const int part = side * 3 / 4;
        const QImage back = glyph(source, part, colours.back);
        const QImage front = glyph(source, part, colours.main);
        if (back.isNull() || front.isNull())
            return std::nullopt;
        const QPoint at(side - part, side - part);
        painter.drawImage(QPoint(0, 0), back);
        // Must come between the two copies, so that it marks the back one and leaves the front
        // whole. Clearing uses just the shape's alpha, so the front copy serves; a white ring
        // needs a white glyph.
        drawRing(
            painter, at, outline == Outline::White ? glyph(source, part, Qt::white) : front, ring, outline);
        painter.drawImage(at, front);
    } else {
        const QImage main = glyph(source, side, colours.main);
        if (main.isNull())
            return std::nullopt;
        painter.drawImage(QPoint(0, 0), main);
    }

    if (!recipe.badges.isEmpty()) {
        const int part = badgeSide(side);
        // Draws the first badge of the list alone; at side 48 it is 30 wide and sits at (18, 18).
        const QString badgeSource = lookup(recipe.badges.front());
        const QImage badge = glyph(badgeSource, part, colours.badge);
        if (badge.isNull())
            return std::nullopt;
        const QPoint at(side - part, side - part);
        drawRing(painter, at, outline == Outline::White ? glyph(badgeSource, part, Qt::white) : badge, ring,
            outline);
        painter.drawImage(at, badge);
    }
    return image;
}

} // namespace icondrawing
