// The document browser's handling of the server's replies, as receiveReply routes them: the
// listings that fill the panes, the inserts, updates and deletes that every open browser applies,
// and the refusals that the browser which asked tells the user.

#include "documentbrowserview.h"

#include "documentbrowserview_p.h"

#include "gui/window/directexchange.h"
#include "client/view/storedrecord_p.h"
#include "core/lib/registry.h"
#include "core/proxy/folderkeyreader.h"
#include "core/proxy/groupkeyreader.h"
#include "database/lib/dbid.h"
#include "gui/itemdata.h"
#include "gui/recordids.h"
#include "gui/replyreason.h"

#include "deletedocumentreply3.pb.h"
#include "deletedocumentrequest3.pb.h"
#include "deletefolderreply3.pb.h"
#include "deletefolderrequest3.pb.h"
#include "insertdocumentreply3.pb.h"
#include "insertdocumentrequest3.pb.h"
#include "insertfolderreply3.pb.h"
#include "insertfolderrequest3.pb.h"
#include "logeventpastedocumentfromclipboardrequest3.pb.h"
#include "securitydescriptor3.pb.h"
#include "selectdocumentkeyreply3.pb.h"
#include "selectdocumentkeyrequest3.pb.h"
#include "selectdocumentreply3.pb.h"
#include "selectdocumentrequest3.pb.h"
#include "selectfolderkeyreply3.pb.h"
#include "selectfolderreply3.pb.h"
#include "selectfolderrequest3.pb.h"
#include "selectgroupkeyreply3.pb.h"
#include "selectuserreply3.pb.h"
#include "sqldiagrec3.pb.h"
#include "updatedocumentkeyreply3.pb.h"
#include "updatedocumentkeyrequest3.pb.h"
#include "updatedocumentreply3.pb.h"
#include "updatedocumentrequest3.pb.h"
#include "updatefolderreply3.pb.h"
#include "updatefolderrequest3.pb.h"

#include "sqlstate.h"

#include <QSet>
#include <QStatusBar>
#include <QTime>

using namespace documentbrowser;

namespace {

namespace op = common::opcode;
namespace tag = common::tag;

// Why a write was not done: the judge's reason, or, for a reply judged done that lacks the ids
// it must carry, that the reply could not be used.
QString whyNotDone(const QString& why)
{
    return why.isEmpty() ? replyreason::reason(0, 0, nullptr) : why;
}

// A pasted document's name may not exceed this many characters.
constexpr int MaximumPastedNameLength = 63;

// The ids by which the panes file the listed records.
int folderIdOf(const qelt::data::Folder& folder)
{
    return folder.folder_id();
}

int documentIdOf(const qelt::data::Document& document)
{
    return document.document_id();
}

int userIdOf(const qelt::data::User& user)
{
    return user.user_id();
}

int groupKeyGroupIdOf(const qelt::data::GroupKey& key)
{
    return GroupKeyReader(key).groupId();
}

int folderKeyFolderIdOf(const qelt::data::FolderKey& key)
{
    return FolderKeyReader(key).folderId();
}

int documentKeyDocumentIdOf(const qelt::data::DocumentKey& key)
{
    return key.document_key_document().document_id();
}

// The id that a reply or request must carry for a change to be applied.
bool carriesId(bool hasId, int id)
{
    return hasId && !DbId(id).null();
}

// Why a listing did not come, the judge's verdict on its reply given, parsing it into listing;
// empty when listing holds what was asked for.
template <typename Reply>
QString whyNotRead(const replyverdict::Judged& judged, const std::string& reply, Reply& listing)
{
    if (judged.verdict != RequestLedger::Verdict::Done)
        return judged.why;
    if (!listing.ParseFromString(reply))
        return replyreason::reason(0, 0, nullptr, replyreason::Action::Read);
    return QString();
}

} // namespace

// Listing handlers.

template <typename Reply>
bool DocumentBrowserView::readListing(const RequestLedger::Asked& asked, const std::string& reply, Reply& listing)
{
    if (judged().verdict != RequestLedger::Verdict::Done) {
        tellListingFailed(asked, judged().why);
        return false;
    }
    return listing.ParseFromString(reply);
}

