// The commands the user gives in the document browser, from its actions and its panes: opening,
// the key requests, creating, renaming, redescribing, moving and deleting, the clipboard and the
// searches. Each sends its requests and takes their answers in its continuations: what was not
// done is told here, what was done comes to every browser as news.

#include "documentbrowserview.h"

#include "createdocumentdialog.h"
#include "createfolderdialog.h"
#include "documentbrowserview_p.h"
#include "documenteditormanager.h"
#include "sessionduration.h"

#include "client/view/folderdescriptor_p.h"
#include "client/view/documents/itemmimedata_p.h"

#include "core/lib/registry.h"
#include "client/view/keys/documentkeyopener.h"
#include "client/view/keys/documentkeyringmanager.h"
#include "core/proxy/documentproxy.h"
#include "core/proxy/documentwriter.h"
#include "client/view/keys/folderkeyopener.h"
#include "client/view/keys/folderkeyringmanager.h"
#include "core/proxy/folderkeyreader.h"
#include "core/proxy/groupkeyreader.h"
#include "database/lib/dbid.h"
#include "gui/itemdata.h"
#include "gui/itemicons.h"
#include "gui/pickers/folderdocumentsearchdialog.h"
#include "gui/pickers/folderkeydocumentsearchdialog.h"
#include "gui/recordids.h"
#include "gui/replyreason.h"
#include "gui/window/accessibility.h"
#include "gui/window/directexchange.h"
#include "gui/window/listrows.h"
#include "gui/window/modalrun.h"
#include "gui/window/panenotice.h"
#include "gui/window/requestledger.h"

#include "deletedocumentrequest3.pb.h"
#include "deletefolderrequest3.pb.h"
#include "insertdocumentrequest3.pb.h"
#include "insertfolderrequest3.pb.h"
#include "selectdocumentkeyreply3.pb.h"
#include "selectdocumentkeyrequest3.pb.h"
#include "selectdocumentreply3.pb.h"
#include "selectdocumentrequest3.pb.h"
#include "selectfolderkeyreply3.pb.h"
#include "selectfolderkeyrequest3.pb.h"
#include "selectfolderrequest3.pb.h"
#include "selectgroupkeyreply3.pb.h"
#include "selectgroupkeyrequest3.pb.h"
#include "selectuserreply3.pb.h"
#include "selectuserrequest3.pb.h"
#include "updatedocumentrequest3.pb.h"
#include "updatefolderrequest3.pb.h"

#include "sqlstate.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QInputDialog>
#include <QMessageBox>
#include <QMimeData>

#include <optional>
#include <utility>

using namespace documentbrowser;

namespace {

namespace tag = common::tag;

} // namespace

// Opening.

void DocumentBrowserView::reset()
{
    ++m_place;
    m_listingFailureTold = false;
    m_sessionDuration->reset();
    // Nothing of the place left is acted on any more: its rows stay in sight only until the new
    // place's come.
    m_mainPane->clearSelection();
    m_clearWhenListed = true;
}

void DocumentBrowserView::clearShown()
{
    if (!std::exchange(m_clearWhenListed, false))
        return;
    m_mainPane->hide();
    listrows::clearLater(m_mainPane);
    panenotice::clear(m_mainPane);
    m_mainPane->show();
}

void DocumentBrowserView::openHomeFolder()
{
    qelt::data::Folder home;
    home.set_folder_id(Registry::instance()->getUser().user_folder_id());
    openFolder(home);
    m_selection = Selection::Nothing;
    m_placeTakesNewItems = true;
    updateActions();
}

void DocumentBrowserView::openFolder(const qelt::data::Folder& folder)
{
    reset();
    // The folders and the documents go together; the folders are listed first, whichever
    // answer comes first.
    qelt::data::SelectFolderRequest folders;
    folders.set_folder_parent_id(folder.folder_id());
    qelt::data::SelectDocumentRequest documents;
    documents.set_document_folder_id(folder.folder_id());
    sendListings({
        listing(tag::OpenFolder, folders, [this](const auto& answer) { showFolders(answer); }),
        listing(tag::OpenFolder, documents, [this](const auto& answer) { showDocuments(answer); }),
    });
}

