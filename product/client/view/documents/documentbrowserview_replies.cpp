// The document browser's answers and news: the listings that fill the panes, the answers to its
// own changes (told when not done), the news of what any window's write created, changed or
// ended, which every open browser applies, and the read-back of a write whose outcome is unknown.

#include "documentbrowserview.h"

#include "documentbrowserview_p.h"

#include "client/view/serverreply_p.h"
#include "client/view/storedrecord_p.h"
#include "core/lib/registry.h"
#include "core/proxy/folderkeyreader.h"
#include "database/lib/dbid.h"
#include "gui/itemdata.h"
#include "gui/linguist.h"
#include "gui/recordids.h"
#include "gui/replyreason.h"
#include "gui/window/actionjob.h"
#include "gui/window/directexchange.h"
#include "gui/window/listrows.h"
#include "gui/window/panenotice.h"
#include "gui/window/requestledger.h"
#include "network/exchangeflight.h"

#include "insertdocumentreply3.pb.h"
#include "insertdocumentrequest3.pb.h"
#include "logeventpastedocumentfromclipboardrequest3.pb.h"
#include "securitydescriptor3.pb.h"
#include "selectdocumentkeyreply3.pb.h"
#include "selectdocumentreply3.pb.h"
#include "selectdocumentrequest3.pb.h"
#include "selectfolderkeyreply3.pb.h"
#include "selectfolderreply3.pb.h"
#include "selectfolderrequest3.pb.h"

#include "sqlstate.h"

#include <QSet>
#include <QStatusBar>
#include <QTime>

#include <memory>
#include <optional>

using namespace documentbrowser;

namespace {

namespace op = common::opcode;
namespace tag = common::tag;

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

int folderKeyFolderIdOf(const qelt::data::FolderKey& key)
{
    return FolderKeyReader(key).folderId();
}

int documentKeyDocumentIdOf(const qelt::data::DocumentKey& key)
{
    return key.document_key_document().document_id();
}

} // namespace

// Listings.

void DocumentBrowserView::tellRefusal(const Answer& answer, const QString& text, const QString& details)
{
    if (tellIfCancelled(answer))
        return;
    // A write that went out without a reply is learnt from the store once the server answers:
    // the ledger kept it for the read-back.
    serverreply::ShowRefusal(this, text, details, answer.verdict());
}

bool DocumentBrowserView::listed(const Answer& answer, int place)
{
    // The user has opened another place meanwhile: this one is no longer shown.
    if (place != m_place)
        return false;
    // What the pane showed goes as what takes its place comes (the user's Cancel kills the job
    // before: what came stays, and the status line says it).
    clearShown();
    if (answer.done())
        return true;
    if (m_listingFailureTold)
        return false;
    m_listingFailureTold = true;
    // The pane says that it could not be read, rather than look like an empty folder.
    const QString why = answer.whyNotDone();
    panenotice::show(m_mainPane, Linguist::tr("ListingNotReadPane").arg(why));
    tellRefusal(answer, tr("ListingFailed"), why);
    return false;
}

void DocumentBrowserView::sendListings(const std::vector<Listing>& listings)
{
    const int sent = int(listings.size());
    m_listingsOnTheirWay += sent;
    // The job runs build before it returns: the listings are still there.
    ActionJob::run(
        this,
        [&listings](const std::shared_ptr<ActionJob>& job) {
            for (const Listing& listing : listings)
                listing.send(job);
        },
        [this, sent](const ActionJob::Result&) {
            m_listingsOnTheirWay -= sent;
            if (m_listingsOnTheirWay == 0)
                m_goneWhileListing.clear();
        });
}

bool DocumentBrowserView::wentWhileListed(GoneRecord::Kind kind, int id) const
{
    return m_goneWhileListing.count({kind, id}) > 0;
}

void DocumentBrowserView::showFolders(const Typed<qelt::data::SelectFolderReply>& answer)
{
    m_mainPane->listing().applyListed(
        answer, [](const auto& reply) -> const auto& { return reply.folder(); }, folderIdOf,
        "DocumentBrowserView: folders",
        [this](const qelt::data::Folder& folder) {
            if (!wentWhileListed(GoneRecord::Kind::Folder, folder.folder_id()))
                emit addFolderItem(folder);
        });
}

void DocumentBrowserView::showDocuments(const Typed<qelt::data::SelectDocumentReply>& answer)
{
    m_mainPane->listing().applyListed(
        answer, [](const auto& reply) -> const auto& { return reply.document(); }, documentIdOf,
        "DocumentBrowserView: documents",
        [this](const qelt::data::Document& document) {
            if (!wentWhileListed(GoneRecord::Kind::Document, document.document_id()))
                emit addDocumentItem(document);
        });
}

