#include "usergroupbrowserview.h"

#include "gui/replyverdict.h"

#include "creategroupdialog.h"
#include "editgroupdialog.h"

#include "gui/window/directexchange.h"
#include "client/view/serverreply_p.h"
#include "client/view/storedrecord_p.h"

#include "core/lib/registry.h"
#include "database/lib/dbid.h"
#include "database/lib/dbtimestamp.h"
#include "gui/itemdata.h"
#include "gui/itemicons.h"
#include "gui/linguist.h"
#include "gui/pickers/selectusersdialog.h"
#include "gui/recordids.h"
#include "gui/replyreason.h"
#include "gui/settings.h"
#include "gui/utils.h"
#include "gui/window/modalrun.h"
#include "gui/window/panenotice.h"
#include "network/messagedispatcher.h"

#include "deleteusergroupreply3.pb.h"
#include "deleteusergrouprequest3.pb.h"
#include "deleteusergroupuserreply3.pb.h"
#include "deleteusergroupuserrequest3.pb.h"
#include "insertusergroupreply3.pb.h"
#include "insertusergrouprequest3.pb.h"
#include "insertusergroupuserreply3.pb.h"
#include "insertusergroupuserrequest3.pb.h"
#include "opcode.h"
#include "tag.h"
#include "selectusergroupreply3.pb.h"
#include "selectusergrouprequest3.pb.h"
#include "selectusergroupuserreply3.pb.h"
#include "selectusergroupuserrequest3.pb.h"
#include "updateusergroupreply3.pb.h"
#include "updateusergrouprequest3.pb.h"
#include "usergroupuser3.pb.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCoreApplication>
#include <QIcon>
#include <QListWidgetItem>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidgetItem>
#include <QVariant>

#include <boost/date_time/posix_time/posix_time_types.hpp>

namespace {

const QSize DefaultSize(640, 480);
const QPoint DefaultPosition(64, 48);

QIcon icon(const char* name)
{
    return itemicons::icon(QStringLiteral(":icons/32x32/") + QLatin1String(name));
}

std::string now()
{
    return DbTimestamp(boost::posix_time::microsec_clock::universal_time()).toDbString();
}

bool isId(int id)
{
    return !DbId(id).null();
}

// Why the server did not carry out a change whose exchange succeeded: a reply that does not
// parse, an SQLSTATE in its diagnostic, a return code of 0, or no id for the record the change
// concerns. Empty when it did.
template <class Reply, class Ids>
QString whyNotDone(const std::string& payload, Reply& reply, replyreason::Action action, Ids carriesIds)
{
    if (!reply.ParseFromString(payload))
        return replyreason::reason(0, 0, nullptr, action);
    if (reply.return_code() == 0 || reply.sql_diag_rec().sqlc() != 0 || !carriesIds(reply))
        return replyreason::reason(0, 0, &reply.sql_diag_rec(), action);
    return QString();
}

} // namespace

namespace usergroupbrowserview {

qelt::data::Users GetGroupUsers(const qelt::data::UserGroup& userGroup, QString* failure)
{
    qelt::data::Users users;
    qelt::data::SelectUserGroupUserRequest request;
    request.set_user_group_user_user_group_group_id(userGroup.user_group_group_id());
    request.set_exclude_session_user_id(true);
    qelt::data::SelectUserGroupUserReply reply;
    const QString why = directexchange::select(common::opcode::SelectUserGroupUser, request, reply);
    if (failure)
        *failure = why;
    if (!why.isEmpty())
        return users;
    for (const qelt::data::UserGroupUser* member : recordids::Listable(
             reply.user_group_user(),
             [](const qelt::data::UserGroupUser& member) { return member.user().user_id(); },
             "UserGroupBrowserView: members"))
        *users.add_user() = member->user();
    return users;
}

} // namespace usergroupbrowserview

