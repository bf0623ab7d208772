// The document browser waiting for a server that does not answer: the windows keep painting and
// timers keep firing while the exchange runs, a progress dialog names the server and blocks the
// input to every other window, Cancel ends the action as no reply, and whatever the clock or a
// timer asks for meanwhile is served beside the exchange. The reply time-out is far beyond the test's
// own, so nothing but Cancel, or the server, ends an exchange in time.

#include "browserfixture.h"

#include "client/component/actionprogress.h"
#include "client/component/clockcomponent.h"
#include "client/view/documents/mainpanelistwidget.h"
#include "client/view/documents/sessionduration.h"
#include "gui/window/listingslices.h"

#include "support/logcapture.h"
#include "support/modaldriver.h"
#include "support/postedcalls.h"
#include "support/records/keys.h"
#include "support/server/clientsession.h"
#include "support/server/replygate.h"
#include "support/waitingdialogsshown.h"
#include "support/waituntil.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QListWidget>
#include <QLoggingCategory>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using talvessa::test::BrowserFixture;
using talvessa::test::Fault;
using talvessa::test::ModalDriver;
using talvessa::test::ReplyFrame;
using talvessa::test::ReplyGate;
using talvessa::test::settle;

namespace {

const QString Waiting = QStringLiteral("Waiting for 127.0.0.1 …");
// The request went out and no reply came: the server may have created the folder.
const QString MayOrMayNot = QStringLiteral("The server may or may not have done what you asked.");

// The opcodes with all but the first sorted: requests that go together reach the server in any
// order.
std::vector<int> sortedAfterFirst(std::vector<int> opcodes)
{
    if (!opcodes.empty())
        std::sort(opcodes.begin() + 1, opcodes.end());
    return opcodes;
}

// Counts the paint events a widget gets.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* widget)
        : QObject(widget)
    {
        widget->installEventFilter(this);
    }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

qelt::data::FolderKey briefFolderKey()
{
    // Thirty seconds: the next tick ends the session and closes the browser.
    return talvessa::test::folderKey(500, "Brief", talvessa::test::openDescriptor(0x01, 30));
}

class WaitingBrowser : public BrowserFixture
{
protected:
    void SetUp() override
    {
        BrowserFixture::SetUp();
        // Why the audit made no record of a write that was not done is told in its category,
        // off by default: the tests read it.
        QLoggingCategory::setFilterRules(QStringLiteral("talvessa.audit.debug=true"));
        m_browser = openBrowser();
        ASSERT_TRUE(m_browser);
        clickHomeFolder(m_browser);
        m_server.clearRequests();
    }

    void TearDown() override
    {
        QLoggingCategory::setFilterRules(QString());
        BrowserFixture::TearDown();
    }

    // Queues the create-folder dialog's answer for a folder of that name. The timers a test
    // wants to fall due within the exchange are started when the dialog is answered, right before
    // the request goes out, so that none falls due while the dialog is open.
    static void answerCreateFolder(
        ModalDriver& driver, const char* name, const std::function<void()>& startTimers = {})
    {
        driver.next()
            .fill("nameLineEdit", QString::fromLatin1(name))
            .run([startTimers](QWidget*) {
                if (startTimers)
                    startTimers();
            })
            .press("okButton");
    }

    std::size_t requestCount() const { return m_server.requests().size(); }

