#pragma once

#include "messagebrowsermainpanetreewidget.h"
#include "messagebrowsersidepanetreewidget.h"
#include "messageviewer.h"

#include "gui/window/abstractbrowserview.h"
#include "gui/window/requestledger.h"

#include "message3.pb.h"
#include "messagefolder3.pb.h"
#include "updatemessagerequest3.pb.h"

#include <QBasicTimer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class ActionJob;
class QAction;
class QMenu;
class QTreeWidgetItem;

// The window in which the logged-on user sees his messages: the message folders on the left, the
// messages of the selected folder in the middle and, on the right, the chain of the message last
// clicked. From it he creates, renames and deletes folders, creates, opens, moves and deletes
// messages, edits the permissions of his own messages and saves them, and searches a folder.
//
// Every server operation goes over the bus, and its answer comes to the continuation of the
// command that sent it: the listings of one load go together and are applied in the order asked
// (the folders, the user's own messages, those he received), the rows shown at once and named as
// the reads of their To names land, outside the load's action; and a write's continuation tells the user when it was not done. What a write changed, whichever window
// sent it, reaches every browser as the client's news of the record (recordNews),
// so all stay current. A second click on the shown message within five seconds opens it: one's
// own in the message editor, a received one in the reader, which the browser then marks read.
// The keys do what the mouse does: the row they move to shows its message once they rest there
// a moment, Enter opens it as a double-click does, Delete deletes it, and the keyboard comes back
// to the list once the window opened from it closes.
class MessageBrowserView
    : public AbstractBrowserView<MessageBrowserMainPaneTreeWidget, MessageBrowserSidePaneTreeWidget>,
      public MessageViewer
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessageBrowserView)

public:
    // How long a shown message waits for the click that opens it.
    static constexpr int ClickInterval = 5000;
    // How long the keys rest on a row before its message shows: rows passed over on the way are
    // not read.
    static constexpr int KeySettleInterval = 250;

    explicit MessageBrowserView(QWidget* parent = nullptr);
    ~MessageBrowserView() override;

signals:
    void showPanes();
    void resetSidePane();
    void resetMainPane(int messageFolderId);
    void resetMessageViewerPane();
    void addMessageItem(const qelt::data::Message& message);
    void moveMessageItem(const qelt::data::Message& message);
    void removeMessageItem(int messageId);
    void addMessageFolderItem(const qelt::data::MessageFolder& messageFolder);
    void updateMessageFolderItem(const qelt::data::MessageFolder& messageFolder);
    void removeMessageFolderItem(int messageFolderId);
    void removeMessageFolderMessageItems(int messageFolderId);
    void updateMessageItem(const qelt::data::Message& message);
    void updateMessageItem(QTreeWidgetItem* item, int column);

public slots:
    void enterMode(int mode) override;
    void leaveMode(int mode) override;
    void messagesSelected();
    void messageFolderItemSelected(const qelt::data::MessageFolder& messageFolder);
    void newMessageFolder(int messageFolderParentId);
    void editMessageFolder(const qelt::data::MessageFolder& messageFolder);
    void deleteMessageFolder(const qelt::data::MessageFolder& messageFolder);
    void newMessage(int messageFolderId);
    void editMessage(const qelt::data::Message& message);
    void moveMessage(const qelt::data::Message& message, int messageFolderId);
    void deleteMessage(const qelt::data::Message& message);
    void saveMessage();
    void saveAllMessages();
    void searchMessages();
    void messageItemClicked(QTreeWidgetItem* treeWidgetItem, int column);
    // A double-click or Enter on a row.
    void messageItemActivated(QTreeWidgetItem* treeWidgetItem, int column);
    void messageItemClickedUpdateActions(QTreeWidgetItem* treeWidgetItem, int column);
    void messageItemChanged(QTreeWidgetItem* treeWidgetItem, int column);
    void viewRefresh();
    void viewPermissionsToggled(bool checked);
    void toolsOptions();

public:
    // The subjects of the user's messages whose permission boxes he changed and did not save.
    QString unsavedChanges() const override;
    // A changed message of an empty subject asks too.
    bool closeAsksFirst() const override;

