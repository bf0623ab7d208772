#include "selectuserswidget.h"

#include "directexchange_p.h"
#include "listselection_p.h"
#include "gui/itemdata.h"
#include "gui/itemicons.h"
#include "gui/linguist.h"
#include "gui/recordids.h"
#include "gui/utils.h"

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
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

using listselection::newPushButton;

// Radio buttons and labels keep a fixed size, 20 pixels high.
void fixSize(QWidget* widget)
{
    widget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    widget->setMinimumHeight(20);
    widget->setMaximumHeight(20);
}

int loggedOnUserId()
{
    return Registry::instance()->getUser().user_id();
}

} // namespace

SelectUsersWidget::SelectUsersWidget(QWidget* parent)
    : QWidget(parent)
    , m_mode(new Mode(this))
    , modeInitial(m_mode->registerMode(-1, ""))
    , modeHomeGroupsListed(m_mode->registerMode(-1, ""))
    , modeUserGroupsListed(m_mode->registerMode(-1, ""))
    , modeNoGroupHighlighted(m_mode->registerMode(-1, ""))
    , modeGroupHighlighted(m_mode->registerMode(-1, ""))
    , modeGroupsIncluded(m_mode->registerMode(-1, ""))
    , modeAllGroupsIncluded(m_mode->registerMode(-1, ""))
    , modeNoUnselected(m_mode->registerMode(-1, ""))
    , modeUnselectedListed(m_mode->registerMode(-1, ""))
    , modeNoUnselectedHighlighted(m_mode->registerMode(-1, ""))
    , modeUnselectedHighlighted(m_mode->registerMode(-1, ""))
    , modeNoSelected(m_mode->registerMode(-1, ""))
    , modeSelectedListed(m_mode->registerMode(-1, ""))
    , modeNoSelectedHighlighted(m_mode->registerMode(-1, ""))
    , modeSelectedHighlighted(m_mode->registerMode(-1, ""))
    , m_homeGroupsRadioButton(new QRadioButton(Linguist::tr("HomeGroups"), this))
    , m_userGroupsRadioButton(new QRadioButton(Linguist::tr("UserGroups"), this))
    , m_groupsListWidget(listselection::newListWidget(QStringLiteral("groupsListWidget"), this))
    , m_unselectedUsersListWidget(
          listselection::newListWidget(QStringLiteral("unselectedUsersListWidget"), this))
    , m_selectedUsersListWidget(listselection::newListWidget(QStringLiteral("selectedUsersListWidget"), this))
    , m_includePushButton(newPushButton(QStringLiteral(":icons/32x32/users_right.png"),
          Linguist::tr("Include"), QStringLiteral("includePushButton"), this))
    , m_includeAllPushButton(newPushButton(QStringLiteral(":icons/32x32/users4_right.png"),
          Linguist::tr("IncludeAll"), QStringLiteral("includeAllPushButton"), this))
    , m_addPushButton(newPushButton(QStringLiteral(":icons/32x32/users_add.png"), Linguist::tr("Add"),
          QStringLiteral("addPushButton"), this))
    , m_addAllPushButton(newPushButton(QStringLiteral(":icons/32x32/users4_add.png"), Linguist::tr("AddAll"),
          QStringLiteral("addAllPushButton"), this))
    , m_removePushButton(newPushButton(QStringLiteral(":icons/32x32/users_delete.png"),
          Linguist::tr("Remove"), QStringLiteral("removePushButton"), this))
    , m_removeAllPushButton(newPushButton(QStringLiteral(":icons/32x32/users4_delete.png"),
          Linguist::tr("RemoveAll"), QStringLiteral("removeAllPushButton"), this))
    , m_unselectedUsersLabel(new QLabel(tr("UnselectedUsers"), this))
    , m_selectedUsersLabel(new QLabel(tr("SelectedUsers"), this))
    , m_layout(new QHBoxLayout)
    , m_lists(listselection::newTransferLists(this, m_unselectedUsersListWidget, m_selectedUsersListWidget,
          UserRecordRole, &SelectUsersWidget::addUser, &SelectUsersWidget::includeUser))
{
    m_homeGroupsRadioButton->setObjectName(QStringLiteral("homeGroupsRadioButton"));
    m_userGroupsRadioButton->setObjectName(QStringLiteral("userGroupsRadioButton"));

    QObject* const home = m_homeGroupsRadioButton;
    QObject* const mine = m_userGroupsRadioButton;
    QObject* const include = m_includePushButton;
    QObject* const includeAll = m_includeAllPushButton;
    QObject* const add = m_addPushButton;
    QObject* const addAll = m_addAllPushButton;
    QObject* const remove = m_removePushButton;
    QObject* const removeAll = m_removeAllPushButton;
    const auto property = [this](int mode, const QList<QObject*>& objects, const char* name, bool value) {
        listselection::registerProperty(m_mode, mode, objects, name, value);
    };

    property(modeInitial, {home, mine}, "checked", false);
    property(modeInitial, {include, includeAll, add, addAll, remove, removeAll}, "enabled", false);
    property(modeHomeGroupsListed, {home}, "checked", true);
    property(modeHomeGroupsListed, {mine}, "checked", false);
    property(modeHomeGroupsListed, {include}, "enabled", false);
    property(modeHomeGroupsListed, {includeAll}, "enabled", true);
    property(modeHomeGroupsListed, {add, addAll}, "enabled", false);
    property(modeUserGroupsListed, {home}, "checked", false);
    property(modeUserGroupsListed, {mine}, "checked", true);
    property(modeUserGroupsListed, {include}, "enabled", false);
    property(modeUserGroupsListed, {includeAll}, "enabled", true);
    property(modeUserGroupsListed, {add, addAll}, "enabled", false);
    property(modeNoGroupHighlighted, {include}, "enabled", false);
    property(modeGroupHighlighted, {include}, "enabled", true);
    property(modeGroupsIncluded, {include}, "enabled", false);
    property(modeAllGroupsIncluded, {include, includeAll}, "enabled", false);
    property(modeNoUnselected, {add, addAll}, "enabled", false);
    property(modeUnselectedListed, {addAll}, "enabled", true);
    property(modeNoUnselectedHighlighted, {add}, "enabled", false);
    property(modeUnselectedHighlighted, {add, addAll}, "enabled", true);
    property(modeNoSelected, {remove, removeAll}, "enabled", false);
    property(modeSelectedListed, {removeAll}, "enabled", true);
    property(modeNoSelectedHighlighted, {remove}, "enabled", false);
    property(modeSelectedHighlighted, {remove, removeAll}, "enabled", true);

    // The table applies a mode before any other listener of setMode hears of it.
    connect(this, &SelectUsersWidget::setMode, m_mode, &Mode::setMode);
    emit setMode(modeInitial);

    fixSize(m_homeGroupsRadioButton);
    fixSize(m_userGroupsRadioButton);
    fixSize(m_unselectedUsersLabel);
    fixSize(m_selectedUsersLabel);
    m_homeGroupsRadioButton->setIcon(QIcon(QStringLiteral(":icons/32x32/houses.png")));
    m_userGroupsRadioButton->setIcon(QIcon(QStringLiteral(":icons/32x32/users_star.png")));

    // Only clicks start a query; the mode table checking a button does not.
    connect(m_homeGroupsRadioButton, &QRadioButton::clicked, this, &SelectUsersWidget::selectHomeGroups);
    connect(m_userGroupsRadioButton, &QRadioButton::clicked, this, &SelectUsersWidget::selectUserGroups);
    connect(m_groupsListWidget, &QListWidget::itemSelectionChanged, this,
        &SelectUsersWidget::userGroupsListWidgetItemSelectionChanged);
    connect(m_unselectedUsersListWidget, &QListWidget::itemSelectionChanged, this,
        &SelectUsersWidget::unselectedUsersListWidgetItemSelectionChanged);
    connect(m_selectedUsersListWidget, &QListWidget::itemSelectionChanged, this,
        &SelectUsersWidget::selectedUsersListWidgetItemSelectionChanged);
    connect(m_includePushButton, &QPushButton::clicked, this, &SelectUsersWidget::include);
    connect(m_includeAllPushButton, &QPushButton::clicked, this, &SelectUsersWidget::includeAll);
    connect(m_addPushButton, &QPushButton::clicked, this, &SelectUsersWidget::add);
    connect(m_addAllPushButton, &QPushButton::clicked, this, &SelectUsersWidget::addAll);
    connect(m_removePushButton, &QPushButton::clicked, this, &SelectUsersWidget::remove);
    connect(m_removeAllPushButton, &QPushButton::clicked, this, &SelectUsersWidget::removeAll);

    auto* sourceRow = new QHBoxLayout;
    sourceRow->addWidget(m_homeGroupsRadioButton);
    sourceRow->addWidget(m_userGroupsRadioButton);
    sourceRow->addStretch();
    m_layout->addLayout(
        listselection::column(sourceRow, m_groupsListWidget, m_includePushButton, m_includeAllPushButton));
    m_layout->addLayout(listselection::column(
        m_unselectedUsersLabel, m_unselectedUsersListWidget, m_addPushButton, m_addAllPushButton));
    m_layout->addLayout(listselection::column(
        m_selectedUsersLabel, m_selectedUsersListWidget, m_removePushButton, m_removeAllPushButton));
}

