// The document browser against the standalone test server stopped with SIGSTOP, as someone
// trying the client by hand would stop it: the connection is accepted by the system and nothing
// ever answers. A click waits behind the progress dialog until the user gives up with one
// Cancel, and the browser then says that its list could not be read.

#include "browserfixture.h"

#include "client/view/messages/messagebrowsersidepanetreewidget.h"
#include "client/view/messages/messagebrowserview.h"

#include "support/modaldriver.h"
#include "support/server/clientsession.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QListWidget>
#include <QStatusBar>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <csignal>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <sys/types.h>

using namespace std::chrono_literals;
using talvessa::test::BrowserFixture;
using talvessa::test::ModalDriver;

namespace {

const QString ListingFailed = QStringLiteral("The list could not be read from the server.");

// Answers the next dialog, the waiting one, with Cancel once it has stood for a while as the
// stopped server keeps silent; stillWaiting tells whether it was still shown then.
void answerTheWaitWithCancel(ModalDriver& driver, bool& stillWaiting)
{
    driver.next()
        .run(
            [&stillWaiting](QWidget* dialog) {
                QTest::qWait(1500);
                stillWaiting = dialog->isVisible();
            },
            QStringLiteral("wait while the server is stopped"))
        .press(QStringLiteral("Cancel"));
}

// The standalone program on a free port, continued and stopped when the test ends.
class App
{
public:
    App()
    {
        // What the program says on its standard error (a sanitizer's report, say) goes into the
        // test's own output.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(TALVESSA_TEST_SERVER_APP), QStringList {QStringLiteral("0")});
        if (!m_process.waitForStarted(10000))
            return;
        QString banner;
        while (!banner.contains(QStringLiteral("Ctrl+C")) && m_process.waitForReadyRead(10000))
            banner += QString::fromUtf8(m_process.readAllStandardOutput());
        const QRegularExpressionMatch match
            = QRegularExpression(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)")).match(banner);
        m_port = match.hasMatch() ? match.captured(1).toInt() : 0;
    }
    ~App()
    {
        signal(SIGCONT);
        m_process.terminate();
        if (!m_process.waitForFinished(2000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    int port() const { return m_port; }
    void signal(int number) const
    {
        if (m_process.processId() <= 0)
            return;
        ::kill(static_cast<pid_t>(m_process.processId()), number);
    }

    // Stops the program and tells its state once the stop has taken effect ("T"), or once it
    // no longer can: a stop takes effect when the kernel next schedules the program, which on
    // a busy machine can be after the test's next request has reached it.
    QByteArray stop() const
    {
        signal(SIGSTOP);
        QByteArray now = state();
        for (int i = 0; i < 10000 && now != "T" && now != "Z" && now != "X" && !now.isEmpty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            now = state();
        }
        return now;
    }

private:
    // The program's state as /proc tells it ("T" when stopped, "Z" when it has exited), or
    // nothing when it is gone.
    QByteArray state() const
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(m_process.processId()));
        if (!stat.open(QIODevice::ReadOnly))
            return {};
        // The state is the field after the command name, which stands in parentheses.
        const QByteArray line = stat.readAll();
        const int end = line.lastIndexOf(')');
        return end > 0 ? line.mid(end + 2, 1) : QByteArray();
    }

    QProcess m_process;
    int m_port = 0;
};

class StoppedServer : public BrowserFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NE(m_app.port(), 0);
        ASSERT_TRUE(console()->logOnWithNamePassword(QStringLiteral("alice"), QStringLiteral("alice"),
            QStringLiteral("127.0.0.1"), m_app.port(), QStringLiteral("America/New_York")));
        ASSERT_TRUE(loggedOn());
        m_browser = openBrowser();
        ASSERT_TRUE(m_browser);
        clickHomeFolder(m_browser);
        ModalDriver driver;
        driver.next().fill("nameLineEdit", QStringLiteral("Archive")).press("okButton");
        action(m_browser, "NewFolder")->trigger();
        ASSERT_TRUE(driver.verify());
        ASSERT_TRUE(mainItem(m_browser, QStringLiteral("Archive")));
    }

    // Clicks the side pane's entry with the mouse, as the user does.
    static void clickWithTheMouse(QListWidget* list, int row)
    {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(list->window()));
        list->scrollToItem(list->item(row));
        QCoreApplication::processEvents();
        const QPoint at = list->visualItemRect(list->item(row)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    // The reply time-out is far beyond the test's own: only Cancel ends an exchange in time.
    talvessa::test::TimeoutScope m_timeouts {2000ms, 24h};
    App m_app;
    DocumentBrowserView* m_browser = nullptr;
};

// The dialog stays until Cancel, however long the server keeps silent; one Cancel gives up the
// user's action, and the browser tells once that the list was not read.
TEST_F(StoppedServer, ListingWaitsForOneCancelAndTellsTheListWasNotRead)
{
    const struct
    {
        const char* name;
        std::function<void(DocumentBrowserView*)> open;
    } cases[] = {
        {"folder",
            [](DocumentBrowserView* browser) {
                // Activated as a double click or Return activates it.
                QListWidgetItem* archive = mainItem(browser, QStringLiteral("Archive"));
                ASSERT_TRUE(archive);
                emit browser->mainPane()->itemActivated(archive);
            }},
        {"home folder", [](DocumentBrowserView* browser) { clickWithTheMouse(browser->sidePane(), 0); }},
    };
    ASSERT_EQ(m_app.stop().toStdString(), "T") << "the test server did not stop";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool stillWaiting = false;
        ModalDriver driver(10000);
        answerTheWaitWithCancel(driver, stillWaiting);
        driver.next().press(QDialogButtonBox::Ok);

        c.open(m_browser);

        EXPECT_TRUE(driver.verify());
        ASSERT_EQ(driver.seen().size(), 2u);
        EXPECT_EQ(driver.seen()[0].className, QStringLiteral("ExchangeProgressDialog"));
        EXPECT_TRUE(stillWaiting);
        EXPECT_EQ(driver.seen()[1].text, ListingFailed);
        EXPECT_EQ(driver.seen()[1].window, m_browser);
    }
}

TEST_F(StoppedServer, MessageListingWaitsForOneCancelAndTellsTheMessagesWereNotRead)
{
    const QWidgetList before = QApplication::topLevelWidgets();
    emit console()->deliverRequest(-29, 1, std::string());
    MessageBrowserView* browser = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* opened = qobject_cast<MessageBrowserView*>(widget); opened && !before.contains(widget))
            browser = opened;
    }
    ASSERT_TRUE(browser);
    auto* side = browser->findChild<MessageBrowserSidePaneTreeWidget*>();
    ASSERT_TRUE(side);
    ASSERT_EQ(m_app.stop().toStdString(), "T") << "the test server did not stop";
    bool stillWaiting = false;
    ModalDriver driver(10000);
    answerTheWaitWithCancel(driver, stillWaiting);

    // The click as the tree reports it: a mouse click right after the previous test's could
    // be taken for a double click.
    side->setCurrentItem(side->getRootItem());
    emit static_cast<QTreeWidget*>(side)->itemClicked(side->getRootItem(), 0);

    EXPECT_TRUE(driver.verify());
    ASSERT_EQ(driver.seen().size(), 1u);
    EXPECT_EQ(driver.seen()[0].className, QStringLiteral("ExchangeProgressDialog"));
    EXPECT_TRUE(stillWaiting);
    EXPECT_TRUE(browser->statusBar()->currentMessage().startsWith(
        QStringLiteral("The messages could not be read from the server.")))
        << browser->statusBar()->currentMessage().toStdString();
    delete browser;
}

} // namespace
