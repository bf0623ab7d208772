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

#include <optional>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QTreeWidgetItem;

// The window in which the logged-on user sees his messages: the message folders on the left, the
// messages of the selected folder in the middle and, on the right, the chain of the message last
// clicked. From it he creates, renames and deletes folders, creates, opens, moves and deletes
// messages, edits the permissions of his own messages and saves them, and searches a folder.
//
// Every server operation goes over the bus. The replies to the list requests are applied by the
// window that asked, which keeps the requests it sent; the replies that change records are applied by
// every open browser, whichever window sent them, so all stay current. A second click on the
// shown message within five seconds opens it: one's own in the message editor (-41), a received
// one in the reader (-43).
class MessageBrowserView
    : public AbstractBrowserView<MessageBrowserMainPaneTreeWidget, MessageBrowserSidePaneTreeWidget>,
      public MessageViewer
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessageBrowserView)

public:
    // How long a shown message waits for the click that opens it.
    static constexpr int ClickInterval = 5000;

    explicit MessageBrowserView(QWidget* parent = nullptr);
    ~MessageBrowserView() override;

    // A message was opened in the reader: a received, unread one is marked read on the server and
    // shown read in the list.
    void handleOpenMessage(const qelt::data::Message& message);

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
    void messageItemClickedUpdateActions(QTreeWidgetItem* treeWidgetItem, int column);
    void messageItemChanged(QTreeWidgetItem* treeWidgetItem, int column);
    void viewRefresh();
    void viewPermissionsToggled(bool checked);
    void toolsOptions();

protected slots:
    void processReply(common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request,
        const std::string& reply) override;
    void processError(common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request,
        common::Ercode majorErcode, common::Ercode minorErcode, const std::string& reply) override;

public:
    // The subjects of the user's messages whose permission boxes he changed and did not save.
    QString unsavedChanges() const override;

protected:
    void timerEvent(QTimerEvent* event) override;
    // With permission changes not saved, asks whether to save them: Save keeps the window open
    // when the server did not store them all.
    bool queryClose(CloseReason reason) override;
    // The rows stay as the user left them, to read; nothing reaches the server any more.
    void keepWithoutSession() override;
    // A message, the user's copy of one, or a message folder that is gone leaves the lists.
    void recordGone(const GoneRecord& record) override;
    // Learns what became of one of the window's writes that went out without a reply: reads its
    // record back and shows it as the store holds it (a message moved where it now is, a new
    // folder or message listed, the row of one gone taken out).
    ReadBack readBack(const RequestLedger::Request& write) override;

private:
    // The update that saves the permissions the user set in a row of his own message.
    // Sends the permissions the user toggled in the edited message since the stored one was
    // listed; false when nothing was sent.
    bool savePermissions(const qelt::data::Message& edited, const qelt::data::Message& stored);
    // Saves the permissions of every row of the user's own messages that he changed.
    void saveModifiedMessages();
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

    void selectMessages(int messageFolderId, bool restrictToFolder);
    void finishListLoad();
    void enterModifiedMode(const QTreeWidgetItem* clickedRow);
    void showInformation(const char* text);
    // The server did not carry out a write of this window: it says so, once, and why; other
    // windows, which did not ask, stay silent.
    void refused(const RequestLedger::Asked& asked, common::Opcode majorOpcode, common::Opcode minorOpcode,
        const QString& reason);
    // Parses the echoed request of a write into write; true when the reply says the server carried
    // it out, else the window that asked says it did not.
    template <typename Reply, typename Request>
    bool carriedOut(const std::string& request, const std::string& reply, Request& write,
        const RequestLedger::Asked& asked, common::Opcode majorOpcode, common::Opcode minorOpcode);
    // The whole record of a message that another window moved into the folder shown here.
    std::optional<qelt::data::Message> completeMovedMessage(
        const qelt::data::Message& moved, const RequestLedger::Asked& asked) const;
    // A message moved to another folder: the list follows it, unless it lists every message.
    void showMovedMessage(const qelt::data::Message& message, const RequestLedger::Asked& asked);
    // A write answered that its message or folder no longer exists: another session deleted it,
    // and the whole client learns it as after a delete here (its row goes). True for a delete,
    // which then is no refusal.
    bool goneByReply(common::Opcode majorOpcode, const std::string& request, const std::string& reply);
    // Reads back the record of one write whose outcome is unknown; false when the read failed.
    bool readBackWrite(const RequestLedger::Request& write);

    // A list this window asked for could not be read: said in its status bar, where the
    // listings of one command say it once.
    void tellListingFailed(const QString& reason);
    // Why the server did not mark the message read, from its reply to this window's request; a
    // mark the gateway held was answered after its sender returned, and the row or the status bar
    // says it now.
    void noteMarkReadReply(const RequestLedger::Asked& asked, const QString& failure);

    // Reads a listing of messages this window asked for; false when it shows nothing, after
    // telling why when the server's answer is at fault.
    template <typename Select, typename Reply>
    bool readMessageListing(const std::string& request, const std::string& payload, Reply& messages);
    // Adds the listed messages to the list in one batch.
    void addListedMessages(
        const google::protobuf::RepeatedPtrField<qelt::data::Message>& messages, const char* listing);

    void handleSelectMessageFolder(const std::string& reply);
    void handleSelectMessage(const std::string& request, const std::string& reply);
    void handleSelectMessageUser(const std::string& request, const std::string& reply);
    void handleInsertMessageFolder(
        const std::string& request, const std::string& reply, const RequestLedger::Asked& asked);
    void handleUpdateMessageFolder(
        const std::string& request, const std::string& reply, const RequestLedger::Asked& asked);
    void handleDeleteMessageFolder(
        const std::string& request, const std::string& reply, const RequestLedger::Asked& asked);
    void handleInsertMessage(
        const std::string& request, const std::string& reply, const RequestLedger::Asked& asked);
    void handleMoveMessage(
        const std::string& request, const std::string& reply, const RequestLedger::Asked& asked);
    void handleMoveMessageUser(
        const std::string& request, const std::string& reply, const RequestLedger::Asked& asked);
    void handleUpdateMessage(
        const std::string& request, const std::string& reply, const RequestLedger::Asked& asked);
    void handleDeleteMessage(
        const std::string& request, const std::string& reply, const RequestLedger::Asked& asked);
    void handleDeleteMessageUser(
        const std::string& request, const std::string& reply, const RequestLedger::Asked& asked);

    // How many lists could not be read since the window opened.
    int m_listingFailures = 0;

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