void DocumentBrowserView::selectFolderReplyHandler(common::Opcode majorOpcode, common::Opcode minorOpcode,
    const std::string&, const std::string& reply,
    const RequestLedger::Asked& asked)
{
    if (majorOpcode != op::SelectFolder || minorOpcode != tag::OpenFolder)
        return;
    qelt::data::SelectFolderReply folders;
    if (!readListing(asked, reply, folders))
        return;
    for (const qelt::data::Folder* folder :
        recordids::Listable(folders.folder(), folderIdOf, "DocumentBrowserView: folders"))
        emit addFolderItem(*folder);
}

void DocumentBrowserView::selectDocumentReplyHandler(common::Opcode majorOpcode, common::Opcode minorOpcode,
    const std::string& request, const std::string& reply, const RequestLedger::Asked& asked)
{
    if (majorOpcode != op::SelectDocument || minorOpcode != tag::OpenFolder)
        return;
    qelt::data::SelectDocumentReply documents;
    if (!readListing(asked, reply, documents))
        return;
    openFolderHandler(request, reply);
}

void DocumentBrowserView::openFolderHandler(const std::string& /*request*/, const std::string& reply)
{
    qelt::data::SelectDocumentReply documents;
    if (!documents.ParseFromString(reply))
        return;
    for (const qelt::data::Document* document :
        recordids::Listable(documents.document(), documentIdOf, "DocumentBrowserView: documents"))
        emit addDocumentItem(*document);
}

void DocumentBrowserView::selectGroupKeyReplyHandler(common::Opcode majorOpcode, common::Opcode minorOpcode,
    const std::string&, const std::string& reply,
    const RequestLedger::Asked& asked)
{
    if (majorOpcode != op::SelectGroupKey || minorOpcode != tag::Plain)
        return;
    qelt::data::SelectGroupKeyReply keys;
    if (!readListing(asked, reply, keys))
        return;
    for (const qelt::data::GroupKey* key :
        recordids::Listable(keys.group_key(), groupKeyGroupIdOf, "DocumentBrowserView: group keys"))
        emit addGroupKeyItem(*key);
}

void DocumentBrowserView::selectUserReplyHandler(common::Opcode majorOpcode, common::Opcode minorOpcode,
    const std::string&, const std::string& reply,
    const RequestLedger::Asked& asked)
{
    if (majorOpcode != op::SelectUser || minorOpcode != tag::Plain)
        return;
    qelt::data::SelectUserReply users;
    if (!readListing(asked, reply, users))
        return;
    for (const qelt::data::User* user :
        recordids::Listable(users.user(), userIdOf, "DocumentBrowserView: users"))
        emit addUserItem(*user);
}

void DocumentBrowserView::selectFolderKeyReplyHandler(common::Opcode majorOpcode, common::Opcode minorOpcode,
    const std::string&, const std::string& reply,
    const RequestLedger::Asked& asked)
{
    if (majorOpcode != op::SelectFolderKey || minorOpcode != tag::FolderKeyList)
        return;
    qelt::data::SelectFolderKeyReply keys;
    if (!readListing(asked, reply, keys))
        return;
    for (const qelt::data::FolderKey* key :
        recordids::Listable(keys.folder_key(), folderKeyFolderIdOf, "DocumentBrowserView: folder keys")) {
        emit addFolderKeyItem(*key);
        emit updateFolderKeyShortcutItem(*key);
    }
}

void DocumentBrowserView::selectDocumentKeyReplyHandler(common::Opcode majorOpcode,
    common::Opcode minorOpcode, const std::string&, const std::string& reply, const RequestLedger::Asked& asked)
{
    if (majorOpcode != op::SelectDocumentKey || minorOpcode != tag::KeyList)
        return;
    qelt::data::SelectDocumentKeyReply keys;
    if (!readListing(asked, reply, keys))
        return;
    for (const qelt::data::DocumentKey* key : recordids::Listable(
             keys.document_key(), documentKeyDocumentIdOf, "DocumentBrowserView: document keys"))
        emit addDocumentKeyItem(*key);
}

