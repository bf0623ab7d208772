// What the message windows ask the server for one act of the user's: only what its result needs,
// and all of it inside the one action whose waiting dialog the user sees.

#include "messagesfixture.h"

#include "client/view/messages/messageeditorview.h"
#include "client/view/messages/messagereaderview.h"

#include "gui/editor/textreader.h"
#include "gui/pickers/selectuserswidget.h"

#include "support/modaldriver.h"
#include "support/records/users.h"
#include "support/server/replygate.h"
#include "support/server/testserver.h"
#include "support/settle.h"

#include "opcode.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

using talvessa::test::ModalDriver;

namespace messagestest {
namespace {

namespace op = common::opcode;

class ActionExchangesTest : public MessagesFixture
{
public:
    // What the table of actions below uses of the fixture.
    using MessagesFixture::action;
    using MessagesFixture::Cid;
    using MessagesFixture::click;
    using MessagesFixture::clickOnly;
    using MessagesFixture::Lunch;
    using MessagesFixture::clickFolder;
    using MessagesFixture::mainPane;
    using MessagesFixture::openBrowser;
    using MessagesFixture::openBrowserOnRoot;
    using MessagesFixture::Plans;
    using MessagesFixture::row;
    using MessagesFixture::sidePane;
    using MessagesFixture::windows;

    // The opcodes the server received since the requests were last cleared, sorted.
    std::vector<int> receivedSorted() const
    {
        std::vector<int> opcodes;
        for (const talvessa::test::ServerRequest& request : m_server.requests())
            opcodes.push_back(request.majorOpcode);
        std::sort(opcodes.begin(), opcodes.end());
        return opcodes;
    }

    MessageEditorView* openEditor(int messageId)
    {
        return openWindow<MessageEditorView>(op::OpenMessageEditor, *m_store->message(messageId), "editor");
    }

    MessageReaderView* openReader(int messageId)
    {
        return openWindow<MessageReaderView>(op::OpenMessageReader, m_store->receivedCopy(messageId, Self), "reader");
    }

    static QString lineText(QWidget* window, const char* name)
    {
        return window->findChild<QLineEdit*>(QLatin1String(name))->text();
    }

