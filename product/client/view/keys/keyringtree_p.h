#pragma once

// The behaviour shared by the document and folder keyring trees, over a traits class that names
// the key record, its reader, how a bit is written, the key's holder and the column texts.
// Private to the two trees.

#include "keytreeitemdata.h"
#include "keytreeitems_p.h"

#include "core/proxy/securitydescriptorproxy.h"

#include "securitydescriptor3.pb.h"

#include <QFont>
#include <QIcon>
#include <QSignalBlocker>
#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QVariant>

namespace keyringtree {

inline QIcon keyIcon()
{
    return QIcon(QStringLiteral(":icons/32x32/key.png"));
}

inline QIcon modifiedKeyIcon()
{
    return QIcon(QStringLiteral(":icons/32x32/key_edit.png"));
}

template <typename Key> Key keyAt(QTreeWidgetItem* item, int role)
{
    if (!item)
        return Key();
    const QVariant value = item->data(0, role);
    return value.canConvert<Key>() ? value.value<Key>() : Key();
}

template <typename Traits> void setFont(const typename Traits::Key& key, QTreeWidgetItem* item)
{
    const typename Traits::Reader reader(key);
    QFont font = item->font(0);
    if (reader.inactive()) {
        font.setWeight(QFont::Normal);
        font.setStrikeOut(true);
    } else {
        font.setWeight(QFont::Bold);
        font.setStrikeOut(false);
    }
    item->setFont(0, font);
}

// The texts from column 2 on and the Active box.
template <typename Traits> void setColumns(const typename Traits::Key& key, QTreeWidgetItem* item)
{
    const typename Traits::Reader reader(key);
    item->setCheckState(1, keytreeitems::checkState(reader.active(typename Traits::Reader::Active(0))));
    const QStringList texts = Traits::columnTexts(key);
    for (int i = 0; i < texts.size(); ++i)
        item->setText(2 + i, texts.at(i));
}

template <typename Traits> void build(const typename Traits::Key& key, QTreeWidgetItem* item)
{
    const typename Traits::Reader reader(key);
    const QVariant value = QVariant::fromValue(key);
    item->setText(0, QString::fromStdString(reader.userDisplayNameAlphabetical()));
    item->setIcon(0, keyIcon());
    item->setData(0, KeyringItemKindRole, 0);
    item->setData(0, EditedKeyRole, value);
    item->setData(0, StoredKeyRole, value);
    item->setData(1, KeyringItemKindRole, 1);
    setColumns<Traits>(key, item);
    keytreeitems::buildGroups(item, reader, Traits::kinds(), KeyringItemKindRole, 1,
        Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
}

template <typename Traits> void resizeColumns(QTreeWidget* tree)
{
    for (int column = 0; column < Traits::ColumnCount; ++column)
        tree->resizeColumnToContents(column);
}

template <typename Traits> void add(QTreeWidget* tree, const typename Traits::Key& key)
{
    // The boxes are set from the key: no edit of the owner's.
    const QSignalBlocker quiet(tree);
    auto* item = new QTreeWidgetItem(tree);
    build<Traits>(key, item);
    setFont<Traits>(key, item);
    resizeColumns<Traits>(tree);
    tree->scrollToItem(item);
}

// The first top-level item whose edited key's holder has the user id.
template <typename Traits> QTreeWidgetItem* findItem(QTreeWidget* tree, int userId)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree->topLevelItem(i);
        if (Traits::userId(keyAt<typename Traits::Key>(item, EditedKeyRole)) == userId)
            return item;
    }
    return nullptr;
}

template <typename Traits> void update(QTreeWidget* tree, const typename Traits::Key& key)
{
    QTreeWidgetItem* item = findItem<Traits>(tree, Traits::userId(key));
    if (!item)
        return;
    const QSignalBlocker quiet(tree);
    const QVariant value = QVariant::fromValue(key);
    item->setIcon(0, keyIcon());
    item->setData(0, EditedKeyRole, value);
    item->setData(0, StoredKeyRole, value);
    setColumns<Traits>(key, item);
    keytreeitems::updateGroups(item, typename Traits::Reader(key), Traits::kinds(), KeyringItemKindRole, 1);
    setFont<Traits>(key, item);
    resizeColumns<Traits>(tree);
}

template <typename Traits> void remove(QTreeWidget* tree, int userId)
{
    delete findItem<Traits>(tree, userId);
}

inline QTreeWidgetItem* topLevelItem(QTreeWidgetItem* item)
{
    while (item && item->parent())
        item = item->parent();
    return item;
}

// A top-level item of kind 0 in column 0: the item of one key.
inline bool isKeyItem(const QTreeWidgetItem* item)
{
    int kind = -1;
    return item && !item->parent() && keytreeitems::kindOf(item, 0, KeyringItemKindRole, &kind) && kind == 0;
}

// The edited key of a key item differs from its stored key in the security descriptor.
template <typename Traits> bool modified(QTreeWidgetItem* item)
{
    using Key = typename Traits::Key;
    return Traits::descriptor(keyAt<Key>(item, EditedKeyRole))
        != Traits::descriptor(keyAt<Key>(item, StoredKeyRole));
}

// Applies a toggled check box to the edited key of its key item.
template <typename Traits> void changed(QTreeWidget* tree, QTreeWidgetItem* item, int column)
{
    if (!item || (column != 0 && column != 1))
        return;
    int kind = -1;
    if (!keytreeitems::kindOf(item, column, KeyringItemKindRole, &kind))
        return;
    const keytreeitems::CheckItem* check = nullptr;
    keytreeitems::CheckItem active {1, "Active", false, 0};
    if (column == 1 && kind == 1 && !item->parent())
        check = &active;
    else
        check = keytreeitems::findCheckItem(Traits::kinds(), kind);
    // A permission shows in column 0, the active, day and month boxes in column 1.
    if (!check || (check->permission ? 0 : 1) != column)
        return;

    QTreeWidgetItem* keyItem = topLevelItem(item);
    typename Traits::Key edited = keyAt<typename Traits::Key>(keyItem, EditedKeyRole);
    const typename Traits::Key stored = keyAt<typename Traits::Key>(keyItem, StoredKeyRole);
    Traits::write(edited, *check, item->checkState(column) == Qt::Checked);
    keyItem->setData(0, EditedKeyRole, QVariant::fromValue(edited));
    const bool modified = Traits::descriptor(edited) != Traits::descriptor(stored);
    keyItem->setIcon(0, modified ? modifiedKeyIcon() : keyIcon());
    setFont<Traits>(edited, keyItem);
    resizeColumns<Traits>(tree);
}

} // namespace keyringtree
