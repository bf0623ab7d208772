#include "messagebrowsermainpanetreewidget.h"

#include "messagebrowsermainpanetreewidget_p.h"

#include "core/lib/registry.h"
#include "core/proxy/messageflags.h"
#include "core/proxy/messagereader.h"
#include "gui/itemdata.h"
#include "gui/linguist.h"
#include "gui/utils.h"
#include "gui/window/panekeys_p.h"

#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QResizeEvent>
#include <QStyle>
#include <QToolTip>
#include <QTreeWidgetItem>
#include <QVariant>

#include <optional>

using namespace messagelist;

namespace {

// What a developer may follow of the list; off by default, so that standard error stays quiet
// in normal use (QT_LOGGING_RULES="talvessa.messages.list.debug=true" turns it on).
Q_LOGGING_CATEGORY(lcMessageList, "talvessa.messages.list", QtInfoMsg)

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

void MessageBrowserMainPaneTreeWidget::keyPressEvent(QKeyEvent* event)
{
    emit keyPressed();
    AbstractMainPaneTreeWidget::keyPressEvent(event);
    if (panekeys::movesCurrent(event))
        emit rowReachedByKeys();
}

void MessageBrowserMainPaneTreeWidget::contextMenuEvent(QContextMenuEvent*)
{ }
