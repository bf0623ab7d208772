// One action of the user, one waiting dialog: on a real X server under a window manager, with a
// server that takes 1.2 s over each reply, the message browser's Refresh makes three exchanges in
// a row. The dialog opens once, half a second into the first, stays open between them, stands
// over the browser although the user raised the console meanwhile, and goes with the last reply.

#include "viewtestsupport.h"

#include "client/component/actionprogress.h"
#include "client/component/exchangeprogressdialog.h"
#include "client/view/messages/messagebrowsersidepanetreewidget.h"
#include "client/view/messages/messagebrowserview.h"

#include "support/settle.h"
#include "support/timeoutfactor.h"
#include "support/waituntil.h"
#include "support/windowplace.h"

#include "opcode.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace std::chrono_literals;

namespace talvessa::test {

namespace {

// Every waiting dialog shown, with the window it stood over and when it showed and went. An event
// filter wakes no event loop: the client stays as idle as a person watching it leaves it.
class DialogsSeen : public QObject
{
public:
    struct Seen
    {
        QPointer<QWidget> parent;
        QRect frame;
        qint64 shownAt = -1;
        qint64 goneAt = -1;
    };

    DialogsSeen() { QCoreApplication::instance()->installEventFilter(this); }
    ~DialogsSeen() override { QCoreApplication::instance()->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<ExchangeProgressDialog*>(watched);
        if (!dialog)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            shown.push_back({dialog->parentWidget(), dialog->frameGeometry(), clock.elapsed(), -1});
            m_current = dialog;
            connect(dialog, &QObject::destroyed, this, [this] { gone(); });
            break;
        case QEvent::Move:
        case QEvent::Resize:
            // Where the window manager put it.
            if (dialog == m_current && !shown.empty())
                shown.back().frame = dialog->frameGeometry();
            break;
        case QEvent::Hide:
            if (dialog == m_current)
                gone();
            break;
        default:
            break;
        }
        return false;
    }

    QElapsedTimer clock;
    std::vector<Seen> shown;

private:
    void gone()
    {
        if (!shown.empty() && shown.back().goneAt < 0)
            shown.back().goneAt = clock.elapsed();
        m_current = nullptr;
    }

    QObject* m_current = nullptr;
};

class OneDialogPerAction : public ConsoleFixture
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
            << "runs on an X server under a window manager (underwindowmanager.sh)";
        ASSERT_TRUE(logOn());
        const QWidgetList before = QApplication::topLevelWidgets();
        emit console()->deliverRequest(-29, 1, std::string());
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* opened = qobject_cast<MessageBrowserView*>(widget); opened && !before.contains(widget))
                m_browser = opened;
        }
        ASSERT_TRUE(m_browser);
        auto* side = m_browser->findChild<MessageBrowserSidePaneTreeWidget*>();
        ASSERT_TRUE(side);
        side->setCurrentItem(side->getRootItem());
        emit static_cast<QTreeWidget*>(side)->itemClicked(side->getRootItem(), 0);
        // The listing of the messages is answered before the test's own action.
        settle();

        // In opposite corners, so that a dialog centred over the one is not over the other.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        console()->resize(console()->minimumSize());
        m_browser->resize(m_browser->minimumSize());
        console()->move(screen.topLeft());
        m_browser->move(screen.bottomRight()
            - QPoint(m_browser->frameGeometry().width() + 20, m_browser->frameGeometry().height() + 20));
        ASSERT_TRUE(activateWindow(m_browser));
        waitUntilPlaced(m_browser);
        waitUntilPlaced(console());
        const QPoint apart = m_browser->frameGeometry().center() - console()->frameGeometry().center();
        ASSERT_GT(apart.manhattanLength(), 400);
    }

    // The Refresh button of the browser's tool bar.
    QToolButton* refreshButton() const
    {
        QAction* refresh = m_browser->findChild<QAction*>(QStringLiteral("Refresh"));
        for (QToolButton* button : m_browser->findChildren<QToolButton*>()) {
            if (button->defaultAction() == refresh && button->isVisible())
                return button;
        }
        return nullptr;
    }

    QPointer<MessageBrowserView> m_browser;
};

TEST_F(OneDialogPerAction, ThreeExchangesOfARefreshShowOneDialogOverTheBrowserThatWaits)
{
    const auto delay = scaled(std::chrono::milliseconds(1200));
    m_server.setFrameHook([delay](ReplyFrame& frame) {
        frame.pauseAfter = 0;
        frame.pause = std::chrono::duration_cast<std::chrono::milliseconds>(delay);
    });
    QToolButton* refresh = refreshButton();
    ASSERT_TRUE(refresh);
    m_server.clearRequests();
    DialogsSeen seen;
    seen.clock.start();
    // The user raises the console while the first exchange waits, before the dialog is due.
    QTimer::singleShot(ActionProgress::dialogDelay() / 2, console(), [this] {
        console()->raise();
        console()->activateWindow();
    });

    QTest::mouseClick(refresh, Qt::LeftButton);
    const qint64 returnedAt = seen.clock.elapsed();
    // The click returns at once; the action's three exchanges are answered from the event loop,
    // and its dialog goes once they all have been.
    EXPECT_TRUE(QTest::qWaitFor(
        [this, &seen] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (qobject_cast<ExchangeProgressDialog*>(widget))
                    return false;
            }
            return !seen.shown.empty() && seen.shown.back().goneAt >= 0 && receivedOpcodes().size() >= 3;
        },
        scaledMs(10000)));

    const std::vector<int> opcodes = receivedOpcodes();
    ASSERT_EQ(opcodes.size(), 3u) << "the refresh lists folders, own messages and received ones";
    // The three go together, so they reach the server in any order.
    EXPECT_EQ(std::count(opcodes.begin(), opcodes.end(), common::opcode::SelectMessageFolder), 1);
    ASSERT_EQ(seen.shown.size(), 1u) << "one dialog for the one action";
    const DialogsSeen::Seen& dialog = seen.shown.front();
    EXPECT_EQ(dialog.parent, m_browser.data());
    // Half a second into the action, not before; gone once the action has returned.
    EXPECT_GE(dialog.shownAt, ActionProgress::dialogDelay().count());
    EXPECT_LT(dialog.shownAt, delay.count());
    EXPECT_GE(dialog.goneAt, returnedAt);
    const QPoint centre = m_browser->frameGeometry().center();
    EXPECT_NEAR(dialog.frame.center().x(), centre.x(), 24) << "over " << centre.x() << ',' << centre.y();
    EXPECT_NEAR(dialog.frame.center().y(), centre.y(), 24) << "over " << centre.x() << ',' << centre.y();
    m_server.setFrameHook({});
}

} // namespace

} // namespace talvessa::test