UserGroupBrowserView::UserGroupBrowserView(QWidget* parent)
    : AbstractBrowserView<UserGroupMainPaneListWidget, UserGroupSidePaneTreeWidget>(parent)
    , m_newMenu(m_fileMenu->addMenu(Linguist::tr("New")))
    , m_newUserGroupAction(addAction(this, m_newMenu, tr("NewUserGroup"), QKeySequence::New, QString()))
    , m_newUserAction(addAction(this, m_newMenu, tr("NewUser"), QString()))
    , m_editUserGroupAction(addAction(this, m_editMenu, tr("EditUserGroup"), QString()))
    , m_deleteUserGroupAction(addAction(this, m_editMenu, tr("DeleteUserGroup"), QString()))
    , m_deleteUserAction(addAction(this, m_editMenu, tr("DeleteUser"), QString()))
    , m_aboutAction(addAction(this, m_helpMenu, Linguist::tr("AboutQELT"), QString()))
    , m_modeStart(registerMode("modeStart", -1))
    , m_modeUserGroupNotInserted(registerMode("modeUserGroupNotInserted", -1))
    , m_modeUserGroupNotSelected(registerMode("modeUserGroupNotSelected", -1))
    , m_modeUserGroupSelected(registerMode("modeUserGroupSelected", -1))
    , m_modeUserGroupDeleted(registerMode("modeUserGroupDeleted", -1))
    , m_modeUserNotInserted(registerMode("modeUserNotInserted", -1))
    , m_modeUserNotSelected(registerMode("modeUserNotSelected", -1))
    , m_modeUserSelected(registerMode("modeUserSelected", -1))
    , m_modeUserDeleted(registerMode("modeUserDeleted", -1))
{
    m_newMenu->setObjectName(QStringLiteral("NewMenu"));
    const struct
    {
        QAction* action;
        const char* name;
    } actions[] = {
        {m_newUserGroupAction, "NewUserGroup"},
        {m_newUserAction, "NewUser"},
        {m_editUserGroupAction, "EditUserGroup"},
        {m_deleteUserGroupAction, "DeleteUserGroup"},
        {m_deleteUserAction, "DeleteUser"},
        {m_aboutAction, "AboutQELT"},
    };
    for (const auto& entry : actions)
        entry.action->setObjectName(QLatin1String(entry.name));

    connect(m_newUserGroupAction, &QAction::triggered, this, &UserGroupBrowserView::newUserGroup);
    connect(
        m_newUserAction, &QAction::triggered, m_sidePane, qOverload<>(&UserGroupSidePaneTreeWidget::newUser));
    connect(m_editUserGroupAction, &QAction::triggered, m_sidePane,
        qOverload<>(&UserGroupSidePaneTreeWidget::editUserGroup));
    connect(m_deleteUserGroupAction, &QAction::triggered, m_sidePane,
        qOverload<>(&UserGroupSidePaneTreeWidget::deleteUserGroup));
    connect(m_deleteUserAction, &QAction::triggered, m_mainPane,
        qOverload<>(&UserGroupMainPaneListWidget::deleteUser));
    connect(m_aboutAction, &QAction::triggered, this, &AbstractViewWindow::helpAbout);

    initializeWrites();
    initializeMode();
    initializeWindow();

    connect(m_sidePane, qOverload<int>(&UserGroupSidePaneTreeWidget::deleteUserGroup), this,
        &UserGroupBrowserView::deleteUserGroup);
    connect(m_sidePane, qOverload<const qelt::data::UserGroup&>(&UserGroupSidePaneTreeWidget::editUserGroup),
        this, &UserGroupBrowserView::editUserGroup);
    connect(m_sidePane, qOverload<const qelt::data::UserGroup&>(&UserGroupSidePaneTreeWidget::newUser), this,
        &UserGroupBrowserView::newUser);
    connect(m_sidePane, &UserGroupSidePaneTreeWidget::userGroupNotInserted, this,
        &UserGroupBrowserView::userGroupNotInserted);
    connect(m_sidePane, &UserGroupSidePaneTreeWidget::userGroupNotSelected, this,
        &UserGroupBrowserView::userGroupNotSelected);
    connect(m_sidePane, &UserGroupSidePaneTreeWidget::userGroupSelected, this,
        &UserGroupBrowserView::userGroupSelected);
    connect(m_mainPane, qOverload<int>(&UserGroupMainPaneListWidget::deleteUser), this,
        &UserGroupBrowserView::deleteUser);
    connect(m_mainPane, &UserGroupMainPaneListWidget::userNotInserted, this,
        &UserGroupBrowserView::userNotInserted);
    connect(m_mainPane, &UserGroupMainPaneListWidget::userNotSelected, this,
        &UserGroupBrowserView::userNotSelected);
    connect(
        m_mainPane, &UserGroupMainPaneListWidget::userSelected, this, &UserGroupBrowserView::userSelected);

    initializeFileMenu();
    initializeEditMenu();
    initializeStandardToolBar();

    if (QTreeWidgetItem* const first = m_sidePane->topLevelItem(0))
        m_sidePane->setCurrentItem(first);
    if (!m_sidePane->loadFailure().isEmpty())
        tellFailure(tr("UserGroupsNotListed"), m_sidePane->loadFailure());
}

