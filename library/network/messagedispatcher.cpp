#include "network/messagedispatcher.h"

#include "network/message.h"

#include "core/lib/network.h"
#include "database/lib/dbid.h"
#include "database/lib/qeltassert.h"
#include "security/cryptographer.h"

std::string MessageDispatcher::m_serverName;
int MessageDispatcher::m_serverPort = 0;
DbId MessageDispatcher::m_sessionId(DbId::m_NullId);
std::string MessageDispatcher::m_sessionCreationDate;

MessageDispatcher::MessageDispatcher(int majorOpcode, int minorOpcode, const std::string& request)
    : m_majorOpcode(majorOpcode)
    , m_minorOpcode(minorOpcode)
    , m_request(request)
{ }

bool MessageDispatcher::dispatch()
{
    Message message(static_cast<unsigned short>(m_serverPort), m_serverName.c_str());
    message.setMajorOpcode(m_majorOpcode);
    message.setMinorOpcode(m_minorOpcode);
    message.setSessionId(m_sessionId);
    message.setBody(m_request);

    unsigned char* const key = Cryptographer::instance()->getEkey();
    message.encrypt(key);

    if (message.connect() == -1 || message.send() == -1 || message.receive() == -1) {
        // A stalled server leaves no usable reply, whatever header arrived before it stalled.
        if (!message.timedOut()) {
            m_majorErcode = message.getMajorErcode();
            m_minorErcode = message.getMinorErcode();
        }
        return false;
    }

    // The payload travels only sealed; bytes in the clear body section are refused.
    if (message.getBodyLength() > 0)
        return false;
    if (message.decrypt(key) == -1)
        return false;

    m_majorErcode = message.getMajorErcode();
    m_minorErcode = message.getMinorErcode();
    m_sessionId = message.getSessionId();
    m_reply = message.takeBody();
    return true;
}

void MessageDispatcher::setServerName(const std::string& serverName)
{
    QELT_ASSERT(!serverName.empty());
    m_serverName = serverName;
}

std::string MessageDispatcher::getServerName()
{
    return m_serverName;
}

bool MessageDispatcher::setServerPort(int serverPort)
{
    const bool valid = network::IsValidPort(serverPort);
    QELT_ASSERT(valid);
    if (valid)
        m_serverPort = serverPort;
    return valid;
}

int MessageDispatcher::getServerPort()
{
    return m_serverPort;
}

void MessageDispatcher::setSessionId(int sessionId)
{
    m_sessionId = sessionId;
}

int MessageDispatcher::getSessionId()
{
    return m_sessionId;
}

void MessageDispatcher::setSessionCreationDate(const std::string& date)
{
    m_sessionCreationDate = date;
}

std::string MessageDispatcher::getSessionCreationDate()
{
    return m_sessionCreationDate;
}
