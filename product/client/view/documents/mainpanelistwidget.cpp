/*
 * Shows folders, documents, their keys, group keys and users as rows of one list and turns what
 * the user does to a row into signals. Each row carries its whole record under a role of its own
 * type, and m_index finds a row by type and id. Removals and updates go through
 * m_listing.afterRows and look their row up when they run. Opening, selecting and the menu
 * commands read the record back from the row and emit it; changing the stored item is left to the
 * receivers. A drop takes the id from the mime data and the record from the source list before it
 * emits a move.
 */
#include "mainpanelistwidget.h"

#include "itemmimedata_p.h"

#include "core/lib/timezonedatabase.h"
#include "core/proxy/documentkeyreader.h"
#include "core/proxy/documentkeyvalidator.h"
#include "core/proxy/folderkeyreader.h"
#include "core/proxy/folderkeyvalidator.h"
#include "core/proxy/groupkeyreader.h"
#include "gui/itemdata.h"
#include "gui/itemicons.h"
#include "gui/linguist.h"
#include "gui/utils.h"
#include "gui/window/listrows.h"
#include "gui/window/modalrun.h"

#include "group3.pb.h"
#include "opcode.h"
#include "tag.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QIcon>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>

#include <string>

const char* const MainPaneListWidget::DocumentMimeType = "qelt/proto/Document";
const char* const MainPaneListWidget::FolderMimeType = "qelt/proto/Folder";

namespace {

// The menu markers: the opcode (or tag) of the request each choice leads to.
constexpr int OpenFolderMarker = common::tag::OpenFolder;
constexpr int OpenDocumentMarker = common::tag::OpenDocument;
constexpr int OpenFolderKeyMarker = common::tag::OpenFolderKey;
constexpr int OpenDocumentKeyMarker = common::tag::UpdateDocumentKey;
// The markers are case labels of one switch in contextMenuEvent, so each needs a value of its own:
// two equal ones would not compile.
constexpr int OpenGroupKeyMarker = -39;
constexpr int OpenUserMarker = -44;
constexpr int CopyDocumentMarker = -3;
constexpr int DeleteFolderMarker = common::opcode::DeleteFolder;
constexpr int DeleteDocumentMarker = common::opcode::DeleteDocument;
constexpr int RenameFolderMarker = common::tag::RenameFolder;
constexpr int RenameDocumentMarker = common::tag::RenameDocument;
constexpr int RedescribeFolderMarker = common::tag::RedescribeFolder;
constexpr int RedescribeDocumentMarker = common::tag::RedescribeDocument;
constexpr int FolderKeyringMarker = common::opcode::SelectFolderKey;
constexpr int DocumentKeyringMarker = common::opcode::SelectDocumentKey;

constexpr int ExpiredFlag = 0x20;
// Covers the bits 0x01 to 0x08, 0x20 and 0x40, and so includes both the expired and the
// view-denied bit. A key whose flags are 0x10 alone stays usable.
constexpr int UnusableFlags = 0x6F;
constexpr int ViewDeniedFlag = 0x40;
// Leaves out the drag flag that a new list item has by default: key rows can be selected and
// opened but not dragged.
constexpr Qt::ItemFlags UsableKeyFlags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;

// A null item gives an empty record. The result is a copy, so a change to it reaches the row only
// when the caller writes it back with setData.
template <typename Record> Record record(const QListWidgetItem* item, int role)
{
    return item ? item->data(role).value<Record>() : Record();
}

QString userText(const qelt::data::User& user)
{
    return utils::ShownText(utils::ShownText(user.user_last_name()) + QStringLiteral(", ")
        + utils::ShownText(user.user_first_name()));
}

// performDrag offers Qt::MoveAction alone, so drags begun in such a pane pass here, while one
// proposed as a copy or a link is refused.
bool isMove(const QDropEvent* event)
{
    return event->proposedAction() == Qt::MoveAction;
}

// Looks at the format names and not at the content, which is cheap enough for each mouse move.
// Whether the bytes parse is found out at the drop.
bool carriesItem(const QMimeData* data)
{
    return data
        && (data->hasFormat(QLatin1String(MainPaneListWidget::DocumentMimeType))
            || data->hasFormat(QLatin1String(MainPaneListWidget::FolderMimeType)));
}

// The bits returned are the ones that placeKeyItem and applyKeyState test against ExpiredFlag,
// UnusableFlags and ViewDeniedFlag.
int folderKeyFlags(const qelt::data::FolderKey& key)
{
    const FolderKeyValidator validator(key, TimeZoneDatabase::instance()->getTimeZoneDatabase());
    return validator.flags();
}

int documentKeyFlags(const qelt::data::DocumentKey& key)
{
    const DocumentKeyValidator validator(key, TimeZoneDatabase::instance()->getTimeZoneDatabase());
    return validator.flags();
}

} // namespace

