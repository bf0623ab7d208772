// Renders the client's action icons and pictures from the Material Design icon set, following
// one mapping table (resource name, size, form, source icon, colour and an optional badge).
//
//   talvessa_iconrender <mapping table> <icon set directory> <output directory>
//
// Table lines, blank lines and lines starting with '#' aside:
//   <output path> <width>x<height> <form> <source> <colour> <badge|-> <badge colour|->
// A source names an icon of the set as "<group>/ic_<name>" (the largest production SVG is
// used). The forms: "single" draws the icon over the whole square; "stack" draws it twice, one
// copy behind the other, for plural objects; "banner" draws a picture: the icon large on a dark
// gradient, beside a row of the icons that the badge column lists, separated by commas.
// A badge is drawn small in the lower right corner. Output files are PNG, or JPEG for ".jpg", or
// for ".svg" a scalable drawing of the same picture (the single form only) made of the set's own
// paths, whose size is the nominal one its outline is measured at.

#include "gui/icondrawing.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

using Entry = icondrawing::Recipe;

void report(const QString& text)
{
    std::fprintf(stderr, "iconrender: %s\n", qPrintable(text));
}

class Renderer
{
public:
    explicit Renderer(const QString& iconRoot)
        : m_root(iconRoot)
    { }

    // The SVG file of "<group>/ic_<name>", preferring the most detailed drawing.
    QString svgPath(const QString& source) const
    {
        const qsizetype slash = source.indexOf(QLatin1Char('/'));
        if (slash <= 0 || source.contains(QLatin1String("..")))
            return {};
        const QString group = source.left(slash);
        const QString name = source.mid(slash + 1);
        for (const char* size : {"48px", "24px", "36px", "18px"}) {
            const QString path = QStringLiteral("%1/%2/svg/production/%3_%4.svg")
                                     .arg(m_root, group, name, QLatin1String(size));
            if (QFileInfo::exists(path))
                return path;
        }
        return {};
    }

    // The icon drawn in one colour into a transparent square of the given side.
    std::optional<QImage> glyph(const QString& source, int side, const QColor& colour) const
    {
        const QImage image = icondrawing::glyph(svgPath(source), side, colour);
        if (image.isNull()) {
            report(QStringLiteral("no usable SVG for %1").arg(source));
            return std::nullopt;
        }
        return image;
    }

