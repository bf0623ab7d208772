/*
 * Fills the loopback server's record store before the console logs on, so the windows of a test
 * start from known records. SetUp then logs on and drops the requests this took, which leaves the
 * test its own to count. The other helpers open a window, act on its widgets and read back what
 * they show; those that open or select settle the event loop before they return.
 */
#include "usergroupsfixture.h"

#include "support/settle.h"

#include "opcode.h"
#include "updateusergrouprequest3.pb.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace talvessa::test {

// The base constructor has already registered the session's user, so m_user has its id here. Bob
// is in two groups, so a change of group can keep him in the list. Dee is only in the stranger's
// group, so her name among the members would show that a wrong group was read.
UserGroupsFixture::UserGroupsFixture()
{
    m_store->addUser(Ann, "Ann", "Beth", "Archer");
    m_store->addUser(Bob, "Bob", "", "Baker");
    m_store->addUser(Cid, "Cid", "", "Cole");
    m_store->addUser(Dee, "Dee", "", "Dunn");
    m_store->addUser(m_user.user_id(), "First", "Middle", "Last");
    m_friends = m_store->addUserGroup(m_user.user_id(), "Friends", "People I trust");
    m_team = m_store->addUserGroup(m_user.user_id(), "Team");
    m_strangers = m_store->addUserGroup(StrangerId, "Strangers");
    m_store->addMember(m_friends.user_group_group_id(), Ann);
    m_store->addMember(m_friends.user_group_group_id(), m_user.user_id());
    m_store->addMember(m_friends.user_group_group_id(), Bob);
    m_store->addMember(m_team.user_group_group_id(), Bob);
    m_store->addMember(m_team.user_group_group_id(), Cid);
    m_store->addMember(m_strangers.user_group_group_id(), Dee);
}

void UserGroupsFixture::SetUp()
{
    // logOn() settles before it returns, so the logon's requests are on record by the time they
    // are cleared. A failure here skips the test body.
    ASSERT_TRUE(logOn());
    m_server.clearRequests();
}

UserGroupBrowserView* UserGroupsFixture::openWindow()
{
    // The new window is recognised only by its absence from this list, so the list must be taken
    // before the trigger.
    const QWidgetList before = QApplication::topLevelWidgets();
    console()->findChild<QAction*>(QStringLiteral("UserGroupBrowser"))->trigger();
    // The groups, and the members of the first, come from the event loop.
    settle();
    UserGroupBrowserView* opened = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<UserGroupBrowserView*>(widget);
        if (window && !before.contains(widget)) {
            EXPECT_EQ(opened, nullptr) << "one request opened several windows";
            opened = window;
        }
    }
    return opened;
}

UserGroupSidePaneTreeWidget* UserGroupsFixture::sidePane(UserGroupBrowserView* window)
{
    return window->findChild<UserGroupSidePaneTreeWidget*>();
}

UserGroupMainPaneListWidget* UserGroupsFixture::mainPane(UserGroupBrowserView* window)
{
    return window->findChild<UserGroupMainPaneListWidget*>();
}

// Hides ConsoleFixture::action(name) within this class: a look-up on the console needs the
// qualified name.
QAction* UserGroupsFixture::action(UserGroupBrowserView* window, const char* name)
{
    return window->findChild<QAction*>(QLatin1String(name));
}

QStringList UserGroupsFixture::groupTexts(UserGroupBrowserView* window)
{
    QStringList texts;
    const QTreeWidget* tree = sidePane(window);
    for (int row = 0; row < tree->topLevelItemCount(); ++row)
        texts << tree->topLevelItem(row)->text(0);
    return texts;
}

QStringList UserGroupsFixture::memberTexts(UserGroupBrowserView* window)
{
    QStringList texts;
    const QListWidget* list = mainPane(window);
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

QStringList UserGroupsFixture::selectedGroups(UserGroupBrowserView* window)
{
    QStringList texts;
    for (const QTreeWidgetItem* item : sidePane(window)->selectedItems())
        texts << item->text(0);
    return texts;
}

std::string UserGroupsFixture::modeName(UserGroupBrowserView* window)
{
    return window->getModeName(window->getMode());
}

QStringList UserGroupsFixture::enabledActions(UserGroupBrowserView* window)
{
    QStringList names;
    // The result keeps this order: with DeleteUser and EditUserGroup enabled it is EditUserGroup,
    // DeleteUser.
    for (const char* name : {"NewUserGroup", "EditUserGroup", "DeleteUserGroup", "NewUser", "DeleteUser"}) {
        if (action(window, name)->isEnabled())
            names << QLatin1String(name);
    }
    return names;
}

void UserGroupsFixture::selectGroup(UserGroupBrowserView* window, int row)
{
    QTreeWidget* tree = sidePane(window);
    // Qt emits no change signal for an item that is already current, so a test that needs one must
    // come from another row.
    tree->setCurrentItem(tree->topLevelItem(row));
    settle();
}

void UserGroupsFixture::selectMember(UserGroupBrowserView* window, int row)
{
    QListWidget* list = mainPane(window);
    list->setCurrentRow(row);
    settle();
}

std::vector<int> UserGroupsFixture::storeGroupIds() const
{
    std::vector<int> ids;
    for (const qelt::data::UserGroup& group : m_store->userGroups())
        ids.push_back(group.user_group_group_id());
    return ids;
}

// Hands the request straight to the store under the session user's id, so the console does not
// send it.
bool UserGroupsFixture::changeElsewhere(const qelt::data::UserGroup& changed)
{
    qelt::data::UpdateUserGroupRequest update;
    *update.mutable_user_group() = changed;
    ServerRequest sent;
    sent.majorOpcode = common::opcode::UpdateUserGroup;
    sent.minorOpcode = 1;
    sent.payload = update.SerializeAsString();
    // The payload is plain serialized protobuf, so it is marked as needing no decryption.
    sent.decrypted = true;
    return m_store->answer(sessionUserId(), sent).has_value();
}

} // namespace talvessa::test
