/*
 * Fills a picker of three lists: groups as the source, the users on offer and the users chosen. A
 * radio button click or init() empties the first two lists and asks for one source; including a
 * group asks for its members, which then join the users on offer. Each row carries its whole
 * record under a role, and later includes and the final result are read back from there. Answers
 * come after the asking method has returned, so rows, duplicate checks and mode changes all belong
 * to the callbacks.
 */
#include "selectuserswidget.h"

#include "gui/window/directexchange.h"
#include "listselection_p.h"
#include "gui/itemdata.h"
#include "gui/itemicons.h"
#include "gui/linguist.h"
#include "gui/utils.h"
#include "gui/window/panenotice.h"

#include "core/lib/registry.h"

#include "opcode.h"
#include "selectgroupkeyreply3.pb.h"
#include "selectgroupkeyrequest3.pb.h"
#include "selectusergroupreply3.pb.h"
#include "selectusergrouprequest3.pb.h"
#include "selectusergroupuserreply3.pb.h"
#include "selectusergroupuserrequest3.pb.h"
#include "selectuserreply3.pb.h"
#include "selectuserrequest3.pb.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>

namespace {

const AbstractSelectionWidget::Traits userPicker {"groupsListWidget", "unselectedUsersListWidget",
    "selectedUsersListWidget",
    {":icons/32x32/users_right.png", ":icons/32x32/users4_right.png", ":icons/32x32/users_add.png",
        ":icons/32x32/users4_add.png", ":icons/32x32/users_delete.png", ":icons/32x32/users4_delete.png"},
    AbstractSelectionWidget::AfterInclude::AnnounceWhenGrown};

// Radio buttons and labels keep the size their text and icon need, in the user's font.
void fixSize(QWidget* widget)
{
    widget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Read from the registry on each call, so a request names whoever is logged on when it is built.
int loggedOnUserId()
{
    return Registry::instance()->getUser().user_id();
}

// A listing of members leaves out the logged-on user first, then the excluded users.
template <typename Request> void excludeUsers(Request& request, const QSet<int>& excluded)
{
    // With user 3 logged on and 7 and 9 excluded, the request carries 3 first, then 7 and 9 in
    // whatever order the QSet yields them.
    request.add_exclude_user_id(loggedOnUserId());
    for (const int userId : excluded)
        request.add_exclude_user_id(userId);
}

} // namespace

// The mode numbers are set in the initializer list because the table given to startModes() is
// keyed by them.
SelectUsersWidget::SelectUsersWidget(QWidget* parent)
    : AbstractSelectionWidget(userPicker, parent)
    , modeHomeGroupsListed(sourceMode(SourceFirst))
    , modeUserGroupsListed(sourceMode(SourceSecond))
    , modeNoGroupHighlighted(sourceMode(SourceNoneHighlighted))
    , modeGroupHighlighted(sourceMode(SourceHighlighted))
    , modeGroupsIncluded(sourceMode(SourceIncluded))
    , modeAllGroupsIncluded(sourceMode(SourceAllIncluded))
    , m_homeGroupsRadioButton(new QRadioButton(Linguist::tr("HomeGroups"), this))
    , m_userGroupsRadioButton(new QRadioButton(Linguist::tr("UserGroups"), this))
{
    // The focus chain runs through the radio buttons, the lists, then the push buttons.
    createLists();
    createButtonsAndLabels(tr("UnselectedUsers"), tr("SelectedUsers"));
    // Needs both lists from createLists(). addUser() and isUserIncluded() go through m_lists, so
    // no user can be added or looked up before this line.
    m_lists = listselection::newTransferLists(this, m_unselectedList, m_selectedList, UserRecordRole,
        &SelectUsersWidget::addUser, &SelectUsersWidget::includeUser);
    m_sourceList->setAccessibleName(tr("GroupsName"));
    m_homeGroupsRadioButton->setObjectName(QStringLiteral("homeGroupsRadioButton"));
    m_userGroupsRadioButton->setObjectName(QStringLiteral("userGroupsRadioButton"));

    // Home and Mine name the extra widgets in the order in which the radio buttons end the
    // startModes() call; swapping one order without the other would check the wrong button.
    enum : unsigned { Home = FirstExtra, Mine = SecondExtra };
    // The rows in which this table differs from the document picker's: the radio buttons show
    // the source listed, and a highlight enables both moves of its list.
    startModes(
        {
            {modeInitial, Home | Mine, "checked", false},
            {modeHomeGroupsListed, Home, "checked", true},
            {modeHomeGroupsListed, Mine, "checked", false},
            {modeHomeGroupsListed, Include, "enabled", false},
            {modeHomeGroupsListed, IncludeAll, "enabled", true},
            {modeHomeGroupsListed, Add | AddAll, "enabled", false},
            {modeUserGroupsListed, Home, "checked", false},
            {modeUserGroupsListed, Mine, "checked", true},
            {modeUserGroupsListed, Include, "enabled", false},
            {modeUserGroupsListed, IncludeAll, "enabled", true},
            {modeUserGroupsListed, Add | AddAll, "enabled", false},
            {modeUnselectedListed, AddAll, "enabled", true},
            {modeUnselectedHighlighted, Add | AddAll, "enabled", true},
            {modeSelectedHighlighted, Remove | RemoveAll, "enabled", true},
        },
        {m_homeGroupsRadioButton, m_userGroupsRadioButton});

    // A fixed policy holds a widget to its current size hint, so the icons set further down still
    // get their room.
    fixSize(m_homeGroupsRadioButton);
    fixSize(m_userGroupsRadioButton);
    fixSize(m_unselectedLabel);
    fixSize(m_selectedLabel);
    m_homeGroupsRadioButton->setIcon(itemicons::icon(QStringLiteral(":icons/32x32/houses.png")));
    m_userGroupsRadioButton->setIcon(itemicons::icon(QStringLiteral(":icons/32x32/users_star.png")));

    // Only clicks start a query; the mode table checking a button does not.
    connect(m_homeGroupsRadioButton, &QRadioButton::clicked, this, &SelectUsersWidget::selectHomeGroups);
    connect(m_userGroupsRadioButton, &QRadioButton::clicked, this, &SelectUsersWidget::selectUserGroups);
    connect(m_sourceList, &QListWidget::itemSelectionChanged, this,
        &SelectUsersWidget::userGroupsListWidgetItemSelectionChanged);
    connect(m_unselectedList, &QListWidget::itemSelectionChanged, this,
        &SelectUsersWidget::unselectedUsersListWidgetItemSelectionChanged);
    connect(m_selectedList, &QListWidget::itemSelectionChanged, this,
        &SelectUsersWidget::selectedUsersListWidgetItemSelectionChanged);

    auto* sourceRow = new QHBoxLayout;
    sourceRow->addWidget(m_homeGroupsRadioButton);
    sourceRow->addWidget(m_userGroupsRadioButton);
    // The stretch takes the spare width, which keeps the two radio buttons side by side.
    sourceRow->addStretch();
    layOutColumns(sourceRow, m_unselectedLabel, m_selectedLabel);
}

SelectUsersWidget::~SelectUsersWidget() = default;

// Only member requests built afterwards read this set: rows already on offer stay, and addUser()
// does not consult it.
void SelectUsersWidget::addExcludedUser(int userId)
{
    m_excludedUsers.insert(userId);
}

// Read by selectUserGroups() alone, when it builds its request; the listing of home groups does
// not use it.
void SelectUsersWidget::addExcludedUserGroup(int userGroupId)
{
    m_excludedUserGroups.insert(userGroupId);
}

namespace {

// A row of the unselected or the selected list: the user's alphabetical name.
QListWidgetItem* userItem(const qelt::data::User& user)
{
    QListWidgetItem* item = listselection::newItem(QStringLiteral(":icons/32x32/user.png"), UserItemType,
        utils::GetAlphabeticalName(user.user_first_name(), user.user_middle_name(), user.user_last_name()),
        UserRecordRole, QVariant::fromValue(user));
    // Users are told apart by this id and not by the name shown, so two users of the same name can
    // each have a row.
    ListItemIdIndex::setId(item, user.user_id());
    return item;
}

} // namespace

bool SelectUsersWidget::isUserAdded(const qelt::data::User& user) const
{
    return m_lists->isSelected(UserItemType, user.user_id());
}

bool SelectUsersWidget::isUserIncluded(const qelt::data::User& user) const
{
    return m_lists->isOffered(UserItemType, user.user_id());
}

void SelectUsersWidget::addUser(const qelt::data::User& user)
{
    // Asked before the item is made, so a repeated user leaves no unowned item behind. Only the
    // selected list is checked, not the users on offer.
    if (isUserAdded(user))
        return;
    chooseItem(userItem(user));
}

// Does not itself look for a row with the same id; includeMembers() asks both lists before it
// calls this.
void SelectUsersWidget::includeUser(const qelt::data::User& user)
{
    offerItem(userItem(user));
}

qelt::data::Users SelectUsersWidget::selectedUsers() const
{
    return listselection::recordsIn(selectedItems(), UserRecordRole, &qelt::data::Users::add_user);
}

// Serves both kinds of group: recordsOf picks the repeated field out of the reply, and userOf gets
// the User from one record, which is the record itself for a home group and its user() for a user
// group.
template <typename Request, typename RecordsOf, typename UserOf>
void SelectUsersWidget::includeMembers(
    const Request& request, RecordsOf recordsOf, UserOf userOf, const char* what)
{
    // The callback outlives this call, so the accessors are captured by value; what is only a
    // pointer and must stay valid until then, which the string literals of both callers do.
    offerListed(request, [this, recordsOf, userOf, what](const AnswerTo<Request>& answer) {
        // A user offered or chosen already (by another group) is not offered twice.
        listings().slices().applyListed(
            answer, recordsOf, [userOf](const auto& record) { return userOf(record).user_id(); }, what,
            [this, userOf](const auto& record) {
                const qelt::data::User& user = userOf(record);
                // Tested as each record is applied, not when the request is sent. If two groups
                // that both hold user 5 are included together, neither request can know of the
                // other, but the second answer finds 5 on offer and skips it.
                if (!isUserIncluded(user) && !isUserAdded(user))
                    includeUser(user);
            });
    });
}

void SelectUsersWidget::includeGroup(const qelt::data::Group& group)
{
    qelt::data::SelectUserRequest request;
    request.set_user_group_id(group.group_id());
    excludeUsers(request, m_excludedUsers);
    // The return type const auto& hands out the reply's own field; plain auto would copy all the
    // users.
    includeMembers(
        request, [](const qelt::data::SelectUserReply& reply) -> const auto& { return reply.user(); },
        [](const qelt::data::User& user) -> const qelt::data::User& { return user; },
        "SelectUsersWidget: users");
}

void SelectUsersWidget::includeUserGroup(const qelt::data::UserGroup& userGroup)
{
    qelt::data::SelectUserGroupUserRequest request;
    // The same id by which selectUserGroups() tells its records apart.
    request.set_user_group_user_user_group_group_id(userGroup.user_group_group_id());
    excludeUsers(request, m_excludedUsers);
    includeMembers(
        request, [](const qelt::data::SelectUserGroupUserReply& reply) -> const auto& {
            return reply.user_group_user();
        },
        [](const qelt::data::UserGroupUser& member) -> const qelt::data::User& { return member.user(); },
        "SelectUsersWidget: members");
}

void SelectUsersWidget::init()
{
    // Passes true because selectHomeGroups() ignores false. The radio button is not touched here;
    // it gets checked once modeHomeGroupsListed is announced.
    selectHomeGroups(true);
}

void SelectUsersWidget::clearSource()
{
    // Earlier listings must end before a new source starts, or members of a group from the old
    // source could still turn up in the emptied list.
    listings().restart();
    m_sourceList->clear();
    m_unselectedList->clear();
    // Clearing a list removes only its rows; the notice that a failed read of members left over it
    // has to be taken away separately.
    panenotice::clear(m_unselectedList);
}

void SelectUsersWidget::selectHomeGroups(bool checked)
{
    // A click on the button that is already checked also arrives with true, so it lists the source
    // afresh.
    if (!checked)
        return;
    clearSource();
    qelt::data::SelectGroupKeyRequest request;
    request.set_group_key_user_id(loggedOnUserId());
    // The mode is announced from the last callback and not after this call, because the groups are
    // not in the list until the answer has come.
    listselection::listInto(
        m_sourceList, request, listings(),
        [](const qelt::data::SelectGroupKeyReply& reply) -> const auto& { return reply.group_key(); },
        [](const qelt::data::GroupKey& key) { return key.group_key_group().group_id(); },
        "SelectUsersWidget: groups",
        [this](const qelt::data::GroupKey& key) {
            // The row keeps the whole Group, from which includeItem() can later build the member
            // request without asking for the group again.
            const qelt::data::Group& group = key.group_key_group();
            m_sourceList->addItem(listselection::newItem(QStringLiteral(":icons/32x32/users.png"),
                GroupItemType, group.group_name(), GroupRole, QVariant::fromValue(group)));
        },
        [this](bool listed) {
            // A failed listing of home groups leaves the controls as they were.
            if (listed)
                emit setMode(modeHomeGroupsListed);
        });
}

void SelectUsersWidget::selectUserGroups(bool checked)
{
    if (!checked)
        return;
    // Runs before the request is built, so the old groups and the users on offer are gone while
    // the answer is awaited.
    clearSource();
    qelt::data::SelectUserGroupRequest request;
    request.set_user_group_user_id(loggedOnUserId());
    for (const int userGroupId : m_excludedUserGroups)
        request.add_exclude_group_id(userGroupId);
    listselection::listInto(
        m_sourceList, request, listings(),
        [](const qelt::data::SelectUserGroupReply& reply) -> const auto& { return reply.user_group(); },
        [](const qelt::data::UserGroup& userGroup) { return userGroup.user_group_group_id(); },
        "SelectUsersWidget: user groups",
        [this](const qelt::data::UserGroup& userGroup) {
            // The item type set here is what later sends the row to includeUserGroup() instead of
            // includeGroup().
            m_sourceList->addItem(
                listselection::newItem(QStringLiteral(":icons/32x32/users_star.png"), UserGroupItemType,
                    userGroup.user_group_name(), UserGroupRole, QVariant::fromValue(userGroup)));
        },
        // A failed listing of the user's own groups enters the mode all the same.
        [this](bool) { emit setMode(modeUserGroupsListed); });
}

void SelectUsersWidget::userGroupsListWidgetItemSelectionChanged()
{
    sourceHighlightChanged();
}

void SelectUsersWidget::unselectedUsersListWidgetItemSelectionChanged()
{
    // The constructor sets m_lists before it connects this slot, so the pointer is valid whenever
    // a highlight changes.
    m_lists->unselectedHighlightChanged();
}

void SelectUsersWidget::selectedUsersListWidgetItemSelectionChanged()
{
    m_lists->selectedHighlightChanged();
}

void SelectUsersWidget::includeItem(const QListWidgetItem& item)
{
    // The type tells which role holds the record and which request its id belongs in. A row of
    // another type is passed over without a request.
    if (item.type() == UserGroupItemType)
        includeUserGroup(recordIn<qelt::data::UserGroup>(item.data(UserGroupRole)));
    else if (item.type() == GroupItemType)
        includeGroup(recordIn<qelt::data::Group>(item.data(GroupRole)));
}
