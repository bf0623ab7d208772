/*
 * Logs the removal of a document from a message, identified by two ids. The constructor sets the
 * header values and counts the outcome. handleEvent parses the request, hands both ids to
 * addIdPair with the texts for a missing and an invalid id, and returns its result.
 */
#include "deletemessagedocumentlogevent.h"

#include "gui/log/logevent_p.h"

#include "deletemessagedocumentrequest3.pb.h"

unsigned int DeleteMessageDocumentLogEvent::m_SuccessOutcomeCnt = 0;
unsigned int DeleteMessageDocumentLogEvent::m_FailureOutcomeCnt = 0;

DeleteMessageDocumentLogEvent::DeleteMessageDocumentLogEvent(int majorOpcode, int minorOpcode,
    const std::string& request, int majorErcode, int minorErcode, const std::string& reply, QObject* parent)
    : ReplyLogEvent(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply, parent)
{
    m_cefDeviceEventClassId = 14;
    m_cefName = tr("Name").toStdString();
    m_cefSeverity = 5;
    count(m_SuccessOutcomeCnt, m_FailureOutcomeCnt);
}

DeleteMessageDocumentLogEvent::~DeleteMessageDocumentLogEvent() = default;

bool DeleteMessageDocumentLogEvent::handleEvent()
{
    qelt::data::DeleteMessageDocumentRequest request;
    if (!request.ParseFromString(m_request))
        return logevent::reject("ParseFromString failed!");
    // The values in each group are matched by position: presence flag, id, text for a missing id,
    // text for an invalid one, label name. Swapping the two texts would still compile but give the
    // wrong reason.
    return logevent::addIdPair(*this,
        {request.has_message_document_message_id(), request.message_document_message_id(),
            "Bad message document message id!", "Invalid message id!", "messageId"},
        {request.has_message_document_document_id(), request.message_document_document_id(),
            "Bad message document document id!", "Invalid document id!", "documentId"});
}

unsigned int DeleteMessageDocumentLogEvent::getSuccessOutcomeCnt()
{
    return m_SuccessOutcomeCnt;
}

unsigned int DeleteMessageDocumentLogEvent::getFailureOutcomeCnt()
{
    return m_FailureOutcomeCnt;
}
