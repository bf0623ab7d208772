// The id index of list and tree widgets: it must answer what a scan of the rows would answer
// after every way a row can come, go, move or change its id.

#include "gui/itemdata.h"
#include "gui/itemidindex.h"

#include <QListWidget>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

constexpr int TypeA = 2002;
constexpr int TypeB = 2004;

QListWidgetItem* listItem(const QString& text, int type, int id)
{
    auto* item = new QListWidgetItem(text, nullptr, type);
    ListItemIdIndex::setId(item, id);
    return item;
}

QTreeWidgetItem* treeItem(const QString& text, int type, int id)
{
    auto* item = new QTreeWidgetItem(type);
    item->setText(0, text);
    TreeItemIdIndex::setId(item, id);
    return item;
}

QString textOf(const QListWidgetItem* item)
{
    return item ? item->text() : QStringLiteral("-");
}

QString textOf(const QTreeWidgetItem* item)
{
    return item ? item->text(0) : QStringLiteral("-");
}

} // namespace

TEST(ItemIdIndex, ListFindsByTypeAndIdAndFollowsEveryRemoval)
{
    QListWidget list;
    list.addItem(listItem("before", TypeA, 1)); // listed before the index exists
    ListItemIdIndex index(&list);
    list.addItem(listItem("a2", TypeA, 2));
    list.addItem(listItem("b2", TypeB, 2));
    auto* late = new QListWidgetItem("late", &list, TypeA); // joins first, gets its id after
    ListItemIdIndex::setId(late, 3);
    list.addItem(new QListWidgetItem("no id", nullptr, TypeA));

    EXPECT_EQ(textOf(index.find(TypeA, 1)), "before");
    EXPECT_EQ(textOf(index.find(TypeA, 2)), "a2");
    EXPECT_EQ(textOf(index.find(TypeB, 2)), "b2");
    EXPECT_EQ(textOf(index.find(TypeA, 3)), "late");
    EXPECT_EQ(textOf(index.find(TypeB, 1)), "-");
    EXPECT_EQ(textOf(index.find(TypeA, 0)), "-");

    delete index.find(TypeA, 2);
    EXPECT_EQ(textOf(index.find(TypeA, 2)), "-");
    EXPECT_EQ(textOf(index.find(TypeB, 2)), "b2");

    std::unique_ptr<QListWidgetItem> taken(list.takeItem(list.row(index.find(TypeB, 2))));
    EXPECT_EQ(textOf(index.find(TypeB, 2)), "-");
    list.insertItem(0, taken.release()); // back, now at the top
    EXPECT_EQ(textOf(index.find(TypeB, 2)), "b2");

    ListItemIdIndex::setId(late, 30); // a changed id is followed
    EXPECT_EQ(textOf(index.find(TypeA, 3)), "-");
    EXPECT_EQ(textOf(index.find(TypeA, 30)), "late");

    list.clear();
    EXPECT_EQ(textOf(index.find(TypeA, 1)), "-");
    EXPECT_EQ(textOf(index.find(TypeA, 30)), "-");
    list.addItem(listItem("again", TypeA, 1));
    EXPECT_EQ(textOf(index.find(TypeA, 1)), "again");
}

TEST(ItemIdIndex, SortingMovesRowsWithoutLosingThem)
{
    QListWidget list;
    ListItemIdIndex index(&list);
    list.setSortingEnabled(true);
    const std::pair<const char*, int> rows[] = {{"c", 3}, {"a", 1}, {"b", 2}};
    for (const auto& [text, id] : rows)
        list.addItem(listItem(text, TypeA, id));
    list.sortItems(Qt::DescendingOrder);
    EXPECT_EQ(list.item(0)->text(), "c");
    for (const auto& [text, id] : rows)
        EXPECT_EQ(textOf(index.find(TypeA, id)), text);

    // A row renamed unseen is out of place; giving it its id makes the list sort it away from
    // the row the change names before the index hears of the change.
    auto* late = new QListWidgetItem("z", nullptr, TypeA);
    list.addItem(late);
    ASSERT_EQ(list.row(late), 0);
    {
        const QSignalBlocker unseen(list.model());
        late->setText("0");
    }
    ListItemIdIndex::setId(late, 4);
    ASSERT_EQ(list.row(late), 3);
    EXPECT_EQ(textOf(index.find(TypeA, 4)), "0");
    EXPECT_EQ(textOf(index.find(TypeA, 3)), "c");
}

