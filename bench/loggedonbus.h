#pragma once

// The logged-on client the benchmarks that open windows share: a quiet loopback server whose store
// holds one user, and the client's real bus logged on to it through its console.

#include "client/component/applicationcomponent.h"
#include "client/view/console/consoleview.h"

#include "support/server/clientsession.h"
#include "support/server/testserver.h"

#include "user3.pb.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace benchsession {

constexpr int HomeFolderId = 7;
constexpr int RootMessageFolderId = 500;
constexpr const char* UserName = "jdoe";
constexpr const char* Password = "Secret#1";

// A server that keeps no record of the requests: a long benchmark would fill memory with them.
inline talvessa::test::TestServer::Options quietServer()
{
    talvessa::test::TestServer::Options options;
    options.recordRequests = false;
    return options;
}

// The user the benchmarks log on as: active, his home and message folders set.
inline qelt::data::User benchUser()
{
    qelt::data::User record;
    record.set_user_first_name("First");
    record.set_user_last_name("Last");
    record.set_user_folder_id(HomeFolderId);
    record.set_user_message_folder_id(RootMessageFolderId);
    record.mutable_user_security_descriptor()->set_active(1);
    return record;
}

// Lets queued work (replies, layouts, deferred deletes) run to its end.
inline void settle()
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The client's real bus, logged on through its console to a quiet loopback server.
struct LoggedOnBus
{
    explicit LoggedOnBus(const qelt::data::User& record = benchUser())
        : server(quietServer())
    {
        talvessa::test::resetClientSession();
        user = server.addUser(UserName, Password, record);
        logOn(UserName, Password);
    }

    // Logged on as a user whom `seed` put into the server's store, with his password.
    LoggedOnBus(
        const std::function<void(talvessa::test::TestServer&)>& seed, const char* name, const char* password)
        : server(quietServer())
    {
        talvessa::test::resetClientSession();
        seed(server);
        logOn(name, password);
    }

    ~LoggedOnBus()
    {
        settle();
        QList<QPointer<QWidget>> windows;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget != console && widget->inherits("AbstractMainWindow"))
                windows << widget;
        }
        for (const QPointer<QWidget>& window : windows)
            delete window.data();
        delete console.data();
        component.reset();
        talvessa::test::resetClientSession();
    }

    // Builds the bus, which opens the console, and logs on through it.
    void logOn(const char* name, const char* password)
    {
        const QWidgetList before = QApplication::topLevelWidgets();
        component = std::make_unique<ApplicationComponent>(nullptr);
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* view = qobject_cast<ConsoleView*>(widget); view && !before.contains(widget))
                console = view;
        }
        if (!console
            || !console->logOnWithNamePassword(QString::fromLatin1(name), QString::fromLatin1(password),
                QString::fromLatin1(talvessa::test::TestServer::host()), server.port(),
                QStringLiteral("America/New_York")))
            return;
        // The logon's answer comes from the event loop.
        const QDeadlineTimer deadline(std::chrono::seconds(10));
        while (console && console->getMode() != console->getLoggedOnMode() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        loggedOn = console && console->getMode() == console->getLoggedOnMode();
    }

    LoggedOnBus(const LoggedOnBus&) = delete;
    LoggedOnBus& operator=(const LoggedOnBus&) = delete;

    // Sends the request on the bus as the console does and returns the window it opened, shown
    // and active.
    template <typename Window> Window* open(int opcode)
    {
        const QWidgetList before = QApplication::topLevelWidgets();
        emit console->deliverRequest(opcode, 1, std::string());
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<Window*>(widget); window && !before.contains(widget)) {
                window->show();
                window->activateWindow();
                QApplication::setActiveWindow(window);
                QCoreApplication::processEvents();
                return window;
            }
        }
        return nullptr;
    }

    talvessa::test::TestServer server;
    // The user added by the first constructor.
    qelt::data::User user;
    std::unique_ptr<ApplicationComponent> component;
    QPointer<ConsoleView> console;
    bool loggedOn = false;
};

} // namespace benchsession
