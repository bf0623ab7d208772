// Loaded into a program under test with LD_PRELOAD by startup_bench: once the application
// object exists it watches every event, and at the first paint of a main window it writes one
// byte to file descriptor 3 and ends the process at once. The program itself is not changed and
// is started without any flag of its own; what it did up to its first painted main window is
// what the benchmark measures (time, and peak memory through the parent's wait4).

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QWidget>

#include <unistd.h>

namespace {

class FirstPaintProbe : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_painted && event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->isWindow() && qobject_cast<QMainWindow*>(watched)) {
            // The window's children paint and the backing store is flushed in the same pass:
            // report once control is back in the event loop.
            m_painted = true;
            QMetaObject::invokeMethod(
                this, [] { report(); }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static void report()
    {
        const char shown = 'S';
        [[maybe_unused]] const ssize_t written = ::write(3, &shown, 1);
        ::_exit(0);
    }

    bool m_painted = false;
};

void installProbe()
{
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
        application->installEventFilter(new FirstPaintProbe(application));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
