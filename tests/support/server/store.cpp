#include "support/server/store.h"

#include "support/server/criteria.h"
#include "support/server/testserver.h"

#include "security/crypto.h"

#include "deletedocumentkeyreply3.pb.h"
#include "deletedocumentkeyrequest3.pb.h"
#include "deletedocumentreply3.pb.h"
#include "deletedocumentrequest3.pb.h"
#include "deletedocumentwebpagereply3.pb.h"
#include "deletedocumentwebpagerequest3.pb.h"
#include "deletefolderkeyrequest3.pb.h"
#include "deletefolderreply3.pb.h"
#include "deletefolderrequest3.pb.h"
#include "deletemessagedocumentreply3.pb.h"
#include "deletemessagedocumentrequest3.pb.h"
#include "deletemessagefolderreply3.pb.h"
#include "deletemessagefolderrequest3.pb.h"
#include "deletemessagereply3.pb.h"
#include "deletemessagerequest3.pb.h"
#include "deletemessageuserreply3.pb.h"
#include "deletemessageuserrequest3.pb.h"
#include "deleteusergroupreply3.pb.h"
#include "deleteusergrouprequest3.pb.h"
#include "deleteusergroupuserreply3.pb.h"
#include "deleteusergroupuserrequest3.pb.h"
#include "dictionary3.pb.h"
#include "insertdictionaryrequest3.pb.h"
#include "insertdocumentkeyreply3.pb.h"
#include "insertdocumentkeyrequest3.pb.h"
#include "insertdocumentreply3.pb.h"
#include "insertdocumentrequest3.pb.h"
#include "insertdocumentwebpagerequest3.pb.h"
#include "insertfolderkeyreply3.pb.h"
#include "insertfolderkeyrequest3.pb.h"
#include "insertfolderreply3.pb.h"
#include "insertfolderrequest3.pb.h"
#include "insertmessagedocumentreply3.pb.h"
#include "insertmessagedocumentrequest3.pb.h"
#include "insertmessagefolderreply3.pb.h"
#include "insertmessagefolderrequest3.pb.h"
#include "insertmessagereply3.pb.h"
#include "insertmessagerequest3.pb.h"
#include "insertmessageuserreply3.pb.h"
#include "insertmessageuserrequest3.pb.h"
#include "insertusergroupreply3.pb.h"
#include "insertusergrouprequest3.pb.h"
#include "insertusergroupuserreply3.pb.h"
#include "insertusergroupuserrequest3.pb.h"
#include "messagedocument3.pb.h"
#include "opcode.h"
#include "selectdictionaryreply3.pb.h"
#include "selectdictionaryrequest3.pb.h"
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
#include "selectgroupreply3.pb.h"
#include "selectgrouprequest3.pb.h"
#include "selectmessagedocumentreply3.pb.h"
#include "selectmessagedocumentrequest3.pb.h"
#include "selectmessagefolderreply3.pb.h"
#include "selectmessagefolderrequest3.pb.h"
#include "selectmessagereply3.pb.h"
#include "selectmessagerequest3.pb.h"
#include "selectmessageuserreply3.pb.h"
#include "selectmessageuserrequest3.pb.h"
#include "selectusergroupreply3.pb.h"
#include "selectusergrouprequest3.pb.h"
#include "selectusergroupuserreply3.pb.h"
#include "selectusergroupuserrequest3.pb.h"
#include "selectuserreply3.pb.h"
#include "selectuserrequest3.pb.h"
#include "sqlstate.h"
#include "updatedocumentkeyreply3.pb.h"
#include "updatedocumentkeyrequest3.pb.h"
#include "updatedocumentreply3.pb.h"
#include "updatedocumentrequest3.pb.h"
#include "updatedocumentwebpagereply3.pb.h"
#include "updatedocumentwebpagerequest3.pb.h"
#include "updatefolderkeyreply3.pb.h"
#include "updatefolderkeyrequest3.pb.h"
#include "updatefolderreply3.pb.h"
#include "updatefolderrequest3.pb.h"
#include "updatemessagefolderreply3.pb.h"
#include "updatemessagefolderrequest3.pb.h"
#include "updatemessagereply3.pb.h"
#include "updatemessagerequest3.pb.h"
#include "updatemessageuserreply3.pb.h"
#include "updatemessageuserrequest3.pb.h"
#include "updateusergroupreply3.pb.h"
#include "updateusergrouprequest3.pb.h"
#include "updateusergroupuserreply3.pb.h"
#include "updateusergroupuserrequest3.pb.h"
#include "updateuserreply3.pb.h"
#include "updateuserrequest3.pb.h"
#include "usergroupuser3.pb.h"

#include <sqlite3.h>

#include <sys/time.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <ctime>
#include <functional>
#include <set>
#include <stdexcept>

namespace talvessa::test {

namespace {

namespace op = common::opcode;
using namespace qelt::data;

constexpr const char* MinTimestamp = "1400-01-01 00:00:00";
constexpr const char* MaxTimestamp = "9999-12-31 00:00:00";
// The id a message without a parent carries.
constexpr int NoParent = INT_MIN + 1;
// Error pair of a payload that does not parse.
constexpr int ParseError = 9;
// Permission bit of a document key that lets its holder save the document.
constexpr int UpdatePermission = 1 << 1;

const char* const Schema = R"sql(
CREATE TABLE IF NOT EXISTS users(
    id INTEGER PRIMARY KEY, name_hash TEXT UNIQUE, verifier TEXT NOT NULL DEFAULT '',
    group_id INTEGER, record BLOB NOT NULL);
CREATE TABLE IF NOT EXISTS groups(id INTEGER PRIMARY KEY, record BLOB NOT NULL);
CREATE TABLE IF NOT EXISTS group_keys(
    group_id INTEGER NOT NULL REFERENCES groups(id) ON DELETE CASCADE, user_id INTEGER NOT NULL,
    record BLOB NOT NULL, PRIMARY KEY(group_id, user_id));
CREATE TABLE IF NOT EXISTS folders(
    id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL DEFAULT 0, parent_id INTEGER REFERENCES folders(id),
    name TEXT NOT NULL, record BLOB NOT NULL, UNIQUE(parent_id, name));
CREATE TABLE IF NOT EXISTS documents(
    id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL DEFAULT 0,
    folder_id INTEGER NOT NULL REFERENCES folders(id), name TEXT NOT NULL, sys_from TEXT NOT NULL,
    record BLOB NOT NULL, UNIQUE(folder_id, name));
CREATE TABLE IF NOT EXISTS revisions(
    document_id INTEGER NOT NULL REFERENCES documents(id) ON DELETE CASCADE, sys_from TEXT NOT NULL,
    sys_to TEXT NOT NULL, record BLOB NOT NULL, PRIMARY KEY(document_id, sys_from));
CREATE TABLE IF NOT EXISTS deleted_documents(
    document_id INTEGER NOT NULL, user_id INTEGER NOT NULL DEFAULT 0, sys_from TEXT NOT NULL,
    sys_to TEXT NOT NULL, record BLOB NOT NULL);
CREATE TABLE IF NOT EXISTS webpages(
    document_id INTEGER NOT NULL REFERENCES documents(id) ON DELETE CASCADE, url_hash BLOB NOT NULL,
    record BLOB NOT NULL, PRIMARY KEY(document_id, url_hash));
CREATE TABLE IF NOT EXISTS document_keys(
    document_id INTEGER NOT NULL REFERENCES documents(id) ON DELETE CASCADE, user_id INTEGER NOT NULL,
    folder_id INTEGER, record BLOB NOT NULL, PRIMARY KEY(document_id, user_id));
CREATE TABLE IF NOT EXISTS folder_keys(
    folder_id INTEGER NOT NULL REFERENCES folders(id) ON DELETE CASCADE, user_id INTEGER NOT NULL,
    parent_id INTEGER, record BLOB NOT NULL, PRIMARY KEY(folder_id, user_id));
CREATE TABLE IF NOT EXISTS message_folders(
    id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL DEFAULT 0,
    parent_id INTEGER REFERENCES message_folders(id), record BLOB NOT NULL);
CREATE TABLE IF NOT EXISTS messages(
    id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL DEFAULT 0,
    folder_id INTEGER REFERENCES message_folders(id), parent_id INTEGER REFERENCES messages(id),
    record BLOB NOT NULL);
CREATE TABLE IF NOT EXISTS message_users(
    message_id INTEGER NOT NULL REFERENCES messages(id) ON DELETE CASCADE, user_id INTEGER NOT NULL,
    folder_id INTEGER REFERENCES message_folders(id), field INTEGER NOT NULL DEFAULT 0,
    properties INTEGER NOT NULL DEFAULT 0, creation_date TEXT NOT NULL DEFAULT '',
    PRIMARY KEY(message_id, user_id));
CREATE TABLE IF NOT EXISTS message_documents(
    message_id INTEGER NOT NULL REFERENCES messages(id) ON DELETE CASCADE, document_id INTEGER NOT NULL,
    record BLOB NOT NULL, PRIMARY KEY(message_id, document_id));
CREATE TABLE IF NOT EXISTS user_groups(
    id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL, name TEXT NOT NULL, record BLOB NOT NULL,
    UNIQUE(user_id, name));
CREATE TABLE IF NOT EXISTS user_group_users(
    group_id INTEGER NOT NULL REFERENCES user_groups(id) ON DELETE CASCADE, user_id INTEGER NOT NULL,
    description TEXT NOT NULL DEFAULT '', creation_date TEXT NOT NULL DEFAULT '',
    PRIMARY KEY(group_id, user_id));
CREATE TABLE IF NOT EXISTS dictionary(user_id INTEGER NOT NULL, word TEXT NOT NULL, record BLOB NOT NULL);
)sql";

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

template <typename Reply> void fill(Reply& reply, const Outcome& outcome)
{
    SQLDiagRec* diagnostic = reply.mutable_sql_diag_rec();
    diagnostic->set_sqlc(common::sqlstate::pack(outcome.state).value_or(0));
    diagnostic->set_sqls(outcome.state);
    diagnostic->set_sqlm(outcome.text);
    reply.set_return_code(outcome.returnCode);
}

template <typename Reply> ServerReply replyOf(const Outcome& outcome)
{
    Reply reply;
    fill(reply, outcome);
    return ServerReply::ok(reply.SerializeAsString());
}

template <typename Reply> ServerReply selected(Reply& reply)
{
    reply.mutable_sql_diag_rec()->set_sqlc(0);
    return ServerReply::ok(reply.SerializeAsString());
}

std::string fullName(const User& user)
{
    std::string name;
    for (const std::string* part :
        {&user.user_first_name(), &user.user_middle_name(), &user.user_last_name()}) {
        if (part->empty())
            continue;
        if (!name.empty())
            name += ' ';
        name += *part;
    }
    return name;
}

template <typename Ids> bool contains(const Ids& ids, int id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

struct Store::Impl
{
    explicit Impl(const std::string& file)
    {
        const std::string path = file.empty() ? std::string(":memory:") : file;
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
            const std::string error = sqlite3_errmsg(db);
            sqlite3_close(db);
            throw std::runtime_error("store: cannot open " + path + ": " + error);
        }
        exec(Schema);
        foreignKeys(true);
    }

    ~Impl() { sqlite3_close(db); }

    void exec(const char* sql)
    {
        char* error = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string text = error ? error : "unknown error";
            sqlite3_free(error);
            throw std::runtime_error("store: " + text);
        }
    }

    void foreignKeys(bool on) { exec(on ? "PRAGMA foreign_keys = ON" : "PRAGMA foreign_keys = OFF"); }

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
    Outcome transaction(const std::function<Outcome()>& writes)
    {
        exec("SAVEPOINT request");
        Outcome outcome;
        try {
            outcome = writes();
        } catch (...) {
            exec("ROLLBACK TO request; RELEASE request");
            throw;
        }
        exec(outcome.ok() ? "RELEASE request" : "ROLLBACK TO request; RELEASE request");
        return outcome;
    }

    int lastId() const { return static_cast<int>(sqlite3_last_insert_rowid(db)); }
    int changes() const { return sqlite3_changes(db); }
    Outcome run(Statement& statement) { return Outcome::fromSqlite(statement.run(), db); }

