// Cancel in the waiting dialog while an action of the user's is out at the server, for each kind
// of action: the user is told once, in the window that acted; what stays on screen is what came,
// said plainly, and no window the action would have opened stays half built; nothing of the action
// is sent after the Cancel. A write already on its way cannot be taken back: its reply, when it
// comes, is what the window says.

#include "scenariofixture.h"

#include "client/view/documents/documentbrowserview.h"
#include "client/view/documents/documenteditorview.h"
#include "client/view/messages/messagebrowsermainpanetreewidget.h"
#include "client/view/messages/messagebrowsersidepanetreewidget.h"
#include "client/view/messages/messagebrowserview.h"
#include "client/view/messages/messageeditorview.h"
#include "client/view/messages/messagereaderview.h"

#include "gui/replyverdict.h"
#include "gui/window/panenotice.h"

#include "support/modaldriver.h"
#include "support/records/messages.h"
#include "support/server/replygate.h"
#include "support/waitingdialogsshown.h"
#include "support/waituntil.h"

#include "message3.pb.h"
#include "opcode.h"
#include "selectmessageuserrequest3.pb.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace talvessa::test {

class CancelAnAction;

namespace {

namespace op = common::opcode;

// Whether the request reads whom a message went to (a row's names, a page's addressees), rather
// than lists the messages a user received.
bool readsNames(const ServerRequest& request)
{
    if (request.majorOpcode != op::SelectMessageUser)
        return false;
    qelt::data::SelectMessageUserRequest select;
    return select.ParseFromString(request.payload) && select.message_user_message_id() != 0;
}

struct CancelRow
{
    const char* name;
    void (CancelAnAction::*run)();
};

std::ostream& operator<<(std::ostream& out, const CancelRow& row)
{
    return out << row.name;
}

} // namespace

class CancelAnAction : public ScenarioFixture, public testing::WithParamInterface<CancelRow>
{
public:
    ~CancelAnAction() override
    {
        m_gate->open();
        m_server.setRequestHook({});
    }

    void selectMessages();
    void refresh();
    void openReceivedMessage();
    void listFolder();
    void messageListNames();
    void save();
    void send();

protected:
    // From now on, the requests for which held holds wait at the server until letGo().
    void hold(std::function<bool(const ServerRequest&)> held)
    {
        m_server.setRequestHook(
            [gate = m_gate, held = std::move(held), count = m_heldCount](const ServerRequest& request) {
                if (held(request)) {
                    ++*count;
                    gate->hold();
                }
            });
    }
    void hold(std::vector<int> opcodes)
    {
        hold([opcodes](const ServerRequest& request) {
            return std::find(opcodes.begin(), opcodes.end(), request.majorOpcode) != opcodes.end();
        });
    }
    // The user cancels the waiting dialog once a held request waits at the server.
    void cancelWhenTheDialogShows()
    {
        m_driver.next()
            .run(
                [this](QWidget*) {
                    EXPECT_TRUE(pollUntil([this] { return *m_heldCount > 0; }));
                    m_atCancel = m_server.requests().size();
                },
                QStringLiteral("wait for the held request at the server"))
            .press(QStringLiteral("Cancel"));
    }
    // The held requests are answered; what they brought lands.
    void letGo()
    {
        m_gate->open();
        EXPECT_TRUE(settle());
    }
    // The user was told nothing but the waiting dialog, which showed once.
    void expectOnlyTheWaitingDialog()
    {
        EXPECT_TRUE(m_driver.verify());
        ASSERT_EQ(m_driver.seen().size(), 1u) << m_driver.texts().join('\n').toStdString();
        EXPECT_EQ(m_driver.seen()[0].className, QStringLiteral("ExchangeProgressDialog"));
    }
    // Nothing that writes reached the server after the Cancel.
    void expectNoWriteAfterTheCancel()
    {
        const std::vector<ServerRequest> received = m_server.requests();
        for (std::size_t index = m_atCancel; index < received.size(); ++index)
            EXPECT_FALSE(replyverdict::writes(received[index].majorOpcode))
                << "a write after the Cancel: " << received[index].majorOpcode;
        EXPECT_EQ(m_dialogs.count(), 1);
    }
    // The message browser, listing the root folder with the user's message "Plans" to the other
    // user (selected) and the other user's unread message "Lunch" to him.
    MessageBrowserView* listedBrowser()
    {
        const qelt::data::Message lunch = store().addMessage(messageOf(m_other, "Lunch"));
        m_lunch = lunch.message_id();
        store().addRecipient(lunch.message_id(), m_user.user_id(), qelt::data::Message::TO, 1,
            m_user.user_message_folder_id());
        auto* browser = qobject_cast<MessageBrowserView*>(openPlansAndTrips(false));
        return browser && messageRow(browser, QStringLiteral("Lunch")) ? browser : nullptr;
    }
    static MessageBrowserMainPaneTreeWidget* listOf(QWidget* browser)
    {
        return browser->findChild<MessageBrowserMainPaneTreeWidget*>();
    }
    // Asked, of a browser whose messages could not be listed: the pane and the status bar say so.
    static void expectMessagesNotListed(MessageBrowserView* browser)
    {
        EXPECT_TRUE(browser->isVisible());
        const QString told = browser->statusBar()->currentMessage();
        EXPECT_TRUE(told.contains(QStringLiteral("Sent messages could not be read: "))) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("Received messages could not be read: ")))
            << told.toStdString();
        EXPECT_FALSE(panenotice::text(listOf(browser)).isEmpty());
    }

    std::shared_ptr<ReplyGate> m_gate = std::make_shared<ReplyGate>();
    std::shared_ptr<std::atomic<int>> m_heldCount = std::make_shared<std::atomic<int>>(0);
    std::size_t m_atCancel = 0;
    WaitingDialogsShown m_dialogs;
    ModalDriver m_driver {10000};
    int m_lunch = 0;
};

