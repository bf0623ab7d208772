/*
 * Shows the user's folders below a fixed root item and turns clicks, folder actions and dropped
 * messages into signals. It changes no folder or message itself: rows come, change and go only
 * through the add, update, remove and reset slots. Each item carries its folder record under
 * MessageFolderRole, from which the signals are filled, and the index finds folder items by id for
 * later updates and removals.
 */
#include "messagebrowsersidepanetreewidget.h"

#include "core/lib/registry.h"
#include "core/proxy/messagereader.h"
#include "gui/itemdata.h"
#include "gui/itemicons.h"
#include "gui/utils.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QIcon>
#include <QMimeData>
#include <QSignalBlocker>
#include <QTreeWidgetItem>
#include <QVariant>

#include <optional>

namespace {

const QString MessageMimeType = QStringLiteral("qelt/proto/Message");

// Empty for no item and for an item that holds no folder record, so callers can pass the selection
// unchecked and emit nothing when there is none.
std::optional<qelt::data::MessageFolder> folderOf(const QTreeWidgetItem* item)
{
    if (!item)
        return std::nullopt;
    return recordCopyIn<qelt::data::MessageFolder>(item->data(0, MessageFolderRole));
}

// One test for drag enter, drag move and drop, whose events share this base class. It looks at the
// format and the action only; the bytes are first parsed at the drop.
bool acceptsMessage(const QDropEvent* event)
{
    return event->mimeData()->hasFormat(MessageMimeType) && event->proposedAction() == Qt::MoveAction;
}

} // namespace

MessageBrowserSidePaneTreeWidget::MessageBrowserSidePaneTreeWidget(QWidget* parent)
    : AbstractSidePaneTreeWidget(parent)
    , m_rootItem(new QTreeWidgetItem(this, MessagesItemType))
    , m_index(this)
{
    setObjectName(QStringLiteral("MessageBrowserSidePaneTreeWidget"));
    setAccessibleName(tr("PaneName"));
    const qelt::data::User& user = Registry::instance()->getUser();
    qelt::data::MessageFolder root;
    root.set_message_folder_user_id(user.user_id());
    root.set_message_folder_description(tr("RootMessageFolder").toStdString());
    root.set_message_folder_id(user.user_message_folder_id());
    m_rootItem->setText(0, tr("Messages"));
    // With a folder record of its own the root can receive new and dropped messages like a folder.
    // Its item type differs, which keeps editing and deleting away from it.
    m_rootItem->setData(0, MessageFolderRole, QVariant::fromValue(root));
    m_rootItem->setIcon(0, itemicons::icon(QStringLiteral(":icons/32x32/mails.png")));

    setSelectionMode(QAbstractItemView::SingleSelection);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    header()->hide();
    connect(this, &AbstractSidePaneTreeWidget::itemOpened, this,
        qOverload<QTreeWidgetItem*>(&MessageBrowserSidePaneTreeWidget::itemClicked));
}

MessageBrowserSidePaneTreeWidget::~MessageBrowserSidePaneTreeWidget() = default;

void MessageBrowserSidePaneTreeWidget::hidePane()
{
    hide();
}

void MessageBrowserSidePaneTreeWidget::showPane()
{
    setCurrentItem(m_rootItem);
    m_rootItem->setSelected(true);
    scrollToTop();
    m_rootItem->setExpanded(true);
    show();
}

void MessageBrowserSidePaneTreeWidget::resetPane()
{
    // The taken children belong to the caller, so they are deleted here. The root itself stays, as
    // m_rootItem is used for the life of the pane.
    const QList<QTreeWidgetItem*> children = m_rootItem->takeChildren();
    qDeleteAll(children);
}

void MessageBrowserSidePaneTreeWidget::newMessage()
{
    // No check of the item type, unlike editing and deleting: on the root, the new message goes to
    // the user's root folder.
    if (const std::optional<qelt::data::MessageFolder> folder = folderOf(getSelectedTreeWidgetItem()))
        emit newMessage(folder->message_folder_id());
}

void MessageBrowserSidePaneTreeWidget::itemClicked(QTreeWidgetItem* item)
{
    if (item && item->type() == MessageFolderItemType) {
        if (const std::optional<qelt::data::MessageFolder> folder = folderOf(item))
            emit messageFolderItemSelected(*folder);
    } else if (item == m_rootItem) {
        emit messagesSelected();
    }
    // Done whatever was clicked, so that a click cannot leave the folders collapsed out of sight.
    m_rootItem->setExpanded(true);
}

void MessageBrowserSidePaneTreeWidget::newMessageFolder()
{
    // The parent is the root folder whatever is selected: with root 5 and folder 12 selected, 5 is
    // sent. A folder under 12 would not be shown by addMessageFolderItem.
    emit newMessageFolder(Registry::instance()->getUser().user_message_folder_id());
}

