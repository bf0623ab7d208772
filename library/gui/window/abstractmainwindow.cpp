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
#include <QWindow>

#include <cstddef>
#include <functional>
#include <utility>

namespace {

// Holds back a close sent to the window's platform window while the window asks about its close:
// Qt takes a close that comes meanwhile (the window system's close button pressed again, close()
// called by a logoff or a record's end) as accepted and destroys the platform window, which
// leaves the window out of sight, neither open nor closed, with what it holds. The close asked
// meanwhile is the question's (its reason is noted); the user's answer decides.
class CloseWhileAskingFilter : public QObject
{
public:
    CloseWhileAskingFilter(QObject* parent, std::function<bool()> asking)
        : QObject(parent)
        , m_asking(std::move(asking))
    { }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Close || !m_asking())
            return false;
        event->ignore();
        return true;
    }

private:
    std::function<bool()> m_asking;
};

} // namespace

AbstractMainWindow::AbstractMainWindow(QWidget* parent)
    : QMainWindow(parent)
    , m_writes(new WriteGate(this, [this] { return whyNotWritable(); }))
{
    // Every dialog opens over a window of the client, so the rule is in force before the first.
    utils::FitDialogsWhenShown();
}

AbstractMainWindow::~AbstractMainWindow()
{
    // The window system's close of the handle comes in QWidget's destructor, after this one: the
    // filter, which reads this window's close state, must not hear it.
    delete m_closeWhileAsking;
    m_closeWhileAsking = nullptr;
}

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
    addReason(reason);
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

void AbstractMainWindow::addReason(CloseReason reason)
{
    if (holds(reason))
        return;
    m_closeReasons |= 1u << int(reason);
    if (reason != CloseReason::RecordDeleted && reason != CloseReason::SessionEnded)
        return;
    // Nothing can be written any more: every control that would is turned off, whatever turned
    // it on, and a window that stays open with its record gone says so for as long as it is open.
    m_writes->update();
    if (reason == CloseReason::RecordDeleted && !sessionEnded() && !closed()) {
        auto* state = new QLabel(recordDeletedStatus(), this);
        state->setObjectName(QStringLiteral("recordDeletedState"));
        state->setWordWrap(true);
        showState(state);
    }
}

void AbstractMainWindow::showState(QLabel* state)
{
    state->setTextFormat(Qt::PlainText);
    // A widget the status bar takes while it shows a message (the status tip of the tool button
    // the pointer rests on, pressed to save) is hidden for good, not only until the message
    // goes: the message goes first.
    statusBar()->clearMessage();
    statusBar()->addWidget(state, 1);
}

bool AbstractMainWindow::mayStayOpen() const
{
    return !holds(CloseReason::SessionTimeOver);
}

QString AbstractMainWindow::whyNotWritable() const
{
    if (sessionEnded())
        return Linguist::tr("SessionEndedWindowStatus");
    if (recordDeleted())
        return recordDeletedStatus();
    return whyNoWrites();
}

WriteGate& AbstractMainWindow::writes()
{
    return *m_writes;
}

QString AbstractMainWindow::whyNoWrites() const
{
    return QString();
}

QString AbstractMainWindow::recordDeletedStatus() const
{
    return Linguist::tr("RecordDeletedWindowStatus");
}

bool AbstractMainWindow::mayWriteOrTell()
{
    const QString why = whyNotWritable();
    if (why.isEmpty())
        return true;
    QMessageBox box(
        QMessageBox::Information, QGuiApplication::applicationDisplayName(), why, QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    modal::exec(box);
    return false;
}

void AbstractMainWindow::closeDeleted()
{
    // Learnt once: a window the user kept open with its record gone is not asked about it again.
    if (!recordDeleted())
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
        readBackWrites({});
    }
    return !m_readBackDue;
}

void AbstractMainWindow::readBackFirst(std::function<void(bool learnt)> then)
{
    const QPointer<AbstractMainWindow> guard(this);
    const auto finish = [this, guard, then] {
        if (guard && !closed())
            then(!m_readBackDue);
    };
    if (!m_readBackDue || closed() || sessionEnded()) {
        QMetaObject::invokeMethod(this, finish, Qt::QueuedConnection);
        return;
    }
    m_readBackDue = false;
    readBackWrites([this, finish] { QMetaObject::invokeMethod(this, finish, Qt::QueuedConnection); });
}

void AbstractMainWindow::markDeleted()
{
    if (recordDeleted())
        return;
    m_readBackDue = false;
    m_unknownWrites.clear();
    addReason(CloseReason::RecordDeleted);
    // What this window learnt, the client learns: the other windows that show the record.
    if (const std::optional<GoneRecord> shown = shownRecord())
        announceGone(*shown);
}

AbstractMainWindow::ReadBack AbstractMainWindow::learntMissing(bool gone)
{
    if (!gone)
        return ReadBack::Failed;
    closeDeletedLater();
    return ReadBack::Learnt;
}

