/*
 * Holds the gated actions and widgets in one list and recomputes their enabled state through
 * apply(), which asks allowed(). Registration, update() and a changed offered property set the
 * state both ways. An enabled change made elsewhere arrives by the action's signal or the widget's
 * event filter, and is only ever corrected to off.
 */
#include "writegate.h"

#include <QAction>
#include <QEvent>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <utility>

WriteGate::WriteGate(QObject* window, std::function<QString()> whyNotWritable)
    : QObject(window)
    , m_whyNotWritable(std::move(whyNotWritable))
{ }

WriteGate::~WriteGate() = default;

void WriteGate::add(QAction* action, Condition condition)
{
    if (!action)
        return;
    m_controls.push_back({action, std::move(condition)});
    // Whatever set the action (focus, a selection, a mode's table), the gate's state holds.
    connect(action, &QAction::changed, this, [this, action] {
        if (const Control* control = find(action))
            apply(*control, true);
    });
    apply(m_controls.back(), false);
}

void WriteGate::addOffered(QAction* action, Condition condition)
{
    if (!action)
        return;
    // The property exists before the mode table registers its values for it.
    action->setProperty(OfferedProperty, false);
    // An action reports enabling through its changed signal, so the filter is here for the
    // property alone.
    action->installEventFilter(this);
    add(action, std::move(condition));
}

void WriteGate::add(QWidget* widget, Condition condition)
{
    if (!widget)
        return;
    m_controls.push_back({widget, std::move(condition)});
    widget->installEventFilter(this);
    apply(m_controls.back(), false);
}

void WriteGate::update()
{
    for (const Control& control : m_controls)
        apply(control, false);
}

bool WriteGate::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        if (const Control* control = find(watched))
            apply(*control, true);
    } else if (event->type() == QEvent::DynamicPropertyChange
        && static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == OfferedProperty) {
        if (const Control* control = find(watched))
            apply(*control, false);
    }
    // The event is only observed; the control still handles it.
    return false;
}

bool WriteGate::allowed(const Control& control) const
{
    // A control without the property is not subject to a mode table, so only an existing false
    // value holds it back. The condition runs last, and not at all while the window may not write.
    const QVariant offered = control.object->property(OfferedProperty);
    return m_whyNotWritable().isEmpty() && (!offered.isValid() || offered.toBool())
        && (!control.condition || control.condition());
}

void WriteGate::apply(const Control& control, bool offOnly)
{
    // Calling setEnabled() below notifies the gate again before it returns, and the flag stops
    // that second pass. A destroyed control stays in the list as a null pointer and is skipped.
    if (m_applying || !control.object)
        return;
    m_applying = true;
    const bool on = allowed(control);
    if (auto* action = qobject_cast<QAction*>(control.object.data())) {
        // With offOnly, an action enabled while the window may not write is turned off, but one
        // disabled while it may write stays off.
        if (action->isEnabled() != on && !(offOnly && on))
            action->setEnabled(on);
    } else if (auto* widget = qobject_cast<QWidget*>(control.object.data())) {
        // Its own state, not the one it takes from a disabled parent (a tool bar turned off).
        if (widget->testAttribute(Qt::WA_ForceDisabled) == on && !(offOnly && on))
            widget->setEnabled(on);
    }
    m_applying = false;
}

const WriteGate::Control* WriteGate::find(const QObject* object) const
{
    const auto found = std::find_if(m_controls.begin(), m_controls.end(),
        [object](const Control& control) { return control.object == object; });
    return found == m_controls.end() ? nullptr : &*found;
}