void DocumentBrowserView::updateDocumentKeyReplyHandler(common::Opcode majorOpcode,
    common::Opcode minorOpcode, const std::string& request, const std::string& reply, const RequestLedger::Asked& asked)
{
    if (majorOpcode != op::UpdateDocumentKey || minorOpcode != tag::UpdateDocumentKey)
        return;
    qelt::data::UpdateDocumentKeyRequest update;
    if (!update.ParseFromString(request))
        return;
    const qelt::data::DocumentKey& key = update.document_key();
    qelt::data::UpdateDocumentKeyReply updated;
    const bool parsed = updated.ParseFromString(reply);
    if (parsed && judged().verdict == RequestLedger::Verdict::Done
        && carriesId(
            key.document_key_document().has_document_id(), key.document_key_document().document_id())) {
        emit updateDocumentKeyItem(key);
        // The browser that opened the key shows it as the server now holds it.
        if (asked) {
            if (const std::optional<qelt::data::DocumentKey> stored = storedrecord::documentKeyNow(
                    key.document_key_document().document_id(), key.document_key_user().user_id()))
                emit updateDocumentKeyItem(*stored);
        }
        return;
    }
    // The document opened; only the key's mark of a new key stays. Said where it does not stop
    // the user. The update names the key by its ids: its document's name is the one listed.
    const int documentId = key.document_key_document().document_id();
    if (asked)
        statusBar()->showMessage(
            tr("KeyStillNew")
                .arg(askedName(asked, m_mainPane->itemText(DocumentKeyItemType, documentId)),
                    judged().why));
}

// Insert, update and delete handlers: every browser applies what the server carried out; the
// browser that asked for a change tells the user when it was not made.

void DocumentBrowserView::insertFolderReplyHandler(common::Opcode, common::Opcode, const std::string& request,
    const std::string& reply,
    const RequestLedger::Asked& asked)
{
    qelt::data::InsertFolderRequest insert;
    if (!insert.ParseFromString(request))
        return;
    qelt::data::InsertFolderReply inserted;
    const bool parsed = inserted.ParseFromString(reply);
    if (parsed && judged().verdict == RequestLedger::Verdict::Done
        && carriesId(inserted.has_folder_id(), inserted.folder_id())) {
        int current = 0;
        if (currentFolderId(current) && current == insert.folder().folder_parent_id()) {
            qelt::data::Folder folder = insert.folder();
            folder.set_folder_id(inserted.folder_id());
            emit addFolderItem(folder);
        }
        return;
    }
    const QString name = shown(insert.folder().folder_name());
    if (parsed && inserted.sql_diag_rec().sqlc() == common::sqlstate::UniqueViolation)
        tellRefusal(asked, tr("FolderAlreadyExists").arg(name));
    else
        tellRefusal(
            asked, tr("FolderNotCreated").arg(name), whyNotDone(judged().why));
}

void DocumentBrowserView::insertDocumentReplyHandler(common::Opcode, common::Opcode minorOpcode,
    const std::string& request, const std::string& reply, const RequestLedger::Asked& asked)
{
    qelt::data::InsertDocumentRequest insert;
    if (!insert.ParseFromString(request))
        return;
    qelt::data::InsertDocumentReply inserted;
    const bool parsed = inserted.ParseFromString(reply);
    if (parsed && judged().verdict == RequestLedger::Verdict::Done
        && carriesId(inserted.has_document_id(), inserted.document_id())) {
        qelt::data::Document document = insert.document();
        document.set_document_id(inserted.document_id());
        if (asked && minorOpcode == tag::PasteDocument)
            auditPaste(document);
        int current = 0;
        if (currentFolderId(current) && current == document.document_folder_id())
            emit addDocumentItem(document);
        return;
    }
    const QString name = shown(insert.document().document_name());
    if (parsed && inserted.sql_diag_rec().sqlc() == common::sqlstate::UniqueViolation)
        tellRefusal(asked, tr("DocumentAlreadyExists").arg(name));
    else
        tellRefusal(asked, tr("DocumentNotCreated").arg(name),
            whyNotDone(judged().why));
}