void DocumentBrowserView::openHomeGroups()
{
    reset();
    qelt::data::SelectGroupKeyRequest request;
    request.set_group_key_user_id(Registry::instance()->getUser().user_id());
    sendListings({listing(tag::Plain, request, [this](const auto& answer) {
        m_mainPane->listing().applyListed(
            answer, [](const auto& reply) -> const auto& { return reply.group_key(); },
            [](const qelt::data::GroupKey& key) { return GroupKeyReader(key).groupId(); },
            "DocumentBrowserView: group keys",
            [this](const qelt::data::GroupKey& key) { emit addGroupKeyItem(key); });
    })});
    m_selection = Selection::Nothing;
    m_placeTakesNewItems = false;
    updateActions();
}

void DocumentBrowserView::openGroupKey(const qelt::data::GroupKey& groupKey)
{
    reset();
    qelt::data::SelectUserRequest request;
    request.set_user_group_id(GroupKeyReader(groupKey).groupId());
    sendListings({listing(tag::Plain, request, [this](const auto& answer) {
        m_mainPane->listing().applyListed(
            answer, [](const auto& reply) -> const auto& { return reply.user(); },
            [](const qelt::data::User& user) { return user.user_id(); }, "DocumentBrowserView: users",
            [this](const qelt::data::User& user) { emit addUserItem(user); });
    })});
}

void DocumentBrowserView::openUser(const qelt::data::User& user)
{
    reset();
    // The folder keys and the document keys the user lends from his home folder go together;
    // the folder keys are listed first.
    const int me = Registry::instance()->getUser().user_id();
    qelt::data::SelectFolderKeyRequest folderKeys;
    folderKeys.set_folder_parent_id(user.user_folder_id());
    folderKeys.set_folder_key_user_id(me);
    qelt::data::SelectDocumentKeyRequest documentKeys;
    documentKeys.set_document_key_user_id(me);
    documentKeys.set_document_folder_id(user.user_folder_id());
    sendListings({
        listing(tag::FolderKeyList, folderKeys, [this](const auto& answer) { showFolderKeys(answer); }),
        listing(tag::KeyList, documentKeys, [this](const auto& answer) { showDocumentKeys(answer); }),
    });
}

void DocumentBrowserView::openFolderKey(const qelt::data::FolderKey& folderKey)
{
    reset();
    const FolderKeyReader reader(folderKey);
    // The key's conditions and passcode are checked first; the passcode dialog runs an event
    // loop in which the window may close.
    if (!FolderKeyOpener(folderKey).mayOpen(this)) {
        // Nothing of the place is listed: the pane does not show the one left as if it were it.
        clearShown();
        return;
    }
    // What the folder holds that the user may open: its folder keys, then its document keys.
    const int me = Registry::instance()->getUser().user_id();
    qelt::data::SelectFolderKeyRequest folderKeys;
    folderKeys.set_folder_key_user_id(me);
    folderKeys.set_folder_parent_id(reader.folderId());
    qelt::data::SelectDocumentKeyRequest documentKeys;
    documentKeys.set_document_key_user_id(me);
    documentKeys.set_document_folder_id(reader.folderId());
    sendListings({
        listing(tag::FolderKeyList, folderKeys, [this](const auto& answer) { showFolderKeys(answer); }),
        listing(tag::KeyList, documentKeys, [this](const auto& answer) { showDocumentKeys(answer); }),
    });
    m_sessionDuration->initializeStatus(static_cast<unsigned int>(qMax(0, reader.sessionDuration())));
    m_searchAllowed = reader.permission(FolderKeyProxy::PermissionSearch);
    updateActions();
}

void DocumentBrowserView::openDocument(const qelt::data::Document& document)
{
    // The document opens in its editor as it is read; this browser says why when it cannot.
    qelt::data::SelectDocumentRequest request;
    request.set_document_id(document.document_id());
    const int documentId = document.document_id();
    requests()
        .send(tag::OpenDocument, request, shown(document.document_name()))
        .then(this, [this, documentId](const Typed<qelt::data::SelectDocumentReply>& answer) {
            // An open asks for one document: that one opens, and nothing else the reply carries.
            if (const qelt::data::Document* read = documenteditormanager::RequestedDocument(
                    answer, documentId, "DocumentBrowserView: open-document reply")) {
                openAsked([this, read] {
                    DocumentEditorManager::openOrRaise(bus(), *read, read->document_security_descriptor());
                });
                return;
            }
            // A read that finds the document no more, or is refused saying so: its row goes from
            // every browser, as after a delete here.
            if (answer.done())
                announceGone(GoneRecord::document(documentId));
            else
                announceIfGone(answer, GoneRecord::document(documentId));
            const QString why = answer.done() ? replyreason::notFound() : answer.whyNotDone();
            if (!why.isEmpty())
                tellRefusal(answer, tr("DocumentNotOpened").arg(answer.request.context), why);
        });
}

