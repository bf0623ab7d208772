// Folders, documents with their revisions and deleted documents, and web pages: who reaches them
// and how a write changes them.

#include "support/server/store.h"

#include "support/server/criteria.h"
#include "support/server/store_p.h"

#include "security/crypto.h"

#include "deletedocumentreply3.pb.h"
#include "deletedocumentrequest3.pb.h"
#include "deletedocumentwebpagereply3.pb.h"
#include "deletedocumentwebpagerequest3.pb.h"
#include "deletefolderreply3.pb.h"
#include "deletefolderrequest3.pb.h"
#include "insertdocumentreply3.pb.h"
#include "insertdocumentrequest3.pb.h"
#include "insertdocumentwebpagerequest3.pb.h"
#include "insertfolderreply3.pb.h"
#include "insertfolderrequest3.pb.h"
#include "selectdocumentreply3.pb.h"
#include "selectdocumentrequest3.pb.h"
#include "selectdocumentwebpagereply3.pb.h"
#include "selectdocumentwebpagerequest3.pb.h"
#include "selectfolderreply3.pb.h"
#include "selectfolderrequest3.pb.h"
#include "updatedocumentreply3.pb.h"
#include "updatedocumentrequest3.pb.h"
#include "updatedocumentwebpagereply3.pb.h"
#include "updatedocumentwebpagerequest3.pb.h"
#include "updatefolderreply3.pb.h"
#include "updatefolderrequest3.pb.h"

#include <set>

