/*
 * Opens the SQLite database behind a Store, passes each request to the member function for its
 * opcode, and deals out timestamps, record ids and session ids. The Store methods here take one
 * recursive mutex and then call Impl, whose connection, last timestamp and current block of
 * session ids are shared by all callers. Opening has a fixed order: the file, the tables, then
 * foreign key enforcement, on which the cascading deletes depend.
 */
#include "support/server/store.h"

#include "support/server/store_p.h"

#include "opcode.h"

#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <limits>
#include <map>
#include <random>

namespace talvessa::test {

namespace {

namespace op = common::opcode;

// Runs at each open, so every statement must tolerate existing tables; a column changed here does
// not reach a file that already has the table. References without a cascade block a delete: a
// folder that still holds documents cannot go. Deleting a document takes its revisions, webpages
// and keys along, while deleted_documents has no reference and keeps its rows. SQLite counts nulls
// as distinct in UNIQUE, so folders with a null parent may share a name.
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
CREATE TABLE IF NOT EXISTS session_ids(id INTEGER PRIMARY KEY CHECK(id = 1), next INTEGER NOT NULL);
)sql";

// Session ids are taken from the store a block at a time, the block's end kept before its first id
// is given: a server stopped or killed anywhere starts its next run past every id it gave.
constexpr long long SessionIdBlock = 1000;
// Where a store that never gave a session id starts: at random, far from where another run of a
// store without a file (or with a new one) starts, and so far below the largest id the header's
// 32-bit field carries that no run reaches it.
constexpr long long FirstRandomSessionId = 1000000;
constexpr long long LastRandomSessionId = 1000000000;
// 2147483647, which leaves more than a million blocks above the highest random start.
constexpr long long LastSessionId = std::numeric_limits<std::int32_t>::max();

// Both bounds can be drawn. The numbers come straight from the random device, with no seed that
// could repeat between runs.
long long randomSessionIdStart()
{
    std::random_device device;
    std::uniform_int_distribution<long long> draw(FirstRandomSessionId, LastRandomSessionId);
    return draw(device);
}

} // namespace

namespace storage {

// A space goes only between parts that are present: "Alice", an empty middle name and "Archer"
// give "Alice Archer", and three empty parts give an empty string.
std::string fullName(const qelt::data::User& user)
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

} // namespace storage

Store::Impl::Impl(const std::string& file)
{
    const std::string path = file.empty() ? std::string(":memory:") : file;
    // The store holds every user's records and password verifiers: a new one is readable by its
    // owner alone (SQLite makes an empty file a database, and gives its journal the same mode).
    if (!file.empty()) {
        // O_EXCL makes this fail for a file that already exists, which then keeps its mode and
        // contents. A failure is not reported here: if the path is unusable, sqlite3_open fails on
        // it next.
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0)
            ::close(fd);
    }
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        // The message belongs to the connection, so it is copied before the close.
        const std::string error = sqlite3_errmsg(db);
        sqlite3_close(db);
        throw std::runtime_error("store: cannot open " + path + ": " + error);
    }
    exec(Schema);
    // SQLite leaves enforcement off by default and sets it per connection, so it has to be
    // switched on at each open.
    foreignKeys(true);
}

// SQLite refuses to close a connection that still has prepared statements, so each Statement must
// be gone by now.
Store::Impl::~Impl()
{
    sqlite3_close(db);
}

// Runs one or more statements separated by semicolons and drops any rows they return. The error
// text is SQLite's own allocation, so it is copied before it is freed.
void Store::Impl::exec(const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string text = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("store: " + text);
    }
}

void Store::Impl::foreignKeys(bool on)
{
    exec(on ? "PRAGMA foreign_keys = ON" : "PRAGMA foreign_keys = OFF");
}

// Keeps the writes only if their outcome is ok; a failed outcome or an exception undoes them all,
// so a row inserted before a later step fails does not stay. A savepoint, unlike BEGIN, may also
// be opened inside another one.
storage::Outcome Store::Impl::transaction(const std::function<Outcome()>& writes)
{
    exec("SAVEPOINT request");
    Outcome outcome;
    try {
        outcome = writes();
    } catch (...) {
        // ROLLBACK TO undoes the changes but leaves the savepoint open; the RELEASE after it is
        // what ends it.
        exec("ROLLBACK TO request; RELEASE request");
        throw;
    }
    exec(outcome.ok() ? "RELEASE request" : "ROLLBACK TO request; RELEASE request");
    return outcome;
}

// The current UTC time as text, strictly later on each call even if the clock stands still or is
// set back. With lastMicros at 5000000 and a clock reading of 4999990, the result is 5000001, or
// "1970-01-01 00:00:05.000001".
std::string Store::Impl::now()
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
    // Padding to six digits keeps the text at a fixed width, so comparing texts compares instants:
    // 42 microseconds become ".000042", not ".42".
    std::snprintf(fraction, sizeof(fraction), ".%06lld", micros % 1000000);
    return std::string(text) + fraction;
}

// One past the highest id in the table, but at least 1001: an empty table gives 1001, a highest id
// of 1500 gives 1501. Nothing is reserved, so the row must be inserted before the next call, and
// the id of a deleted last row is given again. The table name is pasted into the SQL because
// SQLite cannot bind a name, so pass only fixed names.
int Store::Impl::nextId(const char* table)
{
    Statement select(db, (std::string("SELECT COALESCE(MAX(id), 0) + 1 FROM ") + table).c_str());
    select.next();
    return std::max(select.integer(0), 1001);
}