void DocumentBrowserView::openDocumentKey(const qelt::data::DocumentKey& documentKey)
{
    // The opener sends through the browser: its requests concern the key's document.
    const DocumentKeyOpener opener(documentKey);
    opener.open(this);
}

// Key requests.

void DocumentBrowserView::openFolderKeyring(const qelt::data::Folder& folder)
{
    selectFolderKey(folder);
}

void DocumentBrowserView::openDocumentKeyring(const qelt::data::Document& document)
{
    selectDocumentKey(document);
}

template <typename Manager, typename Request>
void DocumentBrowserView::openKeyring(int keyringTag, const Request& request, int id, const std::string& name)
{
    requests().send(keyringTag, request, shown(name)).then(this, [this, id, name](const AnswerTo<Request>& answer) {
        // A keyring opens only on a listing the server gave: a refused one says nothing of the
        // keys given out.
        if (auto keys = answer.sharedReply(); answer.done() && keys)
            openAsked([&] { Manager::openOrRaise(bus(), id, name, std::move(keys)); });
        else if (const QString why = answer.whyNotDone(); !why.isEmpty())
            tellRefusal(answer, tr("KeyringNotOpened").arg(answer.request.context), why);
    });
}

void DocumentBrowserView::selectFolderKey(const qelt::data::Folder& folder)
{
    qelt::data::SelectFolderKeyRequest request;
    request.set_folder_key_folder_id(folder.folder_id());
    request.set_folder_key_folder_name(folder.folder_name());
    openKeyring<FolderKeyringManager>(tag::FolderKeyring, request, folder.folder_id(), folder.folder_name());
}

void DocumentBrowserView::selectDocumentKey(const qelt::data::Document& document)
{
    qelt::data::SelectDocumentKeyRequest request;
    request.set_document_key_document_id(document.document_id());
    request.set_document_key_document_name(document.document_name());
    openKeyring<DocumentKeyringManager>(
        tag::DocumentKeyring, request, document.document_id(), document.document_name());
}

// Creating.

void DocumentBrowserView::newFolder()
{
    int current = 0;
    if (!currentFolderId(current))
        return;
    CreateFolderDialog dialog(this);
    if (modal::exec(dialog) != QDialog::Accepted)
        return;
    const QString name = dialog.getFolderName();
    if (name.isEmpty()) {
        modal::warning(this, accessibility::withoutMnemonic(tr("NewFolder")), tr("FolderNameIsEmptyWarning"),
            QMessageBox::Ok);
        return;
    }
    qelt::data::InsertFolderRequest request;
    qelt::data::Folder* folder = request.mutable_folder();
    folder->set_folder_user_id(Registry::instance()->getUser().user_id());
    folder->set_folder_parent_id(current);
    folder->set_folder_name(name.toStdString());
    folder->set_folder_description(dialog.getFolderDescription().toStdString());
    folder->set_folder_properties(0);
    folder->set_folder_creation_date(nowUtcDbText());
    folderdescriptor::initializeNew(folder->mutable_folder_security_descriptor());
    // The new folder's row comes with the news of it, in every browser that shows its parent.
    requests()
        .send(tag::Plain, request, name, placeReadBack())
        .then(this, [this, current](const Answer& answer) {
            if (answer.done())
                return;
            learnIfFolderGone(answer, current);
            const QString name = answer.request.context;
            if (answer.judged.state == common::sqlstate::UniqueViolation)
                tellRefusal(answer, tr("FolderAlreadyExists").arg(name));
            else
                tellRefusal(answer, tr("FolderNotCreated").arg(name), answer.whyNotDone());
        });
}

