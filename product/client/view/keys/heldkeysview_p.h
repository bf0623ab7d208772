#pragma once

// The item flags that leave only the key rows of the two held-key lists selectable. Private to
// the two windows.

#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace heldkeysview {

inline void setItemFlags(QTreeWidget* tree)
{
    {
        // Flags change neither the texts nor the heights of the rows: the view is told once, by
        // a repaint, instead of once for each of the thirty items of every key.
        const QSignalBlocker blocker(tree->model());
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            (*it)->setFlags((*it)->parent() ? Qt::ItemIsEnabled : Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    }
    tree->viewport()->update();
}

} // namespace heldkeysview
