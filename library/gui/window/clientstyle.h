#pragma once

#include <QHash>
#include <QIcon>
#include <QProxyStyle>

// The style the client draws every window in: Fusion, with its standard icons (the float and
// close buttons of dock widgets, the extension arrow of tool bars and the like) made once and
// shared. Fusion makes such an icon anew for every widget that asks, and the pixmaps drawn from
// an icon stay in Qt's pixmap cache under that icon's own key, so every window left its own
// behind at its close. A list, tree, table or text view that has the keyboard focus shows it by
// its frame, drawn in the palette's highlight, even before it has a current item to mark.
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
    void polish(QWidget* widget) override;
    using QProxyStyle::polish;
    void unpolish(QWidget* widget) override;
    using QProxyStyle::unpolish;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // By standard icon and layout direction, the only things Fusion's icons depend on.
    mutable QHash<quint64, QIcon> m_standardIcons;
};
