// The user picker against a server that keeps home groups, user groups and their members: the
// two sources, the members offered (never the logged-on user, never an excluded user), the moves
// between the offered and the chosen list, the buttons each mode enables, the dialog and the
// widget embedded in a page.

#include "gui/pickers/selectusersdialog.h"
#include "gui/pickers/selectuserswidget.h"

#include "gui/itemdata.h"
#include "gui/window/accessibility.h"

#include "pickerfixture.h"
#include "support/settle.h"
#include "support/modaldriver.h"
#include "support/records/users.h"
#include "support/slowrows.h"

#include "network/messagedispatcher.h"

#include "opcode.h"
#include "sqlstate.h"
#include "selectgroupkeyreply3.pb.h"
#include "selectgroupkeyrequest3.pb.h"
#include "selectusergroupreply3.pb.h"
#include "selectusergrouprequest3.pb.h"
#include "selectusergroupuserreply3.pb.h"
#include "selectusergroupuserrequest3.pb.h"
#include "selectuserreply3.pb.h"
#include "selectuserrequest3.pb.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

using namespace talvessa::test;

namespace {

// These ids key one shared map, Directory::members, for home groups and user groups alike, and
// both member handlers look their answers up in it. An id used twice, even once in each kind of
// group, would make the later entry replace the earlier one's members, so a new group needs a
// number that none of these nor CrowdGroupId has.
constexpr int EngineeringGroupId = 11;
constexpr int SalesGroupId = 12;
constexpr int FriendsUserGroupId = 31;
constexpr int TeamUserGroupId = 32;

// Home groups Engineering (John, who is logged on, Ann, Bob) and Sales (Bob, Carl); user groups
// Friends (Ann, Dora) and Team (John, Carl).
struct Directory
{
    std::vector<qelt::data::GroupKey> groupKeys;
    std::vector<qelt::data::UserGroup> userGroups;
    // Members of both kinds of group, by group id. A group without an entry here is answered with
    // an empty listing, not with an error.
    std::map<int, std::vector<qelt::data::User>> members;

    // Ann is added before Bob, and Bob before Carl, which is the reverse of how their displayed
    // names sort (Adams, Jones, Smith). The handlers keep this order, so a sorted list in a test
    // shows that the picker did the sorting. Bob is in both home groups and Carl in one group of
    // each kind, which gives the tests their duplicates.
    Directory()
    {
        const qelt::data::User john = user(LoggedOnUserId, "Doe", "John");
        const qelt::data::User ann = user(21, "Smith", "Ann", "Marie");
        const qelt::data::User bob = user(22, "Jones", "Bob");
        const qelt::data::User carl = user(23, "Adams", "Carl", "Young");
        const qelt::data::User dora = user(24, "Brown", "Dora");
        addGroup(EngineeringGroupId, "Engineering", {john, ann, bob});
        addGroup(SalesGroupId, "Sales", {bob, carl});
        addUserGroup(FriendsUserGroupId, "Friends", {ann, dora});
        addUserGroup(TeamUserGroupId, "Team", {john, carl});
    }
    // Appends the group's key record and assigns its members under the same id, so a second call
    // with that id would list the group twice but keep only the later members.
    void addGroup(int id, const std::string& name, const std::vector<qelt::data::User>& users)
    {
        qelt::data::GroupKey key;
        key.mutable_group_key_group()->set_group_id(id);
        key.mutable_group_key_group()->set_group_name(name);
        groupKeys.push_back(key);
        members[id] = users;
    }
    // The owner is written into the record, but the SelectUserGroup handler does not filter by it.
    // A test that cares whose groups were asked for has to look at the request itself.
    void addUserGroup(int id, const std::string& name, const std::vector<qelt::data::User>& users)
    {
        qelt::data::UserGroup group;
        group.set_user_group_group_id(id);
        group.set_user_group_user_id(LoggedOnUserId);
        group.set_user_group_name(name);
        userGroups.push_back(group);
        members[id] = users;
    }
};

class SelectUsersTest : public PickerFixture<SelectUsersDialog, SelectUsersWidget>
{
protected:
    void serve() override { serveDirectory(Directory()); }

