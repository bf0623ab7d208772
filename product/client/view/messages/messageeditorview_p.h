#pragma once

// What the sources of the message editor window share: the window's own (its parts and the
// commands the user gives), its handling of the server's replies, and its attachments with the
// check of their document keys. Private to the client's view library.

#include "messageeditorview.h"

#include "network/messagedispatcher.h"

#include <QIcon>

#include <QPointer>

#include <algorithm>
#include <string>

namespace messageeditorwindow {

// The icon of that name from the window's 32 by 32 set.
QIcon icon(const char* name);
// The current UTC time as the database writes it.
std::string nowText();

} // namespace messageeditorwindow

template <typename Request>
void MessageEditorView::sendRequest(
    common::Opcode majorOpcode, common::Opcode minorOpcode, const Request& request)
{
    std::string payload;
    if (!request.SerializeToString(&payload))
        return;
    // Made while another exchange runs, a request is sent once that one has ended, and its reply
    // comes later; any other is answered before the emit returns, or not at all.
    const bool held = MessageDispatcher::exchanging();
    m_asked.push_back({majorOpcode, minorOpcode, payload});
    const QPointer<MessageEditorView> guard(this);
    {
        // A close that comes while the reply is awaited waits for it.
        const OwnExchange inFlight(this);
        emit deliverRequest(majorOpcode, minorOpcode, payload);
    }
    if (!guard || held)
        return;
    // One still asked for got no reply at all (the exchange broke off after the server read it):
    // it failed as one without a reply does.
    const bool unanswered = std::any_of(m_asked.begin(), m_asked.end(), [&](const AskedRequest& sent) {
        return sent.majorOpcode == majorOpcode && sent.minorOpcode == minorOpcode && sent.request == payload;
    });
    if (unanswered) {
        processError(majorOpcode, minorOpcode, payload, -1, 1, std::string());
        takeAsked(majorOpcode, minorOpcode, payload);
    }
}
