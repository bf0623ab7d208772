#pragma once

#include <QDeadlineTimer>
#include <QTimer>

#include <functional>

// One timer for many deadlines of which most are never reached (an exchange's waiting dialog due
// after half a second, an exchange handed to a transport thread once it waited a moment): a
// deadline set while the timer is due by then already starts nothing, and a deadline met is never
// taken back, so that the many that are met cost no timer of their own, nor a start and a stop of
// one. When the timer fires its owner acts on the deadlines that passed and sets again those still
// to come. The timer never fires before the earliest deadline set since it last fired.
class DueTimer
{
public:
    // `fired` is called from the thread's event loop.
    explicit DueTimer(std::function<void()> fired);
    DueTimer(const DueTimer&) = delete;
    DueTimer& operator=(const DueTimer&) = delete;

    // The timer fires at the deadline, or before it for an earlier one.
    void dueBy(const QDeadlineTimer& deadline);

private:
    QTimer m_timer;
    // When the timer fires, while it is active.
    QDeadlineTimer m_due;
};
