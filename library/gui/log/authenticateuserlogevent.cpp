#include "gui/log/authenticateuserlogevent.h"

unsigned int AuthenticateUserLogEvent::m_SuccessOutcomeCnt = 0;
unsigned int AuthenticateUserLogEvent::m_FailureOutcomeCnt = 0;

AuthenticateUserLogEvent::AuthenticateUserLogEvent(int majorOpcode, int minorOpcode,
    const std::string& request, int majorErcode, int minorErcode, const std::string& reply, QObject* parent)
    : ReplyLogEvent(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply, parent)
{
    m_cefDeviceEventClassId = 1;
    m_cefName = tr("Name").toStdString();
    m_cefSeverity = 4;
    count(m_SuccessOutcomeCnt, m_FailureOutcomeCnt);
}

AuthenticateUserLogEvent::~AuthenticateUserLogEvent() = default;

bool AuthenticateUserLogEvent::handleEvent()
{
    // Nothing of the logon request or reply reaches the record: the request holds only encrypted
    // hashes, and the outcome comes from the error codes.
    return true;
}

unsigned int AuthenticateUserLogEvent::getSuccessOutcomeCnt()
{
    return m_SuccessOutcomeCnt;
}

unsigned int AuthenticateUserLogEvent::getFailureOutcomeCnt()
{
    return m_FailureOutcomeCnt;
}
