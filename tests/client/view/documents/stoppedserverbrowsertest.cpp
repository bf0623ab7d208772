// The document browser against the standalone test server stopped with SIGSTOP, as someone
// trying the client by hand would stop it: the connection is accepted by the system and nothing
// ever answers. A click waits behind the progress dialog until the user gives up with one
// Cancel, and the browser then says on its status line that the action was cancelled.
//
// The cases of StoppedServerOnScreen run on a real X server under a window manager (the
// window-manager entry): the window system places and shows the dialog, and between one real
// click and the dialog nothing else happens on the screen to wake the client.

#include "browserfixture.h"

#include "client/view/messages/messagebrowsersidepanetreewidget.h"
#include "client/view/messages/messagebrowserview.h"

#include "support/modaldriver.h"
#include "support/settle.h"
#include "support/testserverprogram.h"
#include "support/timeoutfactor.h"
#include "support/server/clientsession.h"
#include "support/waituntil.h"
#include "support/windowplace.h"

#include "client/component/actionprogress.h"
#include "client/component/exchangeprogressdialog.h"
#include "network/exchangeflight.h"
#include "network/messagedispatcher.h"

#include "opcode.h"
#include "tag.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QListWidget>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

using namespace std::chrono_literals;
using talvessa::test::BrowserFixture;
using talvessa::test::ModalDriver;
using talvessa::test::settle;

namespace {

const QString Cancelled = QStringLiteral("The action was cancelled.");

// Answers the next dialog, the waiting one, with Cancel once it has stood for a while as the
// stopped server keeps silent; stillWaiting tells whether it was still shown then.
void answerTheWaitWithCancel(ModalDriver& driver, bool& stillWaiting)
{
    driver.next()
        .run(
            [&stillWaiting](QWidget* dialog) {
                // Time passes on purpose: nothing but Cancel may end the wait.
                QTest::qWait(1500);
                stillWaiting = dialog->isVisible();
            },
            QStringLiteral("wait while the server is stopped"))
        .press(QStringLiteral("Cancel"));
}

// The standalone program on a free port, continued and stopped when the test ends.
class App : public talvessa::test::TestServerProgram
{
public:
    App()
        : TestServerProgram(TALVESSA_TEST_SERVER_APP)
    { }
    ~App()
    {
        signal(SIGCONT);
        terminate();
    }

    qint64 pid() { return process().pid(); }
    void signal(int number) { process().signal(number); }

    // Stops the program and tells its state once the stop has taken effect ("T"), or once it
    // no longer can: a stop takes effect when the kernel next schedules the program, which on
    // a busy machine can be after the test's next request has reached it.
    QByteArray stop()
    {
        signal(SIGSTOP);
        QByteArray now;
        talvessa::test::pollUntil([&] {
            now = state();
            return now == "T" || now == "Z" || now == "X" || now.isEmpty();
        });
        return now;
    }

private:
    // The program's state as /proc tells it ("T" when stopped, "Z" when it has exited), or
    // nothing when it is gone.
    QByteArray state()
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid()));
        if (!stat.open(QIODevice::ReadOnly))
            return {};
        // The state is the field after the command name, which stands in parentheses.
        const QByteArray line = stat.readAll();
        const int end = line.lastIndexOf(')');
        return end > 0 ? line.mid(end + 2, 1) : QByteArray();
    }
};