void DocumentBrowserView::showFolderKeys(const Typed<qelt::data::SelectFolderKeyReply>& answer)
{
    m_mainPane->listing().applyListed(
        answer, [](const auto& reply) -> const auto& { return reply.folder_key(); }, folderKeyFolderIdOf,
        "DocumentBrowserView: folder keys",
        [this](const qelt::data::FolderKey& key) {
            emit addFolderKeyItem(key);
            emit updateFolderKeyShortcutItem(key);
        });
}

void DocumentBrowserView::showDocumentKeys(const Typed<qelt::data::SelectDocumentKeyReply>& answer)
{
    m_mainPane->listing().applyListed(
        answer, [](const auto& reply) -> const auto& { return reply.document_key(); },
        documentKeyDocumentIdOf, "DocumentBrowserView: document keys",
        [this](const qelt::data::DocumentKey& key) { emit addDocumentKeyItem(key); });
}

// The answers to the browser's own changes. What the server did reaches every browser as news,
// this one included, before the answer; the answer tells what it did not do.

void DocumentBrowserView::folderChanged(const Answer& answer, int folderId, const QString& newName)
{
    if (answer.done()) {
        showStoredFolder(folderId);
        return;
    }
    // Another session deleted the folder: the whole client learns it, its row goes.
    announceIfGone(answer, GoneRecord::folder(folderId));
    if (answer.judged.state == common::sqlstate::UniqueViolation)
        tellRefusal(answer, tr("FolderAlreadyExists").arg(newName.isEmpty() ? answer.request.context : newName));
    else
        tellRefusal(answer, tr("FolderNotChanged").arg(answer.request.context), answer.whyNotDone());
}

void DocumentBrowserView::documentChanged(const Answer& answer, int documentId, const QString& newName)
{
    if (answer.done()) {
        showStoredDocument(documentId);
        return;
    }
    // Another session deleted the document: the whole client learns it, its row goes.
    announceIfGone(answer, GoneRecord::document(documentId));
    if (answer.judged.state == common::sqlstate::UniqueViolation)
        tellRefusal(
            answer, tr("DocumentAlreadyExists").arg(newName.isEmpty() ? answer.request.context : newName));
    else
        tellRefusal(answer, tr("DocumentNotChanged").arg(answer.request.context), answer.whyNotDone());
}

void DocumentBrowserView::learnIfFolderGone(const Answer& answer, int folderId)
{
    if (answer.judged.state != common::sqlstate::ForeignKeyViolation && !answer.judged.recordGone)
        return;
    // The refusal is told: the read is not the user's action any more, and holds no dialog.
    const ExchangeFlight::FollowUpScope followUp;
    storedrecord::folder(folderId).then(
        this, [this, folderId](const storedrecord::Stored<qelt::data::Folder>& stored) {
            if (!stored.record && stored.missing.gone)
                announceGone(GoneRecord::folder(folderId));
        });
}

// After its own change of a document or a folder the browser shows the record as the server
// stored it, with what other sessions changed in it since it was listed; the news showed the
// change itself first.
void DocumentBrowserView::showStoredDocument(int documentId)
{
    storedrecord::document(documentId).then(this, [this](const storedrecord::Stored<qelt::data::Document>& stored) {
        if (stored.record)
            emit updateDocumentItem(*stored.record);
    });
}

void DocumentBrowserView::showStoredFolder(int folderId)
{
    storedrecord::folder(folderId).then(this, [this](const storedrecord::Stored<qelt::data::Folder>& stored) {
        if (!stored.record)
            return;
        emit renameFolderItem(*stored.record);
        emit redescribeFolderItem(*stored.record);
    });
}

bool DocumentBrowserView::showsFolder(int folderId)
{
    int current = 0;
    return currentFolderId(current) && current == folderId;
}

// A move names only the record and where it went: the record that arrived in the open folder is
// read from the server, as a listing of that folder would read it, and added when it comes.
void DocumentBrowserView::listMovedFolder(int folderId)
{
    if (m_mainPane->hasItem(FolderItemType, folderId))
        return;
    storedrecord::folder(folderId).then(
        this, [this, place = m_place](const storedrecord::Stored<qelt::data::Folder>& stored) {
            if (place == m_place && stored.record && showsFolder(stored.record->folder_parent_id()))
                emit addFolderItem(*stored.record);
        });
}

void DocumentBrowserView::listMovedDocument(int documentId)
{
    if (m_mainPane->hasItem(DocumentItemType, documentId))
        return;
    storedrecord::document(documentId).then(
        this, [this, place = m_place](const storedrecord::Stored<qelt::data::Document>& stored) {
            if (place == m_place && stored.record && showsFolder(stored.record->document_folder_id()))
                emit addDocumentItem(*stored.record);
        });
}

