/*
 * Builds the audit event for printing a message; handleEvent hands the request to the shared
 * message template.
 */
#include "printmessagelogevent.h"

#include "gui/log/logevent_p.h"

#include "logeventprintmessagerequest3.pb.h"

unsigned int PrintMessageLogEvent::m_Cnt = 0;

PrintMessageLogEvent::PrintMessageLogEvent(
    int majorOpcode, int minorOpcode, const std::string& request, QObject* parent)
    : RequestLogEvent(majorOpcode, minorOpcode, request, parent)
{
    m_cefDeviceEventClassId = 39;
    m_cefName = tr("Name").toStdString();
    // Severity 7 makes the record a warning in the ACE log and puts its details under mask bit 17.
    m_cefSeverity = 7;
    count(m_Cnt);
}

PrintMessageLogEvent::~PrintMessageLogEvent() = default;

bool PrintMessageLogEvent::handleEvent()
{
    return logevent::handleMessageAction<qelt::data::LogEventPrintMessageRequest>(
        *this, m_request, logevent::OutputAction);
}

unsigned int PrintMessageLogEvent::getCnt()
{
    return m_Cnt;
}