    std::string now()
    {
        timeval clock {};
        gettimeofday(&clock, nullptr);
        long long micros = static_cast<long long>(clock.tv_sec) * 1000000 + clock.tv_usec;
        if (micros <= lastMicros)
            micros = lastMicros + 1;
        lastMicros = micros;
        const std::time_t seconds = static_cast<std::time_t>(micros / 1000000);
        std::tm parts {};
        gmtime_r(&seconds, &parts);
        char text[48];
        std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &parts);
        char fraction[16];
        std::snprintf(fraction, sizeof(fraction), ".%06lld", micros % 1000000);
        return std::string(text) + fraction;
    }

    // ---------------------------------------------------------------- users

    std::optional<User> user(int id)
    {
        Statement select(db, "SELECT record FROM users WHERE id = ?");
        select.bind(id);
        if (!select.next())
            return std::nullopt;
        return select.record<User>(0);
    }

    User userOrId(int id)
    {
        if (std::optional<User> found = user(id))
            return *found;
        User placeholder;
        placeholder.set_user_id(id);
        return placeholder;
    }

    // The record as others see it: without the password verifier.
    User publicUser(int id)
    {
        User record = userOrId(id);
        if (record.has_user_security_descriptor())
            record.mutable_user_security_descriptor()->clear_password();
        return record;
    }

    void putUser(const User& record, const std::string& verifier)
    {
        Statement insert(db,
            "INSERT INTO users(id, name_hash, verifier, group_id, record) VALUES(?, ?, ?, ?, ?) "
            "ON CONFLICT(id) DO UPDATE SET name_hash = excluded.name_hash, verifier = excluded.verifier, "
            "group_id = excluded.group_id, record = excluded.record");
        insert.bind(record.user_id());
        if (record.user_name().empty())
            insert.bindReference(0);
        else
            insert.bind(record.user_name());
        insert.bind(verifier).bindReference(record.user_group_id()).bindRecord(record);
        insert.run();
    }

    int nextId(const char* table)
    {
        Statement select(db, (std::string("SELECT COALESCE(MAX(id), 0) + 1 FROM ") + table).c_str());
        select.next();
        return std::max(select.integer(0), 1001);
    }

    // ---------------------------------------------------------------- folders

    std::optional<Folder> folder(int id)
    {
        Statement select(db, "SELECT record FROM folders WHERE id = ?");
        select.bind(id);
        if (!select.next())
            return std::nullopt;
        return select.record<Folder>(0);
    }

    int folderOwner(int id)
    {
        Statement select(db, "SELECT user_id FROM folders WHERE id = ?");
        select.bind(id);
        return select.next() ? select.integer(0) : 0;
    }

    int folderParent(int id)
    {
        Statement select(db, "SELECT COALESCE(parent_id, 0) FROM folders WHERE id = ?");
        select.bind(id);
        return select.next() ? select.integer(0) : 0;
    }

    std::optional<FolderKey> folderKey(int folderId, int userId)
    {
        Statement select(db, "SELECT record FROM folder_keys WHERE folder_id = ? AND user_id = ?");
        select.bind(folderId).bind(userId);
        if (!select.next())
            return std::nullopt;
        return select.record<FolderKey>(0);
    }

    // A user reaches a folder he owns, an unowned one, and one lent to him with a folder key on
    // it or on a folder above it.
    bool mayRead(int userId, int folderId)
    {
        const int owner = folderOwner(folderId);
        if (owner == 0 || owner == userId)
            return true;
        std::set<int> seen;
        for (int id = folderId; id != 0 && seen.insert(id).second; id = folderParent(id)) {
            if (folderKey(id, userId))
                return true;
        }
        return false;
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

    Outcome putFolder(Folder record)
    {
        Statement insert(
            db, "INSERT INTO folders(id, user_id, parent_id, name, record) VALUES(?, ?, ?, ?, ?)");
        insert.bindReference(record.folder_id())
            .bind(record.folder_user_id())
            .bindReference(record.folder_parent_id())
            .bind(record.folder_name())
            .bindRecord(record);
        return insertKeepingId(insert, record, &Folder::folder_id, &Folder::set_folder_id, "folders");
    }

    // ---------------------------------------------------------------- documents

    struct StoredDocument
    {
        Document record;
        int owner = 0;
        std::string from;
    };

    std::optional<StoredDocument> document(int id)
    {
        Statement select(db, "SELECT record, user_id, sys_from FROM documents WHERE id = ?");
        select.bind(id);
        if (!select.next())
            return std::nullopt;
        return StoredDocument {withPeriod(select.record<Document>(0), select.text(2), MaxTimestamp),
            select.integer(1), select.text(2)};
    }

    static Document withPeriod(Document record, const std::string& from, const std::string& to)
    {
        record.mutable_sys_period()->set_from(from);
        record.mutable_sys_period()->set_to(to);
        return record;
    }

    std::optional<DocumentKey> documentKey(int documentId, int userId)
    {
        Statement select(db, "SELECT record FROM document_keys WHERE document_id = ? AND user_id = ?");
        select.bind(documentId).bind(userId);
        if (!select.next())
            return std::nullopt;
        return select.record<DocumentKey>(0);
    }

    Outcome putDocument(Document record, const std::string& from)
    {
        record.clear_sys_period();
        Statement insert(db,
            "INSERT INTO documents(id, user_id, folder_id, name, sys_from, record) VALUES(?, ?, ?, ?, ?, ?)");
        insert.bindReference(record.document_id())
            .bind(record.document_user_id())
            .bind(record.document_folder_id())
            .bind(record.document_name())
            .bind(from)
            .bindRecord(record);
        return insertKeepingId(
            insert, record, &Document::document_id, &Document::set_document_id, "documents");
    }

    // Replaces the current revision of a document: the one it replaces becomes a revision that
    // ended now.
    Outcome reviseDocument(const StoredDocument& current, Document changed)
    {
        const std::string at = now();
        changed.clear_sys_period();
        Statement keep(db, "INSERT INTO revisions(document_id, sys_from, sys_to, record) VALUES(?, ?, ?, ?)");
        Document previous = current.record;
        previous.clear_sys_period();
        keep.bind(current.record.document_id()).bind(current.from).bind(at).bindRecord(previous);
        Outcome outcome = run(keep);
        if (!outcome.ok())
            return outcome;
        Statement update(
            db, "UPDATE documents SET folder_id = ?, name = ?, sys_from = ?, record = ? WHERE id = ?");
        update.bind(changed.document_folder_id())
            .bind(changed.document_name())
            .bind(at)
            .bindRecord(changed)
            .bind(current.record.document_id());
        return run(update);
    }

    // The documents of a folder and, when asked, of the folders below it.
    std::vector<int> foldersBelow(int folderId, bool deep)
    {
        std::vector<int> found {folderId};
        for (std::size_t i = 0; deep && i < found.size(); ++i) {
            Statement select(db, "SELECT id FROM folders WHERE parent_id = ? ORDER BY id");
            select.bind(found[i]);
            while (select.next()) {
                if (!contains(found, select.integer(0)))
                    found.push_back(select.integer(0));
            }
        }
        return found;
    }

    // A key as its holder sees it: the document's revision it lends and the owner's record.
    DocumentKey keyOut(DocumentKey key)
    {
        const int documentId = key.document_key_document().document_id();
        if (std::optional<StoredDocument> current = document(documentId)) {
            Document lent = current->record;
            const std::string& revision = key.document_key_document_revision();
            if (!revision.empty() && revision.substr(0, 10) != std::string(MaxTimestamp).substr(0, 10)) {
                Statement select(db,
                    "SELECT record, sys_from, sys_to FROM revisions WHERE document_id = ? AND sys_from <= ? "
                    "AND sys_to > ? ORDER BY sys_from DESC LIMIT 1");
                select.bind(documentId).bind(revision).bind(revision);
                if (select.next())
                    lent = withPeriod(select.record<Document>(0), select.text(1), select.text(2));
            }
            *key.mutable_document_key_document() = lent;
            if (current->owner != 0)
                *key.mutable_document_key_owner() = publicUser(current->owner);
        }
        if (key.document_key_user().user_id() != 0 && user(key.document_key_user().user_id()))
            *key.mutable_document_key_user() = publicUser(key.document_key_user().user_id());
        return key;
    }

    FolderKey keyOut(FolderKey key)
    {
        const int folderId = key.folder_key_folder().folder_id();
        if (std::optional<Folder> lent = folder(folderId)) {
            *key.mutable_folder_key_folder() = *lent;
            if (lent->folder_user_id() != 0)
                *key.mutable_folder_key_owner() = publicUser(lent->folder_user_id());
        }
        if (key.folder_key_user().user_id() != 0 && user(key.folder_key_user().user_id()))
            *key.mutable_folder_key_user() = publicUser(key.folder_key_user().user_id());
        return key;
    }

    // ---------------------------------------------------------------- messages

    std::optional<Message> message(int id)
    {
        Statement select(db, "SELECT record FROM messages WHERE id = ?");
        select.bind(id);
        if (!select.next())
            return std::nullopt;
        return select.record<Message>(0);
    }

    std::vector<Recipient> recipients(const char* where, const std::function<void(Statement&)>& bind)
    {
        Statement select(db,
            (std::string(
                 "SELECT message_id, user_id, COALESCE(folder_id, 0), field, properties, creation_date "
                 "FROM message_users WHERE ")
                + where + " ORDER BY rowid")
                .c_str());
        bind(select);
        std::vector<Recipient> found;
        while (select.next()) {
            found.push_back(Recipient {select.integer(0), select.integer(1), select.integer(2),
                select.integer(3), select.integer(4), select.text(5)});
        }
        return found;
    }

    Message recipientRow(const Recipient& recipient)
    {
        Message row;
        row.set_message_user_message_id(recipient.messageId);
        row.set_message_user_user_id(recipient.userId);
        row.set_message_user_message_folder_id(recipient.folderId);
        row.set_message_user_field(recipient.field);
        row.set_message_user_properties(recipient.properties);
        row.set_message_user_creation_date(recipient.creationDate);
        if (user(recipient.userId))
            *row.mutable_message_recipient() = publicUser(recipient.userId);
        return row;
    }

    Message receivedCopy(const Message& message, const Recipient& recipient)
    {
        Message copy = message;
        copy.MergeFrom(recipientRow(recipient));
        copy.set_message_user_is_recipient(true);
        return copy;
    }

    // A row delivered to its recipient arrives unread: the server sets bit 0 of its properties.
    Outcome deliver(Message row, int messageId)
    {
        row.set_message_user_properties(row.message_user_properties() | 1);
        return putRecipient(row, messageId);
    }

    Outcome putRecipient(const Message& row, int messageId)
    {
        Statement insert(db,
            "INSERT INTO message_users(message_id, user_id, folder_id, field, properties, creation_date) "
            "VALUES(?, ?, ?, ?, ?, ?)");
        insert.bind(messageId)
            .bind(row.message_user_user_id())
            .bindReference(row.message_user_message_folder_id())
            .bind(row.message_user_field())
            .bind(row.message_user_properties())
            .bind(row.message_user_creation_date());
        return run(insert);
    }

    Outcome putAttachment(int messageId, const MessageDocument& attachment)
    {
        MessageDocument record = attachment;
        record.set_message_document_message_id(messageId);
        record.clear_message_document_document();
        Statement insert(
            db, "INSERT INTO message_documents(message_id, document_id, record) VALUES(?, ?, ?)");
        insert.bind(messageId).bind(record.message_document_document_id()).bindRecord(record);
        return run(insert);
    }

    // ---------------------------------------------------------------- user groups

    std::optional<UserGroup> userGroup(int id)
    {
        Statement select(db, "SELECT record FROM user_groups WHERE id = ?");
        select.bind(id);
        if (!select.next())
            return std::nullopt;
        return select.record<UserGroup>(0);
    }

    // ================================================================ requests

    template <typename Request> static bool parse(const ServerRequest& request, Request& parsed)
    {
        return parsed.ParseFromString(request.payload);
    }

    std::optional<ServerReply> answer(int me, const ServerRequest& request)
    {
        switch (request.majorOpcode) {
        case op::DeleteDocumentKey:
            return deleteDocumentKey(me, request);
        case op::DeleteDocument:
            return deleteDocument(me, request);
        case op::DeleteDocumentWebpage:
            return deleteWebpage(me, request);
        case op::DeleteFolderKey:
            return deleteFolderKey(me, request);
        case op::DeleteFolder:
            return deleteFolder(me, request);
        case op::DeleteMessageDocument:
            return deleteAttachment(me, request);
        case op::DeleteMessageFolder:
            return deleteMessageFolder(me, request);
        case op::DeleteMessage:
            return deleteMessage(me, request);
        case op::DeleteMessageUser:
            return deleteRecipient(me, request);
        case op::DeleteUserGroup:
            return deleteUserGroup(me, request);
        case op::DeleteUserGroupUser:
            return deleteMember(me, request);
        case op::InsertDictionary:
            return insertWord(me, request);
        case op::InsertDocumentKey:
            return insertKey<DocumentKeyKind>(me, request);
        case op::InsertDocument:
            return insertDocument(me, request);
        case op::InsertDocumentWebpage:
            return insertWebpage(me, request);
        case op::InsertFolderKey:
            return insertKey<FolderKeyKind>(me, request);
        case op::InsertFolder:
            return insertFolder(me, request);
        case op::InsertMessageDocument:
            return insertAttachment(me, request);
        case op::InsertMessageFolder:
            return insertMessageFolder(me, request);
        case op::InsertMessage:
            return insertMessage(me, request);
        case op::InsertMessageUser:
            return insertRecipient(me, request);
        case op::InsertUserGroup:
            return insertUserGroup(me, request);
        case op::InsertUserGroupUser:
            return insertMember(me, request);
        case op::SelectDictionary:
            return selectWords(me, request);
        case op::SelectDocumentKey:
            return selectDocumentKeys(me, request);
        case op::SelectDocument:
            return selectDocuments(me, request);
        case op::SelectDocumentWebpage:
            return selectWebpages(me, request);
        case op::SelectFolderKey:
            return selectFolderKeys(me, request);
        case op::SelectFolder:
            return selectFolders(me, request);
        case op::SelectGroupKey:
            return selectGroupKeys(me, request);
        case op::SelectGroup:
            return selectGroups(request);
        case op::SelectMessageDocument:
            return selectAttachments(me, request);
        case op::SelectMessageFolder:
            return selectMessageFolders(me, request);
        case op::SelectMessage:
            return selectMessages(me, request);
        case op::SelectMessageUser:
            return selectReceived(me, request);
        case op::SelectUserGroup:
            return selectUserGroups(me, request);
        case op::SelectUserGroupUser:
            return selectMembers(me, request);
        case op::SelectUser:
            return selectUsers(me, request);
        case op::UpdateDocumentKey:
            return updateKey<DocumentKeyKind>(me, request);
        case op::UpdateDocument:
            return updateDocument(me, request);
        case op::UpdateDocumentWebpage:
            return updateWebpage(me, request);
        case op::UpdateFolderKey:
            return updateKey<FolderKeyKind>(me, request);
        case op::UpdateFolder:
            return updateFolder(me, request);
        case op::UpdateMessageFolder:
            return updateMessageFolder(me, request);
        case op::UpdateMessage:
            return updateMessage(me, request);
        case op::UpdateMessageUser:
            return updateRecipient(me, request);
        case op::UpdateUserGroup:
            return updateUserGroup(me, request);
        case op::UpdateUserGroupUser:
            return updateMember(me, request);
        case op::UpdateUser:
            return updateUser(me, request);
        default:
            return std::nullopt;
        }
    }

    // ---------------------------------------------------------------- folders and documents

    ServerReply selectFolders(int me, const ServerRequest& request)
    {
        SelectFolderRequest select;
        if (!parse(request, select))
            return ServerReply::error(ParseError, 0);
        SelectFolderReply reply;
        std::unique_ptr<Statement> query;
        if (select.has_folder_id()) {
            query = std::make_unique<Statement>(db, "SELECT record, id FROM folders WHERE id = ?");
            query->bind(select.folder_id());
        } else if (select.has_folder_parent_id()) {
            query = std::make_unique<Statement>(
                db, "SELECT record, id FROM folders WHERE parent_id = ? ORDER BY id");
            query->bind(select.folder_parent_id());
        } else {
            return selected(reply);
        }
        while (query->next()) {
            if (!contains(select.exclude_folder_id(), query->integer(1)) && mayRead(me, query->integer(1)))
                *reply.add_folder() = query->record<Folder>(0);
        }
        return selected(reply);
    }

    ServerReply insertFolder(int me, const ServerRequest& request)
    {
        InsertFolderRequest insert;
        if (!parse(request, insert))
            return ServerReply::error(ParseError, 0);
        Folder record = insert.folder();
        record.clear_folder_id();
        const int parentOwner = folderOwner(record.folder_parent_id());
        Outcome outcome;
        if (parentOwner != 0 && parentOwner != me)
            outcome = Outcome::notOwner();
        else {
            record.set_folder_user_id(me);
            if (record.folder_name().empty())
                outcome = Outcome::refused("23502", "a folder needs a name");
            else
                outcome = transaction([&] { return putFolder(record); });
        }
        InsertFolderReply reply;
        fill(reply, outcome);
        if (outcome.ok())
            reply.set_folder_id(outcome.id);
        return ServerReply::ok(reply.SerializeAsString());
    }

    ServerReply updateFolder(int me, const ServerRequest& request)
    {
        UpdateFolderRequest update;
        if (!parse(request, update))
            return ServerReply::error(ParseError, 0);
        const std::optional<Folder> current = folder(update.folder().folder_id());
        Outcome outcome;
        if (!current)
            outcome = Outcome::notFound();
        else if (current->folder_user_id() != 0 && current->folder_user_id() != me)
            outcome = Outcome::notOwner();
        else {
            Folder changed = *current;
            changed.MergeFrom(update.folder());
            changed.set_folder_user_id(current->folder_user_id());
            const int newOwner = folderOwner(changed.folder_parent_id());
            if (changed.folder_parent_id() != current->folder_parent_id() && newOwner != 0 && newOwner != me)
                outcome = Outcome::notOwner();
            else if (isBelow(changed.folder_parent_id(), changed.folder_id()))
                outcome = Outcome::refused("23514", "a folder cannot move into itself");
            else {
                Statement write(db, "UPDATE folders SET parent_id = ?, name = ?, record = ? WHERE id = ?");
                write.bindReference(changed.folder_parent_id())
                    .bind(changed.folder_name())
                    .bindRecord(changed)
                    .bind(changed.folder_id());
                outcome = transaction([&] { return run(write); });
            }
        }
        return replyOf<UpdateFolderReply>(outcome);
    }

    // True when folder lies in the tree of root (or is root).
    bool isBelow(int folderId, int root)
    {
        std::set<int> seen;
        for (int id = folderId; id != 0 && seen.insert(id).second; id = folderParent(id)) {
            if (id == root)
                return true;
        }
        return false;
    }

    ServerReply deleteFolder(int me, const ServerRequest& request)
    {
        DeleteFolderRequest remove;
        if (!parse(request, remove))
            return ServerReply::error(ParseError, 0);
        const int owner = folderOwner(remove.folder_id());
        Outcome outcome;
        if (!folder(remove.folder_id()))
            outcome = Outcome::notFound();
        else if (owner != 0 && owner != me)
            outcome = Outcome::notOwner();
        else {
            // The foreign keys of the sub-folders and documents refuse a folder that is not empty.
            Statement write(db, "DELETE FROM folders WHERE id = ?");
            write.bind(remove.folder_id());
            outcome = transaction([&] { return run(write); });
        }
        return replyOf<DeleteFolderReply>(outcome);
    }

    ServerReply selectDocuments(int me, const ServerRequest& request)
    {
        SelectDocumentRequest select;
        if (!parse(request, select))
            return ServerReply::error(ParseError, 0);
        SelectDocumentReply reply;
        const std::string from
            = select.has_sys_period() ? select.sys_period().from() : std::string(MinTimestamp);
        const std::string to = select.has_sys_period() ? select.sys_period().to() : std::string(MaxTimestamp);
        auto add = [&](const Document& document) {
            if (!contains(select.exclude_document_id(), document.document_id())
                && documentMatches(select, document))
                *reply.add_document() = document;
        };
        if (select.select_deleted_documents()) {
            if (select.has_document_id()) {
                // Every revision of one deleted document.
                Statement query(db,
                    "SELECT record, sys_from, sys_to FROM deleted_documents WHERE document_id = ? AND "
                    "user_id IN (0, ?) "
                    "AND sys_from <= ? AND sys_to >= ? ORDER BY sys_from");
                query.bind(select.document_id()).bind(me).bind(to).bind(from);
                while (query.next())
                    add(withPeriod(query.record<Document>(0), query.text(1), query.text(2)));
            } else {
                // The last revision of every document deleted within the period, whose ends the
                // user gives in whole seconds.
                Statement query(db,
                    "SELECT record, sys_from, sys_to FROM deleted_documents d WHERE user_id IN (0, ?) "
                    "AND substr(sys_to, 1, 19) >= substr(?, 1, 19) AND substr(sys_to, 1, 19) <= substr(?, 1, "
                    "19) "
                    "AND sys_to = (SELECT MAX(sys_to) FROM deleted_documents "
                    "WHERE document_id = d.document_id) ORDER BY sys_to");
                query.bind(me).bind(from).bind(to);
                while (query.next())
                    add(withPeriod(query.record<Document>(0), query.text(1), query.text(2)));
            }
            return selected(reply);
        }
        if (select.has_document_id()) {
            const std::optional<StoredDocument> current = document(select.document_id());
            if (!current
                || !(current->owner == 0 || current->owner == me
                    || mayRead(me, current->record.document_folder_id())))
                return selected(reply);
            if (select.has_sys_period()) {
                // The earlier revisions whose period meets the one asked for (all of them for
                // all of time); a period of one instant names the revision that starts then, as
                // the server sent its start.
                const bool allOfTime = from <= MinTimestamp && to >= MaxTimestamp;
                const bool instant = from == to;
                Statement query(db,
                    "SELECT record, sys_from, sys_to FROM revisions WHERE document_id = ? AND (? OR (? AND "
                    "sys_from = ?) "
                    "OR (NOT ? AND sys_from <= ? AND sys_to > ?)) ORDER BY sys_from");
                query.bind(select.document_id())
                    .bind(allOfTime ? 1 : 0)
                    .bind(instant ? 1 : 0)
                    .bind(from)
                    .bind(instant ? 1 : 0)
                    .bind(to)
                    .bind(from);
                while (query.next())
                    add(withPeriod(query.record<Document>(0), query.text(1), query.text(2)));
                if (instant && current->from == from)
                    add(current->record);
            } else {
                add(current->record);
            }
            return selected(reply);
        }
        if (select.has_document_folder_id()) {
            for (const int folderId : foldersBelow(select.document_folder_id(), select.search_subfolders())) {
                if (!mayRead(me, folderId))
                    continue;
                Statement query(db, "SELECT id FROM documents WHERE folder_id = ? ORDER BY id");
                query.bind(folderId);
                std::vector<int> ids;
                while (query.next())
                    ids.push_back(query.integer(0));
                for (const int id : ids)
                    add(document(id)->record);
            }
        }
        return selected(reply);
    }

    ServerReply insertDocument(int me, const ServerRequest& request)
    {
        InsertDocumentRequest insert;
        if (!parse(request, insert))
            return ServerReply::error(ParseError, 0);
        Document record = insert.document();
        record.clear_document_id();
        const int owner = folderOwner(record.document_folder_id());
        Outcome outcome;
        if (owner != 0 && owner != me)
            outcome = Outcome::notOwner();
        else {
            record.set_document_user_id(me);
            outcome = transaction([&] { return putDocument(record, now()); });
        }
        InsertDocumentReply reply;
        fill(reply, outcome);
        if (outcome.ok())
            reply.set_document_id(outcome.id);
        return ServerReply::ok(reply.SerializeAsString());
    }

    ServerReply updateDocument(int me, const ServerRequest& request)
    {
        UpdateDocumentRequest update;
        if (!parse(request, update))
            return ServerReply::error(ParseError, 0);
        const std::optional<StoredDocument> current = document(update.document().document_id());
        Outcome outcome;
        if (!current) {
            outcome = Outcome::notFound();
        } else if (current->owner == 0 || current->owner == me) {
            Document changed = current->record;
            changed.MergeFrom(update.document());
            changed.set_document_user_id(current->record.document_user_id());
            const int newOwner = folderOwner(changed.document_folder_id());
            if (changed.document_folder_id() != current->record.document_folder_id() && newOwner != 0
                && newOwner != me)
                outcome = Outcome::notOwner();
            else
                outcome = transaction([&] { return reviseDocument(*current, changed); });
        } else {
            // A key holder changes the text of the document and nothing else, and only with a
            // key that grants it.
            const std::optional<DocumentKey> key = documentKey(current->record.document_id(), me);
            if (!key || !(key->document_key_security_descriptor().permissions() & UpdatePermission)) {
                outcome = Outcome::notOwner();
            } else {
                Document changed = current->record;
                const Document& sent = update.document();
                if (sent.has_document_body())
                    changed.set_document_body(sent.document_body());
                if (sent.has_document_body_format())
                    changed.set_document_body_format(sent.document_body_format());
                if (sent.has_document_modification_date())
                    changed.set_document_modification_date(sent.document_modification_date());
                outcome = transaction([&] { return reviseDocument(*current, changed); });
            }
        }
        return replyOf<UpdateDocumentReply>(outcome);
    }

    ServerReply deleteDocument(int me, const ServerRequest& request)
    {
        DeleteDocumentRequest remove;
        if (!parse(request, remove))
            return ServerReply::error(ParseError, 0);
        const std::optional<StoredDocument> current = document(remove.document_id());
        Outcome outcome;
        if (!current)
            outcome = Outcome::notFound();
        else if (current->owner != 0 && current->owner != me)
            outcome = Outcome::notOwner();
        else {
            outcome = transaction([&] {
                // The document and its revisions move to the deleted documents; its keys and web
                // pages go with it.
                const std::string at = now();
                const int id = remove.document_id();
                Statement keep(db,
                    "INSERT INTO deleted_documents(document_id, user_id, sys_from, sys_to, record) "
                    "SELECT document_id, ?, sys_from, sys_to, record FROM revisions WHERE document_id = ?");
                keep.bind(current->owner).bind(id);
                Outcome kept = run(keep);
                if (!kept.ok())
                    return kept;
                Document last = current->record;
                last.clear_sys_period();
                Statement keepLast(db,
                    "INSERT INTO deleted_documents(document_id, user_id, sys_from, sys_to, record) "
                    "VALUES(?, ?, ?, ?, ?)");
                keepLast.bind(id).bind(current->owner).bind(current->from).bind(at).bindRecord(last);
                kept = run(keepLast);
                if (!kept.ok())
                    return kept;
                Statement write(db, "DELETE FROM documents WHERE id = ?");
                write.bind(id);
                return run(write);
            });
        }
        return replyOf<DeleteDocumentReply>(outcome);
    }

    bool ownsDocument(int me, int documentId)
    {
        const std::optional<StoredDocument> current = document(documentId);
        return current && (current->owner == 0 || current->owner == me);
    }

    ServerReply selectWebpages(int me, const ServerRequest& request)
    {
        SelectDocumentWebpageRequest select;
        if (!parse(request, select))
            return ServerReply::error(ParseError, 0);
        SelectDocumentWebpageReply reply;
        const int documentId = select.document_webpage_document_id();
        if (ownsDocument(me, documentId) || documentKey(documentId, me)) {
            Statement query(db, "SELECT record FROM webpages WHERE document_id = ? ORDER BY rowid");
            query.bind(documentId);
            while (query.next())
                *reply.add_document_webpage() = query.record<DocumentWebpage>(0);
        }
        return selected(reply);
    }

    ServerReply insertWebpage(int me, const ServerRequest& request)
    {
        InsertDocumentWebpageRequest insert;
        if (!parse(request, insert))
            return ServerReply::error(ParseError, 0);
        DocumentWebpage record = insert.document_webpage();
        record.clear_document_webpage_document();
        Outcome outcome = Outcome::notOwner();
        if (ownsDocument(me, record.document_webpage_document_id())) {
            Statement write(db, "INSERT INTO webpages(document_id, url_hash, record) VALUES(?, ?, ?)");
            write.bind(record.document_webpage_document_id())
                .bindBlob(record.document_webpage_url_hash())
                .bindRecord(record);
            outcome = transaction([&] { return run(write); });
        }
        // The insert has no reply message: a refusal shows in the error pair alone.
        return outcome.ok() ? ServerReply::ok() : ServerReply::error(15, 0);
    }

    ServerReply updateWebpage(int me, const ServerRequest& request)
    {
        UpdateDocumentWebpageRequest update;
        if (!parse(request, update))
            return ServerReply::error(ParseError, 0);
        const DocumentWebpage& record = update.document_webpage();
        Outcome outcome = Outcome::notOwner();
        if (ownsDocument(me, record.document_webpage_document_id())) {
            // The page the document and the hash name, with the fields the request carries put
            // over the stored ones; what it leaves out (the URL itself) stays as it was.
            std::optional<DocumentWebpage> current;
            {
                Statement query(db, "SELECT record FROM webpages WHERE document_id = ? AND url_hash = ?");
                query.bind(record.document_webpage_document_id())
                    .bindBlob(record.document_webpage_url_hash());
                if (query.next())
                    current = query.record<DocumentWebpage>(0);
            }
            if (!current) {
                outcome = Outcome::notFound();
            } else {
                DocumentWebpage stored = *current;
                stored.MergeFrom(record);
                stored.clear_document_webpage_document();
                Statement write(db, "UPDATE webpages SET record = ? WHERE document_id = ? AND url_hash = ?");
                write.bindRecord(stored)
                    .bind(record.document_webpage_document_id())
                    .bindBlob(record.document_webpage_url_hash());
                outcome = transaction([&] { return run(write); });
            }
        }
        return replyOf<UpdateDocumentWebpageReply>(outcome);
    }

    ServerReply deleteWebpage(int me, const ServerRequest& request)
    {
        DeleteDocumentWebpageRequest remove;
        if (!parse(request, remove))
            return ServerReply::error(ParseError, 0);
        Outcome outcome = Outcome::notOwner();
        if (ownsDocument(me, remove.document_webpage_document_id())) {
            Statement write(db, "DELETE FROM webpages WHERE document_id = ? AND url_hash = ?");
            write.bind(remove.document_webpage_document_id()).bindBlob(remove.document_webpage_url_hash());
            outcome = transaction([&] { return run(write); });
            // Like the real server, a delete that found no such page did not delete anything.
            if (outcome.ok() && changes() == 0)
                outcome = Outcome::notFound();
        }
        return replyOf<DeleteDocumentWebpageReply>(outcome);
    }

    // ---------------------------------------------------------------- keys

    ServerReply selectDocumentKeys(int me, const ServerRequest& request)
    {
        SelectDocumentKeyRequest select;
        if (!parse(request, select))
            return ServerReply::error(ParseError, 0);
        SelectDocumentKeyReply reply;
        std::vector<int> folders;
        if (select.has_document_folder_id())
            folders = foldersBelow(select.document_folder_id(), select.search_subfolders());
        Statement query(db,
            "SELECT record, document_id, user_id, COALESCE(folder_id, 0) FROM document_keys ORDER BY rowid");
        while (query.next()) {
            const int documentId = query.integer(1);
            const int holder = query.integer(2);
            if ((select.has_document_key_document_id() && documentId != select.document_key_document_id())
                || (select.has_document_key_user_id() && holder != select.document_key_user_id())
                || (select.has_document_folder_id() && !contains(folders, query.integer(3))))
                continue;
            // The keys of a document are its owner's to see, and each holder sees his own.
            if (holder != me && !ownsDocument(me, documentId) && document(documentId))
                continue;
            const DocumentKey key = keyOut(query.record<DocumentKey>(0));
            if (documentMatches(select, key.document_key_document()))
                *reply.add_document_key() = key;
        }
        return selected(reply);
    }

    Outcome putDocumentKey(DocumentKey key)
    {
        const int documentId = key.document_key_document().document_id();
        int folderId = key.document_key_document().document_folder_id();
        if (const std::optional<StoredDocument> lent = document(documentId))
            folderId = lent->record.document_folder_id();
        // The key keeps what identifies its document; the document itself is read when the key is.
        Document reference;
        reference.set_document_id(documentId);
        reference.set_document_folder_id(folderId);
        if (key.document_key_document().has_document_name())
            reference.set_document_name(key.document_key_document().document_name());
        *key.mutable_document_key_document() = reference;
        Statement write(db,
            "INSERT INTO document_keys(document_id, user_id, folder_id, record) VALUES(?, ?, ?, ?) "
            "ON CONFLICT(document_id, user_id) DO UPDATE SET folder_id = excluded.folder_id, "
            "record = excluded.record");
        write.bind(documentId)
            .bind(key.document_key_user().user_id())
            .bindReference(folderId)
            .bindRecord(key);
        return run(write);
    }

    ServerReply deleteDocumentKey(int me, const ServerRequest& request)
    {
        DeleteDocumentKeyRequest remove;
        if (!parse(request, remove))
            return ServerReply::error(ParseError, 0);
        Outcome outcome;
        if (!ownsDocument(me, remove.document_key_document_id())
            && document(remove.document_key_document_id()))
            outcome = Outcome::notOwner();
        else {
            Statement write(db, "DELETE FROM document_keys WHERE document_id = ? AND user_id = ?");
            write.bind(remove.document_key_document_id()).bind(remove.document_key_user_id());
            outcome = transaction([&] { return run(write); });
        }
        return replyOf<DeleteDocumentKeyReply>(outcome);
    }

    bool ownsFolder(int me, int folderId)
    {
        const int owner = folderOwner(folderId);
        return owner == 0 || owner == me;
    }

    ServerReply selectFolderKeys(int me, const ServerRequest& request)
    {
        SelectFolderKeyRequest select;
        if (!parse(request, select))
            return ServerReply::error(ParseError, 0);
        SelectFolderKeyReply reply;
        Statement query(
            db, "SELECT record, folder_id, user_id, COALESCE(parent_id, 0) FROM folder_keys ORDER BY rowid");
        while (query.next()) {
            const int folderId = query.integer(1);
            const int holder = query.integer(2);
            if ((select.has_folder_key_folder_id() && folderId != select.folder_key_folder_id())
                || (select.has_folder_key_user_id() && holder != select.folder_key_user_id())
                || (select.has_folder_parent_id() && query.integer(3) != select.folder_parent_id()))
                continue;
            if (holder != me && !ownsFolder(me, folderId))
                continue;
            *reply.add_folder_key() = keyOut(query.record<FolderKey>(0));
        }
        return selected(reply);
    }

    Outcome putFolderKey(FolderKey key)
    {
        const int folderId = key.folder_key_folder().folder_id();
        int parentId = key.folder_key_folder().folder_parent_id();
        if (const std::optional<Folder> lent = folder(folderId))
            parentId = lent->folder_parent_id();
        Folder reference;
        reference.set_folder_id(folderId);
        reference.set_folder_parent_id(parentId);
        if (key.folder_key_folder().has_folder_name())
            reference.set_folder_name(key.folder_key_folder().folder_name());
        *key.mutable_folder_key_folder() = reference;
        Statement write(db,
            "INSERT INTO folder_keys(folder_id, user_id, parent_id, record) VALUES(?, ?, ?, ?) "
            "ON CONFLICT(folder_id, user_id) DO UPDATE SET parent_id = excluded.parent_id, "
            "record = excluded.record");
        write.bind(folderId).bind(key.folder_key_user().user_id()).bindReference(parentId).bindRecord(key);
        return run(write);
    }

    ServerReply deleteFolderKey(int me, const ServerRequest& request)
    {
        DeleteFolderKeyRequest remove;
        if (!parse(request, remove))
            return ServerReply::error(ParseError, 0);
        // This delete has no reply message: a refusal can only be told by the error pair.
        if (!ownsFolder(me, remove.folder_key_folder_id()))
            return ServerReply::error(30, 0);
        Statement write(db, "DELETE FROM folder_keys WHERE folder_id = ? AND user_id = ?");
        write.bind(remove.folder_key_folder_id()).bind(remove.folder_key_user_id());
        transaction([&] { return run(write); });
        return ServerReply::ok();
    }

    // A document key and a folder key are inserted and updated by the same rules; what differs
    // between the two is named in their kinds.
    struct DocumentKeyKind
    {
        using Key = DocumentKey;
        using InsertRequest = InsertDocumentKeyRequest;
        using InsertReply = InsertDocumentKeyReply;
        using UpdateRequest = UpdateDocumentKeyRequest;
        using UpdateReply = UpdateDocumentKeyReply;
        static constexpr const char* Missing = "no such document";
        template <typename Request> static const Key& key(const Request& request)
        {
            return request.document_key();
        }
        static int objectId(const Key& key) { return key.document_key_document().document_id(); }
        static int holderId(const Key& key) { return key.document_key_user().user_id(); }
        static void copyProperties(Key& to, const Key& from)
        {
            to.set_document_key_properties(from.document_key_properties());
        }
        static void keepRecords(Key& to, const Key& from)
        {
            *to.mutable_document_key_document() = from.document_key_document();
            *to.mutable_document_key_user() = from.document_key_user();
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
        static Outcome put(Impl& store, const Key& key) { return store.putDocumentKey(key); }
    };

    struct FolderKeyKind
    {
        using Key = FolderKey;
        using InsertRequest = InsertFolderKeyRequest;
        using InsertReply = InsertFolderKeyReply;
        using UpdateRequest = UpdateFolderKeyRequest;
        using UpdateReply = UpdateFolderKeyReply;
        static constexpr const char* Missing = "no such folder";
        template <typename Request> static const Key& key(const Request& request)
        {
            return request.folder_key();
        }
        static int objectId(const Key& key) { return key.folder_key_folder().folder_id(); }
        static int holderId(const Key& key) { return key.folder_key_user().user_id(); }
        static void copyProperties(Key& to, const Key& from)
        {
            to.set_folder_key_properties(from.folder_key_properties());
        }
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
        static std::optional<Key> stored(Impl& store, int id, int holder)
        {
            return store.folderKey(id, holder);
        }
        static Outcome put(Impl& store, const Key& key) { return store.putFolderKey(key); }
    };

    template <typename Kind> ServerReply insertKey(int me, const ServerRequest& request)
    {
        typename Kind::InsertRequest insert;
        if (!parse(request, insert))
            return ServerReply::error(ParseError, 0);
        const typename Kind::Key& key = Kind::key(insert);
        const int objectId = Kind::objectId(key);
        const int owner = Kind::owner(*this, objectId);
        Outcome outcome;
        if (!Kind::exists(*this, objectId))
            outcome = Outcome::refused("23503", Kind::Missing);
        else if (owner != 0 && owner != me)
            outcome = Outcome::notOwner();
        else if (Kind::stored(*this, objectId, Kind::holderId(key)))
            outcome = Outcome::refused("23505", "the user holds a key already");
        else
            outcome = transaction([&] { return Kind::put(*this, key); });
        return replyOf<typename Kind::InsertReply>(outcome);
    }

    template <typename Kind> ServerReply updateKey(int me, const ServerRequest& request)
    {
        typename Kind::UpdateRequest update;
        if (!parse(request, update))
            return ServerReply::error(ParseError, 0);
        const typename Kind::Key& key = Kind::key(update);
        const int objectId = Kind::objectId(key);
        const std::optional<typename Kind::Key> stored = Kind::stored(*this, objectId, Kind::holderId(key));
        const int owner = Kind::owner(*this, objectId);
        Outcome outcome;
        if (!stored) {
            outcome = Outcome::notFound();
        } else if (owner == 0 || owner == me) {
            // The fields the request carries are put over the stored key; what it leaves out
            // stays, and the records the key embeds (its object, holder and owner) are the
            // store's own, whatever the request holds of them.
            typename Kind::Key changed = *stored;
            changed.MergeFrom(key);
            Kind::keepRecords(changed, *stored);
            outcome = transaction([&] { return Kind::put(*this, changed); });
        } else if (Kind::holderId(key) == me) {
            // The holder marks his key as opened; the terms stay the owner's.
            typename Kind::Key marked = *stored;
            Kind::copyProperties(marked, key);
            outcome = transaction([&] { return Kind::put(*this, marked); });
        } else {
            outcome = Outcome::notOwner();
        }
        return replyOf<typename Kind::UpdateReply>(outcome);
    }

    ServerReply selectGroupKeys(int me, const ServerRequest& request)
    {
        SelectGroupKeyRequest select;
        if (!parse(request, select))
            return ServerReply::error(ParseError, 0);
        SelectGroupKeyReply reply;
        Statement query(db,
            "SELECT k.record, g.record FROM group_keys k JOIN groups g ON g.id = k.group_id "
            "WHERE k.user_id = ? ORDER BY k.rowid");
        query.bind(me);
        while (query.next()) {
            if (select.has_group_key_user_id() && select.group_key_user_id() != me)
                break;
            GroupKey key = query.record<GroupKey>(0);
            if (select.has_group_key_group_id()
                && key.group_key_group().group_id() != select.group_key_group_id())
                continue;
            *key.mutable_group_key_group() = query.record<Group>(1);
            *key.mutable_group_key_user() = publicUser(me);
            *reply.add_group_key() = key;
        }
        return selected(reply);
    }

    ServerReply selectGroups(const ServerRequest& request)
    {
        SelectGroupRequest select;
        if (!parse(request, select))
            return ServerReply::error(ParseError, 0);
        SelectGroupReply reply;
        Statement query(db, "SELECT record, id FROM groups ORDER BY id");
        while (query.next()) {
            if ((select.has_group_id() && query.integer(1) != select.group_id())
                || contains(select.exclude_group_id(), query.integer(1)))
                continue;
            *reply.add_group() = query.record<Group>(0);
        }
        return selected(reply);
    }

    ServerReply selectUsers(int me, const ServerRequest& request)
    {
        SelectUserRequest select;
        if (!parse(request, select))
            return ServerReply::error(ParseError, 0);
        SelectUserReply reply;
        // Only the members of a group lent to the user are listed.
        bool lent = false;
        if (select.has_user_group_id()) {
            Statement key(db, "SELECT 1 FROM group_keys WHERE group_id = ? AND user_id = ?");
            key.bind(select.user_group_id()).bind(me);
            lent = key.next();
        }
        Statement query(db, "SELECT id, COALESCE(group_id, 0) FROM users ORDER BY id");
        std::vector<int> ids;
        while (query.next()) {
            const int id = query.integer(0);
            if ((select.has_user_id() && id != select.user_id())
                || (select.has_user_group_id() && (!lent || query.integer(1) != select.user_group_id()))
                || (!select.has_user_id() && !select.has_user_group_id())
                || (id == me && !select.do_not_exclude_session_user_id())
                || contains(select.exclude_user_id(), id))
                continue;
            ids.push_back(id);
        }
        for (const int id : ids)
            *reply.add_user() = publicUser(id);
        return selected(reply);
    }

    // A user may change only his own password: the record must name the session's user and
    // carry a new verifier.
    ServerReply updateUser(int me, const ServerRequest& request)
    {
        UpdateUserRequest update;
        if (!parse(request, update))
            return ServerReply::error(ParseError, 0);
        const User& record = update.user();
        Outcome outcome = Outcome::notOwner();
        if (me != 0 && record.user_id_enum_case() != User::USER_ID_ENUM_NOT_SET && record.user_id() == me
            && record.has_user_security_descriptor()
            && !record.user_security_descriptor().password().empty()) {
            Statement select(db, "SELECT record, name_hash FROM users WHERE id = ?");
            select.bind(me);
            if (select.next()) {
                User stored = select.record<User>(0);
                const std::string verifier = record.user_security_descriptor().password();
                stored.mutable_user_security_descriptor()->set_password(verifier);
                outcome = transaction([&] {
                    putUser(stored, verifier);
                    return Outcome::done();
                });
            }
        }
        return replyOf<UpdateUserReply>(outcome);
    }

    // ---------------------------------------------------------------- dictionary

    ServerReply insertWord(int me, const ServerRequest& request)
    {
        InsertDictionaryRequest insert;
        if (!parse(request, insert))
            return ServerReply::error(ParseError, 0);
        Dictionary entry = insert.dictionary();
        entry.set_dictionary_user_id(me);
        Statement write(db, "INSERT INTO dictionary(user_id, word, record) VALUES(?, ?, ?)");
        write.bind(me).bind(entry.dictionary_word()).bindRecord(entry);
        transaction([&] { return run(write); });
        return ServerReply::ok();
    }

    ServerReply selectWords(int me, const ServerRequest& request)
    {
        SelectDictionaryRequest select;
        if (!parse(request, select))
            return ServerReply::error(ParseError, 0);
        SelectDictionaryReply reply;
        if (select.dictionary_user_id() == me) {
            Statement query(db, "SELECT record FROM dictionary WHERE user_id = ? ORDER BY rowid");
            query.bind(me);
            while (query.next())
                *reply.add_dictionary() = query.record<Dictionary>(0);
        }
        return selected(reply);
    }

    // ---------------------------------------------------------------- messages

    int messageFolderOwner(int id)
    {
        Statement select(db, "SELECT user_id FROM message_folders WHERE id = ?");
        select.bind(id);
        return select.next() ? select.integer(0) : 0;
    }

    ServerReply selectMessageFolders(int me, const ServerRequest& request)
    {
        SelectMessageFolderRequest select;
        if (!parse(request, select))
            return ServerReply::error(ParseError, 0);
        SelectMessageFolderReply reply;
        Statement query(
            db, "SELECT record, id, user_id, COALESCE(parent_id, 0) FROM message_folders ORDER BY rowid");
        while (query.next()) {
            if (query.integer(2) != me && query.integer(2) != 0)
                continue;
            if ((select.has_message_folder_id() && query.integer(1) != select.message_folder_id())
                || (select.has_message_folder_user_id()
                    && query.integer(2) != select.message_folder_user_id())
                || (select.has_message_folder_parent_id()
                    && query.integer(3) != select.message_folder_parent_id()))
                continue;
            *reply.add_message_folder() = query.record<MessageFolder>(0);
        }
        return selected(reply);
    }

    Outcome putMessageFolder(MessageFolder record)
    {
        Statement insert(
            db, "INSERT INTO message_folders(id, user_id, parent_id, record) VALUES(?, ?, ?, ?)");
        insert.bindReference(record.message_folder_id())
            .bind(record.message_folder_user_id())
            .bindReference(record.message_folder_parent_id())
            .bindRecord(record);
        return insertKeepingId(insert, record, &MessageFolder::message_folder_id,
            &MessageFolder::set_message_folder_id, "message_folders");
    }

    ServerReply insertMessageFolder(int me, const ServerRequest& request)
    {
        InsertMessageFolderRequest insert;
        if (!parse(request, insert))
            return ServerReply::error(ParseError, 0);
        MessageFolder record = insert.message_folder();
        record.clear_message_folder_id();
        const int parentOwner = messageFolderOwner(record.message_folder_parent_id());
        Outcome outcome;
        if (parentOwner != 0 && parentOwner != me)
            outcome = Outcome::notOwner();
        else {
            record.set_message_folder_user_id(me);
            outcome = transaction([&] { return putMessageFolder(record); });
        }
        InsertMessageFolderReply reply;
        fill(reply, outcome);
        if (outcome.ok())
            reply.set_message_folder_id(outcome.id);
        return ServerReply::ok(reply.SerializeAsString());
    }

    ServerReply updateMessageFolder(int me, const ServerRequest& request)
    {
        UpdateMessageFolderRequest update;
        if (!parse(request, update))
            return ServerReply::error(ParseError, 0);
        const int id = update.message_folder().message_folder_id();
        Statement select(db, "SELECT record, user_id FROM message_folders WHERE id = ?");
        select.bind(id);
        Outcome outcome;
        if (!select.next())
            outcome = Outcome::notFound();
        else if (select.integer(1) != 0 && select.integer(1) != me)
            outcome = Outcome::notOwner();
        else {
            MessageFolder changed = select.record<MessageFolder>(0);
            const int owner = changed.message_folder_user_id();
            changed.MergeFrom(update.message_folder());
            changed.set_message_folder_user_id(owner);
            Statement write(db, "UPDATE message_folders SET parent_id = ?, record = ? WHERE id = ?");
            write.bindReference(changed.message_folder_parent_id()).bindRecord(changed).bind(id);
            outcome = transaction([&] { return run(write); });
        }
        return replyOf<UpdateMessageFolderReply>(outcome);
    }

    ServerReply deleteMessageFolder(int me, const ServerRequest& request)
    {
        DeleteMessageFolderRequest remove;
        if (!parse(request, remove))
            return ServerReply::error(ParseError, 0);
        const int owner = messageFolderOwner(remove.message_folder_id());
        Outcome outcome;
        if (owner != 0 && owner != me)
            outcome = Outcome::notOwner();
        else {
            // Messages, received rows and sub-folders that refer to it keep it.
            Statement write(db, "DELETE FROM message_folders WHERE id = ?");
            write.bind(remove.message_folder_id());
            outcome = transaction([&] { return run(write); });
            if (outcome.ok() && changes() == 0)
                outcome = Outcome::notFound();
        }
        return replyOf<DeleteMessageFolderReply>(outcome);
    }

    bool isRecipient(int messageId, int userId)
    {
        Statement select(db, "SELECT 1 FROM message_users WHERE message_id = ? AND user_id = ?");
        select.bind(messageId).bind(userId);
        return select.next();
    }

    // The owner and the recipients of a message may read it, and so may whoever may read a
    // message that answers it.
    bool mayReadMessage(int me, const Message& message, int depth = 0)
    {
        if (message.message_user_id() == me || message.message_user_id() == 0
            || isRecipient(message.message_id(), me))
            return true;
        if (depth > 50)
            return false;
        Statement children(db, "SELECT record FROM messages WHERE parent_id = ?");
        children.bind(message.message_id());
        std::vector<Message> answers;
        while (children.next())
            answers.push_back(children.record<Message>(0));
        for (const Message& answer : answers) {
            if (mayReadMessage(me, answer, depth + 1))
                return true;
        }
        return false;
    }

    ServerReply selectMessages(int me, const ServerRequest& request)
    {
        SelectMessageRequest select;
        if (!parse(request, select))
            return ServerReply::error(ParseError, 0);
        SelectMessageReply reply;
        if (select.has_message_chain_id()) {
            // The chain from the given message up to the message that started it.
            std::optional<Message> link = message(select.message_chain_id());
            for (int steps = 0; link && steps < 50 && mayReadMessage(me, *link); ++steps) {
                *reply.add_message() = *link;
                link = link->message_parent_id() != NoParent && link->message_parent_id() != 0
                    ? message(link->message_parent_id())
                    : std::nullopt;
            }
            return selected(reply);
        }
        Statement query(db, "SELECT record FROM messages ORDER BY id");
        while (query.next()) {
            const Message found = query.record<Message>(0);
            if ((select.has_message_id() && found.message_id() != select.message_id())
                || (select.has_message_user_id() && found.message_user_id() != select.message_user_id())
                || (select.has_message_folder_id() && found.message_folder_id() != select.message_folder_id())
                || (select.has_message_parent_id()
                    && found.message_parent_id() != select.message_parent_id()))
                continue;
            if (!select.has_message_id() && found.message_user_id() != me)
                continue;
            if (!mayReadMessage(me, found)
                || !messageMatches(select, found, fullName(found.message_sender())))
                continue;
            *reply.add_message() = found;
        }
        return selected(reply);
    }

    ServerReply selectReceived(int me, const ServerRequest& request)
    {
        SelectMessageUserRequest select;
        if (!parse(request, select))
            return ServerReply::error(ParseError, 0);
        SelectMessageUserReply reply;
        const std::vector<Recipient> rows = recipients("1", [](Statement&) {});
        for (const Recipient& row : rows) {
            if ((select.has_message_user_message_id() && row.messageId != select.message_user_message_id())
                || (select.has_message_user_user_id() && row.userId != select.message_user_user_id())
                || (select.has_message_user_field() && row.field != select.message_user_field())
                || (select.has_message_user_message_folder_id()
                    && row.folderId != select.message_user_message_folder_id())
                || contains(select.exclude_user_id(), row.userId)
                || (select.exclude_session_user_id() && row.userId == me))
                continue;
            const std::optional<Message> found = message(row.messageId);
            if (!found || !mayReadMessage(me, *found))
                continue;
            // Asked by recipient: his copies of the messages; asked by message: its recipient rows.
            if (select.has_message_user_user_id()) {
                if (row.userId != me || !messageMatches(select, *found, fullName(found->message_sender())))
                    continue;
                *reply.add_message() = receivedCopy(*found, row);
            } else {
                *reply.add_message() = recipientRow(row);
            }
        }
        return selected(reply);
    }

    Outcome putMessage(Message record)
    {
        const int parent = record.message_parent_id() == NoParent ? 0 : record.message_parent_id();
        Statement insert(
            db, "INSERT INTO messages(id, user_id, folder_id, parent_id, record) VALUES(?, ?, ?, ?, ?)");
        insert.bindReference(record.message_id())
            .bind(record.message_user_id())
            .bindReference(record.message_folder_id())
            .bindReference(parent)
            .bindRecord(record);
        return insertKeepingId(insert, record, &Message::message_id, &Message::set_message_id, "messages");
    }

    // The fields of a message that the server keeps: no per-user fields and no caches.
    static Message messagePart(Message record)
    {
        record.clear_message_recipient();
        record.clear_message_user_is_recipient();
        record.clear_message_user_message_id();
        record.clear_message_user_user_id();
        record.clear_message_user_message_folder_id();
        record.clear_message_user_field();
        record.clear_message_user_properties();
        record.clear_message_user_creation_date();
        record.clear_message_chain_cache();
        record.clear_message_parent_chain_cache();
        return record;
    }

    ServerReply insertMessage(int me, const ServerRequest& request)
    {
        InsertMessageRequest insert;
        if (!parse(request, insert))
            return ServerReply::error(ParseError, 0);
        Message record = messagePart(insert.message());
        record.clear_message_id();
        record.set_message_user_id(me);
        *record.mutable_message_sender() = publicUser(me);
        const int folderOwner = messageFolderOwner(record.message_folder_id());
        Outcome outcome;
        if (folderOwner != 0 && folderOwner != me)
            outcome = Outcome::notOwner();
        else {
            outcome = transaction([&] {
                Outcome inserted = putMessage(record);
                for (int i = 0; inserted.ok() && i < insert.message_user_size(); ++i) {
                    const Outcome row = deliver(insert.message_user(i), inserted.id);
                    if (!row.ok())
                        return row;
                }
                for (int i = 0; inserted.ok() && i < insert.message_document_size(); ++i) {
                    const Outcome row = putAttachment(inserted.id, insert.message_document(i));
                    if (!row.ok())
                        return row;
                }
                return inserted;
            });
        }
        InsertMessageReply reply;
        fill(reply, outcome);
        if (outcome.ok())
            reply.set_message_id(outcome.id);
        return ServerReply::ok(reply.SerializeAsString());
    }

    ServerReply updateMessage(int me, const ServerRequest& request)
    {
        UpdateMessageRequest update;
        if (!parse(request, update))
            return ServerReply::error(ParseError, 0);
        const std::optional<Message> current = message(update.message().message_id());
        Outcome outcome;
        if (!current)
            outcome = Outcome::notFound();
        else if (current->message_user_id() != 0 && current->message_user_id() != me)
            outcome = Outcome::notOwner();
        else {
            Message changed = *current;
            changed.MergeFrom(messagePart(update.message()));
            changed.set_message_user_id(current->message_user_id());
            if (current->has_message_sender())
                *changed.mutable_message_sender() = current->message_sender();
            const int folderOwner = messageFolderOwner(changed.message_folder_id());
            if (folderOwner != 0 && folderOwner != me)
                outcome = Outcome::notOwner();
            else {
                Statement write(db, "UPDATE messages SET folder_id = ?, record = ? WHERE id = ?");
                write.bindReference(changed.message_folder_id())
                    .bindRecord(changed)
                    .bind(changed.message_id());
                outcome = transaction([&] { return run(write); });
            }
        }
        return replyOf<UpdateMessageReply>(outcome);
    }

    ServerReply deleteMessage(int me, const ServerRequest& request)
    {
        DeleteMessageRequest remove;
        if (!parse(request, remove))
            return ServerReply::error(ParseError, 0);
        const std::optional<Message> current = message(remove.message_id());
        Outcome outcome;
        if (!current)
            outcome = Outcome::notFound();
        else if (current->message_user_id() != 0 && current->message_user_id() != me)
            outcome = Outcome::notOwner();
        else {
            // Answers to the message keep it (their parent reference); its rows and attachments go.
            Statement write(db, "DELETE FROM messages WHERE id = ?");
            write.bind(remove.message_id());
            outcome = transaction([&] { return run(write); });
        }
        return replyOf<DeleteMessageReply>(outcome);
    }

    ServerReply insertRecipient(int me, const ServerRequest& request)
    {
        InsertMessageUserRequest insert;
        if (!parse(request, insert))
            return ServerReply::error(ParseError, 0);
        const Message& row = insert.message();
        const std::optional<Message> current = message(row.message_user_message_id());
        Outcome outcome;
        if (!current)
            outcome = Outcome::refused("23503", "no such message");
        else if (current->message_user_id() != 0 && current->message_user_id() != me)
            outcome = Outcome::notOwner();
        else
            outcome = transaction([&] { return deliver(row, row.message_user_message_id()); });
        return replyOf<InsertMessageUserReply>(outcome);
    }

    ServerReply updateRecipient(int me, const ServerRequest& request)
    {
        UpdateMessageUserRequest update;
        if (!parse(request, update))
            return ServerReply::error(ParseError, 0);
        const Message& change = update.message();
        const std::optional<Message> current = message(change.message_user_message_id());
        Outcome outcome;
        if (!current || !isRecipient(change.message_user_message_id(), change.message_user_user_id()))
            outcome = Outcome::notFound();
        else if (change.message_user_user_id() != me && current->message_user_id() != me
            && current->message_user_id() != 0)
            outcome = Outcome::notOwner();
        else {
            outcome = transaction([&] {
                if (change.has_message_user_message_folder_id()) {
                    Statement write(
                        db, "UPDATE message_users SET folder_id = ? WHERE message_id = ? AND user_id = ?");
                    write.bindReference(change.message_user_message_folder_id())
                        .bind(change.message_user_message_id())
                        .bind(change.message_user_user_id());
                    const Outcome moved = run(write);
                    if (!moved.ok())
                        return moved;
                }
                if (change.has_message_user_properties()) {
                    Statement write(
                        db, "UPDATE message_users SET properties = ? WHERE message_id = ? AND user_id = ?");
                    write.bind(change.message_user_properties())
                        .bind(change.message_user_message_id())
                        .bind(change.message_user_user_id());
                    return run(write);
                }
                return Outcome::done();
            });
        }
        return replyOf<UpdateMessageUserReply>(outcome);
    }

    ServerReply deleteRecipient(int me, const ServerRequest& request)
    {
        DeleteMessageUserRequest remove;
        if (!parse(request, remove))
            return ServerReply::error(ParseError, 0);
        const std::optional<Message> current = message(remove.message_user_message_id());
        Outcome outcome;
        if (!current || !isRecipient(remove.message_user_message_id(), remove.message_user_user_id()))
            outcome = Outcome::notFound();
        else if (remove.message_user_user_id() != me && current->message_user_id() != me
            && current->message_user_id() != 0)
            outcome = Outcome::notOwner();
        else {
            Statement write(db, "DELETE FROM message_users WHERE message_id = ? AND user_id = ?");
            write.bind(remove.message_user_message_id()).bind(remove.message_user_user_id());
            outcome = transaction([&] { return run(write); });
        }
        return replyOf<DeleteMessageUserReply>(outcome);
    }

    Document attachedDocument(int documentId, const MessageDocument& stored)
    {
        if (const std::optional<StoredDocument> found = document(documentId))
            return found->record;
        if (stored.has_message_document_document())
            return stored.message_document_document();
        Document placeholder;
        placeholder.set_document_id(documentId);
        return placeholder;
    }

    ServerReply selectAttachments(int me, const ServerRequest& request)
    {
        SelectMessageDocumentRequest select;
        if (!parse(request, select))
            return ServerReply::error(ParseError, 0);
        SelectMessageDocumentReply reply;
        const std::optional<Message> current = message(select.message_document_message_id());
        if (current && mayReadMessage(me, *current)) {
            Statement query(
                db, "SELECT record, document_id FROM message_documents WHERE message_id = ? ORDER BY rowid");
            query.bind(select.message_document_message_id());
            while (query.next()) {
                MessageDocument row = query.record<MessageDocument>(0);
                *row.mutable_message_document_document() = attachedDocument(query.integer(1), row);
                *reply.add_message_document() = row;
            }
        }
        return selected(reply);
    }

    ServerReply insertAttachment(int me, const ServerRequest& request)
    {
        InsertMessageDocumentRequest insert;
        if (!parse(request, insert))
            return ServerReply::error(ParseError, 0);
        const MessageDocument& row = insert.message_document();
        const std::optional<Message> current = message(row.message_document_message_id());
        Outcome outcome;
        if (!current)
            outcome = Outcome::refused("23503", "no such message");
        else if (current->message_user_id() != 0 && current->message_user_id() != me)
            outcome = Outcome::notOwner();
        else
            outcome = transaction([&] { return putAttachment(row.message_document_message_id(), row); });
        return replyOf<InsertMessageDocumentReply>(outcome);
    }

    ServerReply deleteAttachment(int me, const ServerRequest& request)
    {
        DeleteMessageDocumentRequest remove;
        if (!parse(request, remove))
            return ServerReply::error(ParseError, 0);
        const std::optional<Message> current = message(remove.message_document_message_id());
        Outcome outcome;
        if (!current)
            outcome = Outcome::notFound();
        else if (current->message_user_id() != 0 && current->message_user_id() != me)
            outcome = Outcome::notOwner();
        else {
            Statement write(db, "DELETE FROM message_documents WHERE message_id = ? AND document_id = ?");
            write.bind(remove.message_document_message_id()).bind(remove.message_document_document_id());
            outcome = transaction([&] { return run(write); });
        }
        return replyOf<DeleteMessageDocumentReply>(outcome);
    }

    // ---------------------------------------------------------------- user groups

    ServerReply selectUserGroups(int me, const ServerRequest& request)
    {
        SelectUserGroupRequest select;
        if (!parse(request, select))
            return ServerReply::error(ParseError, 0);
        SelectUserGroupReply reply;
        Statement query(db, "SELECT record, id FROM user_groups WHERE user_id = ? ORDER BY rowid");
        query.bind(me);
        while (query.next()) {
            if ((select.has_user_group_user_id() && select.user_group_user_id() != me)
                || (select.has_user_group_group_id() && query.integer(1) != select.user_group_group_id())
                || contains(select.exclude_group_id(), query.integer(1)))
                continue;
            *reply.add_user_group() = query.record<UserGroup>(0);
        }
        return selected(reply);
    }

    ServerReply selectMembers(int me, const ServerRequest& request)
    {
        SelectUserGroupUserRequest select;
        if (!parse(request, select))
            return ServerReply::error(ParseError, 0);
        SelectUserGroupUserReply reply;
        const std::optional<UserGroup> group = userGroup(select.user_group_user_user_group_group_id());
        if (group && group->user_group_user_id() == me) {
            Statement query(db,
                "SELECT user_id, description, creation_date FROM user_group_users WHERE group_id = ? ORDER "
                "BY rowid");
            query.bind(group->user_group_group_id());
            std::vector<std::tuple<int, std::string, std::string>> rows;
            while (query.next())
                rows.emplace_back(query.integer(0), query.text(1), query.text(2));
            for (const auto& [userId, description, created] : rows) {
                if (contains(select.exclude_user_id(), userId)
                    || (select.exclude_session_user_id() && userId == me))
                    continue;
                UserGroupUser* entry = reply.add_user_group_user();
                *entry->mutable_user_group() = *group;
                *entry->mutable_user() = publicUser(userId);
                entry->set_user_group_user_description(description);
                entry->set_user_group_user_creation_date(created);
            }
        }
        return selected(reply);
    }

    bool ownsUserGroup(int me, int groupId)
    {
        const std::optional<UserGroup> group = userGroup(groupId);
        return group && group->user_group_user_id() == me;
    }

    ServerReply insertUserGroup(int me, const ServerRequest& request)
    {
        InsertUserGroupRequest insert;
        if (!parse(request, insert))
            return ServerReply::error(ParseError, 0);
        UserGroup record = insert.user_group();
        record.clear_user_group_group_id();
        record.set_user_group_user_id(me);
        Outcome outcome = transaction([&] {
            Statement write(db, "INSERT INTO user_groups(user_id, name, record) VALUES(?, ?, ?)");
            write.bind(me).bind(record.user_group_name()).bindRecord(record);
            Outcome inserted = run(write);
            if (!inserted.ok())
                return inserted;
            inserted.id = lastId();
            record.set_user_group_group_id(inserted.id);
            Statement update(db, "UPDATE user_groups SET record = ? WHERE id = ?");
            update.bindRecord(record).bind(inserted.id);
            update.run();
            return inserted;
        });
        InsertUserGroupReply reply;
        fill(reply, outcome);
        if (outcome.ok())
            reply.set_user_group_group_id(outcome.id);
        return ServerReply::ok(reply.SerializeAsString());
    }

    ServerReply updateUserGroup(int me, const ServerRequest& request)
    {
        UpdateUserGroupRequest update;
        if (!parse(request, update))
            return ServerReply::error(ParseError, 0);
        const int id = update.user_group().user_group_group_id();
        Outcome outcome;
        if (!ownsUserGroup(me, id))
            outcome = userGroup(id) ? Outcome::notOwner() : Outcome::notFound();
        else {
            UserGroup changed = *userGroup(id);
            changed.MergeFrom(update.user_group());
            changed.set_user_group_user_id(me);
            outcome = transaction([&] {
                Statement write(db, "UPDATE user_groups SET name = ?, record = ? WHERE id = ?");
                write.bind(changed.user_group_name()).bindRecord(changed).bind(id);
                Outcome written = run(write);
                for (int i = 0; written.ok() && i < update.insert_user_id_size(); ++i) {
                    Statement add(db, "INSERT INTO user_group_users(group_id, user_id) VALUES(?, ?)");
                    add.bind(id).bind(update.insert_user_id(i));
                    written = run(add);
                }
                for (int i = 0; written.ok() && i < update.delete_user_id_size(); ++i) {
                    Statement drop(db, "DELETE FROM user_group_users WHERE group_id = ? AND user_id = ?");
                    drop.bind(id).bind(update.delete_user_id(i));
                    written = run(drop);
                }
                return written;
            });
        }
        return replyOf<UpdateUserGroupReply>(outcome);
    }

    ServerReply deleteUserGroup(int me, const ServerRequest& request)
    {
        DeleteUserGroupRequest remove;
        if (!parse(request, remove))
            return ServerReply::error(ParseError, 0);
        Outcome outcome;
        if (!ownsUserGroup(me, remove.user_group_group_id()))
            outcome = userGroup(remove.user_group_group_id()) ? Outcome::notOwner() : Outcome::notFound();
        else {
            Statement write(db, "DELETE FROM user_groups WHERE id = ?");
            write.bind(remove.user_group_group_id());
            outcome = transaction([&] { return run(write); });
        }
        return replyOf<DeleteUserGroupReply>(outcome);
    }

    ServerReply insertMember(int me, const ServerRequest& request)
    {
        InsertUserGroupUserRequest insert;
        if (!parse(request, insert))
            return ServerReply::error(ParseError, 0);
        const UserGroupUser& entry = insert.user_group_user();
        const int groupId = entry.user_group().user_group_group_id();
        Outcome outcome;
        if (!userGroup(groupId))
            outcome = Outcome::refused("23503", "no such group");
        else if (!ownsUserGroup(me, groupId))
            outcome = Outcome::notOwner();
        else {
            Statement write(db,
                "INSERT INTO user_group_users(group_id, user_id, description, creation_date) VALUES(?, ?, ?, "
                "?)");
            write.bind(groupId)
                .bind(entry.user().user_id())
                .bind(entry.user_group_user_description())
                .bind(entry.user_group_user_creation_date());
            outcome = transaction([&] { return run(write); });
        }
        return replyOf<InsertUserGroupUserReply>(outcome);
    }

    ServerReply updateMember(int me, const ServerRequest& request)
    {
        UpdateUserGroupUserRequest update;
        if (!parse(request, update))
            return ServerReply::error(ParseError, 0);
        const UserGroupUser& entry = update.user_group_user();
        const int groupId = entry.user_group().user_group_group_id();
        Outcome outcome;
        if (!ownsUserGroup(me, groupId))
            outcome = Outcome::notOwner();
        else {
            Statement write(
                db, "UPDATE user_group_users SET description = ? WHERE group_id = ? AND user_id = ?");
            write.bind(entry.user_group_user_description()).bind(groupId).bind(entry.user().user_id());
            outcome = transaction([&] { return run(write); });
        }
        return replyOf<UpdateUserGroupUserReply>(outcome);
    }

    ServerReply deleteMember(int me, const ServerRequest& request)
    {
        DeleteUserGroupUserRequest remove;
        if (!parse(request, remove))
            return ServerReply::error(ParseError, 0);
        const int groupId = remove.user_group_user_user_group_group_id();
        Outcome outcome;
        if (!ownsUserGroup(me, groupId))
            outcome = userGroup(groupId) ? Outcome::notOwner() : Outcome::notFound();
        else {
            Statement write(db, "DELETE FROM user_group_users WHERE group_id = ? AND user_id = ?");
            write.bind(groupId).bind(remove.user_group_user_user_id());
            outcome = transaction([&] { return run(write); });
        }
        return replyOf<DeleteUserGroupUserReply>(outcome);
    }

    sqlite3* db = nullptr;
    mutable std::recursive_mutex mutex;
    long long lastMicros = 0;
};

// ==================================================================== Store

Store::Store(const std::string& file)
    : d(std::make_unique<Impl>(file))
{ }

Store::~Store() = default;

std::optional<ServerReply> Store::answer(int userId, const ServerRequest& request)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    return d->answer(userId, request);
}