TEST(ItemIdIndex, SharedIdsAnswerTheFirstRowLikeAScan)
{
    QListWidget list;
    ListItemIdIndex index(&list);
    list.addItem(listItem("first", TypeA, 5));
    list.addItem(listItem("second", TypeA, 5));
    list.addItem(listItem("other", TypeA, 6));
    EXPECT_EQ(textOf(index.find(TypeA, 5)), "first");

    list.insertItem(0, listItem("new top", TypeA, 5));
    EXPECT_EQ(textOf(index.find(TypeA, 5)), "new top");
    delete list.item(0);
    delete list.item(0);
    EXPECT_EQ(textOf(index.find(TypeA, 5)), "second");
    EXPECT_EQ(textOf(index.find(TypeA, 6)), "other");
    delete list.item(0);
    EXPECT_EQ(textOf(index.find(TypeA, 5)), "-");
    EXPECT_EQ(textOf(index.find(TypeA, 6)), "other");
}

TEST(ItemIdIndex, TreeFollowsSubtreesThatComeGoAndMove)
{
    QTreeWidget tree;
    TreeItemIdIndex index(&tree);
    QTreeWidgetItem* left = treeItem("left", TypeA, 1);
    left->addChild(treeItem("left child", TypeB, 11)); // below a parent not yet in the tree
    tree.addTopLevelItem(left);
    QTreeWidgetItem* right = treeItem("right", TypeA, 2);
    tree.addTopLevelItem(right);
    auto* grandchild = new QTreeWidgetItem(left->child(0), TypeB); // into the tree at once
    grandchild->setText(0, "grandchild");
    TreeItemIdIndex::setId(grandchild, 111);
    EXPECT_EQ(textOf(index.find(TypeB, 11)), "left child");
    EXPECT_EQ(textOf(index.find(TypeB, 111)), "grandchild");

    // Moved under another parent: taken out, then inserted.
    QTreeWidgetItem* moved = left->takeChild(0);
    EXPECT_EQ(textOf(index.find(TypeB, 111)), "-");
    right->addChild(moved);
    EXPECT_EQ(textOf(index.find(TypeB, 11)), "left child");
    EXPECT_EQ(textOf(index.find(TypeB, 111)), "grandchild");

    const QList<QTreeWidgetItem*> children = right->takeChildren();
    EXPECT_EQ(textOf(index.find(TypeB, 11)), "-");
    right->addChildren(children);
    EXPECT_EQ(textOf(index.find(TypeB, 111)), "grandchild");

    delete right; // with its whole subtree
    EXPECT_EQ(textOf(index.find(TypeA, 2)), "-");
    EXPECT_EQ(textOf(index.find(TypeB, 11)), "-");
    EXPECT_EQ(textOf(index.find(TypeB, 111)), "-");
    EXPECT_EQ(textOf(index.find(TypeA, 1)), "left");

    tree.clear();
    EXPECT_EQ(textOf(index.find(TypeA, 1)), "-");
}

TEST(ItemIdIndex, AnIndexGoneBeforeItsWidgetLeavesTheWidgetAlone)
{
    QTreeWidget tree;
    {
        TreeItemIdIndex index(&tree);
        tree.addTopLevelItem(treeItem("row", TypeA, 1));
    }
    tree.addTopLevelItem(treeItem("later", TypeA, 2));
    tree.clear();
    EXPECT_EQ(tree.topLevelItemCount(), 0);
}
