#include "abstractmainwindow.h"

#include "modalrun.h"

#include "gui/linguist.h"
#include "gui/windowlayout.h"
#include "network/messagedispatcher.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QMetaObject>
#include <QStatusBar>

AbstractMainWindow::AbstractMainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    // Every dialog opens over a window of the client, so the rule is in force before the first.
    utils::FitDialogsWhenShown();
}

AbstractMainWindow::~AbstractMainWindow() = default;

bool AbstractMainWindow::isClosing() const
{
    return m_closeAsked || m_closed;
}

void AbstractMainWindow::closeDeleted()
{
    m_recordDeleted = true;
    if (m_inClose)
        m_deletedWhileAsking = true;
    close();
}

bool AbstractMainWindow::recordDeleted() const
{
    return m_recordDeleted;
}

void AbstractMainWindow::readBackWhenServerAnswers()
{
    m_readBackDue = true;
}

bool AbstractMainWindow::readBackDue() const
{
    return m_readBackDue;
}

bool AbstractMainWindow::readBackNow()
{
    if (m_readBackDue && !m_closed && !m_sessionEnded) {
        m_readBackDue = false;
        readBack();
    }
    return !m_readBackDue;
}

void AbstractMainWindow::closeDeletedLater()
{
    if (m_recordDeleted)
        return;
    m_recordDeleted = true;
    m_readBackDue = false;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_closed)
                closeDeleted();
        },
        Qt::QueuedConnection);
}

void AbstractMainWindow::heardFromServer(common::Ercode majorErcode)
{
    // The client's own pairs (negative) say that the server did not answer.
    if (!m_readBackDue || m_readBackQueued || majorErcode < 0 || m_sessionEnded)
        return;
    m_readBackQueued = true;
    // Not inside the exchange whose reply this is: the read-back is an exchange of its own.
    MessageDispatcher::whenIdle(this, [this] {
        m_readBackQueued = false;
        if (!m_readBackDue || m_closed || m_sessionEnded)
            return;
        m_readBackDue = false;
        readBack();
    });
}

void AbstractMainWindow::readBack()
{ }

QString AbstractMainWindow::unsavedChanges() const
{
    return QString();
}

bool AbstractMainWindow::leaveEndedSession()
{
    if (m_sessionEnded)
        return m_keptWithoutSession;
    m_sessionEnded = true;
    // Whatever the window still sends (an audit record of an export, a request of a reply
    // handler) has no session to go to: a new logon must not carry it.
    disconnect(this, &AbstractMainWindow::deliverRequest, nullptr, nullptr);
    if (m_closed || unsavedChanges().isEmpty())
        return false;
    m_keptWithoutSession = true;
    keepWithoutSession();
    return true;
}

void AbstractMainWindow::setVisible(bool visible)
{
    // A window closed before it was first shown (its session ended while it was being built)
    // waits only to be deleted: the code that built it does not show it.
    if (visible && m_awaitsDeletion)
        return;
    QMainWindow::setVisible(visible);
}

bool AbstractMainWindow::sessionEnded() const
{
    return m_sessionEnded;
}

RequestLedger& AbstractMainWindow::requests()
{
    return m_requests;
}

const RequestLedger& AbstractMainWindow::requests() const
{
    return m_requests;
}

void AbstractMainWindow::keepWithoutSession()
{
    // A widget of the status bar rather than its message, which the first status tip would take
    // away for good.
    auto* state = new QLabel(Linguist::tr("SessionEndedWindowStatus"), this);
    state->setObjectName(QStringLiteral("sessionEndedState"));
    state->setTextFormat(Qt::PlainText);
    statusBar()->addWidget(state, 1);
}

