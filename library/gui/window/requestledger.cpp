#include "requestledger.h"

#include "abstractmainwindow.h"
#include "windowbus.h"

#include "gui/replyreason.h"
#include "gui/replyverdict.h"

#include "component/common.h"
#include "network/exchangeflight.h"
#include "network/messagedispatcher.h"

#include <QPointer>

#include <google/protobuf/message_lite.h>

#include <algorithm>
#include <utility>
#include <vector>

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

Pending<Answer> RequestLedger::sendMessage(common::Opcode majorOpcode, common::Opcode minorOpcode,
    const google::protobuf::MessageLite& request, const QString& context, ReadBack readBack)
{
    // A closing window, or one whose session ended, sends nothing, and nobody is told: there is
    // no request to build.
    if (m_window->isClosing() || m_window->sessionEnded())
        return tellingPromise().pending();
    std::string payload;
    if (request.SerializeToString(&payload))
        return sendPayload(majorOpcode, minorOpcode, payload, context, std::move(readBack));
    Promise<Answer> promise = tellingPromise();
    Answer answer;
    answer.request = {0, majorOpcode, minorOpcode, std::string(), context};
    answer.notSent = NotSentReason::Unserializable;
    answer.judged.why = replyreason::unserializableRequest();
    promise.resolve(std::move(answer));
    return promise.pending();
}

Pending<Answer> RequestLedger::sendPayload(common::Opcode majorOpcode, common::Opcode minorOpcode,
    const std::string& payload, const QString& context, ReadBack readBack)
{
    Promise<Answer> promise = tellingPromise();
    // The window may close while the request is delivered.
    const QPointer<AbstractMainWindow> window(m_window);
    Answer answer;
    answer.request = {0, majorOpcode, minorOpcode, payload, context};
    // Nobody waits for what a closing window would ask, and a logoff may be ending the session:
    // the continuation is not run.
    if (m_window->isClosing() || m_window->sessionEnded())
        return promise.pending();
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
    noted.session = MessageDispatcher::sessionsEnded();
    noted.promise = promise;
    noted.readBack = std::move(readBack);
    promise.setCancel([window, serial] {
        if (window)
            window->requests().cancel(serial);
    });
    m_entries.push_back(std::move(noted));
    RequestReceipt::Fate fate = RequestReceipt::Fate::Unheard;
    int ticket = 0;
    int action = 0;
    std::function<void()> giveUp;
    {
        const RequestReceipt receipt(majorOpcode, minorOpcode, payload, this);
        emit m_window->deliverRequest(majorOpcode, minorOpcode, payload);
        fate = receipt.fate();
        ticket = receipt.ticket();
        action = receipt.action();
        giveUp = receipt.giveUp();
    }
    if (!window)
        return promise.pending();
    const auto started = entry(serial);
    if (started == m_entries.end())
        return promise.pending();
    if (fate == RequestReceipt::Fate::Started) {
        started->ticket = ticket;
        started->action = ExchangeFlight::ActionHandle(action);
        started->giveUp = std::move(giveUp);
        // The window waits for the action its exchange went out in: the waiting dialog of its
        // bus stands over it.
        if (WindowBus* bus = m_window->bus())
            bus->tellWaits(m_window, action);
        return promise.pending();
    }
    // No gateway started it: it did not go out, nor will it. It is answered as such, from the
    // event loop, as every request is.
    remove(serial);
    // A session that ended meanwhile (the gateway refused the request for it) is told nothing.
    if (m_window->sessionEnded())
        return promise.pending();
    answer.notSent = NotSentReason::NoServer;
    answer.judged.verdict = Verdict::NotSent;
    answer.judged.received = replyverdict::Received::None;
    answer.judged.why = replyreason::noReply();
    promise.resolve(std::move(answer));
    return promise.pending();
}

void RequestLedger::answered(int ticket, RequestReceipt::Reply reply)
{
    const auto started = std::find_if(
        m_entries.begin(), m_entries.end(), [ticket](const Entry& sent) { return sent.ticket == ticket; });
    if (started == m_entries.end())
        return;
    const Promise<Answer> promise = started->promise;
    const ReadBack readBack = started->readBack;
    if (started->session != MessageDispatcher::sessionsEnded()) {
        remove(started->request.serial);
        return;
    }
    Answer answer;
    answer.request = started->request;
    answer.majorErcode = reply.majorErcode;
    answer.minorErcode = reply.minorErcode;
    answer.payload = std::move(reply.payload);
    answer.action = started->action;
    answer.judged = reply.read
        ? replyverdict::judge(answer.request.majorOpcode, answer.majorErcode, answer.minorErcode, answer.payload,
            std::move(reply.parsed))
        : replyverdict::judge(answer.request.majorOpcode, answer.majorErcode, answer.minorErcode, answer.payload);
    if (answer.judged.verdict == Verdict::NotSent)
        answer.notSent = NotSentReason::NoServer;
    // Gone from the ledger before the continuation runs: a close that waited for it may go once
    // the continuation has returned, and the continuation may send again.
    const QPointer<AbstractMainWindow> window(m_window);
    remove(answer.request.serial);
    if (window)
        resolve(promise, readBack, std::move(answer));
}

void RequestLedger::resolve(const Promise<Answer>& promise, const ReadBack& readBack, Answer answer)
{
    // A window that closed, or was kept open after its session ended, is told nothing more.
    if (m_window->closed() || m_window->sessionEnded())
        return;
    if (answer.judged.verdict == Verdict::Unknown && replyverdict::writes(answer.request.majorOpcode))
        m_window->keepUnknownWrite(readBack);
    promise.resolve(std::move(answer));
}

void RequestLedger::cancel(int serial)
{
    // The request alone is given up, as the user's Cancel gives up each exchange of an action: it
    // lands with its own outcome, and a write that has left goes on, its read-back kept as after
    // any Cancel. Other requests of the same action (another window's, started in the same turn)
    // are not this window's to stop.
    const auto sent = entry(serial);
    if (sent != m_entries.end() && sent->giveUp)
        sent->giveUp();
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
