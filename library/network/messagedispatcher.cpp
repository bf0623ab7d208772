#include "network/messagedispatcher.h"

#include "network/exchangeline.h"
#include "network/exchangewaiter.h"
#include "network/message.h"
#include "network/transportthread.h"

#include "component/common.h"
#include "core/lib/network.h"
#include "database/lib/dbid.h"
#include "database/lib/qeltassert.h"
#include "security/cryptographer.h"

#include "opcode.h"

#include <QMetaObject>
#include <QtGlobal>
#include <QObject>
#include <QPointer>

#include <openssl/crypto.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace {

struct IdleTask
{
    QPointer<QObject> context;
    std::function<void()> task;
};

thread_local ExchangeWaiter* t_waiter = nullptr;
std::function<void()> sessionRefusedObserver;
// Exchanges of this thread that have not returned: more than one when one was dispatched from
// inside the wait of another.
thread_local int t_exchanges = 0;
thread_local std::vector<IdleTask> t_idleTasks;
// The jobs of this thread's exchanges that the transport thread carries while the thread waits.
thread_local std::vector<std::shared_ptr<TransportJob>> t_waitedJobs;

void post(const IdleTask& idle)
{
    if (idle.context)
        QMetaObject::invokeMethod(idle.context.data(), idle.task, Qt::QueuedConnection);
}

// Counts the exchange for as long as dispatch() runs, and posts the tasks that waited for the
// thread's last exchange to return.
class ExchangeScope
{
public:
    ExchangeScope() { ++t_exchanges; }
    ~ExchangeScope()
    {
        if (--t_exchanges > 0 || t_idleTasks.empty())
            return;
        std::vector<IdleTask> tasks;
        tasks.swap(t_idleTasks);
        for (const IdleTask& idle : tasks)
            post(idle);
    }
    ExchangeScope(const ExchangeScope&) = delete;
    ExchangeScope& operator=(const ExchangeScope&) = delete;
};

// A copy of the session key for one exchange, wiped when the exchange is over.
struct SessionKey
{
    unsigned char bytes[Cryptographer::KeyLength] {};
    SessionKey() = default;
    ~SessionKey() { OPENSSL_cleanse(bytes, sizeof(bytes)); }
    SessionKey(const SessionKey&) = delete;
    SessionKey& operator=(const SessionKey&) = delete;
};

// Lists the job as waited for while the thread waits for it.
class WaitedJob
{
public:
    explicit WaitedJob(std::shared_ptr<TransportJob> job)
        : m_job(job)
    {
        t_waitedJobs.push_back(std::move(job));
    }
    ~WaitedJob()
    {
        t_waitedJobs.erase(std::remove(t_waitedJobs.begin(), t_waitedJobs.end(), m_job), t_waitedJobs.end());
    }
    WaitedJob(const WaitedJob&) = delete;
    WaitedJob& operator=(const WaitedJob&) = delete;

private:
    std::shared_ptr<TransportJob> m_job;
};

// The place of a blocking exchange in its thread's line while dispatch() runs: it leaves the line
// when dispatch() returns before its turn came, and otherwise lets those behind it go once its
// reply was taken.
class Turn
{
public:
    Turn(ExchangeLine& line, std::shared_ptr<TransportJob> job, bool boarded)
        : m_line(line)
        , m_job(std::move(job))
        , m_boarded(boarded)
    { }
    ~Turn()
    {
        if (m_place == 0 || !m_line.withdraw(m_place))
            m_line.tookReply(*m_job);
    }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;

    void join(ExchangeLine::Boarding boarding) { m_place = m_line.join(std::move(boarding), true); }
    // Whether its request was sealed and handed to a transport thread (or failed to be sealed).
    bool boarded() const { return m_boarded || (m_place != 0 && !m_line.waits(m_place)); }

private:
    ExchangeLine& m_line;
    std::shared_ptr<TransportJob> m_job;
    bool m_boarded;
    std::uint64_t m_place = 0;
};

