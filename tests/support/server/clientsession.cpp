/*
 * Runs exchanges with a server from a test and sets up the client's process-wide session.
 * StartedExchange starts an ExchangeFlight, and land() turns its callback into a blocking wait on
 * a nested event loop; exchange() does both in one call, and logOn() and logOff() are built on it.
 * The session lives in shared objects and statics, so a logon replaces the session before it, and
 * resetClientSession() clears it but leaves the server name and port. TimeoutScope changes
 * MessageChannel's shared limits and restores them.
 */
#include "support/server/clientsession.h"

#include "support/server/testserver.h"
#include "support/timeoutfactor.h"

#include "core/lib/registry.h"
#include "database/lib/dbid.h"
#include "network/messagechannel.h"
#include "network/messagedispatcher.h"
#include "security/clientauthenticationcontext.h"
#include "security/cryptographer.h"

#include "authenticateuserreply3.pb.h"
#include "authenticateuserrequest3.pb.h"

#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <boost/algorithm/hex.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace talvessa::test {

// Held jointly by the StartedExchange and the flight's callback, so the callback has somewhere to
// write even when the StartedExchange is already gone.
struct StartedExchange::Landing
{
    bool landed = false;
    ExchangeFlight::Outcome outcome;
    QEventLoop* waiting = nullptr;
};

StartedExchange::StartedExchange(
    int majorOpcode, int minorOpcode, const std::string& request, ExchangeFlight::Reader reader)
    : m_landing(std::make_shared<Landing>())
{
    m_flight = ExchangeFlight::start(
        majorOpcode, minorOpcode, request,
        [landing = m_landing](const ExchangeFlight::Outcome& outcome) {
            landing->outcome = outcome;
            landing->landed = true;
            if (landing->waiting)
                landing->waiting->quit();
        },
        std::move(reader));
}

StartedExchange::~StartedExchange()
{
    // One that a test left in flight lands without it.
    if (!m_landing->landed)
        m_flight->cancel();
}

bool StartedExchange::landed() const
{
    return m_landing->landed;
}

const ExchangeFlight::Outcome& StartedExchange::outcome() const
{
    return m_landing->outcome;
}

const ExchangeFlight::Outcome& StartedExchange::land(std::chrono::milliseconds limit)
{
    // A second land(), or one after the callback has run, must not enter the loop: no callback
    // would be left to quit it.
    if (m_landing->landed)
        return m_landing->outcome;
    QEventLoop loop;
    QTimer bound;
    bound.setSingleShot(true);
    // The limit does not quit the loop itself: cancelling makes the flight land, and the callback
    // then quits the loop with the outcome filled in.
    QObject::connect(&bound, &QTimer::timeout, &loop, [this] { m_flight->cancel(); });
    bound.start(limit);
    m_landing->waiting = &loop;
    loop.exec();
    // The loop is a local, so the pointer to it must not outlive this call.
    m_landing->waiting = nullptr;
    return m_landing->outcome;
}

ExchangeFlight::Outcome exchange(
    int majorOpcode, int minorOpcode, const std::string& request, std::chrono::milliseconds limit)
{
    StartedExchange started(majorOpcode, minorOpcode, request);
    return started.land(limit);
}

LogonOutcome logOn(const TestServer& server, const std::string& name, const std::string& password)
{
    return logOn(TestServer::host(), server.port(), name, password);
}