UserGroupBrowserView::~UserGroupBrowserView()
{
    Settings().saveWidgetGeometrySettings(this, Settings::ClassName);
}

void UserGroupBrowserView::initializeWrites()
{
    // Every action of the window writes: the gate enables them while the window may write and,
    // for those but New Group, a group is selected; the mode table offers the four that act on
    // groups (WriteGate::OfferedProperty), and Remove Member acts on the member selected.
    const auto groupSelected = [this] { return m_sidePane->getSelectedTreeWidgetItem() != nullptr; };
    writes().addOffered(m_newUserGroupAction);
    writes().addOffered(m_editUserGroupAction, groupSelected);
    writes().addOffered(m_deleteUserGroupAction, groupSelected);
    writes().addOffered(m_newUserAction, groupSelected);
    writes().add(m_deleteUserAction, [this] { return m_mainPane->getSelectedListWidgetItem() != nullptr; });
    // The gate goes first as the window is taken down: it is the context of what updates it.
    WriteGate* gate = &writes();
    connect(m_sidePane, &QTreeWidget::itemSelectionChanged, gate, &WriteGate::update);
    connect(m_mainPane, &QListWidget::itemSelectionChanged, gate, &WriteGate::update);
    // A list emptied or filled anew drops its selection without a word.
    for (QAbstractItemModel* model : {m_sidePane->model(), m_mainPane->model()}) {
        connect(model, &QAbstractItemModel::modelReset, gate, &WriteGate::update);
        connect(model, &QAbstractItemModel::rowsRemoved, gate, &WriteGate::update);
    }
}

void UserGroupBrowserView::initializeMode()
{
    enum : int { Unset = -1 };
    // For each mode whether it offers new group, edit group, delete group and new member; Unset
    // leaves an action as it is. Remove Member needs no mode: it acts on the member selected.
    const struct
    {
        int mode;
        int offered[4];
    } table[] = {
        {m_modeStart, {true, false, false, false}},
        {m_modeUserGroupNotInserted, {true, false, false, false}},
        {m_modeUserGroupNotSelected, {true, false, false, false}},
        {m_modeUserGroupSelected, {true, true, true, true}},
        {m_modeUserGroupDeleted, {true, false, false, false}},
    };
    QAction* const actions[4]
        = {m_newUserGroupAction, m_editUserGroupAction, m_deleteUserGroupAction, m_newUserAction};
    for (const auto& row : table) {
        for (int i = 0; i < 4; ++i) {
            if (row.offered[i] != Unset)
                registerProp(
                    row.mode, Mode::Entering, actions[i], WriteGate::OfferedProperty, bool(row.offered[i]));
        }
    }
    setMode(m_modeStart);
}

void UserGroupBrowserView::initializeWindow()
{
    setWindowCaption(tr("UserGroupBrowserWindowTitle"),
        QString::fromStdString(MessageDispatcher::getServerName()), QString());
    setWindowIcon(icon("users_star.png"));

    connect(this, &UserGroupBrowserView::addUserGroupItem, m_sidePane,
        &UserGroupSidePaneTreeWidget::addUserGroupItem);
    connect(this, &UserGroupBrowserView::updateUserGroup, m_sidePane,
        qOverload<const qelt::data::UserGroup&>(&UserGroupSidePaneTreeWidget::updateUserGroup));
    connect(this, &UserGroupBrowserView::removeUserGroupItem, m_sidePane,
        &UserGroupSidePaneTreeWidget::removeUserGroupItem);
    connect(this, &UserGroupBrowserView::addUserItem, m_mainPane, &UserGroupMainPaneListWidget::addUserItem);
    connect(this, &UserGroupBrowserView::removeUserItem, m_mainPane,
        &UserGroupMainPaneListWidget::removeUserItem);

    Settings().restoreWidgetGeometrySettings(this, Settings::ClassName, DefaultSize, DefaultPosition);
}

void UserGroupBrowserView::initializeFileMenu()
{
    m_newUserGroupAction->setStatusTip(tr("NewUserGroupStatusTip"));
    m_newUserGroupAction->setIcon(icon("users_add.png"));
    m_newUserAction->setStatusTip(tr("NewUserStatusTip"));
    m_newUserAction->setIcon(icon("user_add.png"));
    m_newUserGroupAction->setIconVisibleInMenu(true);
    m_newUserAction->setIconVisibleInMenu(true);
}

