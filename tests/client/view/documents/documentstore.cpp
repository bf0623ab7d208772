/*
 * Answers folder, document, group and key requests sent to a test server from containers held in
 * memory, with error codes like those of a database. A test builds the store on a server, fills it
 * through the add methods, lets the client send requests, then checks the outcome through the
 * getters. Handlers read the containers when a request arrives, so data added after construction
 * is visible to later requests. Test calls and handlers share one mutex, which guards the
 * containers and the id counter. The handlers hold a pointer to the store, so it must stay in
 * place for as long as the server may call them.
 */
#include "documentstore.h"

#include "support/server/testserver.h"

#include "deletedocumentreply3.pb.h"
#include "deletedocumentrequest3.pb.h"
#include "deletefolderreply3.pb.h"
#include "deletefolderrequest3.pb.h"
#include "insertdocumentreply3.pb.h"
#include "insertdocumentrequest3.pb.h"
#include "insertfolderreply3.pb.h"
#include "insertfolderrequest3.pb.h"
#include "selectdocumentkeyreply3.pb.h"
#include "selectdocumentkeyrequest3.pb.h"
#include "selectdocumentreply3.pb.h"
#include "selectdocumentrequest3.pb.h"
#include "selectdocumentwebpagereply3.pb.h"
#include "selectdocumentwebpagerequest3.pb.h"
#include "selectfolderkeyreply3.pb.h"
#include "selectfolderkeyrequest3.pb.h"
#include "selectfolderreply3.pb.h"
#include "selectfolderrequest3.pb.h"
#include "selectgroupkeyreply3.pb.h"
#include "selectgroupkeyrequest3.pb.h"
#include "selectuserreply3.pb.h"
#include "selectuserrequest3.pb.h"
#include "sqldiagrec3.pb.h"
#include "updatedocumentkeyreply3.pb.h"
#include "updatedocumentreply3.pb.h"
#include "updatedocumentrequest3.pb.h"
#include "updatefolderreply3.pb.h"
#include "updatefolderrequest3.pb.h"

#include "sqlstate.h"

namespace talvessa::test {

namespace {

// Wraps a protobuf message in a reply marked ok. A refusal such as a unique violation also travels
// this way: the client has to look for it in the return code or diagnostic record inside the
// message.
template <typename Reply> ServerReply answer(const Reply& reply)
{
    std::string payload;
    reply.SerializeToString(&payload);
    return ServerReply::ok(payload);
}

} // namespace

DocumentStore::DocumentStore(TestServer& server)
{
    install(server);
}

// Adds a folder directly, without the duplicate name check that the insert handler makes, so a
// test can set up clashing names. Neither is the parent looked up, so children may be added under
// an id that has no folder.
int DocumentStore::addFolder(int parentId, const std::string& name, const std::string& description)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Folders and documents draw from this same counter. If it stands at 7, a folder gets 7 and a
    // document added next gets 8, so an id given out here is not reused for the other kind.
    const int id = m_nextId++;
    qelt::data::Folder& folder = m_folders[id];
    folder.set_folder_id(id);
    folder.set_folder_parent_id(parentId);
    folder.set_folder_name(name);
    folder.set_folder_description(description);
    return id;
}

// Stores a live document only. It creates no entry in the revision list, so a test that needs
// history must also call addRevision.
int DocumentStore::addDocument(
    int folderId, const std::string& name, const std::string& description, const std::string& body)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const int id = m_nextId++;
    qelt::data::Document& document = m_documents[id];
    document.set_document_id(id);
    document.set_document_folder_id(folderId);
    document.set_document_name(name);
    document.set_document_description(description);
    document.set_document_body(body);
    return id;
}

// Deleted revisions are kept apart from live documents. The delete handler does not add to this
// list, so a test must supply what a search for deleted documents should find.
void DocumentStore::addDeletedRevision(const qelt::data::Document& revision)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_deleted.push_back(revision);
}

// Revisions are returned in the order they were added, without sorting by period.
void DocumentStore::addRevision(const qelt::data::Document& revision)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_revisions.push_back(revision);
}

void DocumentStore::addWebpage(const qelt::data::DocumentWebpage& webpage)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_webpages.push_back(webpage);
}

void DocumentStore::addGroupKey(const qelt::data::GroupKey& key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_groupKeys.push_back(key);
}

void DocumentStore::addGroupUser(int groupId, const qelt::data::User& user)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_groupUsers.emplace(groupId, user);
}

