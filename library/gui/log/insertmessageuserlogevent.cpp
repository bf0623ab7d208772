/*
 * Turns the insert of a message's recipient into an audit record that holds two ids, the message's
 * and the user's. The constructor sets the header fields and passes the success and failure
 * counters to the base. handleEvent adds its keys only after every check has passed, so a rejected
 * request leaves the extension as it was.
 */
#include "gui/log/insertmessageuserlogevent.h"

#include "gui/log/logevent_p.h"

#include "database/lib/dbid.h"

#include "insertmessageuserrequest3.pb.h"

unsigned int InsertMessageUserLogEvent::m_SuccessOutcomeCnt = 0;
unsigned int InsertMessageUserLogEvent::m_FailureOutcomeCnt = 0;

InsertMessageUserLogEvent::InsertMessageUserLogEvent(int majorOpcode, int minorOpcode,
    const std::string& request, int majorErcode, int minorErcode, const std::string& reply, QObject* parent)
    : ReplyLogEvent(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply, parent)
{
    m_cefDeviceEventClassId = 33;
    m_cefName = tr("Name").toStdString();
    // Severity 4 selects bit 4 of the audit mask. Bit 14, the details bit of this severity,
    // changes nothing here because handleEvent does not ask for it.
    m_cefSeverity = 4;
    count(m_SuccessOutcomeCnt, m_FailureOutcomeCnt);
}

InsertMessageUserLogEvent::~InsertMessageUserLogEvent() = default;

bool InsertMessageUserLogEvent::handleEvent()
{
    // The recipient row travels in the message's recipient fields, not in its own ids.
    qelt::data::InsertMessageUserRequest request;
    if (!request.ParseFromString(m_request))
        return logevent::reject("ParseFromString failed!");
    if (!request.has_message())
        return logevent::reject("Bad message user!");
    const qelt::data::Message& row = request.message();
    if (!row.has_message_user_message_id())
        return logevent::reject("Bad message user message id!");
    if (!row.has_message_user_user_id())
        return logevent::reject("Bad message user user id!");
    // Both ids are known to be set at this point; these two tests turn away ids that are set but
    // null.
    if (DbId(row.message_user_message_id()).null())
        return logevent::reject("Invalid message id!");
    if (DbId(row.message_user_user_id()).null())
        return logevent::reject("Invalid user id!");

    addKeyValuePair("cn1Label", logevent::label("messageId"));
    addKeyValuePair("cn1", row.message_user_message_id());
    addKeyValuePair("cn2Label", logevent::label("userId"));
    addKeyValuePair("cn2", row.message_user_user_id());
    return true;
}

unsigned int InsertMessageUserLogEvent::getSuccessOutcomeCnt()
{
    return m_SuccessOutcomeCnt;
}

unsigned int InsertMessageUserLogEvent::getFailureOutcomeCnt()
{
    return m_FailureOutcomeCnt;
}
