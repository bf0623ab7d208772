#pragma once

#include "abstractconsoleview.h"
#include "gui/window/requestledger.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class LogonDialog;
class QMenu;
struct Answer;

// The console, the client's first window, open from start to end of the program: from it the
// user logs on and off, edits the network settings and the picture folders, changes his
// password, opens the browsers and key lists, and watches the audit trail. It remembers its
// size and position per screen size.
//
// The logon hashes the user name and password, encrypts them for the server and sends the
// logon request; the gateway installs the session before the reply comes back here. The
// console enters its logged-on mode only when a session was installed, and then loads the
// user's own dictionary words into the spell checker. The logoff closes the other windows, sends
// the words added during the session and the terminate request, clears the session and ends the
// program; against a server that does not answer, one Cancel ends it locally. When the server
// no longer knows the session (it restarted), the console says so, closes the other windows as
// the logoff does and opens the logon dialog.
class ConsoleView : public AbstractConsoleView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConsoleView)

public:
    explicit ConsoleView(QWidget* parent = nullptr);
    ~ConsoleView() override;

    // Prepares the process for a new session and sends the logon request (3, 1); true when it
    // was sent. Its answer comes later, from the event loop. A logon of another user than the
    // one whose windows an ended session left open asks first (leaveWindowsOfAnotherOwner).
    bool logOnWithNamePassword(const QString& userName, const QString& userPassword,
        const QString& serverName, int serverPort, const QString& defaultTimeZone);

public slots:
    void receiveEvent(common::Evcode majorEvcode, common::Evcode minorEvcode = 1,
        const std::string& event = std::string()) override;
    void newUserGroupBrowser();
    void newMessageBrowser();
    void newDocumentBrowser();
    void newFolderKeys();
    void newDocumentKeys();
    void pictureDirectories();
    void restoreDocument();
    void resetPassword();
    // Runs the logon dialog; true when a logon request was sent. Once its answer came, a refused
    // logon is explained (status line and box) and the dialog asks again with the user name
    // kept, until a logon is granted or the dialog is cancelled.
    bool logOn() override;
    bool logOff() override;

protected:
    // The console stays open until the logoff ended: the answers of its last requests come to it.
    bool queryClose(CloseReason reason) override;

private:
    void initializeMode();
    void initializeWindow();
    void initializeFileMenu();
    void initializeEditMenu();
    void initializeViewMenu();
    void initializeToolsMenu();
    void initializeStandardToolBar();

    // Runs the logon dialog once; true when its logon request was sent.
    bool askForLogon();
    // The answer of a logon: told, and the dialog asks again when it was not granted.
    void logonAnswered(const Answer& answer);
    // Tells the user what the logon came to, and enters the logged-on mode when it was granted.
    void tellLogon(const Answer& answer);
    // Tells the user that the logon keys are missing or cannot be read, naming the file and
    // where it was named, and what to set.
    void tellLogonKeysMissing();
    // The steps of a granted logon and of a confirmed logoff.
    void enterLoggedOnMode();
    void downloadDictionary();
    // Sends the words added during the session, all together; uploaded learns, once every word
    // was answered, false when one got no reply (the user gave it up, or the server never
    // answered): the terminate request would only wait the same way.
    void uploadDictionary(std::function<void(bool reached)> uploaded);
    // The end of a logoff, once the server answered its last request or was given up: the
    // session is forgotten and the program quits.
    void finishLogoff();
    // Forgets the session in the client: caption, mode, spell checker, registry, keys.
    void clearSession();
    // The server no longer knows the session: the user is told once, the other windows close as
    // at logoff, those with unsaved changes excepted, which stay open without a session, and the
    // logon dialog opens, offering the session that ended.
    void serverEndedSession();
    // False while a window waits for its dialogs before it closes.
    bool closeWindowsOfEndedSession();
    void logOnOnceWindowsClosed();
    // The one box that says the session ended, naming what the windows kept open hold unsaved.
    void tellSessionEnded(const QStringList& keptChanges);
    // Before a logon of another user, or to another server, than the one a window left open from
    // an ended session belonged to: such windows close, discarding their changes, once the user
    // agreed when one holds any. False when he kept them: the logon does not go on.
    bool leaveWindowsOfAnotherOwner(const QString& userName, const QString& serverName, int serverPort);
    // What became of the other windows when the logoff closed them: all closed, one kept open
    // (its user cancelled), or some close only once the dialogs they had open have returned.
    enum class WindowsClosed {
        All,
        Refused,
        Waiting,
    };
    // Which windows a close takes: all, or those whose close asks first (closeAsksFirst).
    enum class WhichWindows {
        All,
        Asking,
    };
    // At the end of a session the windows are left as it ended (leaveEndedSession): those that
    // stay open are passed over, and a window still being built is closed before it shows.
    WindowsClosed closeOtherWindows(bool sessionEnded = false, WhichWindows which = WhichWindows::All);
    // Whether a window open beside the console asks before it closes (closeAsksFirst), so that
    // the logoff's requests wait for its answer.
    bool otherWindowsAskFirst() const;
    // The logoff after its question: closes the windows that ask first, then sends the session's
    // last requests and closes the others while they are on their way; it quits once the server
    // answered. When windows wait for their dialogs, it comes back once they have closed. False
    // when a window was kept open or the logoff goes on later.
    bool endSession();
    // Once the logoff's last requests are on their way: the other windows close and the console
    // enters its logged-off mode. Once per logoff.
    void closeWindowsLeftAfterLogoff();
    void saveGeometrySettings();
    // Tells the user, over the console, that the named document was restored (failure empty), or
    // why not; a name another document of its folder has (nameTaken) is said in place of the
    // refusal.
    void tellRestoreOutcome(
        const QString& name, const QString& failure, RequestLedger::Verdict verdict, bool nameTaken);

    QAction* m_userGroupBrowserAction;
    QAction* m_messageBrowserAction;
    QAction* m_documentBrowserAction;
    QAction* m_documentKeysAction;
    QAction* m_folderKeysAction;
    QAction* m_pictureDirectoriesAction;
    QAction* m_restoreDocumentAction;
    QAction* m_resetPasswordAction;
    QMenu* m_newMenu;
    bool m_loggingOff;
    // The logoff ended: the console may close.
    bool m_loggedOff = false;
    // The logoff was asked for by closing the console, which closes once it ended.
    bool m_closeWhenLoggedOff = false;
    // The logoff's requests are on their way and the windows with nothing to ask still open.
    bool m_windowsLeftAfterLogoff = false;
    // The logoff's last requests (the words, the terminate request) are on their way: the logoff
    // ends once, however they end.
    bool m_closingSession = false;
    // The logon dialog, from logOn() until a logon is granted or the dialog is cancelled.
    std::unique_ptr<LogonDialog> m_logonDialog;
    // Counts the sessions granted, so that what an earlier session asked for is not applied to a
    // later one.
    int m_session = 0;
    // From the news that the server ended the session until the logon dialog opens.
    bool m_sessionEnding = false;
    // The user name the console logged on with; and what the logon dialog offers after the
    // server ended a session, until the next logon is granted.
    QString m_logonUserName;
    struct EndedSession
    {
        QString userName;
        QString serverName;
        int serverPort = 0;
        QString defaultTimeZone;
    };
    std::optional<EndedSession> m_endedSession;
    std::function<void()> m_previousSessionRefusedObserver;
    // The windows whose close during this logoff waited for their dialogs to return.
    QList<QPointer<AbstractMainWindow>> m_closeWaited;
};
