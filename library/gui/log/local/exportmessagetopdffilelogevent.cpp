/*
 * Builds the audit event for exporting a message to PDF, using the shared message template for the
 * whole of handleEvent.
 */
#include "exportmessagetopdffilelogevent.h"

#include "gui/log/logevent_p.h"

#include "logeventexportmessagetopdffilerequest3.pb.h"

unsigned int ExportMessageToPdfFileLogEvent::m_Cnt = 0;

ExportMessageToPdfFileLogEvent::ExportMessageToPdfFileLogEvent(
    int majorOpcode, int minorOpcode, const std::string& request, QObject* parent)
    : RequestLogEvent(majorOpcode, minorOpcode, request, parent)
{
    m_cefDeviceEventClassId = 21;
    m_cefName = tr("Name").toStdString();
    m_cefSeverity = 7;
    count(m_Cnt);
}

ExportMessageToPdfFileLogEvent::~ExportMessageToPdfFileLogEvent() = default;

bool ExportMessageToPdfFileLogEvent::handleEvent()
{
    // The subject takes the place of the name: OutputAction rejects an unset one, while a set but
    // empty one passes and only leaves out cs1.
    return logevent::handleMessageAction<qelt::data::LogEventExportMessageToPdfFileRequest>(
        *this, m_request, logevent::OutputAction);
}

unsigned int ExportMessageToPdfFileLogEvent::getCnt()
{
    return m_Cnt;
}
