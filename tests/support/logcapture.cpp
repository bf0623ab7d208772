/*
 * Diverts ACE and Qt log messages into a vector while a LogCapture lives, so that tests can query
 * them. Both paths, the ACE callback and the Qt message handler, end in append(), which writes
 * through the one global sink pointer under a mutex. As there is a single pointer, captures must
 * not overlap.
 */
#include "support/logcapture.h"

#include <QMutex>
#include <QMutexLocker>

#include <ace/Log_Msg.h>
#include <ace/Log_Msg_Callback.h>
#include <ace/Log_Record.h>

namespace talvessa::test {

namespace {

QMutex g_mutex;
std::vector<CapturedLog>* g_sink = nullptr;

QString trimmed(const QString& text)
{
    QString out = text;
    // Only line ends at the tail go: "a\nb\n\n" becomes "a\nb", and a text of line ends alone
    // becomes empty.
    while (out.endsWith(QLatin1Char('\n')))
        out.chop(1);
    return out;
}

void append(CapturedLog::Source source, int priority, const QString& text)
{
    // The mutex is not recursive, so nothing done under it may log through Qt or ACE, or the
    // handler would wait on itself.
    QMutexLocker lock(&g_mutex);
    if (g_sink)
        g_sink->push_back({source, priority, trimmed(text)});
}

class AceSink : public ACE_Log_Msg_Callback
{
public:
    void log(ACE_Log_Record& record) override
    {
        append(CapturedLog::Source::Ace, static_cast<int>(record.type()),
            QString::fromLocal8Bit(record.msg_data()));
    }
};

void qtHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    append(CapturedLog::Source::Qt, static_cast<int>(type), message);
}

} // namespace

struct LogCapture::Impl
{
    std::vector<CapturedLog> lines;
    AceSink sink;
    ACE_Log_Msg_Callback* previousCallback = nullptr;
    unsigned long previousFlags = 0;
    QtMessageHandler previousHandler = nullptr;
};

LogCapture::LogCapture()
    : d(new Impl)
{
    {
        // The sink is set before either handler is installed, so the first diverted message
        // already has a place to go.
        QMutexLocker lock(&g_mutex);
        g_sink = &d->lines;
    }
    ACE_Log_Msg* log = ACE_LOG_MSG;
    d->previousFlags = log->flags();
    d->previousCallback = log->msg_callback(&d->sink);
    log->clr_flags(ACE_Log_Msg::STDERR | ACE_Log_Msg::SYSLOG | ACE_Log_Msg::OSTREAM);
    log->set_flags(ACE_Log_Msg::MSG_CALLBACK);
    d->previousHandler = qInstallMessageHandler(qtHandler);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(d->previousHandler);
    ACE_Log_Msg* log = ACE_LOG_MSG;
    log->msg_callback(d->previousCallback);
    log->clr_flags(ACE_Log_Msg::MSG_CALLBACK);
    // set_flags() adds bits to those set, so it brings back the outputs the constructor cleared,
    // and MSG_CALLBACK too if it was on before.
    log->set_flags(d->previousFlags);
    {
        QMutexLocker lock(&g_mutex);
        // Cleared under the lock before the delete, so a late append() drops its message instead
        // of writing to freed memory.
        g_sink = nullptr;
    }
    delete d;
}

const std::vector<CapturedLog>& LogCapture::lines() const
{
    return d->lines;
}

QStringList LogCapture::aceTexts() const
{
    QStringList out;
    for (const auto& line : d->lines)
        if (line.source == CapturedLog::Source::Ace)
            out << line.text;
    return out;
}

QStringList LogCapture::qtTexts() const
{
    QStringList out;
    for (const auto& line : d->lines)
        if (line.source == CapturedLog::Source::Qt)
            out << line.text;
    return out;
}

QStringList LogCapture::aceTexts(int priority) const
{
    QStringList out;
    // The source is tested too, as ACE and Qt number their priorities separately; the priority
    // must match exactly, not as a mask.
    for (const auto& line : d->lines)
        if (line.source == CapturedLog::Source::Ace && line.priority == priority)
            out << line.text;
    return out;
}

QStringList LogCapture::qtTexts(QtMsgType type) const
{
    QStringList out;
    for (const auto& line : d->lines)
        if (line.source == CapturedLog::Source::Qt && line.priority == static_cast<int>(type))
            out << line.text;
    return out;
}

bool LogCapture::contains(const QString& fragment) const
{
    for (const auto& line : d->lines)
        if (line.text.contains(fragment))
            return true;
    return false;
}

void LogCapture::clear()
{
    QMutexLocker lock(&g_mutex);
    d->lines.clear();
}

} // namespace talvessa::test
