/*
 * Lists the folder keys of the logged-on user and keeps the list in step with keys and folders
 * that go away. The constructor joins the addFolderKey signal to the tree, then initialize()
 * starts the first listing, whose reply comes back through that signal. Rows are matched by folder
 * id alone, in listing and in removal.
 */
#include "folderkeysview.h"

#include "folderkeyopener.h"
#include "folderkeyspanetreewidget.h"

#include "core/lib/registry.h"
#include "gui/settings.h"

#include "selectfolderkeyreply3.pb.h"
#include "selectfolderkeyrequest3.pb.h"

#include "opcode.h"
#include "tag.h"

// Unlike the document list, every text, the View action texts too, comes from this window's
// own context.
FolderKeysView::FolderKeysView(QWidget* parent)
    : HeldKeysView(parent,
        {&staticMetaObject, "OpenFolder", "OpenFolderStatusTip", "OpenFolderToolTip", SLOT(openFolder()),
            "FolderKeysViewTitle", "folder_document_lock.png", "folderKeysPaneTreeWidget", nullptr})
    , m_tree(new FolderKeysPaneTreeWidget(this))
{
    connect(this, &FolderKeysView::addFolderKey, m_tree, &FolderKeysPaneTreeWidget::addFolderKey);
    // Ends in refresh(), which calls the virtual listKeys(), so it has to run here and not in the
    // base constructor, where this override is not yet in place.
    initialize(m_tree);
}

FolderKeysView::~FolderKeysView()
{
    Settings().saveWidgetGeometrySettings(this, Settings::ClassName);
}

void FolderKeysView::listKeys()
{
    qelt::data::SelectFolderKeyRequest request;
    request.set_folder_key_user_id(Registry::instance()->getUser().user_id());
    // The user holds one key to a folder.
    listKeysBy(
        common::tag::FolderKeys, request,
        [](const qelt::data::SelectFolderKeyReply& reply) -> const auto& { return reply.folder_key(); },
        [](const qelt::data::FolderKey& key) { return key.folder_key_folder().folder_id(); },
        "FolderKeysView: keys", [this](const qelt::data::FolderKey& key) { emit addFolderKey(key); });
}

// Another user's key to the same folder must be turned away here, as the removal below compares
// folders only: with user 5 logged on, the end of user 3's key to folder 7 leaves the row of
// folder 7 alone.
void FolderKeysView::recordNews(const RecordNotice& notice)
{
    const int self = Registry::instance()->getUser().user_id();
    const GoneRecord& record = notice.ids;
    if (notice.change != RecordNotice::Change::Gone
        || (record.kind != GoneRecord::Kind::Folder
            && !(record.kind == GoneRecord::Kind::FolderKey && record.userId == self)))
        return;
    // The id is copied into the lambda because the check may run after this call has returned,
    // once a listing under way has put in its rows.
    dropKeys<qelt::data::FolderKey>([folderId = record.id](const qelt::data::FolderKey& key) {
        return key.folder_key_folder().folder_id() == folderId;
    });
}

// The opener has the document browser's manager open a new browser on the folder.
void FolderKeysView::openFolder()
{
    if (const std::optional<qelt::data::FolderKey> key = currentKey<qelt::data::FolderKey>())
        FolderKeyOpener(*key).openInNewBrowser(this);
}
