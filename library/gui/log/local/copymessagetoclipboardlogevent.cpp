/*
 * Builds the audit event for copying a message to the clipboard, with a class id and counter of
 * its own; the shared message template reads the request.
 */
#include "copymessagetoclipboardlogevent.h"

#include "gui/log/logevent_p.h"

#include "logeventcopymessagetoclipboardrequest3.pb.h"

unsigned int CopyMessageToClipboardLogEvent::m_Cnt = 0;

CopyMessageToClipboardLogEvent::CopyMessageToClipboardLogEvent(
    int majorOpcode, int minorOpcode, const std::string& request, QObject* parent)
    : RequestLogEvent(majorOpcode, minorOpcode, request, parent)
{
    m_cefDeviceEventClassId = 5;
    m_cefName = tr("Name").toStdString();
    m_cefSeverity = 7;
    count(m_Cnt);
}

CopyMessageToClipboardLogEvent::~CopyMessageToClipboardLogEvent() = default;

bool CopyMessageToClipboardLogEvent::handleEvent()
{
    // A missing subject does not reject the event, because CopyAction has nameRequired false.
    return logevent::handleMessageAction<qelt::data::LogEventCopyMessageToClipboardRequest>(
        *this, m_request, logevent::CopyAction);
}

unsigned int CopyMessageToClipboardLogEvent::getCnt()
{
    return m_Cnt;
}