std::string Store::now()
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    return d->now();
}

qelt::data::User Store::addUser(qelt::data::User record, const std::string& verifier, bool createFolders)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    return d->seed([&] {
        if (record.user_id_enum_case() == User::USER_ID_ENUM_NOT_SET || record.user_id() == 0)
            record.set_user_id(d->nextId("users"));
        if (record.user_folder_id() != 0 || createFolders) {
            if (record.user_folder_id() == 0 || !d->folder(record.user_folder_id())) {
                Folder home;
                if (record.user_folder_id() != 0)
                    home.set_folder_id(record.user_folder_id());
                home.set_folder_user_id(record.user_id());
                home.set_folder_name(fullName(record).empty() ? "Home" : fullName(record));
                home.set_folder_creation_date(d->now().substr(0, 19));
                record.set_user_folder_id(d->putFolder(home).id);
            }
        }
        if (record.user_message_folder_id() != 0 || createFolders) {
            if (record.user_message_folder_id() == 0
                || d->messageFolderOwner(record.user_message_folder_id()) == 0) {
                MessageFolder root;
                if (record.user_message_folder_id() != 0)
                    root.set_message_folder_id(record.user_message_folder_id());
                root.set_message_folder_user_id(record.user_id());
                root.set_message_folder_name("Messages");
                Statement exists(d->db, "SELECT 1 FROM message_folders WHERE id = ?");
                exists.bind(record.user_message_folder_id());
                if (!exists.next())
                    record.set_user_message_folder_id(d->putMessageFolder(root).id);
            }
        }
        d->putUser(record, verifier);
        return record;
    });
}