namespace talvessa::test {

using namespace qelt::data;
using namespace storage;

namespace {

// Permission bit of a document key that lets its holder save the document.
constexpr int UpdatePermission = 1 << 1;

} // namespace

// ---------------------------------------------------------------- folders

std::optional<Folder> Store::Impl::folder(int id)
{
    // The result is empty when no row has the id. The handlers test for that to tell a missing
    // folder from one that belongs to somebody else.
    return recordOf<Folder>("SELECT record FROM folders WHERE id = ?", id);
}

int Store::Impl::folderOwner(int id)
{
    return integerOf("SELECT user_id FROM folders WHERE id = ?", id);
}

int Store::Impl::folderParent(int id)
{
    // A top folder has a NULL parent. COALESCE turns it into 0, the value that ends the climbs in
    // mayRead() and isBelow().
    return integerOf("SELECT COALESCE(parent_id, 0) FROM folders WHERE id = ?", id);
}

// A user reaches a folder he owns, an unowned one, and one lent to him with a folder key on it or
// on a folder above it.
bool Store::Impl::mayRead(int userId, int folderId)
{
    // Ownership counts for the folder itself and is not inherited: owning a parent does not open a
    // child that belongs to another user. Only keys are looked for further up.
    if (mayChange(folderOwner(folderId), userId))
        return true;
    std::set<int> seen;
    // Climbs from the folder to the top and stops at the first key. With folder 7 in 3 in 1 and a
    // key on 3, the loop tries 7, then 3, and grants access to 7. The set of seen ids ends the
    // climb if the parents form a ring, which seeds can create because they skip the foreign-key
    // checks.
    for (int id = folderId; id != 0 && seen.insert(id).second; id = folderParent(id)) {
        if (folderKey(id, userId))
            return true;
    }
    return false;
}

// True when folder lies in the tree of root (or is root).
bool Store::Impl::isBelow(int folderId, int root)
{
    std::set<int> seen;
    // The climb starts at folderId, so the argument order matters: with 9 in 4 in 1, isBelow(9, 4)
    // is true and isBelow(4, 9) is false. A folderId of 0 never enters the loop and gives false.
    for (int id = folderId; id != 0 && seen.insert(id).second; id = folderParent(id)) {
        if (id == root)
            return true;
    }
    return false;
}

// The folder and, when asked, the folders below it.
std::vector<int> Store::Impl::foldersBelow(int folderId, bool deep)
{
    std::vector<int> found {folderId};
    // The vector is both the result and the queue of a breadth-first walk: each folder found is
    // later asked for its own children. With 2 and 3 in 1, and 5 in 2, the result is 1, 2, 3, 5.
    // The loop uses an index because push_back may move the elements and would invalidate
    // iterators. Without deep it does not run, and the starting folder is returned even if no such
    // row exists.
    for (std::size_t i = 0; deep && i < found.size(); ++i) {
        Statement select(db, "SELECT id FROM folders WHERE parent_id = ? ORDER BY id");
        select.bind(found[i]);
        while (select.next()) {
            // A folder already found is not queued again, so a ring of parents cannot keep the
            // walk going for ever.
            if (!contains(found, select.integer(0)))
                found.push_back(select.integer(0));
        }
    }
    return found;
}

// Shared by insertFolder() and the seeding addFolder(). It checks neither ownership nor the name,
// so a caller that serves a request must do that first.
storage::Outcome Store::Impl::putFolder(Folder record)
{
    Statement insert(db, "INSERT INTO folders(id, user_id, parent_id, name, record) VALUES(?, ?, ?, ?, ?)");
    insert.bindReference(record.folder_id())
        .bind(record.folder_user_id())
        .bindReference(record.folder_parent_id())
        .bind(record.folder_name())
        .bindRecord(record);
    // selectFolders() sends the stored record back as it stands, so the id has to be inside the
    // record as well as in its column. The getter and setter are passed along for that purpose.
    return insertKeepingId(insert, record, &Folder::folder_id, &Folder::set_folder_id, "folders");
}

ServerReply Store::Impl::selectFolders(int me, const ServerRequest& request)
{
    return handle<SelectFolderRequest, SelectFolderReply>(
        request, [&](const SelectFolderRequest& select, SelectFolderReply& reply) {
            // A folder id takes precedence: when the request carries both ids, the parent id is
            // ignored. With neither, the reply stays empty.
            const bool one = select.has_folder_id();
            if (!one && !select.has_folder_parent_id())
                return;
            Statement query(db,
                one ? "SELECT record, id FROM folders WHERE id = ?"
                    : "SELECT record, id FROM folders WHERE parent_id = ? ORDER BY id");
            query.bind(one ? select.folder_id() : select.folder_parent_id());
            while (query.next()) {
                // Each row is judged on its own, and one that the user may not read is dropped
                // without a word. The caller therefore cannot tell a forbidden folder from one
                // that does not exist.
                if (!contains(select.exclude_folder_id(), query.integer(1)) && mayRead(me, query.integer(1)))
                    *reply.add_folder() = query.record<Folder>(0);
            }
        });
}

ServerReply Store::Impl::insertFolder(int me, const ServerRequest& request)
{
    return handle<InsertFolderRequest, InsertFolderReply>(
        request, [&](const InsertFolderRequest& insert, InsertFolderReply& reply) {
            Folder record = insert.folder();
            // The client does not choose the id. Clearing it before putFolder() makes the store
            // assign a fresh one, which withId() then puts into the reply.
            record.clear_folder_id();
            if (!ownsFolder(me, record.folder_parent_id()))
                return Outcome::notOwner();
            // Set after the parent check and over anything the payload says: a new folder belongs
            // to the user who creates it.
            record.set_folder_user_id(me);
            // SQLite tells an empty string from NULL, so a NOT NULL column would accept it. The
            // check is made by hand and answers with the SQLSTATE of a null violation.
            if (record.folder_name().empty())
                return Outcome::refused("23502", "a folder needs a name");
            return withId(
                reply, &InsertFolderReply::set_folder_id, transaction([&] { return putFolder(record); }));
        });
}

ServerReply Store::Impl::updateFolder(int me, const ServerRequest& request)
{
    return handle<UpdateFolderRequest, UpdateFolderReply>(
        request, [&](const UpdateFolderRequest& update, UpdateFolderReply&) {
            const std::optional<Folder> current = folder(update.folder().folder_id());
            if (!current)
                return Outcome::notFound();
            if (!mayChange(current->folder_user_id(), me))
                return Outcome::notOwner();
            Folder changed = *current;
            // The merge puts the fields that the request carries over the stored ones and leaves
            // the rest alone, so a rename need not repeat the parent or the description.
            changed.MergeFrom(update.folder());
            // The merge may have brought in another owner from the request, so the stored one is
            // put back. The UPDATE below does not write the user_id column either, which keeps the
            // column and the record in step.
            changed.set_folder_user_id(current->folder_user_id());
            // The target parent is checked only when the folder really moves. A user can thus
            // rename his folder even where it lies in a parent that he does not own.
            if (changed.folder_parent_id() != current->folder_parent_id()
                && !ownsFolder(me, changed.folder_parent_id()))
                return Outcome::notOwner();
            // Climbs from the new parent through the tree as it is still stored. If 5 lies in 2,
            // moving 2 into 5 climbs from 5 to 2, meets the folder being moved and is refused.
            // Without this the two would become each other's parents and drop out of the tree.
            // 23514 is the SQLSTATE of a check violation.
            if (isBelow(changed.folder_parent_id(), changed.folder_id()))
                return Outcome::refused("23514", "a folder cannot move into itself");
            Statement write(db, "UPDATE folders SET parent_id = ?, name = ?, record = ? WHERE id = ?");
            write.bindReference(changed.folder_parent_id())
                .bind(changed.folder_name())
                .bindRecord(changed)
                .bind(changed.folder_id());
            return commit(write);
        });
}

ServerReply Store::Impl::deleteFolder(int me, const ServerRequest& request)
{
    return handle<DeleteFolderRequest, DeleteFolderReply>(
        request, [&](const DeleteFolderRequest& remove, DeleteFolderReply&) {
            // Existence is tested before ownership, so a folder that is gone is reported as not
            // found instead of as somebody else's.
            if (!folder(remove.folder_id()))
                return Outcome::notFound();
            if (!ownsFolder(me, remove.folder_id()))
                return Outcome::notOwner();
            // The foreign keys of the sub-folders and documents refuse a folder that is not empty.
            Statement write(db, "DELETE FROM folders WHERE id = ?");
            write.bind(remove.folder_id());
            return commit(write);
        });
}

// ---------------------------------------------------------------- documents

std::optional<Store::Impl::StoredDocument> Store::Impl::document(int id)
{
    // The stored record has no period of its own; the start comes from sys_from. The current
    // revision has not ended, which is expressed by MaxTimestamp as its end.
    Statement select(db, "SELECT record, user_id, sys_from FROM documents WHERE id = ?");
    select.bind(id);
    if (!select.next())
        return std::nullopt;
    return StoredDocument {withPeriod(select.record<Document>(0), select.text(2), MaxTimestamp),
        select.integer(1), select.text(2)};
}

bool Store::Impl::ownsDocument(int me, int documentId)
{
    const std::optional<StoredDocument> current = document(documentId);
    // A missing document counts as not owned. The web page handlers that rely on this answer alike
    // for an unknown document and for another user's.
    return current && mayChange(current->owner, me);
}

// The counterpart of the clear_sys_period() calls in the writers: periods live in the columns, and
// each reader puts them back into its own copy of the record. Storing them in the record too would
// leave a stale end there once a revision is replaced.
Document Store::Impl::withPeriod(Document record, const std::string& from, const std::string& to)
{
    record.mutable_sys_period()->set_from(from);
    record.mutable_sys_period()->set_to(to);
    return record;
}

// The caller supplies the start of the first period: insertDocument() passes the current time,
// while a seed may pass a start of its own choosing.
storage::Outcome Store::Impl::putDocument(Document record, const std::string& from)
{
    record.clear_sys_period();
    Statement insert(
        db, "INSERT INTO documents(id, user_id, folder_id, name, sys_from, record) VALUES(?, ?, ?, ?, ?, ?)");
    insert.bindReference(record.document_id())
        .bind(record.document_user_id())
        .bind(record.document_folder_id())
        .bind(record.document_name())
        .bind(from)
        .bindRecord(record);
    return insertKeepingId(insert, record, &Document::document_id, &Document::set_document_id, "documents");
}

// Replaces the current revision of a document: the one it replaces becomes a revision that ended
// now.
storage::Outcome Store::Impl::reviseDocument(const StoredDocument& current, Document changed)
{
    // One timestamp both ends the old revision and starts the new one, so the periods meet without
    // a gap or an overlap. If the current revision began at 10 and a save comes at 20, the old one
    // is kept as 10 to 20 and the document now starts at 20. Two calls of now() would give two
    // different times.
    const std::string at = now();
    changed.clear_sys_period();
    Statement keep(db, "INSERT INTO revisions(document_id, sys_from, sys_to, record) VALUES(?, ?, ?, ?)");
    Document previous = current.record;
    previous.clear_sys_period();
    // The start is taken from current.from, since the period has just been cleared from the copy
    // of the record.
    keep.bind(current.record.document_id()).bind(current.from).bind(at).bindRecord(previous);
    // The two writes belong together: a kept revision without the update would duplicate the
    // current text in the history. The callers run this function inside transaction(), and a
    // failed first step returns before the document is touched.
    Outcome outcome = run(keep);
    if (!outcome.ok())
        return outcome;
    Statement update(
        db, "UPDATE documents SET folder_id = ?, name = ?, sys_from = ?, record = ? WHERE id = ?");
    // The owner column is not written. Both paths of updateDocument() keep the owner, so the
    // column still agrees with the record.
    update.bind(changed.document_folder_id())
        .bind(changed.document_name())
        .bind(at)
        .bindRecord(changed)
        .bind(current.record.document_id());
    return run(update);
}

// The document and its revisions move to the deleted documents; its keys and web pages go with
// it.
storage::Outcome Store::Impl::moveToDeleted(const StoredDocument& current)
{
    // The time of deletion, which becomes the end of the last revision. Like reviseDocument(),
    // this function makes several writes that must stand or fall together, so it is called inside
    // transaction().
    const std::string at = now();
    const int id = current.record.document_id();
    Statement keep(db,
        "INSERT INTO deleted_documents(document_id, user_id, sys_from, sys_to, record) "
        "SELECT document_id, ?, sys_from, sys_to, record FROM revisions WHERE document_id = ?");
    // The first placeholder is the owner and the second the document. Revisions have no owner
    // column, so the copy adds the document's owner to each row; selectDocuments() later judges
    // access to deleted documents by that column alone.
    keep.bind(current.owner).bind(id);
    Outcome kept = run(keep);
    if (!kept.ok())
        return kept;
    Document last = current.record;
    last.clear_sys_period();
    Statement keepLast(db,
        "INSERT INTO deleted_documents(document_id, user_id, sys_from, sys_to, record) VALUES(?, ?, ?, ?, "
        "?)");
    // The current revision is not in the revisions table and needs an insert of its own. It ends
    // at the deletion time, later than the revisions before it, and so it is the row that the
    // MAX(sys_to) queries pick as the last.
    keepLast.bind(id).bind(current.owner).bind(current.from).bind(at).bindRecord(last);
    kept = run(keepLast);
    if (!kept.ok())
        return kept;
    // This comes after both copies because it removes their source. It names no table but
    // documents; the removal of what hangs on the document is left to the schema.
    Statement write(db, "DELETE FROM documents WHERE id = ?");
    write.bind(id);
    return run(write);
}

ServerReply Store::Impl::selectDocuments(int me, const ServerRequest& request)
{
    return handle<SelectDocumentRequest, SelectDocumentReply>(
        request, [&](const SelectDocumentRequest& select, SelectDocumentReply& reply) {
            // Without a period the bounds cover all of time, so the queries for deleted documents
            // need no separate form for that case.
            const std::string from
                = select.has_sys_period() ? select.sys_period().from() : std::string(MinTimestamp);
            const std::string to
                = select.has_sys_period() ? select.sys_period().to() : std::string(MaxTimestamp);
            // Every document passes through this filter on its way into the reply, whichever
            // branch found it: the excluded ids and the request's search criteria apply to
            // current, earlier and deleted revisions alike.
            auto add = [&](const Document& document) {
                if (!contains(select.exclude_document_id(), document.document_id())
                    && documentMatches(select, document))
                    *reply.add_document() = document;
            };
            auto addRevisions = [&](Statement& query) {
                while (query.next())
                    add(withPeriod(query.record<Document>(0), query.text(1), query.text(2)));
            };
            // Deleted documents are handled first and never mixed with live ones. They are matched
            // by owner: the user's own rows and those with owner 0. The folder plays no part in
            // the access check here.
            if (select.select_deleted_documents()) {
                if (select.has_document_id()) {
                    // Every revision of one deleted document.
                    Statement query(db,
                        "SELECT record, sys_from, sys_to FROM deleted_documents WHERE document_id = ? AND "
                        "user_id IN (0, ?) AND sys_from <= ? AND sys_to >= ? ORDER BY sys_from");
                    // The bounds are bound crosswise, to before from: two periods meet when each
                    // starts no later than the other ends. Both ends count here, so a revision
                    // from 5 to 10 is found by a request for 10 to 20.
                    query.bind(select.document_id()).bind(me).bind(to).bind(from);
                    addRevisions(query);
                } else {
                    // The last revision of every document deleted within the period, whose ends the user
                    // gives in whole seconds.
                    Statement query(db,
                        "SELECT record, sys_from, sys_to FROM deleted_documents d WHERE user_id IN (0, ?) "
                        "AND substr(sys_to, 1, 19) >= substr(?, 1, 19) AND substr(sys_to, 1, 19) <= "
                        "substr(?, 1, 19) "
                        "AND sys_to = (SELECT MAX(sys_to) FROM deleted_documents "
                        "WHERE document_id = d.document_id) ORDER BY sys_to");
                    // Here from comes before to, unlike in the query above. Cutting the times to
                    // 19 characters drops the fraction of a second: a deletion at 12:00:00.500000
                    // would sort after a bound of 12:00:00 and be missed, but cut to whole seconds
                    // the two are equal. The period is tested against the last revision alone, so
                    // a document deleted after the period is left out even if an earlier revision
                    // ended within it.
                    query.bind(me).bind(from).bind(to);
                    addRevisions(query);
                }
                return;
            }
            if (select.has_document_id()) {
                const std::optional<StoredDocument> current = document(select.document_id());
                // The user needs the document itself or read access to its folder, which includes
                // a folder key further up. Otherwise the reply stays empty, the same as for a
                // document that does not exist.
                if (!current
                    || !(mayChange(current->owner, me) || mayRead(me, current->record.document_folder_id())))
                    return;
                // No period means the present: the current revision alone, without its history.
                if (!select.has_sys_period()) {
                    add(current->record);
                    return;
                }
                // The earlier revisions whose period meets the one asked for (all of them for all of
                // time); a period of one instant names the revision that starts then, as the server sent
                // its start.
                const bool allOfTime = from <= MinTimestamp && to >= MaxTimestamp;
                // Equal bounds cannot be treated as an ordinary range: the range test would find
                // the revision in force at that moment, whereas this request names the one that
                // starts exactly then.
                const bool instant = from == to;
                Statement query(db,
                    "SELECT record, sys_from, sys_to FROM revisions WHERE document_id = ? AND (? OR (? AND "
                    "sys_from = ?) OR (NOT ? AND sys_from <= ? AND sys_to > ?)) ORDER BY sys_from");
                // The two flags choose which part of the condition applies, and the seven values
                // must keep the order of the placeholders. With revisions from 10 to 20 and from
                // 20 to 30, a request for 20 to 25 finds the second alone, because the first fails
                // 20 > 20. An instant of 20 also finds the second, by its start. For all of time
                // both come back.
                query.bind(select.document_id())
                    .bind(allOfTime ? 1 : 0)
                    .bind(instant ? 1 : 0)
                    .bind(from)
                    .bind(instant ? 1 : 0)
                    .bind(to)
                    .bind(from);
                addRevisions(query);
                // The current revision is not in the revisions table, so the query cannot find it.
                // It is added here when the instant names its start; for a longer period the reply
                // holds earlier revisions only.
                if (instant && current->from == from)
                    add(current->record);
                return;
            }
            if (!select.has_document_folder_id())
                return;
            // Each folder is judged separately. One that the user may not read is skipped, but the
            // folders below it are still visited, so a key on a sub-folder is enough to find the
            // documents there.
            for (const int folderId : foldersBelow(select.document_folder_id(), select.search_subfolders())) {
                if (!mayRead(me, folderId))
                    continue;
                Statement query(db, "SELECT id FROM documents WHERE folder_id = ? ORDER BY id");
                query.bind(folderId);
                // The ids are collected first and each document is then read through document(),
                // which supplies the period. The result can be dereferenced because its id has
                // just come from the same table.
                for (const int id : query.integers())
                    add(document(id)->record);
            }
        });
}

ServerReply Store::Impl::insertDocument(int me, const ServerRequest& request)
{
    return handle<InsertDocumentRequest, InsertDocumentReply>(
        request, [&](const InsertDocumentRequest& insert, InsertDocumentReply& reply) {
            Document record = insert.document();
            // As with folders, an id sent by the client is dropped and the store assigns one.
            record.clear_document_id();
            if (!ownsFolder(me, record.document_folder_id()))
                return Outcome::notOwner();
            // The creator becomes the owner, whatever the payload says. Since the folder had to be
            // his or unowned, this does not place a document in another user's folder.
            record.set_document_user_id(me);
            return withId(reply, &InsertDocumentReply::set_document_id,
                transaction([&] { return putDocument(record, now()); }));
        });
}

ServerReply Store::Impl::updateDocument(int me, const ServerRequest& request)
{
    return handle<UpdateDocumentRequest, UpdateDocumentReply>(
        request, [&](const UpdateDocumentRequest& update, UpdateDocumentReply&) {
            const std::optional<StoredDocument> current = document(update.document().document_id());
            if (!current)
                return Outcome::notFound();
            const Document& sent = update.document();
            // There are two ways to be allowed to save. The owner may change any field except the
            // owner; everyone else goes on to the key check below.
            if (mayChange(current->owner, me)) {
                Document changed = current->record;
                // Fields that the request leaves out keep their stored values, so a client can
                // send just the id and what it changed.
                changed.MergeFrom(sent);
                changed.set_document_user_id(current->record.document_user_id());
                // A move needs a target folder that the user owns. A save that leaves the document
                // where it is does not ask about the folder.
                if (changed.document_folder_id() != current->record.document_folder_id()
                    && !ownsFolder(me, changed.document_folder_id()))
                    return Outcome::notOwner();
                return transaction([&] { return reviseDocument(*current, changed); });
            }
            // A key holder changes the text of the document and nothing else, and only with a key
            // that grants it.
            const std::optional<DocumentKey> key = documentKey(current->record.document_id(), me);
            // Having a key is not enough; the update bit, value 2, must be set. Permissions of 6
            // contain it (6 & 2 is 2), while 5 does not (5 & 2 is 0) and the save is refused.
            if (!key || !(key->document_key_security_descriptor().permissions() & UpdatePermission))
                return Outcome::notOwner();
            // Starts from the stored record and copies three fields by name instead of merging. A
            // new name, folder or owner sent by a key holder is thus dropped without an error, and
            // the text is still saved. A field added to this list becomes writable for every
            // holder of an update key.
            Document changed = current->record;
            if (sent.has_document_body())
                changed.set_document_body(sent.document_body());
            if (sent.has_document_body_format())
                changed.set_document_body_format(sent.document_body_format());
            if (sent.has_document_modification_date())
                changed.set_document_modification_date(sent.document_modification_date());
            return transaction([&] { return reviseDocument(*current, changed); });
        });
}

ServerReply Store::Impl::deleteDocument(int me, const ServerRequest& request)
{
    return handle<DeleteDocumentRequest, DeleteDocumentReply>(
        request, [&](const DeleteDocumentRequest& remove, DeleteDocumentReply&) {
            const std::optional<StoredDocument> current = document(remove.document_id());
            if (!current)
                return Outcome::notFound();
            // There is no way in for key holders here: a key that allows saving does not allow
            // deleting.
            if (!mayChange(current->owner, me))
                return Outcome::notOwner();
            return transaction([&] { return moveToDeleted(*current); });
        });
}

// ---------------------------------------------------------------- web pages

ServerReply Store::Impl::selectWebpages(int me, const ServerRequest& request)
{
    return handle<SelectDocumentWebpageRequest, SelectDocumentWebpageReply>(
        request, [&](const SelectDocumentWebpageRequest& select, SelectDocumentWebpageReply& reply) {
            const int documentId = select.document_webpage_document_id();
            // Reading pages is open to the owner and to the holder of a key on the document,
            // whatever permissions the key carries. The handlers that change pages ask for
            // ownership alone.
            if (!ownsDocument(me, documentId) && !documentKey(documentId, me))
                return;
            Statement query(db, "SELECT record FROM webpages WHERE document_id = ? ORDER BY rowid");
            query.bind(documentId);
            for (DocumentWebpage& page : query.records<DocumentWebpage>())
                *reply.add_document_webpage() = std::move(page);
        });
}

ServerReply Store::Impl::insertWebpage(int me, const ServerRequest& request)
{
    return handle<InsertDocumentWebpageRequest>(request, [&](const InsertDocumentWebpageRequest& insert) {
        DocumentWebpage record = insert.document_webpage();
        // The page is stored with the id of its document, not with a copy of the document that the
        // client may have embedded and that would go stale.
        record.clear_document_webpage_document();
        // Starts as a refusal, so a user who does not own the document reaches the end without a
        // write, and one return statement serves both cases.
        Outcome outcome = Outcome::notOwner();
        if (ownsDocument(me, record.document_webpage_document_id())) {
            Statement write(db, "INSERT INTO webpages(document_id, url_hash, record) VALUES(?, ?, ?)");
            write.bind(record.document_webpage_document_id())
                .bindBlob(record.document_webpage_url_hash())
                .bindRecord(record);
            outcome = commit(write);
        }
        // The insert has no reply message: a refusal shows in the error pair alone.
        return outcome.ok() ? ServerReply::ok() : ServerReply::error(15, 0);
    });
}

ServerReply Store::Impl::updateWebpage(int me, const ServerRequest& request)
{
    return handle<UpdateDocumentWebpageRequest, UpdateDocumentWebpageReply>(
        request, [&](const UpdateDocumentWebpageRequest& update, UpdateDocumentWebpageReply&) {
            const DocumentWebpage& record = update.document_webpage();
            if (!ownsDocument(me, record.document_webpage_document_id()))
                return Outcome::notOwner();
            // The page the document and the hash name, with the fields the request carries put
            // over the stored ones; what it leaves out (the URL itself) stays as it was.
            std::optional<DocumentWebpage> current;
            {
                Statement query(db, "SELECT record FROM webpages WHERE document_id = ? AND url_hash = ?");
                // Document and URL hash together identify a page. The hash is raw bytes, hence
                // bindBlob(); SQLite does not consider a text value equal to a blob, so the
                // lookups must bind it the way the inserts do. The enclosing block ends this query
                // before the update of the same table starts.
                query.bind(record.document_webpage_document_id())
                    .bindBlob(record.document_webpage_url_hash());
                if (query.next())
                    current = query.record<DocumentWebpage>(0);
            }
            if (!current)
                return Outcome::notFound();
            DocumentWebpage stored = *current;
            stored.MergeFrom(record);
            // Cleared after the merge, since the request may have brought an embedded document
            // with it.
            stored.clear_document_webpage_document();
            Statement write(db, "UPDATE webpages SET record = ? WHERE document_id = ? AND url_hash = ?");
            write.bindRecord(stored)
                .bind(record.document_webpage_document_id())
                .bindBlob(record.document_webpage_url_hash());
            return commit(write);
        });
}

ServerReply Store::Impl::deleteWebpage(int me, const ServerRequest& request)
{
    return handle<DeleteDocumentWebpageRequest, DeleteDocumentWebpageReply>(
        request, [&](const DeleteDocumentWebpageRequest& remove, DeleteDocumentWebpageReply&) {
            if (!ownsDocument(me, remove.document_webpage_document_id()))
                return Outcome::notOwner();
            Statement write(db, "DELETE FROM webpages WHERE document_id = ? AND url_hash = ?");
            write.bind(remove.document_webpage_document_id()).bindBlob(remove.document_webpage_url_hash());
            // A DELETE that matches no row is a success to SQLite, so the outcome alone would hide
            // a wrong hash. The row count has to be read right after this statement, before
            // another write replaces it.
            const Outcome outcome = commit(write);
            // Like the real server, a delete that found no such page did not delete anything.
            return outcome.ok() && changes() == 0 ? Outcome::notFound() : outcome;
        });
}

// ---------------------------------------------------------------- seeds and reads

int Store::addFolder(int parentId, const std::string& name, const std::string& description, int ownerId)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Folder record;
    // An ownerId of 0 means that the caller named none, and the folder then takes its parent's
    // owner.
    record.set_folder_user_id(ownerId != 0 ? ownerId : d->folderOwner(parentId));
    record.set_folder_parent_id(parentId);
    record.set_folder_name(name);
    record.set_folder_description(description);
    // Goes through the same putFolder() as a request but skips the handler's checks of ownership
    // and name. A refusal by the database, such as a second folder of that name in the parent,
    // throws, so that a broken test setup stops at once.
    const Outcome outcome = d->seed([&] { return d->putFolder(record); });
    if (!outcome.ok())
        throw std::runtime_error("store: cannot add the folder " + name + ": " + outcome.text);
    return outcome.id;
}