// The actions are children of the widget and live as long as it does. One set serves each kind of
// row: contextMenuEvent gives them a new marker every time it adds them to a menu.
MainPaneListWidget::MainPaneListWidget(QWidget* parent)
    : AbstractMainPaneListWidget(parent)
    , m_openAction(new QAction(Linguist::tr("Open"), this))
    , m_copyAction(
          new QAction(itemicons::icon(QStringLiteral(":icons/32x32/copy.png")), Linguist::tr("Copy"), this))
    , m_deleteAction(new QAction(itemicons::icon(QStringLiteral(":icons/32x32/folder_document_delete.png")),
          Linguist::tr("Delete"), this))
    , m_renameAction(new QAction(
          itemicons::icon(QStringLiteral(":icons/32x32/text_field.png")), Linguist::tr("Rename"), this))
    , m_redescribeAction(new QAction(
          itemicons::icon(QStringLiteral(":icons/32x32/tool_tip.png")), Linguist::tr("Redescribe"), this))
    , m_openKeyringAction(
          new QAction(itemicons::icon(QStringLiteral(":icons/32x32/keys.png")), tr("OpenItemKeyring"), this))
    , m_index(this)
    , m_listing(this)
{
    // The open action is not in this list because it is created without an icon.
    for (QAction* action :
        {m_copyAction, m_deleteAction, m_renameAction, m_redescribeAction, m_openKeyringAction})
        action->setIconVisibleInMenu(true);

    setAccessibleName(tr("PaneName"));
    // The menu and the commands work on one selected row; contextMenuEvent shows the item menu
    // only when exactly one is selected.
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    listrows::layOutUniformly(this);

    // openItem has a form without arguments too, so the overload that takes the activated item
    // must be named.
    connect(
        this, &QListWidget::itemActivated, this, qOverload<QListWidgetItem*>(&MainPaneListWidget::openItem));
    // The slot has the same name as the base class's signal and hides it, which is why the signal
    // is written with QListWidget in front.
    connect(this, &QListWidget::itemSelectionChanged, this, &MainPaneListWidget::itemSelectionChanged);
    // Emptied for another place, or for a place that is gone: the rows of its listing stop.
    m_listing.stopWhenEmptied(model());
}

MainPaneListWidget::~MainPaneListWidget() = default;

bool MainPaneListWidget::hasItem(int itemType, int id) const
{
    return m_index.find(itemType, id) != nullptr;
}

// An empty result can mean that no such row exists or that its text is empty; hasItem tells the
// two apart.
QString MainPaneListWidget::itemText(int itemType, int id) const
{
    const QListWidgetItem* listed = m_index.find(itemType, id);
    return listed ? listed->text() : QString();
}

// The item is created without a list, so the caller owns it until addItem. Record and id are set
// before that, and whoever listens for inserted rows finds the row complete.
QListWidgetItem* MainPaneListWidget::newItem(
    int itemType, int id, const QString& icon, const QString& text, int role, const QVariant& record) const
{
    auto* item = new QListWidgetItem(itemicons::icon(icon), text, nullptr, itemType);
    item->setData(role, record);
    ListItemIdIndex::setId(item, id);
    return item;
}

// A folder that is already listed is left as it is: a second add does not refresh its name or
// description. Changes come through renameFolderItem and redescribeFolderItem.
void MainPaneListWidget::addFolderItem(const qelt::data::Folder& folder)
{
    if (m_index.find(FolderItemType, folder.folder_id()))
        return;
    QListWidgetItem* added
        = newItem(FolderItemType, folder.folder_id(), QStringLiteral(":icons/32x32/folder.png"),
            utils::ShownText(folder.folder_name()), FolderRole, QVariant::fromValue(folder));
    // Qt shows a tooltip that looks like markup as rich text, so the description goes through the
    // text helpers and is not set raw.
    added->setToolTip(utils::AsTypedText(utils::ShownText(folder.folder_description())));
    addItem(added);
}