qelt::data::User Store::addUser(int userId, const std::string& first, const std::string& middle,
    const std::string& last, int messageFolderId)
{
    User record;
    record.set_user_id(userId);
    record.set_user_first_name(first);
    if (!middle.empty())
        record.set_user_middle_name(middle);
    record.set_user_last_name(last);
    if (messageFolderId != 0)
        record.set_user_message_folder_id(messageFolderId);
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    if (const std::optional<User> known = d->user(userId)) {
        // Keep what the logon needs of a user who was there already.
        Statement select(d->db, "SELECT verifier FROM users WHERE id = ?");
        select.bind(userId);
        select.next();
        User merged = *known;
        merged.MergeFrom(record);
        return addUser(merged, select.text(0));
    }
    return addUser(record);
}

std::optional<Store::Account> Store::accountByNameHash(const std::string& nameHash) const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Statement select(d->db, "SELECT record, verifier FROM users WHERE name_hash = ?");
    select.bind(nameHash);
    if (!select.next())
        return std::nullopt;
    return Account {select.record<User>(0), select.text(1)};
}

std::optional<qelt::data::User> Store::user(int userId) const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    return d->user(userId);
}

std::vector<qelt::data::User> Store::users() const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Statement select(d->db, "SELECT record FROM users ORDER BY id");
    std::vector<User> found;
    while (select.next())
        found.push_back(select.record<User>(0));
    return found;
}

