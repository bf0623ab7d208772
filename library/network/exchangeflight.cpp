#include "network/exchangeflight.h"

#include "network/message.h"
#include "network/transportthread.h"

#include "component/common.h"
#include "database/lib/qeltassert.h"
#include "security/cryptographer.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QtGlobal>

#include <openssl/crypto.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

struct ExchangeFlight::Key
{
    unsigned char bytes[Cryptographer::KeyLength] {};
    Key() = default;
    ~Key() { OPENSSL_cleanse(bytes, sizeof(bytes)); }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
};

namespace {

// Hands the exchanges the transport thread is done with to the thread that started them, through
// that thread's event loop. The hand-over is made under a std::mutex and a pipe wakes the loop
// (rather than a queued call, whose lock the race detector cannot see). Shared with the jobs'
// wake functions, so that a job that ends after the event loop's side went still has somewhere
// to post to.
class LandingQueue
{
public:
    LandingQueue() { m_open = ::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) == 0; }
    ~LandingQueue()
    {
        if (!m_open)
            return;
        for (int end : m_pipe)
            ::close(end);
    }
    LandingQueue(const LandingQueue&) = delete;
    LandingQueue& operator=(const LandingQueue&) = delete;

    int readEnd() const { return m_open ? m_pipe[0] : -1; }

    // From any thread.
    void post(std::weak_ptr<ExchangeFlight> flight)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_posted.push_back(std::move(flight));
        }
        if (!m_open)
            return;
        const char wake = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_pipe[1], &wake, 1);
    }

    std::vector<std::weak_ptr<ExchangeFlight>> take()
    {
        char drained[64];
        while (m_open && ::read(m_pipe[0], drained, sizeof drained) > 0) { }
        std::vector<std::weak_ptr<ExchangeFlight>> posted;
        const std::lock_guard<std::mutex> lock(m_mutex);
        posted.swap(m_posted);
        return posted;
    }

private:
    int m_pipe[2] = {-1, -1};
    bool m_open = false;
    std::mutex m_mutex;
    std::vector<std::weak_ptr<ExchangeFlight>> m_posted;
};

// The event loop's side of a landing queue.
class Landing : public QObject
{
public:
    explicit Landing(QObject* parent)
        : QObject(parent)
        , m_queue(std::make_shared<LandingQueue>())
    {
        if (m_queue->readEnd() < 0)
            return;
        auto* notifier = new QSocketNotifier(m_queue->readEnd(), QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, &Landing::landPosted);
    }

    const std::shared_ptr<LandingQueue>& queue() const { return m_queue; }

private:
    void landPosted()
    {
        // In the order the transport thread finished them: the order they were exchanged in.
        for (const std::weak_ptr<ExchangeFlight>& posted : m_queue->take()) {
            if (const std::shared_ptr<ExchangeFlight> flight = posted.lock())
                flight->landNow();
        }
    }

    std::shared_ptr<LandingQueue> m_queue;
};

// This thread's landing; made with the first exchange, a child of the application object.
thread_local QPointer<Landing> t_landing;
// This thread's exchanges in flight, in the order they started.
thread_local std::vector<std::shared_ptr<ExchangeFlight>> t_inFlight;
thread_local ExchangeFlight::Observer* t_observer = nullptr;
// The innermost ActionScope's action; 0 outside every scope.
thread_local int t_scopedAction = 0;
// The action of the event being handled, until the event loop turns.
thread_local int t_turnAction = 0;
thread_local int t_lastAction = 0;

Landing* landing()
{
    if (!t_landing)
        t_landing = new Landing(QCoreApplication::instance());
    return t_landing;
}

void forget(const ExchangeFlight& flight)
{
    t_inFlight.erase(
        std::remove_if(t_inFlight.begin(), t_inFlight.end(),
            [&flight](const std::shared_ptr<ExchangeFlight>& one) { return one.get() == &flight; }),
        t_inFlight.end());
}

} // namespace

