#pragma once

#include "gui/itemidindex.h"
#include "gui/window/abstractsidepanetreewidget.h"

#include "message3.pb.h"
#include "messagefolder3.pb.h"

class QTreeWidgetItem;

// The folder tree of the message browser: the root "Messages", which stands for the user's root
// message folder, and one child per message folder of the user directly under that root. A click
// on the root or a folder, or Enter or Space on the current one, asks the window to list its
// messages; the window's folder actions act on the selected item; a message dropped on the root or
// a folder is moved there.
class MessageBrowserSidePaneTreeWidget : public AbstractSidePaneTreeWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessageBrowserSidePaneTreeWidget)

public:
    explicit MessageBrowserSidePaneTreeWidget(QWidget* parent = nullptr);
    ~MessageBrowserSidePaneTreeWidget() override;

    QTreeWidgetItem* getRootItem() const { return m_rootItem; }

signals:
    void messagesSelected();
    void messageFolderItemSelected(const qelt::data::MessageFolder& messageFolder);
    void newMessage(int messageFolderId);
    void newMessageFolder(int messageFolderParentId);
    void moveMessage(const qelt::data::Message& message, int messageFolderId);
    void editMessageFolder(const qelt::data::MessageFolder& messageFolder);
    void deleteMessageFolder(const qelt::data::MessageFolder& messageFolder);

public slots:
    void hidePane();
    void showPane();
    void resetPane();
    void newMessage();
    void itemClicked(QTreeWidgetItem* item);
    void newMessageFolder();
    void editMessageFolder();
    void deleteMessageFolder();
    void addMessageFolderItem(const qelt::data::MessageFolder& messageFolder);
    void updateMessageFolderItem(const qelt::data::MessageFolder& messageFolder);
    void removeMessageFolderItem(int messageFolderId);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QTreeWidgetItem* m_rootItem;
    TreeItemIdIndex m_index; // the folder items by folder id
};
