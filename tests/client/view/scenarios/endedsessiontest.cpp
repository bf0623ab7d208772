// A session the server no longer knows (it was restarted, or the session ended) while the client
// still holds it: the server refuses every request with the bad-session error pair, and the
// client installs nothing of what it asked for and records the refusal with its reason.

#include "scenariofixture.h"

#include "client/view/documents/documentbrowserview.h"

#include "network/messagedispatcher.h"

#include "support/modaldriver.h"

#include <QListWidget>

namespace talvessa::test {

TEST_F(ScenarioFixture, RequestsUnderASessionTheServerEndedAreRefusedAndNothingIsInstalled)
{
    const int home = m_user.user_folder_id();
    store().addFolder(home, "Reports");
    const QList<DocumentBrowserView*> browsers = request<DocumentBrowserView>(-26, 1, std::string());
    ASSERT_EQ(browsers.size(), 1);
    DocumentBrowserView* browser = browsers.first();
    action(console(), "ViewLog")->setChecked(true);

    // The server ends the session behind the client's back.
    const int session = MessageDispatcher::getSessionId();
    ASSERT_NE(m_server.sessionUser(session), 0);
    const std::string empty;
    MessageDispatcher terminate(4, 1, empty);
    ASSERT_TRUE(terminate.dispatch());
    ASSERT_EQ(m_server.sessionUser(session), 0);
    const std::size_t before = m_server.requests().size();

    // Both listings of the home folder are refused; the browser says so once, with the reason.
    QListWidget* side = browser->sidePane();
    side->setCurrentItem(side->item(0));
    {
        ModalDriver listing;
        listing.next().press(QDialogButtonBox::Ok);
        emit side->itemClicked(side->item(0));
        ASSERT_TRUE(listing.verify());
        EXPECT_EQ(listing.texts(), QStringList {"The list could not be read from the server."});
        EXPECT_EQ(listing.seen().at(0).informativeText.toStdString(),
            "The server refused the request (error 66, 0).");
    }
    EXPECT_TRUE(texts(browser->mainPane()).isEmpty());

    ModalDriver driver;
    driver.next().fill("nameLineEdit", "Projects").press("okButton");
    driver.next().press(QDialogButtonBox::Ok);
    action(browser, "NewFolder")->trigger();
    ASSERT_TRUE(driver.verify());
    EXPECT_EQ(driver.texts().last(), QStringLiteral("The folder 'Projects' was not created."));
    EXPECT_EQ(
        driver.seen().back().informativeText.toStdString(), "The server refused the request (error 66, 0).");
    EXPECT_EQ(store().folderNamed("Projects"), 0);
    EXPECT_TRUE(texts(browser->mainPane()).isEmpty());

    // The requests after the end were refused with their reason, which the console's log shows.
    ASSERT_GT(m_server.requests().size(), before);
    EXPECT_TRUE(logText().contains(QStringLiteral("service bad session id error")))
        << logText().toStdString();
    EXPECT_TRUE(logText().contains(QStringLiteral("outcome=failure")));
}

} // namespace talvessa::test
