/*
 * Waits for a condition either by running the calling thread's Qt event loop or by sleeping
 * between looks. The wait for posted events builds on the first way, with a queued marker as its
 * condition. Both loops stretch their limit and look once more after it runs out, so a condition
 * met at the last moment still counts.
 */
#include "support/waituntil.h"

#include "support/timeoutfactor.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <thread>

namespace talvessa::test {

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    if (condition())
        return true;
    const QDeadlineTimer deadline(scaled(limit), Qt::PreciseTimer);
    // A condition set by another thread posts no event: the timer wakes the loop to look again.
    QTimer wake;
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(5);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (condition())
            return true;
    }
    return condition();
}

bool waitForPostedEvents(std::chrono::milliseconds limit)
{
    bool reached = false;
    QObject marker;
    // Events of equal priority are delivered in the order posted, so the marker runs after those
    // already queued.
    QMetaObject::invokeMethod(
        &marker, [&reached] { reached = true; }, Qt::QueuedConnection);
    return waitUntil([&reached] { return reached; }, limit);
}

bool pollUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const auto giveUp = std::chrono::steady_clock::now() + scaled(limit);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= giveUp)
            return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace talvessa::test
