#pragma once

#include <Qt>

// Item data of the key trees: the keyring trees, in which an owner edits the keys of one
// document or folder, and the held-key lists, in which a user sees the keys he holds. These
// roles are local to those trees; the records shared with other lists use itemdata.h.

// Roles of a keyring tree's items.
enum KeyringItemDataRole {
    StoredKeyRole = Qt::UserRole, // 256, column 0 of a key item: the key as last saved
    EditedKeyRole = Qt::UserRole + 1, // 257, column 0 of a key item: the key with the edits
    KeyringItemKindRole = Qt::UserRole + 2, // 258, the column of the item's text: an int kind
};

// Roles of a held-key list's items.
enum HeldKeyItemDataRole {
    HeldKeyRole = Qt::UserRole, // 256, column 0 of a key row: the key
    HeldKeyItemKindRole = Qt::UserRole + 1, // 257, the column of the item's text: an int kind
};

// What an item of a document key tree is. Kinds 5 to 8 are not used.
enum DocumentKeyItemKind {
    DocumentKeyItem = 0,
    DocumentKeyActiveItem = 1,
    DocumentKeyPermissionsItem = 2,
    DocumentKeyViewItem = 3,
    DocumentKeyUpdateItem = 4,
    DocumentKeyCopyFromClipboardItem = 9,
    DocumentKeyCopyToClipboardItem = 10,
    DocumentKeyExportToTextFileItem = 11,
    DocumentKeyExportToPdfFileItem = 12,
    DocumentKeyPrintItem = 13,
    DocumentKeySearchItem = 14,
    DocumentKeyDaysItem = 15,
    DocumentKeyMondayItem = 16,
    DocumentKeyTuesdayItem = 17,
    DocumentKeyWednesdayItem = 18,
    DocumentKeyThursdayItem = 19,
    DocumentKeyFridayItem = 20,
    DocumentKeySaturdayItem = 21,
    DocumentKeySundayItem = 22,
    DocumentKeyMonthsItem = 23,
    DocumentKeyJanuaryItem = 24,
    DocumentKeyDecemberItem = 35,
};

// What an item of a folder key tree is.
enum FolderKeyItemKind {
    FolderKeyItem = 0,
    FolderKeyActiveItem = 1,
    FolderKeyPermissionsItem = 2,
    FolderKeyViewItem = 3,
    FolderKeySearchItem = 4,
    FolderKeyDaysItem = 5,
    FolderKeyMondayItem = 6,
    FolderKeyTuesdayItem = 7,
    FolderKeyWednesdayItem = 8,
    FolderKeyThursdayItem = 9,
    FolderKeyFridayItem = 10,
    FolderKeySaturdayItem = 11,
    FolderKeySundayItem = 12,
    FolderKeyMonthsItem = 13,
    FolderKeyJanuaryItem = 14,
    FolderKeyDecemberItem = 25,
};
