// Loaded into the client with LD_PRELOAD by the Run cases of client_view_tests, which starts the client as
// `./setup.sh run` starts it: once the application object exists it walks the client as a new
// user does, step by step from its event loop, and says on standard output what it saw, one
// "walk: key=value" line each. The program itself is not changed.
//
// TALVESSA_RUN_WALK chooses the walk:
//   logon  File > Log on..., reads the server and port the dialog offers, logs on as alice, opens
//          File > New > Document Browser..., opens the home folder, reads what it lists, then
//          closes the console and answers Yes to the logoff question.
//   look   File > Log on..., reads the server and port the dialog offers, cancels, and closes the
//          console.
//   zone   Edit > Network settings..., reads the server and port the dialog shows and the line that
//          says where they come from, changes only the zone (to Europe/Berlin), presses OK, and
//          closes the console.
// A step that does not come within its time ends the program with status 3 and the line
// "walk: stuck=<step>".

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace {

QWidget* topLevel(const char* className)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && qstrcmp(widget->metaObject()->className(), className) == 0)
            return widget;
    }
    return nullptr;
}

template <typename T> T* child(QWidget* parent, const char* className)
{
    for (T* widget : parent->findChildren<T*>()) {
        if (qstrcmp(widget->metaObject()->className(), className) == 0)
            return widget;
    }
    return nullptr;
}

QAbstractButton* buttonNamed(QWidget* dialog, const QString& text)
{
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
        if (button->isVisible() && button->isEnabled()
            && button->text().remove(QLatin1Char('&')).trimmed() == text)
            return button;
    }
    return nullptr;
}

void report(const char* key, const QString& value)
{
    std::printf("walk: %s=%s\n", key, qPrintable(value));
    std::fflush(stdout);
}

// Runs a call from the event loop of its own, so that a dialog it opens runs its nested loop
// while the walk's timer goes on.
template <typename F> void later(F call)
{
    QTimer::singleShot(0, QCoreApplication::instance(), call);
}

class Walk : public QObject
{
public:
    explicit Walk(QObject* parent)
        : QObject(parent)
        , m_walk(qgetenv("TALVESSA_RUN_WALK"))
        , m_logon(m_walk == "logon")
        , m_limitMs(60000 * qMax(1, qEnvironmentVariableIntValue("TALVESSA_TEST_TIMEOUT_FACTOR")))
    {
        m_timer.setInterval(50);
        connect(&m_timer, &QTimer::timeout, this, &Walk::step);
        m_timer.start();
        m_sinceStep.start();
    }

private:
    enum class Step {
        Console,
        LogonDialog,
        LoggedOn,
        Browser,
        Listing,
        Closing,
        SettingsDialog,
        SettingsStored
    };

    void next(Step step)
    {
        m_step = step;
        m_sinceStep.restart();
    }

