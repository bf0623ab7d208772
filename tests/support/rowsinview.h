#pragma once

#include <QTreeWidget>

#include <vector>

namespace talvessa::test {

// The top-level rows a tree shows at once, from its top, in list order: a message list's rows
// without the permission entries of a row expanded.
inline std::vector<QTreeWidgetItem*> topRowsInView(QTreeWidget& tree)
{
    std::vector<QTreeWidgetItem*> rows;
    for (QTreeWidgetItem* item = tree.itemAt(0, 0); item; item = tree.itemBelow(item)) {
        if (tree.visualItemRect(item).top() >= tree.viewport()->height())
            break;
        if (!item->parent())
            rows.push_back(item);
    }
    return rows;
}

} // namespace talvessa::test