// Gives up the exchange when the wait leaves by an exception.
class CancelUnlessDone
{
public:
    explicit CancelUnlessDone(TransportJob& job)
        : m_job(job)
    { }
    ~CancelUnlessDone()
    {
        if (!m_done)
            m_job.cancel();
    }
    CancelUnlessDone(const CancelUnlessDone&) = delete;
    CancelUnlessDone& operator=(const CancelUnlessDone&) = delete;
    void done() { m_done = true; }

private:
    TransportJob& m_job;
    bool m_done = false;
};

} // namespace

std::string MessageDispatcher::m_serverName;
int MessageDispatcher::m_serverPort = 0;
DbId MessageDispatcher::m_sessionId(DbId::m_NullId);
MessageDispatcher::SessionKept MessageDispatcher::m_sessionKept = MessageDispatcher::SessionKept::NotYet;
std::string MessageDispatcher::m_sessionCreationDate;

MessageDispatcher::MessageDispatcher(int majorOpcode, int minorOpcode, const std::string& request)
    : m_majorOpcode(majorOpcode)
    , m_minorOpcode(minorOpcode)
    , m_request(request)
{ }

std::unique_ptr<Message> MessageDispatcher::sealed(
    int majorOpcode, int minorOpcode, const std::string& request, const unsigned char* key)
{
    auto message = std::make_unique<Message>(static_cast<unsigned short>(m_serverPort), m_serverName.c_str());
    message->setMajorOpcode(majorOpcode);
    message->setMinorOpcode(minorOpcode);
    message->setSessionId(m_sessionId);
    message->setBody(request);
    message->encrypt(key);
    return message;
}

bool MessageDispatcher::openReply(Message& message, int majorOpcode, int minorOpcode,
    const unsigned char* key, int& majorErcode, int& minorErcode, int& replySessionId, std::string& reply)
{
    // A reply answers the request it names by operation and tag: one that names any other
    // (another operation, another tag, a request this exchange never sent) is not this request's
    // reply, whatever it carries, and nothing of it is taken. The request went out all the same.
    if (message.getMajorOpcode() != majorOpcode || message.getMinorOpcode() != minorOpcode) {
        qWarning("MessageDispatcher::dispatch(): a reply for (%d, %d) came to the request (%d, %d) and "
                 "was refused",
            message.getMajorOpcode(), message.getMinorOpcode(), majorOpcode, minorOpcode);
        return false;
    }
    // The payload travels only sealed; bytes in the clear body section are refused.
    if (message.getBodyLength() > 0)
        return false;
    if (message.decrypt(key) == -1)
        return false;
    majorErcode = message.getMajorErcode();
    minorErcode = message.getMinorErcode();
    replySessionId = message.getSessionId();
    reply = message.takeBody();
    return true;
}

void MessageDispatcher::tookReply(int majorOpcode, int sealedSessionId, int replySessionId, int majorErcode)
{
    // Only while the session the request was sent in lasts; and a refusal of the session names
    // no id worth taking.
    if (m_sessionId != sealedSessionId || majorErcode == m_BadSessionErcode)
        return;
    // A logon's reply names the session it opens, whose id the logon could not name.
    if (majorOpcode == common::opcode::AuthenticateUser)
        m_sessionKept = SessionKept::NotYet;
    else if (replySessionId != sealedSessionId)
        m_sessionKept = SessionKept::Changed;
    else if (m_sessionKept == SessionKept::NotYet)
        m_sessionKept = SessionKept::Kept;
    m_sessionId = replySessionId;
}

void MessageDispatcher::toldRefusal(int sealedSessionId, int majorErcode, bool refusalHandledByCaller)
{
    // A refusal of an id the client no longer holds says nothing of the session it holds now:
    // the server gave a new id (or the client left that session) after the request left.
    if (majorErcode == m_BadSessionErcode && sealedSessionId == m_sessionId && !refusalHandledByCaller
        && sessionRefusedObserver) {
        // A copy: the observer may replace itself while it runs.
        const std::function<void()> observer = sessionRefusedObserver;
        observer();
    }
}