void UserGroupBrowserView::initializeEditMenu()
{
    m_editUserGroupAction->setStatusTip(tr("EditUserGroupStatusTip"));
    m_editUserGroupAction->setIcon(icon("users_edit.png"));
    m_deleteUserGroupAction->setStatusTip(tr("DeleteUserGroupStatusTip"));
    m_deleteUserGroupAction->setIcon(icon("users_delete.png"));
    m_deleteUserAction->setStatusTip(tr("DeleteUserStatusTip"));
    m_deleteUserAction->setIcon(icon("user_delete.png"));
    for (QAction* action : {m_editUserGroupAction, m_deleteUserGroupAction, m_deleteUserAction})
        action->setIconVisibleInMenu(true);
    m_editMenu->insertSeparator(m_deleteUserGroupAction);
    m_viewMenuAction->setVisible(false);
    m_toolsMenuAction->setVisible(false);
}

void UserGroupBrowserView::initializeStandardToolBar()
{
    m_newUserGroupAction->setToolTip(tr("NewUserGroupToolTip"));
    m_newUserAction->setToolTip(tr("NewUserToolTip"));
    m_editUserGroupAction->setToolTip(tr("EditUserGroupToolTip"));
    m_deleteUserGroupAction->setToolTip(tr("DeleteUserGroupToolTip"));
    m_deleteUserAction->setToolTip(tr("DeleteUserToolTip"));

    m_standardToolBar->addAction(m_newUserGroupAction);
    m_standardToolBar->addAction(m_newUserAction);
    m_standardToolBar->addSeparator();
    m_standardToolBar->addAction(m_editUserGroupAction);
    m_standardToolBar->addSeparator();
    m_standardToolBar->addAction(m_deleteUserGroupAction);
    m_standardToolBar->addAction(m_deleteUserAction);
    AbstractViewWindow::initializeStandardToolBar();
}

void UserGroupBrowserView::enterMode(int mode)
{
    if (mode == m_modeStart) {
        m_sidePane->clearSelection();
        m_mainPane->clear();
        m_listedUserGroupId.reset();
    } else if (mode == m_modeUserGroupDeleted || mode == m_modeUserGroupSelected) {
        m_mainPane->clear();
        m_listedUserGroupId.reset();
    }
}

void UserGroupBrowserView::leaveMode(int)
{ }

void UserGroupBrowserView::userGroupNotInserted()
{
    setMode(m_modeUserGroupNotInserted);
}

void UserGroupBrowserView::userGroupNotSelected()
{
    setMode(m_modeUserGroupNotSelected);
}

void UserGroupBrowserView::userGroupSelected(const qelt::data::UserGroup& userGroup)
{
    setMode(m_modeUserGroupSelected);
    m_listedUserGroupId = userGroup.user_group_group_id();
    qelt::data::Users users;
    if (!listMembers(userGroup, users))
        return;
    for (const qelt::data::User& user : users.user())
        emit addUserItem(user);
}

bool UserGroupBrowserView::listMembers(const qelt::data::UserGroup& userGroup, qelt::data::Users& members)
{
    QString failure;
    members = usergroupbrowserview::GetGroupUsers(userGroup, &failure);
    if (failure.isEmpty()) {
        panenotice::clear(m_mainPane);
        return true;
    }
    // The pane says that the members could not be read, rather than look like an empty group.
    panenotice::show(m_mainPane, Linguist::tr("ListingNotReadPane").arg(failure));
    tellFailure(tr("UserGroupMembersNotListed").arg(utils::ShownText(userGroup.user_group_name())), failure);
    return false;
}

void UserGroupBrowserView::tellFailure(const QString& text, const QString& reason, RequestLedger::Verdict verdict)
{
    // While the window is being built it is not on screen: a box would come before the window it
    // speaks for and hold up whoever opens it, so its status bar says it instead.
    if (!isVisible()) {
        m_statusBar->showMessage(replyverdict::toldAs(verdict, text) + QLatin1Char(' ') + reason);
        return;
    }
    serverreply::ShowRefusal(this, text, reason, verdict);
}

void UserGroupBrowserView::userNotInserted()
{
    setMode(m_modeUserNotInserted);
}

