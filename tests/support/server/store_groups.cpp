// The groups of the server and the group keys that lend them, and the private user groups each
// user keeps with their members.

#include "support/server/store.h"

#include "support/server/store_p.h"

#include "deleteusergroupreply3.pb.h"
#include "deleteusergrouprequest3.pb.h"
#include "deleteusergroupuserreply3.pb.h"
#include "deleteusergroupuserrequest3.pb.h"
#include "insertusergroupreply3.pb.h"
#include "insertusergrouprequest3.pb.h"
#include "insertusergroupuserreply3.pb.h"
#include "insertusergroupuserrequest3.pb.h"
#include "selectgroupkeyreply3.pb.h"
#include "selectgroupkeyrequest3.pb.h"
#include "selectgroupreply3.pb.h"
#include "selectgrouprequest3.pb.h"
#include "selectusergroupreply3.pb.h"
#include "selectusergrouprequest3.pb.h"
#include "selectusergroupuserreply3.pb.h"
#include "selectusergroupuserrequest3.pb.h"
#include "updateusergroupreply3.pb.h"
#include "updateusergrouprequest3.pb.h"
#include "updateusergroupuserreply3.pb.h"
#include "updateusergroupuserrequest3.pb.h"
#include "usergroupuser3.pb.h"

#include <tuple>

