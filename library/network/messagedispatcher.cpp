#include "network/messagedispatcher.h"

#include "network/message.h"

#include "component/common.h"
#include "core/lib/network.h"
#include "database/lib/dbid.h"
#include "database/lib/qeltassert.h"
#include "security/cryptographer.h"

#include "opcode.h"

#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>

namespace {

std::function<void()> sessionRefusedObserver;
std::function<void()> serverAnsweredObserver;

bool allZero(const unsigned char* key, std::size_t length)
{
    return std::all_of(key, key + length, [](unsigned char byte) { return byte == 0; });
}

} // namespace

std::string MessageDispatcher::m_serverName;
int MessageDispatcher::m_serverPort = 0;
DbId MessageDispatcher::m_sessionId(DbId::m_NullId);
MessageDispatcher::SessionKept MessageDispatcher::m_sessionKept = MessageDispatcher::SessionKept::NotYet;
std::string MessageDispatcher::m_sessionCreationDate;
std::uint64_t MessageDispatcher::m_sessionsEnded = 0;

std::unique_ptr<Message> MessageDispatcher::sealed(
    int majorOpcode, int minorOpcode, const std::string& request, const unsigned char* key)
{
    // Only the logon travels under the all-zero key, as it must: it brings the session key. What
    // else would travel under it anyone on the path could open.
    if (majorOpcode != common::opcode::AuthenticateUser && allZero(key, Cryptographer::KeyLength)) {
        qWarning("MessageDispatcher: the request (%d, %d) was not sent: there is no session to seal it under",
            majorOpcode, minorOpcode);
        return nullptr;
    }
    auto message = std::make_unique<Message>(static_cast<unsigned short>(m_serverPort), m_serverName.c_str());
    message->setMajorOpcode(majorOpcode);
    message->setMinorOpcode(minorOpcode);
    message->setSessionId(m_sessionId);
    message->setBody(request);
    message->encrypt(key);
    return message;
}

bool MessageDispatcher::openReply(Message& message, int majorOpcode, int minorOpcode,
    const unsigned char* key, int& majorErcode, int& minorErcode, int& replySessionId, std::string& reply)
{
    // A reply answers the request it names by operation and tag: one that names any other
    // (another operation, another tag, a request this exchange never sent) is not this request's
    // reply, whatever it carries, and nothing of it is taken. The request went out all the same.
    if (message.getMajorOpcode() != majorOpcode || message.getMinorOpcode() != minorOpcode) {
        qWarning("MessageDispatcher::openReply(): a reply for (%d, %d) came to the request (%d, %d) and "
                 "was refused",
            message.getMajorOpcode(), message.getMinorOpcode(), majorOpcode, minorOpcode);
        return false;
    }
    // The payload travels only sealed; bytes in the clear body section are refused.
    if (message.getBodyLength() > 0)
        return false;
    if (message.decrypt(key) == -1)
        return false;
    majorErcode = message.getMajorErcode();
    minorErcode = message.getMinorErcode();
    replySessionId = message.getSessionId();
    reply = message.takeBody();
    return true;
}

void MessageDispatcher::tookReply(int majorOpcode, int sealedSessionId, int replySessionId, int majorErcode)
{
    // Only while the session the request was sent in lasts; and a refusal of the session, or of a
    // request the session's key did not open, names no id worth taking.
    if (m_sessionId != sealedSessionId || majorErcode == m_BadSessionErcode
        || majorErcode == m_DecryptionErcode)
        return;
    // A logon's reply names the session it opens, whose id the logon could not name.
    if (majorOpcode == common::opcode::AuthenticateUser)
        m_sessionKept = SessionKept::NotYet;
    else if (replySessionId != sealedSessionId)
        m_sessionKept = SessionKept::Changed;
    else if (m_sessionKept == SessionKept::NotYet)
        m_sessionKept = SessionKept::Kept;
    m_sessionId = replySessionId;
}

void MessageDispatcher::tellSessionRefused()
{
    // A copy: the observer may replace itself while it runs.
    if (const std::function<void()> observer = sessionRefusedObserver)
        observer();
}

std::function<void()> MessageDispatcher::setSessionRefusedObserver(std::function<void()> observer)
{
    return std::exchange(sessionRefusedObserver, std::move(observer));
}

void MessageDispatcher::tellServerAnswered()
{
    // A copy: the observer may replace itself while it runs.
    if (const std::function<void()> observer = serverAnsweredObserver)
        observer();
}

std::function<void()> MessageDispatcher::setServerAnsweredObserver(std::function<void()> observer)
{
    return std::exchange(serverAnsweredObserver, std::move(observer));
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
    m_sessionKept = SessionKept::NotYet;
}

bool MessageDispatcher::exchangesGoTogether()
{
    return m_sessionKept == SessionKept::Kept;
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

void MessageDispatcher::endSession()
{
    ++m_sessionsEnded;
    setSessionId(DbId::m_NullId);
    m_sessionCreationDate.clear();
}

std::uint64_t MessageDispatcher::sessionsEnded()
{
    return m_sessionsEnded;
}
