#pragma once

#include "gui/window/abstractsidepanelistwidget.h"
#include "gui/itemdata.h"
#include "gui/itemidindex.h"

#include "document3.pb.h"
#include "folder3.pb.h"
#include "folderkey3.pb.h"
#include "groupkey3.pb.h"
#include "user3.pb.h"

class QListWidgetItem;

// The left-hand pane of the document browser: the fixed Home Folder and Home Groups entries and
// one shortcut per folder, folder key, group key and user opened in the window. A click, or Enter
// or Space on the current entry, opens an entry; the selected entry is the browser's current
// folder when it is Home Folder or a folder shortcut. Documents and folders dragged from a main
// pane onto Home Folder or a folder shortcut are moved into that folder. It must be built while a
// user is logged on.
class SidePaneListWidget : public AbstractSidePaneListWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SidePaneListWidget)

public:
    explicit SidePaneListWidget(QWidget* parent);
    ~SidePaneListWidget() override;

    // The selected item when exactly one item is selected and it has that type, else null.
    QListWidgetItem* getSelectedListWidgetItemType(ItemType type) const;

signals:
    void openHomeFolder();
    void openHomeGroups();
    void folderShortcutItemSelected(const qelt::data::Folder& folder);
    void folderKeyShortcutItemSelected(const qelt::data::FolderKey& folderKey);
    void groupKeyItemSelected(const qelt::data::GroupKey& groupKey);
    void userItemSelected(const qelt::data::User& user);
    void openFolder(const qelt::data::Folder& folder);
    void openFolderKey(const qelt::data::FolderKey& folderKey);
    void openGroupKey(const qelt::data::GroupKey& groupKey);
    void openUser(const qelt::data::User& user);
    void moveDocument(const qelt::data::Document& document, int folderId);
    void moveFolder(const qelt::data::Folder& folder, int folderId);

public slots:
    void open(QListWidgetItem* item);
    void addFolderShortcutItem(const qelt::data::Folder& folder);
    void addGroupKeyShortcutItem(const qelt::data::GroupKey& groupKey);
    void addUserShortcutItem(const qelt::data::User& user);
    void addFolderKeyShortcutItem(const qelt::data::FolderKey& folderKey);
    void updateFolderKeyShortcutItem(const qelt::data::FolderKey& folderKey);
    void renameFolderShortcutItem(const qelt::data::Folder& folder);
    void redescribeFolderShortcutItem(const qelt::data::Folder& folder);
    void removeFolderShortcutItem(int folderId);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool acceptsSource(const QDropEvent* event) const;
    QListWidgetItem* folderShortcut(int folderId) const;

    ListItemIdIndex m_index;
};
