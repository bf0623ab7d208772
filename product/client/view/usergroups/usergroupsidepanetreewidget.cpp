/*
 * Fills a flat tree with the logged-on user's groups and turns selections and commands into
 * signals that carry a group's record or id. An item holds its record under UserGroupRole and its
 * id through TreeItemIdIndex::setId; m_index then finds the item when a group is renamed, removed
 * or checked for presence. The constructor starts the one read, and its answer passes through
 * addUserGroupItem, as does a group added later. The edit, delete and new-user commands change no
 * item: they copy the selected record and emit a signal.
 */
#include "usergroupsidepanetreewidget.h"

#include "gui/window/directexchange.h"

#include "core/lib/registry.h"
#include "gui/itemdata.h"
#include "gui/itemicons.h"
#include "gui/recordids.h"
#include "gui/utils.h"
#include "gui/window/modalrun.h"

#include "opcode.h"
#include "selectusergroupreply3.pb.h"
#include "selectusergrouprequest3.pb.h"

#include <QIcon>
#include <QMessageBox>
#include <QTextDocument>
#include <QTreeWidgetItem>
#include <QVariant>

#include <optional>
#include <string>

namespace {

// Returns a copy of the record, so the result stays usable after the item is changed or deleted.
std::optional<qelt::data::UserGroup> userGroupOf(const QTreeWidgetItem* item)
{
    if (!item)
        return std::nullopt;
    const QVariant data = item->data(0, UserGroupRole);
    // A variant that holds nothing would give a default-constructed group from value(); the type
    // test keeps that from passing as a real record.
    if (data.metaType() != QMetaType::fromType<qelt::data::UserGroup>())
        return std::nullopt;
    return data.value<qelt::data::UserGroup>();
}

// Narrows userGroupOf to items of the group type. The null test has to come first, because type()
// is called on the item.
std::optional<qelt::data::UserGroup> selectedUserGroupOf(const QTreeWidgetItem* item)
{
    if (!item || item->type() != UserGroupItemType)
        return std::nullopt;
    return userGroupOf(item);
}

} // namespace

