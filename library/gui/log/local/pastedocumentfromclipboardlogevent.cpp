/*
 * Builds the audit event for pasting clipboard text into a document, leaving the request to the
 * shared document template.
 */
#include "pastedocumentfromclipboardlogevent.h"

#include "gui/log/logevent_p.h"

#include "logeventpastedocumentfromclipboardrequest3.pb.h"

unsigned int PasteDocumentFromClipboardLogEvent::m_Cnt = 0;

PasteDocumentFromClipboardLogEvent::PasteDocumentFromClipboardLogEvent(
    int majorOpcode, int minorOpcode, const std::string& request, QObject* parent)
    : RequestLogEvent(majorOpcode, minorOpcode, request, parent)
{
    m_cefDeviceEventClassId = 36;
    m_cefName = tr("Name").toStdString();
    // Severity 2 uses mask bits 2 and 12, so pastes can be audited independently of copies, which
    // use bits 7 and 17.
    m_cefSeverity = 2;
    count(m_Cnt);
}

PasteDocumentFromClipboardLogEvent::~PasteDocumentFromClipboardLogEvent() = default;

bool PasteDocumentFromClipboardLogEvent::handleEvent()
{
    return logevent::handleDocumentAction<qelt::data::LogEventPasteDocumentFromClipboardRequest>(
        *this, m_request, logevent::PasteAction);
}

unsigned int PasteDocumentFromClipboardLogEvent::getCnt()
{
    return m_Cnt;
}