void UserGroupBrowserView::userNotSelected()
{
    setMode(m_modeUserNotSelected);
}

void UserGroupBrowserView::userSelected(QListWidgetItem*)
{
    setMode(m_modeUserSelected);
}

void UserGroupBrowserView::tellNotDone(
    const QString& text, const QString& why, RequestLedger::Verdict verdict)
{
    if (!text.isEmpty())
        tellFailure(text, why, verdict);
}

void UserGroupBrowserView::newUserGroup()
{
    CreateGroupDialog dialog(this);
    if (modal::exec(dialog) != QDialog::Accepted)
        return;
    const QString name = dialog.getGroupName();
    if (name.isEmpty())
        return;
    qelt::data::InsertUserGroupRequest request;
    qelt::data::UserGroup* const userGroup = request.mutable_user_group();
    userGroup->set_user_group_user_id(Registry::instance()->getUser().user_id());
    userGroup->set_user_group_name(name.toStdString());
    userGroup->set_user_group_description(dialog.getGroupDescription().toStdString());
    userGroup->set_user_group_creation_date(now());
    tellIfNotDone(requests().sendAndWait(
        common::opcode::InsertUserGroup, common::tag::Plain, request, tr("UserGroupNotCreated").arg(name)));
}

void UserGroupBrowserView::editUserGroup(const qelt::data::UserGroup& userGroup)
{
    if (!userGroup.has_user_group_group_id() || userGroup.user_group_group_id() == 0
        || userGroup.user_group_name().empty())
        return;
    EditGroupDialog dialog(this);
    // What the dialog shows of a name or description longer than any the client sends is the
    // cut text; left as shown, it is left as it is.
    dialog.setGroupName(QString::fromStdString(userGroup.user_group_name()));
    dialog.setGroupDescription(QString::fromStdString(userGroup.user_group_description()));
    const QString shownName = dialog.getGroupName();
    const QString shownDescription = dialog.getGroupDescription();
    if (modal::exec(dialog) != QDialog::Accepted)
        return;
    const QString name = dialog.getGroupName();
    if (name.isEmpty())
        return;
    // The id and what the user changed in the dialog: a name or description left as listed is
    // not written back over one that another session may have changed since.
    qelt::data::UpdateUserGroupRequest request;
    qelt::data::UserGroup* const changed = request.mutable_user_group();
    changed->set_user_group_group_id(userGroup.user_group_group_id());
    const QString description = dialog.getGroupDescription();
    if (name != shownName)
        changed->set_user_group_name(name.toStdString());
    if (description != shownDescription)
        changed->set_user_group_description(description.toStdString());
    tellIfNotDone(requests().sendAndWait(common::opcode::UpdateUserGroup, common::tag::Plain, request,
        tr("UserGroupNotChanged").arg(utils::ShownText(userGroup.user_group_name()))));
}

void UserGroupBrowserView::deleteUserGroup(int userGroupId)
{
    QString name;
    if (QTreeWidgetItem* const shown = m_sidePane->getSelectedTreeWidgetItem()) {
        const QVariant data = shown->data(0, UserGroupRole);
        if (data.metaType() == QMetaType::fromType<qelt::data::UserGroup>())
            name = utils::ShownText(data.value<qelt::data::UserGroup>().user_group_name());
    }
    qelt::data::DeleteUserGroupRequest request;
    request.set_user_group_group_id(userGroupId);
    tellIfNotDone(requests().sendAndWait(
        common::opcode::DeleteUserGroup, common::tag::Plain, request, tr("UserGroupNotDeleted").arg(name)));
}

void UserGroupBrowserView::newUser(const qelt::data::UserGroup& userGroup)
{
    // The picker offers neither the present members nor the group itself.
    qelt::data::Users members;
    if (!listMembers(userGroup, members))
        return;
    SelectUsersDialog dialog(this);
    for (const qelt::data::User& member : members.user())
        dialog.addExcludedUser(member.user_id());
    dialog.addExcludedUserGroup(userGroup.user_group_group_id());
    dialog.init();
    if (modal::exec(dialog) != QDialog::Accepted)
        return;
    const qelt::data::Users picked = dialog.selectedUsers();
    if (picked.user_size() == 0)
        return;
    // Members added together share one creation time; what the server did not add is told once.
    const std::string creationDate = now();
    const QPointer<UserGroupBrowserView> guard(this);
    const QString notAdded = tr("UsersNotAdded").arg(utils::ShownText(userGroup.user_group_name()));
    QString failure;
    for (const qelt::data::User& user : picked.user()) {
        qelt::data::InsertUserGroupUserRequest request;
        qelt::data::UserGroupUser* const member = request.mutable_user_group_user();
        *member->mutable_user_group() = userGroup;
        *member->mutable_user() = user;
        member->set_user_group_user_description(std::string());
        member->set_user_group_user_creation_date(creationDate);
        const RequestLedger::Sent sent = requests().sendAndWait(
            common::opcode::InsertUserGroupUser, common::tag::Plain, request, notAdded);
        if (!guard)
            return;
        if (failure.isEmpty())
            failure = RequestLedger::whyNotDone(sent);
    }
    if (!failure.isEmpty())
        tellFailure(notAdded, failure);
}