    talvessa::test::TestServer& server() { return m_server; }
};

// One action of the user's: the windows it needs are set up first (their exchanges not counted),
// then `act` runs it; afterwards `check` looks at what it left.
struct ActionCase
{
    const char* name;
    std::function<std::function<void()>(ActionExchangesTest&)> prepare;
    std::vector<int> exchanges; // in any order
    std::function<void(ActionExchangesTest&)> check;
};

const ActionCase ActionCases[] = {
    {"OpeningAReceivedMessageShownInTheBrowser",
        [](ActionExchangesTest& t) -> std::function<void()> {
            MessageBrowserView* browser = t.openBrowserOnRoot();
            // The first click shows its page, whom it went to included.
            ActionExchangesTest::click(ActionExchangesTest::mainPane(browser), ActionExchangesTest::row(browser, "Lunch"));
            return [browser] {
                ActionExchangesTest::click(ActionExchangesTest::mainPane(browser), ActionExchangesTest::row(browser, "Lunch"));
            };
        },
        // The attachments, and the mark of a read message over the copy's word as stored now
        // (read after the reader shows); the page and whom it went to come along.
        {op::SelectMessageDocument, op::SelectMessageUser, op::UpdateMessageUser},
        [](ActionExchangesTest& t) {
            const QList<MessageReaderView*> readers = t.windows<MessageReaderView>();
            ASSERT_EQ(readers.size(), 1);
            EXPECT_EQ(ActionExchangesTest::lineText(readers.first(), "ReplyToAllLineEdit"),
                QStringLiteral("Archer, Ann Beth; Cole, Cid"));
            EXPECT_TRUE(readers.first()->findChild<QPushButton*>(QStringLiteral("ReplyToAll"))->isEnabled());
            EXPECT_TRUE(readers.first()->getTextReader()->toPlainText().contains(QStringLiteral("Lunch body")));
        }},
    {"OpeningAReadMessageShownInTheBrowser",
        [](ActionExchangesTest& t) -> std::function<void()> {
            MessageBrowserView* browser = t.openBrowserOnRoot();
            ActionExchangesTest::clickFolder(browser, QStringLiteral("Work"));
            ActionExchangesTest::click(ActionExchangesTest::mainPane(browser), ActionExchangesTest::row(browser, "Memo"));
            return [browser] {
                ActionExchangesTest::click(ActionExchangesTest::mainPane(browser), ActionExchangesTest::row(browser, "Memo"));
            };
        },
        {op::SelectMessageDocument},
        [](ActionExchangesTest& t) {
            const QList<MessageReaderView*> readers = t.windows<MessageReaderView>();
            ASSERT_EQ(readers.size(), 1);
            EXPECT_EQ(ActionExchangesTest::lineText(readers.first(), "ReplyToAllLineEdit"), QStringLiteral("Baker, Bob"));
        }},
    {"CreatingANewMessage",
        [](ActionExchangesTest& t) -> std::function<void()> {
            MessageBrowserView* browser = t.openBrowserOnRoot();
            ActionExchangesTest::sidePane(browser)->setCurrentItem(ActionExchangesTest::sidePane(browser)->getRootItem());
            return [browser] {
                ModalDriver driver;
                driver.next()
                    .run([](QWidget* dialog) {
                        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("MessageSubject"));
                        edit->setText(QStringLiteral("Party"));
                        emit edit->textEdited(edit->text());
                    })
                    .press(QStringLiteral("Ok"));
                ActionExchangesTest::action(browser, "NewMessage")->trigger();
                EXPECT_TRUE(driver.verify());
            };
        },
        // A message just made has no recipients and no attachments to read.
        {op::InsertMessage},
        [](ActionExchangesTest& t) {
            const QList<MessageEditorView*> editors = t.windows<MessageEditorView>();
            ASSERT_EQ(editors.size(), 1);
            EXPECT_EQ(editors.first()->getMessage().message_subject(), "Party");
        }},
    {"PickingRecipients",
        [](ActionExchangesTest& t) -> std::function<void()> {
            MessageEditorView* editor = t.openEditor(ActionExchangesTest::Plans);
            return [&t, editor] {
                ModalDriver driver;
                driver.next()
                    // The picker's own reads reach the server before the count starts, however
                    // slow the machine.
                    .run(talvessa::test::settleStep)
                    .run([&t](QWidget* dialog) {
                        dialog->findChild<SelectUsersWidget*>()->addUser(
                            talvessa::test::user(ActionExchangesTest::Cid, "Cole", "Cid"));
                        // What the picker read to offer the users is its own: once its reads
                        // were answered (the server recorded them then), they are forgotten.
                        EXPECT_TRUE(talvessa::test::settle());
                        t.server().clearRequests();
                    })
                    .press(QDialogButtonBox::Ok);
                editor->findChild<QPushButton*>(QStringLiteral("To"))->click();
                EXPECT_TRUE(driver.verify());
            };
        },
        // The line shows the names picked without reading them back.
        {op::InsertMessageUser},
        [](ActionExchangesTest& t) {
            const QList<MessageEditorView*> editors = t.windows<MessageEditorView>();
            ASSERT_EQ(editors.size(), 1);
            EXPECT_EQ(ActionExchangesTest::lineText(editors.first(), "ToLineEdit"),
                QStringLiteral("Archer, Ann Beth; Cole, Cid"));
        }},
    {"SendingAMessage",
        [](ActionExchangesTest& t) -> std::function<void()> {
            MessageEditorView* editor = t.openEditor(ActionExchangesTest::Plans);
            QTest::keyClicks(editor->getEditor(), QStringLiteral("More"));
            return [editor] { editor->findChild<QPushButton*>(QStringLiteral("Send"))->click(); };
        },
        // The editor closes on the update's reply, without reading back what it wrote.
        {op::UpdateMessage},
        [](ActionExchangesTest& t) {
            for (MessageEditorView* editor : t.windows<MessageEditorView>())
                EXPECT_FALSE(editor->isVisible());
        }},
};

void PrintTo(const ActionCase& action, std::ostream* os)
{
    *os << action.name;
}

class EachAction : public ActionExchangesTest, public ::testing::WithParamInterface<ActionCase>
{ };

TEST_P(EachAction, AsksOnlyForWhatItsResultNeeds)
{
    const std::function<void()> act = GetParam().prepare(*this);
    ASSERT_TRUE(talvessa::test::settle());
    m_server.clearRequests();
    act();
    ASSERT_TRUE(talvessa::test::settle());
    std::vector<int> expected = GetParam().exchanges;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(receivedSorted(), expected);
    GetParam().check(*this);
}

INSTANTIATE_TEST_SUITE_P(MessageWindows, EachAction, ::testing::ValuesIn(ActionCases),
    [](const ::testing::TestParamInfo<ActionCase>& info) { return std::string(info.param.name); });

// A window closed while one of its requests is on its way: its continuation never runs, nobody is
// told anything, and the window goes.
struct InFlightCase
{
    const char* name;
    int held; // the opcode whose reply waits until the window has closed
    // Opens the window, what it reads as it opens landed.
    std::function<QWidget*(ActionExchangesTest&)> open;
    // Starts the request.
    std::function<void(QWidget*, ModalDriver&)> act;
};

const InFlightCase InFlightCases[] = {
    {"BrowserListing", op::SelectMessageFolder,
        [](ActionExchangesTest& t) -> QWidget* { return t.openBrowser(); },
        [](QWidget* window, ModalDriver&) {
            auto* browser = static_cast<MessageBrowserView*>(window);
            ActionExchangesTest::clickOnly(
                ActionExchangesTest::sidePane(browser), ActionExchangesTest::sidePane(browser)->getRootItem());
        }},
    {"BrowserDelete", op::DeleteMessage,
        [](ActionExchangesTest& t) -> QWidget* {
            MessageBrowserView* browser = t.openBrowserOnRoot();
            ActionExchangesTest::click(ActionExchangesTest::mainPane(browser), ActionExchangesTest::row(browser, "Plans"));
            return browser;
        },
        [](QWidget* browser, ModalDriver& driver) {
            driver.next().press(QDialogButtonBox::Ok);
            ActionExchangesTest::action(browser, "DeleteMessage")->trigger();
        }},
    {"EditorSave", op::UpdateMessage,
        [](ActionExchangesTest& t) -> QWidget* { return t.openEditor(ActionExchangesTest::Plans); },
        [](QWidget* editor, ModalDriver&) { ActionExchangesTest::action(editor, "Save")->trigger(); }},
    {"ReaderReply", op::SelectMessageUser,
        [](ActionExchangesTest& t) -> QWidget* { return t.openReader(ActionExchangesTest::Lunch); },
        [](QWidget* reader, ModalDriver&) { reader->findChild<QPushButton*>(QStringLiteral("ReplyTo"))->click(); }},
};

void PrintTo(const InFlightCase& action, std::ostream* os)
{
    *os << action.name;
}

class ClosedInFlight : public ActionExchangesTest, public ::testing::WithParamInterface<InFlightCase>
{ };

TEST_P(ClosedInFlight, RunsNoContinuationAndTellsNothing)
{
    const QPointer<QWidget> window = GetParam().open(*this);
    ASSERT_TRUE(window);
    ASSERT_TRUE(talvessa::test::settle());
    const auto gate = std::make_shared<talvessa::test::ReplyGate>();
    const int held = GetParam().held;
    ModalDriver driver;
    m_server.setFrameHook([gate, held](talvessa::test::ReplyFrame& frame) {
        if (frame.header[5] == held)
            gate->hold();
    });
    GetParam().act(window, driver);
    m_bus.clear();
    window->close();
    gate->open();
    ASSERT_TRUE(talvessa::test::settle());
    m_server.setFrameHook({});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    // Only the dialogs the action itself asked before the close; nothing opened from a reply.
    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(driver.pendingAnswers(), 0);
    EXPECT_TRUE(windows<MessageEditorView>().isEmpty());
    EXPECT_EQ(receivedCount(op::InsertMessage), 0);
}

INSTANTIATE_TEST_SUITE_P(MessageWindows, ClosedInFlight, ::testing::ValuesIn(InFlightCases),
    [](const ::testing::TestParamInfo<InFlightCase>& info) { return std::string(info.param.name); });

// Loading a list of messages reads the folders and both lists in one action, whose waiting dialog
// goes once its rows are shown; the To names of its rows follow it outside it, whether the user
// clicked the root or pressed Refresh: nobody waits for them.
TEST_F(ActionExchangesTest, TheListingIsOneActionAndTheRowsNamesFollowIt)
{
    MessageBrowserView* browser = openBrowser();
    const std::vector<std::pair<const char*, std::function<void()>>> actions = {
        {"root clicked", [browser] { click(sidePane(browser), sidePane(browser)->getRootItem()); }},
        {"Refresh", [browser] { action(browser, "Refresh")->trigger(); }},
    };
    for (const auto& [name, act] : actions) {
        SCOPED_TRACE(name);
        FlightsSeen flights;
        act();
        ASSERT_TRUE(talvessa::test::settle());
        std::set<int> listingActions;
        std::set<int> namesActions;
        std::set<int> pageActions;
        int pageReads = 0;
        std::map<int, int> count;
        // The listings go first, the received messages' last among them; the names after them, as
        // follow-ups. A quarter of a second after the rows came, the browser reads the page of the
        // row it chose (whom it went to, To and Cc) in an action of its own: on a slow machine the
        // settle above lasts that long.
        int listings = 0;
        for (const auto& [opcode, action] : flights.started) {
            if (listings++ < 3) {
                listingActions.insert(action);
            } else if (flights.followUpActions.count(action) == 0) {
                pageActions.insert(action);
                ++pageReads;
                continue;
            } else {
                namesActions.insert(action);
            }
            ++count[opcode];
        }
        ASSERT_EQ(listingActions.size(), 1u);
        EXPECT_EQ(flights.followUpActions.count(*listingActions.begin()), 0u);
        EXPECT_FALSE(namesActions.empty());
        EXPECT_LE(pageActions.size(), 1u);
        EXPECT_TRUE(pageReads == 0 || pageReads == 2) << pageReads;
        EXPECT_EQ(count[op::SelectMessageFolder], 1);
        EXPECT_EQ(count[op::SelectMessage], 1);
        // The received list, then the names of each of the root's rows.
        EXPECT_EQ(count[op::SelectMessageUser], 1 + mainPane(browser)->topLevelItemCount());
        EXPECT_GT(mainPane(browser)->topLevelItemCount(), 0);
        EXPECT_EQ(row(browser, QStringLiteral("Plans"))->text(MessageBrowserMainPaneTreeWidget::ToColumn),
            QStringLiteral("Archer, Ann Beth"));
    }
}

} // namespace
} // namespace messagestest
