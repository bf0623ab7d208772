#pragma once

#include "gui/warninglabel.h"

#include <QDateTime>

#include <string>

class KeyClock;
class QLabel;
class QMainWindow;

// The countdown of the session duration of the security descriptor under which a window was
// opened: a label in the window's status bar showing the hours and minutes left, saying so and in
// the palette's warning colour during the last hour. The owner starts and stops it and hands it every clock
// tick; the tick that finds less than a minute left ends the session and closes the window. Once ended,
// further ticks do nothing, so a window that asks a question while it closes is not asked to close again.
class SessionDuration
{
public:
    // Reads the given clock, or the installed key clock (KeyClock::current()) when none is given:
    // the session duration is one of the key's terms and runs on the same clock as the others.
    explicit SessionDuration(QMainWindow* window, const KeyClock* clock = nullptr);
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
    // The session ran out and the countdown closed (or is closing) the window: its close cannot
    // be refused.
    bool ended() const { return m_ended; }

private:
    QDateTime now() const;
    qint64 remainingSeconds() const;
    void draw(qint64 remaining);

    QMainWindow* m_window; // not owned
    WarningLabel* m_label; // a child of the window
    const KeyClock* m_clock; // not owned; null reads the installed clock
    QDateTime m_end; // UTC; invalid while stopped
    bool m_ended = false;
};
