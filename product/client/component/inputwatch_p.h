#pragma once

// What the waiting dialogs share: the window that took the user's last click or key. Private to
// the component library.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

// The main window a widget belongs to: a menu or another popup belongs to the window it pops up
// from.
inline QWidget* mainWindowOf(QWidget* widget)
{
    QWidget* window = widget ? widget->window() : nullptr;
    while (window && window->windowType() == Qt::Popup && window->parentWidget())
        window = window->parentWidget()->window();
    return window;
}

// Notes the window that took the user's last click or key: the window whose action waits, when
// nothing names it otherwise.
class InputWatch : public QObject
{
public:
    InputWatch()
    {
        if (QCoreApplication* application = QCoreApplication::instance())
            application->installEventFilter(this);
    }

    QPointer<QWidget> window;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
        case QEvent::Drop:
            if (watched->isWidgetType())
                window = mainWindowOf(static_cast<QWidget*>(watched));
            break;
        default:
            break;
        }
        return false;
    }
};
