// Document and folder keys: what a key lends its holder, and who may give, change, see or take
// one. The two kinds of key follow the same rules; what differs between them is named in their
// kinds below.

#include "support/server/store.h"

#include "support/server/criteria.h"
#include "support/server/store_p.h"

#include "deletedocumentkeyreply3.pb.h"
#include "deletedocumentkeyrequest3.pb.h"
#include "deletefolderkeyrequest3.pb.h"
#include "insertdocumentkeyreply3.pb.h"
#include "insertdocumentkeyrequest3.pb.h"
#include "insertfolderkeyreply3.pb.h"
#include "insertfolderkeyrequest3.pb.h"
#include "selectdocumentkeyreply3.pb.h"
#include "selectdocumentkeyrequest3.pb.h"
#include "selectfolderkeyreply3.pb.h"
#include "selectfolderkeyrequest3.pb.h"
#include "updatedocumentkeyreply3.pb.h"
#include "updatedocumentkeyrequest3.pb.h"
#include "updatefolderkeyreply3.pb.h"
#include "updatefolderkeyrequest3.pb.h"

namespace talvessa::test {

using namespace qelt::data;
using namespace storage;

// Tells the shared key templates how to treat document keys. It has no state: the templates take
// it as a type argument and call its static members by name, so FolderKeyKind must offer the same
// names with matching meanings.
struct Store::Impl::DocumentKeyKind
{
    using Key = DocumentKey;
    using InsertRequest = InsertDocumentKeyRequest;
    using InsertReply = InsertDocumentKeyReply;
    using UpdateRequest = UpdateDocumentKeyRequest;
    using UpdateReply = UpdateDocumentKeyReply;
    static constexpr const char* Missing = "no such document";
    // eachKeySeenBy reads these columns by position: record, object, holder, folder. A key without
    // a folder has NULL in the table and comes out as folder 0.
    static constexpr const char* SelectAll
        = "SELECT record, document_id, user_id, COALESCE(folder_id, 0) FROM document_keys ORDER BY rowid";
    // Updating on conflict changes the existing row in place, so its rowid, which sets the listing
    // order, stays the same. Deleting and inserting instead would move the key to the end. The
    // four placeholders are filled in this order by writeKey.
    static constexpr const char* Write
        = "INSERT INTO document_keys(document_id, user_id, folder_id, record) VALUES(?, ?, ?, ?) "
          "ON CONFLICT(document_id, user_id) DO UPDATE SET folder_id = excluded.folder_id, "
          "record = excluded.record";
    // A template because the insert and the update request are unrelated message types that both
    // have a document_key field.
    template <typename Request> static const Key& key(const Request& request)
    {
        return request.document_key();
    }
    static int objectId(const Key& key) { return key.document_key_document().document_id(); }
    static int holderId(const Key& key) { return key.document_key_user().user_id(); }
    // Copies the one field a holder may change. When the source has no properties, the target gets
    // the field's default value.
    static void copyProperties(Key& to, const Key& from)
    {
        to.set_document_key_properties(from.document_key_properties());
    }
    // Run after a merge to put the stored embedded records back over what the request brought in.
    // The user and document ids are the row's key, so this also makes sure the write hits the row
    // that was read.
    static void keepRecords(Key& to, const Key& from)
    {
        *to.mutable_document_key_document() = from.document_key_document();
        *to.mutable_document_key_user() = from.document_key_user();
        // If the stored key had no owner, one that came in with the merge has to be removed, not
        // merely left uncopied.
        if (from.has_document_key_owner())
            *to.mutable_document_key_owner() = from.document_key_owner();
        else
            to.clear_document_key_owner();
    }
    static bool exists(Impl& store, int id) { return store.document(id).has_value(); }
    // 0 for an unowned document or one the store does not have (any more).
    static int owner(Impl& store, int id)
    {
        const std::optional<StoredDocument> current = store.document(id);
        return current ? current->owner : 0;
    }
    static std::optional<Key> stored(Impl& store, int id, int holder)
    {
        return store.documentKey(id, holder);
    }
    // The folder the key is filed under: its document's, or the key's own when the store does
    // not hold the document.
    static int folderOf(Impl& store, const Key& key)
    {
        // The store's folder wins over the key's. If the document is in folder 12 and the key says
        // 3, the key is filed under 12; 3 would count only if the store did not hold the document.
        const std::optional<StoredDocument> lent = store.document(objectId(key));
        return lent ? lent->record.document_folder_id() : key.document_key_document().document_folder_id();
    }
    // What the key keeps of its document: what identifies it; the document itself is read when the
    // key is.
    static void keepReference(Key& key, int folderId)
    {
        // Built apart and assigned last, since the id and name are read from the very record that
        // is replaced. The name is copied only when set, so an absent name stays absent instead of
        // becoming an empty one.
        Document reference;
        reference.set_document_id(objectId(key));
        reference.set_document_folder_id(folderId);
        if (key.document_key_document().has_document_name())
            reference.set_document_name(key.document_key_document().document_name());
        *key.mutable_document_key_document() = reference;
    }
};

// The folder counterpart of DocumentKeyKind, with the same set of names for the templates. Here
// the object is itself a folder, and what the templates call the folder id is the id of its
// parent.
struct Store::Impl::FolderKeyKind
{
    using Key = FolderKey;
    using InsertRequest = InsertFolderKeyRequest;
    using InsertReply = InsertFolderKeyReply;
    using UpdateRequest = UpdateFolderKeyRequest;
    using UpdateReply = UpdateFolderKeyReply;
    static constexpr const char* Missing = "no such folder";
    // Same column order as for documents, with the parent in the last place; a folder without a
    // parent gives 0.
    static constexpr const char* SelectAll
        = "SELECT record, folder_id, user_id, COALESCE(parent_id, 0) FROM folder_keys ORDER BY rowid";
    // As with document keys, a conflict on folder and holder updates the row in place and keeps
    // its rowid.
    static constexpr const char* Write
        = "INSERT INTO folder_keys(folder_id, user_id, parent_id, record) VALUES(?, ?, ?, ?) "
          "ON CONFLICT(folder_id, user_id) DO UPDATE SET parent_id = excluded.parent_id, "
          "record = excluded.record";
    template <typename Request> static const Key& key(const Request& request) { return request.folder_key(); }
    static int objectId(const Key& key) { return key.folder_key_folder().folder_id(); }
    static int holderId(const Key& key) { return key.folder_key_user().user_id(); }
    static void copyProperties(Key& to, const Key& from)
    {
        to.set_folder_key_properties(from.folder_key_properties());
    }
    // Restores the folder, user and owner of the stored key after a merge, and clears an owner the
    // stored key did not have.
    static void keepRecords(Key& to, const Key& from)
    {
        *to.mutable_folder_key_folder() = from.folder_key_folder();
        *to.mutable_folder_key_user() = from.folder_key_user();
        if (from.has_folder_key_owner())
            *to.mutable_folder_key_owner() = from.folder_key_owner();
        else
            to.clear_folder_key_owner();
    }
    static bool exists(Impl& store, int id) { return store.folder(id).has_value(); }
    static int owner(Impl& store, int id) { return store.folderOwner(id); }
    static std::optional<Key> stored(Impl& store, int id, int holder) { return store.folderKey(id, holder); }
    // A folder key is filed under the folder's parent.
    static int folderOf(Impl& store, const Key& key)
    {
        // Folder 8 with parent 2 in the store is filed under 2 whatever the key says. The parent
        // named in the key counts only when the store has no folder 8.
        const std::optional<Folder> lent = store.folder(objectId(key));
        return lent ? lent->folder_parent_id() : key.folder_key_folder().folder_parent_id();
    }
    static void keepReference(Key& key, int parentId)
    {
        // Cuts the embedded folder down to id, parent and, if set, name. Other details are filled
        // in from the store by keyOut when the key is read.
        Folder reference;
        reference.set_folder_id(objectId(key));
        reference.set_folder_parent_id(parentId);
        if (key.folder_key_folder().has_folder_name())
            reference.set_folder_name(key.folder_key_folder().folder_name());
        *key.mutable_folder_key_folder() = reference;
    }
};

// ---------------------------------------------------------------- both kinds

// A key written again keeps its place among the keys.
template <typename Kind> storage::Outcome Store::Impl::writeKey(const typename Kind::Key& key, int folderId)
{
    Statement write(db, Kind::Write);
    // The binds follow the placeholders of Kind::Write, so both kinds must keep the order object,
    // holder, folder, record. The write runs in whatever transaction the caller has opened.
    write.bind(Kind::objectId(key)).bind(Kind::holderId(key)).bindReference(folderId).bindRecord(key);
    return run(write);
}

// The path of keys that come in by request. The key is taken by value because its embedded object
// is cut down before it is written.
template <typename Kind> storage::Outcome Store::Impl::putKey(typename Kind::Key key)
{
    // The folder has to be worked out first: keepReference writes it into the new reference, and
    // folderOf may need the key's original record to find it.
    const int folderId = Kind::folderOf(*this, key);
    Kind::keepReference(key, folderId);
    return writeKey<Kind>(key, folderId);
}

// A seeded key keeps its record whole: the test may lend what the store does not hold.
template <typename Kind> storage::Outcome Store::Impl::seedKey(const typename Kind::Key& key)
{
    // The folder column is still worked out as for any key, so seeded keys can be listed by
    // folder. Only the cutting down of the record, done by putKey, is skipped.
    return writeKey<Kind>(key, Kind::folderOf(*this, key));
}

// Hands take() every key the user may see, in the order they were given, with the id of its
// object, its holder and the folder it is filed under: his own keys, and the keys to what he
// owns or the store does not hold.
template <typename Kind, typename Take> void Store::Impl::eachKeySeenBy(int me, Take take)
{
    Statement query(db, Kind::SelectAll);
    while (query.next()) {
        const int objectId = query.integer(1);
        const int holder = query.integer(2);
        // The holder is compared first, so the owner is looked up only for keys of other users.
        // The callback runs while the query is still open and therefore should not change the key
        // table.
        if (holder == me || mayChange(Kind::owner(*this, objectId), me))
            take(query.record<typename Kind::Key>(0), objectId, holder, query.integer(3));
    }
}

// Gives a user a key to an object. The checks run from the object to the caller to the key, and
// the first that fails decides the answer.
template <typename Kind> ServerReply Store::Impl::insertKey(int me, const ServerRequest& request)
{
    using InsertRequest = typename Kind::InsertRequest;
    return handle<InsertRequest, typename Kind::InsertReply>(
        request, [&](const InsertRequest& insert, typename Kind::InsertReply&) {
            const typename Kind::Key& key = Kind::key(insert);
            const int objectId = Kind::objectId(key);
            // This must come before the owner check, because the kinds' owner lookup can give 0
            // for a missing document just as for an unowned one, and the two need different
            // answers.
            if (!Kind::exists(*this, objectId))
                return Outcome::refused("23503", Kind::Missing);
            if (!mayChange(Kind::owner(*this, objectId), me))
                return Outcome::notOwner();
            // The check is needed because Kind::Write would quietly update an existing key instead
            // of failing. 23505 is the SQL state for a unique violation.
            if (Kind::stored(*this, objectId, Kind::holderId(key)))
                return Outcome::refused("23505", "the user holds a key already");
            return transaction([&] { return putKey<Kind>(key); });
        });
}

// Who asks decides what can change: someone who may change the object can alter the key's terms,
// while the holder can alter just its properties. If both hold, the first branch is taken.
template <typename Kind> ServerReply Store::Impl::updateKey(int me, const ServerRequest& request)
{
    using UpdateRequest = typename Kind::UpdateRequest;
    return handle<UpdateRequest, typename Kind::UpdateReply>(
        request, [&](const UpdateRequest& update, typename Kind::UpdateReply&) {
            const typename Kind::Key& key = Kind::key(update);
            const int objectId = Kind::objectId(key);
            const std::optional<typename Kind::Key> stored
                = Kind::stored(*this, objectId, Kind::holderId(key));
            // A missing key is reported before any rights are checked, and both branches below
            // rely on having a stored key to start from.
            if (!stored)
                return Outcome::notFound();
            if (mayChange(Kind::owner(*this, objectId), me)) {
                // The fields the request carries are put over the stored key; what it leaves out
                // stays, and the records the key embeds (its object, holder and owner) are the
                // store's own, whatever the request holds of them.
                typename Kind::Key changed = *stored;
                // The merge also touches the embedded records, for instance a document name the
                // request carries, so keepRecords has to follow it and not come before.
                changed.MergeFrom(key);
                Kind::keepRecords(changed, *stored);
                return transaction([&] { return putKey<Kind>(changed); });
            }
            // Neither someone who may change the object nor the holder: the request is refused
            // with nothing written.
            if (Kind::holderId(key) != me)
                return Outcome::notOwner();
            // The holder marks his key as opened; the terms stay the owner's.
            typename Kind::Key marked = *stored;
            // The copy starts from the stored key, so anything else the holder sends, such as
            // other terms, is ignored.
            Kind::copyProperties(marked, key);
            return transaction([&] { return putKey<Kind>(marked); });
        });
}

std::optional<DocumentKey> Store::Impl::documentKey(int documentId, int userId)
{
    // Gives the record as written, which for keys written by putKey holds just a reference to the
    // document. Use keyOut to get the document itself.
    return recordOf<DocumentKey>(
        "SELECT record FROM document_keys WHERE document_id = ? AND user_id = ?", documentId, userId);
}

std::optional<FolderKey> Store::Impl::folderKey(int folderId, int userId)
{
    // The folder and holder pair picks out one row; without such a row the result is empty. As
    // with documents, the embedded folder is a reference until keyOut fills it.
    return recordOf<FolderKey>(
        "SELECT record FROM folder_keys WHERE folder_id = ? AND user_id = ?", folderId, userId);
}

// A document key lends the document's revision it names (the current one by default).
DocumentKey Store::Impl::keyOut(DocumentKey key)
{
    const int documentId = key.document_key_document().document_id();
    // If the store does not hold the document, its record and owner in the key stay as stored,
    // which is what a seeded key for a foreign document relies on.
    if (std::optional<StoredDocument> current = document(documentId)) {
        Document lent = current->record;
        const std::string& revision = key.document_key_document_revision();
        // Just the first ten characters, the date, are compared with MaxTimestamp. An empty
        // revision or one on that last date means the current record, so the revisions table is
        // not asked.
        if (!revision.empty() && revision.substr(0, 10) != std::string(MaxTimestamp).substr(0, 10)) {
            // A revision counts from sys_from up to but not including sys_to. With one ending at
            // 11:00 and the next starting then, a key naming 11:00 gets the second. When nothing
            // matches, the current record is lent.
            Statement select(db,
                "SELECT record, sys_from, sys_to FROM revisions WHERE document_id = ? AND sys_from <= ? "
                "AND sys_to > ? ORDER BY sys_from DESC LIMIT 1");
            select.bind(documentId).bind(revision).bind(revision);
            if (select.next())
                lent = withPeriod(select.record<Document>(0), select.text(1), select.text(2));
        }
        *key.mutable_document_key_document() = lent;
        // The owner comes from the document as it is now, even when an older revision is lent.
        if (current->owner != 0)
            *key.mutable_document_key_owner() = publicUser(current->owner);
    }
    // The holder's public record replaces the stored one only if the store knows the user;
    // otherwise the key's own user record stays.
    if (key.document_key_user().user_id() != 0 && user(key.document_key_user().user_id()))
        *key.mutable_document_key_user() = publicUser(key.document_key_user().user_id());
    return key;
}

FolderKey Store::Impl::keyOut(FolderKey key)
{
    const int folderId = key.folder_key_folder().folder_id();
    // Folders have no revisions here, so the current folder is lent. For a folder the store does
    // not hold, the key keeps its stored folder and owner.
    if (std::optional<Folder> lent = folder(folderId)) {
        *key.mutable_folder_key_folder() = *lent;
        if (lent->folder_user_id() != 0)
            *key.mutable_folder_key_owner() = publicUser(lent->folder_user_id());
    }
    // An unknown holder keeps the user record that is in the key, as in the overload for
    // documents.
    if (key.folder_key_user().user_id() != 0 && user(key.folder_key_user().user_id()))
        *key.mutable_folder_key_user() = publicUser(key.folder_key_user().user_id());
    return key;
}

// ---------------------------------------------------------------- document keys

// Keys listed by document, holder or folder (with its sub-folders when asked), and by the
// criteria of the document they lend.
ServerReply Store::Impl::selectDocumentKeys(int me, const ServerRequest& request)
{
    return handle<SelectDocumentKeyRequest, SelectDocumentKeyReply>(
        request, [&](const SelectDocumentKeyRequest& select, SelectDocumentKeyReply& reply) {
            std::vector<int> folders;
            // The folder set is worked out once before the walk, not once per key. It stays empty
            // when no folder was named, and the folder test below is then skipped.
            if (select.has_document_folder_id())
                folders = foldersBelow(select.document_folder_id(), select.search_subfolders());
            eachKeySeenBy<DocumentKeyKind>(
                me, [&](const DocumentKey& stored, int documentId, int holder, int folderId) {
                    // These tests need only the row's columns, so they come before keyOut, which
                    // reads the document, its owner and the holder for each key.
                    if ((select.has_document_key_document_id()
                            && documentId != select.document_key_document_id())
                        || (select.has_document_key_user_id() && holder != select.document_key_user_id())
                        || (select.has_document_folder_id() && !contains(folders, folderId)))
                        return;
                    const DocumentKey key = keyOut(stored);
                    // The criteria are tested against the lent document, not the stored key, whose
                    // reference may hold no more than ids and a name. A key that names an older
                    // revision is thus matched on that revision.
                    if (documentMatches(select, key.document_key_document()))
                        *reply.add_document_key() = key;
                });
        });
}

ServerReply Store::Impl::insertDocumentKey(int me, const ServerRequest& request)
{
    return insertKey<DocumentKeyKind>(me, request);
}

ServerReply Store::Impl::updateDocumentKey(int me, const ServerRequest& request)
{
    return updateKey<DocumentKeyKind>(me, request);
}

ServerReply Store::Impl::deleteDocumentKey(int me, const ServerRequest& request)
{
    return handle<DeleteDocumentKeyRequest, DeleteDocumentKeyReply>(
        request, [&](const DeleteDocumentKeyRequest& remove, DeleteDocumentKeyReply&) {
            // The right comes from the document, not from the key: holding the key does not by
            // itself let a user delete it.
            if (!mayChange(DocumentKeyKind::owner(*this, remove.document_key_document_id()), me))
                return Outcome::notOwner();
            Statement write(db, "DELETE FROM document_keys WHERE document_id = ? AND user_id = ?");
            write.bind(remove.document_key_document_id()).bind(remove.document_key_user_id());
            return commit(write);
        });
}

// ---------------------------------------------------------------- folder keys

// Keys listed by folder, holder or the folder's parent.
ServerReply Store::Impl::selectFolderKeys(int me, const ServerRequest& request)
{
    return handle<SelectFolderKeyRequest, SelectFolderKeyReply>(
        request, [&](const SelectFolderKeyRequest& select, SelectFolderKeyReply& reply) {
            // Unlike the document listing this compares the direct parent alone and does not go
            // into sub-folders. A request for parent 0 finds the keys whose parent column is NULL.
            eachKeySeenBy<FolderKeyKind>(
                me, [&](const FolderKey& stored, int folderId, int holder, int parentId) {
                    if ((select.has_folder_key_folder_id() && folderId != select.folder_key_folder_id())
                        || (select.has_folder_key_user_id() && holder != select.folder_key_user_id())
                        || (select.has_folder_parent_id() && parentId != select.folder_parent_id()))
                        return;
                    *reply.add_folder_key() = keyOut(stored);
                });
        });
}

ServerReply Store::Impl::insertFolderKey(int me, const ServerRequest& request)
{
    return insertKey<FolderKeyKind>(me, request);
}

ServerReply Store::Impl::updateFolderKey(int me, const ServerRequest& request)
{
    return updateKey<FolderKeyKind>(me, request);
}

ServerReply Store::Impl::deleteFolderKey(int me, const ServerRequest& request)
{
    // With only a request type given, the callback returns the finished ServerReply itself instead
    // of filling a message and giving an outcome.
    return handle<DeleteFolderKeyRequest>(request, [&](const DeleteFolderKeyRequest& remove) {
        // This delete has no reply message: a refusal can only be told by the error pair.
        if (!ownsFolder(me, remove.folder_key_folder_id()))
            return ServerReply::error(30, 0);
        Statement write(db, "DELETE FROM folder_keys WHERE folder_id = ? AND user_id = ?");
        write.bind(remove.folder_key_folder_id()).bind(remove.folder_key_user_id());
        commit(write);
        return ServerReply::ok();
    });
}

// ---------------------------------------------------------------- seeds and reads

void Store::addDocumentKey(const DocumentKey& key)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    // Goes through seedKey, so neither the document's existence nor anyone's rights are checked.
    // Seeding the same document and holder again overwrites that key in place.
    d->seed([&] { return d->seedKey<Impl::DocumentKeyKind>(key); });
}

