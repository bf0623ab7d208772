/*
 * Builds the log record of a request to delete a document. The constructor sets the event's class
 * id, name and severity and counts the outcome, while handleEvent parses the stored request and
 * adds the document's id and, when details are on, its name. Both counters are static, so they
 * total over all events of the class.
 */
#include "deletedocumentlogevent.h"

#include "gui/log/logevent_p.h"

#include "database/lib/dbid.h"

#include "deletedocumentrequest3.pb.h"

unsigned int DeleteDocumentLogEvent::m_SuccessOutcomeCnt = 0;
unsigned int DeleteDocumentLogEvent::m_FailureOutcomeCnt = 0;

DeleteDocumentLogEvent::DeleteDocumentLogEvent(int majorOpcode, int minorOpcode, const std::string& request,
    int majorErcode, int minorErcode, const std::string& reply, QObject* parent)
    : ReplyLogEvent(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply, parent)
{
    m_cefDeviceEventClassId = 7;
    m_cefName = tr("Name").toStdString();
    m_cefSeverity = 5;
    count(m_SuccessOutcomeCnt, m_FailureOutcomeCnt);
}

DeleteDocumentLogEvent::~DeleteDocumentLogEvent() = default;

bool DeleteDocumentLogEvent::handleEvent()
{
    qelt::data::DeleteDocumentRequest request;
    if (!request.ParseFromString(m_request))
        return logevent::reject("ParseFromString failed!");
    if (!request.has_document_id())
        return logevent::reject("Bad document id!");
    // The name must be present even when details are off, as this test runs before addEventDetails
    // is asked.
    if (!request.has_document_name())
        return logevent::reject("Bad document name!");
    if (DbId(request.document_id()).null())
        return logevent::reject("Invalid document id!");

    // CEF's cn1 is a generic number field, so cn1Label has to say what it holds.
    addKeyValuePair("cn1Label", logevent::label("documentId"));
    addKeyValuePair("cn1", request.document_id());
    if (addEventDetails())
        logevent::addName(*this, "documentName", request.document_name());
    return true;
}

unsigned int DeleteDocumentLogEvent::getSuccessOutcomeCnt()
{
    return m_SuccessOutcomeCnt;
}

unsigned int DeleteDocumentLogEvent::getFailureOutcomeCnt()
{
    return m_FailureOutcomeCnt;
}
