/*
 * Keeps hash maps that lead from an item's type and record id to the item, and updates them from
 * the signals of the widget's model. Insertions and removals walk the rows named, with their
 * subtrees in a tree, and pass each item to insert() or remove(); a data change rekeys an item by
 * doing both. The maps hold item pointers and no row numbers, so a change of order alone leaves
 * them valid. Overloads for list and tree items let one template body serve both widgets.
 */
#include "itemidindex.h"

#include "itemdata.h"

#include <QListWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <optional>

namespace {

using Key = quint64;

// Packs the type into the upper 32 bits and the id into the lower: type 1 with id 7 gives
// 0x100000007. The casts to quint32 keep a negative id from spreading its sign bits over the type.
Key keyOf(int type, int id)
{
    return (Key(quint32(type)) << 32) | quint32(id);
}

std::optional<Key> keyOf(int type, const QVariant& id)
{
    // Only a stored int counts as an id; toInt() alone would turn an unset value into 0 and index
    // the item under that id.
    if (id.metaType().id() != QMetaType::Int)
        return std::nullopt;
    return keyOf(type, id.toInt());
}

std::optional<Key> keyOf(const QListWidgetItem* item)
{
    return keyOf(item->type(), item->data(ItemIdRole));
}

std::optional<Key> keyOf(const QTreeWidgetItem* item)
{
    return keyOf(item->type(), item->data(0, ItemIdRole));
}

void storeId(QListWidgetItem* item, int id)
{
    item->setData(ItemIdRole, id);
}

void storeId(QTreeWidgetItem* item, int id)
{
    item->setData(0, ItemIdRole, id);
}

QListWidgetItem* itemAt(const QListWidget* list, const QModelIndex&, int row)
{
    return list->item(row);
}

QTreeWidgetItem* itemAt(const QTreeWidget* tree, const QModelIndex& parent, int row)
{
    // An invalid parent index stands for the top level, whose items are children of the invisible
    // root.
    QTreeWidgetItem* parentItem = parent.isValid() ? tree->itemFromIndex(parent) : tree->invisibleRootItem();
    return parentItem ? parentItem->child(row) : nullptr;
}

// Calls the function on the item and, in a tree, on every item below it.
template <typename Function> void forSubtree(QListWidgetItem* item, const Function& function)
{
    function(item);
}

template <typename Function> void forSubtree(QTreeWidgetItem* item, const Function& function)
{
    function(item);
    for (int index = 0; index < item->childCount(); ++index)
        forSubtree(item->child(index), function);
}

// Row order for a list, tree order for a tree; stops when the function returns true.
template <typename Function> QListWidgetItem* firstIn(const QListWidget* list, const Function& function)
{
    for (int row = 0; row < list->count(); ++row) {
        if (function(list->item(row)))
            return list->item(row);
    }
    return nullptr;
}

template <typename Function> QTreeWidgetItem* firstIn(const QTreeWidget* tree, const Function& function)
{
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it) {
        if (function(*it))
            return *it;
    }
    return nullptr;
}

} // namespace

template <typename Widget>
ItemIdIndex<Widget>::ItemIdIndex(Widget* widget)
    : m_widget(widget)
{
    const QAbstractItemModel* model = widget->model();
    QObject::connect(model, &QAbstractItemModel::rowsInserted, &m_context,
        [this](const QModelIndex& parent, int first, int last) { insertRows(parent, first, last); });
    // Removal is heard before it happens, while the rows still lead to the items; afterwards they
    // would name others or none.
    QObject::connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, &m_context,
        [this](const QModelIndex& parent, int first, int last) { removeRows(parent, first, last); });
    QObject::connect(model, &QAbstractItemModel::dataChanged, &m_context,
        [this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
            updateRows(topLeft, bottomRight, roles);
        });
    QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, &m_context, [this] { reset(); });
    // Items already in the widget take part as well.
    rebuild();
}

template <typename Widget> ItemIdIndex<Widget>::~ItemIdIndex() = default;

template <typename Widget>
typename ItemIdIndex<Widget>::Item* ItemIdIndex<Widget>::find(int type, int id) const
{
    const Key key = keyOf(type, id);
    // With a shared key, m_items holds one of the items but not necessarily the first in order, so
    // the widget is searched.
    if (m_extra.contains(key))
        return scan(key, nullptr);
    return m_items.value(key);
}

template <typename Widget> void ItemIdIndex<Widget>::setId(Item* item, int id)
{
    storeId(item, id);
}