LogonOutcome logOn(const std::string& host, int port, const std::string& name, const std::string& password)
{
    LogonOutcome outcome;
    Registry::instance()->clear();
    Cryptographer* cryptographer = Cryptographer::instance();
    cryptographer->clear();
    MessageDispatcher::setServerName(host);
    MessageDispatcher::setServerPort(port);

    ClientAuthenticationContext* context = ClientAuthenticationContext::instance();
    context->setUserNameHash(cryptographer->hashUserName(name));
    context->setUserPasswordHash(cryptographer->hashPassword(password));
    qelt::data::AuthenticateUserRequest request;
    outcome.authCode = context->encryptRequest(request);
    if (outcome.authCode != AUTH_CODE_SUCCESS)
        return outcome;
    // Back to -1 until decryptReply() gives its own code, so that a return in between does not
    // show the success of the encryption.
    outcome.authCode = -1;
    const std::string payload = request.SerializeAsString();

    const ExchangeFlight::Outcome exchanged = exchange(3, 1, payload);
    outcome.exchanged = exchanged.replied;
    outcome.majorErcode = exchanged.majorErcode;
    outcome.minorErcode = exchanged.minorErcode;
    if (!exchanged.replied || exchanged.majorErcode != 0 || exchanged.minorErcode != 0)
        return outcome;

    qelt::data::AuthenticateUserReply reply;
    if (!reply.ParseFromString(exchanged.reply))
        return outcome;
    outcome.userNameFound = reply.user_name_found();
    outcome.userPasswordDecoded = reply.user_password_decoded();
    outcome.userSessionInserted = reply.user_session_inserted();
    if (!outcome.userNameFound || !outcome.userPasswordDecoded || !outcome.userSessionInserted)
        return outcome;
    outcome.authCode = context->decryptReply(reply, outcome.user);
    if (outcome.authCode != AUTH_CODE_SUCCESS)
        return outcome;

    // decryptReply has checked the forms: 34 characters of key text, a decimal session id.
    std::string keyText = context->getDecryptedServerEncryptionKey();
    // The first two characters are dropped and the rest read as hex: 34 - 2 = 32 digits give 16
    // bytes of key.
    std::string key = boost::algorithm::unhex(keyText.substr(2));
    std::copy(key.begin(), key.end(), cryptographer->getEkey());
    std::fill(keyText.begin(), keyText.end(), '\0');
    std::fill(key.begin(), key.end(), '\0');
    MessageDispatcher::setSessionCreationDate(context->getDecryptedServerTimestamp());
    MessageDispatcher::setSessionId(std::atoi(context->getDecryptedServerSessionId().c_str()));
    Registry::instance()->setUser(outcome.user);
    context->clearSecrets();
    outcome.installed = true;
    return outcome;
}

bool logOff()
{
    const ExchangeFlight::Outcome outcome = exchange(4, 1, std::string());
    // Cleared after the exchange, which is still sent under this session, and whether or not it
    // succeeded.
    resetClientSession();
    return outcome.replied && outcome.majorErcode == 0 && outcome.minorErcode == 0;
}

void resetClientSession()
{
    Cryptographer::instance()->clear();
    ClientAuthenticationContext::instance()->clearSecrets();
    ClientAuthenticationContext::instance()->clearLogonValues();
    MessageDispatcher::setSessionId(DbId::m_NullId);
    MessageDispatcher::setSessionCreationDate(std::string());
    Registry::instance()->clear();
}

int openSession(TestServer& server, int userId)
{
    const int sessionId = server.openSession(userId);
    const std::string key = server.sessionKey(sessionId);
    // The copy is of KeyLength bytes whatever the key's size, so sessionKey() has to return at
    // least that many.
    std::memcpy(Cryptographer::instance()->getEkey(), key.data(), Cryptographer::KeyLength);
    MessageDispatcher::setSessionId(sessionId);
    return sessionId;
}

// The old limits are read before new ones are set, for the destructor to put back; nested scopes
// must end in reverse order.
TimeoutScope::TimeoutScope(std::chrono::milliseconds connect, std::chrono::milliseconds receive)
    : m_connect(MessageChannel::getConnectTimeout())
    , m_receive(MessageChannel::getReceiveTimeout())
    , m_floorBytes(MessageChannel::getReplyFloorBytes())
    , m_floorWindow(MessageChannel::getReplyFloorWindow())
{
    MessageChannel::setConnectTimeout(scaled(connect));
    MessageChannel::setReceiveTimeout(scaled(receive));
    // The minimum is taken before scaling, so the window and the receive time-out stretch alike:
    // with a receive of 200 ms below the default window, both become scaled(200 ms).
    MessageChannel::setReplyFloor(MessageChannel::m_DefaultReplyFloorBytes,
        scaled(std::min(receive, MessageChannel::m_DefaultReplyFloorWindow)));
}

TimeoutScope::~TimeoutScope()
{
    // Set back as they were read, without scaling, or each scope would stretch them further.
    MessageChannel::setConnectTimeout(m_connect);
    MessageChannel::setReceiveTimeout(m_receive);
    MessageChannel::setReplyFloor(m_floorBytes, m_floorWindow);
}

} // namespace talvessa::test
