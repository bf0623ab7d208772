/*
 * Shows group members as list rows, each carrying a user id for lookup and a full user record for
 * later use. Adding and removing go through the id index, so a repeated add or an unknown id
 * changes nothing. Deleting only emits a signal after confirmation; the row stays until
 * removeUserItem is called.
 */
#include "usergroupmainpanelistwidget.h"

#include "core/proxy/userreader.h"
#include "gui/itemdata.h"
#include "gui/itemicons.h"
#include "gui/utils.h"
#include "gui/window/modalrun.h"

#include <QIcon>
#include <QListWidgetItem>
#include <QMessageBox>
#include <QVariant>

#include <optional>

namespace {

std::optional<qelt::data::User> userOf(const QListWidgetItem* item)
{
    if (!item)
        return std::nullopt;
    // The type is checked first because value() on a mismatched variant would yield a
    // default-constructed user, which looks like a real record.
    const QVariant data = item->data(UserRecordRole);
    if (data.metaType() != QMetaType::fromType<qelt::data::User>())
        return std::nullopt;
    return data.value<qelt::data::User>();
}

} // namespace

UserGroupMainPaneListWidget::UserGroupMainPaneListWidget(QWidget* parent)
    : AbstractMainPaneListWidget(parent)
    , m_index(this)
{
    setAccessibleName(tr("PaneName"));
    connect(this, &QListWidget::itemChanged, this, &UserGroupMainPaneListWidget::userItemChanged);
}

UserGroupMainPaneListWidget::~UserGroupMainPaneListWidget() = default;

void UserGroupMainPaneListWidget::userItemChanged(QListWidgetItem* item)
{
    emit userSelected(item);
}

void UserGroupMainPaneListWidget::addUserItem(const qelt::data::User& user)
{
    if (m_index.find(UserItemType, user.user_id()))
        return;
    auto* item = new QListWidgetItem(QString(), nullptr, UserItemType);
    utils::SetShownText(item,
        utils::GetAlphabeticalName(user.user_first_name(), user.user_middle_name(), user.user_last_name()));
    // The id goes on before the item joins the list: a change after would be one more itemChanged.
    ListItemIdIndex::setId(item, user.user_id());
    addItem(item);
    // The item is already in the list, so this raises itemChanged, and userItemChanged emits
    // userSelected for it although nobody clicked.
    item->setData(UserRecordRole, QVariant::fromValue(user));
    item->setIcon(itemicons::icon(QStringLiteral(":icons/32x32/user.png")));
}

void UserGroupMainPaneListWidget::removeUserItem(int userId)
{
    // takeItem gives up ownership of the row, so it must be deleted here.
    if (QListWidgetItem* listed = m_index.find(UserItemType, userId))
        delete takeItem(row(listed));
}

void UserGroupMainPaneListWidget::deleteUser()
{
    // This is a copy, so the id outlives the row if that goes while the confirmation is open.
    const auto user = userOf(getSelectedListWidgetItem());
    if (!user)
        return;
    if (modal::confirmDelete(this,
            {tr("DeleteGroupUserWindowTitle"),
                tr("DeleteGroupUserConfirmation").arg(utils::ShownText(UserReader(*user).displayName())),
                QString(), itemicons::icon(QStringLiteral(":icons/32x32/user_delete.png"))}))
        emit deleteUser(user->user_id());
}
