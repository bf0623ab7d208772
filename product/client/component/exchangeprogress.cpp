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

    QTimer delay;
    delay.setSingleShot(true);
    delay.start(m_DialogDelay);

    const QString serverName = QString::fromStdString(exchange.serverName());
    QPointer<ExchangeProgressDialog> dialog;
    bool shown = false;
    bool rejected = false;
    while (!exchange.isFinished()) {
        if (!shown && !delay.isActive()) {
            shown = true;
            dialog = new ExchangeProgressDialog(serverName, dialogParent());
            QObject::connect(dialog, &QDialog::rejected, dialog, [&rejected] { rejected = true; });
            dialog->setWindowModality(Qt::ApplicationModal);
            // The busy cursor of the exchange would hide that Cancel can be pressed.
            QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
            dialog->show();
        }
        if (shown && (rejected || !dialog || !dialog->isVisible())) {
            // Cancel, Escape or a dialog closed otherwise: the exchange ends as no reply, unless
            // it ended by itself first.
            exchange.cancel();
            break;
        }
        // Until the dialog shows, no input is taken at all: a click meant for a window must not
        // start something else while the exchange runs.
        QCoreApplication::processEvents(shown
                ? QEventLoop::WaitForMoreEvents
                : QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
    }
    exchange.setWake({});

    if (shown)
        QGuiApplication::restoreOverrideCursor();
    delete dialog.data();
}
