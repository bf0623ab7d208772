#pragma once

#include "abstractmainwindow.h"
#include "sessionowner.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>

// The client keeps no list of its windows: they are found among the application's top-level
// windows by their class and what they show. A window that is closing or has closed is left
// out: it waits only to be deleted, once the calls on the stack have returned. So is a window
// left open from a session that ended: it can reach the server no more, and a record opened in
// the new session gets a window of its own; and a window of another user's session, or of a
// session with another server, is never found for this one.
namespace openwindows {

// The open windows of the class for which matches(window) holds, guarded: acting on one may
// close another.
template <typename Window, typename Matches> QList<QPointer<Window>> find(Matches matches)
{
    QList<QPointer<Window>> found;
    const SessionOwner owner = SessionOwner::current();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<Window*>(widget);
        if (window && !window->isClosing() && !window->sessionEnded() && window->sessionOwner() == owner
            && matches(*window))
            found << window;
    }
    return found;
}

// What to do with the windows found; the values are those the managers pass.
enum class Act {
    Find = 0,
    Raise = 1,
    Close = 2,
    // Close, as windows whose record was deleted (AbstractMainWindow::closeDeleted).
    CloseDeleted = 3,
};

// Finds, raises or closes each open window of the class that matches; true when there was one.
template <typename Window, typename Matches> bool actOn(Matches matches, Act act)
{
    const QList<QPointer<Window>> found = find<Window>(matches);
    for (const QPointer<Window>& window : found) {
        if (!window)
            continue;
        if (act == Act::Raise) {
            window->activateWindow();
            window->raise();
        } else if (act == Act::Close) {
            window->close();
        } else if (act == Act::CloseDeleted) {
            window->closeDeleted();
        }
    }
    return !found.isEmpty();
}

} // namespace openwindows
