/*
 * Builds the audit record of a message update, following the reply's error codes for the outcome
 * and the request for the details. Construction fixes the class id, name and severity and takes
 * the event's number from the class's counters; handleEvent() then checks the request and adds the
 * message's fields before the base writes the record.
 */
#include "updatemessagelogevent.h"

#include "gui/log/logevent_p.h"

#include "database/lib/dbid.h"

#include "updatemessagerequest3.pb.h"

unsigned int UpdateMessageLogEvent::m_SuccessOutcomeCnt = 0;
unsigned int UpdateMessageLogEvent::m_FailureOutcomeCnt = 0;

UpdateMessageLogEvent::UpdateMessageLogEvent(int majorOpcode, int minorOpcode, const std::string& request,
    int majorErcode, int minorErcode, const std::string& reply, QObject* parent)
    : ReplyLogEvent(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply, parent)
{
    m_cefDeviceEventClassId = 62;
    m_cefName = tr("Name").toStdString();
    m_cefSeverity = 4;
    // The base constructor has already stored the major error code, which count() reads to pick
    // the counter.
    count(m_SuccessOutcomeCnt, m_FailureOutcomeCnt);
}

UpdateMessageLogEvent::~UpdateMessageLogEvent() = default;

bool UpdateMessageLogEvent::handleEvent()
{
    qelt::data::UpdateMessageRequest request;
    if (!request.ParseFromString(m_request))
        return logevent::reject("ParseFromString failed!");
    if (!request.has_message())
        return logevent::reject("Bad message!");
    const qelt::data::Message& message = request.message();
    // Presence is tested before the value, because an absent id would read as protobuf's default.
    // These checks precede the first added field, so a request turned away here leaves no message
    // id behind.
    if (!message.has_message_id())
        return logevent::reject("Bad message id!");
    if (DbId(message.message_id()).null())
        return logevent::reject("Invalid message id!");

    addKeyValuePair("cn1Label", logevent::label("messageId"));
    addKeyValuePair("cn1", message.message_id());
    // An update carries only what changed: a move or new permissions name the message by its id
    // alone, and are recorded all the same; a new subject is named.
    if (addEventDetails() && message.has_message_subject())
        logevent::addName(*this, "messageSubject", message.message_subject());
    return true;
}

unsigned int UpdateMessageLogEvent::getSuccessOutcomeCnt()
{
    return m_SuccessOutcomeCnt;
}

unsigned int UpdateMessageLogEvent::getFailureOutcomeCnt()
{
    return m_FailureOutcomeCnt;
}
