#include "network/exchangeflight.h"

#include "network/exchangeflight_p.h"
#include "network/exchangeline.h"
#include "network/message.h"
#include "network/transportthread.h"

#include "component/common.h"
#include "core/lib/heap.h"
#include "database/lib/qeltassert.h"
#include "security/cryptographer.h"

#include "opcode.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>
#include <QtGlobal>

#include <openssl/crypto.h>

#include <algorithm>
#include <cstring>
#include <exception>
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

// The reply of one job, opened on the transport thread under the key its request was sealed with
// and read by the flight's reader. Written there before the job ends and read by the thread that
// started the exchange once it has: the job's lock orders the two.
struct ExchangeFlight::Opening
{
    int majorOpcode = 0;
    int minorOpcode = 0;
    Key key;
    Reader reader;
    bool opened = false;
    int majorErcode = 1;
    int minorErcode = 1;
    int replySessionId = 0;
    std::string reply;
    bool read = false;
    std::shared_ptr<google::protobuf::Message> parsed;
    // Why it could not be opened, told on the thread that started the exchange.
    std::string error;

    void open(Message& message)
    {
        try {
            opened = MessageDispatcher::openReply(message, majorOpcode, minorOpcode, key.bytes, majorErcode,
                minorErcode, replySessionId, reply);
        } catch (const std::exception& failure) {
            opened = false;
            error = failure.what();
        }
        OPENSSL_cleanse(key.bytes, sizeof(key.bytes));
        if (!opened || !reader)
            return;
        try {
            parsed = reader(reply);
            read = true;
        } catch (const std::exception&) {
            // Unread, it is read where it lands, as a reply without a reader is.
            parsed.reset();
        }
    }
};

namespace {

// Held while an outsized reply (heap::tookReply()) is in use: by the landing, and by whoever keeps
// what was read from it (a listing applied a slice at a time keeps it until its last row is in).
// Once the last holder lets go, the heap gives back what the reply took, from the application's
// event loop once it has run what it was doing.
struct OutsizedReply
{
    std::shared_ptr<google::protobuf::Message> parsed;

    OutsizedReply() = default;
    ~OutsizedReply()
    {
        parsed.reset();
        if (QCoreApplication* application = QCoreApplication::instance())
            QMetaObject::invokeMethod(application, &giveBack, Qt::QueuedConnection);
        else
            giveBack();
    }
    OutsizedReply(const OutsizedReply&) = delete;
    OutsizedReply& operator=(const OutsizedReply&) = delete;

private:
    // The reply was read, and parsed, where it arrived: on this thread or a transport thread.
    static void giveBack()
    {
        heap::giveBack();
        heap::giveBackThreadHeap();
        if (TransportThread* const transport = TransportThread::instance())
            transport->giveBackHeaps();
    }
};

// An outsized reply's hold, carried by what was read from it; null for a reply of the usual size.
std::shared_ptr<OutsizedReply> holdIfOutsized(ExchangeFlight::Outcome& outcome)
{
    if (!outcome.replied || !heap::tookReply(outcome.reply.size()))
        return nullptr;
    auto hold = std::make_shared<OutsizedReply>();
    if (outcome.parsed) {
        hold->parsed = std::move(outcome.parsed);
        outcome.parsed = std::shared_ptr<google::protobuf::Message>(hold, hold->parsed.get());
    }
    return hold;
}

// This thread's exchanges in flight, in the order they started.
thread_local std::vector<std::shared_ptr<ExchangeFlight>> t_inFlight;
// This thread's exchanges until their landed function has returned, in the order they started:
// the order in which those of one action land.
thread_local std::vector<std::shared_ptr<ExchangeFlight>> t_started;
thread_local ExchangeFlight::Observer* t_observer = nullptr;
// How many exchanges this thread has started.
thread_local std::uint64_t t_startedCount = 0;
// The action that closes the session the user ends, from closeSession() until the session ended.
thread_local int t_closingAction = 0;
// The session id it closes: a session installed since, whichever way, is not closing.
thread_local int t_closingSessionId = 0;
// The requests that had left when the user ended their session: given up, but left to run out on
// the wire so that the terminate request reaches the server after them. A session's end that
// comes without waiting (the server's refusal, the client's own end) cuts them off.
thread_local std::vector<std::weak_ptr<TransportJob>> t_runningOut;

void forget(std::vector<std::shared_ptr<ExchangeFlight>>& flights, const ExchangeFlight& flight)
{
    flights.erase(std::remove_if(flights.begin(), flights.end(),
                      [&flight](const std::shared_ptr<ExchangeFlight>& one) { return one.get() == &flight; }),
        flights.end());
}

} // namespace

