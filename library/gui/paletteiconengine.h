#pragma once

#include "icondrawing.h"

#include <QHash>
#include <QIconEngine>
#include <QPalette>

// Draws one icon of the icon table from the set's vector drawings at the very size and device
// pixel ratio asked for, so that it is sharp at any scale, in colours taken from the application's
// palette: each colour of the table keeps its hue where it stands out from the window, the base,
// the alternate base and a button's faces (3:1, 4.5:1 in a high-contrast scheme;
// palettecolours::buttonFaces, palettecolours::iconContrast) and is otherwise
// drawn towards the window's text colour; on a selection, towards the selection's text colour;
// disabled, it is the palette's disabled text colour, drawn towards the text colour where it
// would not stand 2:1 from the window, the base and a button's faces. The badge is set apart by a
// ring cut out of the drawing, so that whatever lies beneath shows through. An icon that always
// stands on the selection's colour (the arrows of a calendar's title) takes the selection's
// colours in every mode but Disabled. What it drew for the current palette is kept. GUI thread
// only.
class PaletteIconEngine : public QIconEngine
{
public:
    enum class Ground { Window, Selection };

    PaletteIconEngine(
        icondrawing::Recipe recipe, icondrawing::SvgLookup lookup, Ground ground = Ground::Window);
    ~PaletteIconEngine() override;

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    QString key() const override;
    QIconEngine* clone() const override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    bool isNull() override;

    // The colours of the recipe in the palette for the mode.
    static icondrawing::Colours colours(
        const icondrawing::Recipe& recipe, const QPalette& palette, QIcon::Mode mode);

private:
    PaletteIconEngine(const PaletteIconEngine& other);

    // The icon drawn into a square of the given side, in device pixels, centred in `size`.
    QPixmap draw(const QSize& size, QIcon::Mode mode);

    icondrawing::Recipe m_recipe;
    icondrawing::SvgLookup m_lookup;
    Ground m_ground;
    // By size and mode, for the palette of the given cache key.
    QHash<quint64, QPixmap> m_drawn;
    qint64 m_paletteKey = 0;
    bool m_missing = false;
};
