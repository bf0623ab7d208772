/*
 * Builds the audit event for printing a document; handleEvent hands the request to the shared
 * document template.
 */
#include "printdocumentlogevent.h"

#include "gui/log/logevent_p.h"

#include "logeventprintdocumentrequest3.pb.h"

unsigned int PrintDocumentLogEvent::m_Cnt = 0;

PrintDocumentLogEvent::PrintDocumentLogEvent(
    int majorOpcode, int minorOpcode, const std::string& request, QObject* parent)
    : RequestLogEvent(majorOpcode, minorOpcode, request, parent)
{
    m_cefDeviceEventClassId = 38;
    m_cefName = tr("Name").toStdString();
    m_cefSeverity = 7;
    count(m_Cnt);
}

PrintDocumentLogEvent::~PrintDocumentLogEvent() = default;

bool PrintDocumentLogEvent::handleEvent()
{
    // Printing shares OutputAction with the file exports, so the name must be set and the size is
    // recorded under "out".
    return logevent::handleDocumentAction<qelt::data::LogEventPrintDocumentRequest>(
        *this, m_request, logevent::OutputAction);
}

unsigned int PrintDocumentLogEvent::getCnt()
{
    return m_Cnt;
}