qelt::data::Group Store::addGroup(const std::string& name, int groupId)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Group group;
    group.set_group_id(groupId != 0 ? groupId : d->nextId("groups"));
    group.set_group_name(name);
    group.set_group_creation_date(d->now().substr(0, 19));
    Statement write(d->db, "INSERT OR REPLACE INTO groups(id, record) VALUES(?, ?)");
    write.bind(group.group_id()).bindRecord(group);
    d->seed([&] { return write.run(); });
    return group;
}

void Store::setUserGroup(int userId, int groupId)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    User record = d->userOrId(userId);
    record.set_user_group_id(groupId);
    Statement select(d->db, "SELECT verifier FROM users WHERE id = ?");
    select.bind(userId);
    const std::string verifier = select.next() ? select.text(0) : std::string();
    d->putUser(record, verifier);
}

void Store::addGroupKey(int groupId, int userId)
{
    GroupKey key;
    key.mutable_group_key_group()->set_group_id(groupId);
    key.mutable_group_key_user()->set_user_id(userId);
    key.set_group_key_creation_date(now().substr(0, 19));
    addGroupKey(key);
}

void Store::addGroupKey(const qelt::data::GroupKey& key)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Statement write(d->db, "INSERT OR REPLACE INTO group_keys(group_id, user_id, record) VALUES(?, ?, ?)");
    write.bind(key.group_key_group().group_id()).bind(key.group_key_user().user_id()).bindRecord(key);
    d->seed([&] { return write.run(); });
    // A group named only by the key is known by the key's record of it.
    Statement group(d->db, "INSERT OR IGNORE INTO groups(id, record) VALUES(?, ?)");
    group.bind(key.group_key_group().group_id()).bindRecord(key.group_key_group());
    group.run();
}

