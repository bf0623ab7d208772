#include "abstractmainwindow.h"

#include "modalrun.h"

#include "gui/linguist.h"
#include "gui/windowlayout.h"
#include "gui/replyverdict.h"
#include "network/messagedispatcher.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QStatusBar>

#include <cstddef>
#include <utility>

AbstractMainWindow::AbstractMainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    // Every dialog opens over a window of the client, so the rule is in force before the first.
    utils::FitDialogsWhenShown();
}

AbstractMainWindow::~AbstractMainWindow() = default;

bool AbstractMainWindow::isClosing() const
{
    return m_closeState == CloseState::Deferred || closed();
}

bool AbstractMainWindow::closeUnderWay() const
{
    return m_closeState == CloseState::Asking || isClosing();
}

void AbstractMainWindow::closeFor(CloseReason reason)
{
    m_closeReasons |= 1u << int(reason);
    // While the window asks the user about a close, a nested close() would be taken by Qt as
    // accepted and hide the window behind the question: the close is asked once it has returned.
    if (m_closeState != CloseState::Asking)
        close();
}

AbstractMainWindow::CloseReason AbstractMainWindow::closeReason() const
{
    for (const CloseReason reason :
        {CloseReason::SessionEnded, CloseReason::SessionTimeOver, CloseReason::RecordDeleted}) {
        if (holds(reason))
            return reason;
    }
    return CloseReason::User;
}

bool AbstractMainWindow::closed() const
{
    return m_closeState == CloseState::Closed || m_closeState == CloseState::AwaitsDeletion;
}

bool AbstractMainWindow::holds(CloseReason reason) const
{
    return m_closeReasons & (1u << int(reason));
}

void AbstractMainWindow::closeDeleted()
{
    closeFor(CloseReason::RecordDeleted);
}

bool AbstractMainWindow::recordDeleted() const
{
    return holds(CloseReason::RecordDeleted);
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
    if (m_readBackDue && !closed() && !sessionEnded()) {
        m_readBackDue = false;
        readBack();
    }
    return !m_readBackDue;
}

void AbstractMainWindow::closeDeletedLater()
{
    if (recordDeleted())
        return;
    m_closeReasons |= 1u << int(CloseReason::RecordDeleted);
    m_readBackDue = false;
    m_unknownWrites.clear();
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!closed())
                closeDeleted();
        },
        Qt::QueuedConnection);
}

void AbstractMainWindow::heardFromServer(common::Ercode majorErcode)
{
    // The client's own pairs (negative) say that the server did not answer.
    if (!m_readBackDue || m_readBackQueued || majorErcode < 0 || sessionEnded())
        return;
    m_readBackQueued = true;
    // Not inside the exchange whose reply this is: the read-back is an exchange of its own.
    MessageDispatcher::whenIdle(this, [this] {
        m_readBackQueued = false;
        if (!m_readBackDue || closed() || sessionEnded())
            return;
        m_readBackDue = false;
        readBack();
    });
}

void AbstractMainWindow::readBack()
{
    std::vector<RequestLedger::Request> writes;
    writes.swap(m_unknownWrites);
    const QPointer<AbstractMainWindow> guard(this);
    for (std::size_t i = 0; i < writes.size(); ++i) {
        const ReadBack read = readBack(writes[i]);
        // A read-back that found the record deleted may have closed the window.
        if (!guard)
            return;
        if (recordDeleted() || read == ReadBack::LearntAll) {
            m_unknownWrites.clear();
            m_readBackDue = false;
            return;
        }
        if (read == ReadBack::Failed) {
            // The server did not answer the read: this write and those after it are read back
            // when it next answers, rather than each failing again now.
            m_unknownWrites.insert(m_unknownWrites.end(), writes.begin() + std::ptrdiff_t(i), writes.end());
            m_readBackDue = true;
            return;
        }
    }
}

AbstractMainWindow::ReadBack AbstractMainWindow::readBack(const RequestLedger::Request&)
{
    return ReadBack::Learnt;
}

void AbstractMainWindow::keepUnknownWrite(const RequestLedger::Request& write)
{
    m_unknownWrites.push_back(write);
    readBackWhenServerAnswers();
}

const std::vector<RequestLedger::Request>& AbstractMainWindow::unknownWrites() const
{
    return m_unknownWrites;
}

const RequestLedger::Asked& AbstractMainWindow::asked() const
{
    return m_asked;
}

const replyverdict::Judged& AbstractMainWindow::judged() const
{
    if (m_asked)
        return m_asked->judged;
    if (!m_heard.judged) {
        m_heard.judged = m_heard.reply
            ? replyverdict::judge(m_heard.majorOpcode, m_heard.majorErcode, m_heard.minorErcode, *m_heard.reply)
            : replyverdict::Judged();
    }
    return *m_heard.judged;
}

void AbstractMainWindow::serverAnswered()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<AbstractMainWindow*>(widget))
            window->heardFromServer(0);
    }
}

void AbstractMainWindow::hear(common::Opcode majorOpcode, common::Opcode minorOpcode,
    const std::string& request, common::Ercode majorErcode, common::Ercode minorErcode,
    const std::string& reply)
{
    // A window kept open after its session ended belongs to no session: what a new one answers
    // is none of its business, whichever receiveReply it has.
    if (sessionEnded())
        return;
    RequestLedger::Asked asked = m_requests.take(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply);
    if (asked && asked->judged.verdict == RequestLedger::Verdict::Unknown && replyverdict::writes(majorOpcode))
        keepUnknownWrite(*asked);
    heardFromServer(majorErcode);
    // A handler may run a box, in whose event loop another reply comes: each sees its own. The
    // reply of another window's request is judged only when a handler asks.
    RequestLedger::Asked outer = std::exchange(m_asked, std::move(asked));
    Heard outerHeard = std::exchange(m_heard, Heard {majorOpcode, majorErcode, minorErcode, &reply, std::nullopt});
    const QPointer<AbstractMainWindow> guard(this);
    receiveReply(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply);
    if (guard) {
        m_asked = std::move(outer);
        m_heard = std::move(outerHeard);
    }
}

