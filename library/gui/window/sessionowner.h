#pragma once

#include <QString>

#include <string>

// Whose a window is: the user and the server of the session it was opened in. A window keeps its
// owner after that session ended, so that what it holds unsaved is offered again, and the window
// found again, only within the sessions of the same user on the same server.
struct SessionOwner
{
    // The logged-on user's id; 0 when nobody was.
    int userId = 0;
    // The hash of his logon name, as the logged-on record holds it: the one name of the user the
    // client keeps, and the one a logon can be compared with before the server answers it.
    std::string userNameHash;
    QString serverName;
    int serverPort = 0;

    // The owner of the process's session now: the logged-on user and the server the dispatcher
    // talks to; an empty user when nobody is logged on.
    static SessionOwner current();

    // Whether a logon of the user whose name hashes to userNameHash, to that server and port, is
    // a logon of this owner. Host names are compared without regard to case, as the network
    // resolves them.
    bool isLogonOf(const std::string& logonNameHash, const QString& server, int port) const;

    bool operator==(const SessionOwner& other) const;
    bool operator!=(const SessionOwner& other) const { return !(*this == other); }
};
