#pragma once

// What the files of the store share: the SQLite statement, the outcome of a write, the one way a
// request is served (handle()), and the store's private state with every helper and handler.
// The handlers live by area: store_documents.cpp (folders, documents, revisions, web pages),
// store_keys.cpp (document and folder keys), store_messages.cpp, store_groups.cpp (groups, group
// keys, private user groups), store_users.cpp and store_dictionary.cpp; store.cpp opens the
// database and routes each request to its handler.

#include "support/server/store.h"
#include "support/server/testserver.h"

#include "sqlstate.h"

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace qelt::data {
class MessageDocument;
}

namespace talvessa::test {

namespace storage {

inline constexpr const char* MinTimestamp = "1400-01-01 00:00:00";
inline constexpr const char* MaxTimestamp = "9999-12-31 00:00:00";
// Error pair of a payload that does not parse.
inline constexpr int ParseError = 9;

// One prepared statement, bound in order and stepped to its end.
class Statement
{
public:
    Statement(sqlite3* db, const char* sql)
        : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("store: ") + sqlite3_errmsg(db) + " in " + sql);
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(long long value)
    {
        sqlite3_bind_int64(m_statement, ++m_index, value);
        return *this;
    }
    Statement& bind(const std::string& text)
    {
        sqlite3_bind_text(
            m_statement, ++m_index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bindBlob(const std::string& bytes)
    {
        sqlite3_bind_blob(
            m_statement, ++m_index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bindRecord(const google::protobuf::MessageLite& record)
    {
        return bindBlob(record.SerializeAsString());
    }
    // An id of 0 is no reference at all.
    Statement& bindReference(int id)
    {
        if (id == 0)
            sqlite3_bind_null(m_statement, ++m_index);
        else
            sqlite3_bind_int64(m_statement, ++m_index, id);
        return *this;
    }

    bool next() { return sqlite3_step(m_statement) == SQLITE_ROW; }
    // Runs the statement; the result is SQLITE_DONE or the extended code of the failure.
    int run()
    {
        int result = sqlite3_step(m_statement);
        while (result == SQLITE_ROW)
            result = sqlite3_step(m_statement);
        return result == SQLITE_DONE ? result : sqlite3_extended_errcode(m_db);
    }

    int integer(int column) const { return sqlite3_column_int(m_statement, column); }
    std::string text(int column) const
    {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(m_statement, column));
        return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)))
                     : std::string();
    }
    template <typename Record> Record record(int column) const
    {
        Record parsed;
        parsed.ParseFromString(text(column));
        return parsed;
    }
    // The record in the first column of every row that is left.
    template <typename Record> std::vector<Record> records()
    {
        std::vector<Record> found;
        while (next())
            found.push_back(record<Record>(0));
        return found;
    }
    // The integer in the first column of every row that is left.
    std::vector<int> integers()
    {
        std::vector<int> found;
        while (next())
            found.push_back(integer(0));
        return found;
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_statement = nullptr;
    int m_index = 0;
};

// How a write came out: the reply's return_code and diagnostic, and a new id.
struct Outcome
{
    int returnCode = 0;
    std::string state = "00000";
    std::string text;
    int id = 0;

