/*
 * Logs the adding of a recipient to a message, by message id and user id. The constructor sets the
 * header values and counts the outcome; handleEvent parses the request, takes its message as the
 * recipient row and gives the two ids to addIdPair, whose result becomes its own.
 */
#include "insertmessageuserlogevent.h"

#include "gui/log/logevent_p.h"

#include "insertmessageuserrequest3.pb.h"

unsigned int InsertMessageUserLogEvent::m_SuccessOutcomeCnt = 0;
unsigned int InsertMessageUserLogEvent::m_FailureOutcomeCnt = 0;

InsertMessageUserLogEvent::InsertMessageUserLogEvent(int majorOpcode, int minorOpcode,
    const std::string& request, int majorErcode, int minorErcode, const std::string& reply, QObject* parent)
    : ReplyLogEvent(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply, parent)
{
    m_cefDeviceEventClassId = 33;
    m_cefName = tr("Name").toStdString();
    m_cefSeverity = 4;
    // Counting happens here and not in handleEvent, so it takes place once per event however often
    // handleEvent runs.
    count(m_SuccessOutcomeCnt, m_FailureOutcomeCnt);
}

InsertMessageUserLogEvent::~InsertMessageUserLogEvent() = default;

bool InsertMessageUserLogEvent::handleEvent()
{
    // The recipient row travels in the message's recipient fields, not in its own ids.
    qelt::data::InsertMessageUserRequest request;
    if (!request.ParseFromString(m_request))
        return logevent::reject("ParseFromString failed!");
    // The text says message user because the message field stands for that row here.
    if (!request.has_message())
        return logevent::reject("Bad message user!");
    const qelt::data::Message& row = request.message();
    return logevent::addIdPair(*this,
        {row.has_message_user_message_id(), row.message_user_message_id(), "Bad message user message id!",
            "Invalid message id!", "messageId"},
        {row.has_message_user_user_id(), row.message_user_user_id(), "Bad message user user id!",
            "Invalid user id!", "userId"});
}

unsigned int InsertMessageUserLogEvent::getSuccessOutcomeCnt()
{
    return m_SuccessOutcomeCnt;
}

unsigned int InsertMessageUserLogEvent::getFailureOutcomeCnt()
{
    return m_FailureOutcomeCnt;
}
