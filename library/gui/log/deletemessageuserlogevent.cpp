/*
 * Reports the message and the user named by a serialized request as two numbered keys of an audit
 * record. The constructor fills in the event class's id, name and severity; handleEvent() works on
 * the request kept in m_request and leaves through logevent::reject() at the first check that
 * fails.
 */
#include "gui/log/deletemessageuserlogevent.h"

#include "gui/log/logevent_p.h"

#include "database/lib/dbid.h"

#include "deletemessageuserrequest3.pb.h"

unsigned int DeleteMessageUserLogEvent::m_SuccessOutcomeCnt = 0;
unsigned int DeleteMessageUserLogEvent::m_FailureOutcomeCnt = 0;

DeleteMessageUserLogEvent::DeleteMessageUserLogEvent(int majorOpcode, int minorOpcode,
    const std::string& request, int majorErcode, int minorErcode, const std::string& reply, QObject* parent)
    : ReplyLogEvent(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply, parent)
{
    m_cefDeviceEventClassId = 16;
    m_cefName = tr("Name").toStdString();
    m_cefSeverity = 5;
    // The counters passed are this class's own, apart from those of other event classes.
    count(m_SuccessOutcomeCnt, m_FailureOutcomeCnt);
}

DeleteMessageUserLogEvent::~DeleteMessageUserLogEvent() = default;

bool DeleteMessageUserLogEvent::handleEvent()
{
    qelt::data::DeleteMessageUserRequest request;
    if (!request.ParseFromString(m_request))
        return logevent::reject("ParseFromString failed!");
    // An unset field would read as its default value, so presence is asked before the value is
    // judged.
    if (!request.has_message_user_message_id())
        return logevent::reject("Bad message user message id!");
    if (!request.has_message_user_user_id())
        return logevent::reject("Bad message user user id!");
    if (DbId(request.message_user_message_id()).null())
        return logevent::reject("Invalid message id!");
    if (DbId(request.message_user_user_id()).null())
        return logevent::reject("Invalid user id!");

    // Added after the last check, so a rejected request leaves no half-filled pair behind.
    addKeyValuePair("cn1Label", logevent::label("messageId"));
    addKeyValuePair("cn1", request.message_user_message_id());
    addKeyValuePair("cn2Label", logevent::label("userId"));
    addKeyValuePair("cn2", request.message_user_user_id());
    return true;
}

unsigned int DeleteMessageUserLogEvent::getSuccessOutcomeCnt()
{
    return m_SuccessOutcomeCnt;
}

unsigned int DeleteMessageUserLogEvent::getFailureOutcomeCnt()
{
    return m_FailureOutcomeCnt;
}