class StoppedServer : public BrowserFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NE(m_app.port(), 0);
        ASSERT_TRUE(console()->logOnWithNamePassword(QStringLiteral("alice"), QStringLiteral("alice"),
            QStringLiteral("127.0.0.1"), m_app.port(), QStringLiteral("America/New_York")));
        talvessa::test::settle();
        ASSERT_TRUE(loggedOn());
        m_browser = openBrowser();
        ASSERT_TRUE(m_browser);
        clickHomeFolder(m_browser);
        ModalDriver driver;
        driver.next().fill("nameLineEdit", QStringLiteral("Archive")).press("okButton");
        action(m_browser, "NewFolder")->trigger();
        settle();
        ASSERT_TRUE(driver.verify());
        ASSERT_TRUE(mainItem(m_browser, QStringLiteral("Archive")));
    }

    // Clicks the side pane's entry with the mouse, as the user does.
    static void clickWithTheMouse(QListWidget* list, int row)
    {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(list->window(), talvessa::test::scaledMs(5000)));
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
// user's action, and the browser says so on its status line, with no box.
TEST_F(StoppedServer, ListingWaitsForOneCancelAndSaysItWasCancelled)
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

        c.open(m_browser);
        EXPECT_TRUE(driver.waitForAnswers(talvessa::test::scaledMs(10000)));
        settle();

        EXPECT_TRUE(driver.verify());
        ASSERT_EQ(driver.seen().size(), 1u);
        EXPECT_EQ(driver.seen()[0].className, QStringLiteral("ExchangeProgressDialog"));
        EXPECT_TRUE(stillWaiting);
        EXPECT_EQ(m_browser->statusBar()->currentMessage(), Cancelled);
    }
}

TEST_F(StoppedServer, MessageListingWaitsForOneCancelAndSaysItWasCancelled)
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
    // The listing returns at once; its dialog comes from the event loop.
    EXPECT_TRUE(driver.waitForAnswers(talvessa::test::scaledMs(10000)));
    talvessa::test::settle();

    EXPECT_TRUE(driver.verify());
    ASSERT_EQ(driver.seen().size(), 1u);
    EXPECT_EQ(driver.seen()[0].className, QStringLiteral("ExchangeProgressDialog"));
    EXPECT_TRUE(stillWaiting);
    // Nothing of the load came, and the user's Cancel is no failure of it.
    EXPECT_EQ(browser->statusBar()->currentMessage(), Cancelled);
    delete browser;
}

using Clock = std::chrono::steady_clock;

// Runs xdotool, which drives the X server's pointer as a person's mouse does; true when it
// succeeded. Spawned without Qt, so that a thread of the test may run it.
bool xdotool(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "xdotool");
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    while (::waitpid(pid, &status, 0) == -1) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The application's name as the program sets it, which the window system adds to every title.
class DisplayNameScope
{
public:
    explicit DisplayNameScope(const QString& name) { QGuiApplication::setApplicationDisplayName(name); }
    ~DisplayNameScope() { QGuiApplication::setApplicationDisplayName(QString()); }
    DisplayNameScope(const DisplayNameScope&) = delete;
    DisplayNameScope& operator=(const DisplayNameScope&) = delete;
};

// Notes when a press reaches the watched widget and when the waiting dialog is first exposed on
// the screen. An event filter wakes no event loop, so the notes leave the client as idle as a
// person watching the screen would.
class PressAndDialog : public QObject
{
public:
    explicit PressAndDialog(QWidget* pressed)
        : m_pressed(pressed)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~PressAndDialog() override { QCoreApplication::instance()->removeEventFilter(this); }

    void reset()
    {
        pressedAt = 0;
        exposedAt = 0;
        m_dialogWindow = nullptr;
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto now = Clock::now().time_since_epoch().count();
        if (event->type() == QEvent::MouseButtonPress && watched == m_pressed && pressedAt == 0)
            pressedAt = now;
        if (event->type() == QEvent::Show) {
            if (auto* dialog = qobject_cast<ExchangeProgressDialog*>(watched))
                m_dialogWindow = dialog->windowHandle();
        }
        if (event->type() == QEvent::Expose && m_dialogWindow && watched == m_dialogWindow
            && m_dialogWindow->isExposed() && exposedAt == 0)
            exposedAt = now;
        return false;
    }

