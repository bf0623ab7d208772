/*
 * Builds the audit event for copying a document to the clipboard; handleEvent leaves the parsing,
 * the checks and the keys to the shared document template.
 */
#include "copydocumenttoclipboardlogevent.h"

#include "gui/log/logevent_p.h"

#include "logeventcopydocumenttoclipboardrequest3.pb.h"

unsigned int CopyDocumentToClipboardLogEvent::m_Cnt = 0;

CopyDocumentToClipboardLogEvent::CopyDocumentToClipboardLogEvent(
    int majorOpcode, int minorOpcode, const std::string& request, QObject* parent)
    : RequestLogEvent(majorOpcode, minorOpcode, request, parent)
{
    m_cefDeviceEventClassId = 4;
    m_cefName = tr("Name").toStdString();
    m_cefSeverity = 7;
    count(m_Cnt);
}

CopyDocumentToClipboardLogEvent::~CopyDocumentToClipboardLogEvent() = default;

bool CopyDocumentToClipboardLogEvent::handleEvent()
{
    // CopyAction does not require a name, so a document without one is still recorded, only
    // without cs1.
    return logevent::handleDocumentAction<qelt::data::LogEventCopyDocumentToClipboardRequest>(
        *this, m_request, logevent::CopyAction);
}

unsigned int CopyDocumentToClipboardLogEvent::getCnt()
{
    return m_Cnt;
}
