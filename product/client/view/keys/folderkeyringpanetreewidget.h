#pragma once

#include "keyringpanetreewidget.h"

#include "folderkey3.pb.h"

class QTreeWidgetItem;

// The key tree of a folder keyring, the twin of the document keyring's tree: one top-level item
// per key with its Permissions (view and search), Days and Months groups, the stored and the
// edited key in the item, and the key_edit icon on an item whose edits are not saved.
class FolderKeyringPaneTreeWidget : public KeyringPaneTreeWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FolderKeyringPaneTreeWidget)

public:
    explicit FolderKeyringPaneTreeWidget(QWidget* parent);
    ~FolderKeyringPaneTreeWidget() override;

public slots:
    void addFolderKey(const qelt::data::FolderKey& folderKey);
    void updateFolderKey(const qelt::data::FolderKey& folderKey);
    void revertFolderKey(const qelt::data::FolderKey& folderKeyBase);
    void deleteFolderKey(int userId);
    void folderKeyChanged(QTreeWidgetItem* item, int column);
};

qelt::data::FolderKey GetFolderKey(QTreeWidgetItem* item);
qelt::data::FolderKey GetFolderKeyBase(QTreeWidgetItem* item);
bool IsFolderKeyTreeWidgetItem(const QTreeWidgetItem* item);
QTreeWidgetItem* GetFolderKeyTreeWidgetItem(QTreeWidgetItem* item);
