// Members of a group in the "My Groups" window: removing them after a confirmation, the windows
// that follow the replies, the member list's own rules, and requests the server refuses.

#include "usergroupsfixture.h"

#include "gui/itemdata.h"

#include "support/modaldriver.h"
#include "support/settle.h"
#include "support/records/users.h"

#include "database/lib/dbtimestamp.h"

#include "deleteusergroupuserrequest3.pb.h"
#include "insertusergroupuserrequest3.pb.h"
#include "opcode.h"
#include "sqlstate.h"
#include "selectusergrouprequest3.pb.h"

#include <QTest>
#include <QApplication>
#include <QAbstractButton>
#include <QAction>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>

#include <algorithm>
#include <functional>

using talvessa::test::ModalDriver;
using talvessa::test::settle;
using talvessa::test::ServerReply;
using talvessa::test::ServerRequest;
using talvessa::test::UserGroupsFixture;

namespace op = common::opcode;

namespace {

QStringList listTexts(QWidget* dialog, const char* name)
{
    QStringList texts;
    const auto* list = dialog->findChild<QListWidget*>(QLatin1String(name));
    for (int row = 0; list && row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

// In the user picker: list the user's own groups, include the one of that name and add everyone
// it offers.
void pickEveryoneOf(talvessa::test::ModalAnswer& answer, const QString& group)
{
    answer.press(QStringLiteral("userGroupsRadioButton"))
        .run(talvessa::test::settleStep, QStringLiteral("groups listed"))
        .run(
            [group](QWidget* dialog) {
                const auto items = dialog->findChild<QListWidget*>(QStringLiteral("groupsListWidget"))
                                       ->findItems(group, Qt::MatchExactly);
                ASSERT_EQ(items.size(), 1);
                items.first()->setSelected(true);
            },
            QStringLiteral("highlight ") + group)
        .press(QStringLiteral("includePushButton"))
        .run(talvessa::test::settleStep, QStringLiteral("members offered"))
        .press(QStringLiteral("addAllPushButton"));
}

} // namespace

// Each step of the user picker taken with the mouse leaves the keyboard in the picker, on the
// list the step filled, even when the step turned its own button off (nothing is left to move):
// not on the dialog's Reset, which follows the picker's buttons in the order Tab walks.
TEST_F(UserGroupsFixture, EveryStepOfTheUserPickerLeavesTheFocusInThePicker)
{
    UserGroupBrowserView* window = openWindow();
    ASSERT_NE(window, nullptr);
    window->show();
    QStringList focusAfter;
    const auto clickButton = [](QWidget* dialog, const char* name) {
        auto* button = dialog->findChild<QAbstractButton*>(QLatin1String(name));
        ASSERT_TRUE(button && button->isEnabled()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
    };
    const auto noteFocus = [&focusAfter](QWidget*) {
        const QWidget* focus = QApplication::focusWidget();
        focusAfter << (focus ? focus->objectName() : QStringLiteral("nothing"));
    };
    ModalDriver driver;
    driver.next()
        .run([&](QWidget* dialog) { clickButton(dialog, "userGroupsRadioButton"); })
        .run(talvessa::test::settleStep, QStringLiteral("groups listed"))
        .run([](QWidget* dialog) {
            auto* groups = dialog->findChild<QListWidget*>(QStringLiteral("groupsListWidget"));
            ASSERT_TRUE(groups && groups->count() > 0);
            groups->setCurrentRow(0);
        })
        .run([&](QWidget* dialog) { clickButton(dialog, "includePushButton"); })
        .run(talvessa::test::settleStep, QStringLiteral("members offered"))
        .run(noteFocus)
        .run([](QWidget* dialog) {
            auto* offered = dialog->findChild<QListWidget*>(QStringLiteral("unselectedUsersListWidget"));
            ASSERT_TRUE(offered && offered->count() > 0);
            offered->setCurrentRow(0);
        })
        .run([&](QWidget* dialog) { clickButton(dialog, "addAllPushButton"); })
        .run(noteFocus)
        .run([](QWidget* dialog) {
            dialog->findChild<QListWidget*>(QStringLiteral("selectedUsersListWidget"))->setCurrentRow(0);
        })
        .run([&](QWidget* dialog) { clickButton(dialog, "removeAllPushButton"); })
        .run(noteFocus)
        .press(QDialogButtonBox::Cancel);
    // The picker opens once the group's present members were read.
    action(window, "NewUser")->trigger();
    settle();
    ASSERT_TRUE(driver.verify());
    EXPECT_EQ(focusAfter,
        (QStringList {"unselectedUsersListWidget", "selectedUsersListWidget", "unselectedUsersListWidget"}));
}

TEST_F(UserGroupsFixture, RemovingAMemberAsksWithHisNameAndCancelKeepsHim)
{
    UserGroupBrowserView* window = openWindow();
    ASSERT_NE(window, nullptr);
    selectMember(window, 0);
    m_server.clearRequests();

    ModalDriver driver;
    driver.next()
        .run(
            [](QWidget* dialog) {
                auto* box = qobject_cast<QMessageBox*>(dialog);
                ASSERT_NE(box, nullptr);
                EXPECT_EQ(box->icon(), QMessageBox::Question);
                EXPECT_EQ(box->textFormat(), Qt::PlainText);
                EXPECT_FALSE(box->windowIcon().isNull());
                EXPECT_EQ(box->standardButtons(), QMessageBox::Ok | QMessageBox::Cancel);
                EXPECT_EQ(
                    static_cast<QAbstractButton*>(box->defaultButton()), box->button(QMessageBox::Cancel));
            },
            QStringLiteral("inspect the question"))
        .press(QDialogButtonBox::Cancel);
    action(window, "DeleteUser")->trigger();
    settle();
    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(driver.titles(), (QStringList {"Delete Group User"}));
    EXPECT_EQ(driver.texts(), (QStringList {"Delete group user Ann Beth Archer?"}));
    EXPECT_TRUE(m_server.requests().empty());
    EXPECT_EQ(memberTexts(window), (QStringList {"Archer, Ann Beth", "Baker, Bob"}));
}

// Remove User is offered only for a selected member; without one it is off, and reached all the
// same it does nothing.
TEST_F(UserGroupsFixture, RemoveUserWithoutASelectedMemberIsOffAndDoesNothing)
{
    UserGroupBrowserView* window = openWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(action(window, "DeleteUser")->isEnabled());
    m_server.clearRequests();
    ModalDriver driver;
    action(window, "DeleteUser")->trigger();
    settle();
    EXPECT_TRUE(driver.seen().empty());
    EXPECT_TRUE(m_server.requests().empty());
}

// The member leaves every window that lists the members of that group; a window listing another
// group that he also belongs to keeps him.
TEST_F(UserGroupsFixture, RemovedMemberLeavesTheWindowsListingHisGroup)
{
    UserGroupBrowserView* sender = openWindow();
    UserGroupBrowserView* same = openWindow();
    UserGroupBrowserView* other = openWindow();
    ASSERT_TRUE(sender && same && other);
    selectGroup(other, 1);
    selectMember(sender, 1);
    m_server.clearRequests();

    ModalDriver driver;
    driver.next().press(QDialogButtonBox::Ok);
    action(sender, "DeleteUser")->trigger();
    settle();
    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(driver.texts(), (QStringList {"Delete group user Bob Baker?"}));

    const auto deletes = received(op::DeleteUserGroupUser);
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(deletes[0].first, 1);
    qelt::data::DeleteUserGroupUserRequest request;
    ASSERT_TRUE(request.ParseFromString(deletes[0].second));
    EXPECT_EQ(request.user_group_user_user_group_group_id(), m_friends.user_group_group_id());
    EXPECT_EQ(request.user_group_user_user_id(), Bob);
    EXPECT_EQ(m_store->memberIds(m_friends.user_group_group_id()), (std::vector<int> {Ann, sessionUserId()}));
    EXPECT_EQ(m_store->memberIds(m_team.user_group_group_id()), (std::vector<int> {Bob, Cid}));

    for (UserGroupBrowserView* window : {sender, same}) {
        EXPECT_EQ(memberTexts(window), (QStringList {"Archer, Ann Beth"}));
        EXPECT_EQ(modeName(window), "modeUserNotSelected");
        // Offered for the member selected there (the list moves the selection on from the one
        // removed), and only then.
        EXPECT_EQ(action(window, "DeleteUser")->isEnabled(), !mainPane(window)->selectedItems().isEmpty());
    }
    EXPECT_EQ(memberTexts(other), (QStringList {"Baker, Bob", "Cole, Cid"}));
    EXPECT_EQ(modeName(other), "modeUserSelected");

    // Remove User comes back with a click on a member, and goes with the next listing.
    selectMember(sender, 0);
    EXPECT_TRUE(action(sender, "DeleteUser")->isEnabled());
    selectGroup(sender, 1);
    selectGroup(sender, 0);
    EXPECT_FALSE(action(sender, "DeleteUser")->isEnabled());
}

// A member already listed is not listed twice and changes no mode; a new one is appended and
// reported twice, once for his record and once for his icon.
TEST_F(UserGroupsFixture, MemberListAppendsOnlyUnlistedUsers)
{
    UserGroupBrowserView* window = openWindow();
    ASSERT_NE(window, nullptr);
    UserGroupMainPaneListWidget* pane = mainPane(window);
    QSignalSpy selected(pane, &UserGroupMainPaneListWidget::userSelected);

    emit window->addUserItem(talvessa::test::user(Bob, "Else", "Someone"));
    EXPECT_EQ(selected.count(), 0);
    EXPECT_EQ(memberTexts(window), (QStringList {"Archer, Ann Beth", "Baker, Bob"}));

    emit window->addUserItem(talvessa::test::user(Dee, "Dunn", "Dee"));
    EXPECT_EQ(selected.count(), 2);
    EXPECT_EQ(memberTexts(window), (QStringList {"Archer, Ann Beth", "Baker, Bob", "Dunn, Dee"}));

    // A user without a first or a last name is listed with an empty text.
    qelt::data::User nameless;
    nameless.set_user_id(555);
    nameless.set_user_last_name("Only");
    emit window->addUserItem(nameless);
    EXPECT_EQ(memberTexts(window).last(), QString());

    emit window->removeUserItem(Bob);
    emit window->removeUserItem(4242);
    EXPECT_EQ(memberTexts(window), (QStringList {"Archer, Ann Beth", "Dunn, Dee", ""}));
}

// A request that the server refuses, by its diagnostic record, its return code or an error pair,
// changes neither the server's records nor any window; the window that asked says so once, with
// the reason.
TEST_F(UserGroupsFixture, RefusedRequestsLeaveEveryWindowAsItWas)
{
    struct Case
    {
        const char* name;
        int opcode;
        std::function<void(ModalDriver&)> answer;
        const char* action;
        int memberRow;
        QString told;
    };
    const Case cases[] = {
        {"Create", op::InsertUserGroup,
            [](ModalDriver& d) {
                d.next()
                    .fill(QStringLiteral("groupNameLineEdit"), QStringLiteral("Club"))
                    .press(QStringLiteral("OK"));
            },
            "NewUserGroup", -1, "The group 'Club' was not created."},
        {"Edit", op::UpdateUserGroup,
            [](ModalDriver& d) {
                d.next()
                    .fill(QStringLiteral("groupNameLineEdit"), QStringLiteral("Club"))
                    .press(QStringLiteral("OK"));
            },
            "EditUserGroup", -1, "The group 'Friends' was not changed."},
        {"DeleteGroup", op::DeleteUserGroup, [](ModalDriver& d) { d.next().press(QDialogButtonBox::Ok); },
            "DeleteUserGroup", -1, "The group 'Friends' was not deleted."},
        {"RemoveMember", op::DeleteUserGroupUser,
            [](ModalDriver& d) { d.next().press(QDialogButtonBox::Ok); }, "DeleteUser", 0,
            "The member was not removed from the group 'Friends'."},
        {"AddMember", op::InsertUserGroupUser,
            [](ModalDriver& d) {
                talvessa::test::ModalAnswer& answer = d.next();
                pickEveryoneOf(answer, QStringLiteral("Team"));
                answer.press(QDialogButtonBox::Ok);
            },
            "NewUser", -1,
            "Not every user picked was added to the group 'Friends'; the list shows its members."},
    };
    const struct
    {
        const char* name;
        std::function<void(talvessa::test::TestServer&, int opcode)> refuse;
        QString reason;
    } refusals[] = {
        {"Sqlc",
            [](talvessa::test::TestServer& server, int opcode) {
                server.refuseNext(opcode, common::sqlstate::UniqueViolation);
            },
            "One of that name already exists."},
        {"ReturnCode0",
            [](talvessa::test::TestServer& server, int opcode) {
                server.scriptNext(opcode, ServerReply::ok());
            },
            "The server did not carry it out."},
        {"ErrorPair",
            [](talvessa::test::TestServer& server, int opcode) {
                server.setHandler(opcode, [](const ServerRequest&) { return ServerReply::error(5, 2); });
            },
            "The server refused the request: unknown error (error 5, 2)."},
    };
    const std::vector<int> groupIds = storeGroupIds();
    for (const auto& refusal : refusals) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + "/" + refusal.name);
            UserGroupBrowserView* sender = openWindow();
            UserGroupBrowserView* other = openWindow();
            ASSERT_TRUE(sender && other);
            if (c.memberRow >= 0)
                selectMember(sender, c.memberRow);
            refusal.refuse(m_server, c.opcode);
            const std::string modeBefore = modeName(sender);

            ModalDriver driver;
            c.answer(driver);
            driver.next().press(QDialogButtonBox::Ok);
            action(sender, c.action)->trigger();
            settle();
            EXPECT_TRUE(driver.verify());
            ASSERT_EQ(driver.seen().size(), 2u);
            EXPECT_EQ(driver.seen()[1].text, c.told);
            EXPECT_EQ(driver.seen()[1].informativeText, refusal.reason);
            EXPECT_EQ(driver.seen()[1].window, sender);
            EXPECT_EQ(received(c.opcode).size(), 1u);

            EXPECT_EQ(storeGroupIds(), groupIds);
            EXPECT_EQ(m_store->groupNames(sessionUserId()), (std::vector<std::string> {"Friends", "Team"}));
            EXPECT_EQ(m_store->memberIds(m_friends.user_group_group_id()),
                (std::vector<int> {Ann, sessionUserId(), Bob}));
            for (UserGroupBrowserView* window : {sender, other}) {
                EXPECT_EQ(groupTexts(window), (QStringList {"Friends", "Team"}));
                EXPECT_EQ(memberTexts(window), (QStringList {"Archer, Ann Beth", "Baker, Bob"}));
            }
            EXPECT_EQ(modeName(sender), modeBefore);

            m_server.clearHandlers();
            m_server.clearRequests();
            delete sender;
            delete other;
        }
    }
}

