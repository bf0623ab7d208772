// The "My Groups" window over the real bus and the loopback server: what it shows when it opens,
// its menus, modes and tool bar, and how groups are created, renamed and deleted, in the window
// that sends the request and in every other open one.

#include "usergroupsfixture.h"

#include "client/view/usergroups/usergroupbrowsermanager.h"

#include "database/lib/dbtimestamp.h"
#include "gui/itemdata.h"
#include "gui/settings.h"
#include "gui/window/accessibility.h"
#include "gui/window/panenotice.h"

#include "support/requestonbus.h"
#include "support/modaldriver.h"
#include "support/settle.h"

#include "insertusergrouprequest3.pb.h"
#include "opcode.h"
#include "selectusergrouprequest3.pb.h"
#include "selectusergroupreply3.pb.h"
#include "selectusergroupuserrequest3.pb.h"
#include "updateusergrouprequest3.pb.h"

#include <QScreen>
#include <QGuiApplication>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTextDocument>
#include <QToolBar>
#include <QTreeWidget>

#include <functional>

using talvessa::test::ModalDriver;
using talvessa::test::settle;
using talvessa::test::ServerReply;
using talvessa::test::ServerRequest;
using talvessa::test::UserGroupsFixture;

namespace op = common::opcode;

namespace {

// Flattens a menu's or tool bar's actions into texts that one comparison can check for wording,
// order and grouping. A separator becomes "|", so a group split at the wrong place fails too.
// Visibility is not looked at, so a hidden action would appear in the result like a shown one.
QStringList actionTexts(const QList<QAction*>& actions)
{
    QStringList texts;
    for (const QAction* action : actions)
        texts << (action->isSeparator() ? QStringLiteral("|")
                                        : accessibility::withoutMnemonic(action->text()));
    return texts;
}

// Reads the record that the tree item carries in column 0. An item without one yields a default
// UserGroup, because QVariant::value falls back to that, so its id reads as 0 instead of failing.
// The item must not be null, which topLevelItem() returns for an index out of range.
qelt::data::UserGroup groupOf(const QTreeWidgetItem* item)
{
    return item->data(0, UserGroupRole).value<qelt::data::UserGroup>();
}

// Order counts here: QStringList compares element by element, and the shorter lists written out in
// the tests keep this same sequence.
const QStringList AllActions {"NewUserGroup", "EditUserGroup", "DeleteUserGroup", "NewUser", "DeleteUser"};
const QStringList NewGroupOnly {"NewUserGroup"};

} // namespace

// Compares what a freshly opened window shows with the traffic that filled it. Nothing is clicked
// before the first checks, so the selection, the mode and the enabled actions seen there are the
// window's own starting state.
TEST_F(UserGroupsFixture, OpensOnTheConsoleRequestWithTheGroupsAndTheFirstGroupsMembers)
{
    UserGroupBrowserView* window = openWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // With no parent, no other widget takes the window along when it is destroyed.
    EXPECT_EQ(window->parentWidget(), nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("My Groups [127.0.0.1]"));
    EXPECT_FALSE(window->windowIcon().isNull());

    // The user's own groups in the server's order; the first is selected and its members other
    // than the user himself are listed in the server's order.
    EXPECT_EQ(groupTexts(window), (QStringList {"Friends", "Team"}));
    EXPECT_EQ(selectedGroups(window), (QStringList {"Friends"}));
    EXPECT_EQ(memberTexts(window), (QStringList {"Archer, Ann Beth", "Baker, Bob"}));
    // Despite its name, this mode does not mean that a member is highlighted: DeleteUser is still
    // off in it, and goes on once selectMember() has picked row 0.
    EXPECT_EQ(modeName(window), "modeUserSelected");
    // Remove User waits for a member to be selected.
    EXPECT_EQ(enabledActions(window),
        (QStringList {"NewUserGroup", "EditUserGroup", "DeleteUserGroup", "NewUser"}));
    selectMember(window, 0);
    EXPECT_EQ(enabledActions(window), AllActions);

    const QTreeWidgetItem* group = sidePane(window)->topLevelItem(0);
    EXPECT_EQ(group->type(), int(UserGroupItemType));
    EXPECT_FALSE(group->icon(0).isNull());
    // Comparing the serialized bytes covers every field and also whether it is set, so a record
    // that lost its creation date on the way into the item would fail although its id and name
    // still match.
    EXPECT_EQ(groupOf(group).SerializeAsString(), m_friends.SerializeAsString());
    const QListWidgetItem* member = mainPane(window)->item(0);
    EXPECT_EQ(member->type(), int(UserItemType));
    EXPECT_FALSE(member->icon().isNull());
    EXPECT_EQ(member->data(UserRecordRole).value<qelt::data::User>().user_id(), Ann);

    // One select of the groups and one of the first group's members, both direct with tag 1.
    const auto groups = received(op::SelectUserGroup);
    // Each entry of received() pairs the request's tag (first) with its serialized payload
    // (second). The size is asserted, not just expected, because the lines below index the vector
    // and would read past the end of an empty one.
    ASSERT_EQ(groups.size(), 1u);
    qelt::data::SelectUserGroupRequest groupRequest;
    ASSERT_TRUE(groupRequest.ParseFromString(groups[0].second));
    EXPECT_EQ(groups[0].first, 1);
    EXPECT_EQ(groupRequest.user_group_user_id(), sessionUserId());
    // Opening leaves no group out. The user picker sends the same request with the group being
    // added to in this list.
    EXPECT_EQ(groupRequest.exclude_group_id_size(), 0);
    const auto members = received(op::SelectUserGroupUser);
    ASSERT_EQ(members.size(), 1u);
    qelt::data::SelectUserGroupUserRequest memberRequest;
    ASSERT_TRUE(memberRequest.ParseFromString(members[0].second));
    EXPECT_EQ(members[0].first, 1);
    EXPECT_EQ(memberRequest.user_group_user_user_group_group_id(), m_friends.user_group_group_id());
    // This flag is why the user is missing from the member list although the store has him in the
    // group: the members of Friends are Ann, the session user and Bob, and the window shows Ann
    // and Bob.
    EXPECT_TRUE(memberRequest.exclude_session_user_id());
    // Counts requests of every kind, so an additional read during opening fails here even if its
    // opcode is neither of the two checked above.
    EXPECT_EQ(m_server.requests().size(), 2u);
}

