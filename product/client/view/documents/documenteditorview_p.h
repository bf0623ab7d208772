#pragma once

// What the two files of the document editor share: the window (documenteditorview.cpp) and its
// web-page URLs (documenteditorurls.cpp). Private to those files.

#include "documenteditorview.h"

#include "gui/replyreason.h"

#include <string>

namespace documenteditor {

template <typename Request> bool serialize(const Request& request, std::string& payload)
{
    return request.SerializeToString(&payload);
}

// Whether an update or delete reply says that the server did it, by the rule every window shares.
template <typename Reply>
bool performed(common::Ercode majorErcode, common::Ercode minorErcode, const std::string& reply)
{
    Reply parsed;
    return replyreason::whyNotDone(majorErcode, minorErcode, reply, parsed).isEmpty();
}

} // namespace documenteditor

template <typename Request>
bool DocumentEditorView::sendOwnRequest(common::Opcode opcode, common::Opcode tag, const Request& request)
{
    std::string payload;
    if (!documenteditor::serialize(request, payload))
        return false;
    m_ownRequest = OwnRequest {opcode, false, false};
    emit deliverRequest(opcode, tag, payload);
    const bool accepted = m_ownRequest.answered && m_ownRequest.accepted;
    m_ownRequest = OwnRequest();
    return accepted;
}
