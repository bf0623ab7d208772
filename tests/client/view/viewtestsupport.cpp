/*
 * Drives the client's console in a real Qt event loop against the loopback server and reads back
 * what it shows. The loop runners start the test's code from a timer and return the loop's exit
 * status, with LoopNotEnded when a guard had to stop it. ConsoleFixture registers its user before
 * it starts the client, and logs on only when asked. FullLine fills the client's exchange line
 * with reads that the server holds back, until letGo() or its destructor releases them.
 */
#include "viewtestsupport.h"

#include "support/requestonbus.h"
#include "support/records/users.h"
#include "support/server/replygate.h"
#include "support/settle.h"
#include "support/timeoutfactor.h"
#include "support/waituntil.h"

#include "network/exchangeflight.h"
#include "network/exchangeline.h"

#include "opcode.h"
#include "securitydescriptor3.pb.h"
#include "selectusergrouprequest3.pb.h"

#include <QTextDocument>
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QStatusBar>
#include <QListWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <atomic>
#include <memory>
#include <string>

namespace talvessa::test {

// Returns the status the client passed to exit(), or LoopNotEnded when the loop fell idle or the
// limit ran out.
int runInEventLoop(const std::function<void()>& code)
{
    // The code runs from a timer because exit() has no effect before exec() has started the loop.
    QTimer start;
    start.setSingleShot(true);
    // Ends the loop when neither the code nor what it started did: once the code returned and the
    // client settled (no exchange in flight, and what their landings posted has run). The code's
    // requests are answered from this loop, so their continuations may end it first. Like the
    // marker it posts, it dies with this function, so it never reaches a later loop.
    QTimer idle;
    idle.setTimerType(Qt::PreciseTimer);
    idle.setInterval(5);
    bool marked = false;
    QObject::connect(&idle, &QTimer::timeout, [&] {
        // One marker at a time: no second one is posted while the first is still queued.
        if (marked || ExchangeFlight::inFlight() != 0)
            return;
        marked = true;
        // The queued marker runs behind what is already posted. If one of those events starts an
        // exchange, the marker finds 1 in flight, clears the flag and leaves the decision to a
        // later tick.
        QMetaObject::invokeMethod(
            &idle,
            [&] {
                marked = false;
                if (ExchangeFlight::inFlight() == 0)
                    QCoreApplication::exit(LoopNotEnded);
            },
            Qt::QueuedConnection);
    });
    // A guard against a hang, not a time the test relies on.
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(LoopNotEnded); });
    // Both timers start only after the code returned, so a dialog it runs in a nested loop is
    // neither taken for idleness nor counted against the limit.
    QObject::connect(&start, &QTimer::timeout, [&] {
        code();
        idle.start();
        limit.start(scaled(std::chrono::seconds(30)));
    });
    start.start(0);
    return QCoreApplication::exec();
}

// Unlike runInEventLoop, this does not stop when the client falls idle: only an exit() or the
// limit ends the loop.
int runUntilExit(const std::function<void()>& code)
{
    QTimer start;
    start.setSingleShot(true);
    // A guard against a hang, not a time the test relies on.
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(LoopNotEnded); });
    QObject::connect(&start, &QTimer::timeout, [&] {
        code();
        limit.start(scaled(std::chrono::seconds(30)));
    });
    start.start(0);
    return QCoreApplication::exec();
}

// Logs off while replies are held back, and opens the gate during the log-off. openGate must bear
// repeated calls: the timer goes on ticking after the first opening, and there is one more call at
// the end.
int logOffReleasing(ConsoleView* console, const std::function<void()>& openGate,
    const std::function<bool()>& released)
{
    QTimer release;
    QObject::connect(&release, &QTimer::timeout, [&] {
        // A modal dialog keeps the gate shut, so the replies cannot land before it has been
        // answered.
        if (released() && QApplication::activeModalWidget() == nullptr)
            openGate();
    });
    release.start(5);
    const int status = runUntilExit([console] { console->logOff(); });
    release.stop();
    // Covers a loop that ended before the condition was met, so no reply stays held after the
    // return.
    openGate();
    return status;
}

QStringList clientLogLines(const LogCapture& log)
{
    QStringList lines;
    for (const CapturedLog& line : log.lines()) {
        // Qt's offscreen platform plugin logs this itself; it says nothing about the client.
        if (!line.text.contains(QLatin1String("does not support propagateSizeHints")))
            lines << line.text;
    }
    return lines;
}

