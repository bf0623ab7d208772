/*
 * Keeps a registry of numbered modes and switches between them, setting Qt properties and emitting
 * signals on the way. Registration fills maps keyed by mode number, and a request that fails its
 * checks is logged with qWarning and leaves those maps unchanged. A switch first checks the
 * recorded transitions, then walks the old mode's parent chain upwards and the new one's
 * downwards, applying the values held for each step. Modes must therefore be registered before the
 * properties, transitions and children that refer to them.
 */
#include "mode.h"

#include <QtGlobal>

Mode::Mode(QObject* parent)
    : QObject(parent)
{ }

Mode::~Mode() = default;

int Mode::getMode() const
{
    return m_mode;
}

std::string Mode::getModeName(int mode) const
{
    // Looked up with find because operator[] would insert an empty name and cannot be used in a
    // const method.
    const auto it = m_names.find(mode);
    if (!m_modes.contains(mode) || it == m_names.end()) {
        qWarning("Mode::getModeName: unregistered mode %d!", mode);
        return std::string();
    }
    return it->second;
}

int Mode::registerMode(int parent, const std::string& name)
{
    const int mode = m_nextMode++;
    registerMode(mode, name, parent);
    return mode;
}

int Mode::registerMode(const std::string& name, int parent)
{
    const int mode = m_nextMode++;
    registerMode(mode, name, parent);
    return mode;
}

// Both public overloads end here with a number fresh from m_nextMode.
void Mode::registerMode(int mode, const std::string& name, int parent)
{
    if (mode == parent) {
        qWarning("Mode::registerMode: a mode cannot have itself as a parent!");
        return;
    }
    if (m_modes.contains(mode)) {
        qWarning("Mode::registerMode: mode %s is already registered!", m_names[mode].c_str());
        return;
    }
    m_modes.insert(mode);
    m_names[mode] = name.empty() ? std::to_string(mode) : name;
    // A parent counts only if it is registered already, so it has a lower number than its child.
    // Parent chains thus cannot loop, which the recursion in enter, leave and getModeProp relies
    // on to end.
    if (m_modes.contains(parent))
        m_parents[mode] = parent;
}

void Mode::registerProp(
    int mode, Condition condition, QObject* object, const std::string& name, const QVariant& value)
{
    if (!m_modes.contains(mode)) {
        qWarning("Mode::registerProp: unregistered mode %d!", mode);
        return;
    }
    if (!object) {
        qWarning("Mode::registerProp: null object!");
        return;
    }
    if (name.empty()) {
        qWarning("Mode::registerProp: empty name!");
        return;
    }
    if (!value.isValid()) {
        qWarning("Mode::registerProp: invalid value!");
        return;
    }
    // QObject::property gives an invalid QVariant for an unknown name, so a dynamic property must
    // be set on the object before it is registered here.
    if (!object->property(name.c_str()).isValid()) {
        qWarning("Mode::registerProp: invalid property!");
        return;
    }
    PropertyValues& values = m_values[PropertyKey(mode, condition)];
    for (const PropertyValue& held : values) {
        // The first value registered for an object's property under this mode and condition stays;
        // a second one is refused, not swapped in.
        if (held.object == object && held.name == name) {
            const char* modeName = m_names[mode].c_str();
            switch (condition) {
            case Entering:
                qWarning("Property value for entering mode %s is already registered!", modeName);
                break;
            case Leaving:
                qWarning("Property value for leaving mode %s is already registered!", modeName);
                break;
            default:
                qWarning("Property value for mode %s is already registered!", modeName);
                break;
            }
            return;
        }
    }
    values.push_front(PropertyValue {object, name, value});
}

void Mode::registerTran(int source, int target)
{
    if (!m_modes.contains(source)) {
        qWarning("Mode::registerTran: mode set does not contain source mode!");
        return;
    }
    if (!m_modes.contains(target)) {
        qWarning("Mode::registerTran: mode set does not contain target mode!");
        return;
    }
    const auto range = m_transitions.equal_range(source);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second == target) {
            qWarning("Mode::registerTran: transition from mode %s to mode %s is already registered!",
                m_names[source].c_str(), m_names[target].c_str());
            return;
        }
    }
    m_transitions.emplace(source, target);
}

