#include "client/component/exchangeprogress.h"

#include "client/component/exchangeprogressdialog.h"

#include "network/messagedispatcher.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace {

// Keeps every deferred deletion that falls due while it lives, and posts them again when it
// goes, so that they happen once control is back where they were asked for.
class DeferredDeletionHold : public QObject
{
public:
    DeferredDeletionHold() { QCoreApplication::instance()->installEventFilter(this); }
    ~DeferredDeletionHold() override
    {
        QCoreApplication::instance()->removeEventFilter(this);
        for (const QPointer<QObject>& object : m_held)
            if (object)
                QCoreApplication::postEvent(object.data(), new QDeferredDeleteEvent);
    }
    DeferredDeletionHold(const DeferredDeletionHold&) = delete;
    DeferredDeletionHold& operator=(const DeferredDeletionHold&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::DeferredDelete)
            return false;
        m_held.emplace_back(watched);
        return true;
    }

private:
    std::vector<QPointer<QObject>> m_held;
};

QWidget* dialogParent()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

} // namespace

ExchangeProgress::ExchangeProgress()
    : m_previous(MessageDispatcher::setWaiter(this))
{ }

ExchangeProgress::~ExchangeProgress()
{
    MessageDispatcher::setWaiter(m_previous);
}

void ExchangeProgress::wait(Exchange& exchange)
{
    const DeferredDeletionHold hold;

    // The transport thread posts an empty call to this object when the exchange ends; it only
    // wakes the loop below.
    QObject waker;
    const auto nothing = [] {};
    exchange.setWake([&waker, nothing] { QMetaObject::invokeMethod(&waker, nothing, Qt::QueuedConnection); });

    if (m_waiting.empty())
        m_dialogDue.setRemainingTime(m_DialogDelay);
    m_waiting.push_back(&exchange);
    // Wakes the loop when the dialog is due.
    QTimer due;
    due.setSingleShot(true);
    due.start(std::chrono::milliseconds(m_dialogDue.remainingTime()));

    while (!exchange.isFinished() && !m_cancelled) {
        if (!m_shown && m_dialogDue.hasExpired())
            showDialog(QString::fromStdString(exchange.serverName()));
        if (m_shown && (!m_dialog || !m_dialog->isVisible())) {
            // A dialog closed otherwise than by Cancel or Escape gives up as they do. Nothing
            // wakes the loop for a cancelled exchange, so it must not wait again.
            cancelAll();
            break;
        }
        // Until the dialog shows, no input is taken at all: a click meant for a window must not
        // start something else while the exchange runs. The dialog then blocks the input to
        // every other window.
        QCoreApplication::processEvents(m_shown
                ? QEventLoop::WaitForMoreEvents
                : QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
    }
    // An exchange that was given up is already cancelled; one that ended first keeps its outcome.
    if (m_cancelled)
        exchange.cancel();
    exchange.setWake({});
    m_waiting.pop_back();

    if (!m_waiting.empty())
        return;
    m_cancelled = false;
    if (m_shown) {
        m_shown = false;
        QGuiApplication::restoreOverrideCursor();
        delete m_dialog.data();
    }
}

void ExchangeProgress::showDialog(const QString& serverName)
{
    m_shown = true;
    m_dialog = new ExchangeProgressDialog(serverName, dialogParent());
    // Acts at once, even while a nested wait runs: the exchange on the wire is aborted, so
    // those queued behind it need not wait for it.
    QObject::connect(m_dialog, &QDialog::rejected, m_dialog, [this] { cancelAll(); });
    m_dialog->setWindowModality(Qt::ApplicationModal);
    // The busy cursor of the exchange would hide that Cancel can be pressed.
    QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    m_dialog->show();
}

void ExchangeProgress::cancelAll()
{
    m_cancelled = true;
    // Those queued behind first: once the one on the wire is aborted, the transport thread
    // takes the next at once, and it must find it cancelled.
    for (auto waiting = m_waiting.rbegin(); waiting != m_waiting.rend(); ++waiting)
        (*waiting)->cancel();
}