std::vector<qelt::data::GroupKey> Store::groupKeys(int userId) const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Statement select(d->db, "SELECT record FROM group_keys WHERE user_id = ? ORDER BY rowid");
    select.bind(userId);
    std::vector<GroupKey> found;
    while (select.next())
        found.push_back(select.record<GroupKey>(0));
    return found;
}

int Store::addFolder(int parentId, const std::string& name, const std::string& description, int ownerId)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Folder record;
    record.set_folder_user_id(ownerId != 0 ? ownerId : d->folderOwner(parentId));
    record.set_folder_parent_id(parentId);
    record.set_folder_name(name);
    record.set_folder_description(description);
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
    if (ownerId != 0)
        record.set_document_user_id(ownerId);
    return addDocument(record);
}

int Store::addDocument(qelt::data::Document document)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    if (document.document_user_id() == 0) {
        const int owner = d->folderOwner(document.document_folder_id());
        if (owner != 0)
            document.set_document_user_id(owner);
    }
    const std::string from = document.has_sys_period() && !document.sys_period().from().empty()
        ? document.sys_period().from()
        : d->now();
    const Outcome outcome = d->seed([&] { return d->putDocument(document, from); });
    if (!outcome.ok())
        throw std::runtime_error(
            "store: cannot add the document " + document.document_name() + ": " + outcome.text);
    return outcome.id;
}