// The mode's own value wins over an ancestor's, and the condition must match exactly: a value
// registered for Entering is not found when asking for Within.
QVariant Mode::getModeProp(
    int mode, Condition condition, const QObject* object, const std::string& name) const
{
    if (!m_modes.contains(mode) || !object || name.empty() || !object->property(name.c_str()).isValid())
        return QVariant();
    const auto values = m_values.find(PropertyKey(mode, condition));
    if (values != m_values.end()) {
        for (const PropertyValue& held : values->second) {
            if (held.object == object && held.name == name)
                return held.value;
        }
    }
    const auto parent = m_parents.find(mode);
    if (parent != m_parents.end())
        return getModeProp(parent->second, condition, object, name);
    return QVariant();
}

// Leaves the whole old chain before entering the new one, even where they share a parent. With
// modes 1 and 2 both below 0, going from 1 to 2 leaves 1, then 0, and enters 0, then 2.
void Mode::setMode(int mode)
{
    if (!m_modes.contains(mode)) {
        qWarning("Mode::setMode: unregistered mode %d!", mode);
        return;
    }
    // A mode without recorded transitions may go anywhere. If only 0 to 1 is recorded, mode 0
    // refuses 2 and also 0 itself, while mode 1 is unrestricted. The first switch starts from -1,
    // which is never registered and so has no transitions.
    if (hasTransitionFrom(m_mode)) {
        bool allowed = false;
        const auto range = m_transitions.equal_range(m_mode);
        for (auto it = range.first; it != range.second && !allowed; ++it)
            allowed = it->second == mode;
        if (!allowed) {
            qWarning("Mode::setMode: invalid transition from mode %s to mode %s!", m_names[m_mode].c_str(),
                m_names[mode].c_str());
            return;
        }
    }
    leave(m_mode);
    // Changed between the two walks, so handlers of leaveMode still read the old mode from
    // getMode() and those of enterMode the new one.
    m_mode = mode;
    enter(mode);
}

bool Mode::hasTransitionFrom(int source) const
{
    return m_transitions.find(source) != m_transitions.end();
}

void Mode::leave(int mode)
{
    // Quietly covers the first switch, when the current mode is still -1.
    if (!m_modes.contains(mode))
        return;
    const auto values = m_values.find(PropertyKey(mode, Leaving));
    if (values != m_values.end())
        setPropertyValues(values->second);
    emit leaveMode(mode);
    const auto parent = m_parents.find(mode);
    if (parent != m_parents.end()) {
        if (m_modes.contains(parent->second))
            leave(parent->second);
        else
            qWarning("Mode::leave: mode set does not contain parent mode!");
    }
}

void Mode::enter(int mode)
{
    if (!m_modes.contains(mode)) {
        qWarning("Mode::enter: mode set does not contain mode!");
        return;
    }
    // The parent goes first so that the mode's own values are set last and override the parent's
    // for the same property.
    const auto parent = m_parents.find(mode);
    if (parent != m_parents.end()) {
        if (m_modes.contains(parent->second))
            enter(parent->second);
        else
            qWarning("Mode::enter: mode set does not contain parent mode!");
    }
    const auto values = m_values.find(PropertyKey(mode, Entering));
    if (values != m_values.end())
        setPropertyValues(values->second);
    emit enterMode(mode);
}

void Mode::setPropertyValues(const PropertyValues& values)
{
    // A copy: a handler reacting to a property change may register further values.
    const PropertyValues snapshot = values;
    for (const PropertyValue& entry : snapshot) {
        // The QPointer is null if the object has been destroyed, possibly by a handler of a
        // property set earlier in this loop.
        if (entry.object)
            entry.object->setProperty(entry.name.c_str(), entry.value);
    }
}
