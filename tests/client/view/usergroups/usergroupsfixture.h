#pragma once

#include "../viewtestsupport.h"

#include "client/view/usergroups/usergroupbrowserview.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class QAction;

namespace talvessa::test {

// The console's bus logged on to the loopback server as "jdoe", whose user groups live in its
// record store: "Friends" (Ann Beth Archer, Bob Baker and jdoe himself) and "Team" (Bob Baker and
// Cid Cole) are his; "Strangers" belongs to someone else. "My Groups" windows are opened the way
// the console opens them, with the local request -31.
class UserGroupsFixture : public ConsoleFixture
{
protected:
    static constexpr int Ann = 101;
    static constexpr int Bob = 102;
    static constexpr int Cid = 103;
    static constexpr int Dee = 104;
    static constexpr int StrangerId = 999;

    UserGroupsFixture();

    void SetUp() override;

    // Triggers the console's "My User Groups" action and returns the window it opened.
    UserGroupBrowserView* openWindow();

    static UserGroupSidePaneTreeWidget* sidePane(UserGroupBrowserView* window);
    static UserGroupMainPaneListWidget* mainPane(UserGroupBrowserView* window);
    static QAction* action(UserGroupBrowserView* window, const char* name);
    static QStringList groupTexts(UserGroupBrowserView* window);
    static QStringList memberTexts(UserGroupBrowserView* window);
    static QStringList selectedGroups(UserGroupBrowserView* window);
    static std::string modeName(UserGroupBrowserView* window);
    // The names of the enabled actions among the five that the modes switch.
    static QStringList enabledActions(UserGroupBrowserView* window);
    // Selects the group or member in that row as a click does.
    static void selectGroup(UserGroupBrowserView* window, int row);
    static void selectMember(UserGroupBrowserView* window, int row);

    std::vector<int> storeGroupIds() const;

    int sessionUserId() const { return m_user.user_id(); }
    // Updates the group in the store as another window or client of the user does: whether the
    // store answered the update.
    bool changeElsewhere(const qelt::data::UserGroup& changed);

    qelt::data::UserGroup m_friends;
    qelt::data::UserGroup m_team;
    qelt::data::UserGroup m_strangers;
};

} // namespace talvessa::test