// Removes the folder's own row and the rows directly below it. For folder 5 these are folder 5,
// the folders whose parent is 5 and the documents whose folder is 5; rows further down are not
// matched.
void MainPaneListWidget::removeFolderItem(int folderId)
{
    m_listing.afterRows([this, folderId] {
        // The children are found by their parent, which the index does not know: one pass over
        // the rows, reading each record in place.
        QList<QListWidgetItem*> doomed;
        // The rows are collected first and deleted after the loop, because deleting an item takes
        // it out of the list and moves the later rows up, which would make the loop skip some.
        for (int row = 0; row < count(); ++row) {
            QListWidgetItem* listed = item(row);
            if (listed->type() == FolderItemType) {
                // The variant needs a name of its own: the record is read inside it by reference,
                // and a temporary would be gone before the comparison below.
                const QVariant data = listed->data(FolderRole);
                const auto& folder = recordIn<qelt::data::Folder>(data);
                if (folder.folder_id() == folderId || folder.folder_parent_id() == folderId)
                    doomed << listed;
            } else if (listed->type() == DocumentItemType) {
                const QVariant data = listed->data(DocumentRole);
                if (recordIn<qelt::data::Document>(data).document_folder_id() == folderId)
                    doomed << listed;
            }
        }
        qDeleteAll(doomed);
        // Sent even if no row matched, since the folder may have a shortcut without being listed
        // here.
        emit removeFolderShortcutItem(folderId);
    });
}

void MainPaneListWidget::renameFolderItem(const qelt::data::Folder& folder)
{
    // The record is captured by value because the function may run after the caller's reference
    // has ended. The row is looked up inside for the same reason: a pointer taken earlier could be
    // stale by then.
    m_listing.afterRows([this, folder] {
        if (QListWidgetItem* listed = m_index.find(FolderItemType, folder.folder_id())) {
            // The stored record is copied, given the new name and written back, so the description
            // and the other fields of the row survive a rename.
            auto stored = record<qelt::data::Folder>(listed, FolderRole);
            stored.set_folder_name(folder.folder_name());
            listed->setData(FolderRole, QVariant::fromValue(stored));
            listed->setText(utils::ShownText(folder.folder_name()));
        }
        emit renameFolderShortcutItem(folder);
    });
}

void MainPaneListWidget::redescribeFolderItem(const qelt::data::Folder& folder)
{
    m_listing.afterRows([this, folder] {
        if (QListWidgetItem* listed = m_index.find(FolderItemType, folder.folder_id())) {
            auto stored = record<qelt::data::Folder>(listed, FolderRole);
            // The counterpart of the rename: the description changes in the record and in the
            // tooltip, while the row's text stays.
            stored.set_folder_description(folder.folder_description());
            listed->setData(FolderRole, QVariant::fromValue(stored));
            listed->setToolTip(utils::AsTypedText(utils::ShownText(folder.folder_description())));
        }
        emit redescribeFolderShortcutItem(folder);
    });
}

// Does nothing for a document that is already listed; updateDocumentItem is the way to change such
// a row.
void MainPaneListWidget::addDocumentItem(const qelt::data::Document& document)
{
    if (m_index.find(DocumentItemType, document.document_id()))
        return;
    QListWidgetItem* added
        = newItem(DocumentItemType, document.document_id(), QStringLiteral(":icons/32x32/document_empty.png"),
            utils::ShownText(document.document_name()), DocumentRole, QVariant::fromValue(document));
    added->setToolTip(utils::AsTypedText(utils::ShownText(document.document_description())));
    addItem(added);
}

void MainPaneListWidget::removeDocumentItem(int documentId)
{
    // Deleting an item also takes it out of its list, and deleting the null pointer for an
    // unlisted document does nothing.
    m_listing.afterRows([this, documentId] { delete m_index.find(DocumentItemType, documentId); });
}

void MainPaneListWidget::updateDocumentItem(const qelt::data::Document& document)
{
    m_listing.afterRows([this, document] {
        QListWidgetItem* listed = m_index.find(DocumentItemType, document.document_id());
        if (!listed)
            return;
        auto stored = record<qelt::data::Document>(listed, DocumentRole);
        // A rename carries only the id and the name: the fields it carries replace the stored
        // ones and the rest is kept, so that a later whole-record update does not lose them.
        stored.MergeFrom(document);
        // Text and tooltip come from the merged record, not from the update. With a stored name
        // "A" and description "x", an update that carries only the name "B" shows "B" and keeps
        // the tooltip "x"; taken from the update, the tooltip would go blank.
        listed->setText(utils::ShownText(stored.document_name()));
        listed->setToolTip(utils::AsTypedText(utils::ShownText(stored.document_description())));
        listed->setData(DocumentRole, QVariant::fromValue(stored));
    });
}

