#pragma once

#include <QMetaType>
#include <QVariant>
#include <Qt>

#include <optional>

// Item types and item-data roles shared by the list and tree items of the pickers, search
// dialogs, browsers, keyrings and message windows. Each role carries one record by value
// (a registered meta-type); an item's type tells which record to read.

// QListWidgetItem/QTreeWidgetItem type numbers; Qt reserves the numbers below 1000 for its own.
enum ItemType {
    HomeFolderItemType = 2001, // the Home Folder entry of the browser's side pane; Folder
    FolderItemType = 2002, // a folder; Folder
    FolderKeyItemType = 2003, // a folder key; FolderKey
    DocumentItemType = 2004, // a document; Document
    DocumentKeyItemType = 2005, // a document key; DocumentKey
    HomeGroupsItemType = 2006, // the Home Groups entry of the browser's side pane; no record
    GroupItemType = 2007, // a home group; Group
    GroupKeyItemType = 2008, // a group key; GroupKey
    UserItemType = 2009, // a user; User
    MessagesItemType = 2012, // the root of the message folder tree; MessageFolder
    MessageFolderItemType = 2013, // a message folder; MessageFolder
    UserGroupItemType = 2014, // a user group of the logged-on user; UserGroup
};

// Roles of the records carried in item data, counted from Qt::UserRole (256).
enum ItemDataRole {
    FolderRole = Qt::UserRole + 1, // 257, qelt::data::Folder
    FolderKeyRole = Qt::UserRole + 2, // 258, qelt::data::FolderKey
    DocumentRole = Qt::UserRole + 3, // 259, qelt::data::Document
    DocumentKeyRole = Qt::UserRole + 4, // 260, qelt::data::DocumentKey
    GroupRole = Qt::UserRole + 5, // 261, qelt::data::Group
    GroupKeyRole = Qt::UserRole + 6, // 262, qelt::data::GroupKey
    UserRecordRole = Qt::UserRole + 7, // 263, qelt::data::User
    MessageRole = Qt::UserRole + 9, // 265, qelt::data::Message
    MessageFolderRole = Qt::UserRole + 10, // 266, qelt::data::MessageFolder
    UserGroupRole = Qt::UserRole + 11, // 267, qelt::data::UserGroup
    // Not a record: the int id by which an ItemIdIndex finds the item (column 0 of a tree item).
    // Far above the records' roles and those the key trees and the message list count from
    // Qt::UserRole themselves.
    ItemIdRole = Qt::UserRole + 100, // 356
};

// The record an item's data holds, read in place: no copy of the record is made. A value that
// holds no record of that type reads as the empty record, as QVariant::value() would give it.
// The reference lives as long as the value it was read from.
template <typename Record> const Record& recordIn(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<Record>())
        return *static_cast<const Record*>(value.constData());
    return Record::default_instance();
}

// A copy of the record an item's data holds; none when it holds no record of that type.
template <typename Record> std::optional<Record> recordCopyIn(const QVariant& value)
{
    if (!value.canConvert<Record>())
        return std::nullopt;
    return value.value<Record>();
}
