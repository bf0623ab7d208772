#pragma once

// How a waiting dialog holds the user's input while its action runs. Private to the component
// library.

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <vector>

// Holds the user's input (mouse, wheel, keys and shortcuts, context menus, drag and drop, touch,
// tablet) to every window while a waiting dialog shows, but for the waiting dialogs themselves,
// a modal dialog opened after them (a box that tells another action's verdict) and a question or
// message box that was asking already. The dialogs are not Qt-modal: Qt drops the window
// system's close of a window a modal one blocks before the window sees it, and a window must
// close when its user closes it, also while it waits. That close is no input held here: it
// reaches the window, whose own policy decides (wait for its save, then go).
//
// The filter is the application's: installed after the input watch, it runs before it, so a
// click that is held does not name the window that waits.
class InputHold : public QObject
{
public:
    InputHold()
    {
        if (QCoreApplication* application = QCoreApplication::instance())
            application->installEventFilter(this);
    }

    // The dialog holds input from now until it is hidden or gone; window is the one whose action
    // it waits for.
    void hold(QWidget* dialog, QWidget* window = nullptr)
    {
        drop();
        // A menu or other popup open as the wait begins would otherwise still take the input the
        // wait holds from its window.
        while (QWidget* popup = QApplication::activePopupWidget()) {
            if (!popup->close())
                break;
        }
        // A question or a message box asks the user, never the server, whichever wait began
        // under it: its answer is the user's to give at once (Log off's question while a save
        // waits). A wizard or dialog that asked the server waits with its action.
        QWidget* beneath = QApplication::activeModalWidget();
        if (qobject_cast<QMessageBox*>(beneath))
            beneath = nullptr;
        m_held.push_back({dialog, window, beneath});
    }

    // The dialog holds input no longer, though it still shows.
    void release(QWidget* dialog)
    {
        m_held.erase(std::remove_if(m_held.begin(), m_held.end(),
                         [dialog](const Held& one) { return one.dialog == dialog; }),
            m_held.end());
    }

    bool holding()
    {
        drop();
        return !m_held.empty();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!isUserInput(event->type()) || !holding())
            return false;
        QWidget* target = nullptr;
        if (watched->isWidgetType())
            target = static_cast<QWidget*>(watched);
        else if (event->type() == QEvent::Shortcut)
            // A shortcut goes to its QShortcut or QAction, whose parent is the widget it serves.
            target = qobject_cast<QWidget*>(watched->parent());
        else
            // A QWindow hands its input to its widget, where it is judged.
            return false;
        if (target && mayTake(target->window()))
            return false;
        if (event->type() == QEvent::MouseButtonPress)
            bringForward(target ? target->window() : nullptr);
        return true;
    }

private:
    struct Held
    {
        QPointer<QWidget> dialog;
        // The window whose action it waits for.
        QPointer<QWidget> window;
        // The modal dialog that ran as the wait began: the wait holds its input as well.
        QPointer<QWidget> modalBeneath;
    };

    static bool isUserInput(QEvent::Type type)
    {
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::NativeGesture:
        case QEvent::InputMethod:
            return true;
        default:
            return false;
        }
    }

    // True for a waiting dialog, and for the modal dialog on top when it opened after them.
    bool mayTake(QWidget* window) const
    {
        const auto held = [window](const Held& one) { return one.dialog == window; };
        if (std::any_of(m_held.begin(), m_held.end(), held))
            return true;
        if (window != QApplication::activeModalWidget())
            return false;
        return std::none_of(
            m_held.begin(), m_held.end(), [window](const Held& one) { return one.modalBeneath == window; });
    }

    // A click on a window the wait holds brings the dialog of that window's wait forward, where
    // the keyboard reaches its Cancel: the one that waits for the window's action, else the one
    // that stands over the window, else the newest (a window that waits for nothing of its own).
    void bringForward(QWidget* clicked) const
    {
        const auto of = [clicked](const Held& one) { return clicked && one.window == clicked; };
        const auto over = [clicked](const Held& one) {
            return clicked && one.dialog->parentWidget() && one.dialog->parentWidget()->window() == clicked;
        };
        auto found = std::find_if(m_held.rbegin(), m_held.rend(), of);
        if (found == m_held.rend())
            found = std::find_if(m_held.rbegin(), m_held.rend(), over);
        QWidget* dialog = found != m_held.rend() ? found->dialog.data() : m_held.back().dialog.data();
        dialog->raise();
        dialog->activateWindow();
    }

    void drop()
    {
        m_held.erase(std::remove_if(m_held.begin(), m_held.end(),
                         [](const Held& one) { return !one.dialog || !one.dialog->isVisible(); }),
            m_held.end());
    }

    std::vector<Held> m_held;
};
