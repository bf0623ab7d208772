#pragma once

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QKeyEvent>

// What the panes share about the keys that move among their rows.
namespace panekeys {

// Whether the key moves the current row: an arrow, Home, End or a page key.
inline bool movesCurrent(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

// After such a key: the row the keys stand on is the row chosen, as a click on it chooses it,
// where the view's keys choose (command, the view's selection command for the key), and it is in
// view. The view chooses and scrolls to only the rows a key moves to: one that stays where it was
// (Home on the first row, the first row the focus came to, End on a last row scrolled away) would
// keep the focus mark without being chosen or seen.
inline void chooseReachedRow(QAbstractItemView* view, QItemSelectionModel::SelectionFlags command)
{
    const QModelIndex current = view->currentIndex();
    if (current.isValid())
        view->scrollTo(current);
    QItemSelectionModel* selection = view->selectionModel();
    if (!current.isValid() || !selection || selection->isSelected(current)
        || !(command & (QItemSelectionModel::Select | QItemSelectionModel::ClearAndSelect))
        || !(current.flags() & Qt::ItemIsSelectable))
        return;
    if (view->selectionBehavior() == QAbstractItemView::SelectRows)
        command |= QItemSelectionModel::Rows;
    selection->select(current, command);
}

} // namespace panekeys
