// What the client asks the server after an action's result is shown: only what shows the user
// something, and none of it inside the action, so that its waiting dialog and busy cursor go with
// the result. The words of the user's dictionary after a logon (his own words not marked as
// misspelt), the To names of the rows after a listing, the copy's word before a received message
// is marked read (the mark gone from the browsers, the copy's other flags kept), the record as
// stored after a save (what another session changed in it beside the text) follow their actions.

#include "scenariofixture.h"

#include "client/component/actionprogress.h"
#include "client/component/exchangeprogressdialog.h"
#include "client/view/console/consoleview.h"
#include "client/view/documents/documenteditorview.h"
#include "client/view/messages/messagebrowsermainpanetreewidget.h"
#include "client/view/messages/messagebrowserview.h"
#include "client/view/messages/messageeditorview.h"
#include "gui/pickers/selectuserswidget.h"

#include "network/exchangeflight.h"

#include "support/flightwatch.h"
#include "support/modaldriver.h"
#include "support/records/messages.h"
#include "support/records/users.h"
#include "support/server/testserver.h"

#include "insertmessageuserrequest3.pb.h"
#include "opcode.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <QTest>
#include <QTreeWidgetItem>
#include <QWidget>

#include <chrono>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace talvessa::test {

namespace {

namespace op = common::opcode;
using namespace std::chrono_literals;

// Every exchange of the GUI thread while it lives, whether it was a follow-up, and what the
// user saw as each follow-up landed while nothing of his own was in flight: a waiting dialog or a
// busy cursor then stood for the follow-up alone.
class FollowUpWatch : public FlightWatch
{
public:
    void flightStarted(const ExchangeFlight& flight) override
    {
        (flight.followUp() ? followUps : own).insert(flight.majorOpcode());
        if (!flight.followUp())
            ++m_ownInFlight;
        FlightWatch::flightStarted(flight);
    }
    void flightLanding(const ExchangeFlight& flight) override
    {
        if (flight.followUp() && m_ownInFlight == 0) {
            if (dialogShown())
                heldBy.push_back("a waiting dialog as " + std::to_string(flight.majorOpcode()) + " landed");
            if (QApplication::overrideCursor())
                heldBy.push_back("a busy cursor as " + std::to_string(flight.majorOpcode()) + " landed");
        }
        if (!flight.followUp())
            --m_ownInFlight;
        FlightWatch::flightLanding(flight);
    }

    std::set<int> own; // opcodes of the user's action
    std::set<int> followUps; // opcodes of what followed it
    std::vector<std::string> heldBy;

private:
    static bool dialogShown()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (qobject_cast<ExchangeProgressDialog*>(window) && window->isVisible())
                return true;
        }
        return false;
    }

    int m_ownInFlight = 0;
};

class FollowUps : public ScenarioFixture
{
public:
    using ScenarioFixture::action;
    using ScenarioFixture::openDocument;
    using ScenarioFixture::openPlans;
    using ScenarioFixture::m_other;
    using ScenarioFixture::m_user;
    using ScenarioFixture::messageRow;
    using ScenarioFixture::store;
    using ScenarioFixture::openPlansAndTrips;
    using ScenarioFixture::m_everyone;

    void logOnAgain()
    {
        console()->logOnWithNamePassword(QString::fromLatin1(UserName), QString::fromLatin1(Password),
            QString::fromLatin1(TestServer::host()), m_server.port(), QStringLiteral("America/New_York"));
        settle();
    }
};

struct FollowUpCase
{
    const char* name;
    // Sets the windows up; returns the user's action.
    std::function<std::function<void()>(FollowUps&)> prepare;
    std::set<int> own; // the opcodes the action itself asks for
    std::set<int> followUps; // those that follow it
};

