#include "paletteiconengine.h"

#include "palettecolours.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPaintDevice>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// What an icon is drawn at for no particular size; and the sizes offered to those who ask (a
// window's icon for the window system).
constexpr int NominalSide = 32;
const QList<QSize> OfferedSizes {QSize(16, 16), QSize(22, 22), QSize(24, 24), QSize(32, 32), QSize(48, 48),
    QSize(64, 64), QSize(128, 128)};

// Sizes and modes drawn for one palette; beyond that the drawings start afresh.
constexpr int CacheLimit = 24;

quint64 cacheKey(const QSize& size, QIcon::Mode mode)
{
    return (quint64(quint32(size.width())) << 34) | (quint64(quint32(size.height())) << 4) | quint64(mode);
}

} // namespace

PaletteIconEngine::PaletteIconEngine(icondrawing::Recipe recipe, icondrawing::SvgLookup lookup, Ground ground)
    : m_recipe(std::move(recipe))
    , m_lookup(std::move(lookup))
    , m_ground(ground)
{ }

PaletteIconEngine::PaletteIconEngine(const PaletteIconEngine& other)
    : QIconEngine(other)
    , m_recipe(other.m_recipe)
    , m_lookup(other.m_lookup)
    , m_ground(other.m_ground)
    , m_missing(other.m_missing)
{ }

PaletteIconEngine::~PaletteIconEngine() = default;

icondrawing::Colours PaletteIconEngine::colours(
    const icondrawing::Recipe& recipe, const QPalette& palette, QIcon::Mode mode)
{
    if (mode == QIcon::Disabled) {
        // Fainter than an enabled icon, but never lost on what it is drawn on.
        const QList<QColor> grounds = QList<QColor> {palette.color(QPalette::Disabled, QPalette::Window),
                                          palette.color(QPalette::Disabled, QPalette::Base)}
            + palettecolours::buttonFaces(palette, QPalette::Disabled);
        const QColor faint = palettecolours::readableOn(
            palette.color(QPalette::Disabled, QPalette::WindowText), grounds,
            palette.color(QPalette::Active, QPalette::WindowText), palettecolours::DisabledContrast + 0.1);
        return {faint, faint, faint};
    }
    QList<QColor> backgrounds;
    QColor toward;
    if (mode == QIcon::Selected) {
        backgrounds = {palette.color(QPalette::Active, QPalette::Highlight)};
        toward = palette.color(QPalette::Active, QPalette::HighlightedText);
    } else {
        // The window, a text field or list (its rows alternate), and a button's face, raised,
        // pressed or ticked.
        backgrounds = QList<QColor> {palette.color(QPalette::Active, QPalette::Window),
                          palette.color(QPalette::Active, QPalette::Base),
                          palette.color(QPalette::Active, QPalette::AlternateBase)}
            + palettecolours::buttonFaces(palette);
        toward = palette.color(QPalette::Active, QPalette::WindowText);
    }
    // A little above the ratio, so that the colour keeps it once it is rounded into a picture; a
    // high-contrast scheme's icons stand as its text does.
    const double ratio = palettecolours::iconContrast(palette) + 0.1;
    // A recipe without a colour is drawn in the text colour.
    const QColor main = palettecolours::readableOn(
        recipe.colour.isValid() ? recipe.colour : toward, backgrounds, toward, ratio);
    const QColor badge = recipe.badgeColour.isValid()
        ? palettecolours::readableOn(recipe.badgeColour, backgrounds, toward, ratio)
        : main;
    return {main, main, badge};
}

QPixmap PaletteIconEngine::draw(const QSize& size, QIcon::Mode mode)
{
    if (size.isEmpty() || m_missing)
        return QPixmap();
    const QPalette palette = QGuiApplication::palette();
    if (palette.cacheKey() != m_paletteKey) {
        m_drawn.clear();
        m_paletteKey = palette.cacheKey();
    }
    const quint64 key = cacheKey(size, mode);
    if (const auto found = m_drawn.constFind(key); found != m_drawn.cend())
        return *found;

    const int side = std::min(size.width(), size.height());
    const QIcon::Mode shown
        = m_ground == Ground::Selection && mode != QIcon::Disabled ? QIcon::Selected : mode;
    const std::optional<QImage> drawn = icondrawing::draw(
        m_recipe, side, colours(m_recipe, palette, shown), icondrawing::Outline::Clear, m_lookup);
    if (!drawn) {
        m_missing = true;
        return QPixmap();
    }
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.drawImage(QPoint((size.width() - side) / 2, (size.height() - side) / 2), *drawn);
    }
    if (m_drawn.size() >= CacheLimit)
        m_drawn.clear();
    return *m_drawn.insert(key, QPixmap::fromImage(canvas));
}

void PaletteIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State)
{
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : qreal(1);
    QPixmap drawn
        = draw(QSize(int(std::lround(rect.width() * ratio)), int(std::lround(rect.height() * ratio))), mode);
    if (drawn.isNull())
        return;
    drawn.setDevicePixelRatio(ratio);
    painter->drawPixmap(rect.topLeft(), drawn);
}

QSize PaletteIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State)
{
    return size;
}

QPixmap PaletteIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State)
{
    return draw(size, mode);
}

QPixmap PaletteIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal)
{
    // The size asked for is already in device pixels.
    return draw(size, mode);
}

QString PaletteIconEngine::key() const
{
    return QStringLiteral("PaletteIconEngine");
}

QIconEngine* PaletteIconEngine::clone() const
{
    return new PaletteIconEngine(*this);
}

QList<QSize> PaletteIconEngine::availableSizes(QIcon::Mode, QIcon::State)
{
    return m_missing ? QList<QSize>() : OfferedSizes;
}

bool PaletteIconEngine::isNull()
{
    if (!m_missing && m_drawn.isEmpty())
        draw(QSize(NominalSide, NominalSide), QIcon::Normal);
    return m_missing;
}
