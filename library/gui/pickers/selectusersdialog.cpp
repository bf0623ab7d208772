/*
 * Wraps a SelectUsersWidget in the picker dialog and forwards each user call to it, so the dialog
 * itself holds no selection and no exclusions.
 */
#include "selectusersdialog.h"

#include "selectuserswidget.h"

SelectUsersDialog::SelectUsersDialog(QWidget* parent)
    : AbstractSelectionDialog(
        [](QWidget* dialog) -> AbstractSelectionWidget* { return new SelectUsersWidget(dialog); },
        tr("SelectUsersDialogWindowTitle"), QStringLiteral(":icons/32x32/users.png"), parent)
{ }

SelectUsersDialog::~SelectUsersDialog() = default;

SelectUsersWidget* SelectUsersDialog::users() const
{
    // The cast holds because the factory given to the base constructor creates a
    // SelectUsersWidget.
    return static_cast<SelectUsersWidget*>(picker());
}

void SelectUsersDialog::addUser(const qelt::data::User& user)
{
    users()->addUser(user);
}

void SelectUsersDialog::addExcludedUser(int userId)
{
    users()->addExcludedUser(userId);
}

void SelectUsersDialog::addExcludedUserGroup(int userGroupId)
{
    users()->addExcludedUserGroup(userGroupId);
}

qelt::data::Users SelectUsersDialog::selectedUsers() const
{
    return users()->selectedUsers();
}