namespace talvessa::test {

using namespace qelt::data;
using namespace storage;

namespace {

// When the seeds of private user groups and their members say they were made.
constexpr const char* SeedDate = "2024-01-02 03:04:05";

} // namespace

// ---------------------------------------------------------------- groups and group keys

ServerReply Store::Impl::selectGroups(int, const ServerRequest& request)
{
    // Filtering happens here rather than in SQL, on the id column. The two conditions add up: a
    // request for group 5 that also excludes 5 gets an empty list. The caller's id is left unnamed
    // because the result does not depend on who asks.
    return handle<SelectGroupRequest, SelectGroupReply>(
        request, [&](const SelectGroupRequest& select, SelectGroupReply& reply) {
            Statement query(db, "SELECT record, id FROM groups ORDER BY id");
            while (query.next()) {
                if ((select.has_group_id() && query.integer(1) != select.group_id())
                    || contains(select.exclude_group_id(), query.integer(1)))
                    continue;
                *reply.add_group() = query.record<Group>(0);
            }
        });
}

// Lists the keys the caller holds himself. The stored key is only the base of each entry: its
// group is replaced by the row of the groups table and its user by the public record, so a group
// renamed after the key was made shows its new name.
ServerReply Store::Impl::selectGroupKeys(int me, const ServerRequest& request)
{
    return handle<SelectGroupKeyRequest, SelectGroupKeyReply>(
        request, [&](const SelectGroupKeyRequest& select, SelectGroupKeyReply& reply) {
            // The join drops a key whose group has no row in groups. addGroupKey puts in such a
            // row when it is absent, so a seeded key can be found here.
            Statement query(db,
                "SELECT k.record, g.record FROM group_keys k JOIN groups g ON g.id = k.group_id "
                "WHERE k.user_id = ? ORDER BY k.rowid");
            query.bind(me);
            while (query.next()) {
                // The query is bound to the caller, so a request for another user's keys can match
                // no row. The loop ends at once and the reply stays empty, without an error.
                if (select.has_group_key_user_id() && select.group_key_user_id() != me)
                    break;
                GroupKey key = query.record<GroupKey>(0);
                // This compares the group id in the stored record, so it has to come before the
                // record's group is overwritten below.
                if (select.has_group_key_group_id()
                    && key.group_key_group().group_id() != select.group_key_group_id())
                    continue;
                *key.mutable_group_key_group() = query.record<Group>(1);
                *key.mutable_group_key_user() = publicUser(me);
                *reply.add_group_key() = key;
            }
        });
}

// ---------------------------------------------------------------- private user groups

std::optional<UserGroup> Store::Impl::userGroup(int id)
{
    // Gives an empty optional when no row has the id; the callers use that to tell a missing group
    // from one that belongs to somebody else.
    return recordOf<UserGroup>("SELECT record FROM user_groups WHERE id = ?", id);
}

// False both for a group of another user and for one that does not exist. Callers that must tell
// the two apart look the group up a second time with userGroup.
bool Store::Impl::ownsUserGroup(int me, int groupId)
{
    const std::optional<UserGroup> group = userGroup(groupId);
    return group && group->user_group_user_id() == me;
}

ServerReply Store::Impl::selectUserGroups(int me, const ServerRequest& request)
{
    // Only groups of the caller are read, so naming another user as owner empties the list rather
    // than showing his groups. Group id and exclusions narrow the rest, and the order is that of
    // the rows.
    return handle<SelectUserGroupRequest, SelectUserGroupReply>(
        request, [&](const SelectUserGroupRequest& select, SelectUserGroupReply& reply) {
            Statement query(db, "SELECT record, id FROM user_groups WHERE user_id = ? ORDER BY rowid");
            query.bind(me);
            while (query.next()) {
                if ((select.has_user_group_user_id() && select.user_group_user_id() != me)
                    || (select.has_user_group_group_id() && query.integer(1) != select.user_group_group_id())
                    || contains(select.exclude_group_id(), query.integer(1)))
                    continue;
                *reply.add_user_group() = query.record<UserGroup>(0);
            }
        });
}

// Makes a group for the caller in two writes, since the record holds its own id and that id is
// known only after the row is inserted.
ServerReply Store::Impl::insertUserGroup(int me, const ServerRequest& request)
{
    return handle<InsertUserGroupRequest, InsertUserGroupReply>(
        request, [&](const InsertUserGroupRequest& insert, InsertUserGroupReply& reply) {
            UserGroup record = insert.user_group();
            // Whatever id or owner the request carries is dropped: the database gives the id and
            // the caller becomes the owner.
            record.clear_user_group_group_id();
            record.set_user_group_user_id(me);
            // The new id travels in the outcome's id field, and the setter passed here is what
            // puts it into the reply. Both writes share one transaction, because between them the
            // stored record still lacks its id.
            return withId(reply, &InsertUserGroupReply::set_user_group_group_id, transaction([&] {
                Statement write(db, "INSERT INTO user_groups(user_id, name, record) VALUES(?, ?, ?)");
                write.bind(me).bind(record.user_group_name()).bindRecord(record);
                Outcome inserted = run(write);
                if (!inserted.ok())
                    return inserted;
                // The id has to be read before another insert runs on this connection. If the row
                // got id 12, the record is written again with 12 inside, so that column and record
                // agree.
                inserted.id = lastId();
                record.set_user_group_group_id(inserted.id);
                Statement update(db, "UPDATE user_groups SET record = ? WHERE id = ?");
                update.bindRecord(record).bind(inserted.id);
                update.run();
                return inserted;
            }));
        });
}

// Changes the group's own fields and its member list in one transaction. The stored record is the
// base, and the request's fields are laid over it.
ServerReply Store::Impl::updateUserGroup(int me, const ServerRequest& request)
{
    return handle<UpdateUserGroupRequest, UpdateUserGroupReply>(
        request, [&](const UpdateUserGroupRequest& update, UpdateUserGroupReply&) {
            const int id = update.user_group().user_group_group_id();
            if (!ownsUserGroup(me, id))
                return userGroup(id) ? Outcome::notOwner() : Outcome::notFound();
            UserGroup changed = *userGroup(id);
            // MergeFrom overwrites the fields the request sets and leaves the others. With a
            // stored name "A" and description "x", a request that sets just the name "B" gives "B"
            // with "x".
            changed.MergeFrom(update.user_group());
            // The merge may have brought in another owner id, so it is set back. The ownership
            // check above has shown that the caller is the owner.
            changed.set_user_group_user_id(me);
            return transaction([&] {
                Statement write(db, "UPDATE user_groups SET name = ?, record = ? WHERE id = ?");
                // The name is held twice, as a column and inside the record, so both must be
                // written from the same merged message.
                write.bind(changed.user_group_name()).bindRecord(changed).bind(id);
                Outcome written = run(write);
                // Each loop tests the last outcome before its next step, so the first failure
                // stops the remaining inserts and deletes and is the outcome handed to the
                // transaction.
                for (int i = 0; written.ok() && i < update.insert_user_id_size(); ++i) {
                    Statement add(db, "INSERT INTO user_group_users(group_id, user_id) VALUES(?, ?)");
                    add.bind(id).bind(update.insert_user_id(i));
                    written = run(add);
                }
                // Removals come after additions. A user newly added by the first list and also
                // named in the second, say 4 in both, is put in and taken out again, and ends up
                // outside the group.
                for (int i = 0; written.ok() && i < update.delete_user_id_size(); ++i) {
                    Statement drop(db, "DELETE FROM user_group_users WHERE group_id = ? AND user_id = ?");
                    drop.bind(id).bind(update.delete_user_id(i));
                    written = run(drop);
                }
                return written;
            });
        });
}

ServerReply Store::Impl::deleteUserGroup(int me, const ServerRequest& request)
{
    return handle<DeleteUserGroupRequest, DeleteUserGroupReply>(
        request, [&](const DeleteUserGroupRequest& remove, DeleteUserGroupReply&) {
            const int id = remove.user_group_group_id();
            // The second lookup runs only when ownership fails, and picks the refusal: not the
            // owner if the group exists, not found if it does not.
            if (!ownsUserGroup(me, id))
                return userGroup(id) ? Outcome::notOwner() : Outcome::notFound();
            Statement write(db, "DELETE FROM user_groups WHERE id = ?");
            write.bind(id);
            return commit(write);
        });
}

// Lists the members of one group of the caller. The group is read once and copied into every
// entry, so all entries carry the same group record.
ServerReply Store::Impl::selectMembers(int me, const ServerRequest& request)
{
    return handle<SelectUserGroupUserRequest, SelectUserGroupUserReply>(
        request, [&](const SelectUserGroupUserRequest& select, SelectUserGroupUserReply& reply) {
            const std::optional<UserGroup> group = userGroup(select.user_group_user_user_group_group_id());
            // A missing group and another user's group look the same to the caller: a reply with
            // no members and no error.
            if (!group || group->user_group_user_id() != me)
                return;
            Statement query(db,
                "SELECT user_id, description, creation_date FROM user_group_users WHERE group_id = ? ORDER "
                "BY "
                "rowid");
            query.bind(group->user_group_group_id());
            // The rows are copied out first, so the query has been read to its end before
            // publicUser is called for each member.
            std::vector<std::tuple<int, std::string, std::string>> rows;
            while (query.next())
                rows.emplace_back(query.integer(0), query.text(1), query.text(2));
            for (const auto& [userId, description, created] : rows) {
                // Two separate ways to leave someone out: the listed ids, and a flag that drops
                // the caller himself when he is a member of his own group.
                if (contains(select.exclude_user_id(), userId)
                    || (select.exclude_session_user_id() && userId == me))
                    continue;
                UserGroupUser* entry = reply.add_user_group_user();
                *entry->mutable_user_group() = *group;
                *entry->mutable_user() = publicUser(userId);
                entry->set_user_group_user_description(description);
                entry->set_user_group_user_creation_date(created);
            }
        });
}

// Adds one user to a group of the caller. Group and user are taken from the ids inside the
// embedded records; the rest of those records is not read.
ServerReply Store::Impl::insertMember(int me, const ServerRequest& request)
{
    return handle<InsertUserGroupUserRequest, InsertUserGroupUserReply>(
        request, [&](const InsertUserGroupUserRequest& insert, InsertUserGroupUserReply&) {
            const UserGroupUser& entry = insert.user_group_user();
            const int groupId = entry.user_group().user_group_group_id();
            // Existence is tested before ownership because ownsUserGroup is false for a missing
            // group as well. 23503 is the SQL state for a foreign key violation, the answer a real
            // reference to a missing group would get.
            if (!userGroup(groupId))
                return Outcome::refused("23503", "no such group");
            if (!ownsUserGroup(me, groupId))
                return Outcome::notOwner();
            Statement write(db,
                "INSERT INTO user_group_users(group_id, user_id, description, creation_date) VALUES(?, ?, ?, "
                "?)");
            // The creation date is the one the request carries; no clock is read here.
            write.bind(groupId)
                .bind(entry.user().user_id())
                .bind(entry.user_group_user_description())
                .bind(entry.user_group_user_creation_date());
            return commit(write);
        });
}

// Changes the description alone; group id and user id serve to find the row, and the creation date
// stays as it was.
ServerReply Store::Impl::updateMember(int me, const ServerRequest& request)
{
    return handle<UpdateUserGroupUserRequest, UpdateUserGroupUserReply>(
        request, [&](const UpdateUserGroupUserRequest& update, UpdateUserGroupUserReply&) {
            const UserGroupUser& entry = update.user_group_user();
            const int groupId = entry.user_group().user_group_group_id();
            // One refusal covers both cases here: a group that does not exist is answered as not
            // owned too.
            if (!ownsUserGroup(me, groupId))
                return Outcome::notOwner();
            Statement write(
                db, "UPDATE user_group_users SET description = ? WHERE group_id = ? AND user_id = ?");
            write.bind(entry.user_group_user_description()).bind(groupId).bind(entry.user().user_id());
            return commit(write);
        });
}

ServerReply Store::Impl::deleteMember(int me, const ServerRequest& request)
{
    return handle<DeleteUserGroupUserRequest, DeleteUserGroupUserReply>(
        request, [&](const DeleteUserGroupUserRequest& remove, DeleteUserGroupUserReply&) {
            const int groupId = remove.user_group_user_user_group_group_id();
            if (!ownsUserGroup(me, groupId))
                return userGroup(groupId) ? Outcome::notOwner() : Outcome::notFound();
            Statement write(db, "DELETE FROM user_group_users WHERE group_id = ? AND user_id = ?");
            // The count of changed rows is read after the commit and concerns the latest
            // statement, so no other write may come between the two. A failed delete keeps its own
            // outcome and is not turned into not found.
            write.bind(groupId).bind(remove.user_group_user_user_id());
            // A delete that finds no row has no data to act on, as SQL says (02000).
            const Outcome outcome = commit(write);
            return outcome.ok() && changes() == 0 ? Outcome::notFound() : outcome;
        });
}

// ---------------------------------------------------------------- seeds and reads

Group Store::addGroup(const std::string& name, int groupId)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Group group;
    // An id of 0 asks for the next free one; any other id is taken as given, so a test can use
    // fixed ids and name them elsewhere.
    group.set_group_id(groupId != 0 ? groupId : d->nextId("groups"));
    group.set_group_name(name);
    // The first 19 characters are the date and time to the second, the same length as "2024-01-02
    // 03:04:05".
    group.set_group_creation_date(d->now().substr(0, 19));
    // Adding a group under an id already in the table replaces its record, including the bare one
    // that addGroupKey may have left.
    Statement write(d->db, "INSERT OR REPLACE INTO groups(id, record) VALUES(?, ?)");
    write.bind(group.group_id()).bindRecord(group);
    d->seed([&] { return write.run(); });
    return group;
}

