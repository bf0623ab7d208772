#pragma once

#include "usergroupmainpanelistwidget.h"
#include "usergroupsidepanetreewidget.h"

#include "gui/window/abstractbrowserview.h"
#include "gui/window/requestledger.h"

#include "user3.pb.h"
#include "usergroup3.pb.h"
#include "users3.pb.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>

class QAction;
class QListWidgetItem;
class QMenu;

// The "My Groups" window: the logged-on user's private user groups on the left and the members
// of the selected group on the right. The user creates, renames, redescribes and deletes his
// groups and adds and removes members. Every change goes over the bus as a server request with
// its continuation, and every open "My Groups" window applies what the server did from the
// client's news of it (recordNews), whichever window sent the request; member
// changes show in the windows that list the members of that group. Groups are read once, when
// the window is built; members each time a group is selected; each shows once it came. A change
// is applied only when the server did it; otherwise the windows stay as they were and the window
// that asked says why, once per command, as it does for a list it could not read.
class UserGroupBrowserView
    : public AbstractBrowserView<UserGroupMainPaneListWidget, UserGroupSidePaneTreeWidget>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UserGroupBrowserView)

public:
    explicit UserGroupBrowserView(QWidget* parent = nullptr);
    ~UserGroupBrowserView() override;

signals:
    void addUserGroupItem(const qelt::data::UserGroup& userGroup);
    void removeUserGroupItem(const int& userGroupId);
    void updateUserGroup(const qelt::data::UserGroup& userGroup);
    void addUserItem(const qelt::data::User& user);
    void removeUserItem(int userId);

public slots:
    void enterMode(int mode) override;
    void leaveMode(int mode) override;
    // Runs the create-group dialog and sends the new group.
    void newUserGroup();
    // Runs the user picker and sends one new member for each user picked.
    void newUser(const qelt::data::UserGroup& userGroup);
    // Runs the edit-group dialog and sends the group's new name and description.
    void editUserGroup(const qelt::data::UserGroup& userGroup);
    void deleteUserGroup(int userGroupId);
    // Removes a member from the group of the side pane's current item.
    void deleteUser(int userId);
    void userGroupNotInserted();
    void userGroupNotSelected();
    // Lists the group's members.
    void userGroupSelected(const qelt::data::UserGroup& userGroup);
    void userNotInserted();
    void userNotSelected();
    void userSelected(QListWidgetItem* item);

protected:
    // A group created or changed joins or changes in the side pane; a member added joins the main
    // pane when it lists his group. A group, or a member of the listed group, that is gone leaves
    // the lists.
    void recordNews(const RecordNotice& notice) override;

private:
    // What every write of the window's reads back when it went out without a reply: the user's
    // groups and the listed group's members, shown as the store holds them. One listing learns
    // every write kept.
    RequestLedger::ReadBack listsReadBack();
    void readBackLists(std::function<void(ReadBack)> learnt);
    // Puts the five actions, all of which write, under the window's gate.
    void initializeWrites();
    void initializeMode();
    void initializeWindow();
    void initializeFileMenu();
    void initializeEditMenu();
    void initializeStandardToolBar();

    // Whether the answer of a members' read is one: otherwise the main pane and a box say why.
    bool membersRead(const qelt::data::UserGroup& userGroup, const Answer& answer);
    // Runs the user picker without the present members and the group, and sends one new member
    // for each user picked.
    void pickUsers(const qelt::data::UserGroup& userGroup, const qelt::data::Users& members);
    bool listsGroup(int userGroupId) const;
    // What a read-back found: the groups of the listing's answer, and the members of the group
    // listed.
    void showStoredGroups(const Typed<qelt::data::SelectUserGroupReply>& answer);
    void showStoredMembers(const qelt::data::Users& members);
    // Takes the group's row away, and its members with it when the main pane lists them.
    void removeUserGroup(int userGroupId);
    // A change of this window's own not done is told by tellFailure, under the text it was sent
    // with (its context); one sent without a text is not told.
    void tellNotDone(const QString& text, const QString& why, RequestLedger::Verdict verdict) override;
    // Tells the user, over this window, what failed and why; in its status bar while the window
    // is not shown yet.
    void tellFailure(const QString& text, const QString& reason,
        RequestLedger::Verdict verdict = RequestLedger::Verdict::Refused);
    // The same, in the status bar, whether or not the window is on screen.
    void tellInStatusBar(const QString& text, const QString& reason, RequestLedger::Verdict verdict);

    QMenu* m_newMenu;
    QAction* m_newUserGroupAction;
    QAction* m_newUserAction;
    QAction* m_editUserGroupAction;
    QAction* m_deleteUserGroupAction;
    QAction* m_deleteUserAction;
    QAction* m_aboutAction;

    int m_modeStart;
    int m_modeUserGroupNotInserted;
    int m_modeUserGroupNotSelected;
    int m_modeUserGroupSelected;
    int m_modeUserGroupDeleted;
    int m_modeUserNotInserted;
    int m_modeUserNotSelected;
    int m_modeUserSelected;
    int m_modeUserDeleted;

    // The group whose members the main pane lists; none while it lists nobody's.
    std::optional<int> m_listedUserGroupId;
    // Counts the reads of members, so that only the last one asked for is listed.
    int m_membersListing = 0;
};
