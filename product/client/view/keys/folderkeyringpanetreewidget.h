#pragma once

#include "gui/itemidindex.h"
#include "gui/window/abstractpanetreewidget.h"

#include "folderkey3.pb.h"

#include <memory>

class KeyTreeFit;
class QKeyEvent;
class QTreeWidgetItem;

// The key tree of a folder keyring, the twin of the document keyring's tree: one top-level item
// per key with its Permissions (view and search), Days and Months groups, the stored and the
// edited key in the item, and the key_edit icon on an item whose edits are not saved.
class FolderKeyringPaneTreeWidget : public AbstractPaneTreeWidget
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
    void resizeColumnsToContents();
    void folderKeyChanged(QTreeWidgetItem* item, int column);
    void viewPermissionsToggled(bool view);
    void viewDaysToggled(bool view);
    void viewMonthsToggled(bool view);

protected:
    // Space toggles the box of the current row, which the keyboard reaches in any column.
    void keyPressEvent(QKeyEvent* event) override;

private:
    TreeItemIdIndex m_index; // the key items by their holder's user id
    std::unique_ptr<KeyTreeFit> m_fit;
};

qelt::data::FolderKey GetFolderKey(QTreeWidgetItem* item);
qelt::data::FolderKey GetFolderKeyBase(QTreeWidgetItem* item);
bool IsFolderKeyTreeWidgetItem(const QTreeWidgetItem* item);
QTreeWidgetItem* GetFolderKeyTreeWidgetItem(QTreeWidgetItem* item);
