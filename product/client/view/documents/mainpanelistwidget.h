#pragma once

#include "gui/itemidindex.h"
#include "gui/window/abstractmainpanelistwidget.h"
#include "gui/window/listingslices.h"

#include "document3.pb.h"
#include "documentkey3.pb.h"
#include "folder3.pb.h"
#include "folderkey3.pb.h"
#include "groupkey3.pb.h"
#include "user3.pb.h"

#include <QPoint>

#include <optional>

class QAction;
class QListWidget;
class QListWidgetItem;

// The right-hand pane of the document browser: the sub-folders and documents of a folder, the
// group keys of the home groups, the users of a group, and the folder and document keys the user
// holds. The browser fills it through the add, update and remove slots, from its signals of the
// same names; the pane turns the user's gestures (activation, selection, context menu, drag and
// drop) into signals, which reach the browser's slots of the same names. Documents and folders
// travel on the clipboard and in drags under "qelt/proto/Document" and "qelt/proto/Folder",
// holding the record's protocol-buffer encoding.
//
// A listing goes in a slice at a time (listing()), so that a large folder never holds the window;
// emptying the pane stops what remains of it. A change the pane is told of while rows remain to
// be applied (a rename, an update, a removal) reaches the rows still to come as well.
class MainPaneListWidget : public AbstractMainPaneListWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainPaneListWidget)

public:
    explicit MainPaneListWidget(QWidget* parent);
    ~MainPaneListWidget() override;

    static const char* const DocumentMimeType;
    static const char* const FolderMimeType;

    // Whether the pane lists an item of that type (FolderItemType, DocumentItemType, ...) and id.
    bool hasItem(int itemType, int id) const;
    // The text the item of that type and id shows, empty without one.
    QString itemText(int itemType, int id) const;
    // What applies the listings of the place shown.
    ListingSlices& listing() { return m_listing; }

signals:
    void noItemSelected();
    void folderItemSelected(const qelt::data::Folder& folder);
    void documentItemSelected(const qelt::data::Document& document);
    void groupKeyItemSelected(const qelt::data::GroupKey& groupKey);
    void userItemSelected(const qelt::data::User& user);
    void folderKeyItemSelected(const qelt::data::FolderKey& folderKey);
    void documentKeyItemSelected(const qelt::data::DocumentKey& documentKey);

    void addFolderShortcutItem(const qelt::data::Folder& folder);
    void addGroupKeyShortcutItem(const qelt::data::GroupKey& groupKey);
    void addUserShortcutItem(const qelt::data::User& user);
    void addFolderKeyShortcutItem(const qelt::data::FolderKey& folderKey);
    void removeFolderShortcutItem(int folderId);
    void renameFolderShortcutItem(const qelt::data::Folder& folder);
    void redescribeFolderShortcutItem(const qelt::data::Folder& folder);

    void openFolder(const qelt::data::Folder& folder);
    void deleteFolder(const qelt::data::Folder& folder);
    void renameFolder(const qelt::data::Folder& folder);
    void redescribeFolder(const qelt::data::Folder& folder);
    void openFolderKeyring(const qelt::data::Folder& folder);
    void moveFolder(const qelt::data::Folder& folder);
    void moveFolder(const qelt::data::Folder& folder, int folderId);

    void openDocument(const qelt::data::Document& document);
    void copyDocument(const qelt::data::Document& document);
    void deleteDocument(const qelt::data::Document& document);
    void renameDocument(const qelt::data::Document& document);
    void redescribeDocument(const qelt::data::Document& document);
    void openDocumentKeyring(const qelt::data::Document& document);
    void moveDocument(const qelt::data::Document& document);
    void moveDocument(const qelt::data::Document& document, int folderId);
    void openGroupKey(const qelt::data::GroupKey& groupKey);
    void openUser(const qelt::data::User& user);
    void openFolderKey(const qelt::data::FolderKey& folderKey);
    void openDocumentKey(const qelt::data::DocumentKey& documentKey);

public slots:
    void addFolderItem(const qelt::data::Folder& folder);
    void removeFolderItem(int folderId);
    void renameFolderItem(const qelt::data::Folder& folder);
    void redescribeFolderItem(const qelt::data::Folder& folder);
    void addDocumentItem(const qelt::data::Document& document);
    void removeDocumentItem(int documentId);
    void updateDocumentItem(const qelt::data::Document& document);
    void addGroupKeyItem(const qelt::data::GroupKey& groupKey);
    void addUserItem(const qelt::data::User& user);
    void addFolderKeyItem(const qelt::data::FolderKey& folderKey);
    void addDocumentKeyItem(const qelt::data::DocumentKey& documentKey);
    void updateDocumentKeyItem(const qelt::data::DocumentKey& documentKey);

    void openItem(QListWidgetItem* item);
    void openItem();
    void copyItem(QListWidgetItem* item);
    void copyItem();
    void deleteItem(QListWidgetItem* item);
    void deleteItem();
    void renameItem(QListWidgetItem* item);
    void renameItem();
    void redescribeItem(QListWidgetItem* item);
    void redescribeItem();
    void openItemKeyring(QListWidgetItem* item);
    void openItemKeyring();
    void itemSelectionChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Starts the drag of the current item: a folder or a document, moved.
    void performDrag();
    void applyKeyState(QListWidgetItem* item, int flags, bool isNew);
    // A new item of that type and id, with the icon and text, holding the record under the role;
    // not yet in the list.
    QListWidgetItem* newItem(int itemType, int id, const QString& icon, const QString& text, int role,
        const QVariant& record) const;
    // Adds, refreshes or (once expired) removes the item of a folder or document key.
    void placeKeyItem(int itemType, int id, int flags, bool isNew, const QString& icon, const QString& text,
        int role, const QVariant& key);
    // Runs the command on the selected item, when exactly one is selected.
    void forSelectedItem(void (MainPaneListWidget::*command)(QListWidgetItem*));
    // Emits the document's signal for a document item and the folder's for a folder item.
    void emitForDocumentOrFolder(QListWidgetItem* item,
        void (MainPaneListWidget::*documentSignal)(const qelt::data::Document&),
        void (MainPaneListWidget::*folderSignal)(const qelt::data::Folder&));
    // Moves the dropped document or folder, named by the drag's data and read from the list it came
    // from, into the folder dropped on, or into the folder shown when dropped on no item.
    template <typename Record>
    void dropRecord(QDropEvent* event, const QListWidget* source, const QListWidgetItem* target,
        const std::optional<Record>& named, const char* parseError,
        void (MainPaneListWidget::*moveHere)(const Record&),
        void (MainPaneListWidget::*moveInto)(const Record&, int));

    QAction* m_openAction;
    QAction* m_copyAction;
    QAction* m_deleteAction;
    QAction* m_renameAction;
    QAction* m_redescribeAction;
    QAction* m_openKeyringAction;
    QPoint m_dragStartPosition;
    ListItemIdIndex m_index;
    ListingSlices m_listing;
};
