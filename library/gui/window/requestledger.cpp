#include "requestledger.h"

#include "abstractmainwindow.h"

#include "gui/replyreason.h"
#include "gui/replyverdict.h"

#include "component/common.h"

#include <QPointer>

#include <google/protobuf/message_lite.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The windows whose send() runs, innermost last; touched by the GUI thread alone.
std::vector<QPointer<AbstractMainWindow>>& sendersNow()
{
    static std::vector<QPointer<AbstractMainWindow>> senders;
    return senders;
}

// Names the window as the sender while its request is emitted, and the exchange made for it.
class SenderScope
{
public:
    explicit SenderScope(AbstractMainWindow* window) { sendersNow().emplace_back(window); }
    ~SenderScope() { sendersNow().pop_back(); }
    SenderScope(const SenderScope&) = delete;
    SenderScope& operator=(const SenderScope&) = delete;
};

} // namespace

AbstractMainWindow* RequestLedger::sender()
{
    return sendersNow().empty() ? nullptr : sendersNow().back().data();
}

RequestLedger::RequestLedger(AbstractMainWindow* window)
    : m_window(window)
{ }

RequestLedger::~RequestLedger()
{
    RequestReceipt::forget(this);
}

Promise<Answer> RequestLedger::tellingPromise() const
{
    // An answer nobody took with then() is told by the window, if it still stands.
    Promise<Answer> promise;
    const QPointer<AbstractMainWindow> window(m_window);
    promise.setFallback([window](const Answer& answer) {
        if (window)
            window->tellIfNotDone(answer);
    });
    return promise;
}

Pending<Answer> RequestLedger::send(common::Opcode majorOpcode, common::Opcode minorOpcode,
    const google::protobuf::MessageLite& request, const QString& context, const QVariant& note)
{
    // A closing window, or one whose session ended, sends nothing, and nobody is told: there is
    // no request to build.
    if (m_window->isClosing() || m_window->sessionEnded())
        return tellingPromise().pending();
    std::string payload;
    if (request.SerializeToString(&payload))
        return send(majorOpcode, minorOpcode, payload, context, note);
    Promise<Answer> promise = tellingPromise();
    Answer answer;
    answer.request = {0, majorOpcode, minorOpcode, std::string(), context, note, {}};
    answer.notSent = NotSentReason::Unserializable;
    answer.judged.why = replyreason::unserializableRequest();
    promise.resolve(std::move(answer));
    return promise.pending();
}

Pending<Answer> RequestLedger::send(common::Opcode majorOpcode, common::Opcode minorOpcode,
    const std::string& payload, const QString& context, const QVariant& note)
{
    Promise<Answer> promise = tellingPromise();
    // The window may close while the request is delivered.
    const QPointer<AbstractMainWindow> window(m_window);
    Answer answer;
    answer.request = {0, majorOpcode, minorOpcode, payload, context, note, {}};
    // Nobody waits for what a closing window would ask, and a logoff may be ending the session:
    // the continuation is not run.
    if (m_window->isClosing() || m_window->sessionEnded())
        return promise.pending();
    const SenderScope sender(m_window);
    if (majorOpcode <= 0) {
        emit m_window->deliverRequest(majorOpcode, minorOpcode, payload);
        answer.judged.verdict = Verdict::Done;
        answer.majorErcode = 0;
        answer.minorErcode = 0;
        promise.resolve(std::move(answer));
        return promise.pending();
    }
    answer.request.serial = ++m_lastSerial;
    const int serial = answer.request.serial;
    Entry noted;
    noted.request = answer.request;
    noted.senderWaits = false;
    noted.promise = promise;
    m_entries.push_back(std::move(noted));
    RequestReceipt::Fate fate = RequestReceipt::Fate::Unheard;
    int ticket = 0;
    {
        const RequestReceipt receipt(majorOpcode, minorOpcode, payload, this, true);
        emit m_window->deliverRequest(majorOpcode, minorOpcode, payload);
        fate = receipt.fate();
        ticket = receipt.ticket();
    }
    if (!window)
        return promise.pending();
    const auto started = entry(serial);
    if (started == m_entries.end())
        return promise.pending();
    if (fate == RequestReceipt::Fate::Started) {
        started->ticket = ticket;
        return promise.pending();
    }
    // No gateway started it: it did not go out, nor will it. It is answered as such, from the
    // event loop, as every request is.
    remove(serial);
    answer.notSent = m_window->sessionEnded() ? NotSentReason::SessionEnded : NotSentReason::NoServer;
    answer.judged.verdict = Verdict::NotSent;
    answer.judged.received = replyverdict::Received::None;
    answer.judged.why = replyreason::noReply();
    if (!m_window->sessionEnded())
        promise.resolve(std::move(answer));
    return promise.pending();
}