    static Outcome done(int id = 0) { return Outcome {1, "00000", std::string(), id}; }
    static Outcome refused(const std::string& state, const std::string& text)
    {
        return Outcome {0, state, text, 0};
    }
    // The constraint that a failed statement broke.
    static Outcome fromSqlite(int code, sqlite3* db)
    {
        switch (code) {
        case SQLITE_DONE:
            return done();
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY:
            return refused("23505", "unique violation");
        case SQLITE_CONSTRAINT_FOREIGNKEY:
            return refused("23503", "foreign key violation");
        case SQLITE_CONSTRAINT_NOTNULL:
            return refused("23502", "not null violation");
        default:
            return refused("XX000", sqlite3_errmsg(db));
        }
    }
    static Outcome notOwner() { return refused("42501", "insufficient privilege"); }
    static Outcome notFound() { return refused("02000", "no data"); }
    bool ok() const { return returnCode != 0; }
};

// A record of the owner may be changed by him alone; one without an owner (0) by anyone.
inline bool mayChange(int ownerId, int me)
{
    return ownerId == 0 || ownerId == me;
}

template <typename Ids> bool contains(const Ids& ids, int id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// A write that made a record answers with the record's id.
template <typename Reply, typename Id>
Outcome withId(Reply& reply, void (Reply::*setId)(Id), const Outcome& outcome)
{
    if (outcome.ok())
        (reply.*setId)(outcome.id);
    return outcome;
}

// Serves one request the way every handler of the store does. The payload is parsed as Request;
// one that does not parse is refused with the parse error pair and changes nothing. Then the body
// runs on the request:
// - with a Reply, body(request, reply) fills the reply. A select returns nothing, and its reply
//   carries an empty diagnostic; a write returns its Outcome, which becomes the reply's
//   return_code and diagnostic.
// - without one (Reply = void), body(request) returns the whole answer: the requests whose reply
//   has no message tell a refusal by the error pair alone.
template <typename Request, typename Reply = void, typename Body>
ServerReply handle(const ServerRequest& request, Body&& body)
{
    Request parsed;
    if (!parsed.ParseFromString(request.payload))
        return ServerReply::error(ParseError, 0);
    if constexpr (std::is_void_v<Reply>) {
        return body(static_cast<const Request&>(parsed));
    } else {
        Reply reply;
        if constexpr (std::is_void_v<std::invoke_result_t<Body, const Request&, Reply&>>) {
            body(static_cast<const Request&>(parsed), reply);
            reply.mutable_sql_diag_rec()->set_sqlc(0);
        } else {
            const Outcome outcome = body(static_cast<const Request&>(parsed), reply);
            auto* diagnostic = reply.mutable_sql_diag_rec();
            diagnostic->set_sqlc(common::sqlstate::pack(outcome.state).value_or(0));
            diagnostic->set_sqls(outcome.state);
            diagnostic->set_sqlm(outcome.text);
            reply.set_return_code(outcome.returnCode);
        }
        return ServerReply::ok(reply.SerializeAsString());
    }
}

// The user's names as one line: first, middle and last, those he has.
std::string fullName(const qelt::data::User& user);

} // namespace storage

// The database and everything that reads or writes it. The helpers and handlers of each area are
// defined in that area's file, named beside each group below.
struct Store::Impl
{
    using Statement = storage::Statement;
    using Outcome = storage::Outcome;

    explicit Impl(const std::string& file);
    ~Impl();

    // ---- The database (store.cpp).
    void exec(const char* sql);
    void foreignKeys(bool on);
    // Seeds go in as the test gives them, whatever they reference.
    template <typename Seed> auto seed(Seed seedIt)
    {
        foreignKeys(false);
        struct Restore
        {
            Impl* impl;
            ~Restore() { impl->foreignKeys(true); }
        } restore {this};
        return seedIt();
    }
    // Runs the writes as one transaction: all of them or, when one fails, none.
    Outcome transaction(const std::function<Outcome()>& writes);
    // One statement as its own transaction.
    Outcome commit(Statement& write)
    {
        return transaction([&] { return run(write); });
    }
    int lastId() const { return static_cast<int>(sqlite3_last_insert_rowid(db)); }
    int changes() const { return sqlite3_changes(db); }
    Outcome run(Statement& statement) { return Outcome::fromSqlite(statement.run(), db); }
    std::string now();
    int nextId(const char* table);
    int takeSessionId();
    // The record that the query, bound to the ids, finds first.
    template <typename Record, typename... Ids> std::optional<Record> recordOf(const char* sql, Ids... ids)
    {
        Statement select(db, sql);
        (select.bind(ids), ...);
        if (!select.next())
            return std::nullopt;
        return select.template record<Record>(0);
    }
    // The first column of the first row that the query, bound to the id, finds; 0 when none.
    int integerOf(const char* sql, int id)
    {
        Statement select(db, sql);
        select.bind(id);
        return select.next() ? select.integer(0) : 0;
    }
    // Runs an insert that lets the store pick the record's id, and keeps the id the store picked
    // in the stored record too.
    template <typename Record, typename Id>
    Outcome insertKeepingId(Statement& insert, Record record, Id (Record::*id)() const,
        void (Record::*setId)(Id), const char* table)
    {
        Outcome outcome = run(insert);
        if (!outcome.ok())
            return outcome;
        outcome.id = lastId();
        if ((record.*id)() != outcome.id) {
            (record.*setId)(outcome.id);
            Statement update(db, (std::string("UPDATE ") + table + " SET record = ? WHERE id = ?").c_str());
            update.bindRecord(record).bind(outcome.id);
            update.run();
        }
        return outcome;
    }
    std::optional<ServerReply> answer(int me, const ServerRequest& request);
    // A handler answers one request for the session's user me (0 without a session); answer()
    // routes each opcode to its handler.
    using Handler = ServerReply(int me, const ServerRequest& request);

    // ---- Users (store_users.cpp).
    std::optional<qelt::data::User> user(int id);
    qelt::data::User userOrId(int id);
    // The record as others see it: without the password verifier.
    qelt::data::User publicUser(int id);
    std::string verifier(int userId);
    void putUser(const qelt::data::User& record, const std::string& verifier);
    Handler selectUsers, updateUser;