void Store::addRevision(const qelt::data::Document& revision)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Document record = revision;
    record.clear_sys_period();
    Statement write(
        d->db, "INSERT OR REPLACE INTO revisions(document_id, sys_from, sys_to, record) VALUES(?, ?, ?, ?)");
    write.bind(revision.document_id())
        .bind(revision.sys_period().from())
        .bind(revision.sys_period().to().empty() ? std::string(MaxTimestamp) : revision.sys_period().to())
        .bindRecord(record);
    d->seed([&] { return write.run(); });
}

void Store::setDocument(const qelt::data::Document& document)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Document record = document;
    record.clear_sys_period();
    Statement write(
        d->db, "UPDATE documents SET user_id = ?, folder_id = ?, name = ?, record = ? WHERE id = ?");
    write.bind(record.document_user_id())
        .bind(record.document_folder_id())
        .bind(record.document_name())
        .bindRecord(record)
        .bind(record.document_id());
    d->seed([&] { return write.run(); });
}

void Store::addDeletedRevision(const qelt::data::Document& revision, int ownerId)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Document record = revision;
    record.clear_sys_period();
    Statement write(d->db,
        "INSERT INTO deleted_documents(document_id, user_id, sys_from, sys_to, record) VALUES(?, ?, ?, ?, "
        "?)");
    write.bind(revision.document_id())
        .bind(ownerId != 0 ? ownerId : revision.document_user_id())
        .bind(revision.sys_period().from())
        .bind(revision.sys_period().to())
        .bindRecord(record);
    write.run();
}