int Store::addDocument(int folderId, const std::string& name, const std::string& description,
    const std::string& body, int ownerId)
{
    Document record;
    record.set_document_folder_id(folderId);
    record.set_document_name(name);
    record.set_document_description(description);
    record.set_document_body(body);
    // The owner is left unset when none is given, which tells the overload below to look up the
    // folder's owner. That overload also takes the lock.
    if (ownerId != 0)
        record.set_document_user_id(ownerId);
    return addDocument(record);
}

int Store::addDocument(Document document)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    if (document.document_user_id() == 0) {
        const int owner = d->folderOwner(document.document_folder_id());
        // When the folder has no known owner either, the field stays unset instead of being set to
        // 0, and the document is stored as unowned.
        if (owner != 0)
            document.set_document_user_id(owner);
    }
    // A seed that brings a start keeps it, which lets a test fix the times it later asks for. The
    // end of the period is ignored, because a current document has none.
    const std::string from = document.has_sys_period() && !document.sys_period().from().empty()
        ? document.sys_period().from()
        : d->now();
    const Outcome outcome = d->seed([&] { return d->putDocument(document, from); });
    if (!outcome.ok())
        throw std::runtime_error(
            "store: cannot add the document " + document.document_name() + ": " + outcome.text);
    return outcome.id;
}

