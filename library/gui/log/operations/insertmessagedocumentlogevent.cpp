/*
 * Logs that a document was attached to a message, naming both by id. The constructor sets the
 * header values and counts the outcome, then handleEvent takes the link row out of the request and
 * leaves its two ids to addIdPair. The method returns whatever addIdPair returns, so the verdict
 * on the ids is also the verdict on the event.
 */
#include "insertmessagedocumentlogevent.h"

#include "gui/log/logevent_p.h"

#include "insertmessagedocumentrequest3.pb.h"

unsigned int InsertMessageDocumentLogEvent::m_SuccessOutcomeCnt = 0;
unsigned int InsertMessageDocumentLogEvent::m_FailureOutcomeCnt = 0;

InsertMessageDocumentLogEvent::InsertMessageDocumentLogEvent(int majorOpcode, int minorOpcode,
    const std::string& request, int majorErcode, int minorErcode, const std::string& reply, QObject* parent)
    : ReplyLogEvent(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply, parent)
{
    m_cefDeviceEventClassId = 31;
    m_cefName = tr("Name").toStdString();
    m_cefSeverity = 4;
    count(m_SuccessOutcomeCnt, m_FailureOutcomeCnt);
}

InsertMessageDocumentLogEvent::~InsertMessageDocumentLogEvent() = default;

bool InsertMessageDocumentLogEvent::handleEvent()
{
    qelt::data::InsertMessageDocumentRequest request;
    if (!request.ParseFromString(m_request))
        return logevent::reject("ParseFromString failed!");
    // Without this check a missing link would read as an empty default row, and the reason given
    // would be a missing id.
    if (!request.has_message_document())
        return logevent::reject("Bad message document!");
    const qelt::data::MessageDocument& link = request.message_document();
    // The has_ flag travels with each id because the value alone cannot show that a field was
    // unset.
    return logevent::addIdPair(*this,
        {link.has_message_document_message_id(), link.message_document_message_id(),
            "Bad message document message id!", "Invalid message id!", "messageId"},
        {link.has_message_document_document_id(), link.message_document_document_id(),
            "Bad message document document id!", "Invalid document id!", "documentId"});
}

unsigned int InsertMessageDocumentLogEvent::getSuccessOutcomeCnt()
{
    return m_SuccessOutcomeCnt;
}

unsigned int InsertMessageDocumentLogEvent::getFailureOutcomeCnt()
{
    return m_FailureOutcomeCnt;
}
