// Loaded into a program under test with LD_PRELOAD by startup_bench: once the application
// object exists it watches every event, and at the first paint of a main window it writes one
// byte to file descriptor 3 and ends the process at once. The program itself is not changed and
// is started without any flag of its own; what it did up to its first painted main window is
// what the benchmark measures (time, and peak memory through the parent's wait4).
//
// With TALVESSA_STARTUP_PROBE_GO_ON set (the package test, which starts the installed program),
// the probe reports the same paint on standard output instead and lets the program run on, to be
// ended as a user ends it: one "key=value" line each for the painted window's class, the
// process id and what the program told Qt of itself (application name and version, organisation
// domain, desktop file name), then the line "end".

#include <QApplication>
#include <QByteArray>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QWidget>
#include <QtGlobal>

#include <cstdio>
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
            const QByteArray window = watched->metaObject()->className();
            QMetaObject::invokeMethod(
                this, [window] { report(window); }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static void report(const QByteArray& window)
    {
        if (qEnvironmentVariableIsSet("TALVESSA_STARTUP_PROBE_GO_ON")) {
            std::printf("painted=%s\npid=%ld\nname=%s\nversion=%s\ndomain=%s\ndesktop=%s\nend\n",
                window.constData(), static_cast<long>(::getpid()),
                qPrintable(QCoreApplication::applicationName()),
                qPrintable(QCoreApplication::applicationVersion()),
                qPrintable(QCoreApplication::organizationDomain()),
                qPrintable(QGuiApplication::desktopFileName()));
            std::fflush(stdout);
            return;
        }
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
