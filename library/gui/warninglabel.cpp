#include "warninglabel.h"

#include "palettecolours.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>

WarningLabel::WarningLabel(QWidget* parent)
    : QLabel(parent)
{ }

WarningLabel::~WarningLabel() = default;

bool WarningLabel::isWarning() const
{
    return m_warning;
}

void WarningLabel::setWarning(bool warning)
{
    if (warning == m_warning)
        return;
    m_warning = warning;
    applyColour();
}

void WarningLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !m_applying)
        applyColour();
}

void WarningLabel::applyColour()
{
    m_applying = true;
    if (m_warning) {
        // Only the text colour is the label's own; every other role follows the window.
        // The label draws no background: what shows behind it is its parent's.
        const QWidget* behind = parentWidget() ? parentWidget() : this;
        const QPalette around = parentWidget() ? parentWidget()->palette() : QApplication::palette(this);
        QPalette own;
        const QColor colour = palettecolours::negativeText(around, behind->backgroundRole());
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            own.setColor(group, foregroundRole(), colour);
        setPalette(own);
    } else {
        setPalette(QPalette());
    }
    m_applying = false;
}
