#include "clientstyle.h"

#include "gui/itemicons.h"

#include <QCalendarWidget>
#include <QGuiApplication>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

ClientStyle::ClientStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{ }

ClientStyle::~ClientStyle() = default;

QIcon ClientStyle::standardIcon(
    StandardPixmap standardIcon, const QStyleOption* option, const QWidget* widget) const
{
    const Qt::LayoutDirection direction = option ? option->direction
        : widget                                 ? widget->layoutDirection()
                                                 : QGuiApplication::layoutDirection();
    const bool leftToRight = direction != Qt::RightToLeft;
    // The icons that stand for actions are drawn from the icon set for the palette in use, as the
    // client's own are; the month arrows of a calendar stand on its title's selection colour.
    switch (standardIcon) {
    case SP_TitleBarCloseButton:
    case SP_DockWidgetCloseButton:
        return itemicons::glyph(QStringLiteral("navigation/ic_close"));
    case SP_ToolBarHorizontalExtensionButton:
        return itemicons::glyph(leftToRight ? QStringLiteral("navigation/ic_chevron_right")
                                            : QStringLiteral("navigation/ic_chevron_left"));
    case SP_ToolBarVerticalExtensionButton:
        return itemicons::glyph(QStringLiteral("navigation/ic_expand_more"));
    case SP_ArrowLeft:
    case SP_ArrowRight:
        if (qobject_cast<const QCalendarWidget*>(widget))
            return itemicons::glyph((standardIcon == SP_ArrowLeft)
                    ? QStringLiteral("navigation/ic_chevron_left")
                    : QStringLiteral("navigation/ic_chevron_right"),
                true);
        break;
    default:
        break;
    }
    const quint64 key = (static_cast<quint64>(standardIcon) << 1) | (leftToRight ? 0u : 1u);
    auto found = m_standardIcons.constFind(key);
    if (found == m_standardIcons.cend())
        found = m_standardIcons.insert(key, QProxyStyle::standardIcon(standardIcon, option, widget));
    return *found;
}

