// The side panes of the browsers by keyboard alone, real key events sent where the focus is: the
// arrow keys, Home, End and typing move the current entry without opening it (nothing is listed,
// the place shown and the actions that follow it stay); Enter and Space open the current entry,
// as a click does, and the actions follow the place opened.

#include "scenariofixture.h"

#include "client/view/documents/documentbrowserview.h"
#include "client/view/messages/messagebrowsersidepanetreewidget.h"
#include "client/view/messages/messagebrowserview.h"
#include "client/view/usergroups/usergroupbrowserview.h"
#include "client/view/usergroups/usergroupsidepanetreewidget.h"

#include "support/modaldriver.h"
#include "support/waituntil.h"

#include "deleteusergroupuserrequest3.pb.h"
#include "opcode.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <ostream>
#include <string>

namespace talvessa::test {

namespace {

namespace op = common::opcode;

class PaneKeys;

// A browser's side pane with two entries, the first of them shown when the window opens.
struct SidePane
{
    std::string name;
    // Opens the window; its side pane shows two entries at least.
    std::function<QWidget*(PaneKeys&)> open;
    std::function<QAbstractItemView*(QWidget*)> pane;
    // The entries, the first and the second of the pane as the keys reach them.
    QString first;
    QString second;
    // An action that follows the place shown, and whether it is enabled with each entry shown.
    const char* action;
    bool enabledOnFirst;
    bool enabledOnSecond;
};

void PrintTo(const SidePane& pane, std::ostream* os)
{
    *os << pane.name;
}

class PaneKeys : public ScenarioFixture, public ::testing::WithParamInterface<SidePane>
{
public:
    using ScenarioFixture::action;
    using ScenarioFixture::activate;
    using ScenarioFixture::m_other;
    using ScenarioFixture::m_user;
    using ScenarioFixture::openedBy;
    using ScenarioFixture::openMessage;
    using ScenarioFixture::openPlansAndTrips;
    using ScenarioFixture::request;
    using ScenarioFixture::store;

    // What the server was asked: opening an entry lists what it holds, moving asks nothing.
    std::size_t listings() const { return m_server.requests().size(); }
};

QString currentText(QAbstractItemView* view)
{
    return view->currentIndex().data(Qt::DisplayRole).toString();
}

QStringList selectedTexts(QAbstractItemView* view)
{
    QStringList texts;
    for (const QModelIndex& index : view->selectionModel()->selectedIndexes())
        texts << index.data(Qt::DisplayRole).toString();
    return texts;
}

void press(QAbstractItemView* view, int key)
{
    ASSERT_EQ(QApplication::focusWidget(), view)
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    QTest::keyClick(view, static_cast<Qt::Key>(key));
    waitForPostedEvents();
}

QWidget* documentBrowser(PaneKeys& f)
{
    const QList<DocumentBrowserView*> opened = f.request<DocumentBrowserView>(-26, 1, std::string());
    if (opened.size() != 1)
        return nullptr;
    clickFirstPlace(opened.first()->sidePane());
    return opened.first();
}

QWidget* messageBrowser(PaneKeys& f)
{
    return f.openPlansAndTrips(false);
}

QWidget* userGroups(PaneKeys& f)
{
    for (const char* name : {"Club", "Friends"}) {
        const qelt::data::UserGroup group = f.store().addUserGroup(f.m_user.user_id(), name);
        f.store().addMember(group.user_group_group_id(), f.m_other.user_id());
    }
    const QList<UserGroupBrowserView*> opened = f.request<UserGroupBrowserView>(-31, 1, std::string());
    return opened.size() == 1 ? opened.first() : nullptr;
}

std::vector<SidePane> sidePanes()
{
    return {
        {"DocumentBrowser", documentBrowser,
            [](QWidget* window) -> QAbstractItemView* {
                return static_cast<DocumentBrowserView*>(window)->sidePane();
            },
            QStringLiteral("Home Folder"), QStringLiteral("Home Groups"), "NewFolder", true,
            false},
        {"MessageBrowser", messageBrowser,
            [](QWidget* window) -> QAbstractItemView* {
                return window->findChild<MessageBrowserSidePaneTreeWidget*>();
            },
            QStringLiteral("Messages"), QStringLiteral("Trips"), "EditMessageFolder", false,
            true},
        {"UserGroups", userGroups,
            [](QWidget* window) -> QAbstractItemView* { return window->findChild<UserGroupSidePaneTreeWidget*>(); },
            QStringLiteral("Club"), QStringLiteral("Friends"), "EditUserGroup", true,
            true},
    };
}

TEST_P(PaneKeys, ArrowsMoveWithoutOpeningAndEnterOrSpaceOpenTheCurrentEntry)
{
    const SidePane& row = GetParam();
    QWidget* window = row.open(*this);
    ASSERT_TRUE(window);
    activate(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, 5000));
    QAbstractItemView* pane = row.pane(window);
    ASSERT_TRUE(pane);
    QAction* follows = action(window, row.action);
    ASSERT_TRUE(follows);
    pane->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitUntil([&] { return pane->hasFocus(); }));
    // The first entry is shown, as the window opened it.
    ASSERT_EQ(selectedTexts(pane), QStringList {row.first});
    EXPECT_TRUE(pane->currentIndex().isValid()) << "no entry shows the focus";