void UserGroupBrowserView::deleteUser(int userId)
{
    // The members listed are those of the selected group; the keyboard may have moved the current
    // entry elsewhere without choosing it.
    QTreeWidgetItem* const shown = m_sidePane->getSelectedTreeWidgetItem();
    if (!shown)
        return;
    const QVariant data = shown->data(0, UserGroupRole);
    if (data.metaType() != QMetaType::fromType<qelt::data::UserGroup>())
        return;
    const qelt::data::UserGroup userGroup = data.value<qelt::data::UserGroup>();
    qelt::data::DeleteUserGroupUserRequest request;
    request.set_user_group_user_user_group_group_id(userGroup.user_group_group_id());
    request.set_user_group_user_user_id(userId);
    tellIfNotDone(requests().sendAndWait(common::opcode::DeleteUserGroupUser, common::tag::Plain, request,
        tr("UserNotRemoved").arg(utils::ShownText(userGroup.user_group_name()))));
}

void UserGroupBrowserView::processReply(
    common::Opcode majorOpcode, common::Opcode, const std::string& request, const std::string& reply)
{
    handleReply(majorOpcode, request, reply, false);
}

void UserGroupBrowserView::processError(common::Opcode majorOpcode, common::Opcode, const std::string& request,
    common::Ercode, common::Ercode, const std::string& reply)
{
    handleReply(majorOpcode, request, reply, true);
}

void UserGroupBrowserView::handleReply(
    common::Opcode majorOpcode, const std::string& request, const std::string& reply, bool routedAsError)
{
    const RequestLedger::Asked asked = AbstractMainWindow::asked();
    QString failure;
    if (routedAsError) {
        // No reply the server sent whole, or its refusal by the pair: the judge said why. A change
        // of this window's that went out without a reply is kept by the window's one way in, and
        // read back once the server answers again.
        failure = judged().why;
    } else if (!goneByReply(majorOpcode, request, reply, failure)) {
        switch (majorOpcode) {
        case common::opcode::InsertUserGroup:
            userGroupInserted(request, reply, failure);
            break;
        case common::opcode::UpdateUserGroup:
            userGroupUpdated(request, reply, failure, asked.has_value());
            break;
        case common::opcode::DeleteUserGroup:
            userGroupDeleted(request, reply, failure);
            break;
        case common::opcode::InsertUserGroupUser:
            userGroupUserInserted(request, reply, failure);
            break;
        case common::opcode::DeleteUserGroupUser:
            userGroupUserDeleted(request, reply, failure);
            break;
        default:
            return;
        }
    }
    // A change the gateway held was answered after its sender returned: it is told now.
    if (asked)
        settleOrTell(*asked, failure);
}

void UserGroupBrowserView::userGroupInserted(
    const std::string& requestPayload, const std::string& replyPayload, QString& failure)
{
    qelt::data::InsertUserGroupRequest request;
    qelt::data::InsertUserGroupReply reply;
    if (!request.ParseFromString(requestPayload))
        return;
    failure = whyNotDone(
        replyPayload, reply, replyreason::Action::Write, [](const qelt::data::InsertUserGroupReply& r) {
            return r.has_user_group_group_id() && isId(r.user_group_group_id());
        });
    if (!failure.isEmpty())
        return;
    qelt::data::UserGroup userGroup = request.user_group();
    userGroup.set_user_group_group_id(reply.user_group_group_id());
    emit addUserGroupItem(userGroup);
}