void Store::setUserGroup(int userId, int groupId)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    // The whole user record is read, changed in one field and written back. The verifier the store
    // has for the user is passed along with it, since putUser takes both.
    User record = d->userOrId(userId);
    record.set_user_group_id(groupId);
    d->putUser(record, d->verifier(userId));
}

void Store::addGroupKey(int groupId, int userId)
{
    // Builds a key that holds just the two ids and a date, then leaves locking and writing to the
    // overload that takes a whole key.
    GroupKey key;
    key.mutable_group_key_group()->set_group_id(groupId);
    key.mutable_group_key_user()->set_user_id(userId);
    key.set_group_key_creation_date(now().substr(0, 19));
    addGroupKey(key);
}

void Store::addGroupKey(const GroupKey& key)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Statement write(d->db, "INSERT OR REPLACE INTO group_keys(group_id, user_id, record) VALUES(?, ?, ?)");
    write.bind(key.group_key_group().group_id()).bind(key.group_key_user().user_id()).bindRecord(key);
    d->seed([&] { return write.run(); });
    // A group named only by the key is known by the key's record of it.
    Statement group(d->db, "INSERT OR IGNORE INTO groups(id, record) VALUES(?, ?)");
    // The existing row wins. After addGroupKey(5, 7) with no group 5, groups has a row 5 whose
    // record has the id but no name; had addGroup made group 5 before, its name would stay.
    group.bind(key.group_key_group().group_id()).bindRecord(key.group_key_group());
    group.run();
}