// The row is filed under the id of the group, not of the key, so a second key of the same group
// adds no second row.
void MainPaneListWidget::addGroupKeyItem(const qelt::data::GroupKey& groupKey)
{
    const GroupKeyReader reader(groupKey);
    if (m_index.find(GroupKeyItemType, reader.groupId()))
        return;
    addItem(newItem(GroupKeyItemType, reader.groupId(), QStringLiteral(":icons/32x32/users.png"),
        utils::ShownText(reader.groupName()), GroupKeyRole, QVariant::fromValue(groupKey)));
}

void MainPaneListWidget::addUserItem(const qelt::data::User& user)
{
    if (m_index.find(UserItemType, user.user_id()))
        return;
    addItem(newItem(UserItemType, user.user_id(), QStringLiteral(":icons/32x32/user.png"), userText(user),
        UserRecordRole, QVariant::fromValue(user)));
}

// Expects a font of normal weight, since it can make the row bold but does not undo that. Flags of
// 0x40 disable the row with the permission tooltip, 0x01 disables it as inactive, and 0x41 gives
// the permission tooltip because that bit is asked first.
void MainPaneListWidget::applyKeyState(QListWidgetItem* item, int flags, bool isNew)
{
    if (flags & UnusableFlags) {
        item->setFlags(Qt::NoItemFlags);
        item->setToolTip((flags & ViewDeniedFlag) ? tr("KeyViewPermissionDenied") : tr("KeyInactive"));
        return;
    }
    item->setFlags(UsableKeyFlags);
    // Reached by usable keys alone: a new key that cannot be used is greyed out and not made bold.
    if (isNew) {
        QFont font = item->font();
        font.setWeight(QFont::Bold);
        item->setFont(font);
    }
}

// Brings the row of a key in line with the key's flags. A listed row is removed or has its font
// and state set again, an unlisted key gets a row, and an expired key ends without one in both
// cases.
void MainPaneListWidget::placeKeyItem(int itemType, int id, int flags, bool isNew, const QString& icon,
    const QString& text, int role, const QVariant& key)
{
    if (QListWidgetItem* listed = m_index.find(itemType, id)) {
        // Must come before applyKeyState, whose mask also contains 0x20: without this test an
        // expired key would stay in the list as a disabled row.
        if (flags & ExpiredFlag) {
            delete listed;
            return;
        }
        // The weight goes back to normal first, so a key that is no longer new loses its bold
        // type.
        QFont font = listed->font();
        font.setWeight(QFont::Normal);
        listed->setFont(font);
        listed->setFlags(Qt::NoItemFlags);
        applyKeyState(listed, flags, isNew);
        return;
    }
    if (flags & ExpiredFlag)
        return;
    QListWidgetItem* added = newItem(itemType, id, icon, text, role, key);
    added->setFlags(Qt::NoItemFlags);
    applyKeyState(added, flags, isNew);
    addItem(added);
}

// Filed under the id of the folder the key opens, so each folder has at most one key row. The
// lowest bit of the properties marks a new key: 3 counts as new, 2 does not.
void MainPaneListWidget::addFolderKeyItem(const qelt::data::FolderKey& folderKey)
{
    const FolderKeyReader reader(folderKey);
    placeKeyItem(FolderKeyItemType, reader.folderId(), folderKeyFlags(folderKey), reader.properties() & 1,
        QStringLiteral(":icons/32x32/folder_lock.png"), utils::ShownText(reader.folderName()), FolderKeyRole,
        QVariant::fromValue(folderKey));
}

// Id and name come from the document inside the key record, and updateDocumentKeyItem finds the
// row by that same id.
void MainPaneListWidget::addDocumentKeyItem(const qelt::data::DocumentKey& documentKey)
{
    const qelt::data::Document& document = documentKey.document_key_document();
    placeKeyItem(DocumentKeyItemType, document.document_id(), documentKeyFlags(documentKey),
        documentKey.document_key_properties() & 1, QStringLiteral(":icons/32x32/document_empty_lock.png"),
        utils::ShownText(document.document_name()), DocumentKeyRole, QVariant::fromValue(documentKey));
}