void UserGroupBrowserView::userGroupUpdated(
    const std::string& requestPayload, const std::string& replyPayload, QString& failure, bool asked)
{
    qelt::data::UpdateUserGroupRequest request;
    qelt::data::UpdateUserGroupReply reply;
    if (!request.ParseFromString(requestPayload))
        return;
    failure = whyNotDone(replyPayload, reply, replyreason::Action::Write, [&request](const auto&) {
        return request.user_group().has_user_group_group_id()
            && isId(request.user_group().user_group_group_id());
    });
    if (!failure.isEmpty())
        return;
    emit updateUserGroup(request.user_group());
    // After its own edit the window shows the group as the server stored it, with what another
    // session changed in it since it was listed.
    if (asked) {
        if (const std::optional<qelt::data::UserGroup> stored
            = storedrecord::userGroupNow(request.user_group().user_group_group_id()))
            emit updateUserGroup(*stored);
    }
}

void UserGroupBrowserView::userGroupDeleted(
    const std::string& requestPayload, const std::string& replyPayload, QString& failure)
{
    qelt::data::DeleteUserGroupRequest request;
    qelt::data::DeleteUserGroupReply reply;
    if (!request.ParseFromString(requestPayload))
        return;
    failure = whyNotDone(replyPayload, reply, replyreason::Action::Delete, [&request](const auto&) {
        return request.has_user_group_group_id() && isId(request.user_group_group_id());
    });
    if (!failure.isEmpty())
        return;
    removeUserGroup(request.user_group_group_id());
}

void UserGroupBrowserView::removeUserGroup(int userGroupId)
{
    // A window that lists the members of another group keeps them.
    if (m_listedUserGroupId != userGroupId) {
        emit removeUserGroupItem(userGroupId);
        return;
    }
    setMode(m_modeUserGroupDeleted);
    emit removeUserGroupItem(userGroupId);
    setMode(m_modeUserGroupNotSelected);
}

void UserGroupBrowserView::userGroupUserInserted(
    const std::string& requestPayload, const std::string& replyPayload, QString& failure)
{
    qelt::data::InsertUserGroupUserRequest request;
    qelt::data::InsertUserGroupUserReply reply;
    if (!request.ParseFromString(requestPayload))
        return;
    const qelt::data::UserGroupUser& member = request.user_group_user();
    failure = whyNotDone(replyPayload, reply, replyreason::Action::Write, [&member](const auto&) {
        return member.user_group().has_user_group_group_id()
            && isId(member.user_group().user_group_group_id()) && member.user().has_user_id()
            && isId(member.user().user_id());
    });
    if (failure.isEmpty() && m_listedUserGroupId == member.user_group().user_group_group_id())
        emit addUserItem(member.user());
}

void UserGroupBrowserView::userGroupUserDeleted(
    const std::string& requestPayload, const std::string& replyPayload, QString& failure)
{
    qelt::data::DeleteUserGroupUserRequest request;
    qelt::data::DeleteUserGroupUserReply reply;
    if (!request.ParseFromString(requestPayload))
        return;
    failure = whyNotDone(replyPayload, reply, replyreason::Action::Delete, [&request](const auto&) {
        return request.has_user_group_user_user_group_group_id()
            && isId(request.user_group_user_user_group_group_id()) && request.has_user_group_user_user_id()
            && isId(request.user_group_user_user_id());
    });
    if (!failure.isEmpty() || m_listedUserGroupId != request.user_group_user_user_group_group_id())
        return;
    emit removeUserItem(request.user_group_user_user_id());
    setMode(m_modeUserNotSelected);
}

// Records another session deleted.

bool UserGroupBrowserView::goneByReply(common::Opcode majorOpcode, const std::string& requestPayload,
    const std::string& replyPayload, QString& failure)
{
    switch (majorOpcode) {
    case common::opcode::UpdateUserGroup: {
        qelt::data::UpdateUserGroupRequest request;
        if (!replyreason::saysGone<qelt::data::UpdateUserGroupReply>(0, 0, replyPayload)
            || !request.ParseFromString(requestPayload))
            return false;
        // The edit is told as not made, and the group's row goes.
        failure = replyreason::reason(0, 0, nullptr);
        qelt::data::UpdateUserGroupReply reply;
        if (reply.ParseFromString(replyPayload))
            failure = replyreason::reason(0, 0, &reply.sql_diag_rec());
        announceGone(GoneRecord::userGroup(request.user_group().user_group_group_id()));
        return true;
    }
    case common::opcode::DeleteUserGroup: {
        // What the user asked for is so: the group is gone.
        qelt::data::DeleteUserGroupRequest request;
        if (!replyreason::saysGone<qelt::data::DeleteUserGroupReply>(0, 0, replyPayload)
            || !request.ParseFromString(requestPayload))
            return false;
        announceGone(GoneRecord::userGroup(request.user_group_group_id()));
        return true;
    }
    case common::opcode::DeleteUserGroupUser: {
        // The member is gone, and so may be the group: the store tells which.
        qelt::data::DeleteUserGroupUserRequest request;
        if (!replyreason::saysGone<qelt::data::DeleteUserGroupUserReply>(0, 0, replyPayload)
            || !request.ParseFromString(requestPayload))
            return false;
        const int userGroupId = request.user_group_user_user_group_group_id();
        storedrecord::Missing missing;
        if (!storedrecord::userGroupNow(userGroupId, &missing) && missing.gone)
            announceGone(GoneRecord::userGroup(userGroupId));
        else
            announceGone(GoneRecord::groupMember(userGroupId, request.user_group_user_user_id()));
        return true;
    }
    default:
        return false;
    }
}

