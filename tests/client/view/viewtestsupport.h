#pragma once

#include "clientfixture.h"

#include "client/view/console/consoleview.h"

#include "support/logcapture.h"
#include "support/modaldriver.h"
#include "support/printers.h"
#include "support/records/securitydescriptors.h"

#include "securitydescriptor3.pb.h"
#include "user3.pb.h"

#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

class QAction;
class QWidget;

namespace talvessa::test {

// The status an event loop ended with when the code run inside it did not end it.
constexpr int LoopNotEnded = -1000;

// Runs the code inside the application's event loop, as the program runs its slots, and gives the
// status the loop ended with: the code's own QCoreApplication::exit status, or LoopNotEnded.
int runInEventLoop(const std::function<void()>& code);
// The same for code that ends the program (a logoff): the loop ends only with the code's own
// exit, or with LoopNotEnded after a guard against a hang. A logoff that waits for windows still
// closing goes on from timers, between which nothing is in flight.
int runUntilExit(const std::function<void()>& code);
// Logs off from the console while a reply is held at the server by a gate (the caller's driver
// answers the questions): the gate opens once released() holds and no modal dialog runs, so that
// a window whose save is on its way closes once it was answered. The status of runUntilExit().
int logOffReleasing(ConsoleView* console, const std::function<void()>& openGate,
    const std::function<bool()>& released);

// Fills the client's line to the server with as many reads as go at once, each held at the server
// until the line is let go: the next request the client makes waits in the line, not yet sent,
// where a Cancel gives it up before it leaves. The reads are follow-ups that no window made: no
// waiting dialog shows for them, and they tell nobody what they bring. The server's request hook
// is the line's while it lives.
class FullLine
{
public:
    // Returns once the line is full (full()), or the wait timed out. `besides` requests of the
    // test's own are on the wire already: as many of the line's reads wait in the line, and board
    // first as those go.
    explicit FullLine(TestServer& server, std::size_t besides = 0);
    // Lets the reads go, as letGo() does.
    ~FullLine();
    FullLine(const FullLine&) = delete;
    FullLine& operator=(const FullLine&) = delete;

    // As many of its reads are held at the server as leave the line no place.
    bool full() const;
    // Every one of its reads is held at the server: those that waited have boarded.
    bool allHeld() const;
    // The server answers the reads; returns once they have all landed.
    void letGo();

private:
    struct Held;

    TestServer& m_server;
    std::shared_ptr<Held> m_held;
    std::shared_ptr<int> m_landed;
    std::size_t m_reads = 0;
    std::size_t m_besides = 0;
};

// The lines the client logged, without the offscreen platform's own notes.
QStringList clientLogLines(const LogCapture& log);

// The QMessageBox::Icon of a message box the driver is answering.
int messageBoxIcon(QWidget* dialog);

// The session's end as the console tells it, from the dialog the driver saw at `at` on: "Session
// Ended" over the console, the changes kept named at the end of its details (none named when
// `kept` is empty), then the logon dialog.
void expectSessionEndTold(const ModalDriver& driver, std::size_t at, QWidget* console, const QString& kept);

// Opens the first place of a document browser's side pane (the user's home folder) as a click
// on it does: the place becomes current, then is clicked.
void clickFirstPlace(QListWidget* side);

// A double-click at a point of a widget as a mouse makes it, through the window system: press,
// release, press, double-click, release. QTest's double-click on a widget sends the double-click
// event alone, which item views do not take for one.
void doubleClick(QWidget* widget, const QPoint& point);

// The client's real bus, pointed at a loopback test server that knows the user "jdoe" (password
// "Secret#1", First Middle Last, every audit recorded). The console the bus opened at start-up
// is the window under test.
class ConsoleFixture : public ClientFixture
{
protected:
    static constexpr const char* UserName = "jdoe";
    static constexpr const char* Password = "Secret#1";

    ConsoleFixture();

    ConsoleView* console() const { return m_console.data(); }
    QAction* action(const char* name) const;
    QString statusText() const;
    QString logText() const;

    // Logs on with the console's own logon step, without the dialog.
    bool logOn(const QString& name = QString::fromLatin1(UserName),
        const QString& password = QString::fromLatin1(Password));
    bool loggedOn() const;

    // The opcodes the server received, in order.
    std::vector<int> receivedOpcodes() const;
    // An exchange of the console's with the server (a read of the user's groups), whose reply
    // every window hears: the next time a window hears from the server after a write of its
    // own went without a reply.
    void exchangeElsewhere();

    qelt::data::User m_user;
    QPointer<ConsoleView> m_console;
};

// What a message box shows, its informative text as the box renders it.
struct MessageBoxLook
{
    QString title;
    int icon = -1;
    QMessageBox::StandardButtons buttons;
    Qt::TextFormat format = Qt::AutoText;
    QString text;
    QString informative;
};

// The look of the dialog when it is a message box; an empty look otherwise.
MessageBoxLook lookOf(QWidget* dialog);

// A plain warning: titled with the program's name, its text plain, one Ok button.
void expectPlainWarning(const MessageBoxLook& box);

// Queues the answer that walks the console's password wizard for the user "jdoe" from its first
// page to the commit, and waits for the server's answer; the caller goes on from there.
ModalAnswer& walkPasswordWizardToCommit(ModalDriver& driver, const QString& current, const QString& fresh);

} // namespace talvessa::test