void DocumentBrowserView::updateFolderReplyHandler(common::Opcode, common::Opcode minorOpcode,
    const std::string& request, const std::string& reply, const RequestLedger::Asked& asked)
{
    qelt::data::UpdateFolderRequest update;
    if (!update.ParseFromString(request))
        return;
    const qelt::data::Folder& folder = update.folder();
    qelt::data::UpdateFolderReply updated;
    const bool parsed = updated.ParseFromString(reply);
    if (parsed && judged().verdict == RequestLedger::Verdict::Done
        && carriesId(folder.has_folder_id(), folder.folder_id())) {
        showStoredFolder(asked, folder.folder_id());
        switch (minorOpcode) {
        case tag::RenameFolder:
            renameFolderHandler(request);
            break;
        case tag::RedescribeFolder:
            redescribeFolderHandler(request);
            break;
        case tag::MoveFolder:
            moveFolderHandler(request);
            break;
        default:
            break;
        }
        return;
    }
    // Another session deleted the folder: the whole client learns it, its row goes.
    if (judged().recordGone)
        announceGone(GoneRecord::folder(folder.folder_id()));
    if (parsed && updated.sql_diag_rec().sqlc() == common::sqlstate::UniqueViolation)
        tellRefusal(asked,
            tr("FolderAlreadyExists")
                .arg(folder.has_folder_name() ? shown(folder.folder_name()) : askedName(asked)));
    else
        tellRefusal(asked, tr("FolderNotChanged").arg(askedName(asked, shown(folder.folder_name()))),
            whyNotDone(judged().why));
}

// After its own change of a document or a folder the browser shows the record as the server
// stored it, with what other sessions changed in it since it was listed; the other browsers
// apply what the request carried.
void DocumentBrowserView::showStoredDocument(const RequestLedger::Asked& asked, int documentId)
{
    if (!asked)
        return;
    if (const std::optional<qelt::data::Document> stored = storedrecord::documentNow(documentId))
        emit updateDocumentItem(*stored);
}

void DocumentBrowserView::showStoredFolder(const RequestLedger::Asked& asked, int folderId)
{
    if (!asked)
        return;
    if (const std::optional<qelt::data::Folder> stored = storedrecord::folderNow(folderId)) {
        emit renameFolderItem(*stored);
        emit redescribeFolderItem(*stored);
    }
}

void DocumentBrowserView::renameFolderHandler(const std::string& request)
{
    qelt::data::UpdateFolderRequest update;
    if (update.ParseFromString(request) && update.folder().has_folder_name())
        emit renameFolderItem(update.folder());
}

void DocumentBrowserView::redescribeFolderHandler(const std::string& request)
{
    qelt::data::UpdateFolderRequest update;
    if (update.ParseFromString(request) && update.folder().has_folder_description())
        emit redescribeFolderItem(update.folder());
}

void DocumentBrowserView::moveFolderHandler(const std::string& request)
{
    qelt::data::UpdateFolderRequest update;
    int current = 0;
    if (!update.ParseFromString(request) || !currentFolderId(current))
        return;
    const qelt::data::Folder& folder = update.folder();
    if (current == folder.folder_id())
        return;
    if (current == folder.folder_parent_id())
        listMoved(op::SelectFolder, folder.folder_id());
    else
        emit removeFolderItem(folder.folder_id());
}

void DocumentBrowserView::updateDocumentReplyHandler(common::Opcode, common::Opcode minorOpcode,
    const std::string& request, const std::string& reply, const RequestLedger::Asked& asked)
{
    qelt::data::UpdateDocumentRequest update;
    if (!update.ParseFromString(request))
        return;
    const qelt::data::Document& document = update.document();
    qelt::data::UpdateDocumentReply updated;
    const bool parsed = updated.ParseFromString(reply);
    if (parsed && judged().verdict == RequestLedger::Verdict::Done
        && carriesId(document.has_document_id(), document.document_id())) {
        updateDocumentHandler(request);
        showStoredDocument(asked, document.document_id());
        if (minorOpcode == tag::MoveDocument)
            moveDocumentHandler(request);
        return;
    }
    // Another session deleted the document: the whole client learns it, its row goes.
    if (judged().recordGone)
        announceGone(GoneRecord::document(document.document_id()));
    if (parsed && updated.sql_diag_rec().sqlc() == common::sqlstate::UniqueViolation)
        tellRefusal(asked,
            tr("DocumentAlreadyExists")
                .arg(document.has_document_name() ? shown(document.document_name()) : askedName(asked)));
    else
        tellRefusal(asked, tr("DocumentNotChanged").arg(askedName(asked, shown(document.document_name()))),
            whyNotDone(judged().why));
}

void DocumentBrowserView::updateDocumentHandler(const std::string& request)
{
    qelt::data::UpdateDocumentRequest update;
    if (update.ParseFromString(request))
        emit updateDocumentItem(update.document());
}

