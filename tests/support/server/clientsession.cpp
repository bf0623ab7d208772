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

#include <boost/algorithm/hex.hpp>

#include <algorithm>
#include <cstdlib>

namespace talvessa::test {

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
    outcome.authCode = -1;
    const std::string payload = request.SerializeAsString();

    MessageDispatcher dispatcher(3, 1, payload);
    outcome.exchanged = dispatcher.dispatch();
    outcome.majorErcode = dispatcher.getMajorErcode();
    outcome.minorErcode = dispatcher.getMinorErcode();
    if (!outcome.exchanged || !dispatcher.noEr())
        return outcome;

    qelt::data::AuthenticateUserReply reply;
    if (!reply.ParseFromString(dispatcher.getReply()))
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
    const std::string empty;
    MessageDispatcher dispatcher(4, 1, empty);
    const bool ok = dispatcher.dispatch() && dispatcher.noEr();
    resetClientSession();
    return ok;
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

TimeoutScope::TimeoutScope(std::chrono::milliseconds connect, std::chrono::milliseconds receive)
    : m_connect(MessageChannel::getConnectTimeout())
    , m_receive(MessageChannel::getReceiveTimeout())
    , m_floorBytes(MessageChannel::getReplyFloorBytes())
    , m_floorWindow(MessageChannel::getReplyFloorWindow())
{
    MessageChannel::setConnectTimeout(scaled(connect));
    MessageChannel::setReceiveTimeout(scaled(receive));
    MessageChannel::setReplyFloor(MessageChannel::m_DefaultReplyFloorBytes,
        scaled(std::min(receive, MessageChannel::m_DefaultReplyFloorWindow)));
}

TimeoutScope::~TimeoutScope()
{
    MessageChannel::setConnectTimeout(m_connect);
    MessageChannel::setReceiveTimeout(m_receive);
    MessageChannel::setReplyFloor(m_floorBytes, m_floorWindow);
}

} // namespace talvessa::test