protected:
    void timerEvent(QTimerEvent* event) override;
    // With permission changes not saved, asks whether to save them: Save keeps the window open
    // when the server did not store them all.
    bool queryClose(CloseReason reason) override;
    // Whether permission saves are on their way, which a close may wait for.
    bool saveOnItsWay() const override;
    // The rows stay as the user left them, to read; nothing reaches the server any more.
    void keepWithoutSession() override;
    // A folder or message created, changed or moved, by this window or another: the panes show
    // it as the news carries it. A message, the user's copy of one, or a message folder that is
    // gone leaves the lists; a recipient removed from a message of the user's has its row's names
    // read again.
    void recordNews(const RecordNotice& notice) override;

private:
    // One load of the lists, whose listings are applied in the order they were asked.
    struct Listing;

    // Saves the permissions the user toggled in each edited message since the stored one was
    // listed, as one action: each word is read as the server holds it now, and written with only
    // his bits changed; what was not saved is told once, naming every message. `saved` learns,
    // once the last has landed, whether all were stored.
    void saveMessages(const std::vector<std::pair<qelt::data::Message, qelt::data::Message>>& messages,
        std::function<void(bool saved)> saved = {});
    // One message's save, a part of the job's action.
    void savePermissions(
        const std::shared_ptr<ActionJob>& job, const qelt::data::Message& edited, const qelt::data::Message& stored);
    // Saves the permissions of every row of the user's own messages that he changed, the saves
    // sent together; `saved` learns, once the last has landed, whether all were stored.
    void saveModifiedMessages(std::function<void(bool saved)> saved = {});
    // The rows of the user's own messages whose permissions he changed: (edited, stored) each.
    std::vector<std::pair<qelt::data::Message, qelt::data::Message>> modifiedMessages() const;
    // The job of the permission saves of these messages has ended, done or not: a close that
    // waited for the saves goes on once the last has, and asks about what they did not store.
    void permissionsSavesEnded(const std::vector<int>& messageIds);
    void connectSignals();
    // Puts the actions that write under the window's gate, offered by the mode table.
    void initializeWrites();
    void initializeMode();
    void initializeWindow();
    void initializeFileMenu();
    void initializeEditMenu();
    void initializeViewMenu();
    void initializeToolsMenu();
    void initializeStandardToolBar();
    std::optional<qelt::data::Message> getMessage(const QTreeWidgetItem* item) const;

    // Starts a load of the lists, as one job, that ends in the mode given and shows the messages
    // of that folder (and the folders when listsFolders): build sends its listings. A load
    // started later wins.
    void startListing(int mode, int messageFolderId, bool listsFolders,
        const std::function<void(const std::shared_ptr<Listing>&)>& build);
    // Sends one listing of the load; its answer is applied once those asked before it were.
    template <typename Request> void list(const std::shared_ptr<Listing>& listing, const Request& request);
    void selectMessages(const std::shared_ptr<Listing>& listing, int messageFolderId, bool restrictToFolder);
    // The load's job ended: its last listing was applied, or the user cancelled it.
    void listingsApplied(const std::shared_ptr<Listing>& listing, bool cancelled);
    // Empties the pane a listing of the load fills, as its answer is applied, once.
    void resetPanesFor(Listing& listing, common::Opcode opcode);
    // Whether the latest load still waits for a listing.
    bool listingUnderWay() const;
    // Applies a listing's answer: rows puts its rows in, once it was read.
    void applyListing(Listing& listing, const Answer& answer, const std::function<void()>& rows);
    void showListed(const Typed<qelt::data::SelectMessageFolderReply>& answer);
    void showListed(const Typed<qelt::data::SelectMessageReply>& answer);
    void showListed(const Typed<qelt::data::SelectMessageUserReply>& answer);
    void finishListLoad();
    void enterModifiedMode(const QTreeWidgetItem* clickedRow);
    void showInformation(const char* text);
    // Shows the page of the message in the viewer pane once it is read, unless another message
    // was clicked meanwhile; it then travels with the message the next click opens.
    void showPage(const qelt::data::Message& message);
    void clearViewerPane();
    // The message becomes the one shown and travels with what opens it; the viewer pane shows
    // its page once read.
    void showMessage(const qelt::data::Message& message);
    // The keys moved to a row: the actions follow it at once, its message shows once they rest.
    void messageRowReachedByKeys();
    void showCurrentRow();
    // The received message was opened in the reader: an unread one is marked read on the server,
    // and every browser shows it read from the news of it.
    void markOpenedRead(const qelt::data::Message& message);
    // Marks the user's copy read, its properties word as the row or the server holds it with only
    // the unread bit cleared.
    void markRead(const qelt::data::Message& message, int properties);
    // A message moved to another folder: the list follows it, unless it lists every message; a
    // list of the folder it went to shows it whole.
    void showMovedMessage(const qelt::data::Message& moved);
    // Reads the message after a write of this window and shows its row as stored, with what
    // another session changed in it since the listing.
    void showStored(int messageId, bool received);
    // The row of a message takes what an update changed in it, and the viewer pane shows it so.
    void showChangedMessage(const qelt::data::Message& change);
    // The write of this window was not done: it tells why, once; one refused because its record
    // is gone has the whole client learn it.
    void notDone(const Answer& answer, const GoneRecord& record);
    void removeGone(const GoneRecord& record);

    // What the window's writes read back when they went out without a reply, each named with its
    // send. The message (or the user's copy of it, received): gone, its row goes; else show has
    // the stored one.
    RequestLedger::ReadBack messageReadBack(
        int messageId, bool received, std::function<void(const qelt::data::Message& stored)> show = {});
    // A moved message shows where the store holds it.
    RequestLedger::ReadBack movedReadBack(int messageId, bool received);
    // Saved permissions show as stored once the store holds what the save sent.
    RequestLedger::ReadBack permissionsReadBack(const qelt::data::Message& sent);
    // A message folder renamed (update) or deleted.
    RequestLedger::ReadBack folderReadBack(int messageFolderId, bool update);
    // A folder or message made: the store's list adds the one the panes lack.
    RequestLedger::ReadBack newFolderReadBack();
    RequestLedger::ReadBack newMessageReadBack(int messageFolderId);

    // A failure of one kind (a load of the lists, a page, the rows' names) is said in the status
    // bar until that kind of action next succeeds, which takes it back; shown keeps what was said.
    void tellFailure(QString& shown, const QString& text);
    void takeBackFailure(QString& shown);
    // What of a load could not be read: said in the status bar, each part by its name.
    void tellListingFailed(const QString& text);
    // The text that says a listing of the opcode could not be read, and why.
    static QString notListedText(common::Opcode opcode, const QString& reason);
    // The names of some rows could not be read: their rows say so, and the status bar says why
    // until a reading of the names ends with every name read.
    void tellNamesNotRead(const QString& reason);
    void namesRead();

    QMenu* m_newMenu;
    QAction* m_newMessageFolderAction;
    QAction* m_newMessageAction;
    QAction* m_saveAction;
    QAction* m_saveAllAction;
    QAction* m_editMessageFolderAction;
    QAction* m_editMessageAction;
    QAction* m_deleteMessageFolderAction;
    QAction* m_deleteMessageAction;
    QAction* m_searchMessagesAction;
    QAction* m_refreshAction;
    QAction* m_viewPermissionsAction;
    QAction* m_optionsAction;
    QAction* m_closeAction;
    QAction* m_aboutAction;

    // The list shows the "Messages" root loaded with every message of the user, whatever folder
    // holds it (activation mode other than 1).
    bool m_listsEveryMessage = false;
    QBasicTimer m_clickTimer;
    qelt::data::Message m_clickedMessage;
    // Whether the last click opened the shown message: the double-click that ends its gesture
    // then opens nothing more.
    bool m_clickOpened = false;
    // Runs while the keys may still move on from the row they reached.
    QTimer m_keySettle;
    // The page of the message the viewer pane shows, and how many pages were asked for: only the
    // latest shows.
    std::optional<MessagePage> m_page;
    int m_pageReads = 0;
    // How many loads of the lists were started: only the latest is applied.
    int m_listings = 0;
    // The latest load, while its listings are on their way.
    std::weak_ptr<Listing> m_listing;
    // What the status bar last said of a load that could not be read whole, of a page, and of
    // names not read.
    QString m_listingFailure;
    QString m_pageFailure;
    QString m_namesFailure;
    // The messages whose permission saves are on their way, and whether a close waits for their
    // answers: one that came while they were on their way (asked again once they were
    // answered), or the Save the user chose in the close question (the window goes once they
    // were all done, and stays otherwise).
    std::multiset<int> m_savingMessages;

    int modeMessageDeleted;
    int modeMessageFolderDeleted;
    int modeMessageFolderSelected;
    int modeMessageModified;
    int modeMessageReverted;
    int modeMessageSaved;
    int modeMessageSelected;
    int modeMessagesSaved;
    int modeMessagesSelected;
    int modeStart;
};
