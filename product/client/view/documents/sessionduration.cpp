/*
 * Counts a session down against a fixed end time instead of decrementing a counter, so late or
 * skipped ticks do not make it drift. initializeStatus sets the end, and each tick works out the
 * time left from the clock and either redraws the label or closes the window. An invalid end time
 * means stopped, and both updateStatus and the tick handler check for it first.
 */
#include "sessionduration.h"

#include "core/proxy/keyclock.h"
#include "gui/window/abstractmainwindow.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

#include <boost/date_time/posix_time/posix_time_types.hpp>

SessionDuration::SessionDuration(QMainWindow* window, const KeyClock* clock)
    : m_window(window)
    , m_label(new WarningLabel(window))
    , m_clock(clock)
{
    window->statusBar()->addPermanentWidget(m_label);
}

SessionDuration::~SessionDuration() = default;

void SessionDuration::initializeStatus(unsigned int seconds)
{
    if (seconds == 0) {
        reset();
        return;
    }
    m_ended = false;
    m_end = now().addSecs(qint64(seconds));
    draw(qint64(seconds));
}

void SessionDuration::updateStatus()
{
    // Only redraws: a session already past its end shows 00:00 here, and closing is left to the
    // tick handler.
    if (m_end.isValid())
        draw(remainingSeconds());
}

void SessionDuration::timeoutEventHandler(int /*minorEvcode*/, const std::string& /*event*/)
{
    if (!m_end.isValid() || m_ended)
        return;
    const qint64 remaining = remainingSeconds();
    // Together the two tests mean at least 60 seconds left. The first is needed because the
    // minutes part is 0 on a full hour: 7200 gives 0 minutes but must go on, while 59 ends the
    // session.
    if (remaining >= 3600 || (remaining > 0 && (remaining % 3600) / 60 > 0)) {
        draw(remaining);
        return;
    }
    // Set before the close, because a tick may arrive while the window is still closing.
    m_ended = true;
    // A window of the client is told why, so that its close cannot be refused.
    if (auto* window = qobject_cast<AbstractMainWindow*>(m_window))
        window->closeFor(AbstractMainWindow::CloseReason::SessionTimeOver);
    else
        m_window->close();
}

void SessionDuration::reset()
{
    m_end = QDateTime();
    m_ended = false;
    m_label->clear();
    m_label->setWarning(false);
}

// The current UTC time to the second.
QDateTime SessionDuration::now() const
{
    const KeyClock& clock = m_clock ? *m_clock : KeyClock::current();
    static const boost::posix_time::ptime epoch(boost::gregorian::date(1970, 1, 1));
    const boost::posix_time::time_duration sinceEpoch = clock.universalTime() - epoch;
    return QDateTime::fromSecsSinceEpoch(sinceEpoch.total_seconds(), Qt::UTC);
}

qint64 SessionDuration::remainingSeconds() const
{
    return now().secsTo(m_end);
}

void SessionDuration::draw(qint64 seconds)
{
    // A negative rest is drawn as zero. 5400 seconds give 01:30, and 3600 give 01:00 without the
    // warning, which starts at 3599 with 00:59.
    const qint64 remaining = qMax<qint64>(0, seconds);
    const qint64 hours = remaining / 3600;
    const qint64 minutes = (remaining % 3600) / 60;
    const QString caption = QStringLiteral("Session Duration [%1:%2]")
                                .arg(hours, 2, 10, QLatin1Char('0'))
                                .arg(minutes, 2, 10, QLatin1Char('0'));
    // The last hour shows in the palette's warning colour, and in words.
    const bool lastHour = remaining < 3600;
    m_label->setText(
        lastHour ? QCoreApplication::translate("SessionDuration", "LastHour").arg(caption) : caption);
    m_label->setWarning(lastHour);
}