// The picker offers neither the group itself nor its present members; each user picked becomes
// one member insert, all with one creation time, and joins every window that lists that group.
TEST_F(UserGroupsFixture, MembersPickedAreAddedToTheGroupInEveryWindowListingIt)
{
    const qelt::data::UserGroup club = m_store->addUserGroup(sessionUserId(), "Club");
    m_store->addMember(club.user_group_group_id(), Dee);
    m_store->addMember(club.user_group_group_id(), Ann);
    m_store->addMember(club.user_group_group_id(), Bob);
    UserGroupBrowserView* sender = openWindow();
    UserGroupBrowserView* same = openWindow();
    UserGroupBrowserView* other = openWindow();
    ASSERT_TRUE(sender && same && other);
    selectGroup(sender, 1);
    selectGroup(same, 1);
    m_server.clearRequests();

    QStringList groupsOffered;
    QStringList usersPicked;
    ModalDriver driver;
    talvessa::test::ModalAnswer& answer = driver.next();
    answer.press(QStringLiteral("userGroupsRadioButton"))
        .run(talvessa::test::settleStep, QStringLiteral("groups listed"))
        .run([&](QWidget* dialog) {
        groupsOffered = listTexts(dialog, "groupsListWidget");
    });
    pickEveryoneOf(answer, QStringLiteral("Club"));
    answer.run([&](QWidget* dialog) { usersPicked = listTexts(dialog, "selectedUsersListWidget"); })
        .press(QDialogButtonBox::Ok);
    action(sender, "NewUser")->trigger();
    settle();
    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(driver.titles(), (QStringList {"Select Users"}));
    EXPECT_EQ(groupsOffered, (QStringList {"Club", "Friends"}));
    EXPECT_EQ(usersPicked, (QStringList {"Archer, Ann Beth", "Dunn, Dee"}));

    // The picker was told to leave the group out.
    const auto groupSelects = received(op::SelectUserGroup);
    ASSERT_FALSE(groupSelects.empty());
    qelt::data::SelectUserGroupRequest groupSelect;
    ASSERT_TRUE(groupSelect.ParseFromString(groupSelects.back().second));
    EXPECT_EQ(std::vector<int>(groupSelect.exclude_group_id().begin(), groupSelect.exclude_group_id().end()),
        (std::vector<int> {m_team.user_group_group_id()}));

    const auto inserts = received(op::InsertUserGroupUser);
    ASSERT_EQ(inserts.size(), 2u);
    std::vector<int> userIds;
    std::vector<std::string> dates;
    for (const auto& insert : inserts) {
        EXPECT_EQ(insert.first, 1);
        qelt::data::InsertUserGroupUserRequest request;
        ASSERT_TRUE(request.ParseFromString(insert.second));
        const qelt::data::UserGroupUser& member = request.user_group_user();
        EXPECT_EQ(member.user_group().SerializeAsString(), m_team.SerializeAsString());
        EXPECT_TRUE(member.has_user_group_user_description());
        EXPECT_EQ(member.user_group_user_description(), "");
        EXPECT_TRUE(DbTimestamp(member.user_group_user_creation_date()).isValid());
        userIds.push_back(member.user().user_id());
        dates.push_back(member.user_group_user_creation_date());
    }
    // The two inserts travel together, so the server may take them in either order; the windows
    // apply the answers in the order asked (below).
    std::sort(userIds.begin(), userIds.end());
    EXPECT_EQ(userIds, (std::vector<int> {Ann, Dee}));
    EXPECT_EQ(dates[0], dates[1]);

    std::vector<int> stored = m_store->memberIds(m_team.user_group_group_id());
    ASSERT_EQ(stored.size(), 4u);
    std::sort(stored.begin() + 2, stored.end());
    EXPECT_EQ(stored, (std::vector<int> {Bob, Cid, Ann, Dee}));
    for (UserGroupBrowserView* window : {sender, same}) {
        EXPECT_EQ(
            memberTexts(window), (QStringList {"Baker, Bob", "Cole, Cid", "Archer, Ann Beth", "Dunn, Dee"}));
        EXPECT_EQ(modeName(window), "modeUserSelected");
    }
    EXPECT_EQ(memberTexts(other), (QStringList {"Archer, Ann Beth", "Baker, Bob"}));
}

// A picker that is cancelled, or accepted with nobody picked, adds no one.
TEST_F(UserGroupsFixture, PickerWithoutUsersAddsNoOne)
{
    UserGroupBrowserView* window = openWindow();
    ASSERT_NE(window, nullptr);
    for (const auto button : {QDialogButtonBox::Cancel, QDialogButtonBox::Ok}) {
        SCOPED_TRACE(int(button));
        ModalDriver driver;
        talvessa::test::ModalAnswer& answer = driver.next();
        if (button == QDialogButtonBox::Cancel)
            pickEveryoneOf(answer, QStringLiteral("Team"));
        answer.press(button);
        action(window, "NewUser")->trigger();
        settle();
        EXPECT_TRUE(driver.verify());
    }
    EXPECT_TRUE(received(op::InsertUserGroupUser).empty());
    EXPECT_EQ(
        m_store->memberIds(m_friends.user_group_group_id()), (std::vector<int> {Ann, sessionUserId(), Bob}));
    EXPECT_EQ(memberTexts(window), (QStringList {"Archer, Ann Beth", "Baker, Bob"}));
}