    const auto moved = [&](int key, const QString& to) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        const std::size_t before = listings();
        const bool enabled = follows->isEnabled();
        press(pane, key);
        EXPECT_EQ(currentText(pane), to);
        // Moving opens nothing: the place shown and what follows it stay as they were.
        EXPECT_EQ(selectedTexts(pane), QStringList {row.first});
        EXPECT_EQ(listings(), before);
        EXPECT_EQ(follows->isEnabled(), enabled);
    };
    moved(Qt::Key_Home, row.first);
    moved(Qt::Key_Down, row.second);
    moved(Qt::Key_Up, row.first);
    moved(Qt::Key_End, row.second);
    moved(Qt::Key_Home, row.first);
    // Typing the first letter of an entry moves there too.
    moved(row.second.at(0).unicode(), row.second);

    const auto opened = [&](int key, const QString& entry, bool enabled) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        const std::size_t before = listings();
        press(pane, key);
        EXPECT_EQ(selectedTexts(pane), QStringList {entry});
        EXPECT_TRUE(waitUntil([&] { return listings() > before; })) << "nothing was listed";
        // What follows the place is offered once its listing came back, as the user sees it.
        settle();
        EXPECT_EQ(selectedTexts(pane), QStringList {entry});
        EXPECT_EQ(follows->isEnabled(), enabled);
        // A window may take the focus on to what it listed; the user comes back to the pane.
        pane->setFocus(Qt::BacktabFocusReason);
    };
    opened(Qt::Key_Return, row.second, row.enabledOnSecond);
    press(pane, Qt::Key_Home);
    opened(Qt::Key_Space, row.first, row.enabledOnFirst);
    press(pane, Qt::Key_End);
    opened(Qt::Key_Enter, row.second, row.enabledOnSecond);
}

INSTANTIATE_TEST_SUITE_P(EverySidePane, PaneKeys, ::testing::ValuesIn(sidePanes()),
    [](const ::testing::TestParamInfo<SidePane>& info) { return info.param.name; });

// A group's member is removed from the group shown, wherever the keyboard left the current entry.
TEST_F(ScenarioFixture, RemovingAMemberActsOnTheGroupShownNotOnTheEntryTheKeysMovedTo)
{
    const qelt::data::UserGroup club = store().addUserGroup(m_user.user_id(), "Club");
    store().addMember(club.user_group_group_id(), m_other.user_id());
    const qelt::data::UserGroup friends = store().addUserGroup(m_user.user_id(), "Friends");
    store().addMember(friends.user_group_group_id(), m_other.user_id());
    const QList<UserGroupBrowserView*> opened = request<UserGroupBrowserView>(-31, 1, std::string());
    ASSERT_EQ(opened.size(), 1);
    UserGroupBrowserView* window = opened.first();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, 5000));
    auto* groups = window->findChild<UserGroupSidePaneTreeWidget*>();
    auto* members = window->findChild<QListWidget*>();
    ASSERT_TRUE(groups && members);
    ASSERT_TRUE(waitUntil([&] { return members->count() == 1; }));
    groups->setFocus(Qt::TabFocusReason);
    QTest::keyClick(groups, Qt::Key_End);
    ASSERT_EQ(groups->currentItem()->text(0), QStringLiteral("Friends"));

    members->setCurrentRow(0);
    ModalDriver driver;
    driver.next().press(QDialogButtonBox::Ok);
    action(window, "DeleteUser")->trigger();
    ASSERT_TRUE(driver.verify());

    ASSERT_TRUE(waitUntil([&] { return receivedCount(op::DeleteUserGroupUser) == 1; }));
    const auto removed = received<qelt::data::DeleteUserGroupUserRequest>(op::DeleteUserGroupUser);
    EXPECT_EQ(removed.at(0).user_group_user_user_group_group_id(), club.user_group_group_id());
    EXPECT_EQ(store().memberIds(friends.user_group_group_id()), std::vector<int> {m_other.user_id()});
}

} // namespace

} // namespace talvessa::test