void DocumentBrowserView::newDocument()
{
    int current = 0;
    if (!currentFolderId(current))
        return;
    CreateDocumentDialog dialog(this);
    if (modal::exec(dialog) != QDialog::Accepted)
        return;
    const QString name = dialog.getDocumentName();
    if (name.isEmpty()) {
        modal::warning(this, accessibility::withoutMnemonic(tr("NewDocument")),
            tr("DocumentNameIsEmptyWarning"), QMessageBox::Ok);
        return;
    }
    qelt::data::InsertDocumentRequest request;
    qelt::data::Document* document = request.mutable_document();
    {
        const DocumentWriter writer(*document, DocumentProxy::InitializeGranted);
    }
    document->set_document_user_id(Registry::instance()->getUser().user_id());
    document->set_document_folder_id(current);
    document->set_document_name(name.toStdString());
    document->set_document_description(dialog.getDocumentDescription().toStdString());
    requests()
        .send(tag::Plain, request, name, placeReadBack())
        .then(this, [this, current](const Answer& answer) { documentInserted(answer, current); });
}

void DocumentBrowserView::documentInserted(const Answer& answer, int folderId)
{
    // The new document's row comes with the news of it, in every browser that shows its folder.
    if (answer.done())
        return;
    learnIfFolderGone(answer, folderId);
    const QString name = answer.request.context;
    if (answer.judged.state == common::sqlstate::UniqueViolation)
        tellRefusal(answer, tr("DocumentAlreadyExists").arg(name));
    else
        tellRefusal(answer, tr("DocumentNotCreated").arg(name), answer.whyNotDone());
}

// Renaming and redescribing.

namespace {

// What a rename or redescribe asks for: the dialog's title and label, and the title and text of
// the warning shown when the user leaves the text empty.
struct TextPrompt
{
    QString title;
    QString label;
    QString emptyTitle;
    QString emptyWarning;
};

// Asks for a new text; the trimmed text, or nothing when the user cancelled or, warned, left it
// empty.
std::optional<QString> askText(QWidget* parent, const TextPrompt& prompt, const QString& value)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(prompt.title);
    dialog.setLabelText(prompt.label);
    dialog.setWindowIcon(itemicons::icon(QStringLiteral(":icons/32x32/edit.png")));
    dialog.setTextEchoMode(QLineEdit::Normal);
    dialog.setTextValue(value);
    if (modal::exec(dialog) != QDialog::Accepted)
        return std::nullopt;
    const QString text = dialog.textValue().trimmed();
    if (text.isEmpty()) {
        modal::warning(parent, prompt.emptyTitle, prompt.emptyWarning, QMessageBox::Ok);
        return std::nullopt;
    }
    return text;
}

} // namespace

void DocumentBrowserView::renameFolder(const qelt::data::Folder& folder)
{
    const std::optional<QString> name = askText(this,
        {tr("RenameFolderDialogWindowTitle"), tr("NewFolderName:"), tr("RenameFolder"),
            tr("FolderNameIsEmptyWarning")},
        shown(folder.folder_name()));
    if (!name)
        return;
    qelt::data::UpdateFolderRequest request;
    request.mutable_folder()->set_folder_id(folder.folder_id());
    request.mutable_folder()->set_folder_name(name->toStdString());
    requests()
        .send(tag::RenameFolder, request, shown(folder.folder_name()), placeReadBack())
        .then(this, [this, folderId = folder.folder_id(), newName = *name](const Answer& answer) {
            folderChanged(answer, folderId, newName);
        });
}

void DocumentBrowserView::redescribeFolder(const qelt::data::Folder& folder)
{
    const std::optional<QString> description = askText(this,
        {tr("RedescribeFolderDialogWindowTitle"), tr("NewFolderDescription:"), tr("RedescribeFolder"),
            tr("FolderDescriptionIsEmptyWarning")},
        shown(folder.folder_description()));
    if (!description)
        return;
    qelt::data::UpdateFolderRequest request;
    request.mutable_folder()->set_folder_id(folder.folder_id());
    request.mutable_folder()->set_folder_description(description->toStdString());
    requests()
        .send(tag::RedescribeFolder, request, shown(folder.folder_name()), placeReadBack())
        .then(this, [this, folderId = folder.folder_id()](const Answer& answer) {
            folderChanged(answer, folderId, QString());
        });
}