void Store::addRevision(const Document& revision)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Document record = revision;
    record.clear_sys_period();
    Statement write(
        d->db, "INSERT OR REPLACE INTO revisions(document_id, sys_from, sys_to, record) VALUES(?, ?, ?, ?)");
    // The period is read from the argument, as the copy has been cleared. An empty end is stored
    // as MaxTimestamp, so the string comparisons on sys_to treat that revision as one that has not
    // ended.
    write.bind(revision.document_id())
        .bind(revision.sys_period().from())
        .bind(revision.sys_period().to().empty() ? std::string(MaxTimestamp) : revision.sys_period().to())
        .bindRecord(record);
    d->seed([&] { return write.run(); });
}

void Store::setDocument(const Document& document)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Document record = document;
    record.clear_sys_period();
    // sys_from is not among the columns, so the document keeps its start and the period in the
    // argument is ignored. The owner is written, unlike in reviseDocument(), so a test can hand a
    // document to another user. An unknown id matches no row and adds nothing.
    Statement write(
        d->db, "UPDATE documents SET user_id = ?, folder_id = ?, name = ?, record = ? WHERE id = ?");
    write.bind(record.document_user_id())
        .bind(record.document_folder_id())
        .bind(record.document_name())
        .bindRecord(record)
        .bind(record.document_id());
    d->seed([&] { return write.run(); });
}