void UserGroupBrowserView::recordGone(const GoneRecord& record)
{
    if (record.kind == GoneRecord::Kind::UserGroup) {
        removeUserGroup(record.id);
    } else if (record.kind == GoneRecord::Kind::GroupMember && m_listedUserGroupId == record.id) {
        emit removeUserItem(record.userId);
        setMode(m_modeUserNotSelected);
    }
}

// Read-back.

AbstractMainWindow::ReadBack UserGroupBrowserView::readBack(const RequestLedger::Request&)
{
    qelt::data::SelectUserGroupRequest select;
    select.set_user_group_user_id(Registry::instance()->getUser().user_id());
    qelt::data::SelectUserGroupReply groups;
    if (!directexchange::select(common::opcode::SelectUserGroup, select, groups).isEmpty()) {
        // The read failed as well: the next answer of the server tells.
        return ReadBack::Failed;
    }
    QSet<int> stored;
    for (const qelt::data::UserGroup* userGroup : recordids::Listable(
             groups.user_group(),
             [](const qelt::data::UserGroup& group) { return group.user_group_group_id(); },
             "UserGroupBrowserView: user groups read back")) {
        stored.insert(userGroup->user_group_group_id());
        bool shown = false;
        for (int index = 0; index < m_sidePane->topLevelItemCount() && !shown; ++index) {
            const QVariant data = m_sidePane->topLevelItem(index)->data(0, UserGroupRole);
            shown = data.metaType() == QMetaType::fromType<qelt::data::UserGroup>()
                && data.value<qelt::data::UserGroup>().user_group_group_id()
                    == userGroup->user_group_group_id();
        }
        if (shown)
            emit updateUserGroup(*userGroup);
        else
            emit addUserGroupItem(*userGroup);
    }
    QList<int> gone;
    for (int index = 0; index < m_sidePane->topLevelItemCount(); ++index) {
        const QVariant data = m_sidePane->topLevelItem(index)->data(0, UserGroupRole);
        if (data.metaType() == QMetaType::fromType<qelt::data::UserGroup>()
            && !stored.contains(data.value<qelt::data::UserGroup>().user_group_group_id()))
            gone << data.value<qelt::data::UserGroup>().user_group_group_id();
    }
    for (const int userGroupId : gone)
        removeUserGroup(userGroupId);
    if (!m_listedUserGroupId)
        return ReadBack::LearntAll;
    // The members of the group listed, as the store holds them.
    qelt::data::UserGroup listed;
    listed.set_user_group_group_id(*m_listedUserGroupId);
    QString failure;
    const qelt::data::Users members = usergroupbrowserview::GetGroupUsers(listed, &failure);
    if (!failure.isEmpty())
        return ReadBack::Failed;
    QSet<int> storedMembers;
    for (const qelt::data::User& user : members.user()) {
        storedMembers.insert(user.user_id());
        emit addUserItem(user);
    }
    QList<int> goneMembers;
    for (int row = 0; row < m_mainPane->count(); ++row) {
        const QVariant data = m_mainPane->item(row)->data(UserRecordRole);
        if (data.metaType() == QMetaType::fromType<qelt::data::User>()
            && !storedMembers.contains(data.value<qelt::data::User>().user_id()))
            goneMembers << data.value<qelt::data::User>().user_id();
    }
    for (const int userId : goneMembers)
        emit removeUserItem(userId);
    return ReadBack::LearntAll;
}