void DocumentBrowserView::renameDocument(const qelt::data::Document& document)
{
    const std::optional<QString> name = askText(this,
        {tr("RenameDocumentDialogWindowTitle"), tr("NewDocumentName:"), tr("RenameDocument"),
            tr("DocumentNameIsEmptyWarning")},
        shown(document.document_name()));
    if (!name)
        return;
    qelt::data::UpdateDocumentRequest request;
    request.mutable_document()->set_document_id(document.document_id());
    request.mutable_document()->set_document_name(name->toStdString());
    requests()
        .send(tag::RenameDocument, request, shown(document.document_name()), placeReadBack())
        .then(this, [this, documentId = document.document_id(), newName = *name](const Answer& answer) {
            documentChanged(answer, documentId, newName);
        });
}

void DocumentBrowserView::redescribeDocument(const qelt::data::Document& document)
{
    const std::optional<QString> description = askText(this,
        {tr("RedescribeDocumentDialogWindowTitle"), tr("NewDocumentDescription:"), tr("RedescribeDocument"),
            tr("DocumentDescriptionIsEmptyWarning")},
        shown(document.document_description()));
    if (!description)
        return;
    // Only the id and the new description: what else the item holds is the listing's, and a
    // save made since by the owner's other session or a key holder must stay.
    qelt::data::UpdateDocumentRequest request;
    request.mutable_document()->set_document_id(document.document_id());
    request.mutable_document()->set_document_description(description->toStdString());
    requests()
        .send(tag::RedescribeDocument, request, shown(document.document_name()), placeReadBack())
        .then(this, [this, documentId = document.document_id()](const Answer& answer) {
            documentChanged(answer, documentId, QString());
        });
}

// Moving.

void DocumentBrowserView::moveFolder(const qelt::data::Folder& folder)
{
    int current = 0;
    if (currentFolderId(current))
        moveFolder(folder, current);
}

void DocumentBrowserView::moveFolder(const qelt::data::Folder& folder, int folderId)
{
    // A move carries the id and the new parent alone, so that nothing listed earlier is written
    // back.
    qelt::data::UpdateFolderRequest request;
    request.mutable_folder()->set_folder_id(folder.folder_id());
    request.mutable_folder()->set_folder_parent_id(folderId);
    requests()
        .send(tag::MoveFolder, request, shown(folder.folder_name()), placeReadBack())
        .then(this, [this, movedId = folder.folder_id(), folderId](const Answer& answer) {
            if (!answer.done() && !answer.judged.recordGone)
                learnIfFolderGone(answer, folderId);
            folderChanged(answer, movedId, QString());
        });
}

void DocumentBrowserView::moveDocument(const qelt::data::Document& document)
{
    int current = 0;
    if (currentFolderId(current))
        moveDocument(document, current);
}

void DocumentBrowserView::moveDocument(const qelt::data::Document& document, int folderId)
{
    // A move carries the id and the new folder alone, so that nothing listed earlier is written
    // back.
    qelt::data::UpdateDocumentRequest request;
    request.mutable_document()->set_document_id(document.document_id());
    request.mutable_document()->set_document_folder_id(folderId);
    requests()
        .send(tag::MoveDocument, request, shown(document.document_name()), placeReadBack())
        .then(this, [this, documentId = document.document_id(), folderId](const Answer& answer) {
            if (!answer.done() && !answer.judged.recordGone)
                learnIfFolderGone(answer, folderId);
            documentChanged(answer, documentId, QString());
        });
}

// Deleting.

void DocumentBrowserView::deleteFolder(const qelt::data::Folder& folder)
{
    if (!modal::confirmDelete(this,
            {tr("DeleteFolderWindowTitle"), tr("DeleteFolderConfirmation"), shown(folder.folder_name()),
                icon("folder3_delete.png")}))
        return;
    qelt::data::DeleteFolderRequest request;
    request.set_folder_id(folder.folder_id());
    // The audit record of the delete names the folder.
    request.set_folder_name(folder.folder_name());
    // The row goes with the news of the folder's end, in every browser; a refusal is told here.
    requests()
        .send(tag::Plain, request, shown(folder.folder_name()), placeReadBack())
        .then(this, [this, folderId = folder.folder_id()](const Answer& answer) {
            if (answer.done())
                return;
            // Another session deleted it first: what the user asked for is so.
            if (announceIfGone(answer, GoneRecord::folder(folderId)))
                return;
            const QString name = answer.request.context;
            if (answer.judged.state == common::sqlstate::ForeignKeyViolation)
                tellRefusal(answer, tr("CannotDeleteNonEmptyFolder"), name);
            else
                tellRefusal(answer, tr("FolderNotDeleted").arg(name), answer.whyNotDone());
        });
}

