#include "recordwatch.h"

#include "recordgone.h"
#include "recordnotice.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <utility>

RecordWatch::RecordWatch(QObject* owner, Hooks hooks)
    : m_owner(owner)
    , m_hooks(std::move(hooks))
{ }

bool RecordWatch::take(common::Evcode majorEvcode, common::Evcode minorEvcode, const std::string& event)
{
    const bool news = majorEvcode == recordgone::Event || majorEvcode == recordnews::Created
        || majorEvcode == recordnews::Changed;
    if (!news)
        return false;
    // A window kept open after its session ended belongs to no session: what another learns is
    // none of its business.
    if (!m_hooks.listening())
        return true;
    if (const std::optional<RecordNotice> notice = RecordNotice::fromBus(majorEvcode, minorEvcode, event))
        m_hooks.news(*notice);
    return true;
}

void RecordWatch::announceGone(const GoneRecord& record)
{
    // Learnt here first, whether or not a bus carries the news.
    const QPointer<QObject> guard(m_owner);
    m_hooks.news(RecordNotice::gone(record));
    if (guard)
        m_hooks.tell(record);
}

bool RecordWatch::learnDeleted()
{
    if (!m_hooks.learnDeleted())
        return false;
    // What this window learnt, the client learns: the other windows that show the record.
    if (const std::optional<GoneRecord> shown = m_hooks.shown())
        announceGone(*shown);
    return true;
}

void RecordWatch::markDeleted()
{
    learnDeleted();
}

void RecordWatch::closeDeletedLater()
{
    // Once the calls on the stack (the exchange whose reply told it, a close being asked) returned.
    const QPointer<QObject> guard(m_owner);
    if (learnDeleted() && guard)
        QMetaObject::invokeMethod(
            m_owner, [this] { m_hooks.closeDeleted(); }, Qt::QueuedConnection);
}
