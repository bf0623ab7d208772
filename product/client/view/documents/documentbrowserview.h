#pragma once

#include "client/view/documents/mainpanelistwidget.h"
#include "sidepanelistwidget.h"

#include "gui/window/abstractbrowserview.h"
#include "gui/window/actionjob.h"
#include "gui/window/recordgone.h"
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

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class QAction;
class QMenu;
class SessionDuration;

// The document browser: the user's folders and documents, his home groups and the folders and
// documents other users lend him through keys. The side pane holds the places, the main pane
// what the selected place holds. Commands send their requests and take each answer in the
// continuation that sent it: the listings fill the panes of the place that asked for them, and a
// change the server refused is told by this browser alone. What the server carried out reaches
// every open browser as news (recordNews), this one included, so all stay current.
class DocumentBrowserView : public AbstractBrowserView<MainPaneListWidget, SidePaneListWidget>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentBrowserView)

public:
    explicit DocumentBrowserView(QWidget* parent = nullptr);
    ~DocumentBrowserView() override;

    // The side pane's single selected Home Folder or folder shortcut; false without one.
    bool currentFolderId(int& id);

    // The keyring requests: (39, -37) for a folder, (36, -34) for a document. The keyring's
    // manager opens the keyring from the reply; the browser says why when none opened.
    void selectFolderKey(const qelt::data::Folder& folder);
    void selectDocumentKey(const qelt::data::Document& document);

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
    // A document or folder that a write of any window created or changed: its row is added,
    // renamed, redescribed, moved in or out of the place shown; a document key's mark follows.
    // One that is gone leaves the lists.
    void recordNews(const RecordNotice& notice) override;

private:
    void removeGone(const GoneRecord& record);
    // What every write of the browser's reads back when it went out without a reply: the open
    // folder's folders and documents, shown as the store holds them (a new, renamed or moved
    // record where it now is, the row of one gone or moved away taken out). One listing learns
    // every write kept.
    RequestLedger::ReadBack placeReadBack();
    void readBackPlace(std::function<void(ReadBack)> learnt);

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
    // The clearing step of every open command: no countdown; the main pane is emptied as the first
    // listing of the new place comes (clearShown), so that a listing the user cancelled leaves
    // what it showed.
    void reset();
    // Empties the main pane for the place opened last, once.
    void clearShown();
    bool clipboardHoldsDocument() const;
    // Paste follows the clipboard from now on, as it holds a document or not.
    void followClipboard();
    // Puts the six actions that write under the window's gate.
    void initializeWrites();
    // Enables the actions that depend on the selection, the place shown and the clipboard; the
    // gate works out those that write.
    void updateActions();
    // Tells the user, over this browser, why what it asked was not done: text says what, details
    // why (as typed).
    void tellRefusal(const Answer& answer, const QString& text, const QString& details = QString());
    // Whether the answer is a listing of the place shown now that was read; a listing of a place
    // left since is dropped, one that failed is told once for the open command that asked.
    bool listed(const Answer& answer, int place);
    // Opens the keyring of the folder or document (id, name) that Manager keeps, on the listing of
    // its keys the server gives for the request.
    template <typename Manager, typename Request>
    void openKeyring(int keyringTag, const Request& request, int id, const std::string& name);
    // One listing of an open command, which it adds to the command's job.
    struct Listing
    {
        std::function<void(const std::shared_ptr<ActionJob>& job)> send;
    };
    // A listing of the place shown: added to the job, its answer goes to apply when it was read,
    // in its turn of the listings sent with it.
    template <typename Request>
    Listing listing(int tag, const Request& request, std::function<void(const AnswerTo<Request>&)> apply)
    {
        return {[this, tag, request, apply = std::move(apply)](const std::shared_ptr<ActionJob>& job) {
            using Listed = AnswerTo<Request>;
            job->addInOrder<Listed>(
                requests().send(tag, request), [this, place = m_place, apply](const Listed& answer) {
                    if (listed(answer, place))
                        apply(answer);
                });
        }};
    }
    // Sends the listings of one open command together, as one job; their answers are applied in
    // the order given, whatever order they come in. The user's Cancel kills the job: what the
    // pane showed stays.
    void sendListings(const std::vector<Listing>& listings);
    // Whether the record went while a listing was on its way: that listing does not show it.
    bool wentWhileListed(GoneRecord::Kind kind, int id) const;
    // The listings of a place.
    void showFolders(const Typed<qelt::data::SelectFolderReply>& answer);
    void showDocuments(const Typed<qelt::data::SelectDocumentReply>& answer);
    void showFolderKeys(const Typed<qelt::data::SelectFolderKeyReply>& answer);
    void showDocumentKeys(const Typed<qelt::data::SelectDocumentKeyReply>& answer);
    // After this browser's own change of a document or folder, once the change is shown: its row
    // takes what the store holds, with what other sessions changed in it since it was listed.
    void showStoredDocument(int documentId);
    void showStoredFolder(int folderId);
    // Reads a folder or document that a move put into the open folder, unless the main pane
    // lists it already, and adds it.
    void listMovedFolder(int folderId);
    void listMovedDocument(int documentId);
    // Whether the place shown is the folder.
    bool showsFolder(int folderId);
    // The answer to a rename, redescribe or move of a folder or document: what the server refused
    // is told; what it did is shown as news, and its row then takes what the store holds.
    void folderChanged(const Answer& answer, int folderId, const QString& newName);
    void documentChanged(const Answer& answer, int documentId, const QString& newName);
    // The answer to the insert of a new document or of a pasted copy into the folder: told when it
    // was not done.
    void documentInserted(const Answer& answer, int folderId);
    // A write into the folder (an insert, a move) was refused for a record it names that does not
    // exist: the folder is read, and once the store says it no longer holds it, the whole client
    // learns its end (its row and, when it is open, the place go, and nothing is made in it).
    void learnIfFolderGone(const Answer& answer, int folderId);
    // The answer to the read of a document to paste: inserts its copy.
    void pasteRead(const Typed<qelt::data::SelectDocumentReply>& answer, int documentId);
    // Records the paste that made the copy, once the server inserted it.
    void auditPaste(const qelt::data::Document& copy);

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
    // The place shown, one more for each open command: a listing's answer lands only in the place
    // that asked for it.
    int m_place = 0;
    // Whether a failed listing of the current open command was told already.
    bool m_listingFailureTold = false;
    // Whether the main pane still shows a place left since: its rows go as the listing of the
    // place opened last comes.
    bool m_clearWhenListed = false;
    // The listings on their way, and the folders and documents that went meanwhile: a listing
    // the server made before a record was deleted does not bring its row back.
    int m_listingsOnTheirWay = 0;
    std::set<std::pair<GoneRecord::Kind, int>> m_goneWhileListing;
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
