#pragma once

#include "user3.pb.h"
#include "usergroup3.pb.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace talvessa::test {

class TestServer;

// The server's side of the user groups for the loopback test server: users, private groups and
// their members, kept in insertion order, with the select, insert, update and delete operations
// of groups and members answered from them. A test asserts what the client left behind by
// reading the store back. The handlers run on the server thread; every access takes the lock.
class GroupStore
{
public:
    // The SQLSTATE 23505 (unique violation), packed six bits per character.
    static constexpr int UniqueViolation = 0x50050C2;

    struct Member
    {
        int userGroupId = 0;
        int userId = 0;
        std::string description;
        std::string creationDate;
    };

    GroupStore();

    // Answers opcodes 17, 18, 32, 33, 41, 48, 49, 50 and 63 of the server from the store.
    static void install(const std::shared_ptr<GroupStore>& store, TestServer& server);

    // The logged-on user, whom a member select leaves out when asked to.
    void setSessionUserId(int userId);
    qelt::data::User addUser(
        int userId, const std::string& first, const std::string& middle, const std::string& last);
    // A group with the next id unless the record names one.
    qelt::data::UserGroup addGroup(int ownerId, const std::string& name, const std::string& description = {});
    void addMember(int userGroupId, int userId);

    // The next request of this opcode is refused with this SQLSTATE, and changes nothing.
    void refuseNext(int opcode, int sqlc);

    std::vector<qelt::data::UserGroup> groups() const;
    std::vector<std::string> groupNames(int ownerId) const;
    std::vector<Member> members(int userGroupId) const;
    std::vector<int> memberIds(int userGroupId) const;

private:
    std::string answer(int opcode, const std::string& payload);
    const qelt::data::UserGroup* findGroup(int userGroupId) const;
    bool isMember(int userGroupId, int userId) const;
    int takeRefusal(int opcode);

    mutable std::mutex m_mutex;
    int m_sessionUserId = 0;
    int m_nextGroupId = 11;
    std::map<int, qelt::data::User> m_users;
    std::vector<qelt::data::UserGroup> m_groups;
    std::vector<Member> m_members;
    std::map<int, int> m_refusals;
};

} // namespace talvessa::test
