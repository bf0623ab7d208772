// The page of a message that answers another is read as one job of the window that shows it: whom
// the message went to and its chain go together, and once the chain has come, whom each earlier
// message went to. Whatever ends the job while the chain is out (the window's close, its session's
// end, the user's Cancel) gives up every read of the page at once, and none of the chain's
// follow-ups is asked afterwards; nothing more is told than the Cancel, once.

#include "messagesfixture.h"

#include "../windowopening.h"

#include "client/component/actionprogress.h"
#include "client/view/messages/messageeditorview.h"
#include "client/view/messages/messagereaderview.h"

#include "gui/editor/textreader.h"
#include "gui/window/abstractmainwindow.h"
#include "network/exchangeflight.h"

#include "support/modaldriver.h"
#include "support/server/replygate.h"
#include "support/server/testserver.h"
#include "support/settle.h"
#include "support/waituntil.h"

#include "opcode.h"
#include "selectmessagerequest3.pb.h"
#include "selectmessageuserrequest3.pb.h"

#include <QPointer>
#include <QStatusBar>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace messagestest {
namespace {

namespace op = common::opcode;
using talvessa::test::ModalDriver;
using talvessa::test::ServerRequest;

class PageReadTest : public MessagesFixture
{
public:
    using MessagesFixture::clickFolder;
    using MessagesFixture::clickOnly;
    using MessagesFixture::mainPane;
    using MessagesFixture::openBrowserOnRoot;
    using MessagesFixture::row;
    using MessagesFixture::settle;
    using MessagesFixture::Budget;

    // Ann's answer to Budget, received by the user: its chain holds Budget and Lunch.
    static constexpr int Terms = 5;

    PageReadTest()
    {
        qelt::data::Message terms
            = message(Terms, Ann, 1199, "Terms", "<p>Terms body</p>", "2026-01-25 08:00:00", 0x701);
        terms.set_message_parent_id(Budget);
        terms.set_message_parent_relation(qelt::data::Message::PARENT_RELATION_REPLY);
        m_store->addMessage(terms);
        m_store->addRecipient(Terms, Self, qelt::data::Message::TO, 1);
    }

    ~PageReadTest() override
    {
        m_gate->open();
        m_server.setRequestHook({});
    }

    // From now on the chain's read waits at the server until the gate opens.
    void holdTheChain()
    {
        m_server.setRequestHook([gate = m_gate, held = m_held](const ServerRequest& request) {
            qelt::data::SelectMessageRequest select;
            if (request.majorOpcode == op::SelectMessage && select.ParseFromString(request.payload)
                && select.message_chain_id() != 0) {
                ++*held;
                gate->hold();
            }
        });
    }
    bool chainHeld() const { return *m_held > 0; }
    void letGo() { m_gate->open(); }

    // Whether the server was asked whom Lunch, the first message of every chain here, went to:
    // a follow-up of the chain.
    bool followUpAsked() const
    {
        for (const auto& select : received<qelt::data::SelectMessageUserRequest>(op::SelectMessageUser)) {
            if (select.message_user_message_id() == Lunch)
                return true;
        }
        return false;
    }

    // Opens the window whose page is read without waiting for it: the reads are on their way.
    AbstractMainWindow* openWithoutSettling(int majorOpcode, const qelt::data::Message& shown)
    {
        const QList<QWidget*> before = QApplication::topLevelWidgets();
        talvessa::test::openMessage(m_component->windowBus(), majorOpcode, shown);
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* window = qobject_cast<AbstractMainWindow*>(widget);
            if (window && !before.contains(widget) && window->isVisible())
                return window;
        }
        return nullptr;
    }

    qelt::data::Message store(int id) const { return *m_store->message(id); }
    qelt::data::Message receivedCopy(int id) const { return m_store->receivedCopy(id, Self); }

private:
    std::shared_ptr<talvessa::test::ReplyGate> m_gate = std::make_shared<talvessa::test::ReplyGate>();
    std::shared_ptr<std::atomic<int>> m_held = std::make_shared<std::atomic<int>>(0);
};

// A window that shows a page with a chain, the read of its page started.
struct PageWindow
{
    const char* name;
    std::function<AbstractMainWindow*(PageReadTest&)> start;
    // The pane the page shows in.
    std::function<QString(AbstractMainWindow*)> page;
    // Whether the user's Cancel of the page's reads closes the window: the reader goes with the
    // action that opened it.
    bool closedByCancel = false;
};

QString chainPaneText(AbstractMainWindow* window)
{
    const auto* viewer = dynamic_cast<const MessageViewer*>(window);
    return viewer ? viewer->getTextReader()->toPlainText() : QString();
}

const PageWindow PageWindows[] = {
    {"Browser",
        [](PageReadTest& t) -> AbstractMainWindow* {
            MessageBrowserView* browser = t.openBrowserOnRoot();
            PageReadTest::clickFolder(browser, QStringLiteral("Work"));
            PageReadTest::settle();
            t.holdTheChain();
            PageReadTest::clickOnly(PageReadTest::mainPane(browser), PageReadTest::row(browser, "Budget"));
            return browser;
        },
        chainPaneText},
    {"Editor",
        [](PageReadTest& t) {
            t.holdTheChain();
            return t.openWithoutSettling(op::OpenMessageEditor, t.store(PageReadTest::Budget));
        },
        chainPaneText},
    {"Reader",
        [](PageReadTest& t) {
            t.holdTheChain();
            return t.openWithoutSettling(op::OpenMessageReader, t.receivedCopy(PageReadTest::Terms));
        },
        chainPaneText, true},
};