bool MessageDispatcher::dispatch()
{
    // The reply is opened with the key the request was sealed with, and the session it names
    // is taken only while the session it was sent in lasts: a logoff inside the wait clears
    // both, and a late reply must not bring them back. A request that waits for its turn is
    // sealed as it leaves.
    SessionKey key;
    int sealedSessionId = m_sessionId;
    const auto seal = [this, &key, &sealedSessionId] {
        std::memcpy(key.bytes, Cryptographer::instance()->getEkey(), sizeof(key.bytes));
        sealedSessionId = m_sessionId;
        return sealed(m_majorOpcode, m_minorOpcode, m_request, key.bytes);
    };

    const ExchangeScope scope;
    int transferred = -1;
    std::unique_ptr<Message> message;
    TransportThread* const transport = t_waiter ? TransportThread::instance() : nullptr;
    if (transport) {
        ExchangeLine& line = ExchangeLine::here();
        std::shared_ptr<TransportJob> job;
        bool boardedAlready = true;
        const auto deadline = Message::Clock::now() + m_WaitAfter;
        if (t_exchanges == 1 && line.idle() && transport->idle()) {
            // Most exchanges end within a few milliseconds: those run here, without a thread
            // hand-off, when nothing else is exchanging. Whatever is not done by the deadline (a
            // slow reply, a connection still being made, a name the resolver must look up, a
            // request the socket does not take at once) a transport thread carries on, and this
            // thread waits for it through its waiter.
            message = seal();
            // Nothing is written to the log until the exchange is over, wherever it ran.
            message->setLogLater(true);
            const Message::Progress progress = message->exchangeBefore(deadline);
            if (progress != Message::Progress::Pending) {
                transferred = progress == Message::Progress::Done ? 0 : -1;
            } else {
                job = std::make_shared<TransportJob>(std::move(message), m_serverName);
                line.boardDirectly(job);
            }
        } else if (t_exchanges == 1 && !line.idle()) {
            // Its turn comes after the exchanges the thread started before it: it is sealed as it
            // leaves.
            job = std::make_shared<TransportJob>(nullptr, m_serverName);
            boardedAlready = false;
        } else {
            // Inside the wait of another one (which cannot return before this one has), or
            // behind exchanges of another thread: the transport threads run it after them.
            message = seal();
            message->setLogLater(true);
            job = std::make_shared<TransportJob>(std::move(message), m_serverName);
            line.boardDirectly(job);
        }
        if (job) {
            Turn turn(line, job, boardedAlready);
            std::exception_ptr sealError;
            if (!turn.boarded()) {
                turn.join([&seal, &sealError, job]() -> std::shared_ptr<TransportJob> {
                    try {
                        std::unique_ptr<Message> sealedMessage = seal();
                        sealedMessage->setLogLater(true);
                        job->setMessage(std::move(sealedMessage));
                        return job;
                    } catch (...) {
                        sealError = std::current_exception();
                        job->failUnsent();
                        return nullptr;
                    }
                });
            }
            const auto left
                = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Message::Clock::now());
            if (!turn.boarded() || !job->waitFor(std::max(left, std::chrono::milliseconds::zero()))) {
                const WaitedJob waited(job);
                CancelUnlessDone guard(*job);
                t_waiter->wait(*job);
                guard.done();
                // A waiter that returned before the end gave up the exchange.
                if (!job->isFinished() && !job->isCancelled())
                    job->cancel();
            }
            if (sealError)
                std::rethrow_exception(sealError);
            // Cancelled: no reply, whatever had arrived; the transport thread drops the connection.
            if (job->isCancelled()) {
                m_failure = job->requestSent() ? Failure::NoReply : Failure::NotSent;
                return false;
            }
            message = job->takeMessage();
            transferred = job->result();
            if (!message) {
                m_failure = Failure::NotSent;
                return false;
            }
            return took(*message, transferred, key.bytes, sealedSessionId);
        }
        return took(*message, transferred, key.bytes, sealedSessionId);
    }
    message = seal();
    if (message->connect() != -1 && message->send() != -1 && message->receive() != -1)
        transferred = 0;
    return took(*message, transferred, key.bytes, sealedSessionId);
}

