// Loaded into the client with LD_PRELOAD by logoff_bench: plays the user of one session in the
// real program, which is started as a user starts it, without any flag of its own. Once the
// console shows, it logs on with the name and password of TALVESSA_LOGOFF_PROBE_USER (the
// password is the name, as the local test server's users have it), opens the document browser
// and the message browser and, once both show, tells the benchmark on file descriptor 3
// ("windows"). When the benchmark writes "go" on file descriptor 4 it asks for the logoff and
// answers the question once it is on the screen: by a click on Yes or, with
// TALVESSA_LOGOFF_PROBE_BY_KEY set, by the question's key (Alt and the mnemonic of Yes), each
// delivered through Qt's window-system interface as the X server's events are. Just before the
// answer it writes "answered <ns>", the steady clock's nanoseconds (CLOCK_MONOTONIC, which the
// benchmark reads too). What the program then does up to its end is the program's own.
//
// A step that cannot go on writes "failed <what>" and the probe stops; the benchmark ends the
// program then.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QKeySequence>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtGlobal>

#include <chrono>
#include <string>
#include <unistd.h>

namespace {

constexpr int ReportFd = 3;
constexpr int GoFd = 4;

void report(const QByteArray& line)
{
    const QByteArray bytes = line + '\n';
    [[maybe_unused]] const ssize_t written = ::write(ReportFd, bytes.constData(), std::size_t(bytes.size()));
}

bool exposed(const QWidget* widget)
{
    return widget && widget->isVisible() && widget->windowHandle() && widget->windowHandle()->isExposed();
}

// The console: the main window that has the logoff action.
QMainWindow* console()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<QMainWindow*>(widget);
        if (window && window->findChild<QAction*>(QStringLiteral("LogOff")))
            return window;
    }
    return nullptr;
}

QAction* consoleAction(const char* name)
{
    QMainWindow* window = console();
    return window ? window->findChild<QAction*>(QLatin1String(name)) : nullptr;
}

// Triggers the action from the event loop: an action that runs a dialog returns only once the
// dialog has, and the probe's own turn must not wait for that.
void triggerLater(QAction* action)
{
    QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
}

int otherMainWindowsShown(const QWidget* console)
{
    int shown = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget != console && qobject_cast<QMainWindow*>(widget) && exposed(widget))
            ++shown;
    }
    return shown;
}

// The key that answers Yes in the question: Alt and the mnemonic of the button's text.
int mnemonic(const QAbstractButton* button)
{
    const QKeySequence sequence = QKeySequence::mnemonic(button->text());
    return sequence.isEmpty() ? 0 : (sequence[0].toCombined() & ~Qt::KeyboardModifierMask);
}

class LogoffDriver : public QObject
{
public:
    explicit LogoffDriver(QObject* parent)
        : QObject(parent)
        , m_user(qEnvironmentVariable("TALVESSA_LOGOFF_PROBE_USER", QStringLiteral("alice")))
        , m_byKey(qEnvironmentVariableIsSet("TALVESSA_LOGOFF_PROBE_BY_KEY"))
    {
        connect(&m_poll, &QTimer::timeout, this, &LogoffDriver::step);
        m_poll.start(5);
    }

private:
    enum class Step { LogOn, Logon, LoggedOn, Browsers, Go, Question, Done };

    void fail(const char* what)
    {
        report(QByteArray("failed ") + what);
        m_step = Step::Done;
        m_poll.stop();
    }

    void step()
    {
        switch (m_step) {
        case Step::LogOn:
            if (QAction* logOn = consoleAction("LogOn"); logOn && exposed(console()) && logOn->isEnabled()) {
                triggerLater(logOn);
                m_step = Step::Logon;
            }
            break;
        case Step::Logon:
            fillLogon();
            break;
        case Step::LoggedOn:
            if (QAction* logOff = consoleAction("LogOff"); logOff && logOff->isEnabled()) {
                QAction* documents = consoleAction("DocumentBrowser");
                QAction* messages = consoleAction("MessageBrowser");
                if (!documents || !messages)
                    return fail("the console has no browser actions");
                triggerLater(documents);
                triggerLater(messages);
                m_step = Step::Browsers;
            }
            break;
        case Step::Browsers:
            if (otherMainWindowsShown(console()) >= 2) {
                m_step = Step::Go;
                m_go = new QSocketNotifier(GoFd, QSocketNotifier::Read, this);
                connect(m_go, &QSocketNotifier::activated, this, &LogoffDriver::go);
                report("windows");
            }
            break;
        case Step::Go:
            break;
        case Step::Question:
            answer();
            break;
        case Step::Done:
            m_poll.stop();
            break;
        }
    }

    void fillLogon()
    {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!exposed(dialog))
            return;
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("userNameLineEdit"));
        auto* password = dialog->findChild<QLineEdit*>(QStringLiteral("userPasswordLineEdit"));
        if (!name || !password)
            return fail("the logon dialog has no name or password field");
        name->setText(m_user);
        password->setText(m_user);
        m_step = Step::LoggedOn;
        QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
    }

    void go()
    {
        char taken[16];
        if (::read(GoFd, taken, sizeof taken) <= 0) {
            m_go->setEnabled(false);
            return fail("the benchmark went");
        }
        m_go->setEnabled(false);
        QAction* logOff = consoleAction("LogOff");
        if (!logOff)
            return fail("the console went");
        triggerLater(logOff);
        m_step = Step::Question;
    }

    void answer()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!exposed(box))
            return;
        QAbstractButton* yes = box->button(QMessageBox::Yes);
        if (!yes)
            return fail("the question has no Yes");
        const int key = mnemonic(yes);
        if (m_byKey && key == 0)
            return fail("Yes has no mnemonic");
        QWindow* window = box->windowHandle();
        const QPoint at = yes->mapTo(box, yes->rect().center());
        m_step = Step::Done;
        m_poll.stop();
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        report("answered " + QByteArray::number(qint64(std::chrono::nanoseconds(now).count())));
        if (m_byKey)
            QTest::keyClick(window, Qt::Key(key), Qt::AltModifier);
        else
            QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
    }

    const QString m_user;
    const bool m_byKey;
    QTimer m_poll;
    QSocketNotifier* m_go = nullptr;
    Step m_step = Step::LogOn;
};

void installDriver()
{
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
        new LogoffDriver(application);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installDriver)
