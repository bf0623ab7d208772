/*
 * Builds the audit record of a terminated user session from the reply's error codes alone, leaving
 * the order of steps and the choice of outcome to ReplyLogEvent. The constructor sets the
 * identifying fields and advances the class's success or failure counter.
 */
#include "gui/log/terminateusersessionlogevent.h"

unsigned int TerminateUserSessionLogEvent::m_SuccessOutcomeCnt = 0;
unsigned int TerminateUserSessionLogEvent::m_FailureOutcomeCnt = 0;

TerminateUserSessionLogEvent::TerminateUserSessionLogEvent(int majorOpcode, int minorOpcode,
    const std::string& request, int majorErcode, int minorErcode, const std::string& reply, QObject* parent)
    : ReplyLogEvent(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply, parent)
{
    m_cefDeviceEventClassId = 54;
    m_cefName = tr("Name").toStdString();
    m_cefSeverity = 4;
    count(m_SuccessOutcomeCnt, m_FailureOutcomeCnt);
}

TerminateUserSessionLogEvent::~TerminateUserSessionLogEvent() = default;

bool TerminateUserSessionLogEvent::handleEvent()
{
    // No payload is parsed, so nothing in the request can turn the event away.
    return true;
}

unsigned int TerminateUserSessionLogEvent::getSuccessOutcomeCnt()
{
    return m_SuccessOutcomeCnt;
}

unsigned int TerminateUserSessionLogEvent::getFailureOutcomeCnt()
{
    return m_FailureOutcomeCnt;
}
