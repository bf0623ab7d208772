/*
 * Keeps the list of shortcuts and turns clicks and drops on it into signals; it opens and moves
 * nothing itself. Each entry has an item type and stores its record under a role, and the
 * shortcuts also carry an id by which m_index finds them. The add methods use that index to keep
 * one shortcut per type and id, and the update methods to reach the stored record. open() and
 * dropEvent() later read that record, so it has to be kept current along with the text shown.
 */
#include "sidepanelistwidget.h"

#include "client/view/documents/itemmimedata_p.h"
#include "client/view/documents/mainpanelistwidget.h"

#include "core/lib/registry.h"
#include "core/proxy/folderkeyreader.h"
#include "core/proxy/groupkeyreader.h"
#include "database/lib/dbid.h"
#include "database/lib/qeltassert.h"
#include "gui/itemicons.h"
#include "gui/linguist.h"
#include "gui/utils.h"
#include "gui/window/accessibility.h"

#include "group3.pb.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QIcon>
#include <QMimeData>

#include <string>

namespace {

// A missing item, or one without such a record under the role, gives a default record, whose ids
// are 0. Callers therefore need no null check, but they cannot tell this case from an empty
// record.
template <typename Record> Record record(const QListWidgetItem* item, int role)
{
    return item ? item->data(role).value<Record>() : Record();
}

// Looks only at the formats offered, which is cheap enough for every drag move. The content is
// read once, in dropEvent.
bool carriesItem(const QMimeData* data)
{
    return data
        && (data->hasFormat(QLatin1String(MainPaneListWidget::DocumentMimeType))
            || data->hasFormat(QLatin1String(MainPaneListWidget::FolderMimeType)));
}

// These two types are the ones that store a Folder under FolderRole, which dropEvent relies on
// when it reads the target's id. A null item, as for a drop on blank space, is no folder entry.
bool isFolderEntry(const QListWidgetItem* item)
{
    return item && (item->type() == HomeFolderItemType || item->type() == FolderItemType);
}

} // namespace