TEST_F(UserGroupsFixture, MenusAndToolBarHoldTheFiveActions)
{
    UserGroupBrowserView* window = openWindow();
    ASSERT_NE(window, nullptr);

    // The bar holds more menus than it shows. The indexes used further down count the hidden ones
    // too, which is why the menu with the About entry is at 4 although three menus are visible.
    // Adding or moving a menu, even a hidden one, shifts them.
    const QList<QAction*> menuBar = window->menuBar()->actions();
    QStringList visibleMenus;
    for (const QAction* menu : menuBar) {
        if (menu->isVisible())
            visibleMenus << accessibility::withoutMnemonic(menu->text());
    }
    EXPECT_EQ(visibleMenus, (QStringList {"File", "Edit", "Help"}));

    // The submenu is not on the menu bar itself, so it is looked up by object name. Renaming the
    // object breaks this lookup even if the menu looks the same.
    auto* newMenu = window->findChild<QMenu*>(QStringLiteral("NewMenu"));
    ASSERT_NE(newMenu, nullptr);
    EXPECT_EQ(accessibility::withoutMnemonic(newMenu->title()), QStringLiteral("New"));
    EXPECT_EQ(actionTexts(menuBar.at(0)->menu()->actions()), (QStringList {"New", "|", "Close"}));
    EXPECT_EQ(actionTexts(newMenu->actions()), (QStringList {"User Group...", "User..."}));
    EXPECT_EQ(actionTexts(menuBar.at(1)->menu()->actions()),
        (QStringList {"User Group...", "|", "Delete User Group...", "Remove User..."}));
    EXPECT_EQ(actionTexts(menuBar.at(4)->menu()->actions()), (QStringList {"About Talvessa..."}));

    auto* toolBar = window->findChild<QToolBar*>(QStringLiteral("StandardToolBar"));
    ASSERT_NE(toolBar, nullptr);
    // "User Group..." stands twice because creating and editing share that text. Here just the
    // position tells them apart: creating comes before the first separator, editing after it.
    EXPECT_EQ(actionTexts(toolBar->actions()),
        (QStringList {"User Group...", "User...", "|", "User Group...", "|", "Delete User Group...",
            "Remove User..."}));

    // Status tips are plain text while tool tips are rich text with a heading and a small
    // paragraph, so the two are pinned separately, word for word. For EditUserGroup they differ in
    // more than markup: "a group" in one, "the selected group" in the other.
    const struct
    {
        const char* name;
        const char* statusTip;
        const char* toolTip;
    } tips[] = {
        {"NewUserGroup", "Create a new group", "New Group<p><small>Create a new group.</small></p>"},
        {"NewUser", "Add one or more users to the selected group",
            "Add User<p><small>Add one or more users to the selected group.</small></p>"},
        {"EditUserGroup", "Edit the properties of a group",
            "Edit Group<p><small>Edit the properties of the selected group.</small></p>"},
        {"DeleteUserGroup", "Delete the selected group",
            "Delete Group<p><small>Delete the selected group.</small></p>"},
        {"DeleteUser", "Remove the selected user from the group",
            "Remove User<p><small>Remove the selected user from the group.</small></p>"},
    };
    for (const auto& tip : tips) {
        SCOPED_TRACE(tip.name);
        QAction* const a = action(window, tip.name);
        // A failed ASSERT returns from the whole test, so an action that is missing also leaves
        // the later rows unchecked. The trace above names the row it stopped at.
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->statusTip(), QLatin1String(tip.statusTip));
        EXPECT_EQ(a->toolTip(), QLatin1String(tip.toolTip));
        EXPECT_FALSE(a->icon().isNull());
        // Qt lets icons be hidden in menus while tool bars still show them, so having an icon is
        // not enough to prove that the menu displays it.
        EXPECT_TRUE(a->isIconVisibleInMenu());
    }
}

