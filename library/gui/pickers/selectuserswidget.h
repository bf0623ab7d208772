#pragma once

#include "abstractselectionwidget.h"

#include "group3.pb.h"
#include "user3.pb.h"
#include "usergroup3.pb.h"
#include "users3.pb.h"

#include <QList>
#include <QSet>

class QRadioButton;

// Picks other users: lists the logged-on user's home groups (the groups of his group keys) or
// his own user groups, offers the members of included groups in the unselected list and moves
// users between that list and the selected list. Every read is an exchange of its own with the
// server (select group key, user group, user, user-group user; tag 1), which returns at once:
// what it lists shows once its answer came, in the order the reads were asked, and a read that
// failed says so over the list it was for. The logged-on
// user and the excluded users are never offered, excluded user groups never listed. The widget
// does not lay itself out: the host installs getLayout() and calls init(). The buttons follow
// the widget's modes, which it announces with setMode(int); the mode numbers are public for
// hosts that react to them.
class SelectUsersWidget : public AbstractSelectionWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SelectUsersWidget)

public:
    explicit SelectUsersWidget(QWidget* parent = nullptr);
    ~SelectUsersWidget() override;

    // Puts the user into the selected list unless one with the same id stands there.
    void addUser(const qelt::data::User& user);
    bool isUserAdded(const qelt::data::User& user) const;
    // A user the picker never offers.
    void addExcludedUser(int userId);
    // A user group the picker never lists.
    void addExcludedUserGroup(int userGroupId);
    // Every item of the selected list, highlighted or not, in list order; each carries its User
    // under UserRecordRole.
    using AbstractSelectionWidget::selectedItems;
    // The users of the selected list, in list order (ascending by alphabetical name).
    qelt::data::Users selectedUsers() const;
    // Offers the user in the unselected list.
    void includeUser(const qelt::data::User& user);
    bool isUserIncluded(const qelt::data::User& user) const;
    // Offers the members of a home group, or of a user group, that are neither offered nor
    // selected already, once they came.
    void includeGroup(const qelt::data::Group& group);
    void includeUserGroup(const qelt::data::UserGroup& userGroup);

    // The modes of the groups list, numbered after modeInitial and before the list modes.
    const int modeHomeGroupsListed;
    const int modeUserGroupsListed;
    const int modeNoGroupHighlighted;
    const int modeGroupHighlighted;
    const int modeGroupsIncluded;
    const int modeAllGroupsIncluded;

public slots:
    // Lists the home groups (once they came); the selected list and the exclusions stay.
    void init() override;
    void selectHomeGroups(bool checked);
    void selectUserGroups(bool checked);
    void userGroupsListWidgetItemSelectionChanged();
    void unselectedUsersListWidgetItemSelectionChanged();
    void selectedUsersListWidgetItemSelectionChanged();

protected:
    void includeItem(const QListWidgetItem& item) override;

private:
    // Reads the members of an included group and offers them.
    template <typename Request, typename RecordsOf, typename UserOf>
    void includeMembers(const Request& request, RecordsOf recordsOf, UserOf userOf, const char* what);
    // Empties the groups list and the unselected list before a source is listed.
    void clearSource();

    QRadioButton* m_homeGroupsRadioButton;
    QRadioButton* m_userGroupsRadioButton;
    QSet<int> m_excludedUsers;
    QSet<int> m_excludedUserGroups;
};
