#pragma once

#include "client/view/documents/mainpanelistwidget.h"
#include "sidepanelistwidget.h"

#include "gui/window/abstractbrowserview.h"
#include "gui/window/requestledger.h"

#include "document3.pb.h"
#include "documentkey3.pb.h"
#include "folder3.pb.h"
#include "folderkey3.pb.h"
#include "groupkey3.pb.h"
#include "selectdocumentkeyrequest3.pb.h"
#include "user3.pb.h"

#include <QClipboard>
#include <QString>

#include <google/protobuf/message_lite.h>

#include <memory>
#include <string>

class QAction;
class QMenu;
class SessionDuration;

// The document browser: the user's folders and documents, his home groups and the folders and
// documents other users lend him through keys. The side pane holds the places, the main pane
// what the selected place holds. Commands build one request each and send it on the bus; the
// replies come back through receiveReply, which fills the panes. The listings a browser asked
// for land in that browser alone; the inserts, updates and deletes of folders and documents that
// the server carried out are applied by every open browser, so all stay current, and only the
// browser that asked for a change tells the user when the server refused it.
class DocumentBrowserView : public AbstractBrowserView<MainPaneListWidget, SidePaneListWidget>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentBrowserView)

public:
    explicit DocumentBrowserView(QWidget* parent = nullptr);
    ~DocumentBrowserView() override;

    // The side pane's single selected Home Folder or folder shortcut; false without one.
    bool currentFolderId(int& id);

    // The keyring requests: (39, -37) for a folder, (36, -34) for a document.
    void selectFolderKey(const qelt::data::Folder& folder);
    void selectDocumentKey(const qelt::data::Document& document);
    // The key lists of a user's home folder (39, -6 and 36, -5) and of a folder key (36, -5).
    void selectFolderKey(const qelt::data::User& user);
    void selectDocumentKey(const qelt::data::User& user);
    void selectDocumentKey(const qelt::data::FolderKey& folderKey);
    void selectDocumentKey(qelt::data::SelectDocumentKeyRequest& request, int tag);

    void folderDocumentSearch(const qelt::data::Folder& folder);
    void folderKeyDocumentSearch(const qelt::data::FolderKey& folderKey);

    void timeoutEventHandler(
        common::Evcode majorEvcode, common::Evcode minorEvcode, const std::string& event);

    SessionDuration* sessionDuration() const { return m_sessionDuration.get(); }
    MainPaneListWidget* mainPane() const { return m_mainPane; }
    SidePaneListWidget* sidePane() const { return m_sidePane; }

signals:
    // The main pane's item slots, with the side pane's folder-key shortcut slots among them.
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
    void addFolderKeyShortcutItem(const qelt::data::FolderKey& folderKey);
    void updateFolderKeyShortcutItem(const qelt::data::FolderKey& folderKey);
    void addDocumentKeyItem(const qelt::data::DocumentKey& documentKey);
    void updateDocumentKeyItem(const qelt::data::DocumentKey& documentKey);

public slots:
    void receiveEvent(common::Evcode majorEvcode, common::Evcode minorEvcode = 1,
        const std::string& event = std::string()) override;
    void receiveReply(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string(), common::Ercode majorErcode = 0,
        common::Ercode minorErcode = 0, const std::string& reply = std::string()) override;
    void receiveRequest(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string()) override;
    void openHomeFolder();
    void openHomeGroups();
    void newFolder();
    void noItemSelected();
    void folderItemSelected(const qelt::data::Folder& folder);
    void folderShortcutItemSelected(const qelt::data::Folder& folder);
    void folderKeyShortcutItemSelected(const qelt::data::FolderKey& folderKey);
    // Those that follow, but for the new and paste commands, take the main pane's signals.
    void documentItemSelected(const qelt::data::Document& document);
    void groupKeyItemSelected(const qelt::data::GroupKey& groupKey);
    void userItemSelected(const qelt::data::User& user);
    void folderKeyItemSelected(const qelt::data::FolderKey& folderKey);
    void documentKeyItemSelected(const qelt::data::DocumentKey& documentKey);
    void openFolder(const qelt::data::Folder& folder);
    void deleteFolder(const qelt::data::Folder& folder);
    void renameFolder(const qelt::data::Folder& folder);
    void redescribeFolder(const qelt::data::Folder& folder);
    void openFolderKeyring(const qelt::data::Folder& folder);
    void moveFolder(const qelt::data::Folder& folder);
    void moveFolder(const qelt::data::Folder& folder, int folderId);
    void newDocument();
    void openDocument(const qelt::data::Document& document);
    void copyDocument(const qelt::data::Document& document);
    void pasteItem();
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
    void clipboardChanged(QClipboard::Mode mode);
    void folderDocumentSearch();

