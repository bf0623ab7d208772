/*
 * Builds the audit event for exporting a message to a text file; it differs from the PDF export in
 * request type, class id and counter.
 */
#include "exportmessagetotextfilelogevent.h"

#include "gui/log/logevent_p.h"

#include "logeventexportmessagetotextfilerequest3.pb.h"

unsigned int ExportMessageToTextFileLogEvent::m_Cnt = 0;

ExportMessageToTextFileLogEvent::ExportMessageToTextFileLogEvent(
    int majorOpcode, int minorOpcode, const std::string& request, QObject* parent)
    : RequestLogEvent(majorOpcode, minorOpcode, request, parent)
{
    m_cefDeviceEventClassId = 22;
    m_cefName = tr("Name").toStdString();
    m_cefSeverity = 7;
    // The static counter is shared by all instances of this class, and nothing in this file resets
    // it.
    count(m_Cnt);
}

ExportMessageToTextFileLogEvent::~ExportMessageToTextFileLogEvent() = default;

bool ExportMessageToTextFileLogEvent::handleEvent()
{
    return logevent::handleMessageAction<qelt::data::LogEventExportMessageToTextFileRequest>(
        *this, m_request, logevent::OutputAction);
}

unsigned int ExportMessageToTextFileLogEvent::getCnt()
{
    return m_Cnt;
}