std::vector<GroupKey> Store::groupKeys(int userId) const
{
    // These are the records as stored, without the fresh group and user that selectGroupKeys puts
    // into them.
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Statement select(d->db, "SELECT record FROM group_keys WHERE user_id = ? ORDER BY rowid");
    select.bind(userId);
    return select.records<GroupKey>();
}

UserGroup Store::addUserGroup(int ownerId, const std::string& name, const std::string& description)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    UserGroup group;
    // An empty table gives 10 + 1 = 11 and a highest id of 14 gives 15. Because the id is known
    // before the insert, the record can be written complete in one step, unlike in
    // insertUserGroup.
    Statement next(d->db, "SELECT COALESCE(MAX(id), 10) + 1 FROM user_groups");
    // An aggregate without GROUP BY yields exactly one row even for an empty table, so stepping
    // once is enough before reading the value.
    next.next();
    group.set_user_group_group_id(next.integer(0));
    group.set_user_group_user_id(ownerId);
    group.set_user_group_name(name);
    group.set_user_group_description(description);
    group.set_user_group_creation_date(SeedDate);
    Statement write(d->db, "INSERT INTO user_groups(id, user_id, name, record) VALUES(?, ?, ?, ?)");
    write.bind(group.user_group_group_id()).bind(ownerId).bind(name).bindRecord(group);
    d->seed([&] { return write.run(); });
    return group;
}

