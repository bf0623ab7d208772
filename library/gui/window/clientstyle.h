#pragma once

#include <QHash>
#include <QIcon>
#include <QProxyStyle>

// The style the client draws every window in: Fusion, with its standard icons (the float and
// close buttons of dock widgets, the extension arrow of tool bars and the like) made once and
// shared. Fusion makes such an icon anew for every widget that asks, and the pixmaps drawn from
// an icon stay in Qt's pixmap cache under that icon's own key, so every window left its own
// behind at its close. The icons of those that stand for actions (closing a dock, the tool bar's
// extension, a calendar's month arrows) are drawn from the icon set for the palette in use, as
// the client's own icons are (itemicons).
// The boxes of check boxes and radio buttons (in the lists and trees too), the fields (line edits,
// spin boxes, combo boxes) and the frames of the views get an edge that stands 3:1 from their
// inside and from what is around them in any palette (2:1 disabled): Fusion draws it a shade off
// the window's colour, which vanishes in a dark or a black scheme. A calendar's weekend days take the
// palette's warning colour rather than Qt's pure red, which a dark base leaves hard to read.
// A pressed (ticked) tool button (Bold, an alignment) shows a mark around its face that stands
// 3:1 from the tool bar in any palette (palettecolours::pressedMark), where Fusion's darker face
// hardly differs from a raised one.
// A list, tree, table or text view that has the keyboard focus shows it by its frame, drawn in
// the palette's highlight, even before it has a current item to mark.
// The application's palette, whether a desktop's theme or the program sets it, keeps its disabled
// texts visible (palettecolours::withVisibleDisabled), and the disabled icons with them.
// GUI thread only.
class ClientStyle : public QProxyStyle
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClientStyle)

public:
    ClientStyle();
    ~ClientStyle() override;

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
        const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    void polish(QWidget* widget) override;
    void polish(QPalette& palette) override;
    void polish(QApplication* application) override;
    using QProxyStyle::polish;
    void unpolish(QWidget* widget) override;
    void unpolish(QApplication* application) override;
    using QProxyStyle::unpolish;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Sets the application's palette anew when one of its disabled texts does not stand out.
    static void keepDisabledVisible();

    // By standard icon and layout direction, the only things Fusion's icons depend on.
    mutable QHash<quint64, QIcon> m_standardIcons;
};
