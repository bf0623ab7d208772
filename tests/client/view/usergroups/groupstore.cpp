/*
 * Answers a test server's user group requests from memory. A test seeds users, groups and members,
 * installs the store on the server and later reads back copies of what the client's requests left.
 * Each request reaches one dispatcher, which parses the payload, works on the lists and returns a
 * serialized reply. One mutex guards all the state: the public methods and the dispatcher take it,
 * while the private lookup helpers rely on their caller holding it. An armed refusal makes the
 * next insert, update or delete of its opcode fail before it touches the lists.
 */
#include "groupstore.h"

#include "support/server/testserver.h"

#include "deleteusergroupreply3.pb.h"
#include "deleteusergrouprequest3.pb.h"
#include "deleteusergroupuserreply3.pb.h"
#include "deleteusergroupuserrequest3.pb.h"
#include "insertusergroupreply3.pb.h"
#include "insertusergrouprequest3.pb.h"
#include "insertusergroupuserreply3.pb.h"
#include "insertusergroupuserrequest3.pb.h"
#include "opcode.h"
#include "selectgroupkeyreply3.pb.h"
#include "selectuserreply3.pb.h"
#include "selectusergroupreply3.pb.h"
#include "selectusergrouprequest3.pb.h"
#include "selectusergroupuserreply3.pb.h"
#include "selectusergroupuserrequest3.pb.h"
#include "updateusergroupreply3.pb.h"
#include "updateusergrouprequest3.pb.h"
#include "usergroupuser3.pb.h"

#include <algorithm>

namespace talvessa::test {

namespace op = common::opcode;

namespace {

// Builds a failure reply of any type that has a diagnostic record. The return code is left unset,
// in contrast to done().
template <class Reply> std::string refused(int sqlc)
{
    Reply reply;
    reply.mutable_sql_diag_rec()->set_sqlc(sqlc);
    return reply.SerializeAsString();
}

// Success is the pair of SQL code 0 and return code 1.
template <class Reply> std::string done()
{
    Reply reply;
    reply.mutable_sql_diag_rec()->set_sqlc(0);
    reply.set_return_code(1);
    return reply.SerializeAsString();
}

// An empty list contains nothing, so a request without exclusions leaves nothing out.
bool contains(const google::protobuf::RepeatedField<int>& ids, int id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

GroupStore::GroupStore() = default;

void GroupStore::install(const std::shared_ptr<GroupStore>& store, TestServer& server)
{
    for (const int opcode : {op::DeleteUserGroup, op::DeleteUserGroupUser, op::InsertUserGroup,
             op::InsertUserGroupUser, op::SelectGroupKey, op::SelectUserGroup, op::SelectUserGroupUser,
             op::SelectUser, op::UpdateUserGroup}) {
        // The handler holds its own shared pointer, so the store lives as long as the server keeps
        // the handler. The reply is ok even for a refusal, because the refusal travels inside the
        // payload as an SQL code.
        server.setHandler(opcode, [store, opcode](const ServerRequest& request) {
            return ServerReply::ok(store->answer(opcode, request.payload));
        });
    }
}

void GroupStore::setSessionUserId(int userId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sessionUserId = userId;
}

// Adding a user id a second time replaces the earlier record. An empty middle name leaves the
// field unset.
qelt::data::User GroupStore::addUser(
    int userId, const std::string& first, const std::string& middle, const std::string& last)
{
    qelt::data::User user;
    user.set_user_id(userId);
    user.set_user_first_name(first);
    if (!middle.empty())
        user.set_user_middle_name(middle);
    user.set_user_last_name(last);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_users[userId] = user;
    return user;
}

// Ids come from a counter that starts at 11 and is shared with the client's inserts: the first
// group gets 11, the next 12, whichever way they arrive. An id is not used again after its group
// is deleted.
qelt::data::UserGroup GroupStore::addGroup(
    int ownerId, const std::string& name, const std::string& description)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    qelt::data::UserGroup group;
    group.set_user_group_group_id(m_nextGroupId++);
    group.set_user_group_user_id(ownerId);
    group.set_user_group_name(name);
    group.set_user_group_description(description);
    group.set_user_group_creation_date("2024-01-02 03:04:05");
    m_groups.push_back(group);
    return group;
}

// Stores the pair as given, without the checks for an existing group and a new member that a
// client's insert goes through.
void GroupStore::addMember(int userGroupId, int userId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_members.push_back({userGroupId, userId, std::string(), "2024-01-02 03:04:05"});
}

// Holds one code per opcode, so a second call before the request arrives replaces the first. A
// code of 0 amounts to no refusal.
void GroupStore::refuseNext(int opcode, int sqlc)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_refusals[opcode] = sqlc;
}

// Returns a copy made under the lock, so the caller can walk it while the server thread goes on
// changing the store.
std::vector<qelt::data::UserGroup> GroupStore::groups() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_groups;
}

