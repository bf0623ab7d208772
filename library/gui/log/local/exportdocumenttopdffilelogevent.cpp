/*
 * Builds the audit event for exporting a document to PDF; the constructor sets the header fields
 * and the shared document template checks the request and adds the keys.
 */
#include "exportdocumenttopdffilelogevent.h"

#include "gui/log/logevent_p.h"

#include "logeventexportdocumenttopdffilerequest3.pb.h"

unsigned int ExportDocumentToPdfFileLogEvent::m_Cnt = 0;

ExportDocumentToPdfFileLogEvent::ExportDocumentToPdfFileLogEvent(
    int majorOpcode, int minorOpcode, const std::string& request, QObject* parent)
    : RequestLogEvent(majorOpcode, minorOpcode, request, parent)
{
    m_cefDeviceEventClassId = 19;
    m_cefName = tr("Name").toStdString();
    m_cefSeverity = 7;
    count(m_Cnt);
}

ExportDocumentToPdfFileLogEvent::~ExportDocumentToPdfFileLogEvent() = default;

bool ExportDocumentToPdfFileLogEvent::handleEvent()
{
    // Unlike CopyAction, OutputAction rejects a document whose name is not set, even when no
    // details are asked for.
    return logevent::handleDocumentAction<qelt::data::LogEventExportDocumentToPdfFileRequest>(
        *this, m_request, logevent::OutputAction);
}

unsigned int ExportDocumentToPdfFileLogEvent::getCnt()
{
    return m_Cnt;
}
