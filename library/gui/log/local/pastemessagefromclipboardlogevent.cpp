/*
 * Builds the audit event for pasting clipboard text into a message, leaving the request to the
 * shared message template.
 */
#include "pastemessagefromclipboardlogevent.h"

#include "gui/log/logevent_p.h"

#include "logeventpastemessagefromclipboardrequest3.pb.h"

unsigned int PasteMessageFromClipboardLogEvent::m_Cnt = 0;

PasteMessageFromClipboardLogEvent::PasteMessageFromClipboardLogEvent(
    int majorOpcode, int minorOpcode, const std::string& request, QObject* parent)
    : RequestLogEvent(majorOpcode, minorOpcode, request, parent)
{
    m_cefDeviceEventClassId = 37;
    m_cefName = tr("Name").toStdString();
    m_cefSeverity = 2;
    count(m_Cnt);
}

PasteMessageFromClipboardLogEvent::~PasteMessageFromClipboardLogEvent() = default;

bool PasteMessageFromClipboardLogEvent::handleEvent()
{
    // PasteAction needs a subject to be set. Its details give direction 0 and the size under "in",
    // where copies and exports give 1 and "out".
    return logevent::handleMessageAction<qelt::data::LogEventPasteMessageFromClipboardRequest>(
        *this, m_request, logevent::PasteAction);
}

unsigned int PasteMessageFromClipboardLogEvent::getCnt()
{
    return m_Cnt;
}