// The key is filed under the parent folder, because the handler looks keys up by the parent id in
// the request and not by a field of the key itself.
void DocumentStore::addFolderKey(int parentFolderId, const qelt::data::FolderKey& key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_folderKeys.emplace(parentFolderId, key);
}

void DocumentStore::addDocumentKey(int folderId, const qelt::data::DocumentKey& key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_documentKeys.emplace(folderId, key);
}

void DocumentStore::setOpenedDocumentKey(const qelt::data::DocumentKey& key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Assignment replaces the earlier content, so one key at most is held here, unlike the add
    // methods, which accumulate.
    m_openedDocumentKeys = {key};
}

// Returns a copy taken under the lock, so a test can walk it while handlers go on changing the
// store. Later changes do not show in it.
std::map<int, qelt::data::Folder> DocumentStore::folders() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_folders;
}

std::map<int, qelt::data::Document> DocumentStore::documents() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_documents;
}

bool DocumentStore::hasFolder(int id) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_folders.count(id) != 0;
}

bool DocumentStore::hasDocument(int id) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_documents.count(id) != 0;
}

// An unknown id yields a default message, not an error. Use hasFolder when a missing folder must
// be told apart from one with empty fields.
qelt::data::Folder DocumentStore::folder(int id) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_folders.find(id);
    return found == m_folders.end() ? qelt::data::Folder() : found->second;
}

qelt::data::Document DocumentStore::document(int id) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_documents.find(id);
    return found == m_documents.end() ? qelt::data::Document() : found->second;
}

// The map is ordered by id, so if several folders hold a document with this name, the lowest id
// wins. For example, matches at 4 and 9 give 4. A result of 0 means no match.
int DocumentStore::documentNamed(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& [id, document] : m_documents)
        if (document.document_name() == name)
            return id;
    return 0;
}

int DocumentStore::folderNamed(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& [id, folder] : m_folders)
        if (folder.folder_name() == name)
            return id;
    return 0;
}