    void step()
    {
        if (m_sinceStep.elapsed() > m_limitMs) {
            static const char* const names[] = {"console", "logon dialog", "logged on", "browser", "listing",
                "closing", "settings dialog", "settings stored"};
            report("stuck", QString::fromLatin1(names[static_cast<int>(m_step)]));
            std::_Exit(3);
        }
        QWidget* console = topLevel("ConsoleView");
        switch (m_step) {
        case Step::Console:
            if (auto* settings
                = console ? console->findChild<QAction*>(QStringLiteral("NetworkSettings")) : nullptr;
                m_walk == "zone" && settings && settings->isEnabled()) {
                next(Step::SettingsDialog);
                later([settings] { settings->trigger(); });
                break;
            }
            if (m_walk == "zone")
                break;
            if (auto* logOn = console ? console->findChild<QAction*>(QStringLiteral("LogOn")) : nullptr;
                logOn && logOn->isEnabled()) {
                next(Step::LogonDialog);
                later([logOn] { logOn->trigger(); });
            }
            break;
        case Step::LogonDialog:
            if (QWidget* dialog = QApplication::activeModalWidget();
                dialog && qstrcmp(dialog->metaObject()->className(), "LogonDialog") == 0) {
                const auto field = [dialog](const char* name) {
                    auto* edit = dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
                    return edit ? edit->text() : QStringLiteral("(none)");
                };
                report("server", field("serverNameLineEdit"));
                report("port", field("serverPortLineEdit"));
                if (!m_logon) {
                    next(Step::Closing);
                    if (QAbstractButton* cancel = buttonNamed(dialog, QStringLiteral("Cancel")))
                        later([cancel] { cancel->click(); });
                    later([] {
                        if (QWidget* window = topLevel("ConsoleView"))
                            window->close();
                    });
                    break;
                }
                dialog->findChild<QLineEdit*>(QStringLiteral("userNameLineEdit"))
                    ->setText(QStringLiteral("alice"));
                dialog->findChild<QLineEdit*>(QStringLiteral("userPasswordLineEdit"))
                    ->setText(QStringLiteral("alice"));
                if (QAbstractButton* ok = buttonNamed(dialog, QStringLiteral("OK"))) {
                    next(Step::LoggedOn);
                    later([ok] { ok->click(); });
                }
            }
            break;
        case Step::LoggedOn:
            // A box instead of the logged-on console (a refusal, no reply) is said once.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                box && box != m_toldBox) {
                m_toldBox = box;
                report("box", box->text());
            }
            if (auto* browser
                = console ? console->findChild<QAction*>(QStringLiteral("DocumentBrowser")) : nullptr;
                browser && browser->isEnabled() && !QApplication::activeModalWidget()) {
                report("caption", console->windowTitle());
                next(Step::Browser);
                later([browser] { browser->trigger(); });
            }
            break;
        case Step::Browser:
            if (QWidget* window = topLevel("DocumentBrowserView")) {
                auto* side = child<QListWidget>(window, "SidePaneListWidget");
                if (side && side->count() > 0) {
                    next(Step::Listing);
                    side->setCurrentItem(side->item(0));
                    emit side->itemClicked(side->item(0));
                }
            }
            break;
        case Step::Listing:
            if (QWidget* window = topLevel("DocumentBrowserView")) {
                auto* main = child<QListWidget>(window, "MainPaneListWidget");
                if (main && main->count() > 0) {
                    QStringList names;
                    for (int i = 0; i < main->count(); ++i)
                        names << main->item(i)->text();
                    report("listed", names.join(QLatin1Char('|')));
                    next(Step::Closing);
                    later([] {
                        if (QWidget* window = topLevel("ConsoleView"))
                            window->close();
                    });
                }
            }
            break;
        case Step::SettingsDialog:
            if (QWidget* dialog = QApplication::activeModalWidget();
                dialog && qstrcmp(dialog->metaObject()->className(), "NetworkSettingsDialog") == 0) {
                const auto field = [dialog](const char* name) {
                    auto* edit = dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
                    return edit ? edit->text() : QStringLiteral("(none)");
                };
                report("server", field("serverNameLineEdit"));
                report("port", field("serverPortLineEdit"));
                const auto* source = dialog->findChild<QLabel*>(QStringLiteral("serverSourceLabel"));
                report("source", source && source->isVisible() ? source->text() : QString());
                if (auto* zones = dialog->findChild<QComboBox*>(QStringLiteral("defaultTimeZoneComboBox")))
                    zones->setCurrentText(QStringLiteral("Europe/Berlin"));
                if (QAbstractButton* ok = buttonNamed(dialog, QStringLiteral("OK"))) {
                    next(Step::SettingsStored);
                    later([ok] { ok->click(); });
                }
            }
            break;
        case Step::SettingsStored:
            // The console closes once the dialog is gone and its values stored; closed while the
            // dialog runs, the console would take it down unanswered.
            if (console && !QApplication::activeModalWidget()) {
                next(Step::Closing);
                later([] {
                    if (QWidget* window = topLevel("ConsoleView"))
                        window->close();
                });
            }
            break;
        case Step::Closing:
            // The logoff question of a logged-on console; a logged-off one closes without one.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                box && box != m_toldBox) {
                if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
                    m_toldBox = box;
                    report("logoff", box->text());
                    later([yes] { yes->click(); });
                    m_sinceStep.restart();
                }
            }
            break;
        }
    }

    const QByteArray m_walk;
    const bool m_logon;
    const qint64 m_limitMs;
    Step m_step = Step::Console;
    QWidget* m_toldBox = nullptr;
    QTimer m_timer;
    QElapsedTimer m_sinceStep;
};

void startWalk()
{
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
        new Walk(application);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startWalk)
