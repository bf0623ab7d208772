#include "usergroupbrowserview.h"

#include "gui/replyverdict.h"

#include "creategroupdialog.h"
#include "editgroupdialog.h"

#include "gui/window/actionjob.h"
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
#include "gui/window/accessibility.h"
#include "gui/window/modalrun.h"
#include "gui/window/panenotice.h"
#include "gui/window/requestledger.h"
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

} // namespace

namespace {

// The members of a user group other than the logged-on user, in the server's order, as a
// listing's answer holds them.
qelt::data::Users groupUsers(const Typed<qelt::data::SelectUserGroupUserReply>& answer)
{
    qelt::data::Users users;
    directexchange::forEachListed(
        answer, [](const qelt::data::SelectUserGroupUserReply& reply) -> const auto& {
            return reply.user_group_user();
        },
        [](const qelt::data::UserGroupUser& member) { return member.user().user_id(); },
        "UserGroupBrowserView: members",
        [&users](const qelt::data::UserGroupUser& member) { *users.add_user() = member.user(); });
    return users;
}

// Reads the members of the group other than the logged-on user.
Pending<Typed<qelt::data::SelectUserGroupUserReply>> readGroupUsers(int userGroupId)
{
    qelt::data::SelectUserGroupUserRequest request;
    request.set_user_group_user_user_group_group_id(userGroupId);
    request.set_exclude_session_user_id(true);
    return directexchange::send(request);
}

} // namespace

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

    // Once the groups came, the first one is selected, which lists its members.
    connect(m_sidePane, &UserGroupSidePaneTreeWidget::userGroupsListed, this,
        [this](const QString& failure, RequestLedger::Verdict verdict) {
            // The window's own listing, asked as it opened: its status bar says why it lists
            // nothing, and no box holds up the user who just opened it.
            if (!failure.isEmpty()) {
                tellInStatusBar(tr("UserGroupsNotListed"), failure, verdict);
                return;
            }
            if (QTreeWidgetItem* const first = m_sidePane->topLevelItem(0); first && !m_sidePane->currentItem())
                m_sidePane->setCurrentItem(first);
        });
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
    addCloseAction();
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
    accessibility::setListKey(m_deleteUserGroupAction, m_sidePane, QKeySequence::Delete);
    accessibility::setListKey(m_deleteUserAction, m_mainPane, QKeySequence::Delete);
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
    // The members show once they came, unless another group was selected meanwhile.
    const int listing = ++m_membersListing;
    readGroupUsers(userGroup.user_group_group_id())
        .then(this, [this, listing, userGroup](const auto& answer) {
            if (listing != m_membersListing)
                return;
            if (!membersRead(userGroup, answer))
                return;
            const qelt::data::Users members = groupUsers(answer);
            for (const qelt::data::User& user : members.user())
                emit addUserItem(user);
        });
}

bool UserGroupBrowserView::membersRead(const qelt::data::UserGroup& userGroup, const Answer& answer)
{
    if (answer.done()) {
        panenotice::clear(m_mainPane);
        return true;
    }
    // The user's Cancel is no failure: the status line says it.
    if (tellIfCancelled(answer))
        return false;
    // The pane says that the members could not be read, rather than look like an empty group.
    panenotice::show(m_mainPane, Linguist::tr("ListingNotReadPane").arg(answer.whyNotDone()));
    tellFailure(tr("UserGroupMembersNotListed").arg(utils::ShownText(userGroup.user_group_name())),
        answer.whyNotDone(), answer.verdict());
    return false;
}

void UserGroupBrowserView::tellFailure(const QString& text, const QString& reason, RequestLedger::Verdict verdict)
{
    // While the window is not on screen a box would come before the window it speaks for, so its
    // status bar says it instead.
    if (!isVisible()) {
        tellInStatusBar(text, reason, verdict);
        return;
    }
    serverreply::ShowRefusal(this, text, reason, verdict);
}