// News: every browser applies what the server carried out, whichever window asked for it.

void DocumentBrowserView::recordNews(const RecordNotice& notice)
{
    if (notice.change == RecordNotice::Change::Gone) {
        removeGone(notice.ids);
        return;
    }
    const bool created = notice.change == RecordNotice::Change::Created;
    if (const auto* folder = notice.as<qelt::data::Folder>()) {
        if (!recordids::Valid(folder->folder_id()))
            return;
        if (created) {
            if (showsFolder(folder->folder_parent_id()))
                emit addFolderItem(*folder);
            return;
        }
        if (folder->has_folder_name())
            emit renameFolderItem(*folder);
        if (folder->has_folder_description())
            emit redescribeFolderItem(*folder);
        int current = 0;
        if (!folder->has_folder_parent_id() || !currentFolderId(current) || current == folder->folder_id())
            return;
        if (current == folder->folder_parent_id())
            listMovedFolder(folder->folder_id());
        else
            emit removeFolderItem(folder->folder_id());
    } else if (const auto* document = notice.as<qelt::data::Document>()) {
        if (!recordids::Valid(document->document_id()))
            return;
        if (created) {
            if (showsFolder(document->document_folder_id()))
                emit addDocumentItem(*document);
            return;
        }
        emit updateDocumentItem(*document);
        int current = 0;
        if (!document->has_document_folder_id() || !currentFolderId(current))
            return;
        if (current == document->document_folder_id())
            listMovedDocument(document->document_id());
        else
            emit removeDocumentItem(document->document_id());
    } else if (const auto* key = notice.as<qelt::data::DocumentKey>()) {
        // Opening a new key clears its mark: every browser that lists it shows it.
        if (!created)
            emit updateDocumentKeyItem(*key);
    }
}

void DocumentBrowserView::removeGone(const GoneRecord& record)
{
    if (m_listingsOnTheirWay > 0)
        m_goneWhileListing.insert({record.kind, record.id});
    if (record.kind == GoneRecord::Kind::Document) {
        emit removeDocumentItem(record.id);
    } else if (record.kind == GoneRecord::Kind::Folder) {
        int current = 0;
        const bool shown = currentFolderId(current) && current == record.id;
        const QString name = shown ? m_sidePane->getSelectedListWidgetItem()->text() : QString();
        emit removeFolderItem(record.id);
        // The folder shown is gone with what it held: nothing is left to act on, and nothing can
        // be made or pasted in it any more; the pane says so where its rows were.
        if (shown) {
            listrows::clearLater(m_mainPane);
            panenotice::show(m_mainPane, tr("FolderGonePane").arg(name));
            m_selection = Selection::Nothing;
            m_placeTakesNewItems = false;
            m_pasteFollowsClipboard = false;
            m_searchAllowed = false;
        }
    }
    updateActions();
}

// Pasting.

