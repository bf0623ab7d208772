#include "listselection_p.h"

#include <QItemSelectionModel>
#include <QListWidget>

namespace listselection {

bool hasSelectedItem(const QListWidget& list)
{
    const QItemSelectionModel* selection = list.selectionModel();
    if (!selection || !selection->hasSelection())
        return false;
    // Only the items that can be selected and are enabled count, as for selectedItems().
    for (const QItemSelectionRange& range : selection->selection()) {
        if (!range.isValid() || !range.model())
            continue;
        for (int row = range.top(); row <= range.bottom(); ++row) {
            for (int column = range.left(); column <= range.right(); ++column) {
                const Qt::ItemFlags flags = range.model()->flags(range.topLeft().sibling(row, column));
                if ((flags & Qt::ItemIsSelectable) && (flags & Qt::ItemIsEnabled))
                    return true;
            }
        }
    }
    return false;
}

} // namespace listselection