std::vector<std::string> GroupStore::groupNames(int ownerId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> names;
    for (const qelt::data::UserGroup& group : m_groups) {
        if (group.user_group_user_id() == ownerId)
            names.push_back(group.user_group_name());
    }
    return names;
}

std::vector<GroupStore::Member> GroupStore::members(int userGroupId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<Member> members;
    for (const Member& member : m_members) {
        if (member.userGroupId == userGroupId)
            members.push_back(member);
    }
    return members;
}

std::vector<int> GroupStore::memberIds(int userGroupId) const
{
    // No lock is taken here because members() takes it, and std::mutex must not be locked twice by
    // one thread.
    std::vector<int> ids;
    for (const Member& member : members(userGroupId))
        ids.push_back(member.userId);
    return ids;
}

// The lock must be held by the caller. The pointer leads into the vector, so it must not be kept
// past the unlock or past an insert or erase of groups.
const qelt::data::UserGroup* GroupStore::findGroup(int userGroupId) const
{
    for (const qelt::data::UserGroup& group : m_groups) {
        if (group.user_group_group_id() == userGroupId)
            return &group;
    }
    return nullptr;
}

bool GroupStore::isMember(int userGroupId, int userId) const
{
    return std::any_of(m_members.begin(), m_members.end(),
        [&](const Member& member) { return member.userGroupId == userGroupId && member.userId == userId; });
}

// Gives the armed code and forgets it, or 0 when there is none. The caller must hold the lock.
int GroupStore::takeRefusal(int opcode)
{
    const auto it = m_refusals.find(opcode);
    if (it == m_refusals.end())
        return 0;
    // Copied before the erase, which invalidates the iterator.
    const int sqlc = it->second;
    m_refusals.erase(it);
    return sqlc;
}