// Without a group to show, only New Group is offered; the member action still warns when it is
// called. Groups that could not be read are told in the status bar of the window that opens,
// with the reason, and no box holds up the opening.
TEST_F(UserGroupsFixture, WithoutGroupsOnlyNewGroupIsOffered)
{
    // Three answers that must end in the same empty window: a success without groups, an error
    // pair, and bytes that do not parse as a reply. They differ in the status bar alone, which
    // stays empty for the first and gives the reason for the other two.
    const struct
    {
        const char* name;
        talvessa::test::TestServer::Handler answer;
        QString reason; // of the groups that could not be read; none when there are none
    } cases[] = {
        {"NoGroups", [](const ServerRequest&) { return ServerReply::ok(); }, QString()},
        {"RefusedExchange", [](const ServerRequest&) { return ServerReply::error(7, 3); },
            QStringLiteral("The server refused the request: database prepare statement error (error 7, 3).")},
        {"UnparsableReply",
            [](const ServerRequest&) { return ServerReply::ok(std::string("\xff\xff\xff", 3)); },
            QStringLiteral("The server's reply could not be read.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The handler has to be in place before openWindow(), since the groups are read while the
        // window opens. Setting it again for the same opcode replaces the previous row's answer,
        // and clearing the requests keeps that row's traffic out of the checks below.
        m_server.setHandler(op::SelectUserGroup, c.answer);
        m_server.clearRequests();
        ModalDriver driver;
        // This answer is meant for the warning that newUser() raises further down, yet it is
        // queued before the window opens. A box shown during the opening would be recorded as
        // well, so the count of one seen box also proves that the opening raised none.
        driver.next().press(QDialogButtonBox::Ok);
        UserGroupBrowserView* window = openWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->statusBar()->currentMessage(),
            c.reason.isEmpty()
                ? QString()
                : QStringLiteral("Your groups could not be read from the server. ") + c.reason);
        EXPECT_TRUE(groupTexts(window).isEmpty());
        EXPECT_TRUE(memberTexts(window).isEmpty());
        EXPECT_EQ(modeName(window), "modeStart");
        EXPECT_EQ(enabledActions(window), NewGroupOnly);
        // With no group there is no id to ask members for, so the second read of a normal opening
        // does not take place.
        EXPECT_TRUE(received(op::SelectUserGroupUser).empty());

        // Called on the pane directly because the NewUser action is disabled in this state, and
        // triggering a disabled QAction does nothing. The warning can be reached just by this way
        // round the action.
        sidePane(window)->newUser();
        settle();
        EXPECT_TRUE(driver.verify());
        ASSERT_EQ(driver.seen().size(), 1u);
        EXPECT_EQ(driver.seen().back().title, QStringLiteral("There are no user groups!"));
        EXPECT_EQ(driver.seen().back().text, QStringLiteral("Please create a user group."));
        // Each row opens its own window, so this one is destroyed before the next row starts and
        // cannot react to its traffic.
        delete window;
    }
}

TEST_F(UserGroupsFixture, AddingMembersWarnsWhileNoGroupIsSelected)
{
    UserGroupBrowserView* window = openWindow();
    ASSERT_NE(window, nullptr);
    // Both groups stay in the tree; just the selection goes. The window then offers the same
    // single action as one without groups, but under a different mode name.
    sidePane(window)->clearSelection();
    settle();
    EXPECT_EQ(modeName(window), "modeUserGroupNotSelected");
    EXPECT_EQ(enabledActions(window), NewGroupOnly);
    // Drops the two requests made while opening, so that the check for no requests at the end
    // covers just the attempt to add members.
    m_server.clearRequests();

    ModalDriver driver;
    // The steps run in the order chained, while the box is open: it is inspected first and closed
    // by Ok last. A press placed before the inspection would leave nothing to look at.
    driver.next()
        .run(
            [](QWidget* box) {
                EXPECT_EQ(talvessa::test::messageBoxIcon(box), int(QMessageBox::Warning));
                EXPECT_EQ(box->findChildren<QPushButton*>().size(), 1);
            },
            QStringLiteral("one Ok button"))
        .press(QDialogButtonBox::Ok);
    sidePane(window)->newUser();
    settle();
    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(driver.titles(), (QStringList {"There are no user groups!"}));
    EXPECT_TRUE(m_server.requests().empty());
}

TEST_F(UserGroupsFixture, SelectingAGroupListsItsMembersAgain)
{
    UserGroupBrowserView* window = openWindow();
    ASSERT_NE(window, nullptr);
    m_server.clearRequests();

    // Members are not kept from one selection to the next. Friends was already read when the
    // window opened, yet going to Team and back sends two requests, one for each selection.
    selectGroup(window, 1);
    EXPECT_EQ(memberTexts(window), (QStringList {"Baker, Bob", "Cole, Cid"}));
    EXPECT_EQ(modeName(window), "modeUserSelected");
    selectGroup(window, 0);
    EXPECT_EQ(memberTexts(window), (QStringList {"Archer, Ann Beth", "Baker, Bob"}));

    const auto members = received(op::SelectUserGroupUser);
    ASSERT_EQ(members.size(), 2u);
    qelt::data::SelectUserGroupUserRequest request;
    ASSERT_TRUE(request.ParseFromString(members[0].second));
    EXPECT_EQ(request.user_group_user_user_group_group_id(), m_team.user_group_group_id());

    // A group whose members cannot be read is shown empty, and the window says why.
    m_server.setHandler(
        op::SelectUserGroupUser, [](const ServerRequest&) { return ServerReply::error(5, 2); });
    ModalDriver driver;
    // The answer must be queued before the selection changes, because the warning is modal and
    // selectGroup() could not get past it otherwise.
    driver.next().press(QDialogButtonBox::Ok);
    selectGroup(window, 1);
    EXPECT_TRUE(driver.verify());
    ASSERT_EQ(driver.seen().size(), 1u);
    EXPECT_EQ(driver.seen()[0].text,
        QStringLiteral("The members of the group 'Team' could not be read from the server."));
    EXPECT_EQ(driver.seen()[0].informativeText,
        QStringLiteral("The server refused the request: unknown error (error 5, 2)."));
    EXPECT_EQ(driver.seen()[0].window, window);
    EXPECT_TRUE(memberTexts(window).isEmpty());
    // The group stays selected although its list is empty, so it can still be edited, deleted and
    // added to. The mode differs from the modeUserSelected of a group whose members are listed.
    EXPECT_EQ(modeName(window), "modeUserGroupSelected");
    EXPECT_EQ(enabledActions(window),
        (QStringList {"NewUserGroup", "EditUserGroup", "DeleteUserGroup", "NewUser"}));
}

// A group whose members cannot be read is told in a plain warning with one Ok button, the
// reason beside it, and the pane says so rather than look like a group without members.
TEST_F(UserGroupsFixture, AFailedReadIsAPlainWarningWithOneButton)
{
    UserGroupBrowserView* window = openWindow();
    ASSERT_NE(window, nullptr);
    // Set after the window has opened, so the first group's members were read normally and the
    // failure belongs to the selection of Team alone.
    m_server.setHandler(
        op::SelectUserGroupUser, [](const ServerRequest&) { return ServerReply::error(5, 2); });
    // Filled through a reference while the box is open and judged after the driver is done, when
    // the dialog itself may be gone. It is declared before the driver so that it outlives the step
    // that writes to it.
    talvessa::test::MessageBoxLook box;
    ModalDriver driver;
    driver.next()
        .run([&](QWidget* dialog) { box = talvessa::test::lookOf(dialog); })
        .press(QDialogButtonBox::Ok);
    selectGroup(window, 1);
    EXPECT_TRUE(driver.verify());
    ASSERT_EQ(driver.seen().size(), 1u);
    talvessa::test::expectPlainWarning(box);
    EXPECT_EQ(driver.seen()[0].informativeText,
        QStringLiteral("The server refused the request: unknown error (error 5, 2)."));
    EXPECT_EQ(panenotice::text(mainPane(window)),
        QStringLiteral("This could not be read from the server: "
                       "The server refused the request: unknown error (error 5, 2)."));
    // Another group read, its members are listed and the notice goes.
    m_server.clearHandlers();
    // With the handlers cleared the server answers from its store again, so this read succeeds and
    // must take away the notice that the failed one left.
    selectGroup(window, 0);
    EXPECT_TRUE(panenotice::text(mainPane(window)).isEmpty());
}

TEST_F(UserGroupsFixture, EveryOpenRequestOpensOneMoreIndependentWindow)
{
    UserGroupBrowserView* first = openWindow();
    ASSERT_NE(first, nullptr);
    // Taken after the first window exists, so whatever is found beyond this list was opened by the
    // request that follows.
    const QWidgetList before = QApplication::topLevelWidgets();
    // Neither the tag nor the payload matters.
    talvessa::test::askOnBus(console(), -31, -7, "ignored");
    settle();
    UserGroupBrowserView* second = nullptr;
    // Other kinds of top-level widgets can turn up in this list as well, so a widget counts just
    // when it is both new and of the browser's class. If none qualifies, second stays null and the
    // assertion below ends the test.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!before.contains(widget) && qobject_cast<UserGroupBrowserView*>(widget))
            second = qobject_cast<UserGroupBrowserView*>(widget);
    }
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_TRUE(second->isVisible());

    selectGroup(second, 1);
    EXPECT_EQ(selectedGroups(first), (QStringList {"Friends"}));
    EXPECT_EQ(memberTexts(first), (QStringList {"Archer, Ann Beth", "Baker, Bob"}));
    EXPECT_EQ(memberTexts(second), (QStringList {"Baker, Bob", "Cole, Cid"}));

    // Other local requests open none.
    auto* manager = m_component->findChild<UserGroupBrowserManager*>();
    ASSERT_NE(manager, nullptr);
    const QWidgetList after = QApplication::topLevelWidgets();
    // These calls go to the manager directly instead of over the bus, so the code that decides
    // which requests open a window is what gets tested: one with a negative code that is not the
    // opening one, and one with a server opcode.
    manager->receiveRequest(-29, 1, std::string());
    manager->receiveRequest(op::SelectUserGroup, 1, std::string());
    EXPECT_EQ(QApplication::topLevelWidgets().size(), after.size());
}