int ExchangeFlight::Outcome::noReplyMajorErcode() const
{
    return common::noreply::Major;
}

int ExchangeFlight::Outcome::noReplyMinorErcode() const
{
    switch (failure) {
    case MessageDispatcher::Failure::NoReply:
        return common::noreply::Unknown;
    case MessageDispatcher::Failure::ReplyTooLarge:
        return common::noreply::TooLarge;
    case MessageDispatcher::Failure::None:
    case MessageDispatcher::Failure::NotSent:
        break;
    }
    return common::noreply::NotSent;
}

ExchangeFlight::ExchangeFlight(int majorOpcode, int minorOpcode, Landed landed)
    : m_majorOpcode(majorOpcode)
    , m_minorOpcode(minorOpcode)
    , m_landedFunction(std::move(landed))
    , m_action(currentAction())
    , m_serverName(MessageDispatcher::getServerName())
    , m_key(std::make_unique<Key>())
{ }

ExchangeFlight::~ExchangeFlight() = default;

std::shared_ptr<ExchangeFlight> ExchangeFlight::start(
    int majorOpcode, int minorOpcode, const std::string& request, Landed landed)
{
    std::shared_ptr<ExchangeFlight> flight(new ExchangeFlight(majorOpcode, minorOpcode, std::move(landed)));
    t_inFlight.push_back(flight);
    flight->launch(request);
    if (t_observer)
        t_observer->flightStarted(*flight);
    return flight;
}

void ExchangeFlight::launch(const std::string& request)
{
    // The reply is opened with the key the request was sealed with, and the session it names is
    // taken only while the session it was sent in lasts: a logoff meanwhile clears both, and a
    // late reply must not bring them back.
    std::memcpy(m_key->bytes, Cryptographer::instance()->getEkey(), sizeof(m_key->bytes));
    m_sentSessionId = MessageDispatcher::getSessionId();
    std::unique_ptr<Message> message;
    try {
        message = MessageDispatcher::sealed(m_majorOpcode, m_minorOpcode, request, m_key->bytes);
    } catch (const std::exception& error) {
        qWarning("ExchangeFlight: the request %d was not sealed: %s", m_majorOpcode, error.what());
    }
    TransportThread* const transport = TransportThread::instance();
    const std::weak_ptr<ExchangeFlight> self = weak_from_this();
    Landing* const landingHere = landing();
    if (!message || !transport) {
        // Never left: it lands as one that was not sent.
        m_cancelled = true;
        m_landingPosted = true;
        landingHere->queue()->post(self);
        return;
    }
    // Nothing is written to the log until the exchange is over, on this thread.
    message->setLogLater(true);
    m_job = std::make_shared<TransportJob>(std::move(message), m_serverName);
    // Called on the transport thread under the job's lock once the job ended by itself; a job
    // cancelled here lands from cancel() instead.
    m_job->setWake([queue = landingHere->queue(), self] { queue->post(self); });
    transport->start(m_job);
}

bool ExchangeFlight::cancel()
{
    if (m_landed || m_cancelled || m_landingPosted)
        return false;
    if (m_job && !m_job->cancel())
        return false; // it ended first: its landing is posted
    m_cancelled = true;
    m_landingPosted = true;
    landing()->queue()->post(weak_from_this());
    return true;
}

