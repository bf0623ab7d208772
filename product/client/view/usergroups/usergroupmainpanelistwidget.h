#pragma once

#include "gui/itemidindex.h"
#include "gui/window/abstractmainpanelistwidget.h"

#include "user3.pb.h"

class QListWidgetItem;

// The main pane of the "My Groups" window: the members of the selected user group, listed by
// their alphabetical names in the order they were added. The window fills and empties it; the
// pane asks for confirmation before a member is removed and hands the decision to the window.
class UserGroupMainPaneListWidget : public AbstractMainPaneListWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UserGroupMainPaneListWidget)

public:
    explicit UserGroupMainPaneListWidget(QWidget* parent);
    ~UserGroupMainPaneListWidget() override;

signals:
    void setMode(int mode);
    void deleteUser(int userId);
    void userNotInserted();
    void userNotSelected();
    // Emitted whenever the data of a listed member changes, so twice for every member added.
    void userSelected(QListWidgetItem* item);

public slots:
    // Asks for confirmation, then emits deleteUser with the selected member's id.
    void deleteUser();
    // Appends the user unless a member of the same id is listed.
    void addUserItem(const qelt::data::User& user);
    // Deletes the first member of that id.
    void removeUserItem(int userId);
    void userItemChanged(QListWidgetItem* item);

private:
    ListItemIdIndex m_index; // the members by user id
};
