#include "clientstyle.h"

#include "gui/itemicons.h"
#include "gui/palettecolours.h"

#include <QCalendarWidget>
#include <QGuiApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTextCharFormat>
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

void ClientStyle::drawPrimitive(
    PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (element != PE_IndicatorCheckBox && element != PE_IndicatorRadioButton)
        return;
    // A box with the keyboard's focus keeps the edge that shows it.
    if ((option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange))
        return;
    const QPalette& palette = option->palette;
    // A circle's thin edge is smoothed over the pixels it crosses, which lowers what it shows: it
    // is drawn at the contrast of text, a square's at that of a boundary.
    const double ratio
        = element == PE_IndicatorRadioButton ? palettecolours::TextContrast : palettecolours::IconContrast;
    const QColor edge = palettecolours::readableOn(palette.color(QPalette::Mid),
        {palette.color(QPalette::Base), palette.color(QPalette::Window)}, palette.color(QPalette::Text),
        ratio);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(edge, 1));
    // Over the edge Fusion draws, half a pixel in so that the line covers whole pixels.
    const QRectF box = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    if (element == PE_IndicatorRadioButton)
        painter->drawEllipse(box);
    else
        painter->drawRect(box);
    painter->restore();
}

void ClientStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    auto* calendar = qobject_cast<QCalendarWidget*>(widget);
    if (!calendar)
        return;
    for (const Qt::DayOfWeek day : {Qt::Saturday, Qt::Sunday}) {
        QTextCharFormat format = calendar->weekdayTextFormat(day);
        format.setForeground(palettecolours::negativeText(calendar->palette(), QPalette::Base));
        calendar->setWeekdayTextFormat(day, format);
    }
}
