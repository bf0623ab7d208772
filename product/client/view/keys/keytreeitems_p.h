#pragma once

// Builds and refreshes the Permissions, Days and Months groups that hang below every key row of
// the keyring trees and the held-key lists, and expands or collapses them. Private to those
// trees: they differ only in their kinds, the role of the kinds and the column of the groups.

#include "gui/window/accessibility.h"

#include <QCoreApplication>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QTreeWidgetItemIterator>
#include <QVariant>

#include <cstddef>

namespace keytreeitems {

// One check box of a group: its kind, its text (a key of the shared context) and the bit of
// the descriptor it shows, in the permission word or in the active word.
struct CheckItem
{
    int kind;
    const char* text;
    bool permission;
    int bit;
};

// The kinds of one kind of key: three groups and their check boxes in child order.
struct Kinds
{
    int permissionsKind;
    const CheckItem* permissions;
    std::size_t permissionCount;
    int daysKind;
    const CheckItem* days; // seven, Monday to Saturday, then Sunday
    int monthsKind;
    const CheckItem* months; // twelve, January to December
};

constexpr std::size_t DayCount = 7;
constexpr std::size_t MonthCount = 12;

inline const Kinds& documentKinds()
{
    static const CheckItem permissions[] = {
        {3, "View", true, 0},
        {4, "Update", true, 1},
        {9, "CopyFromClipboard", true, 7},
        {10, "CopyToClipboard", true, 8},
        {11, "ExportToTextFile", true, 9},
        {12, "ExportToPdfFile", true, 10},
        {13, "Print", true, 11},
        {14, "Search", true, 6},
    };
    static const CheckItem days[] = {
        {16, "Monday", false, 14},
        {17, "Tuesday", false, 15},
        {18, "Wednesday", false, 16},
        {19, "Thursday", false, 17},
        {20, "Friday", false, 18},
        {21, "Saturday", false, 19},
        {22, "Sunday", false, 13},
    };
    static const CheckItem months[] = {
        {24, "January", false, 1},
        {25, "February", false, 2},
        {26, "March", false, 3},
        {27, "April", false, 4},
        {28, "May", false, 5},
        {29, "June", false, 6},
        {30, "July", false, 7},
        {31, "August", false, 8},
        {32, "September", false, 9},
        {33, "October", false, 10},
        {34, "November", false, 11},
        {35, "December", false, 12},
    };
    static const Kinds kinds {2, permissions, std::size(permissions), 15, days, 23, months};
    return kinds;
}

inline const Kinds& folderKinds()
{
    static const CheckItem permissions[] = {
        {3, "View", true, 0},
        {4, "Search", true, 6},
    };
    static const CheckItem days[] = {
        {6, "Monday", false, 14},
        {7, "Tuesday", false, 15},
        {8, "Wednesday", false, 16},
        {9, "Thursday", false, 17},
        {10, "Friday", false, 18},
        {11, "Saturday", false, 19},
        {12, "Sunday", false, 13},
    };
    static const CheckItem months[] = {
        {14, "January", false, 1},
        {15, "February", false, 2},
        {16, "March", false, 3},
        {17, "April", false, 4},
        {18, "May", false, 5},
        {19, "June", false, 6},
        {20, "July", false, 7},
        {21, "August", false, 8},
        {22, "September", false, 9},
        {23, "October", false, 10},
        {24, "November", false, 11},
        {25, "December", false, 12},
    };
    static const Kinds kinds {2, permissions, std::size(permissions), 5, days, 13, months};
    return kinds;
}

// The check item of a kind, or null when the kind names no check box.
inline const CheckItem* findCheckItem(const Kinds& kinds, int kind)
{
    for (std::size_t i = 0; i < kinds.permissionCount; ++i) {
        if (kinds.permissions[i].kind == kind)
            return &kinds.permissions[i];
    }
    for (std::size_t i = 0; i < DayCount; ++i) {
        if (kinds.days[i].kind == kind)
            return &kinds.days[i];
    }
    for (std::size_t i = 0; i < MonthCount; ++i) {
        if (kinds.months[i].kind == kind)
            return &kinds.months[i];
    }
    return nullptr;
}

// A shared text as a tree row shows it: the same texts name menu items, with their mnemonics.
inline QString linguist(const char* key)
{
    return accessibility::withoutMnemonic(QCoreApplication::translate("Linguist", key));
}

inline Qt::CheckState checkState(bool on)
{
    return on ? Qt::Checked : Qt::Unchecked;
}

template <typename Reader> bool bitOf(const Reader& reader, const CheckItem& item)
{
    return item.permission ? reader.permission(typename Reader::Permission(item.bit))
                           : reader.active(typename Reader::Active(item.bit));
}

// The kind an item holds in a column, when it holds an integer there.
inline bool kindOf(const QTreeWidgetItem* item, int column, int role, int* kind)
{
    const QVariant value = item->data(column, role);
    if (!value.isValid())
        return false;
    bool ok = false;
    *kind = value.toInt(&ok);
    return ok;
}

// Appends the three groups to a key row: Permissions in column 0, Days and Months in the column
// given (column 0 as well in the keyrings; the column of the Active box in the lists of held
// keys). Every group starts collapsed.
template <typename Reader>
void buildGroups(QTreeWidgetItem* keyItem, const Reader& reader, const Kinds& kinds, int kindRole,
    int groupColumn, Qt::ItemFlags checkFlags)
{
    auto addGroup = [&](int column, int kind, const char* text, const CheckItem* items, std::size_t count) {
        auto* group = new QTreeWidgetItem(keyItem);
        group->setData(column, kindRole, kind);
        group->setText(column, linguist(text));
        for (std::size_t i = 0; i < count; ++i) {
            auto* child = new QTreeWidgetItem(group);
            child->setData(column, kindRole, items[i].kind);
            child->setText(column, linguist(items[i].text));
            child->setCheckState(column, checkState(bitOf(reader, items[i])));
            child->setFlags(checkFlags);
        }
    };
    addGroup(0, kinds.permissionsKind, "Permissions", kinds.permissions, kinds.permissionCount);
    addGroup(groupColumn, kinds.daysKind, "Days", kinds.days, DayCount);
    addGroup(groupColumn, kinds.monthsKind, "Months", kinds.months, MonthCount);
}

// Rewrites the check boxes of the three groups of a key row from a key. The groups are taken
// by position and each is touched only when it carries its group kind.
template <typename Reader>
void updateGroups(
    QTreeWidgetItem* keyItem, const Reader& reader, const Kinds& kinds, int kindRole, int groupColumn)
{
    auto update = [&](int index, int column, int groupKind, const CheckItem* items, std::size_t count) {
        QTreeWidgetItem* group = keyItem->child(index);
        int kind = -1;
        if (!group || !kindOf(group, column, kindRole, &kind) || kind != groupKind)
            return;
        for (std::size_t i = 0; i < count && int(i) < group->childCount(); ++i)
            group->child(int(i))->setCheckState(column, checkState(bitOf(reader, items[i])));
    };
    update(0, 0, kinds.permissionsKind, kinds.permissions, kinds.permissionCount);
    update(1, groupColumn, kinds.daysKind, kinds.days, DayCount);
    update(2, groupColumn, kinds.monthsKind, kinds.months, MonthCount);
}

// Shows (view true: every key row and every group of the kind expanded) or hides (only the
// groups of the kind collapsed) one kind of group in every key row.
inline void toggleGroups(QTreeWidget* tree, bool view, int column, int groupKind, int kindRole)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        QTreeWidgetItem* item = *it;
        if (view && !item->parent())
            item->setExpanded(true);
        int kind = -1;
        if (kindOf(item, column, kindRole, &kind) && kind == groupKind)
            item->setExpanded(view);
    }
}

} // namespace keytreeitems
