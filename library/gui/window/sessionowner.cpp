/*
 * Snapshots the session's user and server as plain values, then matches a snapshot against a logon
 * or another snapshot, the latter adding the user id to the logon test.
 */
#include "sessionowner.h"

#include "core/lib/registry.h"
#include "network/messagedispatcher.h"

SessionOwner SessionOwner::current()
{
    const Registry& registry = *Registry::instance();
    SessionOwner owner;
    // Each field is a copy, so a later logon leaves an owner already taken unchanged.
    owner.userId = registry.getUser().user_id();
    owner.userNameHash = registry.getUserName();
    owner.serverName = QString::fromStdString(MessageDispatcher::getServerName());
    owner.serverPort = MessageDispatcher::getServerPort();
    return owner;
}

bool SessionOwner::isLogonOf(const std::string& logonNameHash, const QString& server, int port) const
{
    return userNameHash == logonNameHash && serverPort == port
        && serverName.compare(server, Qt::CaseInsensitive) == 0;
}

bool SessionOwner::operator==(const SessionOwner& other) const
{
    // The id alone is not enough: user 5 on two servers makes two different owners.
    return userId == other.userId && isLogonOf(other.userNameHash, other.serverName, other.serverPort);
}