void UserGroupBrowserView::tellInStatusBar(const QString& text, const QString& reason, RequestLedger::Verdict verdict)
{
    m_statusBar->showMessage(replyverdict::toldAs(verdict, text) + QLatin1Char(' ') + reason);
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
    // The new group joins every window from the news of it (recordNews); a failure is told
    // here.
    requests()
        .send(common::tag::Plain, request, tr("UserGroupNotCreated").arg(name), listsReadBack())
        .then(this, [this](const Answer& answer) { tellIfNotDone(answer); });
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
    const int userGroupId = userGroup.user_group_group_id();
    changed->set_user_group_group_id(userGroupId);
    const QString description = dialog.getGroupDescription();
    if (name != shownName)
        changed->set_user_group_name(name.toStdString());
    if (description != shownDescription)
        changed->set_user_group_description(description.toStdString());
    requests()
        .send(common::tag::Plain, request,
            tr("UserGroupNotChanged").arg(utils::ShownText(userGroup.user_group_name())), listsReadBack())
        .then(this, [this, userGroupId](const Answer& answer) {
            if (answer.done()) {
                // Every window shows the change from its news. This one then shows the group as
                // the server stored it, with what another session changed in it since it was
                // listed: read once the change is shown.
                storedrecord::userGroup(userGroupId)
                    .then(this, [this, userGroupId](const storedrecord::Stored<qelt::data::UserGroup>& stored) {
                        if (stored.record)
                            emit updateUserGroup(*stored.record);
                        else if (stored.missing.gone)
                            announceGone(GoneRecord::userGroup(userGroupId));
                    });
                return;
            }
            // Another session deleted the group: the edit is told as not made, and its row goes.
            announceIfGone(answer, GoneRecord::userGroup(userGroupId));
            tellIfNotDone(answer);
        });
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
    // The group leaves every window from the news of its end (recordNews).
    requests()
        .send(common::tag::Plain, request, tr("UserGroupNotDeleted").arg(name), listsReadBack())
        .then(this, [this, userGroupId](const Answer& answer) {
            // What the user asked for is so when another session deleted the group first.
            if (!announceIfGone(answer, GoneRecord::userGroup(userGroupId)))
                tellIfNotDone(answer);
        });
}

void UserGroupBrowserView::newUser(const qelt::data::UserGroup& userGroup)
{
    // The picker offers neither the present members nor the group itself: it opens once they
    // were read.
    readGroupUsers(userGroup.user_group_group_id()).then(this, [this, userGroup](const auto& answer) {
        if (membersRead(userGroup, answer))
            pickUsers(userGroup, groupUsers(answer));
    });
}

