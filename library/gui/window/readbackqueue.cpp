#include "readbackqueue.h"

#include <QMetaObject>
#include <QPointer>

#include <utility>

ReadBackQueue::ReadBackQueue(QObject* owner, Hooks hooks)
    : m_owner(owner)
    , m_hooks(std::move(hooks))
{ }

void ReadBackQueue::keep(Reading reading)
{
    if (!reading)
        return;
    m_writes.push_back(std::move(reading));
    m_due = true;
}

bool ReadBackQueue::due() const
{
    return m_due;
}

bool ReadBackQueue::mayRead() const
{
    return !m_hooks.closed() && !m_hooks.sessionEnded();
}

void ReadBackQueue::forget()
{
    m_due = false;
    m_writes.clear();
}

void ReadBackQueue::heardFromServer()
{
    if (!m_due || m_queued || m_hooks.sessionEnded())
        return;
    m_queued = true;
    // The read-back is an action of its own, not a part of the one whose reply this is: it starts
    // from the event loop.
    QMetaObject::invokeMethod(
        m_owner,
        [this] {
            m_queued = false;
            if (!m_due || m_reading || !mayRead())
                return;
            m_due = false;
            readBackAll({});
        },
        Qt::QueuedConnection);
}

void ReadBackQueue::readBackFirst(std::function<void(bool learnt)> then)
{
    const QPointer<QObject> owner(m_owner);
    const auto finish = [this, owner, then] {
        if (owner && !m_hooks.closed())
            then(!m_due);
    };
    if (!m_due || !mayRead()) {
        QMetaObject::invokeMethod(m_owner, finish, Qt::QueuedConnection);
        return;
    }
    m_due = false;
    readBackAll([this, finish] { QMetaObject::invokeMethod(m_owner, finish, Qt::QueuedConnection); });
}

void ReadBackQueue::readBackAll(std::function<void()> finished)
{
    std::vector<Reading> writes;
    writes.swap(m_writes);
    readBackFrom(std::move(writes), 0, std::move(finished));
}

void ReadBackQueue::readBackFrom(
    std::vector<Reading> writes, std::size_t index, std::function<void()> finished)
{
    if (index >= writes.size()) {
        m_reading = false;
        if (finished)
            finished();
        return;
    }
    m_reading = true;
    const QPointer<QObject> owner(m_owner);
    const Reading reading = writes[index];
    reading([this, owner, writes = std::move(writes), index, finished](ReadBack read) mutable {
        // A read-back that found the record deleted may have closed the window.
        if (!owner)
            return;
        if (m_hooks.recordGone() || read == ReadBack::LearntAll) {
            forget();
            writes.clear();
        } else if (read == ReadBack::Failed) {
            // The server did not answer the read: this write and those after it are read back
            // when it next answers, rather than each failing again now.
            m_writes.insert(m_writes.begin(), writes.begin() + std::ptrdiff_t(index), writes.end());
            m_due = true;
            writes.clear();
        }
        readBackFrom(std::move(writes), index + 1, std::move(finished));
    });
}
