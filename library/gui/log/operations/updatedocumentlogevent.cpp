/*
 * Logs a change to a document, which is either a new name or a new description. The constructor
 * sets the header values and counts the outcome. handleEvent takes the document out of the
 * request, checks and adds its id, and with details on adds one text: the name if there is one, or
 * else the description.
 */
#include "updatedocumentlogevent.h"

#include "gui/log/logevent_p.h"

#include "database/lib/dbid.h"

#include "updatedocumentrequest3.pb.h"

unsigned int UpdateDocumentLogEvent::m_SuccessOutcomeCnt = 0;
unsigned int UpdateDocumentLogEvent::m_FailureOutcomeCnt = 0;

UpdateDocumentLogEvent::UpdateDocumentLogEvent(int majorOpcode, int minorOpcode, const std::string& request,
    int majorErcode, int minorErcode, const std::string& reply, QObject* parent)
    : ReplyLogEvent(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply, parent)
{
    m_cefDeviceEventClassId = 56;
    m_cefName = tr("Name").toStdString();
    m_cefSeverity = 4;
    count(m_SuccessOutcomeCnt, m_FailureOutcomeCnt);
}

UpdateDocumentLogEvent::~UpdateDocumentLogEvent() = default;

bool UpdateDocumentLogEvent::handleEvent()
{
    qelt::data::UpdateDocumentRequest request;
    if (!request.ParseFromString(m_request))
        return logevent::reject("ParseFromString failed!");
    if (!request.has_document())
        return logevent::reject("Bad document!");
    const qelt::data::Document& document = request.document();
    if (!document.has_document_id())
        return logevent::reject("Bad document id!");
    if (DbId(document.document_id()).null())
        return logevent::reject("Invalid document id!");

    addKeyValuePair("cn1Label", logevent::label("documentId"));
    addKeyValuePair("cn1", document.document_id());
    // Neither text is checked for presence, so details never cause a rejection here. A name "a"
    // with a description "b" logs only documentName a; an empty name with "b" logs
    // documentDescription b.
    if (addEventDetails()) {
        // A rename carries the name, a new description the description; the name wins.
        if (!document.document_name().empty())
            logevent::addName(*this, "documentName", document.document_name());
        else
            logevent::addName(*this, "documentDescription", document.document_description());
    }
    return true;
}

unsigned int UpdateDocumentLogEvent::getSuccessOutcomeCnt()
{
    return m_SuccessOutcomeCnt;
}

unsigned int UpdateDocumentLogEvent::getFailureOutcomeCnt()
{
    return m_FailureOutcomeCnt;
}