    talvessa::test::TimeoutScope m_timeouts {2000ms, 24h};
    DocumentBrowserView* m_browser = nullptr;
};

TEST_F(WaitingBrowser, SilentServerLeavesTheWindowsLiveAndCancelEndsTheActionAsNoReply)
{
    // The write has left at the Cancel: only its time limit tells that no reply comes.
    const talvessa::test::TimeoutScope timeouts(2000ms, 4000ms);
    m_server.setFault(Fault::Silence);
    // A timer started before the request fires while the exchange waits, and the browser it
    // repaints is painted then.
    auto* paints = new PaintCounter(m_browser->mainPane()->viewport());
    bool timerFired = false;
    const auto startTimer = [&] {
        QTimer::singleShot(50, m_browser, [&] {
            timerFired = true;
            m_browser->mainPane()->viewport()->update();
        });
    };
    bool firedBeforeTheDialog = false;
    int paintsBeforeTheDialog = 0;
    QWidget* toolButton = m_browser->findChild<QToolBar*>()->widgetForAction(action(m_browser, "NewFolder"));
    ASSERT_TRUE(toolButton);
    bool dialogActive = false;
    std::size_t requestsDuringTheWait = 0;

    talvessa::test::LogCapture log;
    {
        ModalDriver driver;
        answerCreateFolder(driver, "Projects", startTimer);
        driver.next()
            .run(
                [&](QWidget* dialog) {
                    firedBeforeTheDialog = timerFired;
                    paintsBeforeTheDialog = paints->paints;
                    // The dialog takes the keyboard: its Escape cancels. The window system makes
                    // it active once it shows, which on a busy machine may come a moment after.
                    dialogActive = talvessa::test::waitUntil(
                        [dialog] { return QApplication::activeWindow() == dialog; });
                    // A click on another window does nothing while the dialog shows: no second
                    // create-folder dialog opens. It goes through the window, as the platform's does.
                    QWindow* window = m_browser->windowHandle();
                    const QPoint at
                        = window->mapFromGlobal(toolButton->mapToGlobal(toolButton->rect().center()));
                    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
                    requestsDuringTheWait = requestCount();
                },
                QStringLiteral("look around and click the browser"))
            .press(QStringLiteral("Cancel"));
        driver.next().press(QDialogButtonBox::Ok);

        action(m_browser, "NewFolder")->trigger();
        settle();

        ASSERT_TRUE(driver.verify());
        ASSERT_EQ(driver.seen().size(), 3u);
        const talvessa::test::SeenDialog& progress = driver.seen()[1];
        EXPECT_EQ(progress.className, QStringLiteral("ExchangeProgressDialog"));
        EXPECT_EQ(progress.title, QStringLiteral("Please Wait"));
        EXPECT_EQ(progress.text, Waiting);
        EXPECT_TRUE(firedBeforeTheDialog);
        EXPECT_GT(paintsBeforeTheDialog, 0);
        EXPECT_TRUE(dialogActive);
        EXPECT_EQ(requestsDuringTheWait, 1u);
        // Told once, in the window that asked, as unknown, and not shown as done.
        EXPECT_EQ(driver.texts()[2], MayOrMayNot);
        EXPECT_EQ(driver.seen()[2].window, m_browser);
        EXPECT_FALSE(mainItem(m_browser, "Projects"));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // The audit of the failed creation, which has no folder id.
        EXPECT_TRUE(log.contains(QStringLiteral("Bad folder id!")));
    }

    // The cancelled connection is gone: the next action reaches the server and is answered.
    m_server.clearFault();
    ModalDriver next;
    answerCreateFolder(next, "Plans");
    action(m_browser, "NewFolder")->trigger();
    settle();
    EXPECT_TRUE(next.verify());
    EXPECT_EQ(next.titles(), (QStringList {"Create Folder"}));
    EXPECT_TRUE(mainItem(m_browser, "Plans"));
    EXPECT_NE(m_store->folderNamed("Plans"), 0);
}

// Nothing waits for an exchange: the clock's tick and a listing asked for by a timer while one is
// on its way are served at once. The tick that ends another browser's session closes that browser
// during the wait; the listing goes beside the exchange that waits, is answered during the wait,
// and is shown as ever.
TEST_F(WaitingBrowser, ClockTickAndTimerRequestDuringTheWaitAreServedAtOnce)
{
    DocumentBrowserView* other = openBrowser();
    ASSERT_TRUE(other);
    DocumentBrowserView* keyBrowser = openBrowser();
    ASSERT_TRUE(keyBrowser);
    const QPointer<DocumentBrowserView> keyGuard(keyBrowser);
    keyBrowser->openFolderKey(briefFolderKey());
    settle();
    ASSERT_TRUE(keyBrowser->sessionDuration()->running());
    activate(m_browser);
    m_server.clearRequests();

    // The clock's own timer, made to fall due within the wait.
    auto* clock = m_component->findChild<ClockComponent*>();
    ASSERT_TRUE(clock);
    auto* clockTimer = clock->findChild<QTimer*>();
    ASSERT_TRUE(clockTimer && clockTimer->isActive());
    const auto startTimers = [&] {
        clockTimer->start(20);
        QTimer::singleShot(30, other, [&] {
            other->sidePane()->setCurrentRow(0);
            emit other->sidePane()->itemClicked(other->sidePane()->item(0));
        });
    };

    // The server holds the folder's creation until the dialog shows. The timers start once the
    // request has reached the server, so that they fall due inside the wait however long the way
    // there took on a busy machine.
    ReplyGate gate;
    std::atomic<bool> timersStarted {false};
    talvessa::test::PostedCalls posted;
    m_server.setFrameHook([&gate, &timersStarted, &startTimers, &posted](ReplyFrame& frame) {
        if (frame.header[5] != 25)
            return;
        if (!timersStarted.exchange(true))
            posted.post(startTimers);
        gate.hold();
    });
    bool keyBrowserClosedDuringTheWait = false;
    std::vector<int> opcodesDuringTheWait;
    ModalDriver driver;
    answerCreateFolder(driver, "Projects");
    // No button: the dialog goes by itself once the exchanges have ended.
    driver.next().run([&](QWidget*) {
        keyBrowserClosedDuringTheWait = !keyGuard || !keyGuard->isVisible();
        // The other browser's listing reaches the server while the creation's reply is held.
        talvessa::test::waitUntil([&] { return receivedOpcodes().size() >= 3; });
        opcodesDuringTheWait = receivedOpcodes();
        gate.open();
    });

    action(m_browser, "NewFolder")->trigger();
    settle();
    gate.open();
    clockTimer->start(ClockComponent::m_TickInterval);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(driver.seen().size(), 2u);
    EXPECT_TRUE(keyBrowserClosedDuringTheWait);
    // The listing went out while the creation waited (its two requests together, in either
    // order), and lists the new folder once.
    EXPECT_EQ(sortedAfterFirst(opcodesDuringTheWait), (std::vector<int> {25, 37, 40}));
    EXPECT_EQ(sortedAfterFirst(receivedOpcodes()), (std::vector<int> {25, 37, 40}));
    EXPECT_EQ(texts(other->mainPane()), QStringList {"Projects"});
    EXPECT_EQ(texts(m_browser->mainPane()), QStringList {"Projects"});
    // The tick came once the exchange had returned and closed the browser whose session was over.
    EXPECT_TRUE(keyGuard.isNull());
}

// One browser deletes a folder (from a timer) while another browser's listing waits: the server
// lists the folder, then deletes it, and the delete is answered before the listing it came after.
// The listing made before the delete does not bring the folder back: it stays gone from both.
TEST_F(WaitingBrowser, FolderDeletedDuringAListingStaysGone)
{
    m_store->addFolder(HomeFolderId, "Old");
    DocumentBrowserView* other = openBrowser();
    ASSERT_TRUE(other);
    clickHomeFolder(other);
    ASSERT_TRUE(mainItem(other, "Old"));
    activate(m_browser);
    m_server.clearRequests();

    // The listing is held, once the server has made it, until the dialog shows.
    ReplyGate gate;
    std::atomic<bool> held {false};
    m_server.setFrameHook([&gate, &held](ReplyFrame& frame) {
        if (frame.header[5] == 40 && !held.exchange(true))
            gate.hold();
    });
    ModalDriver driver;
    driver.next().press(QDialogButtonBox::Ok);
    // No button: the dialog goes by itself once the listing has ended.
    driver.next().run([&](QWidget*) { gate.open(); });
    // The delete is asked once the server has listed the folder.
    QTimer::singleShot(30, other, [&] {
        talvessa::test::waitUntil([&] { return held.load(); });
        selectMain(other, "Old");
        action(other, "DeleteItem")->trigger();
    });

    clickHomeFolder(m_browser);
    gate.open();
    talvessa::test::waitUntil([&] { return m_store->folderNamed("Old") == 0; });
    QCoreApplication::processEvents();

    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(m_store->folderNamed("Old"), 0);
    // The folder was listed before it was deleted; the document listing went beside both.
    std::vector<int> received = receivedOpcodes();
    const auto at = [&received](int opcode) { return std::find(received.begin(), received.end(), opcode); };
    EXPECT_LT(at(40), at(10));
    std::sort(received.begin(), received.end());
    EXPECT_EQ(received, (std::vector<int> {10, 37, 40}));
    EXPECT_FALSE(mainItem(m_browser, "Old"));
    EXPECT_FALSE(mainItem(other, "Old"));
}

// The server closes the connection early, while the dialog shows: the dialog goes by itself and
// the action ends as no reply, told once.
TEST_F(WaitingBrowser, ServerClosingWhileTheDialogShowsEndsTheActionAsNoReply)
{
    ReplyGate gate;
    m_server.setFault(Fault::CloseAfterReplyBytes, 40);
    m_server.setFrameHook([&gate](ReplyFrame&) { gate.hold(); });
    talvessa::test::LogCapture log;
    QPointer<QWidget> progress;
    ModalDriver driver;
    answerCreateFolder(driver, "Projects");
    // No button is pressed: the dialog has to go by itself.
    driver.next().run(
        [&](QWidget* dialog) {
            progress = dialog;
            gate.open();
        },
        QStringLiteral("let the server close"));
    driver.next().press(QDialogButtonBox::Ok);

    action(m_browser, "NewFolder")->trigger();
    settle();
    gate.open();

    EXPECT_TRUE(driver.verify());
    ASSERT_EQ(driver.seen().size(), 3u);
    EXPECT_EQ(driver.seen()[1].text, Waiting);
    EXPECT_TRUE(progress.isNull());
    EXPECT_EQ(driver.seen()[2].text, MayOrMayNot);
    EXPECT_FALSE(mainItem(m_browser, "Projects"));
    const QStringList logged = log.aceTexts();
    ASSERT_EQ(logged.size(), 1) << logged.join('\n').toStdString();
    EXPECT_TRUE(
        logged[0].contains(QStringLiteral("Message::receiveHeader(): headerCount != m_HeaderLength")));
    EXPECT_TRUE(log.contains(QStringLiteral("Bad folder id!")));
}

// The browser is closed while its action waits (by a timer: the user's own input is held back):
// nothing crashes, the browser goes at once, the answer of its request runs nothing and shows no
// box once the wait is cancelled, and the console goes on.
TEST_F(WaitingBrowser, ClosingTheWindowWhoseActionWaitsDoesNotCrash)
{
    const QPointer<DocumentBrowserView> guard(m_browser);
    // The write has left at the Cancel: only its time limit tells that no reply comes.
    const talvessa::test::TimeoutScope timeouts(2000ms, 4000ms);
    m_server.setFault(Fault::Silence);
    talvessa::test::LogCapture log;
    bool goneDuringTheWait = false;
    ModalDriver driver;
    answerCreateFolder(
        driver, "Projects", [this] { QTimer::singleShot(30, m_browser, [this] { m_browser->close(); }); });
    driver.next()
        .run([&](QWidget*) { goneDuringTheWait = guard.isNull() || !guard->isVisible(); })
        .press(QStringLiteral("Cancel"));

    // Inside the event loop, as the program runs its actions.
    talvessa::test::runInEventLoop([this] { action(m_browser, "NewFolder")->trigger(); });
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(goneDuringTheWait);
    EXPECT_TRUE(guard.isNull());
    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(driver.seen().size(), 2u);
    EXPECT_TRUE(log.contains(QStringLiteral("Bad folder id!")));

    // The bus still works for the windows that are left.
    m_server.clearFault();
    DocumentBrowserView* browser = openBrowser();
    ASSERT_TRUE(browser);
    clickHomeFolder(browser);
    EXPECT_EQ(texts(browser->sidePane()).value(0), QStringLiteral("Home Folder"));
}

// Logging off while the server hangs: the terminate request waits behind the dialog, Cancel lets
// the logoff end, and the open browser closes with the session.
TEST_F(WaitingBrowser, LogoffWhileTheServerHangsEndsTheSessionOnCancel)
{
    const QPointer<DocumentBrowserView> guard(m_browser);
    m_server.setFault(Fault::Silence);
    ModalDriver driver;
    driver.next().press(QDialogButtonBox::Yes);
    driver.next().press(QStringLiteral("Cancel"));

    bool loggedOff = false;
    // The logoff ends the program's event loop, as it always does.
    EXPECT_EQ(talvessa::test::runUntilExit([&] { loggedOff = console()->logOff(); }), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(driver.verify());
    ASSERT_EQ(driver.seen().size(), 2u);
    EXPECT_EQ(driver.seen()[1].text, Waiting);
    EXPECT_TRUE(loggedOff);
    EXPECT_FALSE(loggedOn());
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(receivedOpcodes(), std::vector<int> {4});

    // Logging on again works against the server that answers again.
    m_server.clearFault();
    EXPECT_TRUE(logOn());
    EXPECT_TRUE(loggedOn());
}

// Whether a waiting dialog shows.
bool waitingDialogShows()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](const QWidget* window) {
        return window->isVisible() && window->objectName() == QLatin1String("exchangeProgressDialog");
    });
}