UserGroupSidePaneTreeWidget::UserGroupSidePaneTreeWidget(QWidget* parent)
    : AbstractSidePaneTreeWidget(parent)
    , m_index(this)
{
    setAccessibleName(tr("PaneName"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(false);
    loadUserGroups();
    connect(this, &QTreeWidget::itemSelectionChanged, this,
        &UserGroupSidePaneTreeWidget::userGroupsTreeWidgetItemSelectionChanged);
}

UserGroupSidePaneTreeWidget::~UserGroupSidePaneTreeWidget() = default;

// An answer ends in one userGroupsListed. On failure no item is added and the reason is passed on;
// on success the signal follows the loop, so its receiver finds the items already in the tree.
void UserGroupSidePaneTreeWidget::loadUserGroups()
{
    qelt::data::SelectUserGroupRequest request;
    request.set_user_group_user_id(Registry::instance()->getUser().user_id());
    directexchange::send(request).then(this, [this](const Typed<qelt::data::SelectUserGroupReply>& answer) {
        if (!answer.done()) {
            emit userGroupsListed(answer.whyNotDone(), answer.verdict());
            return;
        }
        directexchange::forEachListed(
            answer,
            [](const qelt::data::SelectUserGroupReply& reply) -> const auto& { return reply.user_group(); },
            [](const qelt::data::UserGroup& userGroup) { return userGroup.user_group_group_id(); },
            "UserGroupBrowserView: user groups",
            [this](const qelt::data::UserGroup& userGroup) {
                // A group the news brought in meanwhile is listed once.
                if (!m_index.find(UserGroupItemType, userGroup.user_group_group_id()))
                    addUserGroupItem(userGroup);
            });
        emit userGroupsListed(QString(), answer.verdict());
    });
}

void UserGroupSidePaneTreeWidget::userGroupsTreeWidgetItemSelectionChanged()
{
    // An empty tree has no selected item either, so this test must precede the next one; otherwise
    // it would be reported as userGroupNotSelected.
    if (topLevelItemCount() == 0) {
        emit userGroupNotInserted();
        return;
    }
    QTreeWidgetItem* const item = getSelectedTreeWidgetItem();
    if (!item) {
        emit userGroupNotSelected();
        return;
    }
    if (const auto userGroup = selectedUserGroupOf(item))
        emit userGroupSelected(*userGroup);
}

// The slot shares its name with the signal it emits. The record argument picks the signal, so the
// slot does not call itself; deleteUserGroup and newUser work the same way.
void UserGroupSidePaneTreeWidget::editUserGroup()
{
    if (const auto userGroup = selectedUserGroupOf(getSelectedTreeWidgetItem()))
        emit editUserGroup(*userGroup);
}

void UserGroupSidePaneTreeWidget::deleteUserGroup()
{
    // The record is copied before the dialog opens, so the id emitted belongs to the group named
    // in the question even if the selection changes meanwhile.
    const auto userGroup = selectedUserGroupOf(getSelectedTreeWidgetItem());
    if (!userGroup)
        return;
    if (modal::confirmDelete(this,
            {tr("DeleteUserGroupWindowTitle"), tr("DeleteUserGroupConfirmation"),
                utils::ShownText(userGroup->user_group_name())}))
        emit deleteUserGroup(userGroup->user_group_group_id());
}

// The warning is for a missing selection; a selected item without a group record ends the call
// with neither message nor signal.
void UserGroupSidePaneTreeWidget::newUser()
{
    QTreeWidgetItem* const item = getSelectedTreeWidgetItem();
    if (!item) {
        modal::warning(this, tr("NoUserGroupWarning"), tr("CreateUserGroupRequest"), QMessageBox::Ok);
        return;
    }
    if (const auto userGroup = selectedUserGroupOf(item))
        emit newUser(*userGroup);
}

void UserGroupSidePaneTreeWidget::addUserGroupItem(const qelt::data::UserGroup& userGroup)
{
    // The item is filled before it joins the tree, so it arrives complete and its filling raises
    // no itemChanged. addTopLevelItem then makes the tree its owner.
    auto* item = new QTreeWidgetItem(UserGroupItemType);
    utils::SetShownText(item, 0, userGroup.user_group_name());
    item->setIcon(0, itemicons::icon(QStringLiteral(":icons/32x32/users_star.png")));
    item->setData(0, UserGroupRole, QVariant::fromValue(userGroup));
    TreeItemIdIndex::setId(item, userGroup.user_group_group_id());
    addTopLevelItem(item);
}

// A group that is not listed is ignored; no item is created for it.
void UserGroupSidePaneTreeWidget::updateUserGroup(const qelt::data::UserGroup& userGroup)
{
    if (QTreeWidgetItem* item = m_index.find(UserGroupItemType, userGroup.user_group_group_id())) {
        const auto stored = userGroupOf(item);
        if (!stored)
            return;
        // A rename names the group's id, name and description only: its owner and creation
        // date stay as the item holds them.
        qelt::data::UserGroup merged = *stored;
        // MergeFrom overwrites the fields that userGroup has set and keeps the others: a stored id
        // 7, name A, owner 3 merged with id 7, name B gives id 7, name B, owner 3.
        merged.MergeFrom(userGroup);
        utils::SetShownText(item, 0, merged.user_group_name());
        item->setData(0, UserGroupRole, QVariant::fromValue(merged));
    }
}

void UserGroupSidePaneTreeWidget::removeUserGroupItem(int userGroupId)
{
    QTreeWidgetItem* item = m_index.find(UserGroupItemType, userGroupId);
    if (!item)
        return;
    // The view would make a neighbour current and selected in its place, which would list a
    // group nobody chose; without a current item nothing is selected afterwards.
    if (currentItem() == item)
        setCurrentItem(nullptr);
    // The destructor of QTreeWidgetItem takes the item out of its tree, so no separate removal is
    // needed.
    delete item;
}
