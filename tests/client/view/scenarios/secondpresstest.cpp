// A key pressed again while the action it started waits for the server (before the waiting dialog
// shows) starts that action no second time: the window's action in progress brings what it was
// asked for.

#include "scenariofixture.h"

#include "client/view/messages/messagebrowsersidepanetreewidget.h"
#include "client/view/messages/messagebrowserview.h"

#include "gui/window/abstractmainwindow.h"

#include "support/server/replygate.h"

#include "opcode.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <memory>
#include <string>

namespace talvessa::test {

// Refresh pressed twice while the first load waits for the server (the second press before the
// waiting dialog shows): the load on its way is not asked a second time. Real key presses,
// through the window's shortcut, in every window that has Refresh.
TEST_F(ScenarioFixture, ASecondRefreshWhileTheFirstIsOutAsksNothingMore)
{
    const struct
    {
        const char* name;
        int open; // the local request that opens the window
        int listing; // what its Refresh asks the server
    } cases[] = {
        {"MessageBrowser", -29, common::opcode::SelectMessage},
        {"DocumentKeys", -27, common::opcode::SelectDocumentKey},
        {"FolderKeys", -28, common::opcode::SelectFolderKey},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<AbstractMainWindow*> opened = request<AbstractMainWindow>(c.open, 1, std::string());
        ASSERT_EQ(opened.size(), 1);
        QPointer<AbstractMainWindow> window = opened.first();
        // A browser lists on a click of its root; the key lists list as they open.
        if (auto* browser = qobject_cast<MessageBrowserView*>(window.data())) {
            auto* folders = browser->findChild<MessageBrowserSidePaneTreeWidget*>();
            click(folders, folders->getRootItem());
        }
        ASSERT_TRUE(settle());
        // The first load stays out until both presses were made.
        const auto gate = std::make_shared<ReplyGate>();
        m_server.setRequestHook([gate, listing = c.listing](const ServerRequest& request) {
            if (request.majorOpcode == listing)
                gate->hold();
        });
        const int before = receivedCount(c.listing);
        activate(window);
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : window.data();
        QTest::keyClick(focus, Qt::Key_F5);
        QTest::keyClick(focus, Qt::Key_F5);
        gate->open();
        EXPECT_TRUE(settle());
        m_server.setRequestHook({});

        EXPECT_EQ(receivedCount(c.listing), before + 1);
        deleteOpenedWindows();
    }
}

} // namespace talvessa::test
