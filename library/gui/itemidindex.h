#pragma once

#include <QHash>
#include <QList>
#include <QObject>

class QListWidget;
class QListWidgetItem;
class QModelIndex;
class QTreeWidget;
class QTreeWidgetItem;

namespace itemidindex {

// The item type of the widget's items.
template <typename Widget> struct ItemOf;
template <> struct ItemOf<QListWidget>
{
    using type = QListWidgetItem;
};
template <> struct ItemOf<QTreeWidget>
{
    using type = QTreeWidgetItem;
};

} // namespace itemidindex

// Finds the items of a list or tree widget by item type and record id without scanning the rows.
// An item takes part when it carries its record's id as an int under ItemIdRole (column 0 of a
// tree item); setId() puts it there. The index follows the widget's model by itself: rows
// inserted, removed, taken, cleared, moved or sorted, and ids changed after insertion, whoever
// does it. find() answers what a scan from the first row would answer: while two items share a
// type and an id, a look-up of that pair scans in row order (tree order for a tree), so a
// duplicate costs a scan but never a wrong answer.
template <typename Widget> class ItemIdIndex
{
public:
    using Item = typename itemidindex::ItemOf<Widget>::type;

    explicit ItemIdIndex(Widget* widget);
    ~ItemIdIndex();
    ItemIdIndex(const ItemIdIndex&) = delete;
    ItemIdIndex& operator=(const ItemIdIndex&) = delete;

    // The first item of that type whose id is this one, or null.
    Item* find(int type, int id) const;
    // Gives the item its id, best before the item joins the widget: set later, it announces
    // one more data change, and in a widget that sorts itself it may cost a rebuild.
    static void setId(Item* item, int id);
    // Makes room for `more` items beyond those indexed: a long listing that goes in a slice at a
    // time then never has the index grow, all its items moved, in one slice's turn.
    void reserve(qsizetype more);

private:
    using Key = quint64;

    void insertRows(const QModelIndex& parent, int first, int last);
    void removeRows(const QModelIndex& parent, int first, int last);
    void updateRows(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);
    void rebuild();
    void reset();
    void insert(Item* item);
    void remove(Item* item);
    Item* scan(Key key, const Item* except) const;

    Widget* m_widget;
    QObject m_context; // the model connections end with the index
    QHash<Key, Item*> m_items; // one item for each key
    QHash<const Item*, Key> m_keys; // the key of every item that has an id
    QHash<Key, int> m_extra; // for a key that items share, how many beyond the first
};

extern template class ItemIdIndex<QListWidget>;
extern template class ItemIdIndex<QTreeWidget>;

using ListItemIdIndex = ItemIdIndex<QListWidget>;
using TreeItemIdIndex = ItemIdIndex<QTreeWidget>;