TEST_F(UserGroupsFixture, WindowKeepsItsSizeForTheNextOne)
{
    UserGroupBrowserView* window = openWindow();
    ASSERT_NE(window, nullptr);
    window->resize(900, 700);
    // A QPointer turns null when its object is destroyed, so the deletion can be checked without
    // touching a dangling pointer.
    QPointer<UserGroupBrowserView> closing(window);
    window->close();
    // The window goes by a deferred delete after close(). Sending those events by hand carries it
    // out now, instead of leaving it to a later turn of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closing.isNull());

    // The size is kept; the next window takes as much of it as its screen holds.
    const QSize area = QGuiApplication::primaryScreen()->availableGeometry().size();
    // The key contains the usable area of the primary screen, so a size is remembered separately
    // for each screen size: with 1280 by 800 usable it holds "1280x800". The stored value is the
    // full 900 by 700, even where the screen is smaller.
    EXPECT_EQ(Settings()
                  .value(QStringLiteral("UserGroupBrowserView/geometry/%1x%2/size")
                             .arg(area.width())
                             .arg(area.height()))
                  .toSize(),
        QSize(900, 700));
    UserGroupBrowserView* next = openWindow();
    ASSERT_NE(next, nullptr);
    // The order of the two limits matters: first down to the screen, then up to the window's
    // minimum. With 800 by 600 usable and a smaller minimum the window opens at 800 by 600; a
    // minimum wider than the screen would win over the screen.
    EXPECT_EQ(next->size(), QSize(900, 700).boundedTo(area).expandedTo(next->minimumSize()));
}

