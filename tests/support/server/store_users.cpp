// The users of the store: who they are, how others see them, and the one change a user makes to
// his own record (his password).

#include "support/server/store.h"

#include "support/server/store_p.h"

#include "selectuserreply3.pb.h"
#include "selectuserrequest3.pb.h"
#include "updateuserreply3.pb.h"
#include "updateuserrequest3.pb.h"

namespace talvessa::test {

using namespace qelt::data;
using namespace storage;

// Gives the record as stored, password included, or nothing when no row has the id. It takes no
// lock itself: Store::user() holds the mutex around the call.
std::optional<User> Store::Impl::user(int id)
{
    return recordOf<User>("SELECT record FROM users WHERE id = ?", id);
}

// Never reports a missing user: an unknown id yields a record holding that id alone, so
// publicUser() can fill a reply without a check.
User Store::Impl::userOrId(int id)
{
    if (std::optional<User> found = user(id))
        return *found;
    User placeholder;
    placeholder.set_user_id(id);
    return placeholder;
}

User Store::Impl::publicUser(int id)
{
    User record = userOrId(id);
    // Asked first because the mutable accessor would otherwise add an empty descriptor to a record
    // that has none. Only the copy is cleared; the stored row keeps its password.
    if (record.has_user_security_descriptor())
        record.mutable_user_security_descriptor()->clear_password();
    return record;
}

// Reads the verifier column, not the record's password field; an unknown user gives an empty
// string.
std::string Store::Impl::verifier(int userId)
{
    Statement select(db, "SELECT verifier FROM users WHERE id = ?");
    select.bind(userId);
    return select.next() ? select.text(0) : std::string();
}

// Inserts the user or, when the id is there already, overwrites each other column of the row. The
// name hash, group and verifier get columns of their own because the queries here filter on them
// or read them without parsing the record.
void Store::Impl::putUser(const User& record, const std::string& verifier)
{
    Statement insert(db,
        "INSERT INTO users(id, name_hash, verifier, group_id, record) VALUES(?, ?, ?, ?, ?) "
        "ON CONFLICT(id) DO UPDATE SET name_hash = excluded.name_hash, verifier = excluded.verifier, "
        "group_id = excluded.group_id, record = excluded.record");
    insert.bind(record.user_id());
    // Reference 0 binds NULL, which no "name_hash = ?" matches, so accountByNameHash() cannot find
    // a user without a name, not even by an empty hash.
    if (record.user_name().empty())
        insert.bindReference(0);
    else
        insert.bind(record.user_name());
    // Group 0 becomes NULL too; selectUsers() turns it back into 0 with COALESCE.
    insert.bind(verifier).bindReference(record.user_group_id()).bindRecord(record);
    insert.run();
}

ServerReply Store::Impl::selectUsers(int me, const ServerRequest& request)
{
    return handle<SelectUserRequest, SelectUserReply>(
        request, [&](const SelectUserRequest& select, SelectUserReply& reply) {
            // Only the members of a group lent to the user are listed.
            bool lent = false;
            // Without a key of that group for the session's user, lent stays false and the filter
            // below drops every row.
            if (select.has_user_group_id()) {
                Statement key(db, "SELECT 1 FROM group_keys WHERE group_id = ? AND user_id = ?");
                key.bind(select.user_group_id()).bind(me);
                lent = key.next();
            }
            Statement query(db, "SELECT id, COALESCE(group_id, 0) FROM users ORDER BY id");
            std::vector<int> ids;
            while (query.next()) {
                const int id = query.integer(0);
                // A user is listed only if he passes every test: given both a user id and a group
                // id he must match both, and a request with neither lists nobody. If user 7 asks
                // for id 7, the reply is empty unless do_not_exclude_session_user_id is set.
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
        });
}

// A user may change only his own password: the record must name the session's user and carry a
// new verifier.
ServerReply Store::Impl::updateUser(int me, const ServerRequest& request)
{
    return handle<UpdateUserRequest, UpdateUserReply>(
        request, [&](const UpdateUserRequest& update, UpdateUserReply&) {
            const User& record = update.user();
            if (me == 0 || record.user_id_enum_case() == User::USER_ID_ENUM_NOT_SET || record.user_id() != me
                || !record.has_user_security_descriptor()
                || record.user_security_descriptor().password().empty())
                return Outcome::notOwner();
            // The change starts from the stored record, so whatever else the request's record
            // carries is ignored.
            std::optional<User> stored = user(me);
            if (!stored)
                return Outcome::notOwner();
            const std::string verifier = record.user_security_descriptor().password();
            // The password lives twice, in the record and in the verifier column. The logon checks
            // against the column but sends the record's copy back, so both must change together.
            stored->mutable_user_security_descriptor()->set_password(verifier);
            return transaction([&] {
                putUser(*stored, verifier);
                return Outcome::done();
            });
        });
}

User Store::addUser(User record, const std::string& verifier, bool createFolders)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    // With foreign keys off, the folders can be stored before the user whose id they name.
    return d->seed([&] {
        if (record.user_id_enum_case() == User::USER_ID_ENUM_NOT_SET || record.user_id() == 0)
            record.set_user_id(d->nextId("users"));
        if (record.user_folder_id() != 0 || createFolders) {
            // A folder that exists is kept; a missing one is created under the id asked for, if
            // there is one.
            if (record.user_folder_id() == 0 || !d->folder(record.user_folder_id())) {
                Folder home;
                if (record.user_folder_id() != 0)
                    home.set_folder_id(record.user_folder_id());
                home.set_folder_user_id(record.user_id());
                home.set_folder_name(fullName(record).empty() ? "Home" : fullName(record));
                // Cuts to 19 characters, the length of "1400-01-01 00:00:00".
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
                // Owner 0 does not prove that the folder is missing, so its row is looked up
                // before one is created.
                Statement exists(d->db, "SELECT 1 FROM message_folders WHERE id = ?");
                exists.bind(record.user_message_folder_id());
                if (!exists.next())
                    record.set_user_message_folder_id(d->putMessageFolder(root).id);
            }
        }
        // Comes last, once the record holds its final user and folder ids.
        d->putUser(record, verifier);
        return record;
    });
}

User Store::addUser(int userId, const std::string& first, const std::string& middle, const std::string& last,
    int messageFolderId)
{
    User record;
    record.set_user_id(userId);
    record.set_user_first_name(first);
    // Left unset when empty, so that the merge below keeps a known user's middle name; the message
    // folder id is treated likewise.
    if (!middle.empty())
        record.set_user_middle_name(middle);
    record.set_user_last_name(last);
    if (messageFolderId != 0)
        record.set_user_message_folder_id(messageFolderId);
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    if (const std::optional<User> known = d->user(userId)) {
        // Keep what the logon needs of a user who was there already.
        User merged = *known;
        merged.MergeFrom(record);
        // The verifier is handed on because putUser() overwrites that column. The nested call
        // locks the mutex again, which only a recursive one allows.
        return addUser(merged, d->verifier(userId));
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

std::optional<User> Store::user(int userId) const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    return d->user(userId);
}

// Unlike the reply of selectUsers(), these records still carry their passwords.
std::vector<User> Store::users() const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Statement select(d->db, "SELECT record FROM users ORDER BY id");
    return select.records<User>();
}

} // namespace talvessa::test