protected:
    // Each handler takes a reply of its opcode as receiveReply routes it, judged once by the
    // window's one way in: it acts on judged() and, for this browser's own request, on asked.
    void selectFolderReplyHandler(common::Opcode majorOpcode, common::Opcode minorOpcode,
        const std::string& request, const std::string& reply, const RequestLedger::Asked& asked);
    void selectDocumentReplyHandler(common::Opcode majorOpcode, common::Opcode minorOpcode,
        const std::string& request, const std::string& reply, const RequestLedger::Asked& asked);
    void selectGroupKeyReplyHandler(common::Opcode majorOpcode, common::Opcode minorOpcode,
        const std::string& request, const std::string& reply, const RequestLedger::Asked& asked);
    void selectUserReplyHandler(common::Opcode majorOpcode, common::Opcode minorOpcode,
        const std::string& request, const std::string& reply, const RequestLedger::Asked& asked);
    void selectFolderKeyReplyHandler(common::Opcode majorOpcode, common::Opcode minorOpcode,
        const std::string& request, const std::string& reply, const RequestLedger::Asked& asked);
    void selectDocumentKeyReplyHandler(common::Opcode majorOpcode, common::Opcode minorOpcode,
        const std::string& request, const std::string& reply, const RequestLedger::Asked& asked);
    void updateDocumentKeyReplyHandler(common::Opcode majorOpcode, common::Opcode minorOpcode,
        const std::string& request, const std::string& reply, const RequestLedger::Asked& asked);
    void insertFolderReplyHandler(common::Opcode majorOpcode, common::Opcode minorOpcode,
        const std::string& request, const std::string& reply, const RequestLedger::Asked& asked);
    void updateFolderReplyHandler(common::Opcode majorOpcode, common::Opcode minorOpcode,
        const std::string& request, const std::string& reply, const RequestLedger::Asked& asked);
    void deleteFolderReplyHandler(common::Opcode majorOpcode, common::Opcode minorOpcode,
        const std::string& request, const std::string& reply, const RequestLedger::Asked& asked);
    void insertDocumentReplyHandler(common::Opcode majorOpcode, common::Opcode minorOpcode,
        const std::string& request, const std::string& reply, const RequestLedger::Asked& asked);
    void updateDocumentReplyHandler(common::Opcode majorOpcode, common::Opcode minorOpcode,
        const std::string& request, const std::string& reply, const RequestLedger::Asked& asked);
    void deleteDocumentReplyHandler(common::Opcode majorOpcode, common::Opcode minorOpcode,
        const std::string& request, const std::string& reply, const RequestLedger::Asked& asked);
    // A document to open in an editor, read by the browser or a key opener: the editor's manager
    // opens it, the browser that asked says why when it cannot.
    void openDocumentReplyHandler(common::Opcode majorOpcode, common::Opcode minorOpcode,
        const std::string& request, const std::string& reply, const RequestLedger::Asked& asked);
    // The keys of a keyring to open: the keyring's manager opens it, the browser that asked says
    // why when it cannot.
    void keyringReplyHandler(common::Opcode majorOpcode, common::Opcode minorOpcode,
        const std::string& request, const std::string& reply, const RequestLedger::Asked& asked);
    // The document of a paste, read again from the server: inserts its copy.
    void pasteDocumentReplyHandler(common::Opcode majorOpcode, common::Opcode minorOpcode,
        const std::string& request, const std::string& reply, const RequestLedger::Asked& asked);

    // After this browser's own update: its item takes the record as the server stored it.
    void showStoredDocument(const RequestLedger::Asked& asked, int documentId);
    void showStoredFolder(const RequestLedger::Asked& asked, int folderId);
    void renameFolderHandler(const std::string& request);
    void redescribeFolderHandler(const std::string& request);
    void moveFolderHandler(const std::string& request);
    void updateDocumentHandler(const std::string& request);
    void moveDocumentHandler(const std::string& request);
    // Reads a folder (SelectFolder) or document (SelectDocument) that a move put into the open
    // folder, unless the main pane lists it already.
    void listMoved(common::Opcode selectOpcode, int id);
    void openFolderHandler(const std::string& request, const std::string& reply);
    // Records the paste that made the copy, once the server inserted it.
    void auditPaste(const qelt::data::Document& copy);

    // Learns what became of a write of the browser's that went out without a reply: reads the
    // open folder's folders and documents back and shows them as the store holds them (a new,
    // renamed or moved record where it now is, the row of one gone or moved away taken out):
    // one listing learns every write kept.
    ReadBack readBack(const RequestLedger::Request& write) override;
    // A document or folder that is gone leaves the lists.
    void recordGone(const GoneRecord& record) override;

