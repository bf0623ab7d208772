// User actions whose exchange the server refuses or never answers, through the real windows and
// the real bus: each is told once, in the window (or dialog) that asked, with the reason, and
// nothing changes in the store.

#include "scenariofixture.h"

#include "client/view/documents/documentbrowserview.h"
#include "client/view/usergroups/usergroupbrowserview.h"

#include "network/messagedispatcher.h"

#include "support/modaldriver.h"

#include "opcode.h"
#include "sqlstate.h"

#include <QAction>
#include <QListWidget>

#include <functional>
#include <string>

namespace talvessa::test {

namespace {

namespace op = common::opcode;

constexpr std::int32_t NotPermitted = *common::sqlstate::pack("42501");

enum class Failure { Refused, NoReply };

struct FailingAction
{
    const char* name;
    int opcode; // of the exchange that fails
    const char* windowAction; // the console's action that opens the window
    const char* action; // the window's action that runs the request
    // Answers the dialog that the action runs first; the failure's box comes next.
    std::function<void(ModalDriver&)> answerDialog;
    QString told; // the box's text
    // The box opens over that dialog (a search) instead of over the window.
    bool overDialog;
};

const FailingAction failingActions[] = {
    {"CreateFolder", op::InsertFolder, "DocumentBrowser", "NewFolder",
        [](ModalDriver& d) { d.next().fill("nameLineEdit", "Projects").press("okButton"); },
        "The folder 'Projects' was not created.", false},
    {"CreateDocument", op::InsertDocument, "DocumentBrowser", "NewDocument",
        [](ModalDriver& d) { d.next().fill("nameLineEdit", "Plan").press("okButton"); },
        "The document 'Plan' was not created.", false},
    {"CreateGroup", op::InsertUserGroup, "UserGroupBrowser", "NewUserGroup",
        [](ModalDriver& d) { d.next().fill("groupNameLineEdit", "Club").press("OK"); },
        "The group 'Club' was not created.", false},
    {"EditGroup", op::UpdateUserGroup, "UserGroupBrowser", "EditUserGroup",
        [](ModalDriver& d) { d.next().fill("groupNameLineEdit", "Club").press("OK"); },
        "The group 'Friends' was not changed.", false},
    {"Search", op::SelectDocument, "DocumentBrowser", "FolderDocumentSearchItem",
        [](ModalDriver& d) { d.next().press("Search").press("Close"); }, "The search could not be made.",
        true},
};

struct Case
{
    FailingAction action;
    Failure failure;
};

std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    return std::string(info.param.action.name)
        + (info.param.failure == Failure::Refused ? "Refused" : "WithoutReply");
}

class FailingActionTest : public ScenarioFixture, public ::testing::WithParamInterface<Case>
{
};

std::vector<Case> cases()
{
    std::vector<Case> all;
    for (const FailingAction& action : failingActions) {
        for (const Failure failure : {Failure::Refused, Failure::NoReply})
            all.push_back({action, failure});
    }
    return all;
}

} // namespace

TEST_P(FailingActionTest, IsToldOnceInTheWindowThatAsked)
{
    const FailingAction& a = GetParam().action;
    const bool refused = GetParam().failure == Failure::Refused;
    store().addUserGroup(m_user.user_id(), "Friends");
    const std::vector<std::string> groupsBefore = store().groupNames(m_user.user_id());

    action(console(), a.windowAction)->trigger();
    QWidget* window = nullptr;
    if (const QList<DocumentBrowserView*> browsers = windows<DocumentBrowserView>(); browsers.size() == 1) {
        DocumentBrowserView* browser = browsers.first();
        QListWidget* side = browser->sidePane();
        side->setCurrentItem(side->item(0));
        emit side->itemClicked(side->item(0));
        window = browser;
    } else if (const QList<UserGroupBrowserView*> groups = windows<UserGroupBrowserView>();
               groups.size() == 1) {
        window = groups.first();
    }
    ASSERT_NE(window, nullptr);
    activate(window);
    ASSERT_NE(action(window, a.action), nullptr);
    ASSERT_TRUE(action(window, a.action)->isEnabled());

    if (refused)
        m_server.refuseNext(a.opcode, NotPermitted);
    else
        MessageDispatcher::setServerPort(TestServer::unusedPort());
    m_server.clearRequests();

    ModalDriver driver;
    a.answerDialog(driver);
    driver.next().press(QDialogButtonBox::Ok);
    action(window, a.action)->trigger();
    m_server.useForDispatcher();

    EXPECT_TRUE(driver.verify());
    ASSERT_EQ(driver.seen().size(), 2u);
    const SeenDialog& dialog = driver.seen()[0];
    const SeenDialog& box = driver.seen()[1];
    EXPECT_EQ(dialog.window, window);
    EXPECT_EQ(box.className, QStringLiteral("QMessageBox"));
    EXPECT_EQ(box.text, a.told);
    EXPECT_EQ(box.informativeText,
        refused ? QStringLiteral("You are not allowed to do this.")
                : QStringLiteral("No reply was received from the server."));
    // A box over the search dialog went with the dialog, which was closed after it.
    if (!a.overDialog) {
        EXPECT_EQ(box.window, window);
    }
    EXPECT_EQ(m_server.requests().size(), refused ? 1u : 0u);
    EXPECT_EQ(store().folderNamed("Projects"), 0);
    EXPECT_EQ(store().documentNamed("Plan"), 0);
    EXPECT_EQ(store().groupNames(m_user.user_id()), groupsBefore);
}

INSTANTIATE_TEST_SUITE_P(Actions, FailingActionTest, ::testing::ValuesIn(cases()), caseName);

} // namespace talvessa::test