namespace exchangeflight {

ExchangeFlight::Observer* observer()
{
    return t_observer;
}

bool awaitsLanding(int action)
{
    return std::any_of(t_started.begin(), t_started.end(),
        [action](const std::shared_ptr<ExchangeFlight>& flight) { return flight->action() == action; });
}

} // namespace exchangeflight

int ExchangeFlight::Outcome::noReplyMajorErcode() const
{
    return common::noreply::Major;
}

int ExchangeFlight::Outcome::noReplyMinorErcode() const
{
    switch (failure) {
    case MessageDispatcher::Failure::NoReply:
        return cancelled ? common::noreply::CancelledUnanswered : common::noreply::Unknown;
    case MessageDispatcher::Failure::ReplyTooLarge:
        return common::noreply::TooLarge;
    case MessageDispatcher::Failure::None:
    case MessageDispatcher::Failure::NotSent:
        break;
    }
    return cancelled ? common::noreply::CancelledUnsent : common::noreply::NotSent;
}

ExchangeFlight::ExchangeFlight(int majorOpcode, int minorOpcode, Landed landed)
    : m_majorOpcode(majorOpcode)
    , m_minorOpcode(minorOpcode)
    , m_landedFunction(std::move(landed))
    , m_action(currentAction())
    , m_serverName(MessageDispatcher::getServerName())
    , m_key(std::make_unique<Key>())
    , m_session(MessageDispatcher::sessionsEnded())
    , m_followUp(isFollowUp(m_action))
{ }

ExchangeFlight::~ExchangeFlight()
{
    OPENSSL_cleanse(m_request.data(), m_request.size());
}

void ExchangeFlight::prepare()
{
    ExchangeLine::prepare();
}

std::shared_ptr<ExchangeFlight> ExchangeFlight::start(
    int majorOpcode, int minorOpcode, const std::string& request, Landed landed, Reader reader)
{
    std::shared_ptr<ExchangeFlight> flight(new ExchangeFlight(majorOpcode, minorOpcode, std::move(landed)));
    flight->m_reader = std::move(reader);
    flight->m_startedAs = ++t_startedCount;
    t_inFlight.push_back(flight);
    t_started.push_back(flight);
    if (cancelled(flight->m_action)) {
        // Started by the landing of an action the user gave up: it never leaves.
        flight->m_cancelled = true;
        flight->m_givenUp = true;
        flight->postEnd();
    } else {
        flight->launch(request);
    }
    if (t_observer)
        t_observer->flightStarted(*flight);
    return flight;
}

void ExchangeFlight::launch(const std::string& request)
{
    // Without a session nothing but the logon leaves (the sealing refuses it), and nobody is told
    // of it.
    const bool logon = m_majorOpcode == common::opcode::AuthenticateUser;
    if (logon)
        t_closingAction = 0;
    m_withoutSession = !logon && Cryptographer::instance()->isClear();
    // A session the user is ending sends only what closes it.
    const bool closed = !logon && t_closingAction != 0 && m_action != t_closingAction
        && MessageDispatcher::getSessionId() == t_closingSessionId;
    if (closed)
        m_withoutSession = true;
    if (!TransportThread::instance() || closed) {
        // Never leaves: it lands as one that was not sent.
        m_cancelled = true;
        postEnd();
        return;
    }
    m_request = request;
    joinLine();
}

void ExchangeFlight::joinLine()
{
    const std::weak_ptr<ExchangeFlight> self = weak_from_this();
    // The session's last request leaves once nothing else is on the wire, so that the server has
    // answered all it was sent before the session ends there.
    const bool alone = m_majorOpcode == common::opcode::TerminateSession;
    m_place = ExchangeLine::here().join(
        [self]() -> std::shared_ptr<TransportJob> {
            const std::shared_ptr<ExchangeFlight> flight = self.lock();
            return flight ? flight->board() : nullptr;
        },
        alone);
}