const FollowUpCase FollowUpCases[] = {
    {"LogOn", [](FollowUps& t) -> std::function<void()> { return [&t] { t.logOnAgain(); }; },
        {op::AuthenticateUser}, {op::SelectDictionary}},
    {"ListMessages",
        [](FollowUps& t) -> std::function<void()> {
            AbstractMainWindow* browser = t.openPlansAndTrips(false);
            return [browser] {
                FollowUps::action(browser, "Refresh")->trigger();
                talvessa::test::settle();
            };
        },
        {op::SelectMessageFolder, op::SelectMessage, op::SelectMessageUser}, {op::SelectMessageUser}},
    {"OpenAReceivedMessage",
        [](FollowUps& t) -> std::function<void()> {
            // The other user's message "Lunch" to this one, unread, listed in his root folder.
            const qelt::data::Message lunch = t.store().addMessage(messageOf(t.m_other, "Lunch"));
            t.store().addRecipient(lunch.message_id(), t.m_user.user_id(), qelt::data::Message::TO, 1,
                t.m_user.user_message_folder_id());
            AbstractMainWindow* browser = t.openPlansAndTrips(false);
            return [browser] {
                auto* list = browser->findChild<MessageBrowserMainPaneTreeWidget*>();
                QTreeWidgetItem* row = FollowUps::messageRow(browser, QStringLiteral("Lunch"));
                ASSERT_NE(row, nullptr);
                list->scrollToItem(row);
                const QRect rect = list->visualItemRect(row);
                doubleClick(list->viewport(), QPoint(qMin(rect.left() + 50, rect.center().x()), rect.center().y()));
                talvessa::test::settle();
            };
        },
        // Whom the message went to, for the reader's page, and its attachments; then the mark
        // over the copy's word as stored.
        {op::SelectMessageUser, op::SelectMessageDocument},
        {op::SelectMessageUser, op::UpdateMessageUser}},
    {"SaveADocument",
        [](FollowUps& t) -> std::function<void()> {
            DocumentEditorView* editor = t.openDocument("Budget", "<p>Figures</p>", true);
            return [editor] {
                FollowUps::action(editor, "Save")->trigger();
                talvessa::test::settle();
            };
        },
        // What the store holds after the save, the text aside: a name given in another session.
        {op::UpdateDocument}, {op::SelectDocument}},
    {"SaveAMessage",
        [](FollowUps& t) -> std::function<void()> {
            MessageEditorView* editor = t.openPlans(true);
            return [editor] {
                FollowUps::action(editor, "Save")->trigger();
                talvessa::test::settle();
            };
        },
        // What the store holds after the save, the body aside: a subject given in another session.
        {op::UpdateMessage}, {op::SelectMessage}},
};

void PrintTo(const FollowUpCase& c, std::ostream* os)
{
    *os << c.name;
}

class EachFollowUp : public FollowUps, public ::testing::WithParamInterface<FollowUpCase>
{ };

TEST_P(EachFollowUp, ShowsSomethingAndNeverHoldsTheWaitingDialog)
{
    const FollowUpCase& c = GetParam();
    const std::function<void()> act = c.prepare(*this);
    ASSERT_TRUE(act);
    ASSERT_TRUE(talvessa::test::settle());
    // A waiting dialog shows as soon as an action earns one, and goes as soon as it ends.
    const std::chrono::milliseconds delay = ActionProgress::dialogDelay();
    const std::chrono::milliseconds minimum = ActionProgress::minimumShown();
    ActionProgress::setDialogDelay(0ms);
    ActionProgress::setMinimumShown(0ms);
    FollowUpWatch watch;
    act();
    EXPECT_TRUE(talvessa::test::settle());
    ActionProgress::setDialogDelay(delay);
    ActionProgress::setMinimumShown(minimum);

    EXPECT_EQ(watch.own, c.own);
    EXPECT_EQ(watch.followUps, c.followUps);
    EXPECT_TRUE(watch.heldBy.empty()) << ::testing::PrintToString(watch.heldBy);
}

