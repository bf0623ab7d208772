#include "abstractmainwindow.h"

#include "accessibility.h"
#include "actionjob.h"
#include "answer.h"
#include "modalrun.h"
#include "requestledger.h"
#include "windowbus.h"

#include "gui/linguist.h"
#include "gui/windowlayout.h"
#include "gui/replyverdict.h"

#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QStatusBar>

#include <utility>

AbstractMainWindow::AbstractMainWindow(QWidget* parent)
    : QMainWindow(parent)
    , m_requests(std::make_unique<RequestLedger>(this))
    , m_writes(new WriteGate(this, [this] { return whyNotWritable(); }))
    , m_close(this, closeHooks())
    , m_readBacks(this, readBackHooks())
    , m_news(this, newsHooks())
{
    // Every dialog opens over a window of the client, so the rules are in force before the first.
    utils::FitDialogsWhenShown();
    accessibility::keepItemFocusTrue();
}

ClosePolicy::Hooks AbstractMainWindow::closeHooks()
{
    ClosePolicy::Hooks hooks;
    hooks.endRuns = [this] { return ModalRun::endRunsOf(this); };
    hooks.runs = [this] { return ModalRun::runsOf(this); };
    hooks.requestsWait = [this] { return m_requests->waits(); };
    hooks.mayClose = [this](CloseReason reason) {
        // After the session ended only unsaved changes are asked about, the same way in every
        // window: its own rules would offer a save or send what closing sends.
        return reason == CloseReason::SessionEnded ? askEndedSessionClose() : queryClose(reason);
    };
    hooks.reasonAdded = [this](CloseReason reason) { reasonAdded(reason); };
    return hooks;
}

ReadBackQueue::Hooks AbstractMainWindow::readBackHooks()
{
    ReadBackQueue::Hooks hooks;
    hooks.closed = [this] { return closed(); };
    hooks.sessionEnded = [this] { return sessionEnded(); };
    hooks.recordGone = [this] { return recordDeleted(); };
    return hooks;
}

RecordWatch::Hooks AbstractMainWindow::newsHooks()
{
    RecordWatch::Hooks hooks;
    hooks.listening = [this] { return !sessionEnded() && !closed(); };
    hooks.shown = [this] { return shownRecord(); };
    hooks.news = [this](const RecordNotice& notice) { recordNews(notice); };
    hooks.tell = [this](const GoneRecord& record) {
        emit deliverRequest(recordgone::Request, int(record.kind), record.payload());
    };
    hooks.learnDeleted = [this] {
        if (recordDeleted())
            return false;
        m_readBacks.forget();
        m_close.addReason(CloseReason::RecordDeleted);
        return true;
    };
    hooks.closeDeleted = [this] {
        if (!closed())
            closeFor(CloseReason::RecordDeleted);
    };
    return hooks;
}

AbstractMainWindow::~AbstractMainWindow() = default;

void AbstractMainWindow::closeFor(CloseReason reason)
{
    m_close.closeFor(reason);
}

bool AbstractMainWindow::isClosing() const
{
    return m_close.isClosing();
}

bool AbstractMainWindow::closeEndsDialogs() const
{
    return m_close.endsDialogs();
}

bool AbstractMainWindow::closeUnderWay() const
{
    return m_close.closeUnderWay();
}

bool AbstractMainWindow::closeAsked() const
{
    return m_close.closeAsked();
}

void AbstractMainWindow::openAsked(const std::function<void()>& open) const
{
    if (!isClosing() && open)
        open();
}

bool AbstractMainWindow::closed() const
{
    return m_close.closed();
}

void AbstractMainWindow::closeDeleted()
{
    // Learnt once: a window the user kept open with its record gone is not asked about it again.
    if (!recordDeleted())
        closeFor(CloseReason::RecordDeleted);
}

bool AbstractMainWindow::closesOnceAnswered() const
{
    // A session that ended answers nothing more.
    return m_closeOnceSaved != CloseOnceSaved::No && !sessionEnded() && saveOnItsWay();
}

void AbstractMainWindow::closeOnceSaved(CloseOnceSaved why)
{
    m_closeOnceSaved = why;
}