TEST_F(UserGroupsFixture, NewGroupIsCreatedAndAppearsUnselectedInEveryWindow)
{
    UserGroupBrowserView* sender = openWindow();
    UserGroupBrowserView* other = openWindow();
    ASSERT_NE(sender, nullptr);
    ASSERT_NE(other, nullptr);
    // Puts the second window on another group, so the checks at the end can tell that neither
    // window's selection nor its member list was disturbed by the new item.
    selectGroup(other, 1);
    m_server.clearRequests();

    ModalDriver driver;
    // The blanks around both texts are deliberate: the request must carry them trimmed, so "  Book
    // club " arrives as "Book club".
    driver.next()
        .fill(QStringLiteral("groupNameLineEdit"), QStringLiteral("  Book club "))
        .fill(QStringLiteral("groupDescriptionLineEdit"), QStringLiteral(" Monthly  "))
        .press(QStringLiteral("OK"));
    action(sender, "NewUserGroup")->trigger();
    settle();
    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(driver.titles(), (QStringList {"Create Group"}));

    const auto inserts = received(op::InsertUserGroup);
    ASSERT_EQ(inserts.size(), 1u);
    EXPECT_EQ(inserts[0].first, 1);
    qelt::data::InsertUserGroupRequest request;
    ASSERT_TRUE(request.ParseFromString(inserts[0].second));
    // The id is the server's to assign, so the field must be absent, not merely zero.
    EXPECT_FALSE(request.user_group().has_user_group_group_id());
    EXPECT_EQ(request.user_group().user_group_user_id(), sessionUserId());
    EXPECT_EQ(request.user_group().user_group_name(), "Book club");
    EXPECT_EQ(request.user_group().user_group_description(), "Monthly");
    // The exact time cannot be known here, so the date is checked for being well formed and not
    // for its value.
    EXPECT_TRUE(DbTimestamp(request.user_group().user_group_creation_date()).isValid());

    EXPECT_EQ(
        m_store->groupNames(sessionUserId()), (std::vector<std::string> {"Friends", "Team", "Book club"}));
    // The store appends new groups, so the last one is the group just created. Its id is compared
    // with both windows' items, which would otherwise carry a record that later edits and
    // deletions could not match.
    const int newId = m_store->userGroups().back().user_group_group_id();
    for (UserGroupBrowserView* window : {sender, other}) {
        EXPECT_EQ(groupTexts(window), (QStringList {"Friends", "Team", "Book club"}));
        EXPECT_EQ(groupOf(sidePane(window)->topLevelItem(2)).user_group_group_id(), newId);
        EXPECT_EQ(groupOf(sidePane(window)->topLevelItem(2)).user_group_user_id(), sessionUserId());
    }
    EXPECT_EQ(selectedGroups(sender), (QStringList {"Friends"}));
    EXPECT_EQ(selectedGroups(other), (QStringList {"Team"}));
    EXPECT_EQ(memberTexts(sender), (QStringList {"Archer, Ann Beth", "Baker, Bob"}));
    EXPECT_EQ(memberTexts(other), (QStringList {"Baker, Bob", "Cole, Cid"}));
}

