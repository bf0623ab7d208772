#pragma once

#include <QAbstractItemView>
#include <QEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>

// What the side panes of the browsers share about the keyboard. The entry chosen in a side pane
// is the place the window shows: choosing one lists what it holds, which is an explicit act. So
// the arrow keys, Home, End, the page keys and typing an entry's first letters move the current
// entry (the focus mark) alone, and Enter or Space chooses it, as a click does.
namespace sidepanekeys {

// Whether the key chooses the current entry: Enter, Return, Space or Select, without modifiers.
inline bool choosesCurrent(const QKeyEvent* event)
{
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Select:
        return true;
    default:
        return false;
    }
}

// The selection a move leaves: a key moves the current entry without choosing it; the mouse
// chooses as the view does.
inline QItemSelectionModel::SelectionFlags moveSelection(
    const QEvent* event, QItemSelectionModel::SelectionFlags viewCommand)
{
    return event && event->type() == QEvent::KeyPress ? QItemSelectionModel::NoUpdate : viewCommand;
}

// Runs the view's search for typed letters so that it only moves the current entry: in single
// selection the view would also select what it found, which chooses nothing.
template <typename Search> void searchWithoutChoosing(QAbstractItemView* view, Search search)
{
    const QAbstractItemView::SelectionMode mode = view->selectionMode();
    view->setSelectionMode(QAbstractItemView::NoSelection);
    search();
    view->setSelectionMode(mode);
}

} // namespace sidepanekeys