void Store::addDeletedRevision(const Document& revision, int ownerId)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Document record = revision;
    record.clear_sys_period();
    Statement write(d->db,
        "INSERT INTO deleted_documents(document_id, user_id, sys_from, sys_to, record) VALUES(?, ?, ?, ?, "
        "?)");
    // The end of the period is taken as given and counts as the deletion time. Of several
    // revisions seeded for one document, the one with the latest end is reported as its last.
    write.bind(revision.document_id())
        .bind(ownerId != 0 ? ownerId : revision.document_user_id())
        .bind(revision.sys_period().from())
        .bind(revision.sys_period().to())
        .bindRecord(record);
    write.run();
}

void Store::addWebpage(const DocumentWebpage& webpage)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Statement write(d->db, "INSERT OR REPLACE INTO webpages(document_id, url_hash, record) VALUES(?, ?, ?)");
    // A hash worked out from the URL goes into the column, where updates and deletes look for it;
    // the record itself is stored as given. Adding a page under a document and hash that are
    // already present replaces the old one.
    write.bind(webpage.document_webpage_document_id())
        .bindBlob(webpage.document_webpage_url_hash().empty() ? HashUrl(webpage.document_webpage_url())
                                                              : webpage.document_webpage_url_hash())
        .bindRecord(webpage);
    d->seed([&] { return write.run(); });
}