// With 5000 stored, the first call stores 6000 and returns 5000; later calls count up to 5999
// without touching the table, and the next one takes a new block. A run that stops after 5003 is
// followed by one that starts at 6000.
int Store::Impl::takeSessionId()
{
    if (nextSessionId == 0 || nextSessionId >= sessionIdBlockEnd) {
        Statement select(db, "SELECT next FROM session_ids WHERE id = 1");
        long long from = select.next() ? select.integer(0) : 0;
        // Zero stands for no stored row. The other test makes sure that the whole block, and the
        // end stored for it, fit in 32 bits; a start too high for that is replaced by a random
        // one.
        if (from <= 0 || from > LastSessionId - SessionIdBlock)
            from = randomSessionIdStart();
        Statement keep(db, "INSERT OR REPLACE INTO session_ids(id, next) VALUES(1, ?)");
        keep.bind(from + SessionIdBlock);
        if (keep.run() != SQLITE_DONE)
            throw std::runtime_error(
                std::string("store: the session ids were not kept: ") + sqlite3_errmsg(db));
        // Set only after the block's end is stored, so a failed write throws before any id of the
        // new block is given.
        nextSessionId = from;
        sessionIdBlockEnd = from + SessionIdBlock;
    }
    return static_cast<int>(nextSessionId++);
}

// The table is built on the first call and shared by all stores. An opcode without an entry gives
// nullopt rather than a reply, which leaves the response to the caller; inserting a user is one
// such request. A new kind of request needs both a handler and an entry here.
std::optional<ServerReply> Store::Impl::answer(int me, const ServerRequest& request)
{
    static const std::map<int, Handler Impl::*> handlers = {
        {op::DeleteDocumentKey, &Impl::deleteDocumentKey},
        {op::DeleteDocument, &Impl::deleteDocument},
        {op::DeleteDocumentWebpage, &Impl::deleteWebpage},
        {op::DeleteFolderKey, &Impl::deleteFolderKey},
        {op::DeleteFolder, &Impl::deleteFolder},
        {op::DeleteMessageDocument, &Impl::deleteAttachment},
        {op::DeleteMessageFolder, &Impl::deleteMessageFolder},
        {op::DeleteMessage, &Impl::deleteMessage},
        {op::DeleteMessageUser, &Impl::deleteRecipient},
        {op::DeleteUserGroup, &Impl::deleteUserGroup},
        {op::DeleteUserGroupUser, &Impl::deleteMember},
        {op::InsertDictionary, &Impl::insertWord},
        {op::InsertDocumentKey, &Impl::insertDocumentKey},
        {op::InsertDocument, &Impl::insertDocument},
        {op::InsertDocumentWebpage, &Impl::insertWebpage},
        {op::InsertFolderKey, &Impl::insertFolderKey},
        {op::InsertFolder, &Impl::insertFolder},
        {op::InsertMessageDocument, &Impl::insertAttachment},
        {op::InsertMessageFolder, &Impl::insertMessageFolder},
        {op::InsertMessage, &Impl::insertMessage},
        {op::InsertMessageUser, &Impl::insertRecipient},
        {op::InsertUserGroup, &Impl::insertUserGroup},
        {op::InsertUserGroupUser, &Impl::insertMember},
        {op::SelectDictionary, &Impl::selectWords},
        {op::SelectDocumentKey, &Impl::selectDocumentKeys},
        {op::SelectDocument, &Impl::selectDocuments},
        {op::SelectDocumentWebpage, &Impl::selectWebpages},
        {op::SelectFolderKey, &Impl::selectFolderKeys},
        {op::SelectFolder, &Impl::selectFolders},
        {op::SelectGroupKey, &Impl::selectGroupKeys},
        {op::SelectGroup, &Impl::selectGroups},
        {op::SelectMessageDocument, &Impl::selectAttachments},
        {op::SelectMessageFolder, &Impl::selectMessageFolders},
        {op::SelectMessage, &Impl::selectMessages},
        {op::SelectMessageUser, &Impl::selectReceived},
        {op::SelectUserGroup, &Impl::selectUserGroups},
        {op::SelectUserGroupUser, &Impl::selectMembers},
        {op::SelectUser, &Impl::selectUsers},
        {op::UpdateDocumentKey, &Impl::updateDocumentKey},
        {op::UpdateDocument, &Impl::updateDocument},
        {op::UpdateDocumentWebpage, &Impl::updateWebpage},
        {op::UpdateFolderKey, &Impl::updateFolderKey},
        {op::UpdateFolder, &Impl::updateFolder},
        {op::UpdateMessageFolder, &Impl::updateMessageFolder},
        {op::UpdateMessage, &Impl::updateMessage},
        {op::UpdateMessageUser, &Impl::updateRecipient},
        {op::UpdateUserGroup, &Impl::updateUserGroup},
        {op::UpdateUserGroupUser, &Impl::updateMember},
        {op::UpdateUser, &Impl::updateUser},
    };
    const auto handler = handlers.find(request.majorOpcode);
    if (handler == handlers.end())
        return std::nullopt;
    return (this->*handler->second)(me, request);
}

Store::Store(const std::string& file)
    : d(std::make_unique<Impl>(file))
{ }

// Defaulted here rather than in the class because unique_ptr needs the complete Impl to delete it.
Store::~Store() = default;

// The lock is held until the handler returns, so requests from several connections are answered
// one at a time. The mutex is recursive, so a thread already holding it can call another Store
// method without blocking itself.
std::optional<ServerReply> Store::answer(int userId, const ServerRequest& request)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    return d->answer(userId, request);
}

// The lock covers lastMicros, without which two threads could be given the same instant.
std::string Store::now()
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    return d->now();
}

// The lock keeps two threads from taking the same id or both fetching a new block.
int Store::takeSessionId()
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    return d->takeSessionId();
}

} // namespace talvessa::test