void DocumentBrowserView::moveDocumentHandler(const std::string& request)
{
    qelt::data::UpdateDocumentRequest update;
    int current = 0;
    if (!update.ParseFromString(request) || !currentFolderId(current))
        return;
    const qelt::data::Document& document = update.document();
    if (current == document.document_folder_id())
        listMoved(op::SelectDocument, document.document_id());
    else
        emit removeDocumentItem(document.document_id());
}

void DocumentBrowserView::listMoved(common::Opcode selectOpcode, int id)
{
    // A move names only the record and where it went: the record that arrived in the open
    // folder is read from the server, as a listing of that folder would, and added when it comes.
    if (selectOpcode == op::SelectFolder) {
        if (m_mainPane->hasItem(FolderItemType, id))
            return;
        qelt::data::SelectFolderRequest request;
        request.set_folder_id(id);
        requests().sendAndWait(op::SelectFolder, common::tag::OpenFolder, request);
    } else {
        if (m_mainPane->hasItem(DocumentItemType, id))
            return;
        qelt::data::SelectDocumentRequest request;
        request.set_document_id(id);
        requests().sendAndWait(op::SelectDocument, common::tag::OpenFolder, request);
    }
}

void DocumentBrowserView::deleteFolderReplyHandler(common::Opcode, common::Opcode, const std::string& request,
    const std::string& reply,
    const RequestLedger::Asked& asked)
{
    qelt::data::DeleteFolderRequest remove;
    if (!remove.ParseFromString(request))
        return;
    qelt::data::DeleteFolderReply removed;
    const bool parsed = removed.ParseFromString(reply);
    if (parsed && judged().verdict == RequestLedger::Verdict::Done
        && carriesId(remove.has_folder_id(), remove.folder_id())) {
        emit removeFolderItem(remove.folder_id());
        return;
    }
    // Another session deleted it first: what the user asked for is so.
    if (judged().recordGone) {
        announceGone(GoneRecord::folder(remove.folder_id()));
        return;
    }
    const QString name = askedName(asked, shown(remove.folder_name()));
    if (parsed && removed.sql_diag_rec().sqlc() == common::sqlstate::ForeignKeyViolation)
        tellRefusal(asked, tr("CannotDeleteNonEmptyFolder"), name);
    else
        tellRefusal(asked, tr("FolderNotDeleted").arg(name),
            whyNotDone(judged().why));
}

void DocumentBrowserView::deleteDocumentReplyHandler(common::Opcode, common::Opcode minorOpcode,
    const std::string& request, const std::string& reply, const RequestLedger::Asked& asked)
{
    if (minorOpcode != tag::Plain)
        return;
    qelt::data::DeleteDocumentRequest remove;
    if (!remove.ParseFromString(request))
        return;
    qelt::data::DeleteDocumentReply removed;
    const bool parsed = removed.ParseFromString(reply);
    if (parsed && judged().verdict == RequestLedger::Verdict::Done
        && carriesId(remove.has_document_id(), remove.document_id())) {
        emit removeDocumentItem(remove.document_id());
        return;
    }
    // Another session deleted it first: what the user asked for is so.
    if (judged().recordGone) {
        announceGone(GoneRecord::document(remove.document_id()));
        return;
    }
    tellRefusal(asked, tr("DocumentNotDeleted").arg(askedName(asked, shown(remove.document_name()))),
        whyNotDone(judged().why));
}

void DocumentBrowserView::openDocumentReplyHandler(common::Opcode majorOpcode, common::Opcode,
    const std::string& request, const std::string& reply, const RequestLedger::Asked& asked)
{
    // The editor's manager opens the requested document of a select, or of exactly one key to
    // it; a reply without it opened nothing.
    QString why;
    if (majorOpcode == op::SelectDocument) {
        qelt::data::SelectDocumentRequest select;
        qelt::data::SelectDocumentReply documents;
        why = whyNotRead(judged(), reply, documents);
        if (why.isEmpty()
            && (!select.ParseFromString(request)
                || !recordids::Requested(documents.document(), select.document_id(), documentIdOf)))
            why = replyreason::notFound();
    } else {
        qelt::data::SelectDocumentKeyRequest select;
        qelt::data::SelectDocumentKeyReply keys;
        why = whyNotRead(judged(), reply, keys);
        if (why.isEmpty()
            && (!select.ParseFromString(request) || keys.document_key_size() != 1
                || !recordids::Requested(
                    keys.document_key(), select.document_key_document_id(), documentKeyDocumentIdOf)))
            why = replyreason::notFound();
    }
    if (why.isEmpty())
        return;
    // A key's document is told of by the key opener that asked, while it waits for its verdict.
    if (majorOpcode == op::SelectDocumentKey && asked && requests().settle(*asked, why))
        return;
    tellRefusal(asked, tr("DocumentNotOpened").arg(askedName(asked)), why);
}