    // The server lists groups and members from the directory, leaving out what is excluded.
    void serveDirectory(const Directory& directory)
    {
        // Each handler captures its own copy of the directory. The callers pass a temporary or a
        // local that is gone when the requests arrive, so a capture by reference would dangle.
        // This handler ignores its request and lists every home group.
        m_server.setHandler(common::opcode::SelectGroupKey, [directory](const ServerRequest&) {
            qelt::data::SelectGroupKeyReply reply;
            for (const auto& key : directory.groupKeys)
                *reply.add_group_key() = key;
            return ServerReply::ok(reply.SerializeAsString());
        });
        // Only the excluded group ids narrow this answer. The groups come back in the order they
        // were added.
        m_server.setHandler(common::opcode::SelectUserGroup, [directory](const ServerRequest& request) {
            qelt::data::SelectUserGroupRequest select;
            select.ParseFromString(request.payload);
            const std::set<int> excluded(select.exclude_group_id().begin(), select.exclude_group_id().end());
            qelt::data::SelectUserGroupReply reply;
            for (const auto& group : directory.userGroups)
                if (!excluded.count(group.user_group_group_id()))
                    *reply.add_user_group() = group;
            return ServerReply::ok(reply.SerializeAsString());
        });
        // The handler leaves out just the ids the request names. John is a member of Engineering,
        // so he would turn up in the offered list if the picker stopped excluding the logged-on
        // user itself.
        m_server.setHandler(common::opcode::SelectUser, [directory](const ServerRequest& request) {
            qelt::data::SelectUserRequest select;
            select.ParseFromString(request.payload);
            const std::set<int> excluded(select.exclude_user_id().begin(), select.exclude_user_id().end());
            qelt::data::SelectUserReply reply;
            const auto found = directory.members.find(select.user_group_id());
            if (found != directory.members.end())
                for (const auto& member : found->second)
                    if (!excluded.count(member.user_id()))
                        *reply.add_user() = member;
            return ServerReply::ok(reply.SerializeAsString());
        });
        // Same lookup as for SelectUser, but each member travels inside a user group membership
        // record, of which only the user part is filled. The request's exclude_session_user_id
        // flag has no effect here, so a test must check it on the request.
        m_server.setHandler(common::opcode::SelectUserGroupUser, [directory](const ServerRequest& request) {
            qelt::data::SelectUserGroupUserRequest select;
            select.ParseFromString(request.payload);
            const std::set<int> excluded(select.exclude_user_id().begin(), select.exclude_user_id().end());
            qelt::data::SelectUserGroupUserReply reply;
            const auto found = directory.members.find(select.user_group_user_user_group_group_id());
            if (found != directory.members.end())
                for (const auto& member : found->second)
                    if (!excluded.count(member.user_id()))
                        *reply.add_user_group_user()->mutable_user() = member;
            return ServerReply::ok(reply.SerializeAsString());
        });
    }

