#pragma once

#include "document3.pb.h"
#include "documentkey3.pb.h"
#include "documentwebpage3.pb.h"
#include "folder3.pb.h"
#include "folderkey3.pb.h"
#include "group3.pb.h"
#include "groupkey3.pb.h"
#include "message3.pb.h"
#include "messagefolder3.pb.h"
#include "user3.pb.h"
#include "usergroup3.pb.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace talvessa::test {

struct ServerReply;
struct ServerRequest;

// Every record the test server keeps, in one SQLite database: users, groups and group keys,
// folders, documents with their revisions and deleted documents, web pages, document and folder
// keys, message folders, messages with their recipients and attachments, private user groups and
// their members, and dictionary words. Each table keeps the record as its serialized schema
// message beside the columns that the server's rules need, and the schema does the server's work
// where it can: a second name in a folder breaks UNIQUE (SQLSTATE 23505), a missing parent or a
// folder that is not empty breaks a FOREIGN KEY (23503).
//
// answer() serves one request of a session's user the way the server does: it never trusts the
// payload, judges ownership (a user changes only his own records; a key holder reaches only what
// the key grants) and reports the outcome through return_code and the diagnostic record.
//
// The seeding and reading functions are for tests, between exchanges; seeds are taken as given,
// without the foreign-key checks, so a test may name parents it does not model. Every function
// takes the store's lock: the server answers on its own thread.
class Store
{
public:
    // A recipient row of a message.
    struct Recipient
    {
        int messageId = 0;
        int userId = 0;
        int folderId = 0;
        int field = 0;
        int properties = 0;
        std::string creationDate;
    };

    // A member of a private user group.
    struct Member
    {
        int userGroupId = 0;
        int userId = 0;
        std::string description;
        std::string creationDate;
    };

    // A user as the logon sees him: his record and his password verifier.
    struct Account
    {
        qelt::data::User record;
        std::string verifier;
    };

    // In memory when file is empty; else the records live in that file across runs.
    explicit Store(const std::string& file = std::string());
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // The reply to a record operation of the user with the id userId (0: no session), or
    // nothing when the opcode is not one of the store's.
    std::optional<ServerReply> answer(int userId, const ServerRequest& request);

    // The current time as the store writes it into periods: microseconds, never the same twice.
    std::string now();

    // A session id that neither this run nor an earlier one of a server on this store gave: the
    // ids go on across runs in the store's file; a store without a file starts at random.
    int takeSessionId();

    // ---- Users and groups.
    // Adds or replaces a user. An unset user_id gets a fresh one; a home folder and a root
    // message folder named by the record but missing are created for him, and unnamed ones
    // are created when createFolders is set.
    qelt::data::User addUser(
        qelt::data::User record, const std::string& verifier = std::string(), bool createFolders = false);
    // A user known only by his names, for the records that name him.
    qelt::data::User addUser(int userId, const std::string& first, const std::string& middle,
        const std::string& last, int messageFolderId = 0);
    std::optional<Account> accountByNameHash(const std::string& nameHash) const;
    std::optional<qelt::data::User> user(int userId) const;
    std::vector<qelt::data::User> users() const;
    // Groups of the server, the membership that user_group_id gives, and the group keys that
    // lend a group to a user (his home groups).
    qelt::data::Group addGroup(const std::string& name, int groupId = 0);
    void setUserGroup(int userId, int groupId);
    void addGroupKey(int groupId, int userId);
    void addGroupKey(const qelt::data::GroupKey& key);
    std::vector<qelt::data::GroupKey> groupKeys(int userId) const;

    // ---- Folders, documents, revisions, web pages.
    // A folder under the parent, owned by the owner or else by the parent's owner.
    int addFolder(int parentId, const std::string& name, const std::string& description = std::string(),
        int ownerId = 0);
    // A document in the folder, owned by the owner or else by the folder's owner.
    int addDocument(int folderId, const std::string& name, const std::string& description = std::string(),
        const std::string& body = std::string(), int ownerId = 0);
    // A document record as it stands; an unset document_id gets a fresh one. Returns the id.
    int addDocument(qelt::data::Document document);
    // Puts the record in place of the current revision of its document, as it stands and
    // without keeping the one it replaces.
    void setDocument(const qelt::data::Document& document);
    // An earlier revision of a document, with its sys_period.
    void addRevision(const qelt::data::Document& revision);
    // A revision of a deleted document, deleted at the end of its period, of the owner (by
    // default the record's document_user_id).
    void addDeletedRevision(const qelt::data::Document& revision, int ownerId = 0);
    // A web page of a document, named by its URL hash (that of its URL when it has none).
    void addWebpage(const qelt::data::DocumentWebpage& webpage);

    std::map<int, qelt::data::Folder> folders() const;
    std::map<int, qelt::data::Document> documents() const;
    bool hasFolder(int id) const;
    bool hasDocument(int id) const;
    qelt::data::Folder folder(int id) const;
    qelt::data::Document document(int id) const;
    // The id of the first document or folder of that name, 0 when there is none.
    int documentNamed(const std::string& name) const;
    int folderNamed(const std::string& name) const;
    // Every revision of a document, the current one last, each with its sys_period.
    std::vector<qelt::data::Document> revisions(int documentId) const;
    // The last revision of every deleted document.
    std::vector<qelt::data::Document> deletedDocuments() const;
    std::vector<qelt::data::DocumentWebpage> webpages(int documentId) const;

    // ---- Document and folder keys.
    void addDocumentKey(const qelt::data::DocumentKey& key);
    // A key that names only its document and its holder.
    void addDocumentKey(int documentId, int userId);
    void addFolderKey(const qelt::data::FolderKey& key);
    void removeDocumentKey(int documentId, int userId);
    void removeFolderKey(int folderId, int userId);
    std::vector<qelt::data::DocumentKey> documentKeys() const;
    std::vector<qelt::data::FolderKey> folderKeys() const;

    // ---- Messages.
    qelt::data::MessageFolder addMessageFolder(
        int folderId, int ownerId, int parentId, const std::string& name);
    // A message of its author (message_user_id), with its sender filled in from the users.
    qelt::data::Message addMessage(qelt::data::Message message);
    void addRecipient(
        int messageId, int userId, int field, int properties = 0, std::optional<int> folderId = {});
    void addAttachment(int messageId, int documentId, const std::string& name);
    std::vector<qelt::data::MessageFolder> messageFolders() const;
    std::optional<qelt::data::Message> message(int messageId) const;
    std::vector<qelt::data::Message> messages() const;
    std::vector<Recipient> recipients(int messageId) const;
    std::optional<Recipient> recipient(int messageId, int userId) const;
    std::vector<int> attachmentIds(int messageId) const;
    // What a received copy of the message looks like for one recipient.
    qelt::data::Message receivedCopy(int messageId, int userId) const;

    // ---- Private user groups.
    qelt::data::UserGroup addUserGroup(
        int ownerId, const std::string& name, const std::string& description = {});
    void addMember(int userGroupId, int userId);
    std::vector<qelt::data::UserGroup> userGroups() const;
    std::vector<std::string> groupNames(int ownerId) const;
    std::vector<Member> members(int userGroupId) const;
    std::vector<int> memberIds(int userGroupId) const;

    // ---- Dictionary.
    std::vector<std::string> dictionaryWords(int userId) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace talvessa::test