TEST_F(UserGroupsFixture, EditRenamesTheGroupInEveryWindow)
{
    UserGroupBrowserView* sender = openWindow();
    UserGroupBrowserView* other = openWindow();
    ASSERT_NE(sender, nullptr);
    ASSERT_NE(other, nullptr);
    m_server.clearRequests();

    ModalDriver driver;
    // The present texts are checked before the fills overwrite them. The blanks typed afterwards
    // are trimmed in the request, as they are when a group is created.
    driver.next()
        .run(
            [](QWidget* dialog) {
                EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("groupNameLineEdit"))->text(),
                    QStringLiteral("Friends"));
                EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("groupDescriptionLineEdit"))->text(),
                    QStringLiteral("People I trust"));
            },
            QStringLiteral("check the current texts"))
        .fill(QStringLiteral("groupNameLineEdit"), QStringLiteral(" Close friends "))
        .fill(QStringLiteral("groupDescriptionLineEdit"), QStringLiteral("Inner circle "))
        .press(QStringLiteral("OK"));
    action(sender, "EditUserGroup")->trigger();
    settle();
    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(driver.titles(), (QStringList {"Edit Group"}));

    const auto updates = received(op::UpdateUserGroup);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].first, 1);
    qelt::data::UpdateUserGroupRequest request;
    ASSERT_TRUE(request.ParseFromString(updates[0].second));
    // Holds exactly the three fields an edit may send. As the bytes are compared, a request that
    // also carried the owner or the creation date would fail.
    qelt::data::UserGroup expected;
    expected.set_user_group_group_id(m_friends.user_group_group_id());
    expected.set_user_group_name("Close friends");
    expected.set_user_group_description("Inner circle");
    EXPECT_EQ(request.user_group().SerializeAsString(), expected.SerializeAsString());
    // The same request type can also add and remove members, so a plain rename must leave both
    // lists empty.
    EXPECT_EQ(request.insert_user_id_size(), 0);
    EXPECT_EQ(request.delete_user_id_size(), 0);

    EXPECT_EQ(m_store->userGroups().front().user_group_name(), "Close friends");
    EXPECT_EQ(m_store->userGroups().front().user_group_description(), "Inner circle");
    // The item keeps the group's owner and creation date; only the name and description change.
    qelt::data::UserGroup renamed = m_friends;
    renamed.set_user_group_name("Close friends");
    renamed.set_user_group_description("Inner circle");
    // Guards the comparison below: if the fixture's group had no owner or date to begin with,
    // equal bytes would not show that the items kept them.
    ASSERT_TRUE(renamed.has_user_group_user_id());
    ASSERT_TRUE(renamed.has_user_group_creation_date());
    for (UserGroupBrowserView* window : {sender, other}) {
        EXPECT_EQ(groupTexts(window), (QStringList {"Close friends", "Team"}));
        EXPECT_EQ(
            groupOf(sidePane(window)->topLevelItem(0)).SerializeAsString(), renamed.SerializeAsString());
        EXPECT_EQ(memberTexts(window), (QStringList {"Archer, Ann Beth", "Baker, Bob"}));
    }
}