// A listing ends when its rows are in: the waiting dialog that showed while a folder's documents
// were on their way stays while their rows go in and goes with the last slice, not after its
// least time. Listed in the turn of their answer, or a slice at a time over several turns.
class WaitingListing
    : public WaitingBrowser
    , public ::testing::WithParamInterface<int>
{ };

TEST_P(WaitingListing, TheDialogGoesWithTheLastSlice)
{
    // Longer than any run: a dialog kept for its least time would still show at the end.
    const std::chrono::milliseconds minimum = ActionProgress::minimumShown();
    const std::shared_ptr<void> restore(
        nullptr, [minimum](void*) { ActionProgress::setMinimumShown(minimum); });
    ActionProgress::setMinimumShown(std::chrono::hours(1));
    const int count = GetParam();
    for (int index = 0; index < count; ++index)
        m_store->addDocument(HomeFolderId, "Document " + std::to_string(index));
    // The documents' answer is held, once the server has made it, until the dialog shows.
    ReplyGate gate;
    std::atomic<bool> held {false};
    m_server.setFrameHook([&gate, &held](ReplyFrame& frame) {
        if (frame.header[5] == 37 && !held.exchange(true))
            gate.hold();
    });
    talvessa::test::WaitingDialogsShown shown;
    ModalDriver driver;
    // No button: the dialog goes by itself once the rows are in.
    driver.next().run([&gate](QWidget*) { gate.open(); });
    int rowsInserted = 0;
    bool shownAsTheFirstRowWentIn = false;
    bool shownAsTheLastRowWentIn = false;
    MainPaneListWidget* pane = m_browser->mainPane();
    QObject::connect(pane->model(), &QAbstractItemModel::rowsInserted, pane,
        [&](const QModelIndex&, int first, int last) {
            if (rowsInserted == 0)
                shownAsTheFirstRowWentIn = waitingDialogShows();
            rowsInserted += last - first + 1;
            shownAsTheLastRowWentIn = waitingDialogShows();
        });

    clickHomeFolder(m_browser);
    gate.open();
    ASSERT_TRUE(talvessa::test::waitUntil(
        [&] { return pane->count() == count && ListingSlices::listsBusy() == 0; }));
    const bool shownOnceListed = waitingDialogShows();

    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(rowsInserted, count);
    EXPECT_TRUE(shownAsTheFirstRowWentIn);
    EXPECT_TRUE(shownAsTheLastRowWentIn);
    EXPECT_FALSE(shownOnceListed);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Rows, WaitingListing, ::testing::Values(1, 4000),
    [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

} // namespace
