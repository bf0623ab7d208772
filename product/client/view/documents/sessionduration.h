#pragma once

#include <QDateTime>

#include <string>

class QLabel;
class QMainWindow;

// The countdown of the session duration of the security descriptor under which a window was
// opened: a label in the window's status bar showing the hours and minutes left, red during the
// last hour. The owner starts and stops it and hands it every clock tick; the tick that finds
// less than a minute left closes the window.
class SessionDuration
{
public:
    explicit SessionDuration(QMainWindow* window);
    virtual ~SessionDuration();

    SessionDuration(const SessionDuration&) = delete;
    SessionDuration& operator=(const SessionDuration&) = delete;

    // Starts the countdown with that many seconds; 0 stops it.
    void initializeStatus(unsigned int seconds);
    void updateStatus();
    // The clock-tick handler; the minor code and the payload are not used.
    void timeoutEventHandler(int minorEvcode, const std::string& event);
    // Stops the countdown and clears the label.
    void reset();

    QLabel* label() const { return m_label; }
    bool running() const { return m_end.isValid(); }

private:
    qint64 remainingSeconds() const;
    void draw(qint64 remaining);

    QMainWindow* m_window; // not owned
    QLabel* m_label; // a child of the window
    QDateTime m_end; // UTC; invalid while stopped
};