void DocumentBrowserView::pasteRead(const Typed<qelt::data::SelectDocumentReply>& answer, int documentId)
{
    const QString name = answer.request.context;
    if (!answer.done()) {
        tellRefusal(answer, tr("DocumentNotPastedBecause").arg(name), answer.whyNotDone());
        return;
    }
    const auto* documents = answer.reply();
    const qelt::data::Document* pasted
        = documents ? recordids::Requested(documents->document(), documentId, documentIdOf) : nullptr;
    if (!pasted) {
        tellRefusal(answer, tr("DocumentNotPasted").arg(name), replyreason::notFound());
        return;
    }
    // The browser copies only the user's own documents, so a paste copies nothing else: a
    // document lent to him, even one he may read, is not his to duplicate, whatever the
    // clipboard names.
    if (!pasted->has_document_user_id()
        || pasted->document_user_id() != Registry::instance()->getUser().user_id()) {
        tellRefusal(answer, tr("DocumentNotPastedNotOwned").arg(name));
        return;
    }

    int current = 0;
    if (!currentFolderId(current) || DbId(current).null())
        return;
    const QString copyName = QStringLiteral("%1 - Copy (%2)")
                                 .arg(shown(pasted->document_name()),
                                     QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz")));
    if (copyName.size() > MaximumPastedNameLength) {
        tellRefusal(answer, tr("PastedNameTooLong").arg(name, QString::number(MaximumPastedNameLength)));
        return;
    }

    // The copy is the logged-on user's, made of the document as the server gave it to him.
    qelt::data::InsertDocumentRequest insert;
    qelt::data::Document* document = insert.mutable_document();
    const std::string now = nowUtcDbText();
    document->set_document_user_id(Registry::instance()->getUser().user_id());
    document->set_document_folder_id(current);
    document->set_document_name(copyName.toStdString());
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
    // The copy's row comes with the news of it; the paste is recorded once the server inserted
    // the copy, with the id it gave it.
    requests()
        .send(tag::PasteDocument, insert, copyName, placeReadBack())
        .then(this, [this, copy = *document](const Typed<qelt::data::InsertDocumentReply>& inserted) {
            const auto* reply = inserted.reply();
            if (!inserted.done() || !reply || !recordids::Valid(reply->document_id())) {
                documentInserted(inserted, copy.document_folder_id());
                return;
            }
            qelt::data::Document made = copy;
            made.set_document_id(reply->document_id());
            auditPaste(made);
        });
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

RequestLedger::ReadBack DocumentBrowserView::placeReadBack()
{
    return [this](std::function<void(ReadBack)> learnt) { readBackPlace(std::move(learnt)); };
}

void DocumentBrowserView::readBackPlace(std::function<void(ReadBack)> learnt)
{
    int current = 0;
    if (!currentFolderId(current)) {
        learnt(ReadBack::LearntAll);
        return;
    }
    // The folders and the documents of the place are read together, as one job, and laid out
    // once both are in, folders first.
    struct Read
    {
        std::optional<Typed<qelt::data::SelectFolderReply>> folders;
        std::optional<Typed<qelt::data::SelectDocumentReply>> documents;
    };
    const auto read = std::make_shared<Read>();
    const auto both = [this, read, learnt, current, place = m_place](const ActionJob::Result& result) {
        // The user's Cancel gave the reads up: the next answer of the server tells.
        if (result.cancelled || !read->folders || !read->documents) {
            learnt(ReadBack::Failed);
            return;
        }
        const auto* folders = read->folders->reply();
        const auto* documents = read->documents->reply();
        if (!read->folders->done() || !read->documents->done() || !folders || !documents) {
            // The read failed as well: the next answer of the server tells.
            learnt(ReadBack::Failed);
            return;
        }
        // The place may have changed while the reads ran: what it shows now was listed since.
        if (place != m_place || !showsFolder(current)) {
            learnt(ReadBack::LearntAll);
            return;
        }
        // What the store holds is laid over the whole listing of the place.
        m_mainPane->listing().finish();
        QSet<int> storedFolders;
        directexchange::forEachListed(
            *read->folders, [](const auto& reply) -> const auto& { return reply.folder(); }, folderIdOf,
            "DocumentBrowserView: folders read back",
            [&](const qelt::data::Folder& folder) {
                storedFolders.insert(folder.folder_id());
                if (m_mainPane->hasItem(FolderItemType, folder.folder_id())) {
                    emit renameFolderItem(folder);
                    emit redescribeFolderItem(folder);
                } else {
                    emit addFolderItem(folder);
                }
            });
        QSet<int> storedDocuments;
        directexchange::forEachListed(
            *read->documents, [](const auto& reply) -> const auto& { return reply.document(); }, documentIdOf,
            "DocumentBrowserView: documents read back",
            [&](const qelt::data::Document& document) {
                storedDocuments.insert(document.document_id());
                if (m_mainPane->hasItem(DocumentItemType, document.document_id()))
                    emit updateDocumentItem(document);
                else
                    emit addDocumentItem(document);
            });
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
        // Those the store no longer holds here may have gone elsewhere (a move), or be gone: the
        // store tells, and the whole client learns what is gone.
        for (const int id : goneFolders) {
            emit removeFolderItem(id);
            storedrecord::folder(id).then(this, [this, id](const storedrecord::Stored<qelt::data::Folder>& stored) {
                if (!stored.record && stored.missing.gone)
                    announceGone(GoneRecord::folder(id));
            });
        }
        for (const int id : goneDocuments) {
            emit removeDocumentItem(id);
            storedrecord::document(id).then(
                this, [this, id](const storedrecord::Stored<qelt::data::Document>& stored) {
                    if (!stored.record && stored.missing.gone)
                        announceGone(GoneRecord::document(id));
                });
        }
        learnt(ReadBack::LearntAll);
    };
    qelt::data::SelectFolderRequest selectFolders;
    selectFolders.set_folder_parent_id(current);
    qelt::data::SelectDocumentRequest selectDocuments;
    selectDocuments.set_document_folder_id(current);
    ActionJob::run(
        this,
        [read, &selectFolders, &selectDocuments](const std::shared_ptr<ActionJob>& job) {
            using Folders = AnswerTo<qelt::data::SelectFolderRequest>;
            using Documents = AnswerTo<qelt::data::SelectDocumentRequest>;
            job->addInOrder<Folders>(directexchange::send(selectFolders),
                [read](const Folders& answer) { read->folders = answer; });
            job->addInOrder<Documents>(directexchange::send(selectDocuments),
                [read](const Documents& answer) { read->documents = answer; });
        },
        both);
}