void AbstractMainWindow::closeDeletedLater()
{
    if (recordDeleted())
        return;
    markDeleted();
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!closed())
                closeFor(CloseReason::RecordDeleted);
        },
        Qt::QueuedConnection);
}

void AbstractMainWindow::announceGone(const GoneRecord& record)
{
    // Learnt here first, whether or not a bus carries the news.
    const QPointer<AbstractMainWindow> guard(this);
    recordGone(record);
    if (guard)
        emit deliverRequest(recordgone::Request, int(record.kind), record.payload());
}

void AbstractMainWindow::takeEvent(
    common::Evcode majorEvcode, common::Evcode minorEvcode, const std::string& event)
{
    const bool news = majorEvcode == recordgone::Event || majorEvcode == recordnews::Created
        || majorEvcode == recordnews::Changed;
    if (!news) {
        receiveEvent(majorEvcode, minorEvcode, event);
        return;
    }
    // A window kept open after its session ended belongs to no session: what another learns is
    // none of its business.
    if (sessionEnded() || closed())
        return;
    if (majorEvcode != recordgone::Event) {
        if (const std::optional<RecordNotice> notice = RecordNotice::fromBus(majorEvcode, minorEvcode, event))
            recordChanged(*notice);
    } else if (const std::optional<GoneRecord> record = GoneRecord::fromBus(minorEvcode, event)) {
        recordGone(*record);
    }
}

void AbstractMainWindow::recordChanged(const RecordNotice&)
{ }

std::optional<GoneRecord> AbstractMainWindow::shownRecord() const
{
    return std::nullopt;
}

void AbstractMainWindow::recordGone(const GoneRecord& record)
{
    if (shownRecord() == record)
        closeDeletedLater();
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
        if (!m_readBackDue || m_readingBack || closed() || sessionEnded())
            return;
        m_readBackDue = false;
        readBackWrites({});
    });
}

void AbstractMainWindow::readBackWrites(std::function<void()> finished)
{
    std::vector<RequestLedger::Request> writes;
    writes.swap(m_unknownWrites);
    readBackFrom(std::move(writes), 0, std::move(finished));
}

void AbstractMainWindow::readBackFrom(
    std::vector<RequestLedger::Request> writes, std::size_t index, std::function<void()> finished)
{
    if (index >= writes.size()) {
        m_readingBack = false;
        if (finished)
            finished();
        return;
    }
    m_readingBack = true;
    const QPointer<AbstractMainWindow> guard(this);
    const RequestLedger::Request write = writes[index];
    readBack(write, [this, guard, writes = std::move(writes), index, finished](ReadBack read) mutable {
        // A read-back that found the record deleted may have closed the window.
        if (!guard)
            return;
        if (recordDeleted() || read == ReadBack::LearntAll) {
            m_unknownWrites.clear();
            m_readBackDue = false;
            writes.clear();
        } else if (read == ReadBack::Failed) {
            // The server did not answer the read: this write and those after it are read back
            // when it next answers, rather than each failing again now.
            m_unknownWrites.insert(
                m_unknownWrites.begin(), writes.begin() + std::ptrdiff_t(index), writes.end());
            m_readBackDue = true;
            writes.clear();
        }
        readBackFrom(std::move(writes), index + 1, std::move(finished));
    });
}

AbstractMainWindow::ReadBack AbstractMainWindow::readBack(const RequestLedger::Request&)
{
    return ReadBack::Learnt;
}

void AbstractMainWindow::readBack(const RequestLedger::Request& write, std::function<void(ReadBack)> learnt)
{
    learnt(readBack(write));
}

void AbstractMainWindow::keepUnknownWrite(const RequestLedger::Request& write)
{
    m_unknownWrites.push_back(write);
    readBackWhenServerAnswers();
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
    // A reply to a request sent with send() goes to its continuation alone.
    if (sessionEnded() || m_requests.continues())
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
    addReason(CloseReason::SessionEnded);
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
    showState(state);
}

bool AbstractMainWindow::queryClose(CloseReason)
{
    return true;
}

bool AbstractMainWindow::askAsClose(const std::function<bool()>& question)
{
    const bool nested = m_closeState != CloseState::Open;
    if (!nested)
        m_closeState = CloseState::Asking;
    const QPointer<AbstractMainWindow> guard(this);
    const bool answer = question();
    if (guard && !nested && m_closeState == CloseState::Asking)
        m_closeState = CloseState::Open;
    return answer;
}

bool AbstractMainWindow::askEndedSessionClose()
{
    const QString unsaved = unsavedChanges();
    if (unsaved.isEmpty())
        return true;
    // Nothing can be saved any more: the question is whether the changes go.
    QMessageBox box(QMessageBox::Warning, QGuiApplication::applicationDisplayName(),
        Linguist::tr("SessionEndedChangesNotSaved").arg(unsaved), QMessageBox::NoButton, this);
    box.setTextFormat(Qt::PlainText);
    return modal::askToSaveBeforeClosing(box, false, mayStayOpen());
}

