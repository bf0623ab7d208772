#include "requestledger.h"

#include "abstractmainwindow.h"

#include "network/messagedispatcher.h"

#include "opcode.h"
#include "updatemessagerequest3.pb.h"

#include <QPointer>

#include <google/protobuf/message_lite.h>

#include <algorithm>

namespace {

// The payload as the window sent it: the gateway stamps a message update with its modification
// time before it goes out, and the reply echoes the stamped request.
std::string unstamped(common::Opcode majorOpcode, const std::string& payload)
{
    if (majorOpcode != common::opcode::UpdateMessage)
        return payload;
    qelt::data::UpdateMessageRequest update;
    if (!update.ParseFromString(payload))
        return payload;
    update.mutable_message()->clear_message_modification_date();
    return update.SerializeAsString();
}

} // namespace

RequestLedger::RequestLedger(AbstractMainWindow* window)
    : m_window(window)
{ }

RequestLedger::~RequestLedger() = default;

RequestLedger::Sent RequestLedger::send(common::Opcode majorOpcode, common::Opcode minorOpcode,
    const google::protobuf::MessageLite& request, const QString& context)
{
    std::string payload;
    if (!request.SerializeToString(&payload)) {
        Sent sent;
        sent.request = {0, majorOpcode, minorOpcode, std::string(), context};
        return sent;
    }
    return send(majorOpcode, minorOpcode, payload, context);
}

RequestLedger::Sent RequestLedger::send(common::Opcode majorOpcode, common::Opcode minorOpcode,
    const std::string& payload, const QString& context)
{
    Sent sent;
    sent.request = {0, majorOpcode, minorOpcode, payload, context};
    // Nobody waits for what a closing window would ask, and a logoff may be ending the session.
    if (m_window->isClosing() || m_window->sessionEnded())
        return sent;
    // A reply handler may run a box, in whose event loop the window may go, and this ledger with it.
    const QPointer<AbstractMainWindow> window(m_window);
    if (majorOpcode <= 0) {
        emit m_window->deliverRequest(majorOpcode, minorOpcode, payload);
        sent.outcome = window ? Outcome::Answered : Outcome::Gone;
        return sent;
    }
    sent.request.serial = ++m_lastSerial;
    const int serial = sent.request.serial;
    // A request made while an exchange waits (by a timer) is sent once that exchange has
    // returned; any other has its reply delivered by the time the emit returns, or none at all.
    const bool held = MessageDispatcher::exchanging();
    m_entries.push_back({sent.request, true, false, QString()});
    {
        const AbstractMainWindow::OwnExchange inFlight(m_window);
        emit m_window->deliverRequest(majorOpcode, minorOpcode, payload);
    }
    if (!window) {
        sent.outcome = Outcome::Gone;
        return sent;
    }
    auto waiting = entry(serial);
    if (waiting != m_entries.end() && !waiting->answered) {
        if (held) {
            waiting->senderWaits = false;
            sent.outcome = Outcome::Held;
            return sent;
        }
        // No reply came: the request failed as one without any reply does. Once the session
        // has ended, nothing is known of it and nobody is told.
        if (m_window->sessionEnded()) {
            m_entries.erase(waiting);
            return sent;
        }
        m_window->receiveReply(majorOpcode, minorOpcode, payload, -1, 1, std::string());
        if (!window) {
            sent.outcome = Outcome::Gone;
            return sent;
        }
        waiting = entry(serial);
    }
    sent.outcome = Outcome::Answered;
    if (waiting != m_entries.end()) {
        sent.failure = waiting->failure;
        m_entries.erase(waiting);
    }
    return sent;
}

RequestLedger::Asked RequestLedger::take(
    common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request)
{
    // A window kept open after its session ended belongs to no session.
    if (m_window->sessionEnded())
        return std::nullopt;
    const std::string answered = unstamped(majorOpcode, request);
    const auto asked = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& sent) {
        return !sent.answered && sent.request.majorOpcode == majorOpcode
            && sent.request.minorOpcode == minorOpcode
            && unstamped(majorOpcode, sent.request.payload) == answered;
    });
    if (asked == m_entries.end())
        return std::nullopt;
    const Request taken = asked->request;
    if (asked->senderWaits)
        asked->answered = true;
    else
        m_entries.erase(asked);
    return taken;
}

bool RequestLedger::settle(const Request& request, const QString& failure)
{
    const auto sent = entry(request.serial);
    if (sent == m_entries.end() || !sent->senderWaits)
        return false;
    sent->failure = failure;
    return true;
}

bool RequestLedger::waits(common::Opcode majorOpcode) const
{
    return std::any_of(m_entries.begin(), m_entries.end(),
        [majorOpcode](const Entry& sent) { return sent.request.majorOpcode == majorOpcode; });
}

std::vector<RequestLedger::Entry>::iterator RequestLedger::entry(int serial)
{
    return std::find_if(m_entries.begin(), m_entries.end(),
        [serial](const Entry& sent) { return sent.request.serial == serial; });
}