void MainPaneListWidget::updateDocumentKeyItem(const qelt::data::DocumentKey& documentKey)
{
    m_listing.afterRows([this, documentKey] {
        QListWidgetItem* listed
            = m_index.find(DocumentKeyItemType, documentKey.document_key_document().document_id());
        if (!listed)
            return;
        // An update carries the key's ids and what changed: it is put over the key the item holds.
        auto stored = record<qelt::data::DocumentKey>(listed, DocumentKeyRole);
        stored.MergeFrom(documentKey);
        // The weight is worked out from the merged properties and set in both directions. An
        // update that leaves the properties out therefore still uses the stored bit.
        QFont font = listed->font();
        font.setWeight((stored.document_key_properties() & 1) ? QFont::Bold : QFont::Normal);
        listed->setFont(font);
        listed->setData(DocumentKeyRole, QVariant::fromValue(stored));
    });
}

// The parameter type picks the overload that takes an item, so openItem() can pass
// &MainPaneListWidget::openItem without calling itself. With nothing selected the command is not
// run.
void MainPaneListWidget::forSelectedItem(void (MainPaneListWidget::*command)(QListWidgetItem*))
{
    if (QListWidgetItem* selected = getSelectedListWidgetItem())
        (this->*command)(selected);
}

// Signals are member functions, so the caller can pass the pair to choose from. Rows of other
// types emit nothing, which lets the delete, rename, redescribe and keyring commands be called for
// whatever row is selected.
void MainPaneListWidget::emitForDocumentOrFolder(QListWidgetItem* item,
    void (MainPaneListWidget::*documentSignal)(const qelt::data::Document&),
    void (MainPaneListWidget::*folderSignal)(const qelt::data::Folder&))
{
    if (!item)
        return;
    if (item->type() == DocumentItemType)
        emit(this->*documentSignal)(record<qelt::data::Document>(item, DocumentRole));
    else if (item->type() == FolderItemType)
        emit(this->*folderSignal)(record<qelt::data::Folder>(item, FolderRole));
}

// Folders, folder keys, group keys and users announce a shortcut first and then ask to be opened;
// documents and document keys ask only to be opened.
void MainPaneListWidget::openItem(QListWidgetItem* item)
{
    if (!item)
        return;
    switch (item->type()) {
    case FolderItemType: {
        // The record is copied out before the first signal. A receiver may empty the list and
        // delete the item, and the second signal must not read from it then.
        const auto folder = record<qelt::data::Folder>(item, FolderRole);
        emit addFolderShortcutItem(folder);
        emit openFolder(folder);
        break;
    }
    case FolderKeyItemType: {
        const auto key = record<qelt::data::FolderKey>(item, FolderKeyRole);
        emit addFolderKeyShortcutItem(key);
        emit openFolderKey(key);
        break;
    }
    case DocumentItemType:
        emit openDocument(record<qelt::data::Document>(item, DocumentRole));
        break;
    case DocumentKeyItemType:
        emit openDocumentKey(record<qelt::data::DocumentKey>(item, DocumentKeyRole));
        break;
    case GroupKeyItemType: {
        const auto key = record<qelt::data::GroupKey>(item, GroupKeyRole);
        emit addGroupKeyShortcutItem(key);
        emit openGroupKey(key);
        break;
    }
    case UserItemType: {
        const auto user = record<qelt::data::User>(item, UserRecordRole);
        emit addUserShortcutItem(user);
        emit openUser(user);
        break;
    }
    default:
        break;
    }
}

void MainPaneListWidget::openItem()
{
    forSelectedItem(&MainPaneListWidget::openItem);
}

void MainPaneListWidget::copyItem(QListWidgetItem* item)
{
    // Documents are the only rows that can be copied; the command passes over the others in
    // silence.
    if (item && item->type() == DocumentItemType)
        emit copyDocument(record<qelt::data::Document>(item, DocumentRole));
}

void MainPaneListWidget::copyItem()
{
    forSelectedItem(&MainPaneListWidget::copyItem);
}

// Emits the request and leaves the row in place. The row goes when removeDocumentItem or
// removeFolderItem is called.
void MainPaneListWidget::deleteItem(QListWidgetItem* item)
{
    emitForDocumentOrFolder(item, &MainPaneListWidget::deleteDocument, &MainPaneListWidget::deleteFolder);
}

void MainPaneListWidget::deleteItem()
{
    forSelectedItem(&MainPaneListWidget::deleteItem);
}