void DocumentBrowserView::deleteDocument(const qelt::data::Document& document)
{
    if (!modal::confirmDelete(this,
            {tr("DeleteDocumentWindowTitle"), tr("DeleteDocumentConfirmation"),
                shown(document.document_name()), icon("document_empty_delete.png")}))
        return;
    qelt::data::DeleteDocumentRequest request;
    request.set_document_id(document.document_id());
    request.set_document_name(document.document_name());
    // The row goes, and the document's editor closes, with the news of its end; a refusal is told
    // here.
    requests()
        .send(tag::Plain, request, shown(document.document_name()), placeReadBack())
        .then(this, [this, documentId = document.document_id()](const Answer& answer) {
            if (answer.done())
                return;
            // Another session deleted it first: what the user asked for is so.
            if (announceIfGone(answer, GoneRecord::document(documentId)))
                return;
            tellRefusal(answer, tr("DocumentNotDeleted").arg(answer.request.context), answer.whyNotDone());
        });
}

// Clipboard.

void DocumentBrowserView::copyDocument(const qelt::data::Document& document)
{
    QApplication::clipboard()->setMimeData(itemmimedata::fromDocument(document), QClipboard::Clipboard);
}

void DocumentBrowserView::pasteItem()
{
    const QMimeData* data = QApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!data || !data->hasFormat(QLatin1String(MainPaneListWidget::DocumentMimeType)))
        return;
    // Another program may have put anything under our format.
    const std::optional<qelt::data::Document> pasted = itemmimedata::document(data);
    if (!pasted) {
        QMessageBox box(QMessageBox::Warning, accessibility::withoutMnemonic(tr("PasteItem")),
            tr("ClipboardHoldsNoDocument"), QMessageBox::Ok, this);
        modal::exec(box);
        return;
    }
    int current = 0;
    if (!currentFolderId(current) || DbId(current).null())
        return;
    // The clipboard only names the document: it is read again, as the logged-on user may read it.
    qelt::data::SelectDocumentRequest request;
    request.set_document_id(pasted->document_id());
    requests()
        .send(tag::PasteDocument, request, shown(pasted->document_name()))
        .then(this, [this, documentId = pasted->document_id()](const auto& answer) {
            pasteRead(answer, documentId);
        });
}

// Searching.

void DocumentBrowserView::folderDocumentSearch()
{
    const QListWidgetItem* selected = m_sidePane->getSelectedListWidgetItem();
    if (!selected)
        return;
    if (selected->type() == HomeFolderItemType || selected->type() == FolderItemType)
        folderDocumentSearch(selected->data(FolderRole).value<qelt::data::Folder>());
    else if (selected->type() == FolderKeyItemType)
        folderKeyDocumentSearch(selected->data(FolderKeyRole).value<qelt::data::FolderKey>());
}

void DocumentBrowserView::folderDocumentSearch(const qelt::data::Folder& folder)
{
    FolderDocumentSearchDialog dialog(folder, this);
    if (modal::exec(dialog) != QDialog::Accepted)
        return;
    const qelt::data::Documents documents = dialog.selectedDocuments();
    for (const qelt::data::Document& document : documents.document())
        openDocument(document);
}

void DocumentBrowserView::folderKeyDocumentSearch(const qelt::data::FolderKey& folderKey)
{
    FolderKeyDocumentSearchDialog dialog(folderKey, this);
    if (modal::exec(dialog) != QDialog::Accepted)
        return;
    const qelt::data::DocumentKeys keys = dialog.selectedDocumentKeys();
    // A passcode prompt runs an event loop in which the window may close (its session may end).
    for (const qelt::data::DocumentKey& key : keys.document_key()) {
        if (isClosing())
            return;
        openDocumentKey(key);
    }
}