void UserGroupBrowserView::pickUsers(const qelt::data::UserGroup& userGroup, const qelt::data::Users& members)
{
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
    // Members added together share one creation time and go together, as one action; they join
    // the windows from the news of each, and what the server did not add is told once, when every
    // answer came.
    const std::string creationDate = now();
    const QString notAdded = tr("UsersNotAdded").arg(utils::ShownText(userGroup.user_group_name()));
    ActionJob::run(
        this, [this, picked, userGroup, creationDate, notAdded](const std::shared_ptr<ActionJob>& job) {
            for (const qelt::data::User& user : picked.user()) {
                qelt::data::InsertUserGroupUserRequest request;
                qelt::data::UserGroupUser* const member = request.mutable_user_group_user();
                *member->mutable_user_group() = userGroup;
                *member->mutable_user() = user;
                member->set_user_group_user_description(std::string());
                member->set_user_group_user_creation_date(creationDate);
                job->add(requests().send(common::tag::Plain, request, notAdded, listsReadBack()),
                    [job](const Answer& answer) { job->noteIfNotDone(answer); });
            }
        });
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
    const int userGroupId = userGroup.user_group_group_id();
    qelt::data::DeleteUserGroupUserRequest request;
    request.set_user_group_user_user_group_group_id(userGroupId);
    request.set_user_group_user_user_id(userId);
    // The member leaves every window from the news of his end (recordNews).
    requests()
        .send(common::tag::Plain, request,
            tr("UserNotRemoved").arg(utils::ShownText(userGroup.user_group_name())), listsReadBack())
        .then(this, [this, userGroupId, userId](const Answer& answer) {
            if (!answer.judged.recordGone) {
                tellIfNotDone(answer);
                return;
            }
            // The member is gone, and so may be the group: the store tells which.
            storedrecord::userGroup(userGroupId)
                .then(this,
                    [this, userGroupId, userId](const storedrecord::Stored<qelt::data::UserGroup>& stored) {
                        if (!stored.record && stored.missing.gone)
                            announceGone(GoneRecord::userGroup(userGroupId));
                        else
                            announceGone(GoneRecord::groupMember(userGroupId, userId));
                    });
        });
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

// What this window or another of the client created or changed.

void UserGroupBrowserView::recordNews(const RecordNotice& notice)
{
    if (notice.change == RecordNotice::Change::Gone) {
        const GoneRecord& record = notice.ids;
        if (record.kind == GoneRecord::Kind::UserGroup) {
            removeUserGroup(record.id);
        } else if (record.kind == GoneRecord::Kind::GroupMember && m_listedUserGroupId == record.id) {
            emit removeUserItem(record.userId);
            setMode(m_modeUserNotSelected);
        }
        return;
    }
    if (notice.ids.kind == GoneRecord::Kind::UserGroup) {
        const auto* userGroup = notice.as<qelt::data::UserGroup>();
        if (!userGroup || !isId(userGroup->user_group_group_id()))
            return;
        // A group that is listed already (the window listed it, or read it back) is not listed
        // twice.
        if (notice.change == RecordNotice::Change::Created && !listsGroup(userGroup->user_group_group_id()))
            emit addUserGroupItem(*userGroup);
        else
            emit updateUserGroup(*userGroup);
    } else if (notice.ids.kind == GoneRecord::Kind::GroupMember && notice.change == RecordNotice::Change::Created) {
        const auto* member = notice.as<qelt::data::UserGroupUser>();
        if (member && isId(member->user().user_id()) && m_listedUserGroupId == notice.ids.id)
            emit addUserItem(member->user());
    }
}

bool UserGroupBrowserView::listsGroup(int userGroupId) const
{
    for (int index = 0; index < m_sidePane->topLevelItemCount(); ++index) {
        const QVariant data = m_sidePane->topLevelItem(index)->data(0, UserGroupRole);
        if (data.metaType() == QMetaType::fromType<qelt::data::UserGroup>()
            && data.value<qelt::data::UserGroup>().user_group_group_id() == userGroupId)
            return true;
    }
    return false;
}

// Read-back.

RequestLedger::ReadBack UserGroupBrowserView::listsReadBack()
{
    return [this](std::function<void(ReadBack)> learnt) { readBackLists(std::move(learnt)); };
}

void UserGroupBrowserView::readBackLists(std::function<void(ReadBack)> learnt)
{
    qelt::data::SelectUserGroupRequest select;
    select.set_user_group_user_id(Registry::instance()->getUser().user_id());
    directexchange::send(select).then(this, [this, learnt](const auto& answer) {
        // The read failed as well: the next answer of the server tells.
        if (!answer.done()) {
            learnt(ReadBack::Failed);
            return;
        }
        showStoredGroups(answer);
        if (!m_listedUserGroupId) {
            learnt(ReadBack::LearntAll);
            return;
        }
        // The members of the group listed, as the store holds them.
        const int listedId = *m_listedUserGroupId;
        readGroupUsers(listedId).then(this, [this, learnt, listedId](const auto& members) {
            if (!members.done()) {
                learnt(ReadBack::Failed);
                return;
            }
            if (m_listedUserGroupId == listedId)
                showStoredMembers(groupUsers(members));
            learnt(ReadBack::LearntAll);
        });
    });
}

void UserGroupBrowserView::showStoredGroups(const Typed<qelt::data::SelectUserGroupReply>& answer)
{
    QSet<int> stored;
    directexchange::forEachListed(
        answer,
        [](const qelt::data::SelectUserGroupReply& reply) -> const auto& { return reply.user_group(); },
        [](const qelt::data::UserGroup& group) { return group.user_group_group_id(); },
        "UserGroupBrowserView: user groups read back",
        [this, &stored](const qelt::data::UserGroup& userGroup) {
            stored.insert(userGroup.user_group_group_id());
            if (listsGroup(userGroup.user_group_group_id()))
                emit updateUserGroup(userGroup);
            else
                emit addUserGroupItem(userGroup);
        });
    QList<int> gone;
    for (int index = 0; index < m_sidePane->topLevelItemCount(); ++index) {
        const QVariant data = m_sidePane->topLevelItem(index)->data(0, UserGroupRole);
        if (data.metaType() == QMetaType::fromType<qelt::data::UserGroup>()
            && !stored.contains(data.value<qelt::data::UserGroup>().user_group_group_id()))
            gone << data.value<qelt::data::UserGroup>().user_group_group_id();
    }
    for (const int userGroupId : gone)
        removeUserGroup(userGroupId);
}

void UserGroupBrowserView::showStoredMembers(const qelt::data::Users& members)
{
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
}
