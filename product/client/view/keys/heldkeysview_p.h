#pragma once

// What the two held-key list windows share: the direct exchange that lists the keys and the
// item flags that leave only the key rows selectable. Private to the two windows.

#include "gui/window/directexchange.h"

#include <QSignalBlocker>
#include <QString>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace heldkeysview {

// One blocking exchange that lists keys, judged as every listing is: the empty string when the
// reply holds the keys, else why not, in the words the user reads.
template <typename Request, typename Reply>
QString select(int majorOpcode, int minorOpcode, const Request& request, Reply& reply)
{
    return directexchange::select(majorOpcode, request, reply, minorOpcode);
}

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
