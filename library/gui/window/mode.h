#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariant>

#include <deque>
#include <map>
#include <string>
#include <utility>

// The table of user-interface modes of one window or widget. Modes are numbered and named, may
// hang below a parent mode, may be limited to allowed transitions, and carry property values
// (an object, one of its Qt properties, a value) that are set when a mode is entered or left.
// The owner registers everything once and then switches with setMode(); entering a mode enters
// its parent chain from the root down, leaving it leaves the chain from the mode up.
class Mode : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Mode)

public:
    enum Condition {
        Entering = 0, // applied when the mode is entered
        Leaving = 1, // applied when the mode is left
        Within = 2 // recorded for being in the mode; only read back through getModeProp
    };

    struct PropertyValue
    {
        QPointer<QObject> object; // not owned; a destroyed object is skipped
        std::string name;
        QVariant value;
    };

    explicit Mode(QObject* parent = nullptr);
    ~Mode() override;

    // The current mode, -1 before the first successful setMode().
    int getMode() const;
    // The registered name of a mode; an unregistered one warns and yields the empty name.
    std::string getModeName(int mode) const;

    // Take the next mode number, register it and return it. The number is used up even when
    // the registration is refused. A parent that is not a registered mode (such as -1) means
    // the mode has none; an empty name names the mode by its number.
    int registerMode(int parent, const std::string& name);
    int registerMode(const std::string& name, int parent);

    void registerProp(
        int mode, Condition condition, QObject* object, const std::string& name, const QVariant& value);
    // Once a transition leaves a mode, only the recorded targets may follow it.
    void registerTran(int source, int target);

    // The value registered for the object's property under the mode and condition, inherited
    // along the parent chain; an invalid QVariant when there is none.
    QVariant getModeProp(int mode, Condition condition, const QObject* object, const std::string& name) const;

signals:
    void enterMode(int mode);
    void leaveMode(int mode);

public slots:
    void setMode(int mode);

private:
    using PropertyKey = std::pair<int, int>; // (mode, condition)
    using PropertyValues = std::deque<PropertyValue>;

    void registerMode(int mode, const std::string& name, int parent);
    void enter(int mode);
    void leave(int mode);
    void setPropertyValues(const PropertyValues& values);
    bool hasTransitionFrom(int source) const;

    int m_nextMode = 0;
    int m_mode = -1;
    QSet<int> m_modes;
    std::map<int, std::string> m_names;
    std::map<int, int> m_parents;
    std::multimap<int, int> m_transitions;
    std::map<PropertyKey, PropertyValues> m_values; // each list newest first
};