SelectUsersWidget::~SelectUsersWidget() = default;

QHBoxLayout* SelectUsersWidget::getLayout() const
{
    return m_layout;
}

void SelectUsersWidget::addExcludedUser(int userId)
{
    m_excludedUsers.insert(userId);
}

void SelectUsersWidget::addExcludedUserGroup(int userGroupId)
{
    m_excludedUserGroups.insert(userGroupId);
}

namespace {

void addUserItem(const qelt::data::User& user, QListWidget* list)
{
    QListWidgetItem* item = listselection::newItem(QStringLiteral(":icons/32x32/user.png"), UserItemType,
        utils::GetAlphabeticalName(user.user_first_name(), user.user_middle_name(), user.user_last_name()),
        UserRecordRole, QVariant::fromValue(user));
    ListItemIdIndex::setId(item, user.user_id());
    list->addItem(item);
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
    if (isUserAdded(user))
        return;
    addUserItem(user, m_selectedUsersListWidget);
    emit setMode(modeSelectedListed);
}

void SelectUsersWidget::includeUser(const qelt::data::User& user)
{
    addUserItem(user, m_unselectedUsersListWidget);
}

QList<QListWidgetItem*> SelectUsersWidget::selectedItems() const
{
    return m_lists->selectedItems();
}

qelt::data::Users SelectUsersWidget::selectedUsers() const
{
    qelt::data::Users users;
    for (const QListWidgetItem* item : selectedItems())
        *users.add_user() = recordIn<qelt::data::User>(item->data(UserRecordRole));
    return users;
}

void SelectUsersWidget::includeUsers(const QList<qelt::data::User>& users)
{
    for (const qelt::data::User& user : users) {
        if (!isUserIncluded(user) && !isUserAdded(user))
            includeUser(user);
    }
}

void SelectUsersWidget::includeGroup(const qelt::data::Group& group)
{
    qelt::data::SelectUserRequest request;
    request.set_user_group_id(group.group_id());
    request.add_exclude_user_id(loggedOnUserId());
    for (const int userId : m_excludedUsers)
        request.add_exclude_user_id(userId);
    qelt::data::SelectUserReply reply;
    if (!directexchange::exchange(common::opcode::SelectUser, request, reply))
        return;
    QList<qelt::data::User> users;
    for (const qelt::data::User* user : recordids::Listable(
             reply.user(), [](const qelt::data::User& user) { return user.user_id(); },
             "SelectUsersWidget: users"))
        users.append(*user);
    includeUsers(users);
}

void SelectUsersWidget::includeUserGroup(const qelt::data::UserGroup& userGroup)
{
    qelt::data::SelectUserGroupUserRequest request;
    request.set_user_group_user_user_group_group_id(userGroup.user_group_group_id());
    request.add_exclude_user_id(loggedOnUserId());
    for (const int userId : m_excludedUsers)
        request.add_exclude_user_id(userId);
    qelt::data::SelectUserGroupUserReply reply;
    if (!directexchange::exchange(common::opcode::SelectUserGroupUser, request, reply))
        return;
    QList<qelt::data::User> users;
    for (const qelt::data::UserGroupUser* member : recordids::Listable(
             reply.user_group_user(),
             [](const qelt::data::UserGroupUser& member) { return member.user().user_id(); },
             "SelectUsersWidget: members"))
        users.append(member->user());
    includeUsers(users);
}

void SelectUsersWidget::init()
{
    selectHomeGroups(true);
}

void SelectUsersWidget::selectHomeGroups(bool checked)
{
    if (!checked)
        return;
    m_groupsListWidget->clear();
    m_unselectedUsersListWidget->clear();

    qelt::data::SelectGroupKeyRequest request;
    request.set_group_key_user_id(loggedOnUserId());
    qelt::data::SelectGroupKeyReply reply;
    if (!directexchange::exchange(common::opcode::SelectGroupKey, request, reply))
        return;
    for (const qelt::data::GroupKey* key : recordids::Listable(
             reply.group_key(),
             [](const qelt::data::GroupKey& key) { return key.group_key_group().group_id(); },
             "SelectUsersWidget: groups")) {
        const qelt::data::Group& group = key->group_key_group();
        m_groupsListWidget->addItem(listselection::newItem(QStringLiteral(":icons/32x32/users.png"),
            GroupItemType, group.group_name(), GroupRole, QVariant::fromValue(group)));
    }
    emit setMode(modeHomeGroupsListed);
}

void SelectUsersWidget::selectUserGroups(bool checked)
{
    if (!checked)
        return;
    m_groupsListWidget->clear();
    m_unselectedUsersListWidget->clear();

    qelt::data::SelectUserGroupRequest request;
    request.set_user_group_user_id(loggedOnUserId());
    for (const int userGroupId : m_excludedUserGroups)
        request.add_exclude_group_id(userGroupId);
    qelt::data::SelectUserGroupReply reply;
    if (directexchange::exchange(common::opcode::SelectUserGroup, request, reply)) {
        for (const qelt::data::UserGroup* userGroup : recordids::Listable(
                 reply.user_group(),
                 [](const qelt::data::UserGroup& userGroup) { return userGroup.user_group_group_id(); },
                 "SelectUsersWidget: user groups")) {
            m_groupsListWidget->addItem(
                listselection::newItem(QStringLiteral(":icons/32x32/users_star.png"), UserGroupItemType,
                    userGroup->user_group_name(), UserGroupRole, QVariant::fromValue(*userGroup)));
        }
    }
    emit setMode(modeUserGroupsListed);
}

void SelectUsersWidget::userGroupsListWidgetItemSelectionChanged()
{
    emit setMode(
        listselection::highlightMode(*m_groupsListWidget, modeGroupHighlighted, modeNoGroupHighlighted));
}

void SelectUsersWidget::unselectedUsersListWidgetItemSelectionChanged()
{
    m_lists->unselectedHighlightChanged();
}

void SelectUsersWidget::selectedUsersListWidgetItemSelectionChanged()
{
    m_lists->selectedHighlightChanged();
}

void SelectUsersWidget::include()
{
    const QList<QListWidgetItem*> highlighted = m_groupsListWidget->selectedItems();
    if (highlighted.isEmpty())
        return;
    const int unselectedBefore = m_unselectedUsersListWidget->count();
    for (const QListWidgetItem* item : highlighted) {
        if (item->type() == UserGroupItemType)
            includeUserGroup(recordIn<qelt::data::UserGroup>(item->data(UserGroupRole)));
        else if (item->type() == GroupItemType)
            includeGroup(recordIn<qelt::data::Group>(item->data(GroupRole)));
    }
    qDeleteAll(m_groupsListWidget->selectedItems());
    emit setMode(m_groupsListWidget->count() > 0 ? modeGroupsIncluded : modeAllGroupsIncluded);
    if (m_unselectedUsersListWidget->count() > unselectedBefore)
        emit setMode(modeUnselectedListed);
}

void SelectUsersWidget::includeAll()
{
    m_groupsListWidget->selectAll();
    include();
}

void SelectUsersWidget::add()
{
    m_lists->add();
}

void SelectUsersWidget::addAll()
{
    m_lists->addAll();
}

void SelectUsersWidget::remove()
{
    m_lists->remove();
}

void SelectUsersWidget::removeAll()
{
    m_lists->removeAll();
}