    // Clock ticks, zero while not seen; read by the thread that waits for the dialog.
    std::atomic<Clock::rep> pressedAt {0};
    std::atomic<Clock::rep> exposedAt {0};

private:
    QWidget* m_pressed;
    QWindow* m_dialogWindow = nullptr;
};

class StoppedServerOnScreen : public StoppedServer
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
            << "runs on an X server under a window manager (underwindowmanager.sh)";
        StoppedServer::SetUp();
        if (HasFatalFailure())
            return;
        // Clear of the console, so that what opens over the one does not open over the other.
        m_browser->move(QGuiApplication::primaryScreen()->availableGeometry().topRight()
            + QPoint(-m_browser->frameGeometry().width() - 40, 60));
        ASSERT_TRUE(talvessa::test::activateWindow(m_browser));
        ASSERT_TRUE(QTest::qWaitFor([this] { return m_browser->frameGeometry() != m_browser->geometry(); },
            talvessa::test::scaledMs(2000)));
        // The window manager moves the window in its own time.
        talvessa::test::waitUntilPlaced(m_browser);
    }

    // The centre of the home folder's entry on the screen.
    QPoint homeFolderOnScreen() const
    {
        QListWidget* side = m_browser->sidePane();
        return side->viewport()->mapToGlobal(side->visualItemRect(side->item(0)).center());
    }

    static bool dialogOpen()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<ExchangeProgressDialog*>(widget))
                return true;
        }
        return false;
    }
};

// One real click on a folder with the server stopped, and nothing else: no key, no pointer
// motion, no timer of the test. The dialog must come of itself, every time.
TEST_F(StoppedServerOnScreen, OneClickShowsTheDialogInTimeOnAnIdleScreen)
{
    constexpr int Tries = 20;
    // The dialog's delay and 300 ms, both stretched in the slower instrumented runs.
    const auto Limit = ActionProgress::dialogDelay() + talvessa::test::scaled(std::chrono::milliseconds(300));
    const QPoint home = homeFolderOnScreen();
    ASSERT_TRUE(xdotool({"mousemove", "--sync", std::to_string(home.x()), std::to_string(home.y())}))
        << "xdotool is needed to click as a person does";
    // What the pointer's arrival starts (hover, a tooltip) is over before the first click: time
    // passes on purpose, so that the click finds the client idle.
    QTest::qWait(1500);
    PressAndDialog seen(m_browser->sidePane()->viewport());
    const pid_t server = static_cast<pid_t>(m_app.pid());
    QStringList shownAfter;
    int inTime = 0;
    for (int attempt = 0; attempt < Tries; ++attempt) {
        SCOPED_TRACE(attempt);
        ASSERT_EQ(m_app.stop().toStdString(), "T") << "the test server did not stop";
        seen.reset();
        std::atomic<bool> clicked {false};
        std::atomic<bool> done {false};
        // Clicks, then waits apart from the client for the dialog, or for three seconds, and lets
        // the server go on, which ends the wait.
        std::thread person([&] {
            clicked = xdotool({"click", "1"});
            talvessa::test::pollUntil([&] { return seen.exposedAt != 0; }, std::chrono::seconds(3));
            ::kill(server, SIGCONT);
            done = true;
        });
        const bool ended = QTest::qWaitFor([&] { return done.load(); }, talvessa::test::scaledMs(15000));
        person.join();
        ASSERT_TRUE(ended);
        ASSERT_TRUE(clicked);
        ASSERT_NE(seen.pressedAt, 0) << "the click did not reach the folder";
        EXPECT_TRUE(QTest::qWaitFor([] { return !dialogOpen(); }, talvessa::test::scaledMs(10000)));
        if (seen.exposedAt != 0) {
            const auto after = std::chrono::duration_cast<std::chrono::milliseconds>(
                Clock::duration(seen.exposedAt - seen.pressedAt));
            shownAfter << QString::number(after.count());
            EXPECT_LE(after, Limit) << "the dialog showed after " << after.count() << " ms";
            inTime += after <= Limit ? 1 : 0;
        } else {
            shownAfter << QStringLiteral("none");
            ADD_FAILURE() << "no dialog within 3 s";
        }
        // The listing ends with the server going on; the next click is no double click.
        QTest::qWait(QApplication::doubleClickInterval() + 200);
    }
    RecordProperty("DialogShownAfterMs", shownAfter.join(' ').toStdString());
    std::printf("dialog shown after (ms): %s; %d of %d within %lld ms\n", qPrintable(shownAfter.join(' ')),
        inTime, Tries, static_cast<long long>(Limit.count()));
    EXPECT_EQ(inTime, Tries);
}

