// The modal sites of "My Groups": the create and edit group dialogs, the user picker, the box
// that tells a failure, and the questions and the warning of its two panes. The window closes at
// logoff.

#include "windowclose.h"

#include "client/view/usergroups/usergroupbrowserview.h"

#include "support/settle.h"

#include "opcode.h"
#include "sqlstate.h"

#include <QListWidget>
#include <QTreeWidget>

#include <cstdint>

namespace talvessa::test {

namespace {

constexpr std::int32_t NotPermitted = *common::sqlstate::pack("42501");

// "My Groups" opened from the console; with the group "Club" of the other user, selected and its
// member listed, or with no group.
std::function<AbstractMainWindow*(WindowCloseFixture&)> myGroups(bool withGroup)
{
    return [withGroup](WindowCloseFixture& f) -> AbstractMainWindow* {
        if (withGroup) {
            const qelt::data::UserGroup club = f.store().addUserGroup(f.m_user.user_id(), "Club");
            f.store().addMember(club.user_group_group_id(), f.m_other.user_id());
        }
        const QList<UserGroupBrowserView*> before = f.windows<UserGroupBrowserView>();
        WindowCloseFixture::triggerAction(f.console(), "UserGroupBrowser");
        // The groups are listed from the event loop.
        settle();
        for (UserGroupBrowserView* window : f.windows<UserGroupBrowserView>()) {
            if (before.contains(window))
                continue;
            // The window selects its first group and lists its members itself, from the event loop.
            auto* side = window->findChild<QTreeWidget*>();
            if (side && side->topLevelItemCount() > 0)
                side->setCurrentItem(side->topLevelItem(0));
            settle();
            return window;
        }
        return nullptr;
    };
}

std::function<void(WindowCloseFixture&, AbstractMainWindow*)> trigger(const char* name)
{
    return [name](WindowCloseFixture&, AbstractMainWindow* window) {
        WindowCloseFixture::triggerAction(window, name);
    };
}

// Selects the listed member and removes him.
void removeMember(WindowCloseFixture& f, AbstractMainWindow* window)
{
    auto* members = window->findChild<QListWidget*>();
    if (members && members->count() > 0)
        members->setCurrentRow(0);
    trigger("DeleteUser")(f, window);
}

// The server refuses the new group the user typed in.
void createRefusedGroup(WindowCloseFixture& f, AbstractMainWindow* window)
{
    f.m_server.refuseNext(common::opcode::InsertUserGroup, NotPermitted);
    trigger("NewUserGroup")(f, window);
}

// The side pane's New User with no group selected. The window enables the action only while a
// group is selected, so the pane is asked as the action asks it.
void newMemberWithoutGroup(WindowCloseFixture&, AbstractMainWindow* window)
{
    if (auto* side = window->findChild<UserGroupSidePaneTreeWidget*>())
        side->newUser();
}

} // namespace

std::vector<ModalSite> userGroupSites()
{
    std::vector<ModalSite> sites = {
        {"GroupsCreateGroupDialog", CloseBy::Logoff, myGroups(false), trigger("NewUserGroup")},
        {"GroupsEditGroupDialog", CloseBy::Logoff, myGroups(true), trigger("EditUserGroup")},
        {"GroupsUserPicker", CloseBy::Logoff, myGroups(true), trigger("NewUser")},
        {"GroupsDeleteGroupQuestion", CloseBy::Logoff, myGroups(true), trigger("DeleteUserGroup")},
        {"GroupsRemoveMemberQuestion", CloseBy::Logoff, myGroups(true), removeMember},
        {"GroupsNoGroupSelectedWarning", CloseBy::Logoff, myGroups(false), newMemberWithoutGroup},
        {"GroupsFailureBox", CloseBy::Logoff, myGroups(false), createRefusedGroup,
            [](ModalDriver& driver) {
                driver.next()
                    .fill(QStringLiteral("groupNameLineEdit"), QStringLiteral("Club"))
                    .press(QStringLiteral("OK"));
            }},
        {"GroupsAbout", CloseBy::Logoff, myGroups(false), trigger("AboutQELT")},
    };
    return sites;
}

} // namespace talvessa::test
