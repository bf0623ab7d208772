// A logoff confirmed while a window waits for the server (the console closed from the window
// system during the wait): the waiting exchange is given up, the terminate request reaches the
// server under the session before the client forgets it, and the window that was waiting, closed
// by the logoff, asks for nothing more.
//
// The terminate request leaves as the user answers, whatever windows are open: those with nothing
// to ask close after it has left, while a window with unsaved text asks first, and nothing reaches
// the server after it. With nothing to ask, it leaves as Yes is chosen, before the question hides.

#include "scenariofixture.h"

#include "client/view/documents/documentbrowserview.h"
#include "client/view/documents/documenteditorview.h"
#include "client/view/messages/messagebrowserview.h"

#include "gui/settings.h"
#include "gui/window/abstractmainwindow.h"
#include "network/exchangeflight.h"

#include "network/messagedispatcher.h"
#include "security/cryptographer.h"

#include "support/flightwatch.h"
#include "support/modaldriver.h"
#include "support/settingswrites.h"

#include "opcode.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace talvessa::test {

namespace {

namespace op = common::opcode;

// The field of the reply header that names the operation.
constexpr std::size_t MajorOpcodeField = 5;

// What happened during a logoff, in order: the terminate request handed to the transport
// ("terminate sent"), a window other than the console hidden ("closed " and its class), the
// logoff's question hidden ("question hidden"), and what the test notes itself (a question
// asked).
class LogoffOrder : public QObject, public FlightWatch
{
public:
    explicit LogoffOrder(const QWidget* console)
        : m_console(console)
    {
        qApp->installEventFilter(this);
    }
    ~LogoffOrder() override { qApp->removeEventFilter(this); }
    LogoffOrder(const LogoffOrder&) = delete;
    LogoffOrder& operator=(const LogoffOrder&) = delete;

    void flightStarted(const ExchangeFlight& flight) override
    {
        if (flight.majorOpcode() == op::TerminateSession)
            events.emplace_back("terminate sent");
        FlightWatch::flightStarted(flight);
    }

    // Where the event stands; the size of the list when it never came.
    std::size_t at(const std::string& event) const
    {
        return std::size_t(std::find(events.begin(), events.end(), event) - events.begin());
    }

    std::vector<std::string> events;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<AbstractMainWindow*>(watched);
        if (event->type() == QEvent::Hide && window && window != m_console)
            events.push_back(std::string("closed ") + window->metaObject()->className());
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (event->type() == QEvent::Hide && box && box->parentWidget() == m_console)
            events.emplace_back("question hidden");
        return false;
    }

private:
    const QWidget* m_console;
};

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

// How the user says Yes to the logoff's question.
enum class YesBy {
    Press, // the button pressed as a program does (QAbstractButton::click)
    Mouse, // a click of the mouse on it, pressed and released
    AltY, // typed by its mnemonic
};

// A logoff over open windows.
struct LogoffCase
{
    const char* name;
    YesBy yesBy;
    // A document editor holding unsaved text beside the browsers: it asks, and is answered with
    // Discard, before the terminate request.
    bool unsavedEditor;
};

void PrintTo(const LogoffCase& c, std::ostream* out)
{
    *out << c.name;
}

class LogoffOverWindows : public ScenarioFixture, public ::testing::WithParamInterface<LogoffCase>
{
protected:
    // Opens the case's windows.
    void openWindows()
    {
        ASSERT_EQ(request<DocumentBrowserView>(-26, 1, std::string()).size(), 1);
        ASSERT_EQ(request<MessageBrowserView>(-29, 1, std::string()).size(), 1);
        if (GetParam().unsavedEditor) {
            ASSERT_NE(openDocument("Plan", "<p>Goals</p>", true), nullptr);
        }
    }

    // The user's answers: Yes to the question, and Discard to the editor, which is told to
    // `editorAsked` first.
    void answer(ModalDriver& driver, const std::function<void()>& editorAsked = {})
    {
        switch (GetParam().yesBy) {
        case YesBy::AltY:
            driver.next().run(
                [](QWidget* box) { QTest::keyClick(box, Qt::Key_Y, Qt::AltModifier); }, QStringLiteral("Alt+Y"));
            break;
        case YesBy::Mouse:
            driver.next().run(
                [](QWidget* box) {
                    QAbstractButton* yes = qobject_cast<QMessageBox*>(box)->button(QMessageBox::Yes);
                    QTest::mouseClick(yes, Qt::LeftButton);
                },
                QStringLiteral("click Yes"));
            break;
        case YesBy::Press:
            driver.next().press(QDialogButtonBox::Yes);
            break;
        }
        if (GetParam().unsavedEditor) {
            driver.next()
                .run([editorAsked](QWidget*) {
                    if (editorAsked)
                        editorAsked();
                })
                .press(QDialogButtonBox::Discard);
        }
    }
};