// The waiting dialog shows the whole caption the window system gives it, and opens centred over
// the window whose request waits, whichever window is active; over the console when no window
// waits.
TEST_F(StoppedServerOnScreen, DialogShowsItsWholeTitleCentredOverTheWindowThatWaits)
{
    const DisplayNameScope displayName(QStringLiteral("Talvessa Client"));
    const auto listHome = [this] {
        QListWidget* side = m_browser->sidePane();
        emit side->itemClicked(side->item(0));
    };
    const struct
    {
        const char* name;
        QWidget* active;
        QWidget* over;
        std::function<void()> act;
    } cases[] = {
        {"the browser waits", m_browser, m_browser, listHome},
        {"the browser waits, the console active", console(), m_browser, listHome},
        {"no window waits", console(), console(),
            [] {
                // An exchange of no window's, as the client's own start-up makes.
                ExchangeFlight::start(common::opcode::SelectMessageFolder, common::tag::Plain, std::string(),
                    [](const ExchangeFlight::Outcome&) {});
            }},
    };
    ASSERT_EQ(m_app.stop().toStdString(), "T") << "the test server did not stop";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(talvessa::test::activateWindow(c.active));
        QRect frame;
        QString caption;
        QWidget* parent = nullptr;
        ModalDriver driver(10000);
        driver.next()
            .run(
                [&](QWidget* dialog) {
                    parent = dialog->parentWidget();
                    // The window manager frames the dialog once it has mapped it.
                    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->frameGeometry() != dialog->geometry(); },
                        talvessa::test::scaledMs(3000)));
                    talvessa::test::waitUntilPlaced(dialog);
                    frame = dialog->frameGeometry();
                    // The caption as the window manager reads it.
                    talvessa::test::ChildProcess xprop(
                        "xprop", {"-id", std::to_string(dialog->winId()), "_NET_WM_NAME"});
                    xprop.waitForFinished(std::chrono::seconds(5));
                    const QString line = QString::fromStdString(xprop.output()).trimmed();
                    caption = line.mid(line.indexOf('"') + 1).chopped(1);
                },
                QStringLiteral("look at the dialog"))
            .press(QStringLiteral("Cancel"));

        c.act();
        // The browser's listing returns at once: its dialog comes from the event loop.
        EXPECT_TRUE(driver.waitForAnswers(talvessa::test::scaledMs(15000)));

        EXPECT_TRUE(driver.verify());
        EXPECT_EQ(caption.toStdString(), "Please Wait \u2014 Talvessa Client");
        QFont bold = QApplication::font();
        bold.setBold(true);
        // Room for the caption beside the window icon and three frame buttons of 24 pixels.
        EXPECT_GE(frame.width(), QFontMetrics(bold).horizontalAdvance(caption) + 4 * 24);
        if (c.over != console()) {
            EXPECT_EQ(parent, c.over);
        }
        const QPoint centre = c.over->frameGeometry().center();
        EXPECT_NEAR(frame.center().x(), centre.x(), 16) << "over " << centre.x() << ',' << centre.y();
        EXPECT_NEAR(frame.center().y(), centre.y(), 16) << "over " << centre.x() << ',' << centre.y();
    }
}

} // namespace