// The owner's other session (a second session on the same store) redescribes the group after
// this window listed it, or before with a description longer than any the client sends, which
// the dialog shows cut. An edit that changes the name alone sends the id and the name, and the
// other session's description stays whole.
TEST_F(UserGroupsFixture, EditSendsOnlyWhatTheUserChanged)
{
    // The description another session writes: after this window listed the group, or before, one
    // longer than any the client sends, which the dialog shows cut.
    struct Case
    {
        const char* name;
        std::string description;
        // True opens the window before the other session writes, so its copy of the description is
        // out of date; false opens it afterwards, so it reads the long text itself.
        bool listedBefore;
        // The two rows need different names because they share one store. The second row finds the
        // group already called "Close friends", and typing that again would change nothing.
        const char* renamed;
    };
    // The second description has 102,400 characters, beyond the 32,767 that a QLineEdit takes by
    // default. The dialog then holds a shortened text that the user never edited, and sending it
    // back would cut the stored one.
    const Case cases[] = {
        {"changed since listed", "Changed elsewhere", true, "Close friends"},
        // Longer than a line edit holds, and short enough to travel without the waiting dialog
        // even in a sanitized build.
        {"longer than the client sends", std::string(100 * 1024, 'd'), false, "Old friends"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserGroupBrowserView* window = c.listedBefore ? openWindow() : nullptr;
        // Sets the id and description alone, so the other session's change leaves the group's name
        // as it is.
        qelt::data::UserGroup elsewhere;
        elsewhere.set_user_group_group_id(m_friends.user_group_group_id());
        elsewhere.set_user_group_description(c.description);
        ASSERT_TRUE(changeElsewhere(elsewhere));
        if (!c.listedBefore)
            window = openWindow();
        ASSERT_NE(window, nullptr);
        // Cleared after both the opening and the other session's change, so the single update
        // counted below can come just from this dialog.
        m_server.clearRequests();

        ModalDriver driver;
        // The description field is left untouched on purpose. The dialog must recognize it as
        // unchanged by what it displayed, not by what the server holds.
        driver.next()
            .fill(QStringLiteral("groupNameLineEdit"), QString::fromLatin1(c.renamed))
            .press(QStringLiteral("OK"));
        action(window, "EditUserGroup")->trigger();
        settle();
        EXPECT_TRUE(driver.verify());

        const auto updates = received(op::UpdateUserGroup);
        ASSERT_EQ(updates.size(), 1u);
        qelt::data::UpdateUserGroupRequest request;
        ASSERT_TRUE(request.ParseFromString(updates[0].second));
        qelt::data::UserGroup expected;
        expected.set_user_group_group_id(m_friends.user_group_group_id());
        expected.set_user_group_name(c.renamed);
        EXPECT_EQ(request.user_group().SerializeAsString(), expected.SerializeAsString());
        EXPECT_EQ(m_store->userGroups().front().user_group_name(), c.renamed);
        // Written as a plain truth check so that a failure does not print both descriptions, one
        // of which is 102,400 characters long.
        EXPECT_TRUE(m_store->userGroups().front().user_group_description() == c.description);
        EXPECT_EQ(groupTexts(window), (QStringList {QString::fromLatin1(c.renamed), "Team"}));
    }
}

TEST_F(UserGroupsFixture, DeleteAsksFirstAndCancelKeepsTheGroup)
{
    UserGroupBrowserView* window = openWindow();
    ASSERT_NE(window, nullptr);
    m_server.clearRequests();

    ModalDriver driver;
    // An ASSERT inside this step leaves the lambda and not the test, so the Cancel press still
    // follows and the dialog does not stay open.
    driver.next()
        .run(
            [](QWidget* dialog) {
                auto* box = qobject_cast<QMessageBox*>(dialog);
                ASSERT_NE(box, nullptr);
                EXPECT_EQ(box->icon(), QMessageBox::Question);
                EXPECT_EQ(box->informativeText(), QStringLiteral("Friends"));
                EXPECT_EQ(box->standardButtons(), QMessageBox::Ok | QMessageBox::Cancel);
                // The two calls return different pointer types, hence the cast. Cancel as the
                // default button means that pressing Enter without reading does not delete the
                // group.
                EXPECT_EQ(
                    static_cast<QAbstractButton*>(box->defaultButton()), box->button(QMessageBox::Cancel));
            },
            QStringLiteral("inspect the question"))
        .press(QDialogButtonBox::Cancel);
    action(window, "DeleteUserGroup")->trigger();
    settle();
    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(driver.titles(), (QStringList {"Delete User Group"}));
    EXPECT_EQ(driver.texts(), (QStringList {"Are you sure you want to delete this user group?"}));

    EXPECT_TRUE(m_server.requests().empty());
    EXPECT_EQ(groupTexts(window), (QStringList {"Friends", "Team"}));
    EXPECT_EQ(memberTexts(window), (QStringList {"Archer, Ann Beth", "Baker, Bob"}));
}

// A group name that looks like markup is shown as typed in the question, not rendered.
TEST_F(UserGroupsFixture, DeleteQuestionShowsAMarkupNameAsTyped)
{
    // Added to the store before the window opens, so it is part of the first read and stands at
    // index 2, after Friends and Team.
    m_store->addUserGroup(sessionUserId(), "<b>Club</b> <img src=\"x\">");
    UserGroupBrowserView* window = openWindow();
    ASSERT_NE(window, nullptr);
    selectGroup(window, 2);
    EXPECT_EQ(groupTexts(window).last(), QStringLiteral("<b>Club</b> <img src=\"x\">"));

    QString shown;
    ModalDriver driver;
    driver.next()
        .run(
            [&](QWidget* dialog) {
                // Renders the text as rich text and takes back what a reader would see. An escaped
                // name returns with its tags as typed, while an unescaped one would lose them and
                // come out as a bold "Club".
                QTextDocument document;
                document.setHtml(qobject_cast<QMessageBox*>(dialog)->informativeText());
                shown = document.toPlainText();
            },
            QStringLiteral("read the informative text as the box shows it"))
        .press(QDialogButtonBox::Cancel);
    action(window, "DeleteUserGroup")->trigger();
    settle();
    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(shown, QStringLiteral("<b>Club</b> <img src=\"x\">"));
}

// The group leaves every window. A window that listed its members empties the list and has no
// group selected; a window listing another group's members keeps them.
TEST_F(UserGroupsFixture, DeletedGroupLeavesEveryWindow)
{
    UserGroupBrowserView* sender = openWindow();
    UserGroupBrowserView* same = openWindow();
    UserGroupBrowserView* other = openWindow();
    ASSERT_TRUE(sender && same && other);
    // Leaves sender and same on Friends, the group to be deleted, and moves the third window to
    // Team, so both kinds of window are covered by one deletion.
    selectGroup(other, 1);
    m_server.clearRequests();

    ModalDriver driver;
    driver.next().press(QDialogButtonBox::Ok);
    action(sender, "DeleteUserGroup")->trigger();
    settle();
    EXPECT_TRUE(driver.verify());

    const auto deletes = received(op::DeleteUserGroup);
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(deletes[0].first, 1);
    // Team and the group of another user stay in the store, so the deletion took exactly one
    // group; the next check shows that its memberships went with it.
    EXPECT_EQ(storeGroupIds(),
        (std::vector<int> {m_team.user_group_group_id(), m_strangers.user_group_group_id()}));
    EXPECT_TRUE(m_store->members(m_friends.user_group_group_id()).empty());

    for (UserGroupBrowserView* window : {sender, same}) {
        EXPECT_EQ(groupTexts(window), (QStringList {"Team"}));
        // The selection does not move on to Team, though it is the one group left. The user has to
        // pick it before anything beyond creating a group is offered.
        EXPECT_TRUE(selectedGroups(window).isEmpty());
        EXPECT_TRUE(memberTexts(window).isEmpty());
        EXPECT_EQ(modeName(window), "modeUserGroupNotSelected");
        EXPECT_EQ(enabledActions(window), NewGroupOnly);
    }
    EXPECT_EQ(groupTexts(other), (QStringList {"Team"}));
    EXPECT_EQ(selectedGroups(other), (QStringList {"Team"}));
    EXPECT_EQ(memberTexts(other), (QStringList {"Baker, Bob", "Cole, Cid"}));
    EXPECT_EQ(modeName(other), "modeUserSelected");

    // Deleting the last group leaves an empty tree.
    driver.next().press(QDialogButtonBox::Ok);
    // Sent from the one window that still has a group selected; in the other two this action is
    // disabled by now.
    action(other, "DeleteUserGroup")->trigger();
    settle();
    EXPECT_TRUE(driver.verify());
    for (UserGroupBrowserView* window : {sender, same, other}) {
        EXPECT_TRUE(groupTexts(window).isEmpty());
        EXPECT_TRUE(memberTexts(window).isEmpty());
        EXPECT_EQ(enabledActions(window), NewGroupOnly);
    }
}

// A blank name or a dialog that was not accepted sends nothing and says nothing.
TEST_F(UserGroupsFixture, GroupDialogsSendNothingWithoutANameOrWhenCancelled)
{
    UserGroupBrowserView* window = openWindow();
    ASSERT_NE(window, nullptr);
    m_server.clearRequests();
    const struct
    {
        const char* name;
        const char* action;
        QString typed;
        bool ok;
    } cases[] = {
        {"CreateBlank", "NewUserGroup", "   ", true},
        {"CreateCancelled", "NewUserGroup", "Book club", false},
        {"EditBlank", "EditUserGroup", " \t ", true},
        {"EditCancelled", "EditUserGroup", "Close friends", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModalDriver driver;
        driver.next()
            .fill(QStringLiteral("groupNameLineEdit"), c.typed)
            .press(c.ok ? QStringLiteral("OK") : QStringLiteral("Cancel"));
        action(window, c.action)->trigger();
        settle();
        EXPECT_TRUE(driver.verify());
        // Exactly one box means the dialog itself, with no warning after it about the missing
        // name.
        EXPECT_EQ(driver.seen().size(), 1u);
    }
    // The requests were cleared once, before the loop, so this covers all four rows together.
    EXPECT_TRUE(m_server.requests().empty());
    EXPECT_EQ(groupTexts(window), (QStringList {"Friends", "Team"}));
}

// A group without an id or without a name is not offered for editing.
TEST_F(UserGroupsFixture, GroupsWithoutIdOrNameAreNotEdited)
{
    UserGroupBrowserView* window = openWindow();
    ASSERT_NE(window, nullptr);
    m_server.clearRequests();
    qelt::data::UserGroup noId;
    noId.set_user_group_name("No id");
    // An id that is set to 0 and one that is not set at all are different states in protobuf, and
    // both have to be turned away.
    qelt::data::UserGroup zeroId = noId;
    zeroId.set_user_group_group_id(0);
    qelt::data::UserGroup noName;
    noName.set_user_group_group_id(m_team.user_group_group_id());
    ModalDriver driver;
    // Calls the window directly, past the selection, because listed groups would not normally lack
    // these fields. No answer is queued, since no dialog may appear.
    for (const qelt::data::UserGroup& group : {noId, zeroId, noName})
        window->editUserGroup(group);
    EXPECT_TRUE(driver.seen().empty());
    EXPECT_TRUE(driver.verify());
    EXPECT_TRUE(m_server.requests().empty());
}

// The side pane keeps one item per reply, compares ids only, and skips items without a record.
TEST_F(UserGroupsFixture, SidePaneChangesOnlyTheFirstItemOfAnId)
{
    UserGroupBrowserView* window = openWindow();
    ASSERT_NE(window, nullptr);
    UserGroupSidePaneTreeWidget* pane = sidePane(window);
    // Carries the item type of a group but no record. It is put between Team and its twin, so
    // later appends and searches have to cope with it.
    pane->addTopLevelItem(new QTreeWidgetItem(QStringList {"No record"}, UserGroupItemType));
    // Shares Team's id under another name, which makes it possible to see which of two matching
    // items a change reaches.
    qelt::data::UserGroup twin = m_team;
    twin.set_user_group_name("Team twin");
    emit window->addUserGroupItem(twin);
    qelt::data::UserGroup unnamed;
    unnamed.set_user_group_group_id(77);
    emit window->addUserGroupItem(unnamed);
    EXPECT_EQ(groupTexts(window), (QStringList {"Friends", "Team", "No record", "Team twin", ""}));
    EXPECT_EQ(selectedGroups(window), (QStringList {"Friends"}));

    qelt::data::UserGroup renamed;
    renamed.set_user_group_group_id(m_team.user_group_group_id());
    renamed.set_user_group_name("Renamed");
    // Both Team and its twin match this id, and just the first in the tree takes the new name.
    emit window->updateUserGroup(renamed);
    EXPECT_EQ(groupTexts(window), (QStringList {"Friends", "Renamed", "No record", "Team twin", ""}));

    // Removes the item now called "Renamed", which shows that the id decides and not the name. The
    // twin has the same id and stays until another such signal.
    emit window->removeUserGroupItem(m_team.user_group_group_id());
    EXPECT_EQ(groupTexts(window), (QStringList {"Friends", "No record", "Team twin", ""}));
    // No item has this id, so the search has to get past every one, including the one without a
    // record, and leave the tree as it was.
    emit window->removeUserGroupItem(12345);
    EXPECT_EQ(groupTexts(window), (QStringList {"Friends", "No record", "Team twin", ""}));
}
