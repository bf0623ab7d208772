/*
 * Logs a new document using both halves of the exchange: the id comes from the reply, the name
 * from the request. The constructor sets the header values and counts the outcome; handleEvent
 * parses both messages, adds the id, then adds the name if details are on.
 */
#include "insertdocumentlogevent.h"

#include "gui/log/logevent_p.h"

#include "database/lib/dbid.h"

#include "insertdocumentreply3.pb.h"
#include "insertdocumentrequest3.pb.h"

unsigned int InsertDocumentLogEvent::m_SuccessOutcomeCnt = 0;
unsigned int InsertDocumentLogEvent::m_FailureOutcomeCnt = 0;

InsertDocumentLogEvent::InsertDocumentLogEvent(int majorOpcode, int minorOpcode, const std::string& request,
    int majorErcode, int minorErcode, const std::string& reply, QObject* parent)
    : ReplyLogEvent(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply, parent)
{
    m_cefDeviceEventClassId = 24;
    m_cefName = tr("Name").toStdString();
    m_cefSeverity = 4;
    count(m_SuccessOutcomeCnt, m_FailureOutcomeCnt);
}

InsertDocumentLogEvent::~InsertDocumentLogEvent() = default;

bool InsertDocumentLogEvent::handleEvent()
{
    qelt::data::InsertDocumentRequest request;
    qelt::data::InsertDocumentReply reply;
    // Both messages must parse even when details are off; with a bad request, || stops before the
    // reply is parsed.
    if (!request.ParseFromString(m_request) || !reply.ParseFromString(m_reply))
        return logevent::reject("ParseFromString failed!");
    if (!request.has_document())
        return logevent::reject("Bad document!");
    if (!reply.has_document_id())
        return logevent::reject("Bad document id!");
    if (DbId(reply.document_id()).null())
        return logevent::reject("Invalid document id!");

    addKeyValuePair("cn1Label", logevent::label("documentId"));
    addKeyValuePair("cn1", reply.document_id());
    if (addEventDetails()) {
        const qelt::data::Document& document = request.document();
        // The name is needed only for details, so its absence is no reason to reject a plain
        // event. The id pairs are already added at this point.
        if (!document.has_document_name())
            return logevent::reject("Bad document name!");
        logevent::addName(*this, "documentName", document.document_name());
    }
    return true;
}

unsigned int InsertDocumentLogEvent::getSuccessOutcomeCnt()
{
    return m_SuccessOutcomeCnt;
}

unsigned int InsertDocumentLogEvent::getFailureOutcomeCnt()
{
    return m_FailureOutcomeCnt;
}