void CancelAnAction::selectMessages()
{
    MessageBrowserView* browser = listedBrowser();
    ASSERT_NE(browser, nullptr);
    hold({op::SelectMessage, op::SelectMessageUser});
    cancelWhenTheDialogShows();
    auto* folders = browser->findChild<MessageBrowserSidePaneTreeWidget*>();
    click(folders, folders->getRootItem());
    expectOnlyTheWaitingDialog();
    expectMessagesNotListed(browser);
    letGo();
    EXPECT_EQ(listOf(browser)->topLevelItemCount(), 0);
    expectNoWriteAfterTheCancel();
}

void CancelAnAction::refresh()
{
    MessageBrowserView* browser = listedBrowser();
    ASSERT_NE(browser, nullptr);
    hold({op::SelectMessage, op::SelectMessageUser});
    cancelWhenTheDialogShows();
    activate(browser);
    QTest::keyClick(listOf(browser), Qt::Key_F5);
    EXPECT_TRUE(settle());
    expectOnlyTheWaitingDialog();
    expectMessagesNotListed(browser);
    letGo();
    expectNoWriteAfterTheCancel();
}

void CancelAnAction::openReceivedMessage()
{
    MessageBrowserView* browser = listedBrowser();
    ASSERT_NE(browser, nullptr);
    QTreeWidget* list = listOf(browser);
    activate(browser);
    click(list, messageRow(browser, QStringLiteral("Lunch")));
    // Every read of the open waits: the page, whom it went to, its attachments, and the read of
    // its unread mark that comes before the mark.
    hold([](const ServerRequest&) { return true; });
    cancelWhenTheDialogShows();
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(settle());
    expectOnlyTheWaitingDialog();
    // No reader stays half read; the browser stays with its rows.
    EXPECT_TRUE(windows<MessageReaderView>().isEmpty());
    EXPECT_TRUE(browser->isVisible());
    EXPECT_NE(messageRow(browser, QStringLiteral("Lunch")), nullptr);
    letGo();
    EXPECT_TRUE(windows<MessageReaderView>().isEmpty());
    // The message stays unread, as before the open.
    EXPECT_EQ(receivedCount(op::UpdateMessageUser), 0);
    ASSERT_TRUE(store().recipient(m_lunch, m_user.user_id()));
    EXPECT_EQ(store().recipient(m_lunch, m_user.user_id())->properties, 1);
    expectNoWriteAfterTheCancel();
}

void CancelAnAction::listFolder()
{
    store().addFolder(m_user.user_folder_id(), "Reports");
    const QList<DocumentBrowserView*> browsers = request<DocumentBrowserView>(-26, 1, std::string());
    ASSERT_EQ(browsers.size(), 1);
    QPointer<DocumentBrowserView> browser = browsers.first();
    hold({op::SelectFolder, op::SelectDocument});
    cancelWhenTheDialogShows();
    m_driver.next().press(QDialogButtonBox::Ok);
    clickFirstPlace(browser->sidePane());
    EXPECT_TRUE(m_driver.waitForAnswers());
    EXPECT_TRUE(m_driver.verify());
    ASSERT_EQ(m_driver.seen().size(), 2u);
    EXPECT_EQ(m_driver.seen()[1].text, QStringLiteral("The list could not be read from the server."));
    EXPECT_EQ(m_driver.seen()[1].window, browser.data());
    ASSERT_FALSE(browser.isNull());
    EXPECT_TRUE(browser->isVisible());
    letGo();
    expectNoWriteAfterTheCancel();
}

