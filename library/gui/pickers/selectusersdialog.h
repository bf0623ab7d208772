#pragma once

#include "abstractselectiondialog.h"

#include "user3.pb.h"
#include "users3.pb.h"

class SelectUsersWidget;

// The user picker as a dialog: a SelectUsersWidget with Ok, Cancel and Reset (which lists the
// home groups again). Ok is always enabled; accepted with nothing selected, selectedUsers() is
// empty. The host preselects users, sets the exclusions, calls init(), runs modal::exec() and, when
// accepted, reads selectedUsers().
class SelectUsersDialog : public AbstractSelectionDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SelectUsersDialog)

public:
    explicit SelectUsersDialog(QWidget* parent = nullptr);
    ~SelectUsersDialog() override;

    void addUser(const qelt::data::User& user);
    void addExcludedUser(int userId);
    void addExcludedUserGroup(int userGroupId);
    qelt::data::Users selectedUsers() const;

private:
    SelectUsersWidget* users() const;
};