std::shared_ptr<TransportJob> ExchangeFlight::board()
{
    m_place = 0;
    // The reply is opened with the key the request was sealed with, and the session it names is
    // taken only while the session it was sent in lasts: a logoff meanwhile clears both, and a
    // late reply must not bring them back.
    std::memcpy(m_key->bytes, Cryptographer::instance()->getEkey(), sizeof(m_key->bytes));
    m_sentSessionId = MessageDispatcher::getSessionId();
    std::unique_ptr<Message> message;
    try {
        message = MessageDispatcher::sealed(m_majorOpcode, m_minorOpcode, m_request, m_key->bytes);
    } catch (const std::exception& error) {
        qWarning("ExchangeFlight: the request %d was not sealed: %s", m_majorOpcode, error.what());
    }
    if (!message) {
        m_cancelled = true;
        postEnd();
        return nullptr;
    }
    // Nothing is written to the log until the exchange is over, on this thread.
    message->setLogLater(true);
    m_job = std::make_shared<TransportJob>(std::move(message));
    // The reply is opened and read where it arrives, under a copy of the key of its own.
    const auto opening = std::make_shared<Opening>();
    opening->majorOpcode = m_majorOpcode;
    opening->minorOpcode = m_minorOpcode;
    std::memcpy(opening->key.bytes, m_key->bytes, sizeof(opening->key.bytes));
    opening->reader = m_reader;
    m_opening = opening;
    m_job->setOpening([opening](Message& received) { opening->open(received); });
    // Called on the transport thread under the job's lock once the job ended by itself; a job
    // cancelled here ends from cancel() instead.
    const std::weak_ptr<ExchangeFlight> self = weak_from_this();
    m_job->setWake([post = ExchangeLine::here().poster(), self] {
        post([self] {
            if (const std::shared_ptr<ExchangeFlight> flight = self.lock())
                flight->ended();
        });
    });
    return m_job;
}

void ExchangeFlight::postEnd()
{
    m_endPosted = true;
    const std::weak_ptr<ExchangeFlight> self = weak_from_this();
    ExchangeLine::here().poster()([self] {
        if (const std::shared_ptr<ExchangeFlight> flight = self.lock())
            flight->ended();
    });
}

void ExchangeFlight::cutOffRunningOut()
{
    for (const std::weak_ptr<TransportJob>& running : std::exchange(t_runningOut, {})) {
        if (const std::shared_ptr<TransportJob> job = running.lock())
            job->cancel();
    }
}

bool ExchangeFlight::giveUpLettingItRunOut()
{
    if (m_ended || m_cancelled || m_endPosted)
        return false;
    // What has not left never leaves.
    if (!m_job || !m_job->requestSent())
        return cancel();
    // The server may have the request in hand already: were its connection shut down, it could
    // still read it after the terminate request that another connection carries. The connection
    // stays until its reply or its end, and the line counts it out meanwhile; nobody hears of the
    // reply.
    t_runningOut.push_back(m_job);
    m_cancelled = true;
    m_givenUp = true;
    postEnd();
    return true;
}

bool ExchangeFlight::cancel()
{
    if (m_ended || m_cancelled || m_endPosted)
        return false;
    if (m_job) {
        if (!m_job->cancel())
            return false; // it ended first: its end is posted
    } else if (m_place != 0) {
        // Still waiting for its turn: it never leaves.
        ExchangeLine::here().withdraw(m_place);
        m_place = 0;
    }
    m_cancelled = true;
    m_givenUp = true;
    postEnd();
    return true;
}

ExchangeFlight::Outcome ExchangeFlight::openReply()
{
    Outcome outcome;
    outcome.sentSessionId = m_sentSessionId;
    outcome.cancelled = m_givenUp;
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
    // Opened on the transport thread: taken here by move, however large.
    const std::shared_ptr<Opening> opening = std::exchange(m_opening, nullptr);
    if (!opening)
        return outcome;
    if (!opening->error.empty())
        qWarning("ExchangeFlight: the reply to %d was not opened: %s", m_majorOpcode, opening->error.c_str());
    if (!opening->opened)
        return outcome;
    outcome.replied = true;
    outcome.failure = MessageDispatcher::Failure::None;
    outcome.majorErcode = opening->majorErcode;
    outcome.minorErcode = opening->minorErcode;
    outcome.replySessionId = opening->replySessionId;
    outcome.reply = std::move(opening->reply);
    outcome.read = opening->read;
    outcome.parsed = std::move(opening->parsed);
    return outcome;
}

void ExchangeFlight::ended()
{
    if (m_ended)
        return;
    m_ended = true;
    m_outcome = openReply();
    m_job.reset();
    m_opening.reset();
    OPENSSL_cleanse(m_key->bytes, sizeof(m_key->bytes));
    // The session id the reply names is taken now, before the next exchange of the line is sealed.
    if (m_outcome.replied) {
        MessageDispatcher::tookReply(
            m_majorOpcode, m_sentSessionId, m_outcome.replySessionId, m_outcome.majorErcode);
    }
    // A refusal of the session held may be its end: nothing more leaves until that is known,
    // unless an earlier exchange of its action must still leave before it can land.
    if (refusesSession() && m_sentSessionId == MessageDispatcher::getSessionId()
        && m_session == MessageDispatcher::sessionsEnded() && !waitsForAnEarlierOne()) {
        m_holdsLine = true;
        ExchangeLine::here().hold();
    }
    const std::shared_ptr<ExchangeFlight> self = shared_from_this();
    if (!waitsForAnEarlierOne() && !waitsForAReplacement())
        landNow();
    // The id this reply named may be the one that replaced what another refusal named.
    landThoseNoLongerWaiting();
}