SidePaneListWidget::SidePaneListWidget(QWidget* parent)
    : AbstractSidePaneListWidget(parent)
    , m_index(this)
{
    // The entry's record holds nothing but the id. That is enough for a drop, but a receiver of
    // folderShortcutItemSelected gets no name or description for the home folder.
    qelt::data::Folder home;
    home.set_folder_id(Registry::instance()->getUser().user_folder_id());
    auto* homeFolder = new QListWidgetItem(itemicons::icon(QStringLiteral(":icons/32x32/home.png")),
        Linguist::tr("HomeFolder"), nullptr, HomeFolderItemType);
    homeFolder->setData(FolderRole, QVariant::fromValue(home));
    addItem(homeFolder);
    addItem(new QListWidgetItem(itemicons::icon(QStringLiteral(":icons/32x32/houses.png")),
        accessibility::withoutMnemonic(Linguist::tr("HomeGroups")), nullptr, HomeGroupsItemType));

    setAccessibleName(tr("PaneName"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(false);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DropOnly);

    connect(this, &AbstractSidePaneListWidget::itemOpened, this, &SidePaneListWidget::open);
}

SidePaneListWidget::~SidePaneListWidget() = default;

QListWidgetItem* SidePaneListWidget::getSelectedListWidgetItemType(ItemType type) const
{
    QListWidgetItem* selected = getSelectedListWidgetItem();
    return selected && selected->type() == type ? selected : nullptr;
}

void SidePaneListWidget::open(QListWidgetItem* item)
{
    if (!item)
        return;
    // Each case emits the selection signal before the open signal, so directly connected receivers
    // know the current entry by the time it is opened. Home Groups has no key of its own and sends
    // an empty one, which also replaces a group key selected earlier.
    switch (item->type()) {
    case HomeFolderItemType:
        emit folderShortcutItemSelected(record<qelt::data::Folder>(item, FolderRole));
        emit openHomeFolder();
        break;
    case FolderItemType: {
        const auto folder = record<qelt::data::Folder>(item, FolderRole);
        emit folderShortcutItemSelected(folder);
        emit openFolder(folder);
        break;
    }
    case FolderKeyItemType: {
        const auto key = record<qelt::data::FolderKey>(item, FolderKeyRole);
        emit folderKeyShortcutItemSelected(key);
        emit openFolderKey(key);
        break;
    }
    case HomeGroupsItemType:
        emit groupKeyItemSelected(qelt::data::GroupKey());
        emit openHomeGroups();
        break;
    case GroupKeyItemType: {
        const auto key = record<qelt::data::GroupKey>(item, GroupKeyRole);
        emit groupKeyItemSelected(key);
        emit openGroupKey(key);
        break;
    }
    case UserItemType: {
        const auto user = record<qelt::data::User>(item, UserRecordRole);
        emit userItemSelected(user);
        emit openUser(user);
        break;
    }
    default:
        break;
    }
}

QListWidgetItem* SidePaneListWidget::folderShortcut(int folderId) const
{
    // The type is part of the search because ids repeat across types: the shortcut of folder 12
    // and that of the key to folder 12 both carry 12. The Home Folder entry has another type, so
    // renaming or removing a shortcut does not touch it.
    return m_index.find(FolderItemType, folderId);
}

void SidePaneListWidget::addFolderShortcutItem(const qelt::data::Folder& folder)
{
    QListWidgetItem* shortcut = folderShortcut(folder.folder_id());
    // A folder already listed is only made current; its stored record stays as it was. Changes to
    // it come in through renameFolderShortcutItem and redescribeFolderShortcutItem.
    if (!shortcut) {
        shortcut = new QListWidgetItem(itemicons::icon(QStringLiteral(":icons/32x32/folder.png")),
            utils::ShownText(folder.folder_name()), nullptr, FolderItemType);
        shortcut->setData(FolderRole, QVariant::fromValue(folder));
        shortcut->setToolTip(utils::AsTypedText(utils::ShownText(folder.folder_description())));
        // The id is set before the item joins the list, so no shortcut is ever listed without the
        // id the index searches by.
        ListItemIdIndex::setId(shortcut, folder.folder_id());
        addItem(shortcut);
    }
    setCurrentItem(shortcut);
}

void SidePaneListWidget::addGroupKeyShortcutItem(const qelt::data::GroupKey& groupKey)
{
    // The same reader value serves the search and the new shortcut's id, so a second call for the
    // group finds the first one's item.
    const int groupId = GroupKeyReader(groupKey).groupId();
    QListWidgetItem* shortcut = m_index.find(GroupKeyItemType, groupId);
    if (!shortcut) {
        shortcut = new QListWidgetItem(itemicons::icon(QStringLiteral(":icons/32x32/users.png")),
            utils::ShownText(groupKey.group_key_group().group_name()), nullptr, GroupKeyItemType);
        shortcut->setData(GroupKeyRole, QVariant::fromValue(groupKey));
        ListItemIdIndex::setId(shortcut, groupId);
        addItem(shortcut);
    }
    setCurrentItem(shortcut);
}

void SidePaneListWidget::addUserShortcutItem(const qelt::data::User& user)
{
    // If the user passed in has the null id himself, this search and the next find the same item.
    // The row comparison below uses <= so that this case is reported too.
    QListWidgetItem* shortcut = m_index.find(UserItemType, user.user_id());
    // A shortcut whose user id is the null id is reported whenever a search for a user would
    // pass it in row order: before the one found, or anywhere when none is. Ids are unique among
    // the shortcuts, so there is at most one such shortcut.
    if (QListWidgetItem* broken = m_index.find(UserItemType, DbId::m_NullId);
        broken && (!shortcut || row(broken) <= row(shortcut))) {
        const DbId iUserId(recordIn<qelt::data::User>(broken->data(UserRecordRole)).user_id());
        // clang-format off
        QELT_ASSERT(! iUserId.null());
        // clang-format on
    }
    if (!shortcut) {
        shortcut = new QListWidgetItem(itemicons::icon(QStringLiteral(":icons/32x32/user.png")),
            utils::ShownText(utils::ShownText(user.user_last_name()) + QStringLiteral(", ")
                + utils::ShownText(user.user_first_name())),
            nullptr, UserItemType);
        shortcut->setData(UserRecordRole, QVariant::fromValue(user));
        ListItemIdIndex::setId(shortcut, user.user_id());
        addItem(shortcut);
    }
    setCurrentItem(shortcut);
}

void SidePaneListWidget::addFolderKeyShortcutItem(const qelt::data::FolderKey& folderKey)
{
    const FolderKeyReader reader(folderKey);
    // The shortcut carries the id of its key's folder as the key holds it (0 when unset); the
    // new key's folder id is read as the reader gives it (the null id when unset).
    QListWidgetItem* shortcut = m_index.find(FolderKeyItemType, reader.folderId());
    if (!shortcut) {
        shortcut = new QListWidgetItem(itemicons::icon(QStringLiteral(":icons/32x32/folder_lock.png")),
            utils::ShownText(folderKey.folder_key_folder().folder_name()), nullptr, FolderKeyItemType);
        shortcut->setData(FolderKeyRole, QVariant::fromValue(folderKey));
        ListItemIdIndex::setId(shortcut, folderKey.folder_key_folder().folder_id());
        addItem(shortcut);
    }
    // The shortcut of an inactive key stays in the list but is greyed out and not made current, so
    // the selection remains where it was.
    if (reader.inactive())
        shortcut->setFlags(shortcut->flags() & ~Qt::ItemIsEnabled);
    else
        setCurrentItem(shortcut);
}

void SidePaneListWidget::updateFolderKeyShortcutItem(const qelt::data::FolderKey& folderKey)
{
    // Only the stored record is replaced, so the next open() sends the new key, while the entry's
    // text stays. A key without a shortcut is ignored.
    if (QListWidgetItem* listed = m_index.find(FolderKeyItemType, folderKey.folder_key_folder().folder_id()))
        listed->setData(FolderKeyRole, QVariant::fromValue(folderKey));
}

void SidePaneListWidget::renameFolderShortcutItem(const qelt::data::Folder& folder)
{
    if (QListWidgetItem* shortcut = folderShortcut(folder.folder_id())) {
        // Changes the name in a copy of the stored record and puts it back, so the other fields
        // survive even when the folder passed in carries only its id and new name.
        auto stored = record<qelt::data::Folder>(shortcut, FolderRole);
        stored.set_folder_name(folder.folder_name());
        shortcut->setData(FolderRole, QVariant::fromValue(stored));
        shortcut->setText(utils::ShownText(folder.folder_name()));
    }
}

void SidePaneListWidget::redescribeFolderShortcutItem(const qelt::data::Folder& folder)
{
    if (QListWidgetItem* shortcut = folderShortcut(folder.folder_id())) {
        // As for a new name, one field of the stored record changes; here the tooltip follows
        // instead of the text.
        auto stored = record<qelt::data::Folder>(shortcut, FolderRole);
        stored.set_folder_description(folder.folder_description());
        shortcut->setData(FolderRole, QVariant::fromValue(stored));
        shortcut->setToolTip(utils::AsTypedText(utils::ShownText(folder.folder_description())));
    }
}

void SidePaneListWidget::removeFolderShortcutItem(int folderId)
{
    // Deleting a QListWidgetItem also takes it out of its list, and deleting null does nothing, so
    // a folder without a shortcut needs no check.
    delete folderShortcut(folderId);
}

void SidePaneListWidget::contextMenuEvent(QContextMenuEvent* event)
{
    // Accepting the event without showing a menu keeps it from going on to the parent widget.
    event->accept();
}

bool SidePaneListWidget::acceptsSource(const QDropEvent* event) const
{
    // The source is null when the drag comes from another application, so such drags are refused,
    // as are drags from a widget that is not a QListWidget. dropEvent depends on this when it uses
    // the source list without a null check.
    const QObject* source = event->source();
    return source && source != this && qobject_cast<const QListWidget*>(source)
        && event->proposedAction() == Qt::MoveAction && carriesItem(event->mimeData());
}

void SidePaneListWidget::dragEnterEvent(QDragEnterEvent* event)
{
    // The position is not looked at yet: a drag refused on entering would get no move events, and
    // could then never reach a folder entry further down.
    if (acceptsSource(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void SidePaneListWidget::dragMoveEvent(QDragMoveEvent* event)
{
    // Checked anew at each position, so the cursor shows a refusal over Home Groups, keys, users
    // and blank space.
    if (acceptsSource(event) && isFolderEntry(itemAt(event->position().toPoint())))
        event->acceptProposedAction();
    else
        event->ignore();
}

void SidePaneListWidget::dropEvent(QDropEvent* event)
{
    const QListWidgetItem* target = itemAt(event->position().toPoint());
    if (!acceptsSource(event) || !isFolderEntry(target)) {
        event->ignore();
        return;
    }
    // The id is taken out before any signal goes out, so the move does not depend on the target
    // item staying in the list while receivers run.
    const int folderId = record<qelt::data::Folder>(target, FolderRole).folder_id();
    // The data names the item; the record moved is the one the list it came from holds.
    const auto* source = qobject_cast<const QListWidget*>(event->source());
    const QMimeData* data = event->mimeData();
    // Documents are tried first and this branch always returns, so data offering both formats is
    // handled as a document alone.
    if (data->hasFormat(QLatin1String(MainPaneListWidget::DocumentMimeType))) {
        const std::optional<qelt::data::Document> named = itemmimedata::document(data);
        const std::optional<qelt::data::Document> document
            = named ? itemmimedata::listed(source, *named) : std::nullopt;
        // Either the data could not be read or the source list no longer holds the item it names.
        // Nothing is moved then, and the drag's source sees the drop as ignored.
        if (!document) {
            event->ignore();
            return;
        }
        emit moveDocument(*document, folderId);
        event->acceptProposedAction();
        return;
    }
    const std::optional<qelt::data::Folder> named = itemmimedata::folder(data);
    const std::optional<qelt::data::Folder> folder
        = named ? itemmimedata::listed(source, *named) : std::nullopt;
    if (!folder) {
        event->ignore();
        return;
    }
    emit moveFolder(*folder, folderId);
    event->acceptProposedAction();
}