    // ---- Folders, documents, revisions and web pages (store_documents.cpp).
    struct StoredDocument
    {
        qelt::data::Document record;
        int owner = 0;
        std::string from;
    };
    std::optional<qelt::data::Folder> folder(int id);
    int folderOwner(int id);
    int folderParent(int id);
    bool ownsFolder(int me, int folderId) { return storage::mayChange(folderOwner(folderId), me); }
    bool mayRead(int userId, int folderId);
    bool isBelow(int folderId, int root);
    std::vector<int> foldersBelow(int folderId, bool deep);
    Outcome putFolder(qelt::data::Folder record);
    std::optional<StoredDocument> document(int id);
    bool ownsDocument(int me, int documentId);
    static qelt::data::Document withPeriod(
        qelt::data::Document record, const std::string& from, const std::string& to);
    Outcome putDocument(qelt::data::Document record, const std::string& from);
    Outcome reviseDocument(const StoredDocument& current, qelt::data::Document changed);
    Outcome moveToDeleted(const StoredDocument& current);
    Handler selectFolders, insertFolder, updateFolder, deleteFolder;
    Handler selectDocuments, insertDocument, updateDocument, deleteDocument;
    Handler selectWebpages, insertWebpage, updateWebpage, deleteWebpage;

    // ---- Document and folder keys (store_keys.cpp).
    std::optional<qelt::data::DocumentKey> documentKey(int documentId, int userId);
    std::optional<qelt::data::FolderKey> folderKey(int folderId, int userId);
    // A key as its holder sees it: what it lends and the owner's record.
    qelt::data::DocumentKey keyOut(qelt::data::DocumentKey key);
    qelt::data::FolderKey keyOut(qelt::data::FolderKey key);
    // A document key and a folder key are kept, given, changed and listed by the same rules,
    // written once over the kind of key.
    struct DocumentKeyKind;
    struct FolderKeyKind;
    template <typename Kind> Outcome writeKey(const typename Kind::Key& key, int folderId);
    template <typename Kind> Outcome putKey(typename Kind::Key key);
    template <typename Kind> Outcome seedKey(const typename Kind::Key& key);
    template <typename Kind, typename Take> void eachKeySeenBy(int me, Take take);
    template <typename Kind> ServerReply insertKey(int me, const ServerRequest& request);
    template <typename Kind> ServerReply updateKey(int me, const ServerRequest& request);
    Handler selectDocumentKeys, insertDocumentKey, updateDocumentKey, deleteDocumentKey;
    Handler selectFolderKeys, insertFolderKey, updateFolderKey, deleteFolderKey;

    // ---- Messages (store_messages.cpp).
    std::optional<qelt::data::Message> message(int id);
    bool ownsMessage(int me, const qelt::data::Message& message)
    {
        return storage::mayChange(message.message_user_id(), me);
    }
    std::vector<Recipient> recipients(const char* where, const std::function<void(Statement&)>& bind);
    qelt::data::Message recipientRow(const Recipient& recipient);
    qelt::data::Message receivedCopy(const qelt::data::Message& message, const Recipient& recipient);
    bool isRecipient(int messageId, int userId);
    bool mayReadMessage(int me, const qelt::data::Message& message, int depth = 0);
    int messageFolderOwner(int id);
    Outcome deliver(qelt::data::Message row, int messageId);
    Outcome putRecipient(const qelt::data::Message& row, int messageId);
    Outcome putAttachment(int messageId, const qelt::data::MessageDocument& attachment);
    Outcome putMessageFolder(qelt::data::MessageFolder record);
    Outcome putMessage(qelt::data::Message record);
    qelt::data::Document attachedDocument(int documentId, const qelt::data::MessageDocument& stored);
    Handler selectMessageFolders, insertMessageFolder, updateMessageFolder, deleteMessageFolder;
    Handler selectMessages, insertMessage, updateMessage, deleteMessage;
    Handler selectReceived, insertRecipient, updateRecipient, deleteRecipient;
    Handler selectAttachments, insertAttachment, deleteAttachment;

    // ---- Groups, group keys and private user groups (store_groups.cpp).
    std::optional<qelt::data::UserGroup> userGroup(int id);
    bool ownsUserGroup(int me, int groupId);
    Handler selectGroups, selectGroupKeys;
    Handler selectUserGroups, insertUserGroup, updateUserGroup, deleteUserGroup;
    Handler selectMembers, insertMember, updateMember, deleteMember;

    // ---- Dictionary (store_dictionary.cpp).
    Handler selectWords, insertWord;

    sqlite3* db = nullptr;
    mutable std::recursive_mutex mutex;
    long long lastMicros = 0;
    // The session ids of the block taken from the store that are left to give.
    long long nextSessionId = 0;
    long long sessionIdBlockEnd = 0;
};

} // namespace talvessa::test
