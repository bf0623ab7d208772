#pragma once

#include "messagelistcolumnfitter.h"
#include "messagelistrecipientreader.h"

#include "database/lib/dbint.h"
#include "gui/itemidindex.h"
#include "gui/recordids.h"
#include "gui/window/abstractmainpanetreewidget.h"
#include "gui/window/answer.h"
#include "gui/window/listingslices.h"
#include "gui/window/listrows.h"

#include "message3.pb.h"

#include <QList>
#include <QPoint>
#include <QSet>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QTreeWidgetItem;

// The message list of the message browser: one top-level row per message of one folder, own and
// received, with the message's permissions as check boxes under a "Permissions" node of the row,
// made when the row is first expanded.
// The user may change the permissions of his own messages only; a row whose edited permissions
// differ from those last received from the server is modified until the window saves it. Rows are
// sorted by their modification date, newest first. A row is the source of a drag carrying its
// message ("qelt/proto/Message", move only), and the list takes a message dropped from the list
// of another browser window.
//
// The To names of a row cost a read of their own: a listing shows its rows first and its
// MessageListRecipientReader reads their names afterwards, without holding the user; a row whose
// names could not be read says so in its To column, and the reading tells it once by
// recipientsNotRead. Its MessageListColumnFitter fits the columns to the pane's width.
class MessageBrowserMainPaneTreeWidget : public AbstractMainPaneTreeWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessageBrowserMainPaneTreeWidget)

public:
    // Item data of the list. Every item carries its kind; a row carries its message twice.
    enum Role {
        StoredMessageRole = Qt::UserRole, // the message as last received from the server
        EditedMessageRole = Qt::UserRole + 1, // the same message with the user's permission edits
        MessageItemKindRole = Qt::UserRole + 2, // the ItemKind of every item
    };

    enum ItemKind {
        MessageItemKind = 0,
        PermissionsItemKind = 1,
        ViewPermissionItemKind = 2,
        CopyToClipboardPermissionItemKind = 3,
        ExportToTextFilePermissionItemKind = 4,
        ExportToPdfFilePermissionItemKind = 5,
        PrintPermissionItemKind = 6,
        SearchPermissionItemKind = 7,
        ReplyPermissionItemKind = 8,
        ReplyAllPermissionItemKind = 9,
        ForwardPermissionItemKind = 10,
    };

    enum Column {
        ToColumn = 0,
        FromColumn = 1,
        SubjectColumn = 2,
        CreatedColumn = 3,
        ModifiedColumn = 4,
    };

    // Adds the messages of one listing in a batch: the rows added while one lives go in once the
    // last one ends, a slice at a time (a long listing never holds the window), each at its place,
    // without the list sorting all its rows or moving its current item. Once they are all in, the
    // last row added becomes the current item, which leaves the list as adding the rows one by
    // one would have left it; a listing that takes more than the turn in which its batch
    // ended leaves the current item the user or the window chose meanwhile. Emptying the list
    // drops the rows not in yet.
    class Batch
    {
    public:
        explicit Batch(MessageBrowserMainPaneTreeWidget& pane);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        MessageBrowserMainPaneTreeWidget& m_pane;
    };

    explicit MessageBrowserMainPaneTreeWidget(QWidget* parent = nullptr);
    ~MessageBrowserMainPaneTreeWidget() override;

    // The message row of any item of the list; null for an item without a kind.
    QTreeWidgetItem* getTopLevelItem(const QTreeWidgetItem* item) const;
    QTreeWidgetItem* getTopLevelItem(QTreeWidgetItem* item);
    // Copies the row's edited and stored messages and tells whether the row is modified; false
    // when the row does not hold both messages.
    bool isMessageModified(
        const QTreeWidgetItem* item, qelt::data::Message& edited, qelt::data::Message& stored) const;
    bool isMessageModified(const QTreeWidgetItem* item) const;
    // Whether any row is modified.
    bool isMessageModified() const;
    // Appends the subject of every modified row, in list order; true when it appended any.
    bool isMessageModified(QList<QString>& subjects) const;
    // The row of a received message shows the properties word its copy now has on the server:
    // in bold while it is marked unread.
    void showProperties(int messageId, int properties);
    // Adds the row of a message the client has just created without recipients: it has no To
    // names to read. A message listed already is refreshed.
    void addNewMessageItem(const qelt::data::Message& message);
    // Adds the rows of the messages a listing's reply holds under a valid id, the first of each
    // id, in reply order, as addMessageItem adds each; in a batch, the records are read where the
    // reply holds them when their rows go in, not copied.
    template <typename Reply, typename RecordsOf, typename IdOf>
    void addMessageItems(const Typed<Reply>& answer, RecordsOf recordsOf, IdOf idOf, const char* what)
    {
        const Reply* reply = answer.reply();
        if (!reply)
            return;
        const std::shared_ptr<const void> kept(answer.judged.reply);
        if (m_batches > 0) {
            // Which records go in is found as the rows go in, not in the turn the reply lands in:
            // it is a pass over the whole reply.
            m_batchKept.push_back(kept);
            m_batchParts.push_back(
                {static_cast<std::size_t>(recordsOf(*reply).size()), [reply, recordsOf, idOf, what] {
                     return recordids::Listable(recordsOf(*reply), idOf, what);
                 }});
            return;
        }
        for (const qelt::data::Message* message : recordids::Listable(recordsOf(*reply), idOf, what))
            addListedMessage(kept, *message);
    }
    // Runs the step once the rows of the batches ended so far are in: at once when they are.
    void whenListed(std::function<void()> step) { m_listing.then(std::move(step)); }
    // The recipients of the message's row changed: its To names are read again.
    void readRecipients(int messageId);
    // A recipient was added to the message of a row (the recipient row the news carried, with
    // the recipient's names when the window that added him gave them): a To recipient named
    // after the others, a Cc or Bcc one changes nothing the row shows. What the news cannot tell
    // is read again.
    void recipientAdded(const qelt::data::Message& row);
    // A load of the list begins, and ends: the To names of its rows are read once it has ended.
    void holdRecipients();
    void releaseRecipients();
    // The folder whose messages the list shows.
    int getMessageFolderId() const { return m_messageFolderId; }
    // The edited message of the row that holds this message id, if any.
    QTreeWidgetItem* findMessageItem(int messageId) const;
    // The "Permissions" node of a message row, with its entries: made from the row's edited
    // message when the row has none yet (a row gets them when it is first expanded). Null for an
    // item that is not a message row.
    QTreeWidgetItem* permissionEntries(QTreeWidgetItem* row);
    // Expands every row and its permissions, or collapses them all.
    void showPermissions(bool shown);
    // The row of the message takes it whole, as the server stored it; permission boxes toggled
    // and not saved yet stay as the user left them.
    void showStoredMessage(const qelt::data::Message& message);

