#pragma once

// The rows of the held-key lists, shared by the document and folder lists over a traits class
// that names the key, its reader, its kinds, the column of the Active box and the column
// texts. Private to the two lists.

#include "keytreeitemdata.h"
#include "keytreeitems_p.h"

#include <QIcon>
#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QVariant>

namespace heldkeytree {

template <typename Traits> void add(QTreeWidget* tree, const typename Traits::Key& key)
{
    const typename Traits::Reader reader(key);
    auto* item = new QTreeWidgetItem(tree);
    item->setText(0, QString::fromStdString(reader.ownerDisplayNameAlphabetical()));
    item->setIcon(0, QIcon(QStringLiteral(":icons/32x32/key.png")));
    item->setData(0, HeldKeyItemKindRole, 0);
    item->setData(0, HeldKeyRole, QVariant::fromValue(key));
    // Column 1 onward, except the Active column.
    const QStringList texts = Traits::columnTexts(key);
    for (int i = 0, column = 1; i < texts.size(); ++i, ++column) {
        if (column == Traits::ActiveColumn)
            ++column;
        item->setText(column, texts.at(i));
    }
    item->setData(Traits::ActiveColumn, HeldKeyItemKindRole, 1);
    item->setCheckState(
        Traits::ActiveColumn, keytreeitems::checkState(reader.active(typename Traits::Reader::Active(0))));
    keytreeitems::buildGroups(
        item, reader, Traits::kinds(), HeldKeyItemKindRole, Traits::ActiveColumn, Qt::NoItemFlags);
    for (int column = 0; column < Traits::ColumnCount; ++column)
        tree->resizeColumnToContents(column);
    tree->scrollToItem(item);
}

} // namespace heldkeytree
