#include "network/duetimer.h"

#include <algorithm>
#include <chrono>

DueTimer::DueTimer(std::function<void()> fired)
{
    // Precise: what is due comes at its time, not when another event wakes the loop.
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, std::move(fired));
}

void DueTimer::dueBy(const QDeadlineTimer& deadline)
{
    if (m_timer.isActive() && m_due <= deadline)
        return;
    m_due = deadline;
    // Rounded up to the timer's milliseconds: it fires once the deadline has passed, not a moment
    // before it, which would find nothing due.
    const qint64 nanoseconds = std::max<qint64>(deadline.remainingTimeNSecs(), 0);
    m_timer.start(std::chrono::milliseconds((nanoseconds + 999'999) / 1'000'000));
}
