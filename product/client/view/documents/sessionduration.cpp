#include "sessionduration.h"

#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

namespace {

QDateTime nowUtc()
{
    QDateTime now = QDateTime::currentDateTimeUtc();
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    return now;
}

} // namespace

SessionDuration::SessionDuration(QMainWindow* window)
    : m_window(window)
    , m_label(new QLabel(window))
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
    m_end = nowUtc().addSecs(qint64(seconds));
    draw(qint64(seconds));
}

void SessionDuration::updateStatus()
{
    if (m_end.isValid())
        draw(remainingSeconds());
}

void SessionDuration::timeoutEventHandler(int /*minorEvcode*/, const std::string& /*event*/)
{
    if (!m_end.isValid())
        return;
    const qint64 remaining = remainingSeconds();
    if (remaining >= 3600 || (remaining > 0 && (remaining % 3600) / 60 > 0))
        draw(remaining);
    else
        m_window->close();
}

void SessionDuration::reset()
{
    m_end = QDateTime();
    m_label->clear();
}

qint64 SessionDuration::remainingSeconds() const
{
    return nowUtc().secsTo(m_end);
}

void SessionDuration::draw(qint64 seconds)
{
    const qint64 remaining = qMax<qint64>(0, seconds);
    const qint64 hours = remaining / 3600;
    const qint64 minutes = (remaining % 3600) / 60;
    m_label->setText(QStringLiteral("Session Duration [%1:%2]")
                         .arg(hours, 2, 10, QLatin1Char('0'))
                         .arg(minutes, 2, 10, QLatin1Char('0')));
    m_label->setStyleSheet(remaining < 3600 ? QStringLiteral("QLabel { color : red}")
                                            : QStringLiteral("QLabel { color : gray}"));
}