std::map<int, Folder> Store::folders() const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Statement select(d->db, "SELECT id, record FROM folders ORDER BY id");
    std::map<int, Folder> found;
    while (select.next())
        found[select.integer(0)] = select.record<Folder>(1);
    return found;
}

std::map<int, Document> Store::documents() const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Statement select(d->db, "SELECT id, record, sys_from FROM documents ORDER BY id");
    std::map<int, Document> found;
    // The record alone carries no period, so it is rebuilt from sys_from with an open end, just as
    // Impl::document() does for a single id.
    while (select.next())
        found[select.integer(0)] = Impl::withPeriod(select.record<Document>(1), select.text(2), MaxTimestamp);
    return found;
}

bool Store::hasFolder(int id) const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    return d->folder(id).has_value();
}

bool Store::hasDocument(int id) const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    return d->document(id).has_value();
}

Folder Store::folder(int id) const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    // An unknown id gives an empty record instead of an error, so a test that must tell the two
    // apart asks hasFolder() first.
    return d->folder(id).value_or(Folder());
}

Document Store::document(int id) const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    const std::optional<Impl::StoredDocument> found = d->document(id);
    // As with folder(), an unknown id gives an empty record; hasDocument() tells whether there is
    // one.
    return found ? found->record : Document();
}

int Store::documentNamed(const std::string& name) const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    // The same name may occur in several folders. The lowest id wins, which keeps the answer the
    // same from call to call.
    Statement select(d->db, "SELECT id FROM documents WHERE name = ? ORDER BY id LIMIT 1");
    select.bind(name);
    return select.next() ? select.integer(0) : 0;
}

