#include "messagebrowsermainpanetreewidget.h"

#include "messageviewer.h"

#include "client/view/recordchanges_p.h"
#include "core/lib/registry.h"
#include "core/proxy/messageflags.h"
#include "core/proxy/messagereader.h"
#include "database/lib/dbtimestamp.h"
#include "gui/itemdata.h"
#include "gui/utils.h"
#include "gui/itemicons.h"
#include "gui/linguist.h"
#include "gui/window/accessibility.h"
#include "gui/window/modalrun.h"
#include "gui/window/panekeys_p.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFont>
#include <QHeaderView>
#include <QHelpEvent>
#include <QResizeEvent>
#include <QStyle>
#include <QToolTip>
#include <QIcon>
#include <QLoggingCategory>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QSignalBlocker>
#include <QTreeWidgetItem>
#include <QVariant>

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <string>

namespace {

// What a developer may follow of the list; off by default, so that standard error stays quiet
// in normal use (QT_LOGGING_RULES="talvessa.messages.list.debug=true" turns it on).
Q_LOGGING_CATEGORY(lcMessageList, "talvessa.messages.list", QtInfoMsg)

const QString MessageMimeType = QStringLiteral("qelt/proto/Message");

struct PermissionEntry
{
    MessageBrowserMainPaneTreeWidget::ItemKind kind;
    const char* text;
    MessageProxy::Permission bit;
};

// The entries under a row's permissions node, in child order.
const PermissionEntry PermissionEntries[] = {
    {MessageBrowserMainPaneTreeWidget::ViewPermissionItemKind, QT_TRANSLATE_NOOP("Linguist", "View"),
        MessageProxy::PermissionView},
    {MessageBrowserMainPaneTreeWidget::CopyToClipboardPermissionItemKind,
        QT_TRANSLATE_NOOP("Linguist", "CopyToClipboard"), MessageProxy::PermissionCopyToClipboard},
    {MessageBrowserMainPaneTreeWidget::ExportToTextFilePermissionItemKind,
        QT_TRANSLATE_NOOP("Linguist", "ExportToTextFile"), MessageProxy::PermissionExportText},
    {MessageBrowserMainPaneTreeWidget::ExportToPdfFilePermissionItemKind,
        QT_TRANSLATE_NOOP("Linguist", "ExportToPdfFile"), MessageProxy::PermissionExportPdf},
    {MessageBrowserMainPaneTreeWidget::PrintPermissionItemKind, QT_TRANSLATE_NOOP("Linguist", "Print"),
        MessageProxy::PermissionPrint},
    {MessageBrowserMainPaneTreeWidget::SearchPermissionItemKind, QT_TRANSLATE_NOOP("Linguist", "Search"),
        MessageProxy::PermissionSearch},
    {MessageBrowserMainPaneTreeWidget::ReplyPermissionItemKind, QT_TRANSLATE_NOOP("Linguist", "Reply"),
        MessageProxy::PermissionReply},
    {MessageBrowserMainPaneTreeWidget::ReplyAllPermissionItemKind, QT_TRANSLATE_NOOP("Linguist", "ReplyAll"),
        MessageProxy::PermissionReplyAll},
    {MessageBrowserMainPaneTreeWidget::ForwardPermissionItemKind, QT_TRANSLATE_NOOP("Linguist", "Forward"),
        MessageProxy::PermissionForward},
};

constexpr int PermissionEntryCount = static_cast<int>(std::size(PermissionEntries));

std::optional<qelt::data::Message> messageOf(const QTreeWidgetItem* item, int role)
{
    if (!item)
        return std::nullopt;
    const QVariant value = item->data(0, role);
    if (!value.canConvert<qelt::data::Message>())
        return std::nullopt;
    return value.value<qelt::data::Message>();
}

bool holdsMessage(const QVariant& value)
{
    return value.canConvert<qelt::data::Message>();
}

int permissionsOf(const qelt::data::Message& message)
{
    return message.has_message_security_descriptor() ? message.message_security_descriptor().permissions()
                                                     : 0;
}

int idOf(const QTreeWidgetItem* item)
{
    return item->data(0, ItemIdRole).toInt();
}

std::optional<int> kindOf(const QTreeWidgetItem* item)
{
    const QVariant value = item->data(0, MessageBrowserMainPaneTreeWidget::MessageItemKindRole);
    if (value.metaType().id() != QMetaType::Int)
        return std::nullopt;
    return value.toInt();
}

QString localDate(bool present, const std::string& text)
{
    if (!present)
        return QString();
    return QString::fromStdString(
        DbTimestamp(text).toLocalStringOrEmpty(DbTimestamp::RfcForm, DbTimestamp::TimeZonePtr()));
}

QIcon relationIcon(const qelt::data::Message& message)
{
    switch (MessageReader(message).parentRelation()) {
    case qelt::data::Message::PARENT_RELATION_FORWARD:
        return itemicons::icon(QStringLiteral(":icons/32x32/mail_forward.png"));
    case qelt::data::Message::PARENT_RELATION_REPLY_ALL:
        return itemicons::icon(QStringLiteral(":icons/32x32/mail_reply_all.png"));
    case qelt::data::Message::PARENT_RELATION_REPLY:
        return itemicons::icon(QStringLiteral(":icons/32x32/mail_reply.png"));
    default:
        return itemicons::icon(QStringLiteral(":icons/32x32/mail_out.png"));
    }
}

using RowTexts = std::array<QString, 5>;

// The texts of a row, by column, but for its To names, which are read apart
// (MessageListRecipientReader).
RowTexts rowTexts(const qelt::data::Message& message)
{
    const MessageReader reader(message);
    RowTexts texts;
    texts[MessageBrowserMainPaneTreeWidget::FromColumn]
        = utils::ShownText(reader.senderDisplayNameAlphabetical());
    texts[MessageBrowserMainPaneTreeWidget::SubjectColumn] = utils::ShownText(reader.subject());
    texts[MessageBrowserMainPaneTreeWidget::CreatedColumn]
        = localDate(message.has_message_creation_date(), message.message_creation_date());
    texts[MessageBrowserMainPaneTreeWidget::ModifiedColumn]
        = localDate(message.has_message_modification_date(), message.message_modification_date());
    return texts;
}

void setWeight(QTreeWidgetItem* item, int column, QFont::Weight weight)
{
    QFont font = item->font(column);
    font.setWeight(weight);
    item->setFont(column, font);
}

// A row of a message's permissions, which keeps its place under its parent whatever column the
// list is sorted by and in which order: only the message rows themselves are sorted.
class FixedOrderItem : public QTreeWidgetItem
{
public:
    explicit FixedOrderItem(int order)
        : m_order(order)
    { }