void DocumentBrowserView::keyringReplyHandler(common::Opcode majorOpcode, common::Opcode, const std::string&,
    const std::string& reply,
    const RequestLedger::Asked& asked)
{
    // The keyring's manager opens a keyring only for a listing the server gave, with the keys it
    // holds; for any other reply this browser says why none opened.
    qelt::data::SelectFolderKeyReply folderKeys;
    qelt::data::SelectDocumentKeyReply documentKeys;
    const QString why = majorOpcode == op::SelectFolderKey
        ? whyNotRead(judged(), reply, folderKeys)
        : whyNotRead(judged(), reply, documentKeys);
    if (why.isEmpty())
        return;
    tellRefusal(asked, tr("KeyringNotOpened").arg(askedName(asked)), why);
}

void DocumentBrowserView::pasteDocumentReplyHandler(common::Opcode, common::Opcode,
    const std::string& request, const std::string& reply, const RequestLedger::Asked& asked)
{
    qelt::data::SelectDocumentRequest select;
    qelt::data::SelectDocumentReply documents;
    if (!select.ParseFromString(request))
        return;
    if (const QString why = whyNotRead(judged(), reply, documents);
        !why.isEmpty()) {
        tellRefusal(asked, tr("DocumentNotPastedBecause").arg(askedName(asked)), why);
        return;
    }
    const qelt::data::Document* pasted = nullptr;
    for (const qelt::data::Document& document : documents.document()) {
        if (document.has_document_id() && document.document_id() == select.document_id())
            pasted = &document;
    }
    if (!pasted) {
        tellRefusal(asked, tr("DocumentNotPasted").arg(askedName(asked)), replyreason::notFound());
        return;
    }
    // The browser copies only the user's own documents, so a paste copies nothing else: a
    // document lent to him, even one he may read, is not his to duplicate, whatever the
    // clipboard names.
    if (!pasted->has_document_user_id()
        || pasted->document_user_id() != Registry::instance()->getUser().user_id()) {
        tellRefusal(asked, tr("DocumentNotPastedNotOwned").arg(askedName(asked)));
        return;
    }

    int current = 0;
    if (!currentFolderId(current) || DbId(current).null())
        return;
    const QString name = QStringLiteral("%1 - Copy (%2)")
                             .arg(shown(pasted->document_name()),
                                 QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz")));
    if (name.size() > MaximumPastedNameLength) {
        tellRefusal(
            asked, tr("PastedNameTooLong").arg(askedName(asked), QString::number(MaximumPastedNameLength)));
        return;
    }

    // The copy is the logged-on user's, made of the document as the server gave it to him.
    qelt::data::InsertDocumentRequest insert;
    qelt::data::Document* document = insert.mutable_document();
    const std::string now = nowUtcDbText();
    document->set_document_user_id(Registry::instance()->getUser().user_id());
    document->set_document_folder_id(current);
    document->set_document_name(name.toStdString());
    document->set_document_description(pasted->document_description());
    document->set_document_properties(pasted->document_properties());
    document->set_document_body(pasted->document_body());
    document->set_document_body_format(pasted->document_body_format());
    document->set_document_creation_date(now);
    document->set_document_modification_date(now);
    const qelt::data::SecurityDescriptor& from = pasted->document_security_descriptor();
    qelt::data::SecurityDescriptor* to = document->mutable_document_security_descriptor();
    to->set_active(from.active());
    to->set_active_region(from.active_region());
    to->set_active_from(from.active_from());
    to->set_active_to(from.active_to());
    to->set_audits(from.audits());
    to->set_password(from.password());
    to->set_permissions(from.permissions());
    to->set_session_duration(from.session_duration());
    to->set_expiration_date(from.expiration_date());
    to->set_expiration_action(from.expiration_action());
    // Sent under the paste's code, so that the reply tells this browser to record the paste.
    requests().sendAndWait(op::InsertDocument, common::tag::PasteDocument, insert, name);
}

void DocumentBrowserView::auditPaste(const qelt::data::Document& copy)
{
    // The paste's record, as the editor writes one for a paste: the document the clipboard's
    // content went into (the copy, with the id the server gave it) and how many bytes went in.
    qelt::data::LogEventPasteDocumentFromClipboardRequest audit;
    qelt::data::Document* document = audit.mutable_document();
    document->set_document_id(copy.document_id());
    document->set_document_folder_id(copy.document_folder_id());
    document->set_document_name(copy.document_name());
    audit.set_size(int(copy.document_body().size()));
    std::string payload;
    if (audit.SerializeToString(&payload))
        emit deliverRequest(op::LogEventPasteDocumentFromClipboard, tag::Plain, payload);
}

// Read-back.

AbstractMainWindow::ReadBack DocumentBrowserView::readBack(const RequestLedger::Request&)
{
    int current = 0;
    if (!currentFolderId(current))
        return ReadBack::LearntAll;
    qelt::data::SelectFolderRequest selectFolders;
    selectFolders.set_folder_parent_id(current);
    qelt::data::SelectFolderReply folders;
    qelt::data::SelectDocumentRequest selectDocuments;
    selectDocuments.set_document_folder_id(current);
    qelt::data::SelectDocumentReply documents;
    if (!directexchange::select(op::SelectFolder, selectFolders, folders).isEmpty()
        || !directexchange::select(op::SelectDocument, selectDocuments, documents).isEmpty()) {
        // The read failed as well: the next answer of the server tells.
        return ReadBack::Failed;
    }
    // The place may have changed while the reads ran.
    int shown = 0;
    if (!currentFolderId(shown) || shown != current)
        return ReadBack::LearntAll;
    QSet<int> storedFolders;
    for (const qelt::data::Folder* folder :
        recordids::Listable(folders.folder(), folderIdOf, "DocumentBrowserView: folders read back")) {
        storedFolders.insert(folder->folder_id());
        if (m_mainPane->hasItem(FolderItemType, folder->folder_id())) {
            emit renameFolderItem(*folder);
            emit redescribeFolderItem(*folder);
        } else {
            emit addFolderItem(*folder);
        }
    }
    QSet<int> storedDocuments;
    for (const qelt::data::Document* document :
        recordids::Listable(documents.document(), documentIdOf, "DocumentBrowserView: documents read back")) {
        storedDocuments.insert(document->document_id());
        if (m_mainPane->hasItem(DocumentItemType, document->document_id()))
            emit updateDocumentItem(*document);
        else
            emit addDocumentItem(*document);
    }
    QList<int> goneFolders;
    QList<int> goneDocuments;
    for (int row = 0; row < m_mainPane->count(); ++row) {
        const QListWidgetItem* item = m_mainPane->item(row);
        if (item->type() == FolderItemType) {
            const int id = item->data(FolderRole).value<qelt::data::Folder>().folder_id();
            if (!storedFolders.contains(id))
                goneFolders << id;
        } else if (item->type() == DocumentItemType) {
            const int id = item->data(DocumentRole).value<qelt::data::Document>().document_id();
            if (!storedDocuments.contains(id))
                goneDocuments << id;
        }
    }
    // Those the store no longer holds may have gone elsewhere (a move), or be gone: the store
    // tells, and the whole client learns what is gone.
    for (const int id : goneFolders) {
        storedrecord::Missing missing;
        if (!storedrecord::folderNow(id, &missing) && missing.gone)
            announceGone(GoneRecord::folder(id));
        else
            emit removeFolderItem(id);
    }
    for (const int id : goneDocuments) {
        storedrecord::Missing missing;
        if (!storedrecord::documentNow(id, &missing) && missing.gone)
            announceGone(GoneRecord::document(id));
        else
            emit removeDocumentItem(id);
    }
    return ReadBack::LearntAll;
}

void DocumentBrowserView::recordGone(const GoneRecord& record)
{
    if (record.kind == GoneRecord::Kind::Document)
        emit removeDocumentItem(record.id);
    else if (record.kind == GoneRecord::Kind::Folder)
        emit removeFolderItem(record.id);
}
