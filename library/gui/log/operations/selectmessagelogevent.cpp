/*
 * Logs the messages a query returned by id only, leaving out subjects. The constructor sets the
 * header values and counts the outcome. handleEvent parses the reply and hands its rows to
 * addIdList with a function that picks the id.
 */
#include "selectmessagelogevent.h"

#include "gui/log/logevent_p.h"

#include "selectmessagereply3.pb.h"

unsigned int SelectMessageLogEvent::m_SuccessOutcomeCnt = 0;
unsigned int SelectMessageLogEvent::m_FailureOutcomeCnt = 0;

SelectMessageLogEvent::SelectMessageLogEvent(int majorOpcode, int minorOpcode, const std::string& request,
    int majorErcode, int minorErcode, const std::string& reply, QObject* parent)
    : ReplyLogEvent(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply, parent)
{
    m_cefDeviceEventClassId = 48;
    m_cefName = tr("Name").toStdString();
    // Select events carry 1, well below the 4 and 5 of the insert and delete events.
    m_cefSeverity = 1;
    count(m_SuccessOutcomeCnt, m_FailureOutcomeCnt);
}

SelectMessageLogEvent::~SelectMessageLogEvent() = default;

bool SelectMessageLogEvent::handleEvent()
{
    qelt::data::SelectMessageReply reply;
    if (!reply.ParseFromString(m_reply))
        return logevent::reject("ParseFromString failed!");
    logevent::addIdList(
        *this, "messageIdList", reply.message(), [](const auto& row) { return row.message_id(); });
    return true;
}

unsigned int SelectMessageLogEvent::getSuccessOutcomeCnt()
{
    return m_SuccessOutcomeCnt;
}

unsigned int SelectMessageLogEvent::getFailureOutcomeCnt()
{
    return m_FailureOutcomeCnt;
}
