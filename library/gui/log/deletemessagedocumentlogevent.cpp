/*
 * Turns a serialized request that names a message and a document into keys of an audit record. The
 * constructor sets the event class fields and hands the class's counters to count(); handleEvent()
 * parses the stored request, checks both ids and only then adds the keys, so a rejected request
 * adds none of them.
 */
#include "gui/log/deletemessagedocumentlogevent.h"

#include "gui/log/logevent_p.h"

#include "database/lib/dbid.h"

#include "deletemessagedocumentrequest3.pb.h"

// Static, so the tallies belong to the class and not to one event.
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
    if (!request.has_message_document_message_id())
        return logevent::reject("Bad message document message id!");
    if (!request.has_message_document_document_id())
        return logevent::reject("Bad message document document id!");
    // A field can be present and still hold an id that DbId counts as null, so presence and value
    // are checked apart.
    if (DbId(request.message_document_message_id()).null())
        return logevent::reject("Invalid message id!");
    if (DbId(request.message_document_document_id()).null())
        return logevent::reject("Invalid document id!");

    // Each label key says what its number means: message 12 with document 34 gives cn1=12 and
    // cn2=34.
    addKeyValuePair("cn1Label", logevent::label("messageId"));
    addKeyValuePair("cn1", request.message_document_message_id());
    addKeyValuePair("cn2Label", logevent::label("documentId"));
    addKeyValuePair("cn2", request.message_document_document_id());
    return true;
}

unsigned int DeleteMessageDocumentLogEvent::getSuccessOutcomeCnt()
{
    return m_SuccessOutcomeCnt;
}

unsigned int DeleteMessageDocumentLogEvent::getFailureOutcomeCnt()
{
    return m_FailureOutcomeCnt;
}