private:
    // What the user selected last, in either pane; the actions on an item follow it. Opening Home
    // Folder or Home Groups leaves nothing selected.
    enum class Selection {
        Nothing,
        Folder,
        Document,
        GroupKey,
        User,
        DocumentKey,
        FolderKey,
        FolderShortcut,
        FolderKeyShortcut,
    };
    struct ItemActions
    {
        bool open = false;
        bool copy = false;
        // Delete, Rename, Redescribe and Open Keyring: the user's own folders and documents only.
        bool manage = false;
    };
    static ItemActions itemActions(Selection selection);

    void initializeWindow();
    void initializeSidePane();
    void initializeMainPane();
    void initializeFileMenu();
    void initializeEditMenu();
    void initializeViewMenu();
    void initializeToolsMenu();
    void initializeHelpMenu();
    void initializeBrowserToolBar();
    // The clearing step of every open command: no countdown, an empty main pane.
    void reset();
    bool clipboardHoldsDocument() const;
    // Paste follows the clipboard from now on, as it holds a document or not.
    void followClipboard();
    // Puts the six actions that write under the window's gate.
    void initializeWrites();
    // Enables the actions that depend on the selection, the place shown and the clipboard; the
    // gate works out those that write.
    void updateActions();
    // The name of what the browser's request concerned, or fallback when it named nothing.
    static QString askedName(const RequestLedger::Asked& asked, const QString& fallback = QString());
    // Tells the user why a change failed, once: only the browser that asked for it does. The
    // details (the reason, or the name a notice is about) are shown as typed.
    void tellRefusal(
        const RequestLedger::Asked& asked, const QString& text, const QString& details = QString());
    // The same for a listing, once for all the listings of one open command.
    void tellListingFailed(const RequestLedger::Asked& asked, const QString& reason);
    // Parses a listing that this browser asked for into listing; false, the user told once, when
    // the reply cannot be read.
    template <typename Reply>
    bool readListing(const RequestLedger::Asked& asked, const std::string& reply, Reply& listing);

    QMenu* m_newMenu;
    QAction* m_newFolderAction;
    QAction* m_newDocumentAction;
    QAction* m_openItemAction;
    QAction* m_closeAction;
    QAction* m_copyItemAction;
    QAction* m_pasteItemAction;
    QAction* m_deleteItemAction;
    QAction* m_renameItemAction;
    QAction* m_redescribeItemAction;
    QAction* m_openItemKeyringAction;
    QAction* m_folderDocumentSearchAction;
    QAction* m_aboutAction;
    std::unique_ptr<SessionDuration> m_sessionDuration;
    // Whether a failed listing of the current open command was told already.
    bool m_listingFailureTold = false;
    Selection m_selection = Selection::Nothing;
    // Whether the place shown takes new folders and documents.
    bool m_placeTakesNewItems = false;
    // Whether Paste follows the clipboard, and whether the clipboard held a document when last
    // read: on each change and whenever a folder to paste into is chosen.
    bool m_pasteFollowsClipboard = false;
    bool m_documentClipped = false;
    // Whether the folder shown, or the folder key shown or selected, may be searched.
    bool m_searchAllowed = false;
};
