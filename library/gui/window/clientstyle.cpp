#include "clientstyle.h"

#include "gui/itemicons.h"
#include "gui/palettecolours.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCalendarWidget>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTextCharFormat>
#include <QWidget>

namespace {

// A view whose frame shows its focus: one that takes the focus and shows a frame around a text
// or a list of items.
bool showsFocusByFrame(const QWidget* widget)
{
    const auto* view = qobject_cast<const QAbstractScrollArea*>(widget);
    return view && view->focusPolicy() != Qt::NoFocus && view->frameShape() != QFrame::NoFrame;
}

// Over the frame Fusion drew, as wide as that frame, in the colour the focus has elsewhere.
void drawFocusFrame(const QStyleOption* option, QPainter* painter, int width)
{
    painter->save();
    QPen pen(option->palette.color(QPalette::Active, QPalette::Highlight), width);
    pen.setJoinStyle(Qt::MiterJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    const qreal inset = width / 2.0;
    painter->drawRect(QRectF(option->rect).adjusted(inset, inset, -inset, -inset));
    painter->restore();
}

// The edge of a field (a line edit, a spin box, a combo box) or of a view's frame, over the one
// Fusion draws a shade off the window's colour, which vanishes in a dark or a black scheme: it
// stands 3:1 from the field's inside and from what is around it (2:1 disabled, which stays to be
// seen).
void drawFieldEdge(const QStyleOption* option, QPainter* painter, QPalette::ColorRole inside)
{
    const QPalette& palette = option->palette;
    const bool enabled = option->state & QStyle::State_Enabled;
    const QPalette::ColorGroup group = enabled ? QPalette::Active : QPalette::Disabled;
    const QColor edge = palettecolours::readableOn(palette.color(group, QPalette::Mid),
        {palette.color(group, inside), palette.color(group, QPalette::Window)},
        palette.color(group, QPalette::Text),
        enabled ? palettecolours::IconContrast : palettecolours::DisabledContrast);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(edge, 1));
    painter->drawRect(QRect(option->rect).adjusted(0, 0, -1, -1));
    painter->restore();
}

// Around the face of a pressed (ticked) tool button, inside its edge: Fusion tells it from a raised
// one only by a shade of the face, which hardly shows (a pressed Bold beside an unpressed Italic),
// and not at all in a black scheme.
void drawPressedMark(const QStyleOption* option, QPainter* painter)
{
    constexpr int Width = 2;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setBrush(Qt::NoBrush);
    QPen pen(palettecolours::pressedMark(option->palette), Width);
    pen.setJoinStyle(Qt::MiterJoin);
    painter->setPen(pen);
    painter->drawRect(QRectF(option->rect).adjusted(Width / 2.0, Width / 2.0, -Width / 2.0, -Width / 2.0));
    painter->restore();
}

void drawBoxEdge(QStyle::PrimitiveElement element, const QStyleOption* option, QPainter* painter)
{
    // A box with the keyboard's focus keeps the edge that shows it.
    if ((option->state & QStyle::State_HasFocus) && (option->state & QStyle::State_KeyboardFocusChange))
        return;
    const QPalette& palette = option->palette;
    // A circle's thin edge is smoothed over the pixels it crosses, which lowers what it shows: it
    // is drawn at the contrast of text, a square's at that of a boundary.
    const double ratio
        = element == QStyle::PE_IndicatorRadioButton ? palettecolours::TextContrast : palettecolours::IconContrast;
    const QColor edge = palettecolours::readableOn(palette.color(QPalette::Mid),
        {palette.color(QPalette::Base), palette.color(QPalette::Window)}, palette.color(QPalette::Text),
        ratio);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(edge, 1));
    // Over the edge Fusion draws, half a pixel in so that the line covers whole pixels.
    const QRectF box = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    if (element == QStyle::PE_IndicatorRadioButton)
        painter->drawEllipse(box);
    else
        painter->drawRect(box);
    painter->restore();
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
    const bool focused = option->state & State_HasFocus;
    if (element == PE_Frame && focused && showsFocusByFrame(widget))
        drawFocusFrame(option, painter, qMax(1, proxy()->pixelMetric(PM_DefaultFrameWidth, option, widget)));
    else if ((element == PE_Frame && showsFocusByFrame(widget)) || (element == PE_FrameLineEdit && !focused))
        drawFieldEdge(option, painter, QPalette::Base);
    else if (element == PE_IndicatorCheckBox || element == PE_IndicatorRadioButton)
        drawBoxEdge(element, option, painter);
    else if (element == PE_PanelButtonTool && (option->state & State_On) && (option->state & State_Enabled))
        drawPressedMark(option, painter);
}

void ClientStyle::drawComplexControl(
    ComplexControl control, const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const
{
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    // A spin box's and a combo box's frame, as a line edit's: one that has the focus shows it.
    if ((control == CC_SpinBox || control == CC_ComboBox) && !(option->state & State_HasFocus)) {
        const auto* frame = qstyleoption_cast<const QStyleOptionSpinBox*>(option);
        const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        if ((frame && frame->frame) || (combo && combo->frame))
            drawFieldEdge(option, painter, combo && !combo->editable ? QPalette::Button : QPalette::Base);
    }
}

void ClientStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    // A view repaints only what lies inside its frame when the focus comes and goes.
    if (qobject_cast<QAbstractScrollArea*>(widget))
        widget->installEventFilter(this);
    auto* calendar = qobject_cast<QCalendarWidget*>(widget);
    if (!calendar)
        return;
    for (const Qt::DayOfWeek day : {Qt::Saturday, Qt::Sunday}) {
        QTextCharFormat format = calendar->weekdayTextFormat(day);
        format.setForeground(palettecolours::negativeText(calendar->palette(), QPalette::Base));
        calendar->setWeekdayTextFormat(day, format);
    }
}

void ClientStyle::polish(QPalette& palette)
{
    QProxyStyle::polish(palette);
    palette = palettecolours::withVisibleDisabled(palette);
}

void ClientStyle::polish(QApplication* application)
{
    QProxyStyle::polish(application);
    // A palette the program sets is not polished by the style: it is mended as it comes.
    application->installEventFilter(this);
    keepDisabledVisible();
}

void ClientStyle::unpolish(QApplication* application)
{
    application->removeEventFilter(this);
    QProxyStyle::unpolish(application);
}

void ClientStyle::keepDisabledVisible()
{
    const QPalette current = QApplication::palette();
    const QPalette visible = palettecolours::withVisibleDisabled(current);
    // Once mended, the palette stands as it is: the change it makes comes back here unchanged.
    if (visible != current)
        QApplication::setPalette(visible);
}

void ClientStyle::unpolish(QWidget* widget)
{
    if (qobject_cast<QAbstractScrollArea*>(widget))
        widget->removeEventFilter(this);
    QProxyStyle::unpolish(widget);
}

bool ClientStyle::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange) {
        keepDisabledVisible();
        return QProxyStyle::eventFilter(watched, event);
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        if (auto* widget = qobject_cast<QWidget*>(watched); showsFocusByFrame(widget))
            widget->update();
    }
    return QProxyStyle::eventFilter(watched, event);
}