void Store::addMember(int userGroupId, int userId)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    // Adding the same member again leaves the first row, with its description and date, as it is.
    // A new one starts with an empty description.
    Statement write(d->db,
        "INSERT OR IGNORE INTO user_group_users(group_id, user_id, description, creation_date) "
        "VALUES(?, ?, '', ?)");
    write.bind(userGroupId).bind(userId).bind(std::string(SeedDate));
    d->seed([&] { return write.run(); });
}

std::vector<UserGroup> Store::userGroups() const
{
    // Gives the groups of all owners, in the order of their rows.
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Statement select(d->db, "SELECT record FROM user_groups ORDER BY rowid");
    return select.records<UserGroup>();
}

std::vector<std::string> Store::groupNames(int ownerId) const
{
    std::vector<std::string> names;
    // The lock is taken inside userGroups, which returns copies, so the loop runs over a snapshot
    // and needs no lock of its own.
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
        "BY "
        "rowid");
    select.bind(userGroupId);
    std::vector<Member> found;
    // The column order of the query has to match the field order of Member, because the fields are
    // filled by position.
    while (select.next())
        found.push_back(Member {select.integer(0), select.integer(1), select.text(2), select.text(3)});
    return found;
}

std::vector<int> Store::memberIds(int userGroupId) const
{
    std::vector<int> ids;
    // Keeps the order that members gives, so the ids stand in the order the rows were added; a
    // group without members, or an unknown id, gives an empty list.
    for (const Member& member : members(userGroupId))
        ids.push_back(member.userId);
    return ids;
}

} // namespace talvessa::test
