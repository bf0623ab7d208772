#pragma once

#include "gui/itemidindex.h"
#include "gui/replyverdict.h"
#include "gui/window/abstractsidepanetreewidget.h"

#include "usergroup3.pb.h"

#include <QString>

// The side pane of the "My Groups" window: the logged-on user's user groups, one flat item each,
// in the server's order. It asks for them once, when it is built, lists them once they came
// (userGroupsListed), and reports which group is selected. Its actions ask the window to edit, delete or add members to the selected group; the
// window sends the requests and tells the pane, from the replies, which items to add, change or
// remove. The pane sends nothing on the bus.
class UserGroupSidePaneTreeWidget : public AbstractSidePaneTreeWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UserGroupSidePaneTreeWidget)

public:
    explicit UserGroupSidePaneTreeWidget(QWidget* parent);
    ~UserGroupSidePaneTreeWidget() override;

signals:
    // The groups asked for when the pane was built came and are listed (failure empty), or could
    // not be read: failure says why, verdict how the read ended.
    void userGroupsListed(const QString& failure, replyverdict::Verdict verdict);
    void editUserGroup(const qelt::data::UserGroup& userGroup);
    void deleteUserGroup(int userGroupId);
    void userGroupNotInserted();
    void userGroupNotSelected();
    void userGroupSelected(const qelt::data::UserGroup& userGroup);
    void newUser(const qelt::data::UserGroup& userGroup);

public slots:
    // Emits editUserGroup with the selected group.
    void editUserGroup();
    // The first item of the group's id shows the new name and keeps the given record.
    void updateUserGroup(const qelt::data::UserGroup& userGroup);
    // Asks for confirmation, then emits deleteUserGroup with the selected group's id.
    void deleteUserGroup();
    // Emits newUser with the selected group; warns when no group is selected.
    void newUser();
    // Appends an item for the group; the selection does not change.
    void addUserGroupItem(const qelt::data::UserGroup& userGroup);
    // Deletes the first item of that group id.
    void removeUserGroupItem(int userGroupId);
    void userGroupsTreeWidgetItemSelectionChanged();

private:
    void loadUserGroups();

    TreeItemIdIndex m_index; // the groups by group id
};