bool AbstractMainWindow::discardAfterSessionEnded(bool forced)
{
    QMessageBox box(QMessageBox::Warning, QGuiApplication::applicationDisplayName(),
        Linguist::tr("SessionEndedChangesNotSaved").arg(unsavedChanges()),
        forced ? QMessageBox::Discard : QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(forced ? QMessageBox::Discard : QMessageBox::Cancel);
    const int answer = modal::exec(box);
    return forced || answer == QMessageBox::Discard;
}

bool AbstractMainWindow::event(QEvent* event)
{
    if (event->type() == QEvent::Show)
        m_closed = false;
    if (event->type() != QEvent::Close)
        return QMainWindow::event(event);

    if (m_closed) {
        event->accept();
        return true;
    }
    if (m_inClose) {
        // The close handler is asking the user; its answer decides.
        event->ignore();
        return true;
    }
    // A close from the window system (its close button, the window manager) is no user input
    // that an exchange's wait holds back: while the window's own request waits, it waits too.
    // The closes the client makes itself (a delete, a logoff) go ahead as before.
    const bool runsOpen = ModalRun::endRunsOf(this);
    if (runsOpen || (m_ownExchanges > 0 && event->spontaneous())) {
        // The calls that ran the dialogs, or that wait for the window's own reply, are still on
        // the stack: they return first.
        m_closeAsked = true;
        event->ignore();
        return true;
    }
    m_closeAsked = false;
    if (m_sessionEnded && unsavedChanges().isEmpty()) {
        // Nothing can be saved and nothing is left unsaved: the window's own close handler, which
        // would offer a save or send what closing sends, is not asked.
        m_closed = true;
        m_awaitsDeletion = testAttribute(Qt::WA_DeleteOnClose);
        event->accept();
        return true;
    }
    m_inClose = true;
    const bool handled = QMainWindow::event(event);
    m_inClose = false;
    m_closed = event->isAccepted();
    // Qt takes the attribute off as it schedules the deletion.
    m_awaitsDeletion = m_closed && testAttribute(Qt::WA_DeleteOnClose);
    if (!m_closed && m_deletedWhileAsking && !m_deletedCloseAsked) {
        // The record went while the window asked the user about a close of his own, which he
        // then declined: the close of the deleted record is asked now, once, as such.
        m_deletedCloseAsked = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!m_closed)
                    close();
            },
            Qt::QueuedConnection);
    }
    return handled;
}

AbstractMainWindow::OwnExchange::OwnExchange(AbstractMainWindow* window)
    : m_window(window)
{
    if (m_window)
        ++m_window->m_ownExchanges;
}

AbstractMainWindow::OwnExchange::~OwnExchange()
{
    if (m_window && --m_window->m_ownExchanges == 0)
        m_window->runsEnded();
}

void AbstractMainWindow::runsEnded()
{
    if (!m_closeAsked || m_ownExchanges > 0)
        return;
    // Queued, so that it runs from the event loop once the calls that opened the runs returned.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_closeAsked)
                return;
            m_closeAsked = false;
            close();
        },
        Qt::QueuedConnection);
}

void AbstractMainWindow::receiveRequest(common::Opcode, common::Opcode, const std::string&)
{ }

void AbstractMainWindow::receiveReply(common::Opcode majorOpcode, common::Opcode minorOpcode,
    const std::string& request, common::Ercode majorErcode, common::Ercode minorErcode,
    const std::string& reply)
{
    // A window kept open after its session ended belongs to no session: what a new one answers
    // is none of its business.
    if (m_sessionEnded)
        return;
    heardFromServer(majorErcode);
    if (majorErcode != 0 || minorErcode != 0)
        processError(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply);
    else
        processReply(majorOpcode, minorOpcode, request, reply);
}

void AbstractMainWindow::receiveEvent(common::Evcode, common::Evcode, const std::string&)
{ }

void AbstractMainWindow::processReply(common::Opcode, common::Opcode, const std::string&, const std::string&)
{ }

void AbstractMainWindow::processError(
    common::Opcode, common::Opcode, const std::string&, common::Ercode, common::Ercode, const std::string&)
{ }