signals:
    void editMessage(const qelt::data::Message& message);
    void deleteMessage(const qelt::data::Message& message);
    void moveMessage(const qelt::data::Message& message, int messageFolderId);
    void resetMessageViewerPane();
    // The To names of some rows could not be read: once a reading, the rows marked on their own.
    void recipientsNotRead(const QString& reason);
    // A reading of the rows' names ended with every name read.
    void recipientsRead();
    // A key came to the list, before it acts: what the mouse began (a click that waits for a
    // second one) ends there.
    void keyPressed();
    // The keys moved the current row (an arrow, Home, End or a page key), which they chose.
    void rowReachedByKeys();

public slots:
    void hidePane();
    void showPane();
    void resetPane(int messageFolderId);
    void resetPane();
    void editMessage();
    void deleteMessage();
    void addMessageItem(const qelt::data::Message& message);
    void updateMessageItem(const qelt::data::Message& message);
    void updateMessageItem(QTreeWidgetItem* item, int column);
    void updateMessageItem(QTreeWidgetItem* item);
    void moveMessageItem(const qelt::data::Message& message);
    void removeMessageItem(int messageId);
    void removeMessageFolderMessageItems(int messageFolderId);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;
    bool viewportEvent(QEvent* event) override;

private:
    QTreeWidgetItem* createMessageTreeWidgetItem(const qelt::data::Message& message);
    // Adds the row of the message, or refreshes the one that lists it; true when it added one.
    bool addRow(const qelt::data::Message& message);
    // Adds the row of a message that `kept` holds: in a batch, behind its other rows.
    void addListedMessage(const std::shared_ptr<const void>& kept, const qelt::data::Message& message);
    void setMessageColumns(
        QTreeWidgetItem* item, const std::array<QString, 5>& texts, const qelt::data::Message& message);
    void setRowMessages(
        QTreeWidgetItem* row, const qelt::data::Message& stored, const qelt::data::Message& edited);
    // Puts a new row into the list: at its place while the list is sorted, or sorts itself.
    void placeRow(QTreeWidgetItem* row);
    // The place at which sorting the list would put a row not in it yet.
    int sortedPlace(const QTreeWidgetItem& row) const;
    void removeRow(QTreeWidgetItem* row);
    void performDrag();
    void beginBatch();
    void endBatch();
    // Puts the row of a message of a batch in; a message listed twice in one load (own and
    // received) puts its later record over its row.
    void listRow(const qelt::data::Message& message);
    // The rows of the batches queued before have gone in: the list sorts itself again, and names
    // its rows.
    void endListing(std::optional<int> currentId);
    // Stops the list sorting itself while a listing goes in; a click on a column's header still
    // sorts by the column and order it picks.
    void suspendSorting();
    // Sorting comes back on over rows already in order, without sorting them again.
    void resumeSorting();
    void clearRows();
    // Keeps m_modifiedRows with the list's model.
    void followModifiedRows();
    void noteModified(int first, int last);

    QPoint m_dragStartPosition;
    DbInt m_messageFolderId;
    TreeItemIdIndex m_index; // the message rows by message id
    int m_batches = 0; // batches alive
    // The messages of the batches alive, in the order they came, and what holds them (a reply
    // holds many): a reply's part picks its listed messages when the listing's turn comes.
    struct BatchPart
    {
        std::size_t most = 0; // the records it may pick
        std::function<std::vector<const qelt::data::Message*>()> listed;
    };
    std::vector<BatchPart> m_batchParts;
    std::vector<std::shared_ptr<const void>> m_batchKept;
    bool m_endingBatch = false; // the last batch is ending: its first slice goes in now
    int m_listingsQueued = 0; // batches whose rows go in a slice at a time
    bool m_sortSuspended = false; // by a listing, until its rows are in
    QSet<int> m_listedIds; // the rows the listing going in has put in
    bool m_releaseWhenListed = false; // the load's names are read once its rows are in
    // Last, the reader after the fitter it holds: each goes, with its connections and its timer,
    // before what it uses, and both before the list's model and header; the slices that add rows
    // and name them go first.
    MessageListColumnFitter m_fitter;
    MessageListRecipientReader m_recipients;
    ListingSlices m_listing;
    listrows::RowStock m_rowStock; // the rows of a long listing lie together
    // The rows whose permissions the user changed and did not save, kept as the rows' messages
    // change, whoever changes them: asked before every folder change, the answer never walks a
    // list of 100,000 rows.
    QSet<const QTreeWidgetItem*> m_modifiedRows;
    // What the model's signals for m_modifiedRows go to: destroyed before it, with the list's
    // members, ahead of the model's reset as the list goes.
    QObject m_modelWatch;
};
