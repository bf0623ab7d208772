#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class QAction;
class QEvent;
class QWidget;

// The one place where a window's controls that write to the server (Save above all, and every
// other action or button that sends a change of what the window shows) are offered or not. Each
// is enabled only while the window may write (AbstractMainWindow::whyNotWritable: its record is
// there, its session goes on, the window itself allows it) and its own condition holds (something
// was changed, a key is selected); update() works that out. Nothing else turns one on: when
// focus, a selection, a mode's table or a dialog's return enables a control the window's state
// does not offer, the gate turns it off again at once. Turning one off (a pane that takes the
// focus) is left to whoever did it, until the gate next works the state out.
class WriteGate : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WriteGate)

public:
    using Condition = std::function<bool()>;

    // whyNotWritable is the window's one reason to write nothing (AbstractMainWindow's), empty
    // while it may write.
    WriteGate(QObject* window, std::function<QString()> whyNotWritable);
    ~WriteGate() override;

    // The dynamic property through which a window's own table of modes offers a control that is
    // under the gate (Mode::registerProp of OfferedProperty in place of "enabled"): the gate
    // enables the control while the property is true, the window may write and the control's
    // condition holds, and the table never sets "enabled" itself.
    static constexpr const char* OfferedProperty = "offered";

    // Puts the control under the gate; without a condition it is offered whenever the window may
    // write.
    void add(QAction* action, Condition condition = Condition());
    void add(QWidget* widget, Condition condition = Condition());
    // Puts the action under the gate as a control that the window's mode table offers, through
    // OfferedProperty (false until a mode sets it), besides its condition.
    void addOffered(QAction* action, Condition condition = Condition());
    // Works the state of every control out anew: the window calls it when something its
    // conditions read has changed.
    void update();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Control
    {
        QPointer<QObject> object;
        Condition condition;
    };

    bool allowed(const Control& control) const;
    // Sets the control to what the window's state says; only off, when `offOnly` (a control that
    // something else turned on or off).
    void apply(const Control& control, bool offOnly);
    const Control* find(const QObject* object) const;

    std::function<QString()> m_whyNotWritable;
    std::vector<Control> m_controls;
    bool m_applying = false;
};
