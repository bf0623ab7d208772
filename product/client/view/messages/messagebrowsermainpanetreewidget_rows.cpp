#include "messagebrowsermainpanetreewidget.h"

#include "messagebrowsermainpanetreewidget_p.h"

#include "client/view/recordchanges_p.h"
#include "core/lib/registry.h"
#include "core/proxy/messageflags.h"
#include "core/proxy/messagereader.h"
#include "database/lib/dbtimestamp.h"
#include "gui/itemdata.h"
#include "gui/itemicons.h"
#include "gui/linguist.h"
#include "gui/utils.h"
#include "gui/window/accessibility.h"

#include <QFont>
#include <QHeaderView>
#include <QIcon>
#include <QSignalBlocker>
#include <QTreeWidgetItem>
#include <QVariant>

#include <array>
#include <iterator>
#include <optional>
#include <string>

using namespace messagelist;

namespace {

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

int idOf(const QTreeWidgetItem* item)
{
    return item->data(0, ItemIdRole).toInt();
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
        // Collapsing lays the whole list out again, which a list of many rows none of which is
        // expanded (every listing's end, with permissions hidden) need not wait for. Its layout
        // is made now all the same if one is due, as the collapse made it: the rows it brings
        // into view are known, and named, in this turn.
        if (m_fitter.rowsMayBeExpanded()) {
            collapseAll();
            m_fitter.allExpanded(false);
        } else {
            executeDelayedItemsLayout();
        }
        return;
    }
    // Expanding them all at once makes the entries of every row that has none yet: the view
    // tells no row that it was expanded.
    for (int row = 0; row < topLevelItemCount(); ++row)
        permissionEntries(topLevelItem(row));
    expandAll();
    m_fitter.allExpanded(true);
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