template <typename Widget>
void ItemIdIndex<Widget>::insertRows(const QModelIndex& parent, int first, int last)
{
    for (int row = first; row <= last; ++row) {
        // An item can arrive with children already attached, and the signal then names only its
        // own row.
        if (Item* item = itemAt(m_widget, parent, row))
            forSubtree(item, [this](Item* each) { insert(each); });
    }
}

template <typename Widget>
void ItemIdIndex<Widget>::removeRows(const QModelIndex& parent, int first, int last)
{
    for (int row = first; row <= last; ++row) {
        if (Item* item = itemAt(m_widget, parent, row))
            forSubtree(item, [this](Item* each) { remove(each); });
    }
}

template <typename Widget>
void ItemIdIndex<Widget>::updateRows(
    const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    // The id lives in column 0; an empty role list may mean any role.
    const bool idSet = roles.contains(ItemIdRole);
    if (topLeft.column() > 0 || !(roles.isEmpty() || idSet))
        return;
    bool rekeyed = false;
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        Item* item = itemAt(m_widget, topLeft.parent(), row);
        if (!item)
            continue;
        const auto held = m_keys.constFind(item);
        const std::optional<Key> key = keyOf(item);
        // Nothing to do when the item had no key and still has none, or when its key is the same.
        // An item that lost its id goes on: remove() drops it and insert() then leaves it out.
        if (held == m_keys.cend() ? !key : key == *held)
            continue;
        // remove() works from the recorded key, so the old entry has to go before insert()
        // overwrites that record.
        remove(item);
        insert(item);
        rekeyed = true;
    }
    // A widget that sorts itself moves a changed row before this runs, so the rows named may
    // hold other items by now. An id that changed where none did is looked for everywhere.
    if (idSet && !rekeyed)
        rebuild();
}

template <typename Widget> void ItemIdIndex<Widget>::rebuild()
{
    // Emptied first, or keys that items have given up would remain.
    reset();
    const QModelIndex root;
    if (const int rows = m_widget->model()->rowCount(root); rows > 0)
        insertRows(root, 0, rows - 1);
}

template <typename Widget> void ItemIdIndex<Widget>::reserve(qsizetype more)
{
    // The present size is added because QHash::reserve() takes a total.
    m_items.reserve(m_items.size() + more);
    m_keys.reserve(m_keys.size() + more);
}

template <typename Widget> void ItemIdIndex<Widget>::reset()
{
    m_items.clear();
    m_keys.clear();
    m_extra.clear();
}

template <typename Widget> void ItemIdIndex<Widget>::insert(Item* item)
{
    const std::optional<Key> key = keyOf(item);
    if (!key)
        return;
    m_keys.insert(item, *key);
    const auto found = m_items.constFind(*key);
    if (found == m_items.cend()) {
        m_items.insert(*key, item);
    } else if (*found != item) {
        // Counts the items beyond the one in m_items: three items with one key leave a count of 2.
        // The check above keeps an item inserted twice from counting as its own duplicate.
        ++m_extra[*key];
    }
}

// Takes the item out under its recorded key, not the id it carries now. With items A and B on one
// key the count is 1: removing A erases the count and, if A was the one kept, scan() puts B in its
// place. B may be due for removal in the same range; its own turn then clears the entry.
template <typename Widget> void ItemIdIndex<Widget>::remove(Item* item)
{
    const auto held = m_keys.constFind(item);
    if (held == m_keys.cend())
        return;
    // Copied, since the erase below invalidates the iterator.
    const Key key = *held;
    m_keys.erase(held);
    const auto extra = m_extra.find(key);
    if (extra == m_extra.end()) {
        m_items.remove(key);
        return;
    }
    if (--*extra == 0)
        m_extra.erase(extra);
    // Another item keeps the key; the one kept must be one still listed.
    if (m_items.value(key) == item)
        m_items.insert(key, scan(key, item));
}

template <typename Widget>
typename ItemIdIndex<Widget>::Item* ItemIdIndex<Widget>::scan(Key key, const Item* except) const
{
    return firstIn(m_widget, [&](const Item* item) {
        if (item == except)
            return false;
        // Compares recorded keys, so an item not yet indexed does not match.
        const auto held = m_keys.constFind(item);
        return held != m_keys.cend() && *held == key;
    });
}

// The template bodies live in this source file, so another widget type needs its own instantiation
// here and its own helper overloads.
template class ItemIdIndex<QListWidget>;
template class ItemIdIndex<QTreeWidget>;