void MessageBrowserSidePaneTreeWidget::editMessageFolder()
{
    QTreeWidgetItem* item = getSelectedTreeWidgetItem();
    if (!item || item->type() != MessageFolderItemType)
        return;
    if (const std::optional<qelt::data::MessageFolder> folder = folderOf(item))
        emit editMessageFolder(*folder);
}

void MessageBrowserSidePaneTreeWidget::deleteMessageFolder()
{
    QTreeWidgetItem* item = getSelectedTreeWidgetItem();
    if (!item || item->type() != MessageFolderItemType)
        return;
    if (const std::optional<qelt::data::MessageFolder> folder = folderOf(item))
        emit deleteMessageFolder(*folder);
}

void MessageBrowserSidePaneTreeWidget::addMessageFolderItem(const qelt::data::MessageFolder& messageFolder)
{
    // Folders are one level deep: only those directly under the user's root folder are shown.
    if (messageFolder.message_folder_parent_id() != Registry::instance()->getUser().user_message_folder_id())
        return;
    auto* item = new QTreeWidgetItem(MessageFolderItemType);
    // The id by which updateMessageFolderItem and removeMessageFolderItem find this item again.
    TreeItemIdIndex::setId(item, messageFolder.message_folder_id());
    m_rootItem->addChild(item);
    item->setText(0, utils::ShownText(messageFolder.message_folder_name()));
    item->setData(0, MessageFolderRole, QVariant::fromValue(messageFolder));
    item->setIcon(0, itemicons::icon(QStringLiteral(":icons/32x32/folder3.png")));
    scrollToItem(item);
}

void MessageBrowserSidePaneTreeWidget::updateMessageFolderItem(const qelt::data::MessageFolder& messageFolder)
{
    // A folder that has no row here, such as one deeper than the first level, is passed over.
    QTreeWidgetItem* item = m_index.find(MessageFolderItemType, messageFolder.message_folder_id());
    if (!item)
        return;
    // An update carries the folder's id and what changed: it is put over the folder the item holds.
    const QVariant held = item->data(0, MessageFolderRole);
    qelt::data::MessageFolder folder = held.canConvert<qelt::data::MessageFolder>()
        ? held.value<qelt::data::MessageFolder>()
        : qelt::data::MessageFolder();
    // Fields set in the update replace those held, the others stay: a held folder 7 with a name
    // and a description, updated with id 7 and a new name, keeps its description.
    folder.MergeFrom(messageFolder);
    // The name comes from the merged folder, since the update alone may carry none.
    item->setText(0, utils::ShownText(folder.message_folder_name()));
    item->setData(0, MessageFolderRole, QVariant::fromValue(folder));
}

void MessageBrowserSidePaneTreeWidget::removeMessageFolderItem(int messageFolderId)
{
    QTreeWidgetItem* item = m_index.find(MessageFolderItemType, messageFolderId);
    if (!item)
        return;
    // Another folder's end leaves the user where he is.
    const bool current = item == currentItem();
    {
        // The change of the current item is no click: nothing is loaded for it.
        const QSignalBlocker blocker(this);
        // Deleting the item also takes it out of the tree. If it was current, Qt moves on to
        // another item, which is the change kept silent here.
        delete item;
    }
    // The flag was taken before the delete, after which the pointer may no longer be used. The
    // root replaces whichever neighbour Qt made current.
    if (current)
        setCurrentItem(m_rootItem);
}

// Left empty, so the pane opens no menu of its own; the browser window adds the folder actions to
// it.
void MessageBrowserSidePaneTreeWidget::contextMenuEvent(QContextMenuEvent*)
{ }

void MessageBrowserSidePaneTreeWidget::dragEnterEvent(QDragEnterEvent* event)
{
    if (acceptsMessage(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void MessageBrowserSidePaneTreeWidget::dragMoveEvent(QDragMoveEvent* event)
{
    // The item under the pointer is not looked at here: whether it can take the message is settled
    // in dropEvent.
    if (acceptsMessage(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void MessageBrowserSidePaneTreeWidget::dropEvent(QDropEvent* event)
{
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    const bool target = item && (item == m_rootItem || item->type() == MessageFolderItemType);
    // Empty below the last row, where there is no item, and for an item that is neither the root
    // nor a folder.
    const std::optional<qelt::data::MessageFolder> folder = target ? folderOf(item) : std::nullopt;
    qelt::data::Message message;
    bool parsed = false;
    if (folder && acceptsMessage(event)) {
        const QByteArray data = event->mimeData()->data(MessageMimeType);
        parsed = message.ParseFromArray(data.constData(), static_cast<int>(data.size()));
    }
    // The order matters: parsed becomes true only where a folder was found, so the folder is read
    // only when there is one. A message of folder 12 dropped on 12 is ignored; dropped on 15 it is
    // sent on with 15.
    if (!parsed || folder->message_folder_id() == MessageReader(message).folderId()) {
        event->ignore();
        return;
    }
    // Only asks for the move. The message still names its old folder, and the new one travels
    // beside it.
    emit moveMessage(message, folder->message_folder_id());
    event->acceptProposedAction();
}
