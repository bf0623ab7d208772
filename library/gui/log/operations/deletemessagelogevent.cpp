/*
 * Records a request to delete a message by its id and, when details are on, its subject. Header
 * values and the outcome count are settled in the constructor, before handleEvent looks at the
 * request. An event that handleEvent rejects has therefore still been counted.
 */
#include "deletemessagelogevent.h"

#include "gui/log/logevent_p.h"

#include "database/lib/dbid.h"

#include "deletemessagerequest3.pb.h"

unsigned int DeleteMessageLogEvent::m_SuccessOutcomeCnt = 0;
unsigned int DeleteMessageLogEvent::m_FailureOutcomeCnt = 0;

DeleteMessageLogEvent::DeleteMessageLogEvent(int majorOpcode, int minorOpcode, const std::string& request,
    int majorErcode, int minorErcode, const std::string& reply, QObject* parent)
    : ReplyLogEvent(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply, parent)
{
    m_cefDeviceEventClassId = 13;
    m_cefName = tr("Name").toStdString();
    m_cefSeverity = 5;
    count(m_SuccessOutcomeCnt, m_FailureOutcomeCnt);
}

DeleteMessageLogEvent::~DeleteMessageLogEvent() = default;

bool DeleteMessageLogEvent::handleEvent()
{
    // The message's user id is not required: the windows that delete a message do not send it,
    // and the record names the message alone.
    qelt::data::DeleteMessageRequest request;
    if (!request.ParseFromString(m_request))
        return logevent::reject("ParseFromString failed!");
    if (!request.has_message_id())
        return logevent::reject("Bad message id!");
    // The subject is demanded whatever addEventDetails says; an event without it is rejected even
    // if the subject would not be logged.
    if (!request.has_message_subject())
        return logevent::reject("Bad message subject!");
    if (DbId(request.message_id()).null())
        return logevent::reject("Invalid message id!");

    // Pairs are added only once id and subject have passed, so a rejected event gets none from
    // this method.
    addKeyValuePair("cn1Label", logevent::label("messageId"));
    addKeyValuePair("cn1", request.message_id());
    if (addEventDetails())
        logevent::addName(*this, "messageSubject", request.message_subject());
    return true;
}

unsigned int DeleteMessageLogEvent::getSuccessOutcomeCnt()
{
    return m_SuccessOutcomeCnt;
}

unsigned int DeleteMessageLogEvent::getFailureOutcomeCnt()
{
    return m_FailureOutcomeCnt;
}
