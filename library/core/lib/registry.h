#pragma once

#include "user3.pb.h"

#include <string>

// The record of the logged-on user for the whole process: filled from the logon reply, read by
// every window, emptied at the start of each logon attempt and at logoff. The stored password
// is the verifier the server keeps for the user, not what the user typed; it is the one copy of
// it the process keeps, wiped whenever it is replaced or the record emptied.
class Registry
{
public:
    Registry();
    virtual ~Registry();

    // The process's one instance, created on first use.
    static Registry* instance();

    // The held record; every field is unset when nobody is logged on.
    const qelt::data::User& getUser() const;
    // Replaces the held record by a copy of the argument, unset fields included.
    void setUser(const qelt::data::User& user);
    // Unsets every field of the held record.
    void clear();

    // The user name, "" when unset.
    std::string getUserName() const;
    // The security descriptor's password, "" when the descriptor or the password is unset. A
    // reference, so that checking a password against it leaves no copy behind.
    const std::string& getUserPassword() const;
    // An empty name is a broken precondition and leaves the record unchanged.
    void setUserName(const std::string& userName);
    // Creates the descriptor when the record has none. An empty password is a broken
    // precondition and leaves the record unchanged.
    void setUserPassword(const std::string& userPassword);

private:
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // Overwrites the held password's characters before the record lets go of them.
    void wipePassword();

    qelt::data::User m_user;
};