// Registers one handler per request number. Each handler that uses stored data parses its request
// first, then holds the lock until its reply is serialized. They work on the containers directly,
// since calling a public method such as hasFolder here would lock the same non-recursive mutex
// twice.
void DocumentStore::install(TestServer& server)
{
    server.setHandler(40, [this](const ServerRequest& request) {
        qelt::data::SelectFolderRequest select;
        select.ParseFromString(request.payload);
        qelt::data::SelectFolderReply reply;
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& [id, folder] : m_folders) {
            // Either criterion is enough, and a folder matching both is added once. The presence
            // checks keep an unset field from matching as its default value; with neither field
            // set, the reply is empty.
            if ((select.has_folder_id() && id == select.folder_id())
                || (select.has_folder_parent_id() && folder.folder_parent_id() == select.folder_parent_id()))
                *reply.add_folder() = folder;
        }
        return answer(reply);
    });

    server.setHandler(37, [this](const ServerRequest& request) {
        qelt::data::SelectDocumentRequest select;
        select.ParseFromString(request.payload);
        qelt::data::SelectDocumentReply reply;
        std::lock_guard<std::mutex> lock(m_mutex);
        // The order of these branches matters: the deleted flag wins over a period, and a period
        // counts only together with a document id. A request with a period but no document id
        // falls through to the live documents.
        if (select.select_deleted_documents()) {
            for (const qelt::data::Document& revision : m_deleted) {
                // Without a document id, the whole deleted list is returned.
                if (!select.has_document_id() || revision.document_id() == select.document_id())
                    *reply.add_document() = revision;
            }
            return answer(reply);
        }
        if (select.has_sys_period() && select.has_document_id()) {
            // This start date acts as a marker for the full history. Any other value must equal a
            // revision's start exactly, as text: with revisions from "2020-01-01 00:00:00" and
            // "2021-01-01 00:00:00", asking for the second returns just that one.
            const bool all = select.sys_period().from() == "1400-01-01 00:00:00";
            for (const qelt::data::Document& revision : m_revisions) {
                if (revision.document_id() == select.document_id()
                    && (all || revision.sys_period().from() == select.sys_period().from()))
                    *reply.add_document() = revision;
            }
            return answer(reply);
        }
        for (const auto& [id, document] : m_documents) {
            if ((select.has_document_id() && id == select.document_id())
                || (select.has_document_folder_id()
                    && document.document_folder_id() == select.document_folder_id()))
                *reply.add_document() = document;
        }
        return answer(reply);
    });

    server.setHandler(25, [this](const ServerRequest& request) {
        qelt::data::InsertFolderRequest insert;
        insert.ParseFromString(request.payload);
        qelt::data::InsertFolderReply reply;
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& [id, folder] : m_folders) {
            // Names must be unique within one parent, not across the store. The check runs before
            // an id is drawn, so a refused insert changes nothing and uses up no id.
            if (folder.folder_parent_id() == insert.folder().folder_parent_id()
                && folder.folder_name() == insert.folder().folder_name()) {
                reply.set_return_code(0);
                reply.mutable_sql_diag_rec()->set_sqlc(common::sqlstate::UniqueViolation);
                return answer(reply);
            }
        }
        const int id = m_nextId++;
        qelt::data::Folder& folder = m_folders[id];
        folder = insert.folder();
        // Must follow the copy above, which would otherwise leave the entry with whatever id the
        // client sent and out of step with its map key.
        folder.set_folder_id(id);
        reply.set_folder_id(id);
        reply.set_return_code(1);
        return answer(reply);
    });

    server.setHandler(22, [this](const ServerRequest& request) {
        qelt::data::InsertDocumentRequest insert;
        insert.ParseFromString(request.payload);
        qelt::data::InsertDocumentReply reply;
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& [id, document] : m_documents) {
            // Same rule as for folders, but only documents are compared, so a document may share
            // its name with a subfolder beside it.
            if (document.document_folder_id() == insert.document().document_folder_id()
                && document.document_name() == insert.document().document_name()) {
                reply.set_return_code(0);
                reply.mutable_sql_diag_rec()->set_sqlc(common::sqlstate::UniqueViolation);
                return answer(reply);
            }
        }
        const int id = m_nextId++;
        qelt::data::Document& document = m_documents[id];
        document = insert.document();
        document.set_document_id(id);
        reply.set_document_id(id);
        reply.set_return_code(1);
        return answer(reply);
    });

    server.setHandler(56, [this](const ServerRequest& request) {
        qelt::data::UpdateFolderRequest update;
        update.ParseFromString(request.payload);
        qelt::data::UpdateFolderReply reply;
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_folders.find(update.folder().folder_id());
        // For an unknown id the reply goes back with neither a return code nor a diagnostic record
        // set.
        if (found == m_folders.end())
            return answer(reply);
        // Changes are made on a copy, so a name clash found below leaves the stored folder
        // untouched.
        qelt::data::Folder changed = found->second;
        // Fields set in the request overwrite and the others keep their stored values. Renaming
        // folder 5 with just id and name therefore keeps its parent, and the clash check needs
        // that merged parent to know which siblings to compare.
        changed.MergeFrom(update.folder());
        for (const auto& [id, folder] : m_folders) {
            // The folder itself is skipped, or an update that keeps its name and parent would
            // clash with itself.
            if (id != changed.folder_id() && folder.folder_parent_id() == changed.folder_parent_id()
                && folder.folder_name() == changed.folder_name()) {
                reply.mutable_sql_diag_rec()->set_sqlc(common::sqlstate::UniqueViolation);
                return answer(reply);
            }
        }
        found->second = changed;
        reply.set_return_code(1);
        return answer(reply);
    });

    server.setHandler(53, [this](const ServerRequest& request) {
        qelt::data::UpdateDocumentRequest update;
        update.ParseFromString(request.payload);
        qelt::data::UpdateDocumentReply reply;
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_documents.find(update.document().document_id());
        if (found == m_documents.end())
            return answer(reply);
        // Works like the folder update: merge into a copy, check, then store. Moving a document to
        // another folder is checked against the names in the target folder, since the merged
        // folder id is used.
        qelt::data::Document changed = found->second;
        changed.MergeFrom(update.document());
        for (const auto& [id, document] : m_documents) {
            if (id != changed.document_id() && document.document_folder_id() == changed.document_folder_id()
                && document.document_name() == changed.document_name()) {
                reply.mutable_sql_diag_rec()->set_sqlc(common::sqlstate::UniqueViolation);
                return answer(reply);
            }
        }
        found->second = changed;
        reply.set_return_code(1);
        return answer(reply);
    });

    server.setHandler(10, [this](const ServerRequest& request) {
        qelt::data::DeleteFolderRequest remove;
        remove.ParseFromString(request.payload);
        qelt::data::DeleteFolderReply reply;
        std::lock_guard<std::mutex> lock(m_mutex);
        // A folder counts as empty when no folder or document names it as parent. Nothing is
        // deleted recursively, so a client must remove the contents first, deepest level first.
        bool empty = true;
        for (const auto& [id, folder] : m_folders)
            empty = empty && folder.folder_parent_id() != remove.folder_id();
        for (const auto& [id, document] : m_documents)
            empty = empty && document.document_folder_id() != remove.folder_id();
        if (!empty) {
            reply.mutable_sql_diag_rec()->set_sqlc(common::sqlstate::ForeignKeyViolation);
            return answer(reply);
        }
        // An unknown id gives return code 0 without a diagnostic record, which sets it apart from
        // the refusal above.
        reply.set_return_code(m_folders.erase(remove.folder_id()) ? 1 : 0);
        return answer(reply);
    });

    server.setHandler(7, [this](const ServerRequest& request) {
        qelt::data::DeleteDocumentRequest remove;
        remove.ParseFromString(request.payload);
        qelt::data::DeleteDocumentReply reply;
        std::lock_guard<std::mutex> lock(m_mutex);
        // Erasing an unknown id does nothing, and the reply is the same either way. A test should
        // check hasDocument to see the effect.
        m_documents.erase(remove.document_id());
        return answer(reply);
    });

    // The request is ignored, so every stored group key is returned whatever the client asks for.
    server.setHandler(41, [this](const ServerRequest&) {
        qelt::data::SelectGroupKeyReply reply;
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const qelt::data::GroupKey& key : m_groupKeys)
            *reply.add_group_key() = key;
        return answer(reply);
    });

    server.setHandler(50, [this](const ServerRequest& request) {
        qelt::data::SelectUserRequest select;
        select.ParseFromString(request.payload);
        qelt::data::SelectUserReply reply;
        std::lock_guard<std::mutex> lock(m_mutex);
        // A group without users gives an empty range and so an empty reply, not an error.
        const auto range = m_groupUsers.equal_range(select.user_group_id());
        for (auto it = range.first; it != range.second; ++it)
            *reply.add_user() = it->second;
        return answer(reply);
    });

    server.setHandler(39, [this](const ServerRequest& request) {
        qelt::data::SelectFolderKeyRequest select;
        select.ParseFromString(request.payload);
        qelt::data::SelectFolderKeyReply reply;
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto range = m_folderKeys.equal_range(select.folder_parent_id());
        for (auto it = range.first; it != range.second; ++it)
            *reply.add_folder_key() = it->second;
        return answer(reply);
    });

    server.setHandler(36, [this](const ServerRequest& request) {
        qelt::data::SelectDocumentKeyRequest select;
        select.ParseFromString(request.payload);
        qelt::data::SelectDocumentKeyReply reply;
        std::lock_guard<std::mutex> lock(m_mutex);
        // This minor opcode selects the key set by setOpenedDocumentKey and ignores the folder id.
        // Other values fall through to the lookup by folder.
        if (request.minorOpcode == -35) {
            for (const qelt::data::DocumentKey& key : m_openedDocumentKeys)
                *reply.add_document_key() = key;
            return answer(reply);
        }
        const auto range = m_documentKeys.equal_range(select.document_folder_id());
        for (auto it = range.first; it != range.second; ++it)
            *reply.add_document_key() = it->second;
        return answer(reply);
    });

    server.setHandler(38, [this](const ServerRequest& request) {
        qelt::data::SelectDocumentWebpageRequest select;
        select.ParseFromString(request.payload);
        qelt::data::SelectDocumentWebpageReply reply;
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const qelt::data::DocumentWebpage& webpage : m_webpages) {
            // Matches on the document id stored in the page; the document itself need not exist in
            // the store.
            if (webpage.document_webpage_document_id() == select.document_webpage_document_id())
                *reply.add_document_webpage() = webpage;
        }
        return answer(reply);
    });

    // Reports success without parsing the request or touching the stored keys, so a later key
    // selection still returns the old ones. It uses no store data and needs neither the lock nor
    // the captured pointer.
    server.setHandler(52, [](const ServerRequest&) {
        qelt::data::UpdateDocumentKeyReply reply;
        reply.set_return_code(1);
        return answer(reply);
    });
}

} // namespace talvessa::test
