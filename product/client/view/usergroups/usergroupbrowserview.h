#pragma once

#include "usergroupmainpanelistwidget.h"
#include "usergroupsidepanetreewidget.h"

#include "gui/window/abstractbrowserview.h"

#include "user3.pb.h"
#include "usergroup3.pb.h"
#include "users3.pb.h"

#include <QString>

#include <optional>
#include <string>

class QAction;
class QListWidgetItem;
class QMenu;

namespace usergroupbrowserview {

// The members of a user group other than the logged-on user, in the server's order, read with a
// direct exchange; empty when the exchange fails or the server refuses, and then why in failure
// when one is given.
qelt::data::Users GetGroupUsers(const qelt::data::UserGroup& userGroup, QString* failure = nullptr);

} // namespace usergroupbrowserview

// The "My Groups" window: the logged-on user's private user groups on the left and the members
// of the selected group on the right. The user creates, renames, redescribes and deletes his
// groups and adds and removes members. Every change goes over the bus as a server request, and
// every open "My Groups" window applies the successful replies, whichever window sent the
// request; member changes show in the windows that list the members of that group. Groups are
// loaded once, when the window is built; members each time a group is selected. A change is
// applied only when the server did it; otherwise the windows stay as they were and the window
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
    void processReply(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string(), const std::string& reply = std::string()) override;
    void processError(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string(), common::Ercode majorErcode = 0,
        common::Ercode minorErcode = 0, const std::string& reply = std::string()) override;

protected:
    // Learns what became of a write of the window's that went out without a reply: reads the
    // user's groups and the listed group's members back and shows them as the store holds them.
    // One listing learns every write kept.
    ReadBack readBack(const RequestLedger::Request& write) override;
    // A group, or a member of the listed group, that is gone leaves the lists.
    void recordGone(const GoneRecord& record) override;

private:
    // Puts the five actions, all of which write, under the window's gate.
    void initializeWrites();
    void initializeMode();
    void initializeWindow();
    void initializeFileMenu();
    void initializeEditMenu();
    void initializeStandardToolBar();

    // Every reply of a change, as routed (routedAsError: to processError) and judged by the
    // window's one way in: applied when the server did the change, and noted as the failure of
    // the request when this window sent it.
    void handleReply(
        common::Opcode majorOpcode, const std::string& request, const std::string& reply, bool routedAsError);
    void userGroupInserted(const std::string& request, const std::string& reply, QString& failure);
    // asked: the update is this window's own.
    void userGroupUpdated(const std::string& request, const std::string& reply, QString& failure, bool asked);
    void userGroupDeleted(const std::string& request, const std::string& reply, QString& failure);
    void userGroupUserInserted(const std::string& request, const std::string& reply, QString& failure);
    void userGroupUserDeleted(const std::string& request, const std::string& reply, QString& failure);
    // A change answered that its group or member no longer exists: another session deleted it,
    // and the whole client learns it as after a delete here (its row goes). True when so; a
    // refused change (an edit of the group) then keeps its failure, a delete, whose end is
    // reached, has none.
    bool goneByReply(
        common::Opcode majorOpcode, const std::string& request, const std::string& reply, QString& failure);
    // Takes the group's row away, and its members with it when the main pane lists them.
    void removeUserGroup(int userGroupId);
    // A change of this window's own not done is told by tellFailure, under the text it was sent
    // with (its context); one sent without a text is not told.
    void tellNotDone(const QString& text, const QString& why, RequestLedger::Verdict verdict) override;
    // Tells the user, over this window, what failed and why; in its status bar while the window
    // is not shown yet.
    void tellFailure(const QString& text, const QString& reason,
        RequestLedger::Verdict verdict = RequestLedger::Verdict::Refused);
    // Lists the members of the group, telling the user when they cannot be read.
    bool listMembers(const qelt::data::UserGroup& userGroup, qelt::data::Users& members);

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
};
