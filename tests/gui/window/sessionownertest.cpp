// A window belongs to the user and server of the session it was opened in: it is found again only
// in a session of the same user on the same server, whatever else the sessions share.

#include "gui/window/abstractmainwindow.h"
#include "gui/window/openwindows.h"
#include "gui/window/sessionowner.h"

#include "core/lib/registry.h"
#include "network/messagedispatcher.h"

#include "user3.pb.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The session the process holds: a user on a server, as a logon installs them.
struct Session
{
    int userId;
    const char* nameHash;
    const char* server;
    int port;
};

void install(const Session& session)
{
    qelt::data::User user;
    user.set_user_id(session.userId);
    user.set_user_name(session.nameHash);
    Registry::instance()->setUser(user);
    MessageDispatcher::setServerName(session.server);
    MessageDispatcher::setServerPort(session.port);
}

class SessionOwnerTest : public ::testing::Test
{
protected:
    ~SessionOwnerTest() override
    {
        Registry::instance()->clear();
        MessageDispatcher::setServerName(m_serverName);
        MessageDispatcher::setServerPort(m_serverPort);
    }

private:
    const std::string m_serverName = MessageDispatcher::getServerName();
    const int m_serverPort = MessageDispatcher::getServerPort();
};

} // namespace

TEST_F(SessionOwnerTest, AWindowIsFoundOnlyInASessionOfItsUserOnItsServer)
{
    const Session opened {7, "hash of alice", "talvessa.example", 5000};
    const struct
    {
        const char* name;
        Session now;
        bool found;
    } cases[] = {
        {"SameUserAgain", opened, true},
        // Host names are the same whatever their case.
        {"ServerNamedInOtherCase", {7, "hash of alice", "Talvessa.EXAMPLE", 5000}, true},
        {"OtherUser", {8, "hash of bob", "talvessa.example", 5000}, false},
        // Another server's user of the same name, even under the same id, is another user.
        {"SameNameAndIdOnOtherServer", {7, "hash of alice", "other.example", 5000}, false},
        {"SameNameAndIdOnOtherPort", {7, "hash of alice", "talvessa.example", 5001}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        install(opened);
        AbstractMainWindow window;
        install(c.now);
        const auto isIt = [&window](const AbstractMainWindow& found) { return &found == &window; };
        EXPECT_EQ(!openwindows::find<AbstractMainWindow>(isIt).isEmpty(), c.found);
        EXPECT_EQ(window.sessionOwner() == SessionOwner::current(), c.found);
        EXPECT_EQ(
            window.sessionOwner().isLogonOf(c.now.nameHash, QString::fromLatin1(c.now.server), c.now.port),
            c.found);
    }
}
