/*
 * Fits the shared keyring window to folder keys. The traits hand the template its message types,
 * opcodes, texts and id accessors, and the view's four signals carry added, updated, reverted and
 * deleted keys to the tree. A key is named by the pair of its folder id and its holder's user id,
 * which the traits move between keys and delete requests.
 */
#include "folderkeyringview.h"

#include "client/view/keys/wizards/createfolderkeywizard.h"
#include "folderkeyringpanetreewidget.h"
#include "keyringviewtemplate_p.h"

#include "client/view/storedrecord_p.h"

#include "core/proxy/folderkeyreader.h"
#include "core/proxy/folderkeywriter.h"
#include "gui/window/modalrun.h"

#include "deletefolderkeyrequest3.pb.h"
#include "insertfolderkeyreply3.pb.h"
#include "insertfolderkeyrequest3.pb.h"
#include "updatefolderkeyreply3.pb.h"
#include "updatefolderkeyrequest3.pb.h"

#include "opcode.h"

// What the shared keyring code needs of a folder key.
template <> struct KeyringViewTraits<qelt::data::FolderKey>
{
    using Key = qelt::data::FolderKey;
    using View = FolderKeyringView;
    using Reader = FolderKeyReader;
    using InsertRequest = qelt::data::InsertFolderKeyRequest;
    using InsertReply = qelt::data::InsertFolderKeyReply;
    using UpdateRequest = qelt::data::UpdateFolderKeyRequest;
    using UpdateReply = qelt::data::UpdateFolderKeyReply;
    using DeleteRequest = qelt::data::DeleteFolderKeyRequest;

    // The opcodes reach the shared code apart from the request types above, so each must stay
    // paired with the request of the same name.
    static constexpr common::Opcode InsertOpcode = common::opcode::InsertFolderKey;
    static constexpr common::Opcode UpdateOpcode = common::opcode::UpdateFolderKey;
    static constexpr common::Opcode DeleteOpcode = common::opcode::DeleteFolderKey;
    // Pointers to the view's signals, through which the shared code can emit them without knowing
    // their names; the tree hears them through the connections made in
    // initializeFolderKeyringPaneTreeWidget.
    static constexpr auto keyAdded = &View::addFolderKey;
    static constexpr auto keyUpdated = &View::updateFolderKey;
    static constexpr auto keyReverted = &View::revertFolderKey;
    static constexpr auto keyDeleted = &View::deleteFolderKey;
    static constexpr const char* Title = "%1 Folder Keyring";
    static constexpr const char* TreeName = "folderKeyringPaneTreeWidget";
    static constexpr const char* DeleteQuestionTitle = "DeleteFolderKeyConfirmationWindowTitle";
    static constexpr const char* DeleteQuestion = "DeleteFolderKeyConfirmation";
    // Save sends a folder key only when it was changed.
    static constexpr bool SavesUnchangedKeys = false;

    // The writer edits the key passed in, so it must not be used after that key is gone.
    static FolderKeyWriter writer(Key& key) { return FolderKeyWriter(key); }
    static const qelt::data::SecurityDescriptor& descriptor(const Key& key)
    {
        return key.folder_key_security_descriptor();
    }
    static int objectId(const Key& key) { return FolderKeyReader(key).folderId(); }
    static int objectId(const DeleteRequest& request) { return request.folder_key_folder_id(); }
    static int userId(const DeleteRequest& request) { return request.folder_key_user_id(); }
    // Serves requests that hold a whole folder key; a delete request names its key by two plain
    // ids, which keyOf turns into a key.
    template <typename Request> static const Key& key(const Request& request) { return request.folder_key(); }
    template <typename Request> static Key* mutableKey(Request& request)
    {
        return request.mutable_folder_key();
    }
    // The ids that name the key's row: its folder and its holder.
    static void identify(Key& to, const Key& from)
    {
        // Sets the two ids and leaves the other fields of the target as they are, so a message
        // holding only changed fields can be given its row without losing them.
        to.mutable_folder_key_folder()->set_folder_id(from.folder_key_folder().folder_id());
        to.mutable_folder_key_user()->set_user_id(from.folder_key_user().user_id());
    }

    // The folder and its keys as the news of their end names them.
    static GoneRecord object(int folderId) { return GoneRecord::folder(folderId); }
    static constexpr GoneRecord::Kind KeyKind = GoneRecord::Kind::FolderKey;
    // The folder as the server holds it now, or why it is missing (gone: it was deleted).
    static Pending<storedrecord::Stored<qelt::data::Folder>> objectStored(int folderId)
    {
        return storedrecord::folder(folderId);
    }

    // The key with the ids of the key given, as the server holds it now.
    static Pending<storedrecord::Stored<Key>> stored(const Key& key)
    {
        // Folder first, holder second: both ids are integers, so swapped arguments would still
        // compile and ask for a different key.
        return storedrecord::folderKey(key.folder_key_folder().folder_id(), key.folder_key_user().user_id());
    }

    // The key's ids, as a delete names them.
    static Key keyOf(const DeleteRequest& request)
    {
        // Only the ids are filled in; rights, hours and the rest stay unset, so this key serves to
        // find a row and not to show one.
        Key key;
        key.mutable_folder_key_folder()->set_folder_id(request.folder_key_folder_id());
        key.mutable_folder_key_user()->set_user_id(request.folder_key_user_id());
        return key;
    }
    // The reverse of keyOf: a key of folder 5 held by user 8 gives a request with 5 and 8, from
    // which keyOf makes a key with the same two ids.
    static DeleteRequest deleteRequest(const Key& key)
    {
        DeleteRequest request;
        request.set_folder_key_folder_id(key.folder_key_folder().folder_id());
        request.set_folder_key_user_id(key.folder_key_user().user_id());
        return request;
    }
};

// Instantiated here, where keyringviewtemplate_p.h is included, and after the traits
// specialization, which must be declared before anything makes the compiler use it.
template class KeyringViewTemplate<qelt::data::FolderKey, FolderKeyringPaneTreeWidget>;

FolderKeyringView::FolderKeyringView(int folderId, const QString& folderName, QWidget* parent)
    : KeyringViewTemplate(folderId, folderName, parent)
{
    // The signals are tied to the tree only by the second call, so a key emitted before the
    // constructor ends would reach no row.
    initialize();
    initializeFolderKeyringPaneTreeWidget();
}

FolderKeyringView::~FolderKeyringView()
{
    // Saved before the base destructors run, while the object still has its own class.
    Settings().saveWidgetGeometrySettings(this, Settings::ClassName);
}

void FolderKeyringView::initializeFolderKeyringPaneTreeWidget()
{
    connect(this, &FolderKeyringView::addFolderKey, m_tree, &FolderKeyringPaneTreeWidget::addFolderKey);
    connect(this, &FolderKeyringView::updateFolderKey, m_tree, &FolderKeyringPaneTreeWidget::updateFolderKey);
    connect(this, &FolderKeyringView::revertFolderKey, m_tree, &FolderKeyringPaneTreeWidget::revertFolderKey);
    connect(this, &FolderKeyringView::deleteFolderKey, m_tree, &FolderKeyringPaneTreeWidget::deleteFolderKey);
}

void FolderKeyringView::newKey()
{
    // The wizard lives on the stack until its keys are handed to insertKeys; any result but
    // Accepted inserts nothing.
    CreateFolderKeyWizard wizard(m_objectId, m_objectName, this);
    if (modal::exec(wizard) == QDialog::Accepted)
        insertKeys(wizard.folderKeys());
}