int Store::folderNamed(const std::string& name) const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Statement select(d->db, "SELECT id FROM folders WHERE name = ? ORDER BY id LIMIT 1");
    select.bind(name);
    return select.next() ? select.integer(0) : 0;
}

std::vector<Document> Store::revisions(int documentId) const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Statement select(
        d->db, "SELECT record, sys_from, sys_to FROM revisions WHERE document_id = ? ORDER BY sys_from");
    select.bind(documentId);
    std::vector<Document> found;
    while (select.next())
        found.push_back(Impl::withPeriod(select.record<Document>(0), select.text(1), select.text(2)));
    // The current revision lives in another table and starts where the latest replaced one ended,
    // so appending it keeps the list in order of time. After two saves the list holds three
    // entries. For a document that is gone nothing is appended.
    if (const std::optional<Impl::StoredDocument> current = d->document(documentId))
        found.push_back(current->record);
    return found;
}

std::vector<Document> Store::deletedDocuments() const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    // Picks for each document the row with the latest end, as selectDocuments() does, but for all
    // owners and without a period. The list runs from the earliest deletion to the latest.
    Statement select(d->db,
        "SELECT record, sys_from, sys_to FROM deleted_documents d WHERE sys_to = (SELECT MAX(sys_to) FROM "
        "deleted_documents WHERE document_id = d.document_id) ORDER BY sys_to");
    std::vector<Document> found;
    while (select.next())
        found.push_back(Impl::withPeriod(select.record<Document>(0), select.text(1), select.text(2)));
    return found;
}

std::vector<DocumentWebpage> Store::webpages(int documentId) const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    // Rowid order is the order of insertion. A page that addWebpage() replaced counts as newly
    // inserted and moves to the end.
    Statement select(d->db, "SELECT record FROM webpages WHERE document_id = ? ORDER BY rowid");
    select.bind(documentId);
    return select.records<DocumentWebpage>();
}

} // namespace talvessa::test