void Store::addDocumentKey(int documentId, int userId)
{
    // Makes a key with nothing but the two ids. If the store holds the document its folder is
    // used; if not, the unset folder id reads as 0.
    DocumentKey key;
    key.mutable_document_key_document()->set_document_id(documentId);
    key.mutable_document_key_user()->set_user_id(userId);
    addDocumentKey(key);
}

void Store::addFolderKey(const FolderKey& key)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    // The same path as for documents: the record is kept whole and the parent is taken from the
    // store's folder when there is one.
    d->seed([&] { return d->seedKey<Impl::FolderKeyKind>(key); });
}

void Store::removeDocumentKey(int documentId, int userId)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    // Takes the key away directly, with no user on whose behalf it is done and so no check of
    // rights. Without a matching row nothing changes.
    Statement write(d->db, "DELETE FROM document_keys WHERE document_id = ? AND user_id = ?");
    write.bind(documentId).bind(userId);
    write.run();
}

void Store::removeFolderKey(int folderId, int userId)
{
    // The lock covers both the preparing and the running of the statement, as in the other calls
    // that use the database.
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Statement write(d->db, "DELETE FROM folder_keys WHERE folder_id = ? AND user_id = ?");
    write.bind(folderId).bind(userId);
    write.run();
}

std::vector<DocumentKey> Store::documentKeys() const
{
    // Returns the records as written, in row order: whole for seeded keys, with a cut-down
    // document for keys that came through requests. This lets a test see what was stored rather
    // than what keyOut makes of it.
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Statement select(d->db, "SELECT record FROM document_keys ORDER BY rowid");
    return select.records<DocumentKey>();
}

std::vector<FolderKey> Store::folderKeys() const
{
    // As with documents, the folder inside each key is the stored one and may differ from the
    // folder's present state.
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Statement select(d->db, "SELECT record FROM folder_keys ORDER BY rowid");
    return select.records<FolderKey>();
}

} // namespace talvessa::test