AbstractMainWindow::CloseState AbstractMainWindow::closeWaits(bool fromWindowSystem)
{
    // A close that comes while the window's own dialogs or menus run ends them, and one from the
    // window system (its close button, the window manager), which is no user input that an
    // exchange's wait holds back, waits for the action of the window's own that runs (its save,
    // whose read before the write may be the wait the close came in) and for a request of the
    // window's own on its way (being exchanged, or held behind another exchange). The calls that
    // ran the dialogs, the action, or the replies the window waits for, come first; the close is
    // asked again then, once. The closes the client makes itself (a delete, a logoff) do not
    // wait for actions or requests.
    if (ModalRun::endRunsOf(this))
        return CloseState::Deferred;
    if (!fromWindowSystem)
        return CloseState::Open;
    // Not closing while its action runs: a window that is closing sends nothing, and the save
    // the user asked for must still go out, be heard and be told.
    if (m_actions > 0)
        return CloseState::AfterAction;
    return m_requests.waits() ? CloseState::Deferred : CloseState::Open;
}

bool AbstractMainWindow::closeMayGo() const
{
    return m_actions == 0 && !m_requests.waits();
}

AbstractMainWindow::ActionScope::ActionScope(AbstractMainWindow* window)
    : m_window(window)
{
    if (m_window)
        ++m_window->m_actions;
}

AbstractMainWindow::ActionScope::~ActionScope()
{
    if (!m_window || --m_window->m_actions > 0)
        return;
    // The action left requests on their way (a save the gateway held): the close waits for them
    // as for any request of the window's own, and from now on the window is closing.
    if (m_window->m_closeState == CloseState::AfterAction && m_window->m_requests.waits())
        m_window->m_closeState = CloseState::Deferred;
    m_window->runsEnded();
}

void AbstractMainWindow::closeEvent(QCloseEvent* event)
{
    event->setAccepted(decideClose(closeReason()));
}

bool AbstractMainWindow::decideClose(CloseReason reason)
{
    for (;;) {
        m_askedWith = reason;
        // After the session ended only unsaved changes are asked about, the same way in every
        // window: its own rules would offer a save or send what closing sends.
        if (reason == CloseReason::SessionEnded ? askEndedSessionClose() : queryClose(reason))
            return true;
        // A close of the client's own (the record went, the session ran out) came while the
        // user was asked about a weaker one, which he declined: it is asked now, as such. The end
        // of the session leaves the window to the console, which keeps it open with its changes.
        reason = closeReason();
        if (reason == CloseReason::SessionEnded || reason <= m_askedWith)
            return false;
    }
}

bool AbstractMainWindow::event(QEvent* event)
{
    if (event->type() == QEvent::Show && m_closeState == CloseState::Closed)
        m_closeState = CloseState::Open;
    if (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange) {
        if (QWindow* handle = windowHandle(); handle && handle != m_filteredHandle) {
            if (!m_closeWhileAsking) {
                m_closeWhileAsking = new CloseWhileAskingFilter(
                    this, [this] { return m_closeState == CloseState::Asking; });
            }
            handle->installEventFilter(m_closeWhileAsking);
            m_filteredHandle = handle;
        }
    }
    if (event->type() != QEvent::Close)
        return QMainWindow::event(event);

    switch (m_closeState) {
    case CloseState::Closed:
    case CloseState::AwaitsDeletion:
        event->accept();
        return true;
    case CloseState::Asking:
        // The window is asking the user about its close; his answer decides.
        event->ignore();
        return true;
    case CloseState::Open:
    case CloseState::Deferred:
    case CloseState::AfterAction:
        break;
    }
    if (const CloseState waits = closeWaits(event->spontaneous()); waits != CloseState::Open) {
        // A close that waits for the runs to end is one that ends them: it stays so.
        if (m_closeState != CloseState::Deferred)
            m_closeState = waits;
        event->ignore();
        return true;
    }
    m_closeState = CloseState::Asking;
    const bool handled = QMainWindow::event(event);
    // Qt takes the attribute off as it schedules the deletion.
    m_closeState = !event->isAccepted()       ? CloseState::Open
        : testAttribute(Qt::WA_DeleteOnClose) ? CloseState::AwaitsDeletion
                                              : CloseState::Closed;
    return handled;
}

void AbstractMainWindow::runsEnded()
{
    const auto waiting
        = [this] { return m_closeState == CloseState::Deferred || m_closeState == CloseState::AfterAction; };
    if (!waiting() || !closeMayGo())
        return;
    // Queued, so that it runs from the event loop once the calls that opened the runs returned.
    // An action begun meanwhile (the queue ran in the wait of its read) is waited for again.
    QMetaObject::invokeMethod(
        this,
        [this, waiting] {
            if (!waiting() || !closeMayGo())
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

void AbstractMainWindow::tellIfNotDone(const Answer& answer)
{
    const QString why = answer.whyNotDone();
    if (!why.isEmpty())
        tellNotDone(answer.request.context, why, answer.judged.verdict);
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
