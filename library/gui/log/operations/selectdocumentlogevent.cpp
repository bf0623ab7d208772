/*
 * Logs a document query by the ids it returned, read from the reply; the request is not parsed.
 * The constructor sets the header values and counts the outcome, and handleEvent passes the
 * returned rows to addIdList. Only a reply that cannot be parsed is rejected.
 */
#include "selectdocumentlogevent.h"

#include "gui/log/logevent_p.h"

#include "selectdocumentreply3.pb.h"

unsigned int SelectDocumentLogEvent::m_SuccessOutcomeCnt = 0;
unsigned int SelectDocumentLogEvent::m_FailureOutcomeCnt = 0;

SelectDocumentLogEvent::SelectDocumentLogEvent(int majorOpcode, int minorOpcode, const std::string& request,
    int majorErcode, int minorErcode, const std::string& reply, QObject* parent)
    : ReplyLogEvent(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply, parent)
{
    m_cefDeviceEventClassId = 41;
    m_cefName = tr("Name").toStdString();
    m_cefSeverity = 1;
    count(m_SuccessOutcomeCnt, m_FailureOutcomeCnt);
}

SelectDocumentLogEvent::~SelectDocumentLogEvent() = default;

bool SelectDocumentLogEvent::handleEvent()
{
    qelt::data::SelectDocumentReply reply;
    if (!reply.ParseFromString(m_reply))
        return logevent::reject("ParseFromString failed!");
    // The lambda tells the shared helper which id to take from a row.
    logevent::addIdList(
        *this, "documentIdList", reply.document(), [](const auto& row) { return row.document_id(); });
    return true;
}

unsigned int SelectDocumentLogEvent::getSuccessOutcomeCnt()
{
    return m_SuccessOutcomeCnt;
}

unsigned int SelectDocumentLogEvent::getFailureOutcomeCnt()
{
    return m_FailureOutcomeCnt;
}