bool ExchangeFlight::waitsForAReplacement() const
{
    if (!refusesSession() || m_sentSessionId != MessageDispatcher::getSessionId()
        || m_session != MessageDispatcher::sessionsEnded())
        return false;
    return std::any_of(
        t_inFlight.begin(), t_inFlight.end(), [this](const std::shared_ptr<ExchangeFlight>& flight) {
            return flight.get() != this && flight->m_job && !flight->m_ended
                && flight->m_sentSessionId == m_sentSessionId;
        });
}

void ExchangeFlight::landThoseNoLongerWaiting()
{
    // A copy: landing changes the list.
    const std::vector<std::shared_ptr<ExchangeFlight>> started = t_started;
    for (const std::shared_ptr<ExchangeFlight>& flight : started) {
        if (flight->m_ended && !flight->m_landed && flight->refusesSession()
            && !flight->waitsForAnEarlierOne() && !flight->waitsForAReplacement())
            flight->landNow();
    }
}

bool ExchangeFlight::refusesSession() const
{
    if (!m_outcome.replied)
        return false;
    if (m_outcome.majorErcode == MessageDispatcher::m_BadSessionErcode)
        return true;
    return m_outcome.majorErcode == MessageDispatcher::m_DecryptionErcode && m_sentAgain
        && m_majorOpcode != common::opcode::AuthenticateUser;
}

bool ExchangeFlight::goesAgain() const
{
    if (!m_outcome.replied || m_sentAgain || m_majorOpcode == common::opcode::AuthenticateUser
        || m_session != MessageDispatcher::sessionsEnded() || Cryptographer::instance()->isClear())
        return false;
    // A key that did not open the request says nothing yet of the session held: the id it was
    // sent with may name another session now, or the request was damaged on its way.
    if (m_outcome.majorErcode == MessageDispatcher::m_DecryptionErcode)
        return true;
    return m_outcome.majorErcode == MessageDispatcher::m_BadSessionErcode
        && m_sentSessionId != MessageDispatcher::getSessionId();
}

void ExchangeFlight::releaseLine()
{
    if (std::exchange(m_holdsLine, false))
        ExchangeLine::here().release();
}

void ExchangeFlight::sendAgain()
{
    // It keeps its place among its action's exchanges: those after it still land after it.
    m_sentAgain = true;
    m_ended = false;
    m_endPosted = false;
    m_outcome = Outcome();
    joinLine();
}

bool ExchangeFlight::waitsForAnEarlierOne() const
{
    // Started by the landed function of one of its action's exchanges that is still landing: that
    // function runs a dialog of the user's, which waits for what it started. This one waits only
    // for what that function started before it.
    std::uint64_t after = 0;
    for (const std::shared_ptr<ExchangeFlight>& flight : t_started) {
        if (flight.get() != this && flight->m_action == m_action && flight->m_landed
            && m_startedAs > flight->m_landingFrom)
            after = std::max(after, flight->m_landingFrom);
    }
    for (const std::shared_ptr<ExchangeFlight>& flight : t_started) {
        if (flight.get() == this)
            return false;
        if (flight->m_action == m_action && flight->m_startedAs > after)
            return true;
    }
    return false;
}