void CancelAnAction::messageListNames()
{
    // The rows' names follow the listing outside its action: no waiting dialog stands for them,
    // so there is nothing to Cancel, and the rows are there while their names are out.
    MessageBrowserView* browser = listedBrowser();
    ASSERT_NE(browser, nullptr);
    hold(readsNames);
    const std::size_t before = m_server.requests().size();
    action(browser, "Refresh")->trigger();
    EXPECT_TRUE(waitUntil([&] {
        return messageRow(browser, QStringLiteral("Plans")) && messageRow(browser, QStringLiteral("Lunch"));
    }));
    EXPECT_EQ(m_dialogs.count(), 0);
    EXPECT_TRUE(panenotice::text(listOf(browser)).isEmpty());
    letGo();
    EXPECT_TRUE(m_driver.verify());
    EXPECT_TRUE(m_driver.seen().empty()) << m_driver.texts().join('\n').toStdString();
    const std::vector<ServerRequest> received = m_server.requests();
    for (std::size_t index = before; index < received.size(); ++index)
        EXPECT_FALSE(replyverdict::writes(received[index].majorOpcode)) << received[index].majorOpcode;
}

void CancelAnAction::save()
{
    int documentId = 0;
    DocumentEditorView* editor = openDocument("Plan", "<p>Body</p>", true, &documentId);
    ASSERT_NE(editor, nullptr);
    hold({op::UpdateDocument});
    cancelWhenTheDialogShows();
    activate(editor);
    QTest::keyClick(editor->getEditor(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(m_driver.waitForAnswers());
    // The save left before the Cancel: its reply, which comes after it, says it was stored.
    letGo();
    expectOnlyTheWaitingDialog();
    EXPECT_FALSE(editor->getEditor()->document()->isModified());
    EXPECT_NE(store().document(documentId).document_body().find("Risks"), std::string::npos);
    EXPECT_EQ(receivedCount(op::UpdateDocument), 1);
    expectNoWriteAfterTheCancel();
}

void CancelAnAction::send()
{
    int messageId = 0;
    QPointer<MessageEditorView> editor = openPlans(true, &messageId);
    ASSERT_FALSE(editor.isNull());
    hold({op::UpdateMessage});
    cancelWhenTheDialogShows();
    activate(editor);
    auto* sendButton = editor->findChild<QPushButton*>(QStringLiteral("Send"));
    ASSERT_NE(sendButton, nullptr);
    QTest::mouseClick(sendButton, Qt::LeftButton);
    EXPECT_TRUE(m_driver.waitForAnswers());
    // The send left before the Cancel: its reply, which comes after it, closes the editor.
    letGo();
    expectOnlyTheWaitingDialog();
    EXPECT_TRUE(waitUntil([&editor] { return editor.isNull() || !editor->isVisible(); }));
    ASSERT_TRUE(store().message(messageId));
    EXPECT_NE(store().message(messageId)->message_body().find("Risks"), std::string::npos);
    EXPECT_EQ(receivedCount(op::UpdateMessage), 1);
    expectNoWriteAfterTheCancel();
}

TEST_P(CancelAnAction, EndsTheWholeActionAndShowsWhatCame)
{
    (this->*GetParam().run)();
}

INSTANTIATE_TEST_SUITE_P(Actions, CancelAnAction,
    testing::Values(CancelRow {"SelectMessages", &CancelAnAction::selectMessages},
        CancelRow {"Refresh", &CancelAnAction::refresh},
        CancelRow {"OpenReceivedMessage", &CancelAnAction::openReceivedMessage},
        CancelRow {"ListFolder", &CancelAnAction::listFolder},
        CancelRow {"MessageListNames", &CancelAnAction::messageListNames},
        CancelRow {"Save", &CancelAnAction::save}, CancelRow {"Send", &CancelAnAction::send}),
    [](const testing::TestParamInfo<CancelRow>& info) { return std::string(info.param.name); });

} // namespace talvessa::test