    QListWidget* groups() const { return list("groupsListWidget"); }
    QListWidget* unselected() const { return list("unselectedUsersListWidget"); }
    QListWidget* selected() const { return list("selectedUsersListWidget"); }
    QRadioButton* radio(const char* name) const { return child<QRadioButton>(m_dialog.get(), name); }
};

// Checks the picker before init(): no source is checked and nothing can be moved. The mode numbers
// are pinned by value as well, so renumbering a mode fails here even if its name stays.
TEST_F(SelectUsersTest, ANewPickerHasNoSourceAndEveryMoveDisabled)
{
    EXPECT_EQ(m_dialog->windowTitle(), "Select Users");
    EXPECT_FALSE(radio("homeGroupsRadioButton")->isChecked());
    EXPECT_FALSE(radio("userGroupsRadioButton")->isChecked());
    EXPECT_EQ(accessibility::withoutMnemonic(radio("homeGroupsRadioButton")->text()), "Home Groups");
    EXPECT_EQ(accessibility::withoutMnemonic(radio("userGroupsRadioButton")->text()), "My Groups");
    // As high as the user's font makes its text, never a fixed number of pixels.
    EXPECT_EQ(radio("homeGroupsRadioButton")->maximumHeight(), QWIDGETSIZE_MAX);
    // A Fixed vertical policy holds the button at its size hint, which follows the font. With the
    // maximum left at QWIDGETSIZE_MAX nothing caps that height, so larger text is not cut off.
    EXPECT_EQ(radio("homeGroupsRadioButton")->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    // The six flags stand for Include, Include All, Add, Add All, Remove and Remove All, in that
    // order, here and in every later comparison.
    EXPECT_EQ(enabledButtons(), std::vector<bool>(6, false));
    EXPECT_EQ(m_widget->modeHomeGroupsListed, 1);
    EXPECT_EQ(m_widget->modeUserGroupsListed, 2);
    EXPECT_EQ(m_widget->modeNoSelected, 11);
    EXPECT_EQ(m_widget->modeSelectedListed, 12);
}

// Tab goes column by column as they stand: the sources above the groups, each list, then the two
// buttons under it.
TEST_F(SelectUsersTest, TabRunsThroughEachColumnAsItStands)
{
    EXPECT_EQ(namedFocusChain(),
        QStringList({"homeGroupsRadioButton", "userGroupsRadioButton", "groupsListWidget", "includePushButton",
            "includeAllPushButton", "unselectedUsersListWidget", "addPushButton", "addAllPushButton",
            "selectedUsersListWidget", "removePushButton", "removeAllPushButton", "buttonBox"}));
}

TEST_F(SelectUsersTest, InitListsTheHomeGroupsOfTheLoggedOnUser)
{
    m_dialog->init();
    settle();

    EXPECT_TRUE(radio("homeGroupsRadioButton")->isChecked());
    EXPECT_FALSE(radio("userGroupsRadioButton")->isChecked());
    EXPECT_EQ(listTexts(groups()), QStringList({"Engineering", "Sales"}));
    EXPECT_EQ(groups()->item(0)->type(), GroupItemType);
    EXPECT_EQ(groups()->item(0)->data(GroupRole).value<qelt::data::Group>().group_id(), EngineeringGroupId);
    // Include All needs only listed groups, so it is on. Include waits for a highlighted group,
    // and the four move buttons stay off while both user lists are empty.
    EXPECT_EQ(enabledButtons(), std::vector<bool>({false, true, false, false, false, false}));
    EXPECT_EQ(m_modes.back(), m_widget->modeHomeGroupsListed);
    const auto requests = received<qelt::data::SelectGroupKeyRequest>(common::opcode::SelectGroupKey);
    ASSERT_EQ(requests.size(), 1u);
    // Comparing the whole serialized message also catches a field that should not have been set,
    // which a check of the user id alone would miss.
    qelt::data::SelectGroupKeyRequest expected;
    expected.set_group_key_user_id(LoggedOnUserId);
    EXPECT_EQ(requests[0].SerializeAsString(), expected.SerializeAsString());
}

// Includes both home groups and checks what is asked for and what is offered. With nobody excluded
// the server sends Ann and Bob for Engineering, then Bob and Carl for Sales: four records, of
// which three users are offered, because Bob is taken once.
TEST_F(SelectUsersTest, TheLoggedOnUserAndTheExcludedUsersAreNeverOffered)
{
    const struct
    {
        const char* name;
        std::vector<int> excluded;
        QStringList offered;
    } cases[] = {
        {"nobody excluded", {}, {"Adams, Carl Young", "Jones, Bob", "Smith, Ann Marie"}},
        {"Bob excluded", {22}, {"Adams, Carl Young", "Smith, Ann Marie"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh dialog for each case keeps the exclusions of one case out of the next; the
        // fixture's own dialog is not used here.
        SelectUsersDialog dialog(nullptr);
        for (const int id : c.excluded)
            dialog.addExcludedUser(id);
        auto* widget = dialog.findChild<SelectUsersWidget*>();
        // Requests gather on the shared server, so they are cleared to let the count below cover
        // this case only.
        m_server.clearRequests();
        dialog.init();
        settle();

        widget->includeAll();
        settle();

        EXPECT_EQ(listTexts(child<QListWidget>(&dialog, "unselectedUsersListWidget")), c.offered);
        const auto requests = received<qelt::data::SelectUserRequest>(common::opcode::SelectUser);
        // One member request goes out for each home group, Engineering and Sales.
        ASSERT_EQ(requests.size(), 2u);
        for (const auto& request : requests) {
            // The logged-on user comes first in the exclusions and the host's ids follow in any
            // order. In the second case the list is LoggedOnUserId, then 22. The size is asserted
            // first because the checks below read element 0 and step past it.
            ASSERT_GE(request.exclude_user_id_size(), 1);
            EXPECT_EQ(request.exclude_user_id(0), LoggedOnUserId);
            EXPECT_EQ(std::set<int>(request.exclude_user_id().begin() + 1, request.exclude_user_id().end()),
                std::set<int>(c.excluded.begin(), c.excluded.end()));
            EXPECT_EQ(request.id_enum_case(), qelt::data::SelectUserRequest::kUserGroupId);
        }
    }
}

// Excludes one user group and one user, then walks the second source. Team is left out of the
// groups, and of the Friends members Ann and Dora only Ann is offered, as 24 is Dora.
TEST_F(SelectUsersTest, MyGroupsListsTheUsersOwnGroupsButTheExcludedOnes)
{
    m_dialog->addExcludedUserGroup(TeamUserGroupId);
    m_dialog->addExcludedUser(24);
    m_dialog->init();
    settle();

    radio("userGroupsRadioButton")->click();
    settle();

    EXPECT_TRUE(radio("userGroupsRadioButton")->isChecked());
    EXPECT_FALSE(radio("homeGroupsRadioButton")->isChecked());
    EXPECT_EQ(listTexts(groups()), QStringList({"Friends"}));
    EXPECT_EQ(groups()->item(0)->type(), UserGroupItemType);
    EXPECT_EQ(m_modes.back(), m_widget->modeUserGroupsListed);
    const auto groupRequests = received<qelt::data::SelectUserGroupRequest>(common::opcode::SelectUserGroup);
    ASSERT_EQ(groupRequests.size(), 1u);
    EXPECT_EQ(groupRequests[0].user_group_user_id(), LoggedOnUserId);
    // The exclusion has to be in the request, since it is the server that drops the group.
    EXPECT_EQ(texts(groupRequests[0].exclude_group_id()), std::vector<int> {TeamUserGroupId});

    highlight(groups(), "Friends");
    push("includePushButton")->click();
    settle();

    EXPECT_EQ(listTexts(unselected()), QStringList({"Smith, Ann Marie"}));
    const auto memberRequests
        = received<qelt::data::SelectUserGroupUserRequest>(common::opcode::SelectUserGroupUser);
    ASSERT_EQ(memberRequests.size(), 1u);
    EXPECT_EQ(memberRequests[0].user_group_user_user_group_group_id(), FriendsUserGroupId);
    EXPECT_EQ(texts(memberRequests[0].exclude_user_id()), (std::vector<int> {LoggedOnUserId, 24}));
    // The logged-on user is kept out by the id in the list above, not by this flag.
    EXPECT_FALSE(memberRequests[0].exclude_session_user_id());
}

// Carl is chosen before anything is listed. Engineering then offers Ann and Bob; Include All takes
// the remaining group, Sales, whose members are Bob, already offered, and Carl, already chosen.
// Neither list may change, yet Sales still leaves the groups.
TEST_F(SelectUsersTest, AUserOfferedOrChosenIsNotOfferedAgain)
{
    m_dialog->addUser(user(23, "Adams", "Carl", "Young"));
    m_dialog->init();
    settle();
    highlight(groups(), "Engineering");
    push("includePushButton")->click();
    settle();
    EXPECT_EQ(listTexts(unselected()), QStringList({"Jones, Bob", "Smith, Ann Marie"}));

    push("includeAllPushButton")->click();
    settle();

    EXPECT_EQ(listTexts(unselected()), QStringList({"Jones, Bob", "Smith, Ann Marie"}));
    EXPECT_EQ(listTexts(selected()), QStringList({"Adams, Carl Young"}));
    EXPECT_EQ(groups()->count(), 0);
    // Nobody new was offered: Add All keeps the state the first listing gave it.
    EXPECT_EQ(enabledButtons(), std::vector<bool>({false, false, false, true, false, true}));
}

// An included group leaves the group list while its members enter the offered list, so it cannot
// be included twice from one listing. Listing the source again restores the group and empties the
// offer.
TEST_F(SelectUsersTest, IncludeOffersTheMembersAndDropsTheGroupsIncluded)
{
    m_dialog->init();
    settle();
    highlight(groups(), "Sales");
    EXPECT_TRUE(push("includePushButton")->isEnabled());

    push("includePushButton")->click();
    settle();

    EXPECT_EQ(listTexts(groups()), QStringList({"Engineering"}));
    EXPECT_EQ(listTexts(unselected()), QStringList({"Adams, Carl Young", "Jones, Bob"}));
    EXPECT_EQ(unselected()->item(0)->type(), UserItemType);
    EXPECT_EQ(unselected()->item(0)->data(UserRecordRole).value<qelt::data::User>().user_id(), 23);
    EXPECT_EQ(enabledButtons(), std::vector<bool>({false, true, false, true, false, false}));

    // The group comes back only with its source.
    radio("homeGroupsRadioButton")->click();
    settle();
    EXPECT_EQ(listTexts(groups()), QStringList({"Engineering", "Sales"}));
    EXPECT_EQ(unselected()->count(), 0);
}

// Walks one user, then all, through both lists and checks the buttons after each step. No settle()
// follows the moves: with this few rows a move is finished when click() returns, unlike in the
// mid-move tests below.
TEST_F(SelectUsersTest, AddAndRemoveMoveUsersAndEnableTheirButtons)
{
    m_dialog->init();
    settle();
    push("includeAllPushButton")->click();
    settle();

    highlight(unselected(), "Jones, Bob");
    EXPECT_EQ(enabledButtons(), std::vector<bool>({false, false, true, true, false, false}));
    push("addPushButton")->click();
    EXPECT_EQ(listTexts(selected()), QStringList({"Jones, Bob"}));
    EXPECT_EQ(listTexts(unselected()), QStringList({"Adams, Carl Young", "Smith, Ann Marie"}));
    // The highlighted row has left the offered list, so Add goes off again, while Add All stays on
    // for the two users still there.
    EXPECT_EQ(enabledButtons(), std::vector<bool>({false, false, false, true, false, true}));

    highlight(selected(), "Jones, Bob");
    EXPECT_EQ(enabledButtons(), std::vector<bool>({false, false, false, true, true, true}));
    push("removePushButton")->click();
    EXPECT_EQ(selected()->count(), 0);
    EXPECT_EQ(listTexts(unselected()), QStringList({"Adams, Carl Young", "Jones, Bob", "Smith, Ann Marie"}));
    EXPECT_EQ(enabledButtons(), std::vector<bool>({false, false, false, true, false, false}));

    push("addAllPushButton")->click();
    EXPECT_EQ(unselected()->count(), 0);
    EXPECT_EQ(enabledButtons(), std::vector<bool>({false, false, false, false, false, true}));
    std::vector<int> ids;
    const qelt::data::Users chosen = m_dialog->selectedUsers();
    for (const auto& one : chosen.user())
        ids.push_back(one.user_id());
    // The result follows the displayed names, Adams, Jones, Smith. That happens to be descending
    // by id, so a result ordered by id ascending would fail.
    EXPECT_EQ(ids, (std::vector<int> {23, 22, 21}));

    push("removeAllPushButton")->click();
    EXPECT_EQ(selected()->count(), 0);
    EXPECT_EQ(unselected()->count(), 3);
    EXPECT_EQ(enabledButtons(), std::vector<bool>({false, false, false, true, false, false}));
}

// Dora belongs to no home group, so she can be in the offered list only because she was removed
// from the chosen one. Listing the source again must therefore drop her.
TEST_F(SelectUsersTest, ARemovedUserStaysOfferedUntilTheSourceIsChosenAgain)
{
    m_dialog->addUser(user(24, "Brown", "Dora"));
    m_dialog->init();
    settle();
    highlight(selected(), "Brown, Dora");
    push("removePushButton")->click();
    EXPECT_EQ(listTexts(unselected()), QStringList({"Brown, Dora"}));
    EXPECT_EQ(m_modes.back(), m_widget->modeUnselectedListed);

    // This source has been checked since init(), so the click does not toggle the button. The
    // picker must list again on the click itself; reacting to a change of the checked state would
    // leave Dora in place.
    radio("homeGroupsRadioButton")->click();
    settle();

    EXPECT_EQ(unselected()->count(), 0);
    EXPECT_EQ(listTexts(groups()), QStringList({"Engineering", "Sales"}));
}

TEST_F(SelectUsersTest, AddingAUserAlreadyChosenChangesNothing)
{
    m_widget->addUser(user(21, "Smith", "Ann"));
    EXPECT_EQ(m_modes.back(), m_widget->modeSelectedListed);
    // Emptied so that any mode announced by the second addUser() would show up.
    m_modes.clear();

    m_widget->addUser(user(21, "Smith-Jones", "Annie"));

    EXPECT_TRUE(m_modes.empty());
    EXPECT_EQ(listTexts(selected()), QStringList({"Smith, Ann"}));
    // A user is matched by id alone, which is why blank names are enough here and why the renamed
    // record above was ignored. Being chosen does not count as being included.
    EXPECT_TRUE(m_widget->isUserAdded(user(21, "", "")));
    EXPECT_FALSE(m_widget->isUserIncluded(user(21, "", "")));
}

// The two sources behave differently when the server cannot be reached. Home groups leave the
// picker in its initial state with every button off; user groups still go on to their listed mode,
// with an empty list and Include All enabled.
TEST_F(SelectUsersTest, ASourceThatFailsToListKeepsTheControlsOrMovesOn)
{
    MessageDispatcher::setServerPort(TestServer::unusedPort());

    m_dialog->init();
    settle();
    // It is allowed that no mode was announced at all, so emptiness is tested before back(), which
    // is undefined on an empty vector.
    EXPECT_TRUE(m_modes.empty() || m_modes.back() == m_widget->modeInitial);
    EXPECT_EQ(enabledButtons(), std::vector<bool>(6, false));
    EXPECT_EQ(groups()->count(), 0);

    radio("userGroupsRadioButton")->click();
    settle();
    EXPECT_EQ(m_modes.back(), m_widget->modeUserGroupsListed);
    EXPECT_EQ(groups()->count(), 0);
    EXPECT_TRUE(push("includeAllPushButton")->isEnabled());
}

// A listing the server refuses says so over the list it was for rather than look like a group
// without members; the list listed before it stays as it was.
TEST_F(SelectUsersTest, ARefusedListingIsToldOverItsList)
{
    // Lists a source, then includes one of its groups. It does not wait for the members, as the
    // loop settles after each act. The case table's functions hold this lambda by reference, which
    // is sound because both live until the test ends.
    const auto include = [this](const char* source, const char* group) {
        radio(source)->click();
        ASSERT_TRUE(settle());
        highlight(groups(), QString::fromLatin1(group));
        push("includePushButton")->click();
    };
    const struct
    {
        const char* name;
        int opcode;
        std::function<void()> act;
        const char* refusedList;
        const char* listedList;
        // What the other list must still show. An included group leaves the groups even when its
        // members are refused, so after Engineering only Sales is left, and after Friends only
        // Team.
        QStringList listed;
    } cases[] = {
        {"home groups", common::opcode::SelectGroupKey, [this] { m_dialog->init(); }, "groupsListWidget",
            "unselectedUsersListWidget", {}},
        {"own groups", common::opcode::SelectUserGroup, [this] { radio("userGroupsRadioButton")->click(); },
            "groupsListWidget", "unselectedUsersListWidget", {}},
        {"members of a home group", common::opcode::SelectUser,
            [&include] { include("homeGroupsRadioButton", "Engineering"); }, "unselectedUsersListWidget",
            "groupsListWidget", {"Sales"}},
        {"members of an own group", common::opcode::SelectUserGroupUser,
            [&include] { include("userGroupsRadioButton", "Friends"); }, "unselectedUsersListWidget",
            "groupsListWidget", {"Team"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the home groups listed.
        m_dialog->init();
        ASSERT_TRUE(settle());
        // The refusal is set after the first listing has settled, or that init() would use it up
        // in the home groups case. It goes by opcode, so in the two member cases the source
        // listing inside the act passes and the member request is the one refused.
        m_server.refuseNext(c.opcode, *common::sqlstate::pack("42501"));

        c.act();
        ASSERT_TRUE(settle());

        expectRefusalToldOver(c.refusedList, c.listedList, c.listed);
    }
}

// Unlike the document picker, whose Ok stays disabled until something is chosen, this one accepts
// an empty choice, and its host has to cope with no users.
TEST_F(SelectUsersTest, OkIsAcceptedWithNobodyChosen)
{
    m_dialog->hide();
    m_dialog->init();
    settle();
    ModalDriver driver;
    driver.next().press(QDialogButtonBox::Ok);

    EXPECT_EQ(m_dialog->exec(), QDialog::Accepted);

    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(m_dialog->selectedUsers().user_size(), 0);
}

// Switches to the user groups first, so that Reset has a source to change back. Dora, chosen
// beforehand, must survive both the reset and the final Cancel: cancelling only changes the
// dialog's result and does not clear the choice.
TEST_F(SelectUsersTest, ResetListsTheHomeGroupsAgainAndKeepsTheChosenUsers)
{
    m_dialog->hide();
    m_dialog->addUser(user(24, "Brown", "Dora"));
    m_dialog->init();
    settle();
    // The steps are queued before exec(), which blocks this function in its own event loop until
    // the dialog closes. The settle step after Reset lets the new listing arrive before the groups
    // are checked.
    ModalDriver driver;
    driver.next()
        .run(
            [this](QWidget*) {
                radio("userGroupsRadioButton")->click();
                settle();
            },
            "My Groups")
        .press(QDialogButtonBox::Reset)
        .run([](QWidget*) { settle(); }, "listed again")
        .run(
            [this](QWidget*) {
                EXPECT_TRUE(radio("homeGroupsRadioButton")->isChecked());
                EXPECT_EQ(listTexts(groups()), QStringList({"Engineering", "Sales"}));
            },
            "home groups again")
        .press(QDialogButtonBox::Cancel);

    EXPECT_EQ(m_dialog->exec(), QDialog::Rejected);

    EXPECT_TRUE(driver.verify());
    ASSERT_EQ(m_dialog->selectedUsers().user_size(), 1);
    EXPECT_EQ(m_dialog->selectedUsers().user(0).user_id(), 24);
}

// A home group of a few hundred members besides the directory's own, each user who enters the
// selected list costing a millisecond: Add All goes over many turns, and the user acts while it
// does. The moves are the document picker's, whose own table covers every act; here the user
// picker's Ok and Remove All.
class SelectUsersMidMoveTest : public SelectUsersTest, public ::testing::WithParamInterface<bool>
{
protected:
    static constexpr int Members = 300;
    static constexpr int CrowdGroupId = 13;

    void serve() override
    {
        Directory directory;
        std::vector<qelt::data::User> crowd;
        // Ids rise while names jump about: 7919 % 300 is 119, so the first names end in 1000,
        // 1119, 1238 and 1057. Since 7919 and 300 have no common factor, each of the 300 names
        // occurs once, and all have four digits, so text order equals number order.
        for (int index = 0; index < Members; ++index)
            crowd.push_back(
                user(1000 + index, "Member " + std::to_string(1000 + (index * 7919) % Members), "Pat"));
        directory.addGroup(CrowdGroupId, "Crowd", crowd);
        // The handlers copy the directory, so this local may go out of scope. The three smaller
        // users of the home groups remain in it beside the crowd.
        serveDirectory(directory);
    }
};

// Ok mid-move (the parameter true) returns every user, never half; Remove All mid-move offers
// every user again, each once, in name order.
TEST_P(SelectUsersMidMoveTest, TheListsEndWholeSortedAndApart)
{
    const bool okMidMove = GetParam();
    m_dialog->hide();
    m_dialog->init();
    ASSERT_TRUE(settle());
    push("includeAllPushButton")->click();
    ASSERT_TRUE(settle());
    const QStringList offered = listTexts(unselected());
    // John is excluded and Bob counts once although two groups hold him, which makes 303. The list
    // taken here, already in name order, is the yardstick for the final check.
    ASSERT_EQ(offered.size(), Members + 3) << "the crowd, Ann, Bob and Carl";
    // Attached only once the offer is complete, and only to the selected list, so the listing runs
    // at full speed and just the rows entering that list are slowed. It has to stay alive until
    // the dialog has closed.
    const SlowRows slow(selected()->model());

    ModalDriver driver;
    ModalAnswer& answer = driver.next().run(
        [this, okMidMove](QWidget*) {
            push("addAllPushButton")->click();
            // Together these two checks prove that the move is part done when the next button is
            // pressed. Without them a move that finished within the click would let the test pass
            // without testing anything mid-move.
            ASSERT_GT(selected()->count(), 0) << "the first rows move at once";
            ASSERT_GT(unselected()->count(), 0) << "the move goes over several turns";
            if (okMidMove)
                child<QDialogButtonBox>(m_dialog.get(), "buttonBox")->button(QDialogButtonBox::Ok)->click();
            else
                push("removeAllPushButton")->click();
        },
        "add all, then act while it moves");
    // Ok closes the dialog by itself once the move is over, so that case needs no further step.
    // After Remove All the dialog is still open; it must settle first and then be cancelled, or
    // exec() would not return.
    if (!okMidMove)
        answer.run([](QWidget*) { ASSERT_TRUE(settle()); }, "settle").press(QDialogButtonBox::Cancel);

    EXPECT_EQ(m_dialog->exec(), okMidMove ? QDialog::Accepted : QDialog::Rejected);
    EXPECT_TRUE(driver.verify());
    ASSERT_TRUE(settle());

    // Comparing with the list taken before the move checks order, loss and duplicates at once. The
    // other list must be empty, so no user is in both.
    EXPECT_EQ(listTexts(okMidMove ? selected() : unselected()), offered);
    EXPECT_EQ((okMidMove ? unselected() : selected())->count(), 0);
    EXPECT_EQ(m_dialog->selectedUsers().user_size(), okMidMove ? offered.size() : 0);
}

INSTANTIATE_TEST_SUITE_P(Acts, SelectUsersMidMoveTest, ::testing::Values(true, false),
    [](const ::testing::TestParamInfo<bool>& info) {
        // The names become part of the test names, for which the framework accepts only letters,
        // digits and underscores.
        return info.param ? "OkMidMove" : "RemoveAllMidAddAll";
    });

// A page that embeds the widget, as the key wizards' user pages do.
class UserPage : public QWidget
{
public:
    UserPage()
        : m_picker(new SelectUsersWidget(this))
    {
        // Installing the layout makes the page the parent of the widgets in it, so the controls
        // are the page's children and not the picker's. The connection is made before init() runs,
        // so the page sees the first listing's mode too.
        setLayout(m_picker->getLayout());
        // Records whether anybody is chosen, but only when a source has been listed or the chosen
        // list has become empty or filled. Other modes, such as those for a highlighted row, add
        // no entry.
        QObject::connect(m_picker, &SelectUsersWidget::setMode, this, [this](int mode) {
            if (mode == m_picker->modeHomeGroupsListed || mode == m_picker->modeUserGroupsListed
                || mode == m_picker->modeNoSelected || mode == m_picker->modeSelectedListed)
                completeness.push_back(!m_picker->selectedItems().isEmpty());
        });
    }

    SelectUsersWidget* m_picker;
    std::vector<bool> completeness;
};

// With Bob (22) excluded, the two home groups offer Carl and Ann. The single entry after init()
// shows that listing a source announces one mode the page listens to, and that nobody is chosen
// yet.
TEST_F(SelectUsersTest, AnEmbeddingPageFollowsTheSelectedItems)
{
    UserPage page;
    page.show();
    page.m_picker->addExcludedUser(22);
    page.m_picker->init();
    settle();
    EXPECT_EQ(page.completeness, std::vector<bool> {false});

    page.m_picker->includeAll();
    settle();
    page.m_picker->addAll();

    // These are all the chosen rows, highlighted or not: nothing is highlighted in this test, yet
    // both users are returned, in name order.
    const QList<QListWidgetItem*> items = page.m_picker->selectedItems();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->data(UserRecordRole).value<qelt::data::User>().user_id(), 23);
    EXPECT_EQ(items[1]->data(UserRecordRole).value<qelt::data::User>().user_id(), 21);
    EXPECT_TRUE(page.completeness.back());

    page.m_picker->removeAll();
    // Only the last entry counts here, so the page ends up incomplete however many modes the
    // removal announces on the way.
    EXPECT_FALSE(page.completeness.back());
    EXPECT_TRUE(page.m_picker->selectedItems().isEmpty());
    // The page's own layout holds the picker's controls.
    EXPECT_EQ(page.findChild<QListWidget*>("selectedUsersListWidget")->parentWidget(), &page);
}

} // namespace