QString AbstractMainWindow::unsavedChanges() const
{
    return QString();
}

bool AbstractMainWindow::leaveEndedSession()
{
    if (sessionEnded())
        return m_keptWithoutSession;
    m_closeReasons |= 1u << int(CloseReason::SessionEnded);
    // Whatever the window still sends (an audit record of an export, a request of a reply
    // handler) has no session to go to: a new logon must not carry it.
    disconnect(this, &AbstractMainWindow::deliverRequest, nullptr, nullptr);
    if (closed() || unsavedChanges().isEmpty())
        return false;
    m_keptWithoutSession = true;
    keepWithoutSession();
    return true;
}

void AbstractMainWindow::setVisible(bool visible)
{
    // A window closed before it was first shown (its session ended while it was being built)
    // waits only to be deleted: the code that built it does not show it.
    if (visible && m_closeState == CloseState::AwaitsDeletion)
        return;
    QMainWindow::setVisible(visible);
}

bool AbstractMainWindow::sessionEnded() const
{
    return holds(CloseReason::SessionEnded);
}

void AbstractMainWindow::takeReply(common::Opcode majorOpcode, common::Opcode minorOpcode,
    const std::string& request, common::Ercode majorErcode, common::Ercode minorErcode,
    const std::string& reply)
{
    hear(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply);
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

bool AbstractMainWindow::queryClose(CloseReason reason)
{
    if (reason != CloseReason::SessionEnded || unsavedChanges().isEmpty())
        return true;
    // Nothing can be saved any more: the question is whether the changes go.
    QMessageBox box(QMessageBox::Warning, QGuiApplication::applicationDisplayName(),
        Linguist::tr("SessionEndedChangesNotSaved").arg(unsavedChanges()), QMessageBox::NoButton, this);
    box.setTextFormat(Qt::PlainText);
    return modal::askToSaveBeforeClosing(box, false, !holds(CloseReason::SessionTimeOver));
}

void AbstractMainWindow::closeEvent(QCloseEvent* event)
{
    event->setAccepted(queryClose(m_askedWith));
}

bool AbstractMainWindow::event(QEvent* event)
{
    if (event->type() == QEvent::Show && m_closeState == CloseState::Closed)
        m_closeState = CloseState::Open;
    if (event->type() != QEvent::Close)
        return QMainWindow::event(event);

    switch (m_closeState) {
    case CloseState::Closed:
    case CloseState::AwaitsDeletion:
        event->accept();
        return true;
    case CloseState::Asking:
        // The close hook is asking the user; its answer decides.
        event->ignore();
        return true;
    case CloseState::Open:
    case CloseState::Deferred:
        break;
    }
    // A close from the window system (its close button, the window manager) is no user input
    // that an exchange's wait holds back: while a request of the window's own is on its way
    // (being exchanged, or held behind another exchange), it waits for its reply too. The closes
    // the client makes itself (a delete, a logoff) go ahead as before.
    const bool runsOpen = ModalRun::endRunsOf(this);
    if (runsOpen || (m_requests.waits() && event->spontaneous())) {
        // The calls that ran the dialogs, or the replies the window waits for, come first.
        m_closeState = CloseState::Deferred;
        event->ignore();
        return true;
    }
    bool handled = true;
    m_askedWith = closeReason();
    if (m_askedWith == CloseReason::SessionEnded && unsavedChanges().isEmpty()) {
        // Nothing can be saved and nothing is left unsaved: the window's own close rules, which
        // would offer a save or send what closing sends, are not asked.
        event->accept();
    } else {
        m_closeState = CloseState::Asking;
        handled = QMainWindow::event(event);
    }
    // Qt takes the attribute off as it schedules the deletion.
    m_closeState = !event->isAccepted()       ? CloseState::Open
        : testAttribute(Qt::WA_DeleteOnClose) ? CloseState::AwaitsDeletion
                                              : CloseState::Closed;
    const CloseReason now = closeReason();
    if (m_closeState == CloseState::Open && now != CloseReason::SessionEnded && now > m_askedWith) {
        // A close of the client's own (the record went, the session ran out) came while the
        // window asked the user about a weaker one, which he then declined: it is asked now, as
        // such.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!closed())
                    close();
            },
            Qt::QueuedConnection);
    }
    return handled;
}

void AbstractMainWindow::runsEnded()
{
    if (m_closeState != CloseState::Deferred || m_requests.waits())
        return;
    // Queued, so that it runs from the event loop once the calls that opened the runs returned.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_closeState != CloseState::Deferred)
                return;
            m_closeState = CloseState::Open;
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
    if (sessionEnded())
        return;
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

void AbstractMainWindow::tellNotDone(const QString& text, const QString& why, replyverdict::Verdict verdict)
{
    modal::refusal(this, text, why, verdict);
}

void AbstractMainWindow::tellIfNotDone(const RequestLedger::Sent& sent)
{
    const QString why = RequestLedger::whyNotDone(sent);
    if (!why.isEmpty())
        tellNotDone(sent.request.context, why, sent.verdict);
}

bool AbstractMainWindow::settleOrTell(const RequestLedger::Request& asked, const QString& failure)
{
    if (m_requests.settle(asked, failure))
        return true;
    if (!failure.isEmpty())
        tellNotDone(asked.context, failure, asked.judged.verdict);
    return false;
}
