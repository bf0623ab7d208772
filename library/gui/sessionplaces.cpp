#include "sessionplaces_p.h"

#include "settings.h"

#include "network/storedsetting.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <signal.h>
#include <sys/types.h>

#include <cerrno>
#include <optional>
#include <utility>

namespace {

// The places of the windows of the client's other sessions on this machine, and this session's
// for them. Each process of the program keeps the frame positions of the windows it placed at
// their stored geometry and still has open in the settings store they share, under
// "OpenWindows/<process id>", and withdraws them when it quits. An entry of a process that ended
// without withdrawing it (a kill) is passed over and taken away.
class SessionPlaces : public QObject
{
public:
    static SessionPlaces& instance()
    {
        static QPointer<SessionPlaces> places;
        if (!places) {
            places = new SessionPlaces(qApp);
            connect(qApp, &QCoreApplication::aboutToQuit, places, &SessionPlaces::withdraw);
        }
        return *places;
    }

    void track(QWidget* window)
    {
        for (const QPointer<QWidget>& tracked : std::as_const(m_windows)) {
            if (tracked == window)
                return;
        }
        m_windows.append(window);
        window->installEventFilter(this);
        // A window goes without a Hide when it is deleted while shown.
        connect(window, &QObject::destroyed, this, &SessionPlaces::publish);
        // Tracked before it is shown, it has no place to show yet: what else changed is written
        // soon, not while the window is being built.
        m_publishSoon.start();
    }

    // Takes this session's places back from the store and tracks no window any more.
    void withdraw()
    {
        m_publishSoon.stop();
        m_windows.clear();
        // Nothing published is nothing to take back: the store is not written for it.
        if (std::exchange(m_published, QVariantList()).isEmpty())
            return;
        Settings().remove(key());
    }

    // The frame positions of the other sessions' open windows.
    QList<QPoint> othersPlaces() const
    {
        QList<QPoint> places;
        Settings settings;
        settings.beginGroup(QLatin1String(Group));
        const QStringList processes = settings.childKeys();
        for (const QString& process : processes) {
            bool number = false;
            const qint64 pid = process.toLongLong(&number);
            if (!number || pid == QCoreApplication::applicationPid())
                continue;
            if (!runs(pid)) {
                settings.remove(process);
                continue;
            }
            const QVariantList stored = settings.value(process).toList();
            for (const QVariant& place : stored) {
                if (const std::optional<QPoint> point = storedsetting::point()(place))
                    places << *point;
            }
        }
        settings.endGroup();
        return places;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Move:
            // A window dragged moves many times: its place is written once it rests.
            m_publishSoon.start();
            break;
        case QEvent::Show:
            // The write waits for the disk: a window being shown is painted first, and its place
            // is written in the turn after (or soon, should no paint come).
            m_paintAwaited = true;
            m_publishSoon.start();
            break;
        case QEvent::Paint:
            if (m_paintAwaited) {
                m_paintAwaited = false;
                QTimer::singleShot(0, this, &SessionPlaces::publish);
            }
            break;
        case QEvent::Hide:
            publish();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static constexpr const char* Group = "OpenWindows";
    static constexpr int PublishDelayMs = 250;

    explicit SessionPlaces(QObject* parent)
        : QObject(parent)
    {
        m_publishSoon.setSingleShot(true);
        m_publishSoon.setInterval(PublishDelayMs);
        connect(&m_publishSoon, &QTimer::timeout, this, &SessionPlaces::publish);
    }

    static bool runs(qint64 pid)
    {
        return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
    }

    static QString key()
    {
        return QLatin1String(Group) + QLatin1Char('/') + QString::number(QCoreApplication::applicationPid());
    }

    void publish()
    {
        if (QCoreApplication::closingDown())
            return;
        QVariantList places;
        for (auto it = m_windows.begin(); it != m_windows.end();) {
            if (!*it) {
                it = m_windows.erase(it);
                continue;
            }
            if ((*it)->isVisible())
                places << (*it)->pos();
            ++it;
        }
        if (places == m_published)
            return;
        m_published = places;
        Settings settings;
        if (places.isEmpty())
            settings.remove(key());
        else
            settings.setValue(key(), places);
    }

    QList<QPointer<QWidget>> m_windows;
    QVariantList m_published;
    QTimer m_publishSoon;
    // A window was shown whose first paint has not come yet.
    bool m_paintAwaited = false;
};

} // namespace

namespace sessionplaces {

QList<QPoint> othersPlaces()
{
    return qApp ? SessionPlaces::instance().othersPlaces() : QList<QPoint>();
}

void track(QWidget* window)
{
    if (window && qApp)
        SessionPlaces::instance().track(window);
}

void withdraw()
{
    if (qApp)
        SessionPlaces::instance().withdraw();
}

} // namespace sessionplaces