// How the job of the page ends while its chain is out.
enum class PageEnd { WindowClosed, SessionEnded, Cancelled };

struct PageCase
{
    PageWindow window;
    PageEnd end;
};

void PrintTo(const PageCase& c, std::ostream* os)
{
    *os << c.window.name << "/" << int(c.end);
}

std::vector<PageCase> pageCases()
{
    std::vector<PageCase> cases;
    for (const PageWindow& window : PageWindows) {
        for (const PageEnd end : {PageEnd::WindowClosed, PageEnd::SessionEnded, PageEnd::Cancelled})
            cases.push_back({window, end});
    }
    return cases;
}

std::string pageCaseName(const ::testing::TestParamInfo<PageCase>& info)
{
    static const char* const ends[] = {"WindowClosed", "SessionEnded", "Cancelled"};
    return std::string(info.param.window.name) + ends[int(info.param.end)];
}

// With nothing in between, the page comes whole: every earlier message of the chain, each with
// whom it went to (the editor shows them alone, under the message it edits).
TEST_F(PageReadTest, APageWithAChainComesWhole)
{
    for (const PageWindow& shown : PageWindows) {
        SCOPED_TRACE(shown.name);
        const QPointer<AbstractMainWindow> window = shown.start(*this);
        ASSERT_TRUE(window);
        ASSERT_TRUE(talvessa::test::waitUntil([this] { return chainHeld(); }));
        m_server.clearRequests();
        letGo();
        ASSERT_TRUE(talvessa::test::settle());
        const QString page = shown.page(window);
        EXPECT_TRUE(page.contains(QStringLiteral("Lunch body"))) << page.toStdString();
        // Lunch's own recipients, which only the chain's follow-up reads.
        EXPECT_TRUE(page.contains(QStringLiteral("Cc: Cole, Cid"))) << page.toStdString();
        EXPECT_TRUE(followUpAsked());
        EXPECT_TRUE(window->statusBar()->currentMessage().isEmpty())
            << window->statusBar()->currentMessage().toStdString();
        window->close();
        settle();
    }
}

class PageReadEnded : public PageReadTest, public ::testing::WithParamInterface<PageCase>
{
protected:
    ~PageReadEnded() override { ActionProgress::setDialogDelay(m_delay); }

    const std::chrono::milliseconds m_delay = ActionProgress::dialogDelay();
};

TEST_P(PageReadEnded, GivesUpEveryReadOfThePageAndTellsNothingMore)
{
    const PageCase& c = GetParam();
    ModalDriver driver(10000);
    if (c.end == PageEnd::Cancelled) {
        // The user cancels the page's action in its waiting dialog, once the chain waits.
        driver.next()
            .run([this](QWidget*) { EXPECT_TRUE(talvessa::test::pollUntil([this] { return chainHeld(); })); },
                QStringLiteral("wait for the chain at the server"))
            .press(QStringLiteral("Cancel"));
    } else {
        // No waiting dialog stands in the way of what the test does.
        ActionProgress::setDialogDelay(std::chrono::minutes(1));
    }
    const QPointer<AbstractMainWindow> window = c.window.start(*this);
    ASSERT_TRUE(window);

    switch (c.end) {
    case PageEnd::WindowClosed:
        ASSERT_TRUE(talvessa::test::waitUntil([this] { return chainHeld(); }));
        window->close();
        break;
    case PageEnd::SessionEnded:
        ASSERT_TRUE(talvessa::test::waitUntil([this] { return chainHeld(); }));
        window->leaveEndedSession();
        break;
    case PageEnd::Cancelled:
        ASSERT_TRUE(driver.waitForAnswers());
        break;
    }
    // What the window read before (a browser's rows and their names) is not the page's.
    m_server.clearRequests();
    // Given up at once: nothing of the page waits for the chain held at the server.
    EXPECT_TRUE(talvessa::test::waitUntil([] { return ExchangeFlight::inFlight() == 0; }));

    letGo();
    EXPECT_TRUE(talvessa::test::settle());
    EXPECT_FALSE(followUpAsked());
    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(driver.seen().size(), c.end == PageEnd::Cancelled ? 1u : 0u) << driver.texts().join('\n').toStdString();
    // A window left without its session is closed by the console, whether it went already or
    // not; the reader goes with the action that opened it, which its page's job gave up.
    if (!window || !window->isVisible()) {
        EXPECT_TRUE(c.end != PageEnd::Cancelled || c.window.closedByCancel);
        return;
    }
    EXPECT_FALSE(c.end == PageEnd::Cancelled && c.window.closedByCancel);
    const QString told = window->statusBar()->currentMessage();
    EXPECT_EQ(told, c.end == PageEnd::Cancelled ? QStringLiteral("The action was cancelled.") : QString())
        << told.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Pages, PageReadEnded, ::testing::ValuesIn(pageCases()), pageCaseName);

} // namespace
} // namespace messagestest
