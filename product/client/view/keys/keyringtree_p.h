#pragma once

// The behaviour shared by the document and folder keyring trees, over a traits class that names
// the key record, its reader, how a bit is written, the key's holder and the column texts.
// Each tree finds its key items through an index by holder user id and fits its columns through
// a KeyTreeFit, so that neither a listing nor a Save All goes over the rows once per key.
// Private to the two trees.

#include "keytreefit_p.h"
#include "keytreeitemdata.h"
#include "keytreeitems_p.h"

#include "core/proxy/securitydescriptorproxy.h"
#include "gui/itemdata.h"
#include "gui/itemicons.h"
#include "gui/itemidindex.h"
#include "gui/utils.h"

#include "securitydescriptor3.pb.h"

#include <QFont>
#include <QIcon>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QVariant>

namespace keyringtree {

// Shared by every item: an icon of its own would decode the image again for each key.
inline QIcon keyIcon()
{
    return itemicons::icon(QStringLiteral(":icons/32x32/key.png"));
}

inline QIcon modifiedKeyIcon()
{
    return itemicons::icon(QStringLiteral(":icons/32x32/key_edit.png"));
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
    utils::SetShownText(item, 0, reader.userDisplayNameAlphabetical());
    item->setIcon(0, keyIcon());
    item->setData(0, KeyringItemKindRole, 0);
    item->setData(0, EditedKeyRole, value);
    item->setData(0, StoredKeyRole, value);
    item->setData(1, KeyringItemKindRole, 1);
    // The holder does not change while the item lives: an edit, a save and a revert keep him.
    TreeItemIdIndex::setId(item, Traits::userId(key));
    setColumns<Traits>(key, item);
    keytreeitems::buildGroups(item, reader, Traits::kinds(), KeyringItemKindRole, 0,
        Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
}

// Appends the item of a key; the columns are fitted and the item shown once the tree is back in
// the event loop.
template <typename Traits> void add(QTreeWidget* tree, KeyTreeFit& fit, const typename Traits::Key& key)
{
    // Built before it joins the tree, the item's boxes are set from the key without the tree
    // taking them for an edit of the owner's, and the tree sees one new row instead of thirty.
    auto* item = new QTreeWidgetItem();
    build<Traits>(key, item);
    setFont<Traits>(key, item);
    tree->addTopLevelItem(item);
    fit.request(tree->model()->index(tree->topLevelItemCount() - 1, 0));
}

// The first top-level item whose edited key's holder has the user id.
inline QTreeWidgetItem* findItem(const TreeItemIdIndex& index, int userId)
{
    return index.find(QTreeWidgetItem::Type, userId);
}

template <typename Traits>
void update(QTreeWidget* tree, const TreeItemIdIndex& index, KeyTreeFit& fit, const typename Traits::Key& key)
{
    QTreeWidgetItem* item = findItem(index, Traits::userId(key));
    if (!item)
        return;
    const QSignalBlocker quiet(tree);
    // An update carries the key's ids and what changed: it is put over the key the item holds.
    typename Traits::Key merged = keyAt<typename Traits::Key>(item, StoredKeyRole);
    merged.MergeFrom(key);
    const QVariant value = QVariant::fromValue(merged);
    item->setIcon(0, keyIcon());
    item->setData(0, EditedKeyRole, value);
    item->setData(0, StoredKeyRole, value);
    setColumns<Traits>(merged, item);
    keytreeitems::updateGroups(
        item, typename Traits::Reader(merged), Traits::kinds(), KeyringItemKindRole, 0);
    setFont<Traits>(merged, item);
    fit.request();
}

inline void remove(const TreeItemIdIndex& index, int userId)
{
    delete findItem(index, userId);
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
// Both keys are read in place.
template <typename Traits> bool modified(QTreeWidgetItem* item)
{
    using Key = typename Traits::Key;
    if (!item)
        return false;
    const QVariant edited = item->data(0, EditedKeyRole);
    const QVariant stored = item->data(0, StoredKeyRole);
    return Traits::descriptor(recordIn<Key>(edited)) != Traits::descriptor(recordIn<Key>(stored));
}

// Applies a toggled check box to the edited key of its key item.
template <typename Traits> void changed(KeyTreeFit& fit, QTreeWidgetItem* item, int column)
{
    if (!item || (column != 0 && column != 1))
        return;
    int kind = -1;
    if (!keytreeitems::kindOf(item, column, KeyringItemKindRole, &kind))
        return;
    const keytreeitems::CheckItem* check = nullptr;
    keytreeitems::CheckItem active {1, "Active", false, 0};
    const bool keyActive = column == 1 && kind == 1 && !item->parent();
    if (keyActive)
        check = &active;
    else
        check = keytreeitems::findCheckItem(Traits::kinds(), kind);
    // The key's Active box shows in column 1, under its header; the permission, day and month
    // boxes below the key in column 0, each under its group.
    if (!check || (keyActive ? 1 : 0) != column)
        return;

    QTreeWidgetItem* keyItem = topLevelItem(item);
    typename Traits::Key edited = keyAt<typename Traits::Key>(keyItem, EditedKeyRole);
    Traits::write(edited, *check, item->checkState(column) == Qt::Checked);
    keyItem->setData(0, EditedKeyRole, QVariant::fromValue(edited));
    keyItem->setIcon(0, modified<Traits>(keyItem) ? modifiedKeyIcon() : keyIcon());
    setFont<Traits>(edited, keyItem);
    fit.request();
    // The key being edited is the one Save and its key act on: a box ticked with the mouse, which
    // leaves the current row where it was (on another key, or on none), makes its row current.
    if (QTreeWidget* tree = item->treeWidget(); tree && topLevelItem(tree->currentItem()) != keyItem)
        tree->setCurrentItem(item, column);
}

// Space (or Select) toggles the box of the current row. Every row shows at most one box, the
// key's Active box in column 1 and the permission, day and month boxes in column 0, while the
// keyboard moves from row to row in whatever column the current cell has; so the row's box is
// taken in either column. The box changes as a click changes it, through itemChanged.
inline bool toggleFromKeyboard(QTreeWidget* tree, QKeyEvent* event)
{
    if ((event->key() != Qt::Key_Space && event->key() != Qt::Key_Select)
        || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    QTreeWidgetItem* item = tree->currentItem();
    if (!item)
        return false;
    for (const int column : {tree->currentColumn(), 0, 1}) {
        if (column < 0 || column > 1)
            continue;
        const QVariant state = item->data(column, Qt::CheckStateRole);
        if (!state.isValid())
            continue;
        const Qt::ItemFlags flags = item->flags();
        if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled))
            return false;
        item->setCheckState(column, state.toInt() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        event->accept();
        return true;
    }
    return false;
}

} // namespace keyringtree