bool MessageDispatcher::took(
    Message& message, int transferred, const unsigned char* key, int sealedSessionId)
{
    message.logFailure();
    if (transferred == -1) {
        m_failure = message.replyTooLarge() ? Failure::ReplyTooLarge
            : message.requestSent()         ? Failure::NoReply
                                            : Failure::NotSent;
        // A stalled server leaves no usable reply, whatever header arrived before it stalled.
        if (!message.timedOut()) {
            m_majorErcode = message.getMajorErcode();
            m_minorErcode = message.getMinorErcode();
        }
        return false;
    }

    m_failure = Failure::NoReply;
    int majorErcode = 1;
    int minorErcode = 1;
    int replySessionId = 0;
    if (!openReply(message, m_majorOpcode, m_minorOpcode, key, majorErcode, minorErcode, replySessionId,
            m_reply))
        return false;
    m_failure = Failure::None;
    m_majorErcode = majorErcode;
    m_minorErcode = minorErcode;
    tookReply(m_majorOpcode, sealedSessionId, replySessionId, m_majorErcode);
    toldRefusal(sealedSessionId, m_majorErcode, m_sessionRefusalHandledByCaller);
    return true;
}

int MessageDispatcher::noReplyMajorErcode() const
{
    return common::noreply::Major;
}

int MessageDispatcher::noReplyMinorErcode() const
{
    switch (m_failure) {
    case Failure::NoReply:
        return common::noreply::Unknown;
    case Failure::ReplyTooLarge:
        return common::noreply::TooLarge;
    case Failure::None:
    case Failure::NotSent:
        break;
    }
    return common::noreply::NotSent;
}

std::function<void()> MessageDispatcher::setSessionRefusedObserver(std::function<void()> observer)
{
    return std::exchange(sessionRefusedObserver, std::move(observer));
}

void MessageDispatcher::setServerName(const std::string& serverName)
{
    QELT_ASSERT(!serverName.empty());
    m_serverName = serverName;
}

std::string MessageDispatcher::getServerName()
{
    return m_serverName;
}

bool MessageDispatcher::setServerPort(int serverPort)
{
    const bool valid = network::IsValidPort(serverPort);
    QELT_ASSERT(valid);
    if (valid)
        m_serverPort = serverPort;
    return valid;
}

int MessageDispatcher::getServerPort()
{
    return m_serverPort;
}

void MessageDispatcher::setSessionId(int sessionId)
{
    m_sessionId = sessionId;
    m_sessionKept = SessionKept::NotYet;
}

bool MessageDispatcher::exchangesGoTogether()
{
    return m_sessionKept == SessionKept::Kept;
}

int MessageDispatcher::getSessionId()
{
    return m_sessionId;
}

void MessageDispatcher::setSessionCreationDate(const std::string& date)
{
    m_sessionCreationDate = date;
}

std::string MessageDispatcher::getSessionCreationDate()
{
    return m_sessionCreationDate;
}

ExchangeWaiter* MessageDispatcher::setWaiter(ExchangeWaiter* waiter)
{
    return std::exchange(t_waiter, waiter);
}

void MessageDispatcher::giveUpExchanges()
{
    // Those queued behind first: once the one on the wire is shut down, the transport thread
    // takes the next at once, and it must find it given up.
    const std::vector<std::shared_ptr<TransportJob>> jobs = t_waitedJobs;
    for (auto job = jobs.rbegin(); job != jobs.rend(); ++job)
        (*job)->giveUp();
}

bool MessageDispatcher::exchanging()
{
    return t_exchanges > 0;
}

void MessageDispatcher::whenIdle(QObject* context, std::function<void()> task)
{
    IdleTask idle {context, std::move(task)};
    if (t_exchanges > 0)
        t_idleTasks.push_back(std::move(idle));
    else
        post(idle);
}
