// Requests of real windows that the gateway holds behind another window's exchange: two document
// browsers listing one folder are each handed their own listing, and a browser that the window
// system closes meanwhile shows its listing before it goes.

#include "scenariofixture.h"

#include "client/view/documents/documentbrowserview.h"

#include "support/server/replygate.h"
#include "support/waituntil.h"

#include "opcode.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QListWidget>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <atomic>
#include <functional>

namespace talvessa::test {

namespace {

constexpr std::size_t MajorOpcodeField = 5;

// Runs a step when its widget is hidden.
class OnHide : public QObject
{
public:
    OnHide(QWidget* widget, std::function<void()> step)
        : QObject(widget)
        , m_step(std::move(step))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && m_step)
            std::exchange(m_step, nullptr)();
        return false;
    }

private:
    std::function<void()> m_step;
};

class OwnRequests : public ScenarioFixture
{
protected:
    void SetUp() override
    {
        ScenarioFixture::SetUp();
        store().addDocument(m_user.user_folder_id(), "Plan");
        for (QPointer<DocumentBrowserView>* browser : {&m_first, &m_second}) {
            const QList<DocumentBrowserView*> opened = request<DocumentBrowserView>(-26, 1, std::string());
            ASSERT_EQ(opened.size(), 1);
            *browser = opened.first();
        }
    }

    static void clickHomeFolder(DocumentBrowserView* browser)
    {
        QListWidget* side = browser->sidePane();
        side->setCurrentItem(side->item(0));
        emit side->itemClicked(side->item(0));
    }

    // Clicks the first browser's home folder; the reply to its folder listing waits at the server
    // until the step has run inside the wait for it. onReply sees every reply frame on the server.
    void whileTheFirstListingWaits(
        const std::function<void()>& step, const std::function<void(ReplyFrame&)>& onReply = nullptr)
    {
        ReplyGate gate;
        std::atomic<bool> held {false};
        m_server.setFrameHook([&gate, &held, &onReply](ReplyFrame& frame) {
            if (onReply)
                onReply(frame);
            if (frame.header[MajorOpcodeField] == common::opcode::SelectFolder && !held.exchange(true))
                gate.hold();
        });
        QObject during;
        QTimer::singleShot(0, &during, [&] {
            step();
            gate.open();
        });
        clickHomeFolder(m_first);
        gate.open();
        m_server.setFrameHook(nullptr);
    }

    QPointer<DocumentBrowserView> m_first;
    QPointer<DocumentBrowserView> m_second;
};

} // namespace

// The second browser asks for the same listings while the first one's wait: the server lists the
// folder for the first, a document is added, and the server lists it again for the second. Each
// browser shows the listing it was sent, not the other's.
TEST_F(OwnRequests, TwoBrowsersListingOneFolderAreEachHandedTheirOwnListing)
{
    const int home = m_user.user_folder_id();
    std::atomic<int> documentListings {0};
    // The first listing of the documents is made before "Late" exists, the second after.
    const auto addLate = [this, home, &documentListings](ReplyFrame& frame) {
        if (frame.header[MajorOpcodeField] == common::opcode::SelectDocument && documentListings++ == 0)
            store().addDocument(home, "Late");
    };

    whileTheFirstListingWaits([this] { clickHomeFolder(m_second); }, addLate);

    EXPECT_TRUE(waitUntil([&] { return !m_second->requests().waits(common::opcode::SelectDocument); }));
    EXPECT_TRUE(waitForPostedEvents());
    EXPECT_EQ(texts(m_first->mainPane()), QStringList {"Plan"});
    QStringList second = texts(m_second->mainPane());
    second.sort();
    EXPECT_EQ(second, (QStringList {"Late", "Plan"}));
}

// The window system closes the second browser while its listings are held behind the first
// browser's exchange: it shows them, then closes.
TEST_F(OwnRequests, ABrowserClosedByTheWindowSystemShowsItsHeldListingFirst)
{
    bool closedAtOnce = false;
    QStringList shownAtItsClose;
    new OnHide(m_second, [this, &shownAtItsClose] { shownAtItsClose = texts(m_second->mainPane()); });

    whileTheFirstListingWaits([this, &closedAtOnce] {
        clickHomeFolder(m_second);
        QCloseEvent close;
        QCoreApplication::sendEvent(m_second->windowHandle(), &close);
        closedAtOnce = !m_second->isVisible();
    });

    EXPECT_FALSE(closedAtOnce);
    EXPECT_TRUE(waitUntil([&] { return !m_second || !m_second->isVisible(); }));
    EXPECT_EQ(shownAtItsClose, QStringList {"Plan"});
    EXPECT_EQ(texts(m_first->mainPane()), QStringList {"Plan"});
}

} // namespace talvessa::test