    bool operator<(const QTreeWidgetItem& other) const override
    {
        const auto* fixed = dynamic_cast<const FixedOrderItem*>(&other);
        if (!fixed)
            return QTreeWidgetItem::operator<(other);
        // A descending sort puts the greater first: the comparison turns with it, so that the
        // order stays.
        const QTreeWidget* tree = treeWidget();
        const bool descending = tree && tree->header()->sortIndicatorOrder() == Qt::DescendingOrder;
        return descending ? m_order > fixed->m_order : m_order < fixed->m_order;
    }

private:
    int m_order;
};

} // namespace

MessageBrowserMainPaneTreeWidget::MessageBrowserMainPaneTreeWidget(QWidget* parent)
    : AbstractMainPaneTreeWidget(parent)
    , m_dragStartPosition(0, 0)
    , m_messageFolderId(0)
    , m_index(this)
    , m_fitter(*this)
    , m_recipients(*this, m_fitter,
          [this](const QString& reason) {
              if (reason.isEmpty())
                  emit recipientsRead();
              else
                  emit recipientsNotRead(reason);
          })
    , m_listing(this)
{
    setObjectName(QStringLiteral("MessageBrowserMainPaneTreeWidget"));
    setAccessibleName(tr("PaneName"));
    followModifiedRows();
    // A row expanded for the first time (by a click, a key or the window) gets its entries.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { permissionEntries(item); });
    setHeaderLabels({Linguist::tr("To"), Linguist::tr("From"), Linguist::tr("Subject"),
        Linguist::tr("Created"), Linguist::tr("Modified")});
    setAlternatingRowColors(true);
    // Every row is one line of text high. Said once, the view places a row by arithmetic instead
    // of measuring every row above it: laying out a long list after a slice of it went in, and
    // repainting a row named far below the top, cost a step per row of the list otherwise.
    setUniformRowHeights(true);
    setSortingEnabled(true);
    sortByColumn(ModifiedColumn, Qt::DescendingOrder);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(true);
    setAcceptDrops(true);
    setDragEnabled(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // While a listing goes in the list does not sort itself, but its rows stay in order: a click
    // on a column's header sorts those in by the new column and order, and the rest go in at
    // their places in it.
    connect(header(), &QHeaderView::sortIndicatorChanged, this, [this](int column, Qt::SortOrder order) {
        if (m_sortSuspended)
            invisibleRootItem()->sortChildren(column, order);
    });
    // Emptied for another folder: the rows of its listing not in yet are dropped, and the list
    // sorts and fits itself again.
    m_listing.stopWhenEmptied(model(), [this] {
        if (m_listingsQueued == 0)
            return;
        m_listingsQueued = 0;
        m_listedIds.clear();
        if (m_sortSuspended)
            resumeSorting();
        m_sortSuspended = false;
        m_fitter.endListing();
    });
}

MessageBrowserMainPaneTreeWidget::~MessageBrowserMainPaneTreeWidget() = default;

QTreeWidgetItem* MessageBrowserMainPaneTreeWidget::getTopLevelItem(const QTreeWidgetItem* item) const
{
    const std::optional<int> kind = item ? kindOf(item) : std::nullopt;
    QTreeWidgetItem* row = nullptr;
    if (kind) {
        if (*kind == MessageItemKind)
            row = const_cast<QTreeWidgetItem*>(item);
        else if (*kind == PermissionsItemKind)
            row = item->parent();
        else if (*kind >= ViewPermissionItemKind && *kind <= ForwardPermissionItemKind && item->parent())
            row = item->parent()->parent();
    }
    // No row is current in a list just emptied, filled or clicked beside its rows: nothing is
    // wrong then, and the user is told nothing. A developer may follow it in the category.
    if (!row)
        qCDebug(lcMessageList, "MessageBrowserMainPaneTreeWidget::getTopLevelItem: no top level item found!");
    return row;
}

QTreeWidgetItem* MessageBrowserMainPaneTreeWidget::getTopLevelItem(QTreeWidgetItem* item)
{
    return static_cast<const MessageBrowserMainPaneTreeWidget*>(this)->getTopLevelItem(
        static_cast<const QTreeWidgetItem*>(item));
}

bool MessageBrowserMainPaneTreeWidget::isMessageModified(
    const QTreeWidgetItem* item, qelt::data::Message& edited, qelt::data::Message& stored) const
{
    const QTreeWidgetItem* row = getTopLevelItem(item);
    const std::optional<qelt::data::Message> editedMessage = messageOf(row, EditedMessageRole);
    const std::optional<qelt::data::Message> storedMessage = messageOf(row, StoredMessageRole);
    if (!editedMessage || !storedMessage)
        return false;
    edited = *editedMessage;
    stored = *storedMessage;
    return permissionsOf(edited) != permissionsOf(stored);
}

bool MessageBrowserMainPaneTreeWidget::isMessageModified(const QTreeWidgetItem* item) const
{
    const QTreeWidgetItem* row = getTopLevelItem(item);
    if (!row)
        return false;
    // Read in place: the whole list is asked before every folder change.
    const QVariant edited = row->data(0, EditedMessageRole);
    const QVariant stored = row->data(0, StoredMessageRole);
    if (!holdsMessage(edited) || !holdsMessage(stored))
        return false;
    return permissionsOf(recordIn<qelt::data::Message>(edited))
        != permissionsOf(recordIn<qelt::data::Message>(stored));
}

bool MessageBrowserMainPaneTreeWidget::isMessageModified() const
{
    return !m_modifiedRows.isEmpty();
}

bool MessageBrowserMainPaneTreeWidget::isMessageModified(QList<QString>& subjects) const
{
    if (m_modifiedRows.isEmpty())
        return false;
    bool appended = false;
    for (int row = 0; row < topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = topLevelItem(row);
        if (m_modifiedRows.contains(item)) {
            const QVariant edited = item->data(0, EditedMessageRole);
            subjects.append(utils::ShownText(MessageReader(recordIn<qelt::data::Message>(edited)).subject()));
            appended = true;
        }
    }
    return appended;
}

void MessageBrowserMainPaneTreeWidget::followModifiedRows()
{
    const QAbstractItemModel* rows = model();
    connect(rows, &QAbstractItemModel::dataChanged, &m_modelWatch,
        [this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
            if (topLeft.parent().isValid()
                || (!roles.isEmpty() && !roles.contains(EditedMessageRole) && !roles.contains(StoredMessageRole)))
                return;
            noteModified(topLeft.row(), bottomRight.row());
        });
    connect(rows, &QAbstractItemModel::rowsInserted, &m_modelWatch, [this](const QModelIndex& parent, int first, int last) {
        if (!parent.isValid())
            noteModified(first, last);
    });
    connect(rows, &QAbstractItemModel::rowsAboutToBeRemoved, &m_modelWatch,
        [this](const QModelIndex& parent, int first, int last) {
            if (parent.isValid())
                return;
            for (int row = first; row <= last; ++row)
                m_modifiedRows.remove(topLevelItem(row));
        });
    connect(rows, &QAbstractItemModel::modelReset, &m_modelWatch, [this] { m_modifiedRows.clear(); });
}

void MessageBrowserMainPaneTreeWidget::noteModified(int first, int last)
{
    for (int row = first; row <= last; ++row) {
        const QTreeWidgetItem* item = topLevelItem(row);
        if (item && isMessageModified(item))
            m_modifiedRows.insert(item);
        else
            m_modifiedRows.remove(item);
    }
}

QTreeWidgetItem* MessageBrowserMainPaneTreeWidget::findMessageItem(int messageId) const
{
    // A row keeps the id it was created with: refreshes and edits never change a message's id.
    return m_index.find(QTreeWidgetItem::Type, messageId);
}

void MessageBrowserMainPaneTreeWidget::showProperties(int messageId, int properties)
{
    m_listing.afterRows([this, messageId, properties] {
        QTreeWidgetItem* row = findMessageItem(messageId);
        if (!row)
            return;
        const QFont::Weight weight = messageflags::HasUnreadMark(properties) ? QFont::Bold : QFont::Normal;
        setWeight(row, SubjectColumn, weight);
        setWeight(row, ModifiedColumn, weight);
        for (int role : {EditedMessageRole, StoredMessageRole}) {
            std::optional<qelt::data::Message> held = messageOf(row, role);
            if (!held || !messageflags::Received(*held))
                continue;
            held->set_message_user_properties(properties);
            row->setData(0, role, QVariant::fromValue(*held));
        }
    });
}

void MessageBrowserMainPaneTreeWidget::hidePane()
{
    hide();
}

void MessageBrowserMainPaneTreeWidget::showPane()
{
    scrollToTop();
    show();
}

void MessageBrowserMainPaneTreeWidget::resetPane(int messageFolderId)
{
    m_messageFolderId = messageFolderId;
    clearRows();
}

void MessageBrowserMainPaneTreeWidget::resetPane()
{
    resetPane(Registry::instance()->getUser().user_message_folder_id());
}

void MessageBrowserMainPaneTreeWidget::clearRows()
{
    // Clearing tells the view that the current row is gone, and the view repaints the place of
    // that row: far down a list scrolled to the top, finding it sizes every row above it. Scrolled
    // to first, the row is on the page.
    if (QTreeWidgetItem* current = currentItem(); current && !current->parent())
        scrollToItem(current);
    // The rows go at once; they are freed over the next turns (freeing 100,000 messages, their
    // texts and records, would hold this one for a tenth of a second and more).
    listrows::clearLater(this);
    m_recipients.clear();
    // A load dropped before its rows were all in holds the reading no longer.
    if (m_releaseWhenListed) {
        m_releaseWhenListed = false;
        m_recipients.release();
    }
}

void MessageBrowserMainPaneTreeWidget::editMessage()
{
    // The message whose row, or one of whose permission rows, is current.
    QTreeWidgetItem* item = getTopLevelItem(currentItem());
    if (!item)
        return;
    if (const std::optional<qelt::data::Message> message = messageOf(item, EditedMessageRole))
        emit editMessage(*message);
}

void MessageBrowserMainPaneTreeWidget::deleteMessage()
{
    // The message whose row, or one of whose permission rows, is current.
    QTreeWidgetItem* item = getTopLevelItem(currentItem());
    if (!item)
        return;
    if (const std::optional<qelt::data::Message> message = messageOf(item, EditedMessageRole))
        emit deleteMessage(*message);
}

void MessageBrowserMainPaneTreeWidget::setMessageColumns(
    QTreeWidgetItem* item, const RowTexts& texts, const qelt::data::Message& message)
{
    // The To names stay as they were read: a change of the message carries none.
    for (const int column : {FromColumn, SubjectColumn, ModifiedColumn})
        item->setText(column, texts[column]);
    item->setIcon(ToColumn, relationIcon(message));
}

QTreeWidgetItem* MessageBrowserMainPaneTreeWidget::createMessageTreeWidgetItem(const qelt::data::Message& message)
{
    const RowTexts texts = rowTexts(message);
    QTreeWidgetItem* row = m_rowStock.take();
    TreeItemIdIndex::setId(row, message.message_id());
    if (messageflags::Unread(message)) {
        setWeight(row, SubjectColumn, QFont::Bold);
        setWeight(row, ModifiedColumn, QFont::Bold);
    }
    setMessageColumns(row, texts, message);
    row->setText(CreatedColumn, texts[CreatedColumn]);
    row->setData(0, MessageItemKindRole, static_cast<int>(MessageItemKind));
    // One copy of the message, shared by both roles until one of them is edited.
    const QVariant record = QVariant::fromValue(message);
    row->setData(0, EditedMessageRole, record);
    row->setData(0, StoredMessageRole, record);

    // The row's permission entries are made when it is first expanded: a row of its own is one
    // item instead of eleven, which a long list makes and lets go of the faster (the item tree
    // visits every item below a row as the row leaves it). The row shows that it expands all the
    // same.
    row->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    // The row joins the list whole, with its texts: one insertion, at its place.
    placeRow(row);
    return row;
}

QTreeWidgetItem* MessageBrowserMainPaneTreeWidget::permissionEntries(QTreeWidgetItem* row)
{
    if (!row || kindOf(row) != std::optional<int>(MessageItemKind))
        return nullptr;
    if (row->childCount() > 0)
        return row->child(0);
    // The entries show the row's edited message: toggles the user has not saved yet included.
    const std::optional<qelt::data::Message> edited = messageOf(row, EditedMessageRole);
    if (!edited)
        return nullptr;
    // Only the author may change what the recipients are allowed to do.
    const MessageReader reader(*edited);
    const bool own = reader.userId() == Registry::instance()->getUser().user_id();
    auto* node = new FixedOrderItem(0);
    node->setText(0, Linguist::tr("Permissions"));
    node->setData(0, MessageItemKindRole, static_cast<int>(PermissionsItemKind));
    if (!own)
        node->setFlags(node->flags() & ~Qt::ItemIsEnabled);
    // The node joins the row with its entries: one insertion into the list instead of ten.
    for (int index = 0; index < PermissionEntryCount; ++index) {
        const PermissionEntry& entry = PermissionEntries[index];
        auto* item = new FixedOrderItem(index);
        item->setText(0, accessibility::withoutMnemonic(Linguist::tr(entry.text)));
        item->setData(0, MessageItemKindRole, static_cast<int>(entry.kind));
        item->setCheckState(0, reader.permission(entry.bit) ? Qt::Checked : Qt::Unchecked);
        if (!own)
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
        node->insertChild(index, item);
    }
    // A child put into a list that sorts itself has the whole list sorted again: the list stops
    // sorting for it, as it does for a row put at its place.
    const bool sorting = isSortingEnabled();
    if (sorting)
        suspendSorting();
    row->insertChild(0, node);
    if (sorting)
        resumeSorting();
    return node;
}

void MessageBrowserMainPaneTreeWidget::showPermissions(bool shown)
{
    if (!shown) {
        collapseAll();
        return;
    }
    // Expanding them all at once makes the entries of every row that has none yet: the view
    // tells no row that it was expanded.
    for (int row = 0; row < topLevelItemCount(); ++row)
        permissionEntries(topLevelItem(row));
    expandAll();
}

void MessageBrowserMainPaneTreeWidget::placeRow(QTreeWidgetItem* row)
{
    const bool sorting = isSortingEnabled();
    if (!sorting && !m_sortSuspended) {
        addTopLevelItem(row);
        return;
    }
    // A list that sorts itself sorts every row again for one added, its entries included: the row
    // goes in at its place instead, and the list stays in order without a sort.
    if (sorting)
        suspendSorting();
    insertTopLevelItem(sortedPlace(*row), row);
    if (sorting)
        resumeSorting();
}

int MessageBrowserMainPaneTreeWidget::sortedPlace(const QTreeWidgetItem& row) const
{
    // Where sorting the list with the row added last puts it: Qt sorts stably, so the row goes
    // behind the rows it ties with. Only a listed row knows the list, and with it the column it
    // compares by; the row not in yet sorts before a listed one where the listed one does not
    // sort before it and their texts differ.
    const int column = header()->sortIndicatorSection();
    if (column < 0)
        return topLevelItemCount(); // sorted by no column: the rows stay in the order they came in
    const bool descending = header()->sortIndicatorOrder() == Qt::DescendingOrder;
    const QVariant text = row.data(column, Qt::DisplayRole);
    int first = 0;
    int end = topLevelItemCount();
    while (first < end) {
        const int middle = first + (end - first) / 2;
        const QTreeWidgetItem& listed = *topLevelItem(middle);
        const bool listedFirst = listed < row;
        const bool behind
            = descending ? !listedFirst : listedFirst || listed.data(column, Qt::DisplayRole) == text;
        if (behind)
            first = middle + 1;
        else
            end = middle;
    }
    return first;
}

void MessageBrowserMainPaneTreeWidget::addMessageItem(const qelt::data::Message& message)
{
    if (addRow(message))
        readRecipients(message.message_id());
}

void MessageBrowserMainPaneTreeWidget::addNewMessageItem(const qelt::data::Message& message)
{
    addRow(message);
}

void MessageBrowserMainPaneTreeWidget::addListedMessage(
    const std::shared_ptr<const void>& kept, const qelt::data::Message& message)
{
    if (m_batches == 0) {
        addMessageItem(message);
        return;
    }
    if (m_batchKept.empty() || m_batchKept.back() != kept)
        m_batchKept.push_back(kept);
    m_batchRows.push_back(&message);
    m_batchCurrentId = message.message_id();
}

bool MessageBrowserMainPaneTreeWidget::addRow(const qelt::data::Message& message)
{
    // A batch's rows go in once it ends: listRow() adds them, and has their names read.
    if (m_batches > 0) {
        const auto copy = std::make_shared<const qelt::data::Message>(message);
        addListedMessage(copy, *copy);
        return false;
    }
    if (findMessageItem(message.message_id())) {
        updateMessageItem(message);
        return false;
    }
    QTreeWidgetItem* row = createMessageTreeWidgetItem(message);
    setCurrentItem(row);
    scrollToItem(row);
    return true;
}

void MessageBrowserMainPaneTreeWidget::listRow(const qelt::data::Message& message)
{
    const int id = message.message_id();
    if (findMessageItem(id)) {
        // A row the news put in while the listing went in is newer than the listing, and stays.
        if (m_listedIds.contains(id))
            updateMessageItem(message);
        return;
    }
    createMessageTreeWidgetItem(message);
    m_listedIds.insert(id);
    m_recipients.add(id);
}

void MessageBrowserMainPaneTreeWidget::readRecipients(int messageId)
{
    if (!findMessageItem(messageId))
        return;
    m_recipients.add(messageId);
    // A listing reads the names of its rows once they are all shown.
    if (m_batches == 0 && !m_listing.busy())
        m_recipients.start();
}

void MessageBrowserMainPaneTreeWidget::recipientAdded(const qelt::data::Message& row)
{
    const int messageId = row.message_user_message_id();
    if (row.has_message_user_field() && row.message_user_field() != qelt::data::Message::TO)
        return;
    if (!row.has_message_recipient() || !m_recipients.nameAdded(messageId, row.message_recipient()))
        readRecipients(messageId);
}

void MessageBrowserMainPaneTreeWidget::holdRecipients()
{
    m_recipients.hold();
}

void MessageBrowserMainPaneTreeWidget::releaseRecipients()
{
    // The rows of a load still going in are named once they are all in and sorted: those in
    // view then, and the current one, first.
    if (m_listing.busy()) {
        m_releaseWhenListed = true;
        return;
    }
    m_recipients.release();
}

void MessageBrowserMainPaneTreeWidget::updateMessageItem(const qelt::data::Message& change)
{
    m_listing.afterRows([this, change] {
        QTreeWidgetItem* row = findMessageItem(change.message_id());
        if (!row)
            return;
        // An update carries the message's id and what changed: it is put over the row's message.
        const std::optional<qelt::data::Message> stored = messageOf(row, StoredMessageRole);
        qelt::data::Message message = stored ? *stored : qelt::data::Message();
        message.MergeFrom(change);
        setRowMessages(row, message, message);
    });
}

void MessageBrowserMainPaneTreeWidget::showStoredMessage(const qelt::data::Message& message)
{
    m_listing.afterRows([this, message] {
        QTreeWidgetItem* row = findMessageItem(message.message_id());
        if (!row)
            return;
        // The permission boxes the user toggled and did not save yet stay toggled over the
        // server's word.
        qelt::data::Message edited = message;
        const std::optional<qelt::data::Message> stored = messageOf(row, StoredMessageRole);
        const std::optional<qelt::data::Message> before = messageOf(row, EditedMessageRole);
        if (stored && before && permissionsOf(*stored) != permissionsOf(*before))
            edited.mutable_message_security_descriptor()->set_permissions(recordchanges::overWord(
                permissionsOf(message), permissionsOf(*stored), permissionsOf(*before)));
        setRowMessages(row, message, edited);
    });
}

void MessageBrowserMainPaneTreeWidget::setRowMessages(
    QTreeWidgetItem* row, const qelt::data::Message& stored, const qelt::data::Message& edited)
{
    const RowTexts texts = rowTexts(stored);
    // In a batch the list sorts only when the batch ends. A row whose sort text changes moves
    // now instead, so that it lands where sorting row by row would have put it: the rows added
    // before it are sorted first.
    const int sortColumn = header()->sortIndicatorSection();
    const bool moves = m_sortSuspended && sortColumn >= 0 && sortColumn < static_cast<int>(texts.size())
        && sortColumn != CreatedColumn && sortColumn != ToColumn && row->text(sortColumn) != texts[sortColumn];
    if (moves)
        resumeSorting();
    setMessageColumns(row, texts, stored);
    QTreeWidgetItem* node = row->childCount() > 0 ? row->child(0) : nullptr;
    if (node && kindOf(node) == std::optional<int>(PermissionsItemKind)) {
        // The server's permissions, not a toggle of the user's: the window must not take them for one.
        const QSignalBlocker blocker(this);
        const MessageReader reader(edited);
        for (int index = 0; index < PermissionEntryCount && index < node->childCount(); ++index)
            node->child(index)->setCheckState(
                0, reader.permission(PermissionEntries[index].bit) ? Qt::Checked : Qt::Unchecked);
    }
    // One copy of the message for both roles when the user has no edits in it.
    const QVariant record = QVariant::fromValue(stored);
    row->setData(0, EditedMessageRole,
        &edited == &stored || edited.SerializeAsString() == stored.SerializeAsString()
            ? record
            : QVariant::fromValue(edited));
    row->setData(0, StoredMessageRole, record);
    if (moves)
        suspendSorting();
}

void MessageBrowserMainPaneTreeWidget::updateMessageItem(QTreeWidgetItem* item, int)
{
    QTreeWidgetItem* row = getTopLevelItem(item);
    std::optional<qelt::data::Message> edited = messageOf(row, EditedMessageRole);
    if (!edited)
        return;
    QTreeWidgetItem* node = row->childCount() > 0 ? row->child(0) : nullptr;
    if (!node || kindOf(node) != std::optional<int>(PermissionsItemKind))
        return;
    // The bits are written straight into the descriptor: the row's message is the server's
    // record, and nothing but its permissions may change here.
    int permissions = permissionsOf(*edited);
    for (int index = 0; index < PermissionEntryCount && index < node->childCount(); ++index) {
        const int mask = 1 << PermissionEntries[index].bit;
        if (node->child(index)->checkState(0) == Qt::Checked)
            permissions |= mask;
        else
            permissions &= ~mask;
    }
    edited->mutable_message_security_descriptor()->set_permissions(permissions);
    row->setData(0, EditedMessageRole, QVariant::fromValue(*edited));
}

void MessageBrowserMainPaneTreeWidget::updateMessageItem(QTreeWidgetItem* item)
{
    updateMessageItem(item, 0);
}

void MessageBrowserMainPaneTreeWidget::moveMessageItem(const qelt::data::Message& message)
{
    if (m_messageFolderId == MessageReader(message).folderId())
        addMessageItem(message);
    else
        removeMessageItem(message.message_id());
}

void MessageBrowserMainPaneTreeWidget::removeRow(QTreeWidgetItem* row)
{
    emit resetMessageViewerPane();
    m_recipients.remove(idOf(row));
    delete row;
    clearSelection();
}

void MessageBrowserMainPaneTreeWidget::removeMessageItem(int messageId)
{
    m_listing.afterRows([this, messageId] {
        if (QTreeWidgetItem* row = findMessageItem(messageId))
            removeRow(row);
    });
}

void MessageBrowserMainPaneTreeWidget::removeMessageFolderMessageItems(int messageFolderId)
{
    if (m_messageFolderId == messageFolderId) {
        m_messageFolderId = Registry::instance()->getUser().user_message_folder_id();
        clearRows();
        emit resetMessageViewerPane();
        return;
    }
    m_listing.afterRows([this, messageFolderId] {
        for (int row = topLevelItemCount() - 1; row >= 0; --row) {
            QTreeWidgetItem* item = topLevelItem(row);
            const QVariant edited = item->data(0, EditedMessageRole);
            if (holdsMessage(edited)
                && MessageReader(recordIn<qelt::data::Message>(edited)).folderId() == messageFolderId)
                removeRow(item);
        }
    });
}

MessageBrowserMainPaneTreeWidget::Batch::Batch(MessageBrowserMainPaneTreeWidget& pane)
    : m_pane(pane)
{
    m_pane.beginBatch();
}

MessageBrowserMainPaneTreeWidget::Batch::~Batch()
{
    m_pane.endBatch();
}

void MessageBrowserMainPaneTreeWidget::beginBatch()
{
    if (m_batches++ == 0)
        m_batchCurrentId.reset();
}

void MessageBrowserMainPaneTreeWidget::endBatch()
{
    if (--m_batches > 0 || m_batchRows.empty())
        return;
    // Only once a row is added: a batch that adds none leaves the list as it was.
    m_fitter.beginListing();
    // Sorting row by row moves every new row into place, each move a pass over the list.
    if (!m_sortSuspended && isSortingEnabled()) {
        m_sortSuspended = true;
        suspendSorting();
    }
    // The rows of one reply, sorted by a date, go in in their order: each is placed behind the
    // last. The reply's own dates order them as their texts in the list do (the list still places
    // each row by its text); the rows of several replies keep the order they came in, so that
    // where two replies list one message, the later stays the one shown.
    const int column = header()->sortIndicatorSection();
    const bool byDate = (m_sortSuspended || isSortingEnabled()) && m_batchKept.size() == 1
        && (column == ModifiedColumn || column == CreatedColumn);
    const auto kept = std::make_shared<decltype(m_batchKept)>(std::move(m_batchKept));
    m_batchKept.clear();
    std::vector<const qelt::data::Message*> listed = std::move(m_batchRows);
    m_batchRows.clear();
    // What every row adds to goes in grown once: grown as the rows come, each would move all it
    // holds in the turn of some slice.
    const auto more = static_cast<qsizetype>(listed.size());
    m_index.reserve(more);
    m_listedIds.reserve(m_listedIds.size() + more);
    m_recipients.reserve(listed.size());
    ++m_listingsQueued;
    // The first slice goes in now, with the list not repainting each row: the whole list is
    // painted afresh when updates come back on, so the view need not find where on the page the
    // current row changed, which sizes every row above it.
    const bool updates = updatesEnabled();
    if (updates)
        setUpdatesEnabled(false);
    m_endingBatch = true;
    const auto each = [this](const qelt::data::Message& message) { listRow(message); };
    if (byDate) {
        const bool descending = header()->sortIndicatorOrder() == Qt::DescendingOrder;
        const auto dateOf = column == ModifiedColumn ? &qelt::data::Message::message_modification_date
                                                     : &qelt::data::Message::message_creation_date;
        m_listing.applySorted(
            kept, std::move(listed),
            [descending, dateOf](const qelt::data::Message& left, const qelt::data::Message& right) {
                return descending ? (right.*dateOf)() < (left.*dateOf)()
                                  : (left.*dateOf)() < (right.*dateOf)();
            },
            each);
    } else {
        m_listing.apply(kept, std::move(listed), each);
    }
    m_listing.then([this, currentId = m_batchCurrentId] { endListing(currentId); });
    m_endingBatch = false;
    if (updates)
        setUpdatesEnabled(true);
}

void MessageBrowserMainPaneTreeWidget::suspendSorting()
{
    setSortingEnabled(false);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(true);
}

void MessageBrowserMainPaneTreeWidget::resumeSorting()
{
    // The rows are in order already: turned on plainly, sorting would sort them all again, with
    // their entries, in one turn. It comes on over no column instead, which sorts nothing, and the
    // header then shows the column and order again without asking for a sort.
    QHeaderView* sorts = header();
    const int column = sorts->sortIndicatorSection();
    const Qt::SortOrder order = sorts->sortIndicatorOrder();
    const QSignalBlocker blocker(sorts);
    sorts->setSortIndicator(-1, order);
    setSortingEnabled(true);
    sorts->setSortIndicator(column, order);
}

void MessageBrowserMainPaneTreeWidget::endListing(std::optional<int> currentId)
{
    if (--m_listingsQueued > 0)
        return;
    m_listedIds.clear();
    // Every row went in at its place, as sorting each new row would have put it.
    if (m_sortSuspended)
        resumeSorting();
    m_sortSuspended = false;
    QTreeWidgetItem* row = currentId ? findMessageItem(*currentId) : nullptr;
    if (row && m_endingBatch) {
        setCurrentItem(row);
        scrollToItem(row);
    } else if (row && !currentIndex().isValid()) {
        // The window has shown the list since the batch ended: the row becomes current where it
        // is, without a selection or a scroll the user did not ask for.
        selectionModel()->setCurrentIndex(indexFromItem(row), QItemSelectionModel::NoUpdate);
    }
    m_fitter.endListing();
    if (m_releaseWhenListed) {
        m_releaseWhenListed = false;
        m_recipients.release();
    } else {
        m_recipients.start();
    }
}

void MessageBrowserMainPaneTreeWidget::updateGeometries()
{
    AbstractMainPaneTreeWidget::updateGeometries();
    m_fitter.laidOut();
}

void MessageBrowserMainPaneTreeWidget::resizeEvent(QResizeEvent* event)
{
    AbstractMainPaneTreeWidget::resizeEvent(event);
    m_fitter.request();
}

bool MessageBrowserMainPaneTreeWidget::viewportEvent(QEvent* event)
{
    // A text cut at its column's edge shows whole in a tooltip; an item's own tooltip comes first.
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid() && !index.data(Qt::ToolTipRole).isValid()) {
            const QString text = index.data(Qt::DisplayRole).toString();
            const QRect cell = visualRect(index);
            const int icon
                = iconSize().isValid() ? iconSize().width() : style()->pixelMetric(QStyle::PM_SmallIconSize);
            const int shown = cell.width() - (index.data(Qt::DecorationRole).isValid() ? icon : 0);
            const QVariant fontData = index.data(Qt::FontRole);
            const QFont font = fontData.isValid() ? fontData.value<QFont>() : this->font();
            // The margins of a cell are a few pixels on each side.
            if (!text.isEmpty() && QFontMetrics(font).horizontalAdvance(text) + 8 > shown) {
                QToolTip::showText(help->globalPos(), utils::AsTypedText(text), viewport(), cell);
                return true;
            }
        }
    }
    return AbstractMainPaneTreeWidget::viewportEvent(event);
}

void MessageBrowserMainPaneTreeWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragStartPosition = event->position().toPoint();
    AbstractMainPaneTreeWidget::mousePressEvent(event);
}

void MessageBrowserMainPaneTreeWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const int distance = (event->position().toPoint() - m_dragStartPosition).manhattanLength();
    if (distance > QApplication::startDragDistance() + 25)
        performDrag();
}

void MessageBrowserMainPaneTreeWidget::keyPressEvent(QKeyEvent* event)
{
    emit keyPressed();
    AbstractMainPaneTreeWidget::keyPressEvent(event);
    if (panekeys::movesCurrent(event))
        emit rowReachedByKeys();
}

void MessageBrowserMainPaneTreeWidget::contextMenuEvent(QContextMenuEvent*)
{ }

void MessageBrowserMainPaneTreeWidget::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(MessageMimeType) && event->proposedAction() == Qt::MoveAction)
        event->acceptProposedAction();
    else
        event->ignore();
}

void MessageBrowserMainPaneTreeWidget::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasFormat(MessageMimeType) && event->proposedAction() == Qt::MoveAction)
        event->acceptProposedAction();
    else
        event->ignore();
}

void MessageBrowserMainPaneTreeWidget::dropEvent(QDropEvent* event)
{
    // Only from the list of another browser window; a drop inside one list moves nothing.
    const auto* source = qobject_cast<const QTreeWidget*>(event->source());
    if (!source || source == this || event->proposedAction() != Qt::MoveAction
        || !event->mimeData()->hasFormat(MessageMimeType)) {
        event->ignore();
        return;
    }
    const QByteArray data = event->mimeData()->data(MessageMimeType);
    qelt::data::Message message;
    if (!message.ParseFromArray(data.constData(), static_cast<int>(data.size()))
        || MessageReader(message).folderId() == m_messageFolderId) {
        event->ignore();
        return;
    }
    emit moveMessage(message, m_messageFolderId);
    event->acceptProposedAction();
}

void MessageBrowserMainPaneTreeWidget::performDrag()
{
    QTreeWidgetItem* item = currentItem();
    if (!item || kindOf(item) != std::optional<int>(MessageItemKind))
        return;
    const std::optional<qelt::data::Message> message = messageOf(item, EditedMessageRole);
    std::string payload;
    if (!message || !message->SerializeToString(&payload))
        return;
    auto* mimeData = new QMimeData;
    mimeData->setData(MessageMimeType, QByteArray::fromStdString(payload));
    auto* drag = new QDrag(this);
    drag->setMimeData(mimeData);
    drag->setPixmap(itemicons::pixmap(QStringLiteral(":icons/32x32/mail.png")));
    modal::exec(*drag, Qt::MoveAction);
}
