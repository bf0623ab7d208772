#pragma once

// What the two files of the document editor share: the window (documenteditorview.cpp) and its
// web-page URLs (documenteditorview_urls.cpp). Private to those files.

#include "documenteditorview.h"

#include "gui/replyreason.h"
#include "gui/window/requestledger.h"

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
    // The refusal goes with the request: the reply of a request held behind another exchange is
    // judged when it comes, after this has returned.
    const RequestLedger::Sent sent = requests().send(opcode, tag, payload, refusal);
    if (sent.outcome == RequestLedger::Outcome::Held)
        return OwnOutcome::Later;
    if (sent.outcome != RequestLedger::Outcome::Answered)
        return OwnOutcome::Refused;
    if (sent.failure.isEmpty())
        return OwnOutcome::Accepted;
    warn(refusal, sent.failure);
    return OwnOutcome::Refused;
}
