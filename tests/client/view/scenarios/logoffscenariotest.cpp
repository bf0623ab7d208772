// A logoff confirmed while a window waits for the server (the console closed from the window
// system during the wait): the waiting exchange is given up, the terminate request reaches the
// server under the session before the client forgets it, and the window that was waiting, closed
// by the logoff, asks for nothing more.

#include "scenariofixture.h"

#include "client/view/documents/documentbrowserview.h"

#include "network/messagedispatcher.h"
#include "security/cryptographer.h"

#include "support/modaldriver.h"

#include "opcode.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace talvessa::test {

namespace {

namespace op = common::opcode;

// The field of the reply header that names the operation.
constexpr std::size_t MajorOpcodeField = 5;

} // namespace

TEST_F(ScenarioFixture, LogoffInsideAWaitSendsTheTerminateRequestFirstAndNothingAfterIt)
{
    store().addFolder(m_user.user_folder_id(), "Reports");
    const QList<DocumentBrowserView*> browsers = request<DocumentBrowserView>(-26, 1, std::string());
    ASSERT_EQ(browsers.size(), 1);
    QPointer<DocumentBrowserView> browser = browsers.first();
    QListWidget* side = browser->sidePane();
    ASSERT_GT(side->count(), 0);
    const int session = MessageDispatcher::getSessionId();
    ASSERT_NE(m_server.sessionUser(session), 0);

    // The folders of the home folder get no reply for as long as the client holds the connection.
    m_server.setFrameHook([](ReplyFrame& frame) {
        if (frame.header[MajorOpcodeField] == op::SelectFolder) {
            frame.cutAfter = 0;
            frame.stall = true;
        }
    });
    m_server.clearRequests();

    ModalDriver driver;
    driver.next().press(QDialogButtonBox::Yes);
    // Inside the wait for the listing, once both listings are at the server: the user closes the
    // console from the window system and confirms the logoff.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, console(), [this, &closer] {
        if (m_server.requests().size() < 2)
            return;
        closer.stop();
        console()->close();
    });
    const int status = runUntilExit([&] {
        closer.start(5);
        QTest::mouseClick(side->viewport(), Qt::LeftButton, {}, side->visualItemRect(side->item(0)).center());
        // The listing waits for its reply from the event loop.
        settle();
    });
    closer.stop();
    m_server.setFrameHook({});

    EXPECT_EQ(status, 0);
    EXPECT_TRUE(driver.verify());
    ASSERT_EQ(driver.seen().size(), 1u);
    EXPECT_EQ(driver.seen()[0].text, QStringLiteral("Do you want to log off and exit the application?"));

    // The place's two listings, which left together, then the terminate request under the
    // session, and nothing after it.
    const std::vector<ServerRequest> received = m_server.requests();
    ASSERT_EQ(received.size(), 3u);
    std::vector<int> listings {received[0].majorOpcode, received[1].majorOpcode};
    std::sort(listings.begin(), listings.end());
    EXPECT_EQ(listings, (std::vector<int> {op::SelectDocument, op::SelectFolder}));
    EXPECT_EQ(received[2].majorOpcode, op::TerminateSession);
    EXPECT_EQ(received[2].sessionId, session);
    EXPECT_TRUE(received[2].decrypted);
    EXPECT_EQ(m_server.sessionUser(session), 0);
    EXPECT_FALSE(loggedOn());
    EXPECT_TRUE(Cryptographer::instance()->isClear());
    EXPECT_TRUE(browser.isNull() || !browser->isVisible());
}

} // namespace talvessa::test