void Store::addWebpage(const qelt::data::DocumentWebpage& webpage)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Statement write(d->db, "INSERT OR REPLACE INTO webpages(document_id, url_hash, record) VALUES(?, ?, ?)");
    write.bind(webpage.document_webpage_document_id())
        .bindBlob(webpage.document_webpage_url_hash().empty() ? HashUrl(webpage.document_webpage_url())
                                                              : webpage.document_webpage_url_hash())
        .bindRecord(webpage);
    d->seed([&] { return write.run(); });
}

std::map<int, qelt::data::Folder> Store::folders() const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Statement select(d->db, "SELECT id, record FROM folders ORDER BY id");
    std::map<int, Folder> found;
    while (select.next())
        found[select.integer(0)] = select.record<Folder>(1);
    return found;
}

std::map<int, qelt::data::Document> Store::documents() const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Statement select(d->db, "SELECT id, record, sys_from FROM documents ORDER BY id");
    std::map<int, Document> found;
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

qelt::data::Folder Store::folder(int id) const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    return d->folder(id).value_or(Folder());
}

qelt::data::Document Store::document(int id) const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    const std::optional<Impl::StoredDocument> found = d->document(id);
    return found ? found->record : Document();
}

int Store::documentNamed(const std::string& name) const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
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

std::vector<qelt::data::Document> Store::revisions(int documentId) const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Statement select(
        d->db, "SELECT record, sys_from, sys_to FROM revisions WHERE document_id = ? ORDER BY sys_from");
    select.bind(documentId);
    std::vector<Document> found;
    while (select.next())
        found.push_back(Impl::withPeriod(select.record<Document>(0), select.text(1), select.text(2)));
    if (const std::optional<Impl::StoredDocument> current = d->document(documentId))
        found.push_back(current->record);
    return found;
}

std::vector<qelt::data::Document> Store::deletedDocuments() const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Statement select(d->db,
        "SELECT record, sys_from, sys_to FROM deleted_documents d WHERE sys_to = (SELECT MAX(sys_to) FROM "
        "deleted_documents WHERE document_id = d.document_id) ORDER BY sys_to");
    std::vector<Document> found;
    while (select.next())
        found.push_back(Impl::withPeriod(select.record<Document>(0), select.text(1), select.text(2)));
    return found;
}

std::vector<qelt::data::DocumentWebpage> Store::webpages(int documentId) const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Statement select(d->db, "SELECT record FROM webpages WHERE document_id = ? ORDER BY rowid");
    select.bind(documentId);
    std::vector<DocumentWebpage> found;
    while (select.next())
        found.push_back(select.record<DocumentWebpage>(0));
    return found;
}

void Store::addDocumentKey(const qelt::data::DocumentKey& key)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    // A seeded key keeps its record whole: the test may lend a document the store does not hold.
    const int documentId = key.document_key_document().document_id();
    int folderId = key.document_key_document().document_folder_id();
    if (const std::optional<Impl::StoredDocument> lent = d->document(documentId))
        folderId = lent->record.document_folder_id();
    // A key seeded again keeps its place among the keys.
    Statement write(d->db,
        "INSERT INTO document_keys(document_id, user_id, folder_id, record) VALUES(?, ?, ?, ?) "
        "ON CONFLICT(document_id, user_id) DO UPDATE SET folder_id = excluded.folder_id, record = "
        "excluded.record");
    write.bind(documentId).bind(key.document_key_user().user_id()).bindReference(folderId).bindRecord(key);
    d->seed([&] { return write.run(); });
}

void Store::addDocumentKey(int documentId, int userId)
{
    DocumentKey key;
    key.mutable_document_key_document()->set_document_id(documentId);
    key.mutable_document_key_user()->set_user_id(userId);
    addDocumentKey(key);
}

void Store::addFolderKey(const qelt::data::FolderKey& key)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    const int folderId = key.folder_key_folder().folder_id();
    int parentId = key.folder_key_folder().folder_parent_id();
    if (const std::optional<Folder> lent = d->folder(folderId))
        parentId = lent->folder_parent_id();
    Statement write(d->db,
        "INSERT INTO folder_keys(folder_id, user_id, parent_id, record) VALUES(?, ?, ?, ?) "
        "ON CONFLICT(folder_id, user_id) DO UPDATE SET parent_id = excluded.parent_id, record = "
        "excluded.record");
    write.bind(folderId).bind(key.folder_key_user().user_id()).bindReference(parentId).bindRecord(key);
    d->seed([&] { return write.run(); });
}

void Store::removeDocumentKey(int documentId, int userId)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Statement write(d->db, "DELETE FROM document_keys WHERE document_id = ? AND user_id = ?");
    write.bind(documentId).bind(userId);
    write.run();
}

void Store::removeFolderKey(int folderId, int userId)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Statement write(d->db, "DELETE FROM folder_keys WHERE folder_id = ? AND user_id = ?");
    write.bind(folderId).bind(userId);
    write.run();
}

std::vector<qelt::data::DocumentKey> Store::documentKeys() const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Statement select(d->db, "SELECT record FROM document_keys ORDER BY rowid");
    std::vector<DocumentKey> found;
    while (select.next())
        found.push_back(select.record<DocumentKey>(0));
    return found;
}

std::vector<qelt::data::FolderKey> Store::folderKeys() const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Statement select(d->db, "SELECT record FROM folder_keys ORDER BY rowid");
    std::vector<FolderKey> found;
    while (select.next())
        found.push_back(select.record<FolderKey>(0));
    return found;
}

qelt::data::MessageFolder Store::addMessageFolder(
    int folderId, int ownerId, int parentId, const std::string& name)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    MessageFolder record;
    if (folderId != 0)
        record.set_message_folder_id(folderId);
    record.set_message_folder_user_id(ownerId);
    record.set_message_folder_parent_id(parentId);
    record.set_message_folder_name(name);
    const Outcome outcome = d->seed([&] {
        Statement drop(d->db, "DELETE FROM message_folders WHERE id = ?");
        drop.bind(folderId);
        drop.run();
        return d->putMessageFolder(record);
    });
    record.set_message_folder_id(outcome.id);
    return record;
}

qelt::data::Message Store::addMessage(qelt::data::Message message)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    if (!message.has_message_sender()) {
        if (const std::optional<User> author = d->user(message.message_user_id()))
            *message.mutable_message_sender() = *author;
    }
    const Outcome outcome = d->seed([&] { return d->putMessage(message); });
    if (!outcome.ok())
        throw std::runtime_error(
            "store: cannot add the message " + message.message_subject() + ": " + outcome.text);
    message.set_message_id(outcome.id);
    return message;
}

void Store::addRecipient(int messageId, int userId, int field, int properties, std::optional<int> folderId)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Message row;
    row.set_message_user_user_id(userId);
    row.set_message_user_field(field);
    row.set_message_user_properties(properties);
    row.set_message_user_message_folder_id(
        folderId ? *folderId : d->userOrId(userId).user_message_folder_id());
    row.set_message_user_creation_date("2026-01-05 10:00:00");
    d->seed([&] { return d->putRecipient(row, messageId); });
}

void Store::addAttachment(int messageId, int documentId, const std::string& name)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    MessageDocument row;
    row.set_message_document_message_id(messageId);
    row.set_message_document_document_id(documentId);
    Statement write(
        d->db, "INSERT OR REPLACE INTO message_documents(message_id, document_id, record) VALUES(?, ?, ?)");
    // The record keeps the document's name for a document the store does not hold.
    row.mutable_message_document_document()->set_document_id(documentId);
    row.mutable_message_document_document()->set_document_name(name);
    write.bind(messageId).bind(documentId).bindRecord(row);
    d->seed([&] { return write.run(); });
}

std::vector<qelt::data::MessageFolder> Store::messageFolders() const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Statement select(d->db, "SELECT record FROM message_folders ORDER BY rowid");
    std::vector<MessageFolder> found;
    while (select.next())
        found.push_back(select.record<MessageFolder>(0));
    return found;
}

std::optional<qelt::data::Message> Store::message(int messageId) const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    return d->message(messageId);
}

std::vector<qelt::data::Message> Store::messages() const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Statement select(d->db, "SELECT record FROM messages ORDER BY id");
    std::vector<Message> found;
    while (select.next())
        found.push_back(select.record<Message>(0));
    return found;
}

std::vector<Store::Recipient> Store::recipients(int messageId) const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    return d->recipients("message_id = ?", [messageId](Statement& select) { select.bind(messageId); });
}

std::optional<Store::Recipient> Store::recipient(int messageId, int userId) const
{
    for (const Recipient& row : recipients(messageId)) {
        if (row.userId == userId)
            return row;
    }
    return std::nullopt;
}

std::vector<int> Store::attachmentIds(int messageId) const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Statement select(d->db, "SELECT document_id FROM message_documents WHERE message_id = ? ORDER BY rowid");
    select.bind(messageId);
    std::vector<int> ids;
    while (select.next())
        ids.push_back(select.integer(0));
    return ids;
}

qelt::data::Message Store::receivedCopy(int messageId, int userId) const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    const std::optional<Message> found = d->message(messageId);
    const std::optional<Recipient> row = recipient(messageId, userId);
    return found && row ? d->receivedCopy(*found, *row) : Message();
}

qelt::data::UserGroup Store::addUserGroup(
    int ownerId, const std::string& name, const std::string& description)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    UserGroup group;
    Statement next(d->db, "SELECT COALESCE(MAX(id), 10) + 1 FROM user_groups");
    next.next();
    group.set_user_group_group_id(next.integer(0));
    group.set_user_group_user_id(ownerId);
    group.set_user_group_name(name);
    group.set_user_group_description(description);
    group.set_user_group_creation_date("2024-01-02 03:04:05");
    Statement write(d->db, "INSERT INTO user_groups(id, user_id, name, record) VALUES(?, ?, ?, ?)");
    write.bind(group.user_group_group_id()).bind(ownerId).bind(name).bindRecord(group);
    d->seed([&] { return write.run(); });
    return group;
}

void Store::addMember(int userGroupId, int userId)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Statement write(d->db,
        "INSERT OR IGNORE INTO user_group_users(group_id, user_id, description, creation_date) VALUES(?, ?, "
        "'', ?)");
    write.bind(userGroupId).bind(userId).bind(std::string("2024-01-02 03:04:05"));
    d->seed([&] { return write.run(); });
}

std::vector<qelt::data::UserGroup> Store::userGroups() const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Statement select(d->db, "SELECT record FROM user_groups ORDER BY rowid");
    std::vector<UserGroup> found;
    while (select.next())
        found.push_back(select.record<UserGroup>(0));
    return found;
}

std::vector<std::string> Store::groupNames(int ownerId) const
{
    std::vector<std::string> names;
    for (const UserGroup& group : userGroups()) {
        if (group.user_group_user_id() == ownerId)
            names.push_back(group.user_group_name());
    }
    return names;
}

std::vector<Store::Member> Store::members(int userGroupId) const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Statement select(d->db,
        "SELECT group_id, user_id, description, creation_date FROM user_group_users WHERE group_id = ? ORDER "
        "BY rowid");
    select.bind(userGroupId);
    std::vector<Member> found;
    while (select.next())
        found.push_back(Member {select.integer(0), select.integer(1), select.text(2), select.text(3)});
    return found;
}

std::vector<int> Store::memberIds(int userGroupId) const
{
    std::vector<int> ids;
    for (const Member& member : members(userGroupId))
        ids.push_back(member.userId);
    return ids;
}

std::vector<std::string> Store::dictionaryWords(int userId) const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Statement select(d->db, "SELECT word FROM dictionary WHERE user_id = ? ORDER BY rowid");
    select.bind(userId);
    std::vector<std::string> words;
    while (select.next())
        words.push_back(select.text(0));
    return words;
}

} // namespace talvessa::test