void MainPaneListWidget::renameItem(QListWidgetItem* item)
{
    emitForDocumentOrFolder(item, &MainPaneListWidget::renameDocument, &MainPaneListWidget::renameFolder);
}

void MainPaneListWidget::renameItem()
{
    forSelectedItem(&MainPaneListWidget::renameItem);
}

void MainPaneListWidget::redescribeItem(QListWidgetItem* item)
{
    emitForDocumentOrFolder(
        item, &MainPaneListWidget::redescribeDocument, &MainPaneListWidget::redescribeFolder);
}

void MainPaneListWidget::redescribeItem()
{
    forSelectedItem(&MainPaneListWidget::redescribeItem);
}

void MainPaneListWidget::openItemKeyring(QListWidgetItem* item)
{
    emitForDocumentOrFolder(
        item, &MainPaneListWidget::openDocumentKeyring, &MainPaneListWidget::openFolderKeyring);
}

void MainPaneListWidget::openItemKeyring()
{
    forSelectedItem(&MainPaneListWidget::openItemKeyring);
}

void MainPaneListWidget::itemSelectionChanged()
{
    QListWidgetItem* selected = getSelectedListWidgetItem();
    // Zero stands for no selection. It is also the type of a plain QListWidgetItem, which this
    // list does not create, so it ends in the default branch and reports that nothing is selected.
    switch (selected ? selected->type() : 0) {
    case FolderItemType:
        emit folderItemSelected(record<qelt::data::Folder>(selected, FolderRole));
        break;
    case FolderKeyItemType:
        emit folderKeyItemSelected(record<qelt::data::FolderKey>(selected, FolderKeyRole));
        break;
    case DocumentItemType:
        emit documentItemSelected(record<qelt::data::Document>(selected, DocumentRole));
        break;
    case DocumentKeyItemType:
        emit documentKeyItemSelected(record<qelt::data::DocumentKey>(selected, DocumentKeyRole));
        break;
    case GroupKeyItemType:
        emit groupKeyItemSelected(record<qelt::data::GroupKey>(selected, GroupKeyRole));
        break;
    case UserItemType:
        emit userItemSelected(record<qelt::data::User>(selected, UserRecordRole));
        break;
    default:
        emit noItemSelected();
        break;
    }
}

void MainPaneListWidget::mousePressEvent(QMouseEvent* event)
{
    // Applies to each mouse button, so a right click on the empty area drops the selection and
    // contextMenuEvent then offers the menu of the place, not that of the item selected before.
    if (!itemAt(event->position().toPoint()))
        clearSelection();
    // Remembered for mouseMoveEvent, which measures from here how far the pointer has gone.
    if (event->button() == Qt::LeftButton)
        m_dragStartPosition = event->position().toPoint();
    QListWidget::mousePressEvent(event);
}

// The base class is not called, so its own drag and its selection by dragging do not start;
// performDrag is the one way a drag begins here.
void MainPaneListWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // The distance is the sum of both directions. With a start distance of 10, a move by 5 and 5
    // is not yet a drag, while 6 and 5 is. This keeps a slightly shaky click from becoming one.
    if ((event->position().toPoint() - m_dragStartPosition).manhattanLength()
        > QApplication::startDragDistance())
        performDrag();
}

void MainPaneListWidget::performDrag()
{
    QListWidgetItem* current = currentItem();
    if (!current)
        return;
    // Stays null until the type is known, so the return for rows that cannot be dragged leaves
    // nothing behind to free.
    QMimeData* data = nullptr;
    QString pixmap;
    if (current->type() == FolderItemType) {
        data = itemmimedata::fromFolder(record<qelt::data::Folder>(current, FolderRole));
        pixmap = QStringLiteral(":icons/32x32/folder.png");
    } else if (current->type() == DocumentItemType) {
        data = itemmimedata::fromDocument(record<qelt::data::Document>(current, DocumentRole));
        pixmap = QStringLiteral(":icons/32x32/document_empty.png");
    } else {
        return;
    }
    auto* drag = new QDrag(this);
    // From here on the drag owns the mime data.
    drag->setMimeData(data);
    drag->setPixmap(itemicons::pixmap(pixmap));
    // Events are handled while the drag runs and the list may change, so the current item must not
    // be used after this call. The result is not needed: the drop target emits the move and no row
    // is taken out here.
    modal::exec(*drag, Qt::MoveAction);
}

