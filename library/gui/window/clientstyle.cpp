#include "clientstyle.h"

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
    const quint64 key = (static_cast<quint64>(standardIcon) << 1) | (direction == Qt::RightToLeft ? 1u : 0u);
    auto found = m_standardIcons.constFind(key);
    if (found == m_standardIcons.cend())
        found = m_standardIcons.insert(key, QProxyStyle::standardIcon(standardIcon, option, widget));
    return *found;
}
