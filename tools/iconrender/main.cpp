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
// A badge is drawn small in the lower right corner. Output files are PNG, or JPEG for ".jpg".

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

struct Entry
{
    int line = 0;
    QString output;
    QSize size;
    QString form;
    QString source;
    QColor colour;
    QStringList badges;
    QColor badgeColour;
};

void report(const QString& text)
{
    std::fprintf(stderr, "iconrender: %s\n", qPrintable(text));
}

std::optional<std::vector<Entry>> readTable(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        report(QStringLiteral("cannot open %1").arg(path));
        return std::nullopt;
    }
    std::vector<Entry> entries;
    QTextStream in(&file);
    const QRegularExpression sizePattern(QStringLiteral("^(\\d+)x(\\d+)$"));
    bool good = true;
    for (int number = 1; !in.atEnd(); ++number) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QRegularExpression(QStringLiteral("\\s+")));
        const auto bad = [&](const QString& why) {
            report(QStringLiteral("%1:%2: %3").arg(path).arg(number).arg(why));
            good = false;
        };
        if (fields.size() != 7) {
            bad(QStringLiteral("expected 7 fields, found %1").arg(fields.size()));
            continue;
        }
        Entry entry;
        entry.line = number;
        entry.output = fields[0];
        const auto size = sizePattern.match(fields[1]);
        entry.size = size.hasMatch() ? QSize(size.captured(1).toInt(), size.captured(2).toInt()) : QSize();
        entry.form = fields[2];
        entry.source = fields[3];
        entry.colour = QColor(fields[4]);
        if (fields[5] != QLatin1String("-"))
            entry.badges = fields[5].split(QLatin1Char(','));
        entry.badgeColour = fields[6] == QLatin1String("-") ? QColor() : QColor(fields[6]);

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
        const QString path = svgPath(source);
        QSvgRenderer svg(path);
        if (path.isEmpty() || !svg.isValid()) {
            report(QStringLiteral("no usable SVG for %1").arg(source));
            return std::nullopt;
        }
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        svg.render(&painter, QRectF(0, 0, side, side));
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), colour);
        return image;
    }

    // Draws the glyph with a thin white outline, so that it stays readable over what lies below.
    static void drawOutlined(
        QPainter& painter, const QPoint& at, const QImage& glyph, const QImage& halo, int width)
    {
        for (int dx = -width; dx <= width; ++dx)
            for (int dy = -width; dy <= width; ++dy)
                if (dx != 0 || dy != 0)
                    painter.drawImage(at + QPoint(dx, dy), halo);
        painter.drawImage(at, glyph);
    }

    std::optional<QImage> render(const Entry& entry) const
    {
        if (entry.form == QLatin1String("banner"))
            return banner(entry);

        const int side = std::min(entry.size.width(), entry.size.height());
        const int outline = std::max(1, side / 48);
        QImage image(entry.size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        const QPoint origin((entry.size.width() - side) / 2, (entry.size.height() - side) / 2);

        if (entry.form == QLatin1String("stack")) {
            const int part = side * 3 / 4;
            const auto back = glyph(entry.source, part, entry.colour.lighter(135));
            const auto front = glyph(entry.source, part, entry.colour);
            const auto halo = glyph(entry.source, part, Qt::white);
            if (!back || !front || !halo)
                return std::nullopt;
            painter.drawImage(origin, *back);
            drawOutlined(painter, origin + QPoint(side - part, side - part), *front, *halo, outline);
        } else {
            const auto main = glyph(entry.source, side, entry.colour);
            if (!main)
                return std::nullopt;
            painter.drawImage(origin, *main);
        }

        if (!entry.badges.isEmpty()) {
            const int part = side * 5 / 8;
            const auto badge = glyph(entry.badges.front(), part, entry.badgeColour);
            const auto halo = glyph(entry.badges.front(), part, Qt::white);
            if (!badge || !halo)
                return std::nullopt;
            drawOutlined(painter, origin + QPoint(side - part, side - part), *badge, *halo, outline);
        }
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

private:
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

    const auto entries = readTable(args[1]);
    if (!entries)
        return 1;
    const Renderer renderer(args[2]);
    const QDir outputRoot(args[3]);

    int failures = 0;
    for (const Entry& entry : *entries) {
        const auto image = renderer.render(entry);
        const QString target = outputRoot.filePath(entry.output);
        const bool jpeg = entry.output.endsWith(QLatin1String(".jpg"));
        if (!image || !QDir().mkpath(QFileInfo(target).absolutePath())
            || !image->save(target, jpeg ? "JPG" : "PNG", jpeg ? 90 : -1)) {
            report(QStringLiteral("%1:%2: cannot render %3").arg(args[1]).arg(entry.line).arg(entry.output));
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