// Builds one of two menus: the commands for the single selected row, or, with nothing selected,
// the window's own actions for the place shown.
void MainPaneListWidget::contextMenuEvent(QContextMenuEvent* event)
{
    const QList<QListWidgetItem*> selected = selectedItems();
    // A selected row that is hidden gets no menu: it fails this test, and the selection is then
    // not empty, which ends the second part as well.
    if (selected.size() == 1 && !isRowHidden(row(selected.first()))) {
        QListWidgetItem* item = selected.first();
        for (QAction* action :
            {m_openAction, m_deleteAction, m_renameAction, m_redescribeAction, m_openKeyringAction})
            action->setEnabled(true);
        QMenu menu(this);
        // The marker is written on every use because the same action stands for different
        // requests, such as opening a folder or opening a document.
        auto add = [&menu](QAction* action, int marker) {
            action->setData(marker);
            menu.addAction(action);
        };
        switch (item->type()) {
        case FolderItemType:
            add(m_openAction, OpenFolderMarker);
            menu.addSeparator();
            add(m_deleteAction, DeleteFolderMarker);
            menu.addSeparator();
            add(m_renameAction, RenameFolderMarker);
            add(m_redescribeAction, RedescribeFolderMarker);
            menu.addSeparator();
            add(m_openKeyringAction, FolderKeyringMarker);
            break;
        case DocumentItemType:
            add(m_openAction, OpenDocumentMarker);
            menu.addSeparator();
            add(m_copyAction, CopyDocumentMarker);
            menu.addSeparator();
            add(m_deleteAction, DeleteDocumentMarker);
            menu.addSeparator();
            add(m_renameAction, RenameDocumentMarker);
            add(m_redescribeAction, RedescribeDocumentMarker);
            menu.addSeparator();
            add(m_openKeyringAction, DocumentKeyringMarker);
            break;
        case FolderKeyItemType:
            // Without the view permission nothing is added, and the check for an empty menu below
            // ends the event without showing one.
            if (FolderKeyReader(record<qelt::data::FolderKey>(item, FolderKeyRole))
                    .permission(FolderKeyProxy::PermissionView))
                add(m_openAction, OpenFolderKeyMarker);
            break;
        case DocumentKeyItemType: {
            const auto key = record<qelt::data::DocumentKey>(item, DocumentKeyRole);
            if (DocumentKeyReader(key).permission(DocumentKeyProxy::PermissionView))
                add(m_openAction, OpenDocumentKeyMarker);
            break;
        }
        case GroupKeyItemType:
            add(m_openAction, OpenGroupKeyMarker);
            break;
        case UserItemType:
            add(m_openAction, OpenUserMarker);
            break;
        default:
            return;
        }
        if (menu.isEmpty())
            return;
        // Kept as a number because the item itself may be deleted while the menu is open.
        const int itemType = item->type();
        QAction* chosen = modal::exec(menu, event->globalPos());
        if (!chosen)
            return;
        // A reply handled while the menu was open may have refreshed the list: the command goes
        // to the item still selected, if it is the same kind of item.
        const QList<QListWidgetItem*> stillSelected = selectedItems();
        if (stillSelected.size() != 1 || stillSelected.first()->type() != itemType)
            return;
        item = stillSelected.first();
        switch (chosen->data().toInt()) {
        case DeleteDocumentMarker:
        case DeleteFolderMarker:
            deleteItem(item);
            break;
        case DocumentKeyringMarker:
        case FolderKeyringMarker:
            openItemKeyring(item);
            break;
        case RenameFolderMarker:
        case RenameDocumentMarker:
            renameItem(item);
            break;
        case RedescribeFolderMarker:
        case RedescribeDocumentMarker:
            redescribeItem(item);
            break;
        // One call serves all these markers, since openItem chooses by the type of the row.
        case OpenUserMarker:
        case OpenGroupKeyMarker:
        case OpenFolderMarker:
        case OpenFolderKeyMarker:
        case OpenDocumentMarker:
        case OpenDocumentKeyMarker:
            openItem(item);
            break;
        case CopyDocumentMarker:
            copyItem(item);
            break;
        default:
            break;
        }
        return;
    }
    // The class is compared by name, so renaming that class would make this menu disappear without
    // a compile error.
    if (!selected.isEmpty() || !m_window || !m_window->inherits("DocumentBrowserView"))
        return;

    // Found by object name; one that does not exist comes back null and is treated like a disabled
    // one.
    auto* paste = m_window->findChild<QAction*>(QStringLiteral("PasteItem"));
    auto* newFolder = m_window->findChild<QAction*>(QStringLiteral("NewFolder"));
    auto* newDocument = m_window->findChild<QAction*>(QStringLiteral("NewDocument"));
    const bool pasteOn = paste && paste->isEnabled();
    const bool newFolderOn = newFolder && newFolder->isEnabled();
    const bool newDocumentOn = newDocument && newDocument->isEnabled();
    if (!pasteOn && !newFolderOn && !newDocumentOn)
        return;
    QMenu menu(this);
    if (pasteOn) {
        menu.addAction(paste);
        menu.addSeparator();
    }
    if (newFolderOn)
        menu.addAction(newFolder);
    if (newDocumentOn)
        menu.addAction(newDocument);
    // The choice is not looked at: these actions belong to the window, and choosing one triggers
    // it there.
    modal::exec(menu, event->globalPos());
}