AbstractMainWindow::CloseOnceSaved AbstractMainWindow::takeCloseOnceSaved()
{
    return std::exchange(m_closeOnceSaved, CloseOnceSaved::No);
}

bool AbstractMainWindow::recordDeleted() const
{
    return m_close.holds(CloseReason::RecordDeleted);
}

bool AbstractMainWindow::mayStayOpen() const
{
    return !m_close.holds(CloseReason::SessionTimeOver);
}

bool AbstractMainWindow::sessionEnded() const
{
    return m_close.holds(CloseReason::SessionEnded);
}

void AbstractMainWindow::reasonAdded(CloseReason reason)
{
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

QString AbstractMainWindow::whyNotWritable() const
{
    if (sessionEnded())
        return Linguist::tr("SessionEndedWindowStatus");
    if (recordDeleted())
        return recordDeletedStatus();
    return QString();
}

WriteGate& AbstractMainWindow::writes()
{
    return *m_writes;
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

bool AbstractMainWindow::readBackDue() const
{
    return m_readBacks.due();
}

void AbstractMainWindow::readBackFirst(std::function<void(bool learnt)> then)
{
    m_readBacks.readBackFirst(std::move(then));
}

void AbstractMainWindow::keepUnknownWrite(const ReadBackQueue::Reading& readBack)
{
    m_readBacks.keep(readBack);
}

AbstractMainWindow::ReadBack AbstractMainWindow::learntMissing(bool gone)
{
    if (!gone)
        return ReadBack::Failed;
    closeDeletedLater();
    return ReadBack::Learnt;
}

WindowBus* AbstractMainWindow::bus() const
{
    return m_bus;
}

void AbstractMainWindow::attachTo(WindowBus* bus)
{
    if (!bus || m_bus == bus)
        return;
    if (m_bus)
        disconnect(m_bus, nullptr, this, nullptr);
    m_bus = bus;
    connect(bus, &WindowBus::serverAnswered, this, [this] { m_readBacks.heardFromServer(); });
}

void AbstractMainWindow::markDeleted()
{
    m_news.markDeleted();
}

void AbstractMainWindow::closeDeletedLater()
{
    m_news.closeDeletedLater();
}

void AbstractMainWindow::announceGone(const GoneRecord& record)
{
    m_news.announceGone(record);
}

bool AbstractMainWindow::announceIfGone(const Answer& answer, const GoneRecord& record)
{
    if (!answer.judged.recordGone)
        return false;
    announceGone(record);
    return true;
}

void AbstractMainWindow::takeEvent(
    common::Evcode majorEvcode, common::Evcode minorEvcode, const std::string& event)
{
    if (!m_news.take(majorEvcode, minorEvcode, event))
        receiveEvent(majorEvcode, minorEvcode, event);
}

std::optional<GoneRecord> AbstractMainWindow::shownRecord() const
{
    return std::nullopt;
}

const SessionOwner& AbstractMainWindow::sessionOwner() const
{
    return m_owner;
}

void AbstractMainWindow::closeDiscardingEndedSession()
{
    if (!sessionEnded())
        return;
    m_discardEndedSession = true;
    closeFor(CloseReason::SessionEnded);
}

void AbstractMainWindow::recordNews(const RecordNotice& notice)
{
    if (notice.change == RecordNotice::Change::Gone && shownRecord() == notice.ids)
        closeDeletedLater();
}

QString AbstractMainWindow::unsavedChanges() const
{
    return QString();
}

bool AbstractMainWindow::closeAsksFirst() const
{
    return !unsavedChanges().isEmpty() || closeUnderWay() || closesOnceAnswered() || ModalRun::runsOf(this);
}

bool AbstractMainWindow::leaveEndedSession()
{
    if (sessionEnded())
        return m_keptWithoutSession;
    m_close.addReason(CloseReason::SessionEnded);
    // No answer comes to a window left without its session: its running actions end here, and a
    // close no longer waits for them.
    killJobsQuietly();
    // Whatever the window still sends (an audit record of an export, a request of a reply
    // handler) has no session to go to: a new logon must not carry it.
    disconnect(this, &AbstractMainWindow::deliverRequest, nullptr, nullptr);
    if (closed() || unsavedChanges().isEmpty())
        return false;
    m_keptWithoutSession = true;
    keepWithoutSession();
    return true;
}

void AbstractMainWindow::keepWithoutSession()
{
    // A widget of the status bar rather than its message, which the first status tip would take
    // away for good.
    auto* state = new QLabel(Linguist::tr("SessionEndedWindowStatus"), this);
    state->setObjectName(QStringLiteral("sessionEndedState"));
    showState(state);
}

void AbstractMainWindow::setVisible(bool visible)
{
    // A window closed before it was first shown (its session ended while it was being built)
    // waits only to be deleted: the code that built it does not show it.
    if (visible && m_close.awaitsDeletion())
        return;
    QMainWindow::setVisible(visible);
}

RequestLedger& AbstractMainWindow::requests()
{
    return *m_requests;
}

const RequestLedger& AbstractMainWindow::requests() const
{
    return *m_requests;
}

bool AbstractMainWindow::queryClose(CloseReason)
{
    return true;
}

bool AbstractMainWindow::askAsClose(const std::function<bool()>& question)
{
    return m_close.askAsClose(question);
}

bool AbstractMainWindow::askEndedSessionClose()
{
    const QString unsaved = unsavedChanges();
    if (unsaved.isEmpty() || m_discardEndedSession)
        return true;
    // Nothing can be saved any more: the question is whether the changes go.
    QMessageBox box(QMessageBox::Warning, QGuiApplication::applicationDisplayName(),
        Linguist::tr("SessionEndedChangesNotSaved").arg(unsaved), QMessageBox::NoButton, this);
    box.setTextFormat(Qt::PlainText);
    return modal::askToSaveBeforeClosing(box, false, mayStayOpen());
}

AbstractMainWindow::ActionCloseHold::ActionCloseHold(AbstractMainWindow* window)
    : m_window(window)
    , m_alive(window ? window->m_alive : nullptr)
{
    if (m_window)
        m_window->m_close.actionBegan();
}

AbstractMainWindow::ActionCloseHold::~ActionCloseHold()
{
    if (m_alive.lock())
        m_window->m_close.actionEnded();
}

void AbstractMainWindow::killJobsQuietly()
{
    for (const std::weak_ptr<ActionJob>& running : std::exchange(m_jobs, {})) {
        if (const std::shared_ptr<ActionJob> job = running.lock())
            job->kill(ActionJob::KillVerbosity::Quietly);
    }
}

void AbstractMainWindow::runsEnded()
{
    m_close.runsEnded();
}

void AbstractMainWindow::closeEvent(QCloseEvent* event)
{
    event->setAccepted(m_close.decide());
}

bool AbstractMainWindow::event(QEvent* event)
{
    m_close.watch(event);
    if (event->type() != QEvent::Close)
        return QMainWindow::event(event);
    if (m_close.holdsBack(event))
        return true;
    const bool handled = QMainWindow::event(event);
    m_close.decided(event);
    // A window that closed tells nothing more: what its actions still wait for is given up.
    if (closed())
        killJobsQuietly();
    return handled;
}

void AbstractMainWindow::receiveRequest(common::Opcode, common::Opcode, const std::string&)
{ }

void AbstractMainWindow::receiveReply(
    common::Opcode, common::Opcode, const std::string&, common::Ercode, common::Ercode, const std::string&)
{ }

void AbstractMainWindow::receiveEvent(common::Evcode, common::Evcode, const std::string&)
{ }

void AbstractMainWindow::tellNotDone(const QString& text, const QString& why, replyverdict::Verdict verdict)
{
    modal::refusal(this, text, why, verdict);
}

void AbstractMainWindow::tellIfNotDone(const Answer& answer)
{
    if (tellIfCancelled(answer))
        return;
    const QString why = answer.whyNotDone();
    if (!why.isEmpty())
        tellNotDone(answer.request.context, why, answer.judged.verdict);
}


bool AbstractMainWindow::tellIfCancelled(const Answer& answer)
{
    if (!answer.cancelled())
        return false;
    tellCancelled();
    return true;
}

void AbstractMainWindow::tellCancelled()
{
    if (!closed() && !sessionEnded())
        statusBar()->showMessage(Linguist::tr("ActionCancelledStatus"));
}
