#pragma once

// What the two files of the document editor share: the window (documenteditorview.cpp) and its
// web-page URLs (documenteditorurls.cpp). Private to those files.

#include "documenteditorview.h"

#include "gui/replyreason.h"
#include "network/messagedispatcher.h"

#include <algorithm>
#include <string>

namespace documenteditor {

template <typename Request> bool serialize(const Request& request, std::string& payload)
{
    return request.SerializeToString(&payload);
}

// Why an update or delete reply says that the server did not do it, by the rule every window
// shares; empty when it did.
template <typename Reply>
QString whyNotPerformed(common::Ercode majorErcode, common::Ercode minorErcode, const std::string& reply,
    replyreason::Action action = replyreason::Action::Write)
{
    Reply parsed;
    return replyreason::whyNotDone(majorErcode, minorErcode, reply, parsed, action);
}

// Whether an update or delete reply says that the server did it.
template <typename Reply>
bool performed(common::Ercode majorErcode, common::Ercode minorErcode, const std::string& reply)
{
    return whyNotPerformed<Reply>(majorErcode, minorErcode, reply).isEmpty();
}

} // namespace documenteditor

template <typename Request>
DocumentEditorView::OwnOutcome DocumentEditorView::sendOwnRequest(
    common::Opcode opcode, common::Opcode tag, const Request& request, const QString& refusal)
{
    std::string payload;
    if (!documenteditor::serialize(request, payload)) {
        warn(refusal, replyreason::reason(0, 0, nullptr));
        return OwnOutcome::Refused;
    }
    // Made while another exchange runs, a request is sent once that one has ended.
    const bool held = MessageDispatcher::exchanging();
    const int serial = ++m_ownSerial;
    m_ownRequests.push_back({serial, opcode, tag, payload, refusal});
    {
        // A close that comes while the reply is awaited waits for it.
        const OwnExchange inFlight(this);
        emit deliverRequest(opcode, tag, payload);
    }
    const auto own = std::find_if(m_ownRequests.begin(), m_ownRequests.end(),
        [serial](const OwnRequest& sent) { return sent.serial == serial; });
    if (own == m_ownRequests.end())
        return OwnOutcome::Refused;
    if (own->answered || !held) {
        // No reply came back: the exchange failed after the server read the request, or nothing
        // carried it.
        const QString failure = own->answered ? own->failure : replyreason::noReply();
        m_ownRequests.erase(own);
        if (failure.isEmpty())
            return OwnOutcome::Accepted;
        warn(refusal, failure);
        return OwnOutcome::Refused;
    }
    own->waiting = false;
    return OwnOutcome::Later;
}