// The row under the pointer is not judged yet, since a drag may enter over a document and go on to
// a folder. dragMoveEvent decides that.
void MainPaneListWidget::dragEnterEvent(QDragEnterEvent* event)
{
    if (carriesItem(event->mimeData()) && isMove(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainPaneListWidget::dragMoveEvent(QDragMoveEvent* event)
{
    const QListWidgetItem* target = itemAt(event->position().toPoint());
    // The empty area stands for the place shown and a folder row for that folder; over any other
    // row the drop is refused.
    if (carriesItem(event->mimeData()) && isMove(event) && (!target || target->type() == FolderItemType))
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainPaneListWidget::dropEvent(QDropEvent* event)
{
    // The source is null for a drag from another program. Such a drag is refused because the full
    // record has to come from the list it left.
    if (!qobject_cast<QListWidget*>(event->source())) {
        event->ignore();
        return;
    }
    const QListWidgetItem* target = itemAt(event->position().toPoint());
    // A drop on the empty area of the same pane would move the item to where it already is.
    if ((event->source() == this && !target) || !isMove(event)) {
        event->ignore();
        return;
    }
    // The data names the item; the record moved is the one the list it came from holds.
    const auto* source = qobject_cast<const QListWidget*>(event->source());
    const QMimeData* data = event->mimeData();
    if (data->hasFormat(QLatin1String(DocumentMimeType))) {
        // Both forms of the signal are passed, so each overload has to be picked by its
        // parameters: without a folder id for the place shown, with one for a folder row.
        dropRecord(event, source, target, itemmimedata::document(data), "document.ParseFromString() error!",
            qOverload<const qelt::data::Document&>(&MainPaneListWidget::moveDocument),
            qOverload<const qelt::data::Document&, int>(&MainPaneListWidget::moveDocument));
        return;
    }
    if (data->hasFormat(QLatin1String(FolderMimeType))) {
        dropRecord(event, source, target, itemmimedata::folder(data), "folder.ParseFromString() error!",
            qOverload<const qelt::data::Folder&>(&MainPaneListWidget::moveFolder),
            qOverload<const qelt::data::Folder&, int>(&MainPaneListWidget::moveFolder));
        return;
    }
    event->ignore();
}

// Shared by both kinds of record. Each failing step ignores the event and emits nothing; the event
// is accepted only after a signal was sent.
template <typename Record>
void MainPaneListWidget::dropRecord(QDropEvent* event, const QListWidget* source,
    const QListWidgetItem* target, const std::optional<Record>& named, const char* parseError,
    void (MainPaneListWidget::*moveHere)(const Record&),
    void (MainPaneListWidget::*moveInto)(const Record&, int))
{
    if (!named) {
        qCritical("%s", parseError);
        event->ignore();
        return;
    }
    // Nothing is found if the row left the source list during the drag, and the drop is then
    // refused.
    const std::optional<Record> listed = itemmimedata::listed(source, *named);
    if (!listed) {
        event->ignore();
        return;
    }
    if (!target) {
        emit(this->*moveHere)(*listed);
    } else if (target->type() == FolderItemType) {
        // Document 12 dropped on the row of folder 5 emits the full record of document 12 together
        // with the id 5.
        emit(this->*moveInto)(*listed, record<qelt::data::Folder>(target, FolderRole).folder_id());
    } else {
        event->ignore();
        return;
    }
    // Tells Qt that the drop was taken, not that the move succeeded; no row has changed at this
    // point through this function.
    event->acceptProposedAction();
}
