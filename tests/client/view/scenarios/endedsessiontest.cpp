// A session the server no longer knows (it was restarted, or the session ended) while the client
// still holds it: the server refuses the next request with the bad-session error pair. The client
// installs nothing of what it asked for, records the refusal with its reason, and ends the session
// itself: one box says so, the windows close as at logoff and the logon dialog opens.

#include "scenariofixture.h"

#include "client/view/documents/documentbrowserview.h"
#include "client/view/documents/documenteditorview.h"

#include "network/messagedispatcher.h"

#include "support/modaldriver.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QListWidget>
#include <QPointer>

namespace talvessa::test {

namespace {

// The server ends the session behind the client's back, as a restart does.
void endSessionOnTheServer(TestServer& server)
{
    const int session = MessageDispatcher::getSessionId();
    ASSERT_NE(server.sessionUser(session), 0);
    const std::string empty;
    MessageDispatcher terminate(4, 1, empty);
    ASSERT_TRUE(terminate.dispatch());
    ASSERT_EQ(server.sessionUser(session), 0);
}

// Runs the event loop until the driver has given every answer, and deletes what was closed.
void answerAll(ModalDriver& driver)
{
    for (int turn = 0; turn < 100 && driver.pendingAnswers() > 0; ++turn)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// What the user sees of a session that ended: the console's one box, then the logon dialog.
void expectOneSessionEndedBoxThenTheLogon(ModalDriver& driver, const QWidget* console)
{
    ASSERT_TRUE(driver.verify());
    ASSERT_EQ(driver.seen().size(), 2u);
    EXPECT_EQ(driver.seen()[0].text, QStringLiteral("The server has ended your session. Please log on again."));
    EXPECT_EQ(driver.seen()[0].window, console);
    EXPECT_EQ(driver.seen()[1].className, QStringLiteral("LogonDialog"));
}

} // namespace

TEST_F(ScenarioFixture, RequestsUnderASessionTheServerEndedEndItInTheClientAndInstallNothing)
{
    const int home = m_user.user_folder_id();
    store().addFolder(home, "Reports");
    const QList<DocumentBrowserView*> browsers = request<DocumentBrowserView>(-26, 1, std::string());
    ASSERT_EQ(browsers.size(), 1);
    QPointer<DocumentBrowserView> browser = browsers.first();
    action(console(), "ViewLog")->setChecked(true);

    endSessionOnTheServer(m_server);
    const std::size_t before = m_server.requests().size();

    // The listing of the home folder is refused: the console says once that the session ended,
    // the browser closes with the session, and the logon dialog asks for a new one.
    ModalDriver driver;
    driver.next().press(QDialogButtonBox::Ok);
    driver.next().reject();
    QListWidget* side = browser->sidePane();
    side->setCurrentItem(side->item(0));
    emit side->itemClicked(side->item(0));
    answerAll(driver);

    expectOneSessionEndedBoxThenTheLogon(driver, console());
    EXPECT_FALSE(loggedOn());
    EXPECT_TRUE(browser.isNull());

    // The request after the end was refused with its reason, which the console's log shows.
    ASSERT_GT(m_server.requests().size(), before);
    EXPECT_TRUE(logText().contains(QStringLiteral("service bad session id error")))
        << logText().toStdString();
    EXPECT_TRUE(logText().contains(QStringLiteral("outcome=failure")));
}

// A window that asks the server on the spot, not through the bus (here the editor's revision
// list), ends the session the same way: the console's one box, no refusal of the window's own.
TEST_F(ScenarioFixture, AWindowsOwnExchangeUnderAnEndedSessionEndsItWithTheConsolesOneBox)
{
    const int home = m_user.user_folder_id();
    store().addDocument(home, "Plan");
    const QList<DocumentBrowserView*> browsers = request<DocumentBrowserView>(-26, 1, std::string());
    ASSERT_EQ(browsers.size(), 1);
    QPointer<DocumentBrowserView> browser = browsers.first();
    QListWidget* side = browser->sidePane();
    side->setCurrentItem(side->item(0));
    emit side->itemClicked(side->item(0));
    ASSERT_TRUE(item(browser->mainPane(), "Plan"));
    emit browser->mainPane()->itemActivated(item(browser->mainPane(), "Plan"));
    const QList<DocumentEditorView*> editors = windows<DocumentEditorView>();
    ASSERT_EQ(editors.size(), 1);
    QPointer<DocumentEditorView> editor = editors.first();

    endSessionOnTheServer(m_server);
    ModalDriver driver;
    driver.next().press(QDialogButtonBox::Ok);
    driver.next().reject();
    editor->revisionDockWidget()->show();
    answerAll(driver);

    expectOneSessionEndedBoxThenTheLogon(driver, console());
    EXPECT_FALSE(loggedOn());
    EXPECT_TRUE(editor.isNull());
    EXPECT_TRUE(browser.isNull());
}

} // namespace talvessa::test
