#include "consoleview.h"

#include "gui/window/abstractmainwindow.h"
#include "gui/window/answer.h"
#include "gui/window/modalrun.h"
#include "gui/window/requestledger.h"
#include "network/exchangeflight.h"

#include "opcode.h"
#include "tag.h"

#include <QApplication>
#include <QCoreApplication>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <string>
#include <utility>

ConsoleView::WindowsClosed ConsoleView::closeOtherWindows(bool sessionEnded, WhichWindows which)
{
    // A window that is not shown yet is one being built (its manager shows it once it has read
    // what it lists): when the session ended meanwhile, it is closed before it shows.
    const auto concerned = [sessionEnded](const AbstractMainWindow* window) {
        return window->isVisible() || (sessionEnded && !window->isClosing());
    };
    QList<QPointer<AbstractMainWindow>> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<AbstractMainWindow*>(widget);
        if (window && window != this && concerned(window))
            windows.append(window);
    }
    bool waiting = false;
    for (const QPointer<AbstractMainWindow>& window : windows) {
        if (!window || !concerned(window))
            continue;
        // One with nothing to ask closes later, as it is: nothing of it waits for the session.
        if (which == WhichWindows::Asking && !window->closeAsksFirst())
            continue;
        // It stays open with its unsaved changes.
        if (sessionEnded && window->leaveEndedSession())
            continue;
        // Waiting for its dialogs, asking its user whether it may go, or going once its own write
        // is answered: the answer comes first.
        if (window->closeUnderWay() || window->closesOnceAnswered()) {
            waiting = true;
            continue;
        }
        // Asked once during this logoff and still open: its user kept it.
        if (m_closeWaited.contains(window))
            return WindowsClosed::Refused;
        if (window->close() || !window)
            continue;
        if (!window->closeUnderWay() && !window->closesOnceAnswered())
            return WindowsClosed::Refused;
        m_closeWaited.append(window);
        waiting = true;
    }
    return waiting ? WindowsClosed::Waiting : WindowsClosed::All;
}

bool ConsoleView::logOff()
{
    // Closing the console while a logoff is under way must not start a second one.
    if (m_loggingOff)
        return false;

    if (getMode() != m_loggedOnMode) {
        saveGeometrySettings();
        m_loggedOff = true;
        QCoreApplication::exit(0);
        return true;
    }

    // The logoff is the console's close, whichever way it was asked for: a close that comes
    // while it asks belongs to it, and ends none of its question. One that comes while it waits
    // for the other windows or the server is refused (queryClose).
    return askAsClose([this] {
        m_loggingOff = true;
        QMessageBox box(QMessageBox::Question, windowTitle(), tr("LogOffConfirmation"),
            QMessageBox::Yes | QMessageBox::No, this);
        box.setDefaultButton(QMessageBox::No);
        if (modal::exec(box) != QMessageBox::Yes) {
            m_loggingOff = false;
            return false;
        }
        m_closeWaited.clear();
        return endSession();
    });
}

bool ConsoleView::queryClose(CloseReason reason)
{
    // The console goes with the program, once the logoff ended: until the server answered its
    // last request, it stays open, so that the answer has a window to come to.
    if (m_loggedOff)
        return true;
    AbstractConsoleView::queryClose(reason);
    // A logoff that goes on closes the console once it ended.
    m_closeWhenLoggedOff = !m_loggedOff && m_loggingOff;
    return m_loggedOff;
}

bool ConsoleView::endSession()
{
    // Windows with something to ask (unsaved changes, a save they go after) ask now, while the
    // session can still save what they hold.
    switch (closeOtherWindows(false, WhichWindows::Asking)) {
    case WindowsClosed::Refused:
        m_loggingOff = false;
        return false;
    case WindowsClosed::Waiting:
        // A window whose dialogs were open closes once the calls that ran them have returned,
        // which is after this one returns.
        QTimer::singleShot(m_WaitForClosingWindows, this, [this] { endSession(); });
        return false;
    case WindowsClosed::All:
        break;
    }
    m_closeWaited.clear();

    // What the windows still asked for is given up, and nothing they might still ask goes, so
    // that the words and the terminate request reach the server at once, and last, before the
    // session is forgotten. They go before anything is closed or drawn: the user waits for them.
    ExchangeFlight::closeSession();
    // The windows left have nothing to ask: they close, and the console shows that the session
    // ends, while the requests below are on their way. In a turn of their own, an action apart
    // from the session's last requests: whatever they send as they close never leaves.
    m_windowsLeftAfterLogoff = true;
    QTimer::singleShot(0, this, [this] { closeWindowsLeftAfterLogoff(); });
    // A server that does not answer takes one Cancel: the session then ends here alone.
    uploadDictionary([this](bool reached) {
        if (!reached) {
            finishLogoff();
            return;
        }
        requests()
            .send(common::opcode::TerminateSession, common::tag::Plain, std::string())
            .then(this, [this](const Answer&) { finishLogoff(); });
    });
    return true;
}

void ConsoleView::closeWindowsLeftAfterLogoff()
{
    if (!std::exchange(m_windowsLeftAfterLogoff, false))
        return;
    // None of them asks: one that would keep itself open stays until the program's end.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        const QPointer<AbstractMainWindow> window = qobject_cast<AbstractMainWindow*>(widget);
        if (window && window != this && window->isVisible())
            window->close();
    }
    setWindowCaption(tr("ConsoleViewWindowTitle"), QString(), QString());
    setMode(m_loggedOffMode);
}

void ConsoleView::finishLogoff()
{
    // An answer faster than the event loop's turn finds the windows still open.
    closeWindowsLeftAfterLogoff();
    clearSession();
    saveGeometrySettings();
    m_loggingOff = false;
    m_loggedOff = true;
    if (m_closeWhenLoggedOff)
        close();
    QCoreApplication::exit(0);
}