TEST_P(LogoffOverWindows, TheTerminateRequestLeavesBeforeTheWindowsWithNothingToAskClose)
{
    const LogoffCase& c = GetParam();
    openWindows();
    if (HasFatalFailure())
        return;
    m_server.clearRequests();

    LogoffOrder order(console());
    ModalDriver driver;
    answer(driver, [&order] { order.events.emplace_back("editor asked"); });
    EXPECT_EQ(runUntilExit([this] { console()->logOff(); }), 0);

    EXPECT_TRUE(driver.verify());
    EXPECT_FALSE(loggedOn());
    const std::size_t terminate = order.at("terminate sent");
    ASSERT_LT(terminate, order.events.size());
    // The browsers, with nothing to ask, closed after the request had left.
    for (const char* browser : {"closed DocumentBrowserView", "closed MessageBrowserView"}) {
        SCOPED_TRACE(browser);
        EXPECT_LT(order.at(browser), order.events.size());
        EXPECT_GT(order.at(browser), terminate);
    }
    if (c.unsavedEditor) {
        // The editor asks once the question has gone.
        EXPECT_LT(order.at("question hidden"), order.at("editor asked"));
        EXPECT_LT(order.at("editor asked"), order.at("closed DocumentEditorView"));
        EXPECT_LT(order.at("closed DocumentEditorView"), terminate);
    } else {
        // Nothing stands between Yes and the request: the question hides after it has left.
        EXPECT_LT(order.at("question hidden"), order.events.size());
        EXPECT_GT(order.at("question hidden"), terminate);
    }
    // Nothing reached the server after the terminate request.
    const std::vector<ServerRequest> received = m_server.requests();
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.back().majorOpcode, op::TerminateSession);
    EXPECT_EQ(std::count_if(received.begin(), received.end(),
                  [](const ServerRequest& one) { return one.majorOpcode == op::TerminateSession; }),
        1);
}

namespace {

// The writes of the settings store from the landing of the terminate request's answer on.
class SettingsAfterAnswer : public FlightWatch
{
public:
    void flightLanding(const ExchangeFlight& flight) override
    {
        if (flight.majorOpcode() == op::TerminateSession)
            writes.emplace();
        FlightWatch::flightLanding(flight);
    }

    std::optional<SettingsWrites> writes;
};

} // namespace

// Each write of the settings syncs the store to disk, which a busy disk can hold for a second:
// the logoff writes what the program's end would write (the console's geometry, the windows'
// places shown to other sessions) while the answer is on its way, and nothing after it, up to the
// windows hidden and deleted and the places taken back as the program's end does.
TEST_P(LogoffOverWindows, NothingIsWrittenToTheSettingsAfterTheServersAnswer)
{
    openWindows();
    if (HasFatalFailure())
        return;
    ModalDriver driver;
    answer(driver);
    // As after an earlier session: the windows' geometry is stored already, so that they write
    // nothing of their own as they go (one whose geometry changed writes it as it is deleted).
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != console() && qobject_cast<AbstractMainWindow*>(window))
            Settings().saveWidgetGeometrySettings(window, Settings::ClassName);
    }
    SettingsAfterAnswer watch;
    // The loop's end is the program's: it tells the places' end (aboutToQuit) as the client's does.
    EXPECT_EQ(runUntilExit([this] { console()->logOff(); }), 0);
    EXPECT_TRUE(driver.verify());
    ASSERT_TRUE(watch.writes.has_value());
    ASSERT_TRUE(watch.writes->watching());
    // The rest of the program's end: every window hidden, the closed ones deleted.
    for (QWidget* window : QApplication::topLevelWidgets())
        window->hide();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_FALSE(watch.writes->written());
    const QSettings store;
    EXPECT_TRUE(store.childGroups().contains(QStringLiteral("ConsoleView")));
    EXPECT_FALSE(store.contains(QStringLiteral("OpenWindows/%1").arg(QCoreApplication::applicationPid())));
}

INSTANTIATE_TEST_SUITE_P(Logoff, LogoffOverWindows,
    ::testing::Values(LogoffCase {"BrowsersYesClicked", YesBy::Press, false},
        LogoffCase {"BrowsersYesMouse", YesBy::Mouse, false}, LogoffCase {"BrowsersAltY", YesBy::AltY, false},
        LogoffCase {"UnsavedEditorAltY", YesBy::AltY, true}),
    [](const ::testing::TestParamInfo<LogoffCase>& info) { return std::string(info.param.name); });

} // namespace talvessa::test