    std::optional<QImage> render(const Entry& entry) const
    {
        if (entry.form == QLatin1String("banner"))
            return banner(entry);

        const int side = std::min(entry.size.width(), entry.size.height());
        const auto drawn
            = icondrawing::draw(entry, side, {entry.colour, entry.colour.lighter(135), entry.badgeColour},
                icondrawing::Outline::White, [this](const QString& source) { return svgPath(source); });
        if (!drawn) {
            report(QStringLiteral("no usable SVG for %1").arg(entry.source));
            return std::nullopt;
        }
        QImage image(entry.size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.drawImage(QPoint((entry.size.width() - side) / 2, (entry.size.height() - side) / 2), *drawn);
        return image;
    }

    // A picture: the main icon large at the left of a dark gradient, the badge icons in a row.
    std::optional<QImage> banner(const Entry& entry) const
    {
        const int width = entry.size.width();
        const int height = entry.size.height();
        QImage image(entry.size, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, width, height);
        gradient.setColorAt(0, QColor(0x26, 0x32, 0x38));
        gradient.setColorAt(1, QColor(0x45, 0x5a, 0x64));
        painter.fillRect(image.rect(), gradient);

        const int mainSide = height * 3 / 4;
        const auto main = glyph(entry.source, mainSide, entry.colour);
        if (!main)
            return std::nullopt;
        const int margin = (height - mainSide) / 2;
        painter.drawImage(QPoint(margin, margin), *main);

        if (!entry.badges.isEmpty()) {
            const int left = margin * 2 + mainSide;
            const int slot = (width - left - margin) / static_cast<int>(entry.badges.size());
            const int side = std::min(slot * 3 / 4, height / 3);
            for (int i = 0; i < entry.badges.size(); ++i) {
                const auto icon = glyph(entry.badges[i], side, entry.badgeColour);
                if (!icon)
                    return std::nullopt;
                painter.drawImage(QPoint(left + i * slot + (slot - side) / 2, (height - side) / 2), *icon);
            }
        }
        return image;
    }

    // The single form as an SVG document: the icon's shapes filled in its colour over the whole
    // square, the badge's in the lower right corner over a white outline of the badge's own
    // shapes, as the picture draws them.
    std::optional<QByteArray> scalable(const Entry& entry) const
    {
        if (entry.form != QLatin1String("single")) {
            report(QStringLiteral("only the single form can be drawn as SVG"));
            return std::nullopt;
        }
        const int side = std::min(entry.size.width(), entry.size.height());
        QByteArray document;
        QXmlStreamWriter out(&document);
        out.setAutoFormatting(true);
        out.writeStartDocument();
        out.writeStartElement(QStringLiteral("svg"));
        out.writeDefaultNamespace(QStringLiteral("http://www.w3.org/2000/svg"));
        out.writeAttribute(QStringLiteral("width"), QString::number(entry.size.width()));
        out.writeAttribute(QStringLiteral("height"), QString::number(entry.size.height()));
        out.writeAttribute(QStringLiteral("viewBox"),
            QStringLiteral("0 0 %1 %2").arg(entry.size.width()).arg(entry.size.height()));
        const QPointF origin((entry.size.width() - side) / 2.0, (entry.size.height() - side) / 2.0);
        if (!copyShapes(out, entry.source, origin, side, entry.colour, 0))
            return std::nullopt;
        if (!entry.badges.isEmpty()) {
            const int part = icondrawing::badgeSide(side);
            const QPointF corner = origin + QPointF(side - part, side - part);
            // The picture's outline lays the badge's white copy around it a given width in every
            // direction; a stroke of twice that width about the shapes covers the same ring.
            if (!copyShapes(
                    out, entry.badges.front(), corner, part, Qt::white, 2.0 * icondrawing::outlineWidth(side))
                || !copyShapes(out, entry.badges.front(), corner, part, entry.badgeColour, 0))
                return std::nullopt;
        }
        out.writeEndElement();
        out.writeEndDocument();
        return document;
    }

private:
    // Writes the shapes of an icon of the set as a group placed at the given point and scaled to
    // the given side, filled (and, for a positive outline, stroked that wide) in one colour.
    // Shapes the set leaves unpainted (fill="none", its bounding squares) are left out.
    bool copyShapes(QXmlStreamWriter& out, const QString& source, const QPointF& at, int side,
        const QColor& colour, double outline) const
    {
        const QString path = svgPath(source);
        QFile file(path);
        if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
            report(QStringLiteral("no usable SVG for %1").arg(source));
            return false;
        }
        QXmlStreamReader in(&file);
        if (!in.readNextStartElement() || in.name() != QLatin1String("svg")) {
            report(QStringLiteral("%1 is no SVG document").arg(path));
            return false;
        }
        const QStringList box = in.attributes()
                                    .value(QLatin1String("viewBox"))
                                    .toString()
                                    .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const double boxWidth = box.size() == 4 ? box[2].toDouble() : 0;
        if (boxWidth <= 0) {
            report(QStringLiteral("%1 has no view box").arg(path));
            return false;
        }
        const double scale = side / boxWidth;
        out.writeStartElement(QStringLiteral("g"));
        out.writeAttribute(QStringLiteral("transform"),
            QStringLiteral("translate(%1 %2) scale(%3) translate(%4 %5)")
                .arg(at.x())
                .arg(at.y())
                .arg(scale)
                .arg(-box[0].toDouble())
                .arg(-box[1].toDouble()));
        out.writeAttribute(QStringLiteral("fill"), colour.name());
        if (outline > 0) {
            out.writeAttribute(QStringLiteral("stroke"), colour.name());
            out.writeAttribute(QStringLiteral("stroke-width"), QString::number(outline / scale));
            out.writeAttribute(QStringLiteral("stroke-linejoin"), QStringLiteral("round"));
        }
        int depth = 0;
        int skipped = 0;
        while (!in.atEnd()) {
            const QXmlStreamReader::TokenType token = in.readNext();
            if (token == QXmlStreamReader::StartElement) {
                ++depth;
                if (skipped > 0 || in.attributes().value(QLatin1String("fill")) == QLatin1String("none")) {
                    ++skipped;
                    continue;
                }
                out.writeStartElement(in.name().toString());
                for (const QXmlStreamAttribute& attribute : in.attributes())
                    out.writeAttribute(attribute.name().toString(), attribute.value().toString());
            } else if (token == QXmlStreamReader::EndElement) {
                if (depth == 0)
                    break; // the document's own end
                --depth;
                if (skipped > 0)
                    --skipped;
                else
                    out.writeEndElement();
            }
        }
        out.writeEndElement();
        if (in.hasError()) {
            report(QStringLiteral("%1: %2").arg(path, in.errorString()));
            return false;
        }
        return true;
    }

    QString m_root;
};

} // namespace

int main(int argc, char** argv)
{
    // Painting into images needs no display, so build machines without one can run this.
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: %s <mapping table> <icon set directory> <output directory>\n", argv[0]);
        return 2;
    }

    QFile table(args[1]);
    if (!table.open(QIODevice::ReadOnly | QIODevice::Text)) {
        report(QStringLiteral("cannot open %1").arg(args[1]));
        return 1;
    }
    const auto entries = icondrawing::readTable(table, args[1], report);
    if (!entries)
        return 1;
    const Renderer renderer(args[2]);
    const QDir outputRoot(args[3]);

    int failures = 0;
    for (const Entry& entry : *entries) {
        const QString target = outputRoot.filePath(entry.output);
        bool written = false;
        if (entry.output.endsWith(QLatin1String(".svg"))) {
            const auto drawing = renderer.scalable(entry);
            QFile file(target);
            written = drawing && QDir().mkpath(QFileInfo(target).absolutePath())
                && file.open(QIODevice::WriteOnly | QIODevice::Truncate)
                && file.write(*drawing) == drawing->size() && file.flush();
        } else {
            const auto image = renderer.render(entry);
            const bool jpeg = entry.output.endsWith(QLatin1String(".jpg"));
            written = image && QDir().mkpath(QFileInfo(target).absolutePath())
                && image->save(target, jpeg ? "JPG" : "PNG", jpeg ? 90 : -1);
        }
        if (!written) {
            report(QStringLiteral("%1:%2: cannot render %3").arg(args[1]).arg(entry.line).arg(entry.output));
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