ExchangeFlight::Outcome ExchangeFlight::openReply()
{
    Outcome outcome;
    outcome.sentSessionId = m_sentSessionId;
    if (!m_job) {
        outcome.failure = MessageDispatcher::Failure::NotSent;
        return outcome;
    }
    if (m_cancelled) {
        outcome.failure = m_job->requestSent() ? MessageDispatcher::Failure::NoReply
                                               : MessageDispatcher::Failure::NotSent;
        return outcome;
    }
    const std::unique_ptr<Message> message = m_job->takeMessage();
    const int transferred = m_job->result();
    if (!message) {
        outcome.failure = MessageDispatcher::Failure::NotSent;
        return outcome;
    }
    message->logFailure();
    if (transferred == -1) {
        outcome.failure = message->replyTooLarge() ? MessageDispatcher::Failure::ReplyTooLarge
            : message->requestSent()               ? MessageDispatcher::Failure::NoReply
                                                   : MessageDispatcher::Failure::NotSent;
        return outcome;
    }
    // The request went out: whatever fails from here on leaves its outcome unknown.
    outcome.failure = MessageDispatcher::Failure::NoReply;
    try {
        int majorErcode = 1;
        int minorErcode = 1;
        int replySessionId = 0;
        std::string reply;
        if (!MessageDispatcher::openReply(*message, m_majorOpcode, m_minorOpcode, m_key->bytes, majorErcode,
                minorErcode, replySessionId, reply))
            return outcome;
        outcome.replied = true;
        outcome.failure = MessageDispatcher::Failure::None;
        outcome.majorErcode = majorErcode;
        outcome.minorErcode = minorErcode;
        outcome.replySessionId = replySessionId;
        outcome.reply = std::move(reply);
    } catch (const std::exception& error) {
        qWarning("ExchangeFlight: the reply to %d was not opened: %s", m_majorOpcode, error.what());
    }
    return outcome;
}

void ExchangeFlight::landNow()
{
    if (m_landed)
        return;
    m_landed = true;
    const std::shared_ptr<ExchangeFlight> self = shared_from_this();
    const Outcome outcome = openReply();
    m_job.reset();
    OPENSSL_cleanse(m_key->bytes, sizeof(m_key->bytes));
    forget(*this);
    if (t_observer)
        t_observer->flightLanding(*this);
    if (outcome.replied) {
        MessageDispatcher::tookReply(
            m_sentSessionId, outcome.replySessionId, outcome.majorErcode, m_sessionRefusalHandledByCaller);
    }
    {
        // What the landing starts belongs to the same action.
        const ActionScope scope(m_action);
        const Landed landed = std::exchange(m_landedFunction, {});
        if (landed)
            landed(outcome);
    }
    if (t_observer)
        t_observer->flightLanded(*this);
}

void ExchangeFlight::giveUpAll()
{
    cancelAction(0);
}

void ExchangeFlight::cancelAction(int action)
{
    // Those queued behind first: once the one on the wire is aborted, the transport thread takes
    // the next at once, and it must find it cancelled. A copy: the list must not change under the
    // loop.
    const std::vector<std::shared_ptr<ExchangeFlight>> flights = t_inFlight;
    for (auto flight = flights.rbegin(); flight != flights.rend(); ++flight) {
        if (action == 0 || (*flight)->m_action == action)
            (*flight)->cancel();
    }
}

std::size_t ExchangeFlight::inFlight()
{
    return t_inFlight.size();
}

std::size_t ExchangeFlight::inFlight(int action)
{
    return std::size_t(std::count_if(t_inFlight.begin(), t_inFlight.end(),
        [action](const std::shared_ptr<ExchangeFlight>& flight) { return flight->m_action == action; }));
}

ExchangeFlight::ActionScope::ActionScope(int action)
    : m_outer(std::exchange(t_scopedAction, action))
{ }

ExchangeFlight::ActionScope::~ActionScope()
{
    t_scopedAction = m_outer;
}

int ExchangeFlight::currentAction()
{
    if (t_scopedAction != 0)
        return t_scopedAction;
    if (t_turnAction == 0) {
        t_turnAction = ++t_lastAction;
        // The action of this turn of the event loop ends when the loop next takes an event.
        if (QCoreApplication* application = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(
                application, [] { t_turnAction = 0; }, Qt::QueuedConnection);
        } else {
            t_turnAction = 0;
            return t_lastAction;
        }
    }
    return t_turnAction;
}

ExchangeFlight::Observer* ExchangeFlight::setObserver(Observer* observer)
{
    return std::exchange(t_observer, observer);
}
