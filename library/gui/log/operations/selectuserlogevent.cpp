/*
 * Logs which users a query returned. The constructor sets the header values and counts the
 * outcome, and handleEvent passes the reply's user rows on as one id list named userIdList. Once
 * the reply has parsed, nothing else can reject the event.
 */
#include "selectuserlogevent.h"

#include "gui/log/logevent_p.h"

#include "selectuserreply3.pb.h"

unsigned int SelectUserLogEvent::m_SuccessOutcomeCnt = 0;
unsigned int SelectUserLogEvent::m_FailureOutcomeCnt = 0;

SelectUserLogEvent::SelectUserLogEvent(int majorOpcode, int minorOpcode, const std::string& request,
    int majorErcode, int minorErcode, const std::string& reply, QObject* parent)
    : ReplyLogEvent(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply, parent)
{
    m_cefDeviceEventClassId = 52;
    m_cefName = tr("Name").toStdString();
    m_cefSeverity = 1;
    count(m_SuccessOutcomeCnt, m_FailureOutcomeCnt);
}

SelectUserLogEvent::~SelectUserLogEvent() = default;

bool SelectUserLogEvent::handleEvent()
{
    qelt::data::SelectUserReply reply;
    if (!reply.ParseFromString(m_reply))
        return logevent::reject("ParseFromString failed!");
    // The lambda takes each row by const reference, so a whole user message is not copied to read
    // one id.
    logevent::addIdList(*this, "userIdList", reply.user(), [](const auto& row) { return row.user_id(); });
    return true;
}

unsigned int SelectUserLogEvent::getSuccessOutcomeCnt()
{
    return m_SuccessOutcomeCnt;
}

unsigned int SelectUserLogEvent::getFailureOutcomeCnt()
{
    return m_FailureOutcomeCnt;
}
