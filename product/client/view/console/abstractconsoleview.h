#pragma once

#include "gui/replyverdict.h"
#include "gui/window/abstractviewwindow.h"

#include <string>

class QAction;
class QTextEdit;

// The console window without what is particular to the client: the Log on, Log off, Network
// settings, View Log and About actions, the logged-off and logged-on modes, the log pane that
// shows the audit trail while View Log is checked, the outcome messages of a logon, and closing,
// which is logging off.
class AbstractConsoleView : public AbstractViewWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractConsoleView)

public:
    explicit AbstractConsoleView(QWidget* parent = nullptr);
    ~AbstractConsoleView() override;

    int getLoggedOffMode() const { return m_loggedOffMode; }
    int getLoggedOnMode() const { return m_loggedOnMode; }

public slots:
    // Appends each audit text (-32) to the log pane while View Log is checked.
    void receiveEvent(common::Evcode majorEvcode, common::Evcode minorEvcode = 1,
        const std::string& event = std::string()) override;
    // Runs the logon; true when the logon request was sent. Its answer comes later.
    virtual bool logOn() = 0;
    // Runs the logoff; true when it goes on (the application quits once it ended) or the
    // application quits now.
    virtual bool logOff() = 0;
    // Stores the network settings that the user accepts.
    virtual void networkSettings();
    virtual void toggleViewLog(bool on);

protected:
    virtual void initializeLogTextEdit();
    // Tells the user what the logon came to, by the outcome code of its reply (the major error
    // code, replyverdict::logonOutcome), or that no usable reply came (judged).
    void tellLogonOutcome(
        const replyverdict::Judged& judged, common::Ercode majorErcode, common::Ercode minorErcode);

    // Registers the enabled state of the four actions of this class in both modes and enters the
    // logged-off mode.
    void initializeMode();

    bool queryClose(CloseReason reason) override;

    QAction* m_logOnAction;
    QAction* m_logOffAction;
    QAction* m_networkSettingsAction;
    QAction* m_viewLogAction;
    QAction* m_aboutAction;
    QTextEdit* m_logTextEdit;
    int m_loggedOffMode;
    int m_loggedOnMode;
};
