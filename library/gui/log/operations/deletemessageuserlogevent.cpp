/*
 * Logs the removal of a user from a message's recipients. The constructor fills in the CEF header
 * values and counts the outcome, and handleEvent passes the message id and user id from the
 * request to addIdPair. handleEvent itself adds no names.
 */
#include "deletemessageuserlogevent.h"

#include "gui/log/logevent_p.h"

#include "deletemessageuserrequest3.pb.h"

unsigned int DeleteMessageUserLogEvent::m_SuccessOutcomeCnt = 0;
unsigned int DeleteMessageUserLogEvent::m_FailureOutcomeCnt = 0;

DeleteMessageUserLogEvent::DeleteMessageUserLogEvent(int majorOpcode, int minorOpcode,
    const std::string& request, int majorErcode, int minorErcode, const std::string& reply, QObject* parent)
    : ReplyLogEvent(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply, parent)
{
    m_cefDeviceEventClassId = 16;
    m_cefName = tr("Name").toStdString();
    // The delete events rate 5, above the 4 of the insert events.
    m_cefSeverity = 5;
    count(m_SuccessOutcomeCnt, m_FailureOutcomeCnt);
}

DeleteMessageUserLogEvent::~DeleteMessageUserLogEvent() = default;

bool DeleteMessageUserLogEvent::handleEvent()
{
    qelt::data::DeleteMessageUserRequest request;
    if (!request.ParseFromString(m_request))
        return logevent::reject("ParseFromString failed!");
    // Both ids go in one call, so a single result covers the pair: message first, user second.
    return logevent::addIdPair(*this,
        {request.has_message_user_message_id(), request.message_user_message_id(),
            "Bad message user message id!", "Invalid message id!", "messageId"},
        {request.has_message_user_user_id(), request.message_user_user_id(), "Bad message user user id!",
            "Invalid user id!", "userId"});
}

unsigned int DeleteMessageUserLogEvent::getSuccessOutcomeCnt()
{
    return m_SuccessOutcomeCnt;
}

unsigned int DeleteMessageUserLogEvent::getFailureOutcomeCnt()
{
    return m_FailureOutcomeCnt;
}
