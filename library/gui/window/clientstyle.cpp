#include "clientstyle.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

namespace {

// A view whose frame shows its focus: one that takes the focus and shows a frame around a text
// or a list of items.
bool showsFocusByFrame(const QWidget* widget)
{
    const auto* view = qobject_cast<const QAbstractScrollArea*>(widget);
    return view && view->focusPolicy() != Qt::NoFocus && view->frameShape() != QFrame::NoFrame;
}

} // namespace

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

void ClientStyle::drawPrimitive(
    PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (element != PE_Frame || !(option->state & State_HasFocus) || !showsFocusByFrame(widget))
        return;
    // Over the frame Fusion drew, as wide as that frame, in the colour the focus has elsewhere.
    const int width = qMax(1, proxy()->pixelMetric(PM_DefaultFrameWidth, option, widget));
    painter->save();
    QPen pen(option->palette.color(QPalette::Active, QPalette::Highlight), width);
    pen.setJoinStyle(Qt::MiterJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    const qreal inset = width / 2.0;
    painter->drawRect(QRectF(option->rect).adjusted(inset, inset, -inset, -inset));
    painter->restore();
}

void ClientStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    // A view repaints only what lies inside its frame when the focus comes and goes.
    if (qobject_cast<QAbstractScrollArea*>(widget))
        widget->installEventFilter(this);
}

void ClientStyle::unpolish(QWidget* widget)
{
    if (qobject_cast<QAbstractScrollArea*>(widget))
        widget->removeEventFilter(this);
    QProxyStyle::unpolish(widget);
}

bool ClientStyle::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        if (auto* widget = qobject_cast<QWidget*>(watched); showsFocusByFrame(widget))
            widget->update();
    }
    return QProxyStyle::eventFilter(watched, event);
}