void ExchangeFlight::landNow()
{
    if (m_landed)
        return;
    // Judged as it lands, once the replies of the exchanges before it were taken: one of them may
    // have replaced the session id this one named. The server did not carry out a request it
    // refused for an id it had replaced, nor one it could not open: it goes again, once, under the
    // id held now.
    if (goesAgain()) {
        releaseLine();
        sendAgain();
        return;
    }
    m_landed = true;
    m_landingFrom = t_startedCount;
    const std::shared_ptr<ExchangeFlight> self = shared_from_this();
    forget(t_inFlight, *this);
    OPENSSL_cleanse(m_request.data(), m_request.size());
    m_request.clear();
    const bool sameSession = m_session == MessageDispatcher::sessionsEnded();
    m_outcome.ofHeldSession = sameSession && m_sentSessionId == MessageDispatcher::getSessionId();
    // Only a refusal of the id the client holds ends the session, and only while it lasts.
    m_outcome.endsSession = refusesSession() && m_majorOpcode != common::opcode::AuthenticateUser
        && m_outcome.ofHeldSession && !Cryptographer::instance()->isClear();
    m_outcome.afterSessionEnd = m_withoutSession || !sameSession || m_outcome.endsSession;
    m_outcome.action = ActionHandle(m_action);
    if (m_outcome.endsSession && !m_sessionRefusalHandledByCaller)
        MessageDispatcher::tellSessionRefused();
    if (t_observer)
        t_observer->flightLanding(*this);
    {
        // What the landing starts belongs to the same action.
        const ActionScope scope(m_action);
        std::shared_ptr<OutsizedReply> outsized = holdIfOutsized(m_outcome);
        const Landed landed = std::exchange(m_landedFunction, {});
        if (landed)
            landed(m_outcome);
        // Nothing reads the reply after its landed function: what that did not take goes now.
        m_outcome.reply = std::string();
        m_outcome.parsed.reset();
    }
    // Once the session it refused has ended (here, or from its landed function), what waited in
    // the line was given up rather than sent.
    releaseLine();
    if (t_observer)
        t_observer->flightLanded(*this);
    // The server answered in the session the exchange was asked in: the windows of that session
    // learn it once whoever started the exchange has acted on the reply.
    if (m_outcome.replied && !m_outcome.afterSessionEnd)
        MessageDispatcher::tellServerAnswered();
    forget(t_started, *this);
    if (m_followUp)
        exchangeflight::forgetFollowUps(m_action);
    // Nothing is left that could start an exchange inside a cancelled action.
    if (t_started.empty())
        exchangeflight::forgetGivenUp();
    // The action's next exchange may have been answered while this one waited or landed.
    const auto next = std::find_if(
        t_started.begin(), t_started.end(), [this](const std::shared_ptr<ExchangeFlight>& flight) {
            return flight->m_action == m_action && flight->m_ended && !flight->m_landed
                && !flight->waitsForAnEarlierOne() && !flight->waitsForAReplacement();
        });
    if (next != t_started.end()) {
        const std::shared_ptr<ExchangeFlight> following = *next;
        following->landNow();
    }
}

void ExchangeFlight::giveUpAll()
{
    cancelAction(0);
}

int ExchangeFlight::closeSession()
{
    // The latest first, as a Cancel takes them.
    const std::vector<std::shared_ptr<ExchangeFlight>> flights = t_inFlight;
    for (auto flight = flights.rbegin(); flight != flights.rend(); ++flight)
        (*flight)->giveUpLettingItRunOut();
    // A server that holds a request does not hold the logoff: past the limit the connections are
    // cut off and the terminate request goes.
    if (!t_runningOut.empty())
        QTimer::singleShot(m_RunOutLimit, [] { cutOffRunningOut(); });
    t_closingAction = exchangeflight::newAction();
    t_closingSessionId = MessageDispatcher::getSessionId();
    return t_closingAction;
}

void ExchangeFlight::endSession()
{
    t_closingAction = 0;
    MessageDispatcher::endSession();
    cancelAction(0);
}

void ExchangeFlight::cancelAction(int action)
{
    if (action == 0)
        cutOffRunningOut();
    exchangeflight::giveUp(action);
    // The latest first: those waiting for their turn leave the line before an earlier one's
    // connection comes down and makes room for them. A copy: the list must not change under the
    // loop.
    const std::vector<std::shared_ptr<ExchangeFlight>> flights = t_inFlight;
    for (auto flight = flights.rbegin(); flight != flights.rend(); ++flight) {
        if (action != 0 && !cancelled((*flight)->m_action))
            continue;
        // A session's end gives up everything.
        if (action == 0)
            (*flight)->cancel();
        else
            (*flight)->giveUp();
    }
}

bool ExchangeFlight::giveUp()
{
    // A write that has left is done or not whatever the user now says: its reply tells which.
    if (m_awaitsReplyAfterCancel && m_job && m_job->requestSent())
        return false;
    return cancel();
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

std::size_t ExchangeFlight::inFlightForDialog(int action)
{
    std::uint64_t after = 0;
    for (const std::shared_ptr<ExchangeFlight>& flight : t_started) {
        if (flight->m_action == action && flight->m_landed)
            after = std::max(after, flight->m_landingFrom);
    }
    return std::size_t(std::count_if(
        t_inFlight.begin(), t_inFlight.end(), [action, after](const std::shared_ptr<ExchangeFlight>& flight) {
            return flight->m_action == action && flight->m_startedAs > after;
        }));
}

ExchangeFlight::Observer* ExchangeFlight::setObserver(Observer* observer)
{
    return std::exchange(t_observer, observer);
}