// Checks two dialogs in a row, the notice at this index and the logon dialog after it: for index 0
// at least two must have been seen. A failed size check leaves only this function, and the caller
// goes on.
void expectSessionEndTold(const ModalDriver& driver, std::size_t at, QWidget* console, const QString& kept)
{
    ASSERT_GT(driver.seen().size(), at + 1) << driver.texts().join(QStringLiteral(" | ")).toStdString();
    const SeenDialog& told = driver.seen()[at];
    EXPECT_EQ(told.title, QStringLiteral("Session Ended"));
    EXPECT_EQ(told.text, QStringLiteral("The server has ended your session. Please log on again."));
    EXPECT_EQ(told.window, console);
    // With nothing kept there must be no informative text; otherwise the kept text must be its
    // end, on a new line, and what stands before it is not checked.
    if (kept.isEmpty())
        EXPECT_TRUE(told.informativeText.isEmpty()) << told.informativeText.toStdString();
    else
        EXPECT_TRUE(told.informativeText.endsWith(QLatin1Char('\n') + kept)) << told.informativeText.toStdString();
    EXPECT_EQ(driver.seen()[at + 1].className, QStringLiteral("LogonDialog"));
}

void clickFirstPlace(QListWidget* side)
{
    side->setCurrentItem(side->item(0));
    // setCurrentItem() does not emit itemClicked, so the click's signal is sent by hand.
    emit side->itemClicked(side->item(0));
    settle();
}

void doubleClick(QWidget* widget, const QPoint& point)
{
    QWidget* window = widget->window();
    if (!window->windowHandle()) {
        ADD_FAILURE() << "double-click on a widget that is not shown";
        return;
    }
    // The event goes to the native window, so Qt itself picks the widget under the point, which
    // therefore has to be in the window's coordinates.
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, widget->mapTo(window, point));
}

int messageBoxIcon(QWidget* dialog)
{
    auto* box = qobject_cast<QMessageBox*>(dialog);
    // -1 cannot be mistaken for an icon, as QMessageBox::NoIcon is 0.
    return box ? int(box->icon()) : -1;
}

ConsoleFixture::ConsoleFixture()
{
    qelt::data::User record = user(0, "Last", "First", "Middle");
    record.set_user_folder_id(7);
    record.mutable_user_security_descriptor()->set_active(1);
    record.mutable_user_security_descriptor()->set_audits(-1);
    // The record that addUser() returns is kept, not the one passed in with id 0, because later
    // requests use its user_id.
    m_user = m_server.addUser(UserName, Password, record);
    m_console = startClient();
}

QAction* ConsoleFixture::action(const char* name) const
{
    return m_console ? m_console->findChild<QAction*>(QLatin1String(name)) : nullptr;
}

QString ConsoleFixture::statusText() const
{
    return m_console ? m_console->statusBar()->currentMessage() : QString();
}

QString ConsoleFixture::logText() const
{
    auto* pane = m_console ? m_console->findChild<QTextEdit*>(QStringLiteral("logTextEdit")) : nullptr;
    return pane ? pane->toPlainText() : QString();
}

bool ConsoleFixture::logOn(const QString& name, const QString& password)
{
    // The result is taken before the answer arrives, so true does not mean that the session
    // stands; loggedOn() tells that.
    const bool sent = m_console->logOnWithNamePassword(name, password, QString::fromLatin1(TestServer::host()),
        m_server.port(), QStringLiteral("America/New_York"));
    // The logon's answer, and the dictionary's read after it, come from the event loop.
    talvessa::test::settle();
    return sent;
}

bool ConsoleFixture::loggedOn() const
{
    return m_console && m_console->getMode() == m_console->getLoggedOnMode();
}

// Keeps the order of the recorded requests and drops their minor opcodes, so two kinds of request
// under one major opcode look alike here.
std::vector<int> ConsoleFixture::receivedOpcodes() const
{
    std::vector<int> opcodes;
    for (const ServerRequest& request : m_server.requests())
        opcodes.push_back(request.majorOpcode);
    return opcodes;
}

// Makes an exchange on the console's bus that no window asked for: a select of the user's own
// groups.
void ConsoleFixture::exchangeElsewhere()
{
    qelt::data::SelectUserGroupRequest select;
    select.set_user_group_user_id(m_user.user_id());
    talvessa::test::askOnBus(
        m_console.data(), common::opcode::SelectUserGroup, 1, select.SerializeAsString());
}

