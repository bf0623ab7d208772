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

private:
    // By standard icon and layout direction, the only things Fusion's icons depend on.
    mutable QHash<quint64, QIcon> m_standardIcons;
};
