#pragma once

#include "../viewtestsupport.h"

#include "client/view/messages/messagebrowserview.h"

#include "network/exchangeflight.h"

#include "support/flightwatch.h"
#include "support/modaldriver.h"

#include "message3.pb.h"
#include "user3.pb.h"

#include <QApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

class QAction;
class QTreeWidget;
class QTreeWidgetItem;

namespace messagestest {

using talvessa::test::BusRequest;

// A message record as the server keeps it for its author.
qelt::data::Message message(int id, int authorId, int folderId, const std::string& subject,
    const std::string& body, const std::string& modified, int permissions);

// Every exchange of the GUI thread that starts while it lives, with the action it belongs to; the
// waiting dialog (the observer it replaces) hears them all the same.
class FlightsSeen : public talvessa::test::FlightWatch
{
public:
    void flightStarted(const ExchangeFlight& flight) override
    {
        started.emplace_back(flight.majorOpcode(), flight.action());
        if (flight.followUp())
            followUpActions.insert(flight.action());
        FlightWatch::flightStarted(flight);
    }

    // (opcode, action) of each exchange, in the order they started.
    std::vector<std::pair<int, int>> started;
    // The actions of follow-ups among them: nobody waits for them.
    std::set<int> followUpActions;
};

// The client's real bus over a loopback test server that answers the message operations from its
// record store, with "jdoe" (First Middle Last, id 10, root message folder 500) logged on.
//
// The store holds his folders "Work" (501) and "Private" (502) under the root, "Deep" (503)
// under "Work" and a folder of Ann's; the users Ann Beth Archer (101), Bob Baker (102) and Cid
// Cole (103), all in the server group "Everyone" (77) that is lent to him; and four messages: "Plans" (1),
// his own in the root to Ann (To) and Bob (Cc); "Lunch" (2), Ann's to him (To, unread, in his root) and Cid
// (Cc); "Budget" (3), his reply to "Lunch", filed in "Work", to Ann; "Memo" (4), Bob's to him, read, filed in
// "Work".
//
// The windows that the bus opens are deleted, without questions, when the test ends.
class MessagesFixture : public talvessa::test::ClientFixture
{
protected:
    static constexpr int Self = 10;
    static constexpr int Ann = 101;
    static constexpr int Bob = 102;
    static constexpr int Cid = 103;
    static constexpr int Root = 500;
    static constexpr int Work = 501;
    static constexpr int Private = 502;
    static constexpr int Deep = 503;
    static constexpr int Plans = 1;
    static constexpr int Lunch = 2;
    static constexpr int Budget = 3;
    static constexpr int Memo = 4;

    MessagesFixture();
    // Opens a browser as the console does (-29) and returns it.
    MessageBrowserView* openBrowser();
    // Opens a browser and loads the "Messages" root by a click on it.
    MessageBrowserView* openBrowserOnRoot();

    // Sends the local request that opens a message in a window (-41 for the editor, -43 for the
    // reader) and returns the window of the class that shows it; a failure naming what when none does.
    template <typename Window>
    Window* openWindow(int majorOpcode, const qelt::data::Message& message, const char* what);

    static MessageBrowserMainPaneTreeWidget* mainPane(MessageBrowserView* browser);
    static MessageBrowserSidePaneTreeWidget* sidePane(MessageBrowserView* browser);
    static QAction* action(QWidget* window, const char* name);
    static std::string modeName(MessageBrowserView* browser);
    // The names of the enabled actions among those the modes switch.
    static QStringList enabledActions(MessageBrowserView* browser);
    // The subjects of the rows, top to bottom.
    static QStringList subjects(MessageBrowserView* browser);
    static QStringList folderNames(MessageBrowserView* browser);
    static QTreeWidgetItem* row(MessageBrowserView* browser, const QString& subject);
    static QString viewerText(MessageBrowserView* browser);

    // Runs the event loop until what the client asked the server has landed and been applied.
    static void settle();

    // A left click on an item, as the user makes it; what it asks the server lands before it returns.
    static void click(QTreeWidget* tree, QTreeWidgetItem* item);
    // The same click, returning at once: what it asked the server is still on its way.
    static void clickOnly(QTreeWidget* tree, QTreeWidgetItem* item);
    // A double-click on an item, as the mouse makes it.
    static void doubleClick(QTreeWidget* tree, QTreeWidgetItem* item);
    static void clickFolder(MessageBrowserView* browser, const QString& name);
    // Ends the five seconds in which a second click opens the shown message.
    static void fireClickTimer(MessageBrowserView* browser);
    // That a dialog the driver answered was a warning with this text over this window.
    static void expectWarning(const talvessa::test::SeenDialog& seen, QWidget* window, const QString& text);

    // Attaches the document to the message, the document put into his home folder first unless
    // the store holds it: an attachment whose document the store does not hold is one deleted.
    void attach(int messageId, int documentId, const std::string& name);

    qelt::data::User m_self;

private:
    void sendOpen(int majorOpcode, const qelt::data::Message& message);
};

template <typename Window>
Window* MessagesFixture::openWindow(int majorOpcode, const qelt::data::Message& message, const char* what)
{
    sendOpen(majorOpcode, message);
    for (Window* window : windows<Window>()) {
        if (window->getMessage().message_id() == message.message_id())
            return window;
    }
    ADD_FAILURE() << "no " << what << " opened";
    return nullptr;
}

} // namespace messagestest