INSTANTIATE_TEST_SUITE_P(Actions, EachFollowUp, ::testing::ValuesIn(FollowUpCases),
    [](const ::testing::TestParamInfo<FollowUpCase>& info) { return std::string(info.param.name); });

// The recipients picked in a message's editor are shown by the editor's To line and by the
// message's row in the browser, which names its To recipients: the row takes the name of one added
// from the news of the editor's write, in the order the server lists them, and a Cc or Bcc
// recipient changes nothing it shows. Neither reads the names again.
struct PickedCase
{
    const char* name;
    // The editor's button of the field picked into.
    const char* field;
    // The row's To names once the recipient is added.
    const char* rowNames;
};

void PrintTo(const PickedCase& c, std::ostream* os)
{
    *os << c.name;
}

class PickedRecipients : public FollowUps, public ::testing::WithParamInterface<PickedCase>
{ };

TEST_P(PickedRecipients, AreNamedInTheBrowsersRowWithoutAReadAfterTheWrite)
{
    const PickedCase& c = GetParam();
    // A third user, whom nobody has named yet.
    qelt::data::User cid = user(0, "Cole", "Cid");
    cid.set_user_group_id(m_everyone);
    cid = store().addUser(cid, std::string(), true);
    int plansId = 0;
    AbstractMainWindow* browser = openPlansAndTrips(false, &plansId);
    ASSERT_TRUE(browser);
    QTreeWidgetItem* row = messageRow(browser, QStringLiteral("Plans"));
    ASSERT_TRUE(row);
    ASSERT_TRUE(talvessa::test::waitUntil(
        [row] { return !row->text(MessageBrowserMainPaneTreeWidget::ToColumn).isEmpty(); }));
    const QString before = row->text(MessageBrowserMainPaneTreeWidget::ToColumn);
    EXPECT_EQ(before, QStringLiteral("Smith, Robert"));
    const QList<MessageEditorView*> editors
        = openedBy<MessageEditorView>([&] { openMessage(op::OpenMessageEditor, *store().message(plansId)); });
    ASSERT_EQ(editors.size(), 1);
    ASSERT_TRUE(talvessa::test::settle());

    m_server.clearRequests();
    ModalDriver driver;
    driver.next()
        .run([&cid](QWidget* dialog) { dialog->findChild<SelectUsersWidget*>()->addUser(cid); })
        .press(QDialogButtonBox::Ok);
    QTest::mouseClick(editors.first()->findChild<QPushButton*>(QString::fromLatin1(c.field)), Qt::LeftButton);
    ASSERT_TRUE(talvessa::test::settle());
    ASSERT_TRUE(driver.verify());

    // The picker's listing of the home groups, then the one write.
    EXPECT_EQ(receivedOpcodes(), (std::vector<int> {op::SelectGroupKey, op::InsertMessageUser}));
    EXPECT_EQ(row->text(MessageBrowserMainPaneTreeWidget::ToColumn), QString::fromLatin1(c.rowNames));
    // The names the news carried stay in the client: the server gets the recipient row alone.
    for (const ServerRequest& request : m_server.requests()) {
        qelt::data::InsertMessageUserRequest insert;
        if (request.majorOpcode == op::InsertMessageUser && insert.ParseFromString(request.payload)) {
            EXPECT_EQ(insert.message().message_user_user_id(), cid.user_id());
            EXPECT_FALSE(insert.message().has_message_recipient());
        }
    }
    EXPECT_TRUE(store().recipient(plansId, cid.user_id()).has_value());
}

INSTANTIATE_TEST_SUITE_P(Fields, PickedRecipients,
    ::testing::Values(
        PickedCase {"To", "To", "Smith, Robert; Cole, Cid"}, PickedCase {"Cc", "Cc", "Smith, Robert"}),
    [](const ::testing::TestParamInfo<PickedCase>& info) { return std::string(info.param.name); });

} // namespace

} // namespace talvessa::test