void RequestLedger::answered(
    int ticket, common::Ercode majorErcode, common::Ercode minorErcode, const std::string& reply)
{
    const auto started = std::find_if(m_entries.begin(), m_entries.end(),
        [ticket](const Entry& sent) { return sent.promise && sent.ticket == ticket; });
    if (started == m_entries.end())
        return;
    const Promise<Answer> promise = *started->promise;
    Answer answer;
    answer.request = started->request;
    answer.majorErcode = majorErcode;
    answer.minorErcode = minorErcode;
    answer.payload = reply;
    answer.judged = replyverdict::judge(answer.request.majorOpcode, majorErcode, minorErcode, reply);
    answer.request.judged = answer.judged;
    if (answer.judged.verdict == Verdict::NotSent)
        answer.notSent = NotSentReason::NoServer;
    // Gone from the ledger before the continuation runs: a close that waited for it may go once
    // the continuation has returned, and the continuation may send again.
    const QPointer<AbstractMainWindow> window(m_window);
    remove(answer.request.serial);
    if (window)
        resolve(promise, std::move(answer));
}

void RequestLedger::resolve(const Promise<Answer>& promise, Answer answer)
{
    // A window that closed, or was kept open after its session ended, is told nothing more.
    if (m_window->closed() || m_window->sessionEnded())
        return;
    if (answer.judged.verdict == Verdict::Unknown && replyverdict::writes(answer.request.majorOpcode))
        m_window->keepUnknownWrite(answer.request);
    m_window->heardFromServer(answer.majorErcode);
    promise.resolve(std::move(answer));
}

RequestLedger::Asked RequestLedger::take(common::Opcode majorOpcode, common::Opcode minorOpcode,
    const std::string& request, common::Ercode majorErcode, common::Ercode minorErcode,
    const std::string& reply)
{
    // A window kept open after its session ended belongs to no session.
    if (m_window->sessionEnded())
        return std::nullopt;
    // The gateway names the request whose reply it delivers: that one alone is answered, however
    // many alike this window or another sent. A request no gateway named is known by its codes
    // and payload.
    const int ticket = RequestReceipt::delivering();
    const auto asked = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& sent) {
        return !sent.promise && !sent.answered && sent.request.majorOpcode == majorOpcode
            && sent.request.minorOpcode == minorOpcode && sent.ticket == ticket
            && (ticket != 0 || sent.request.payload == request);
    });
    if (asked == m_entries.end())
        return std::nullopt;
    Request taken = asked->request;
    taken.judged = replyverdict::judge(majorOpcode, majorErcode, minorErcode, reply);
    if (asked->senderWaits) {
        asked->answered = true;
        asked->judged = taken.judged;
    } else {
        remove(taken.serial);
    }
    return taken;
}

bool RequestLedger::settle(const Request& request, const QString& failure)
{
    const auto sent = entry(request.serial);
    if (sent == m_entries.end() || !sent->senderWaits)
        return false;
    sent->settled = failure;
    return true;
}

bool RequestLedger::senderWaits(const Request& request) const
{
    const auto sent = std::find_if(m_entries.begin(), m_entries.end(),
        [&request](const Entry& entry) { return entry.request.serial == request.serial; });
    return sent != m_entries.end() && sent->senderWaits;
}

bool RequestLedger::waits(common::Opcode majorOpcode) const
{
    return std::any_of(m_entries.begin(), m_entries.end(),
        [majorOpcode](const Entry& sent) { return sent.request.majorOpcode == majorOpcode; });
}

bool RequestLedger::waits() const
{
    return !m_entries.empty();
}

bool RequestLedger::continues() const
{
    const int ticket = RequestReceipt::delivering();
    return ticket != 0 && std::any_of(m_entries.begin(), m_entries.end(), [ticket](const Entry& sent) {
        return sent.promise && sent.ticket == ticket;
    });
}

std::vector<RequestLedger::Entry>::iterator RequestLedger::entry(int serial)
{
    return std::find_if(m_entries.begin(), m_entries.end(),
        [serial](const Entry& sent) { return sent.request.serial == serial; });
}

void RequestLedger::remove(int serial)
{
    const auto sent = entry(serial);
    if (sent == m_entries.end())
        return;
    m_entries.erase(sent);
    if (m_entries.empty())
        m_window->runsEnded();
}