std::string GroupStore::answer(int opcode, const std::string& payload)
{
    // Held for the whole request, so a reader on the test's thread sees the store before or after
    // a change, never halfway through a group's deletion.
    std::lock_guard<std::mutex> lock(m_mutex);
    const int refusal = takeRefusal(opcode);
    switch (opcode) {
    case op::SelectUserGroup: {
        qelt::data::SelectUserGroupRequest request;
        qelt::data::SelectUserGroupReply reply;
        // A payload that cannot be parsed gives a reply without groups.
        if (request.ParseFromString(payload)) {
            for (const qelt::data::UserGroup& group : m_groups) {
                // With groups 11 and 12 of one owner and 12 excluded, only 11 is returned.
                if (group.user_group_user_id() == request.user_group_user_id()
                    && !contains(request.exclude_group_id(), group.user_group_group_id()))
                    *reply.add_user_group() = group;
            }
        }
        return reply.SerializeAsString();
    }
    case op::SelectUserGroupUser: {
        qelt::data::SelectUserGroupUserRequest request;
        qelt::data::SelectUserGroupUserReply reply;
        if (request.ParseFromString(payload)) {
            for (const Member& member : m_members) {
                // A member is skipped if it belongs to another group, is excluded by id, or is the
                // session user while the request asks to leave that user out.
                if (member.userGroupId != request.user_group_user_user_group_group_id()
                    || contains(request.exclude_user_id(), member.userId)
                    || (request.exclude_session_user_id() && member.userId == m_sessionUserId))
                    continue;
                qelt::data::UserGroupUser* const entry = reply.add_user_group_user();
                if (const qelt::data::UserGroup* group = findGroup(member.userGroupId))
                    *entry->mutable_user_group() = *group;
                // A member whose user was never added still gets an entry, carrying the user id
                // alone.
                const auto user = m_users.find(member.userId);
                if (user != m_users.end())
                    *entry->mutable_user() = user->second;
                else
                    entry->mutable_user()->set_user_id(member.userId);
            }
        }
        return reply.SerializeAsString();
    }
    // Group keys and users are not looked up in the store: both selects get an empty reply.
    case op::SelectGroupKey:
        return qelt::data::SelectGroupKeyReply().SerializeAsString();
    case op::SelectUser:
        return qelt::data::SelectUserReply().SerializeAsString();
    case op::InsertUserGroup: {
        qelt::data::InsertUserGroupRequest request;
        // An armed refusal wins and its code is sent; an unreadable payload is answered as a
        // unique violation. Both return before an id is used up.
        if (refusal || !request.ParseFromString(payload))
            return refused<qelt::data::InsertUserGroupReply>(refusal ? refusal : UniqueViolation);
        qelt::data::UserGroup group = request.user_group();
        // Whatever id the client sent is overwritten, and the reply below carries the new one
        // back.
        group.set_user_group_group_id(m_nextGroupId++);
        m_groups.push_back(group);
        qelt::data::InsertUserGroupReply reply;
        reply.mutable_sql_diag_rec()->set_sqlc(0);
        reply.set_user_group_group_id(group.user_group_group_id());
        reply.set_return_code(1);
        return reply.SerializeAsString();
    }
    case op::UpdateUserGroup: {
        qelt::data::UpdateUserGroupRequest request;
        if (refusal || !request.ParseFromString(payload))
            return refused<qelt::data::UpdateUserGroupReply>(refusal ? refusal : UniqueViolation);
        for (qelt::data::UserGroup& group : m_groups) {
            // Only the name and description change; the owner and creation date keep their stored
            // values.
            if (group.user_group_group_id() == request.user_group().user_group_group_id()) {
                group.set_user_group_name(request.user_group().user_group_name());
                group.set_user_group_description(request.user_group().user_group_description());
            }
        }
        return done<qelt::data::UpdateUserGroupReply>();
    }
    case op::DeleteUserGroup: {
        qelt::data::DeleteUserGroupRequest request;
        if (refusal || !request.ParseFromString(payload))
            return refused<qelt::data::DeleteUserGroupReply>(refusal ? refusal : UniqueViolation);
        const int id = request.user_group_group_id();
        m_groups.erase(
            std::remove_if(m_groups.begin(), m_groups.end(),
                [id](const qelt::data::UserGroup& group) { return group.user_group_group_id() == id; }),
            m_groups.end());
        // The memberships go with their group, otherwise members() would still list them under the
        // deleted id.
        m_members.erase(std::remove_if(m_members.begin(), m_members.end(),
                            [id](const Member& member) { return member.userGroupId == id; }),
            m_members.end());
        return done<qelt::data::DeleteUserGroupReply>();
    }
    case op::InsertUserGroupUser: {
        qelt::data::InsertUserGroupUserRequest request;
        if (refusal || !request.ParseFromString(payload))
            return refused<qelt::data::InsertUserGroupUserReply>(refusal ? refusal : UniqueViolation);
        const qelt::data::UserGroupUser& entry = request.user_group_user();
        const int groupId = entry.user_group().user_group_group_id();
        const int userId = entry.user().user_id();
        // The group must exist and the pair must be new. Adding user 7 to group 11 twice refuses
        // the second request and keeps one entry.
        if (!findGroup(groupId) || isMember(groupId, userId))
            return refused<qelt::data::InsertUserGroupUserReply>(UniqueViolation);
        m_members.push_back(
            {groupId, userId, entry.user_group_user_description(), entry.user_group_user_creation_date()});
        return done<qelt::data::InsertUserGroupUserReply>();
    }
    case op::DeleteUserGroupUser: {
        qelt::data::DeleteUserGroupUserRequest request;
        if (refusal || !request.ParseFromString(payload))
            return refused<qelt::data::DeleteUserGroupUserReply>(refusal ? refusal : UniqueViolation);
        const int groupId = request.user_group_user_user_group_group_id();
        const int userId = request.user_group_user_user_id();
        // Both ids must match, so the user's other groups and the group's other members stay.
        // Removing someone who is not a member changes nothing and still reports success.
        m_members.erase(std::remove_if(m_members.begin(), m_members.end(),
                            [&](const Member& m) { return m.userGroupId == groupId && m.userId == userId; }),
            m_members.end());
        return done<qelt::data::DeleteUserGroupUserReply>();
    }
    default:
        return std::string();
    }
}

} // namespace talvessa::test