MessageBoxLook lookOf(QWidget* dialog)
{
    MessageBoxLook seen;
    const auto* box = qobject_cast<QMessageBox*>(dialog);
    if (!box)
        return seen;
    seen.title = box->windowTitle();
    seen.icon = box->icon();
    seen.buttons = box->standardButtons();
    seen.format = box->textFormat();
    seen.text = box->text();
    seen.informative = box->informativeText();
    // Markup is reduced to its words, so "<b>Gone</b>" is compared as "Gone". The main text stays
    // as it was set.
    if (Qt::mightBeRichText(seen.informative)) {
        QTextDocument document;
        document.setHtml(seen.informative);
        seen.informative = document.toPlainText();
    }
    return seen;
}

void expectPlainWarning(const MessageBoxLook& box)
{
    EXPECT_EQ(box.title, QStringLiteral("Talvessa Client"));
    EXPECT_EQ(box.icon, int(QMessageBox::Warning));
    EXPECT_EQ(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // Qt's default is AutoText, so this holds only if the box was set to plain text, where markup
    // in a message shows as typed.
    EXPECT_EQ(box.format, Qt::PlainText);
}

// Returns the same chain, so the caller can add what happens after the commit. Both new-password
// fields get the same text, so this cannot play a mismatch.
ModalAnswer& walkPasswordWizardToCommit(ModalDriver& driver, const QString& current, const QString& fresh)
{
    return driver.next()
        .press(QWizard::NextButton)
        .fill(QStringLiteral("userNameLineEdit"), QStringLiteral("jdoe"))
        .fill(QStringLiteral("currentPasswordLineEdit"), current)
        .press(QWizard::NextButton)
        .fill(QStringLiteral("enterNewPasswordLineEdit"), fresh)
        .fill(QStringLiteral("confirmNewPasswordLineEdit"), fresh)
        .press(QWizard::CommitButton)
        // The wizard goes on, or the page says why not, once the server answered.
        .run([](QWidget*) { talvessa::test::settle(); }, QStringLiteral("the server answers"));
}

// Shared with the request hook, so it outlives the FullLine if a held request is still in the
// hook. The count is atomic because the server's side raises it while the test reads it.
struct FullLine::Held
{
    ReplyGate gate;
    std::atomic<std::size_t> atServer {0};
};

// The second number says how many places in the line other exchanges already take. With a limit of
// 4 and 1 besides, the line counts as full once 3 reads are held, though 4 were started; allHeld()
// turns true when the fourth arrives too.
FullLine::FullLine(TestServer& server, std::size_t besides)
    : m_server(server)
    , m_held(std::make_shared<Held>())
    , m_landed(std::make_shared<int>(0))
    , m_reads(ExchangeLine::m_MaxTogether)
    , m_besides(besides)
{
    // The dictionary's read: one the windows under test never make.
    constexpr common::Opcode held = common::opcode::SelectDictionary;
    m_server.setRequestHook([h = m_held](const ServerRequest& request) {
        if (request.majorOpcode == held) {
            // Counted before the hold, which blocks: the other way round full() would not see the
            // read until the gate opened.
            ++h->atServer;
            h->gate.hold();
        }
    });
    const ExchangeFlight::FollowUpScope noWindowWaits;
    for (std::size_t i = 0; i < m_reads; ++i)
        ExchangeFlight::start(
            held, 0, std::string(), [landed = m_landed](ExchangeFlight::Outcome&) { ++*landed; });
    // Tests may rely on a full line as soon as the constructor is done.
    waitUntil([this] { return full(); });
}

FullLine::~FullLine()
{
    letGo();
}

bool FullLine::full() const
{
    return m_held->atServer + m_besides >= m_reads;
}

bool FullLine::allHeld() const
{
    return m_held->atServer == m_reads;
}

// The gate must open before the wait, as no held read can land until then. A landing counts
// whatever its outcome. A second call, such as the destructor's, finds all reads landed and only
// clears the server's hook again, including one set since.
void FullLine::letGo()
{
    m_held->gate.open();
    waitUntil([this] { return std::size_t(*m_landed) == m_reads; });
    m_server.setRequestHook({});
}

} // namespace talvessa::test
