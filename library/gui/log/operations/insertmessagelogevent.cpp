/*
 * Logs a new message: its id from the server's reply and, when details are on, its subject from
 * the request. The reply is parsed and its id checked before anything is added, and the request is
 * opened only for the subject. Construction has by then set the header values and counted the
 * outcome, so a rejection here does not undo the count.
 */
#include "insertmessagelogevent.h"

#include "gui/log/logevent_p.h"

#include "database/lib/dbid.h"

#include "insertmessagereply3.pb.h"
#include "insertmessagerequest3.pb.h"

unsigned int InsertMessageLogEvent::m_SuccessOutcomeCnt = 0;
unsigned int InsertMessageLogEvent::m_FailureOutcomeCnt = 0;

InsertMessageLogEvent::InsertMessageLogEvent(int majorOpcode, int minorOpcode, const std::string& request,
    int majorErcode, int minorErcode, const std::string& reply, QObject* parent)
    : ReplyLogEvent(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply, parent)
{
    m_cefDeviceEventClassId = 30;
    m_cefName = tr("Name").toStdString();
    m_cefSeverity = 4;
    count(m_SuccessOutcomeCnt, m_FailureOutcomeCnt);
}

InsertMessageLogEvent::~InsertMessageLogEvent() = default;

bool InsertMessageLogEvent::handleEvent()
{
    qelt::data::InsertMessageReply reply;
    if (!reply.ParseFromString(m_reply))
        return logevent::reject("ParseFromString failed!");
    if (!reply.has_message_id())
        return logevent::reject("Bad message id!");
    // An id can be present and still be null, so this is a separate test from the one above.
    if (DbId(reply.message_id()).null())
        return logevent::reject("Invalid message id!");

    addKeyValuePair("cn1Label", logevent::label("messageId"));
    addKeyValuePair("cn1", reply.message_id());
    if (addEventDetails()) {
        qelt::data::InsertMessageRequest request;
        if (!request.ParseFromString(m_request))
            return logevent::reject("ParseFromString failed!");
        if (!request.has_message())
            return logevent::reject("Bad message!");
        // message() is read only after has_message has passed, which keeps a missing message apart
        // from a missing subject.
        if (!request.message().has_message_subject())
            return logevent::reject("Bad message subject!");
        logevent::addName(*this, "messageSubject", request.message().message_subject());
    }
    return true;
}

unsigned int InsertMessageLogEvent::getSuccessOutcomeCnt()
{
    return m_SuccessOutcomeCnt;
}

unsigned int InsertMessageLogEvent::getFailureOutcomeCnt()
{
    return m_FailureOutcomeCnt;
}
