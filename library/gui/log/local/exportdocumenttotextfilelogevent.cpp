/*
 * Builds the audit event for exporting a document to a text file, with a class id and counter
 * separate from those of the PDF export.
 */
#include "exportdocumenttotextfilelogevent.h"

#include "gui/log/logevent_p.h"

#include "logeventexportdocumenttotextfilerequest3.pb.h"

unsigned int ExportDocumentToTextFileLogEvent::m_Cnt = 0;

ExportDocumentToTextFileLogEvent::ExportDocumentToTextFileLogEvent(
    int majorOpcode, int minorOpcode, const std::string& request, QObject* parent)
    : RequestLogEvent(majorOpcode, minorOpcode, request, parent)
{
    m_cefDeviceEventClassId = 20;
    m_cefName = tr("Name").toStdString();
    // Severity 7 means mask bit 7 for the record and bit 17 for name, size and direction.
    m_cefSeverity = 7;
    count(m_Cnt);
}

ExportDocumentToTextFileLogEvent::~ExportDocumentToTextFileLogEvent() = default;

bool ExportDocumentToTextFileLogEvent::handleEvent()
{
    return logevent::handleDocumentAction<qelt::data::LogEventExportDocumentToTextFileRequest>(
        *this, m_request, logevent::OutputAction);
}

unsigned int ExportDocumentToTextFileLogEvent::getCnt()
{
    return m_Cnt;
}
