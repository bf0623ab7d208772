#include "closepolicy.h"

#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QWidget>
#include <QWindow>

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
    explicit CloseWhileAskingFilter(std::function<bool()> asking)
        : m_asking(std::move(asking))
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

ClosePolicy::ClosePolicy(QWidget* window, Hooks hooks)
    : m_window(window)
    , m_hooks(std::move(hooks))
{ }

// The window system's close of the handle comes in QWidget's destructor, after the window's
// members are gone: the filter, which reads this close state, goes with them.
ClosePolicy::~ClosePolicy() = default;

void ClosePolicy::closeFor(CloseReason reason)
{
    addReason(reason);
    // While the window asks the user about a close, a nested close() would be taken by Qt as
    // accepted and hide the window behind the question: the close is asked once it has returned.
    if (m_state != State::Asking)
        m_window->close();
}

void ClosePolicy::addReason(CloseReason reason)
{
    if (holds(reason))
        return;
    m_reasons |= 1u << int(reason);
    m_hooks.reasonAdded(reason);
}

bool ClosePolicy::holds(CloseReason reason) const
{
    return m_reasons & (1u << int(reason));
}

CloseReason ClosePolicy::reason() const
{
    for (const CloseReason reason :
        {CloseReason::SessionEnded, CloseReason::SessionTimeOver, CloseReason::RecordDeleted}) {
        if (holds(reason))
            return reason;
    }
    return CloseReason::User;
}

bool ClosePolicy::isClosing() const
{
    return m_state == State::Deferred || m_state == State::AfterRequests || closed();
}

bool ClosePolicy::endsDialogs() const
{
    return m_state == State::Deferred || closed();
}

bool ClosePolicy::closeUnderWay() const
{
    return m_state == State::Asking || isClosing();
}

bool ClosePolicy::closeAsked() const
{
    return waiting() || closed();
}

bool ClosePolicy::closed() const
{
    return m_state == State::Closed || awaitsDeletion();
}

bool ClosePolicy::awaitsDeletion() const
{
    return m_state == State::AwaitsDeletion;
}

bool ClosePolicy::askAsClose(const std::function<bool()>& question)
{
    const bool nested = m_state != State::Open;
    if (!nested)
        m_state = State::Asking;
    const QPointer<QWidget> guard(m_window);
    const bool answer = question();
    if (guard && !nested && m_state == State::Asking)
        m_state = State::Open;
    return answer;
}

bool ClosePolicy::decide()
{
    CloseReason asked = reason();
    for (;;) {
        m_askedWith = asked;
        if (m_hooks.mayClose(asked))
            return true;
        // A close of the client's own (the record went, the session ran out) came while the
        // user was asked about a weaker one, which he declined: it is asked now, as such. The end
        // of the session leaves the window to the console, which keeps it open with its changes.
        asked = reason();
        if (asked == CloseReason::SessionEnded || asked <= m_askedWith)
            return false;
    }
}

void ClosePolicy::watch(QEvent* event)
{
    if (event->type() == QEvent::Show && m_state == State::Closed)
        m_state = State::Open;
    if (event->type() != QEvent::Show && event->type() != QEvent::WinIdChange)
        return;
    QWindow* handle = m_window->windowHandle();
    if (!handle || handle == m_filteredHandle)
        return;
    if (!m_closeWhileAsking)
        m_closeWhileAsking
            = std::make_unique<CloseWhileAskingFilter>([this] { return m_state == State::Asking; });
    handle->installEventFilter(m_closeWhileAsking.get());
    m_filteredHandle = handle;
}

bool ClosePolicy::holdsBack(QEvent* close)
{
    switch (m_state) {
    case State::Closed:
    case State::AwaitsDeletion:
        close->accept();
        return true;
    case State::Asking:
        // The window is asking the user about its close; his answer decides.
        close->ignore();
        return true;
    case State::Open:
    case State::Deferred:
    case State::AfterRequests:
    case State::AfterAction:
        break;
    }
    if (const State wait = waits(close->spontaneous()); wait != State::Open) {
        // A close that waits for the runs to end is one that ends them: it stays so.
        if (m_state != State::Deferred)
            m_state = wait;
        close->ignore();
        return true;
    }
    m_state = State::Asking;
    return false;
}

void ClosePolicy::decided(const QEvent* close)
{
    // Qt takes the attribute off as it schedules the deletion.
    m_state = !close->isAccepted()                      ? State::Open
        : m_window->testAttribute(Qt::WA_DeleteOnClose) ? State::AwaitsDeletion
                                                        : State::Closed;
}

ClosePolicy::State ClosePolicy::waits(bool fromWindowSystem)
{
    // A close that comes while the window's own dialogs or menus run ends them, and one from the
    // window system (its close button, the window manager), which is no user input that an
    // exchange's wait holds back, waits for the action of the window's own that runs (its save,
    // whose read before the write may be the wait the close came in) and for a request of the
    // window's own on its way. The calls that ran the dialogs, the action, or the replies the
    // window waits for, come first; the close is asked again then, once. The closes the client
    // makes itself (a delete, a logoff) do not wait for actions or requests.
    if (m_hooks.endRuns())
        return State::Deferred;
    if (!fromWindowSystem)
        return State::Open;
    // Not closing while its action runs: a window that is closing sends nothing, and the save
    // the user asked for must still go out, be heard and be told.
    if (m_actions > 0)
        return State::AfterAction;
    return m_hooks.requestsWait() ? State::AfterRequests : State::Open;
}

bool ClosePolicy::mayGo() const
{
    return m_actions == 0 && !m_hooks.requestsWait() && !(m_hooks.runs && m_hooks.runs());
}

bool ClosePolicy::waiting() const
{
    return m_state == State::Deferred || m_state == State::AfterRequests || m_state == State::AfterAction;
}

void ClosePolicy::actionBegan()
{
    ++m_actions;
}

void ClosePolicy::actionEnded()
{
    if (--m_actions > 0)
        return;
    // The action left requests on their way (a save the gateway held): the close waits for them
    // as for any request of the window's own, and from now on the window is closing.
    if (m_state == State::AfterAction && m_hooks.requestsWait())
        m_state = State::AfterRequests;
    runsEnded();
}

void ClosePolicy::runsEnded()
{
    if (!waiting() || !mayGo())
        return;
    // Queued, so that it runs from the event loop once the calls that opened the runs returned.
    // An action begun meanwhile (the queue ran in the wait of its read) is waited for again.
    QMetaObject::invokeMethod(
        m_window,
        [this] {
            if (!waiting() || !mayGo())
                return;
            m_state = State::Open;
            m_window->close();
        },
        Qt::QueuedConnection);
}
