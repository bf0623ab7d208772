#include "client/component/servercomponent.h"

#include "client/component/buscodes.h"

#include "component/requestreceipt.h"
#include "core/lib/registry.h"
#include "database/lib/dbtimestamp.h"
#include "database/lib/qeltassert.h"
#include "gui/replyverdict.h"
#include "gui/window/recordnotice.h"
#include "network/messagedispatcher.h"
#include "security/clientauthenticationcontext.h"
#include "security/cryptographer.h"

#include "authenticateuserreply3.pb.h"
#include "insertmessageuserrequest3.pb.h"
#include "opcode.h"
#include "updatemessagerequest3.pb.h"
#include "user3.pb.h"

#include <QPointer>
#include <QtGlobal>

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <openssl/crypto.h>

#include <array>
#include <charconv>
#include <cstring>
#include <exception>
#include <optional>
#include <utility>

namespace {

constexpr std::size_t AES_EKEY_BLOCK_SIZE = Cryptographer::KeyLength;

enum class LogonOutcome {
    NotGranted, // the server refused the logon: nothing to install
    Installed, // the whole session was installed
    Refused, // the server granted the logon, but its reply cannot be installed
};

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The 16 key bytes from characters 3 to 34 of the key text; the first two are the server's and
// are not read. Empty unless every one of the 32 characters is a hexadecimal digit.
std::string unhexSessionKey(const std::string& hexKey)
{
    std::string raw;
    if (hexKey.size() != ClientAuthenticationContext::SessionKeyTextLength)
        return raw;
    raw.reserve(AES_EKEY_BLOCK_SIZE);
    for (std::size_t i = 2; i + 1 < hexKey.size(); i += 2) {
        const int high = hexDigit(hexKey[i]);
        const int low = hexDigit(hexKey[i + 1]);
        if (high < 0 || low < 0) {
            OPENSSL_cleanse(raw.data(), raw.size());
            return std::string();
        }
        raw.push_back(static_cast<char>(high * 16 + low));
    }
    return raw;
}

// The whole text as a decimal 32-bit integer, with an optional minus sign and nothing else.
bool parseSessionId(const std::string& text, int& value)
{
    const char* const end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && last == end;
}

// Wipes the password verifier of the record when it goes out of scope.
struct VerifierWipe
{
    qelt::data::User& user;

    ~VerifierWipe()
    {
        if (!user.has_user_security_descriptor())
            return;
        std::string* const verifier = user.mutable_user_security_descriptor()->mutable_password();
        OPENSSL_cleanse(verifier->data(), verifier->size());
    }
};

// Checks the whole logon reply before anything is installed, then installs the session key, the
// session date, the session id and the user's record together.
LogonOutcome installSession(const std::string& payload)
{
    qelt::data::AuthenticateUserReply reply;
    if (!reply.ParseFromString(payload)) {
        qWarning("ServerComponent: the logon reply does not parse!");
        return LogonOutcome::Refused;
    }
    if (!reply.user_name_found() || !reply.user_password_decoded() || !reply.user_session_inserted())
        return LogonOutcome::NotGranted;

    ClientAuthenticationContext* const context = ClientAuthenticationContext::instance();
    qelt::data::User user;
    // The registry keeps the one copy of the password verifier; this record's goes with it.
    const VerifierWipe wipeVerifier {user};
    AuthCode code = AUTH_CODE_DECRYPT_ERROR;
    try {
        code = context->decryptReply(reply, user);
    } catch (const std::exception& error) {
        qWarning("ServerComponent: %s", error.what());
    }
    if (code != AUTH_CODE_SUCCESS) {
        context->clearSecrets();
        return LogonOutcome::Refused;
    }

    std::string hexKey = context->getDecryptedServerEncryptionKey();
    const std::string::size_type hexKeyLen = ClientAuthenticationContext::SessionKeyTextLength;
    QELT_ASSERT(hexKeyLen == hexKey.size());
    std::string unhexRawKey = unhexSessionKey(hexKey);
    OPENSSL_cleanse(hexKey.data(), hexKey.size());
    context->clearSecrets();
    if (hexKeyLen == hexKey.size())
        QELT_ASSERT(AES_EKEY_BLOCK_SIZE == unhexRawKey.size());

    const std::string sessionIdText = context->getDecryptedServerSessionId();
    int sessionId = 0;
    const bool sessionIdIsDecimal = parseSessionId(sessionIdText, sessionId);
    QELT_ASSERT(sessionIdIsDecimal);

    if (unhexRawKey.size() != AES_EKEY_BLOCK_SIZE || !sessionIdIsDecimal) {
        OPENSSL_cleanse(unhexRawKey.data(), unhexRawKey.size());
        return LogonOutcome::Refused;
    }

    std::memcpy(Cryptographer::instance()->getEkey(), unhexRawKey.data(), AES_EKEY_BLOCK_SIZE);
    OPENSSL_cleanse(unhexRawKey.data(), unhexRawKey.size());
    MessageDispatcher::setSessionCreationDate(context->getDecryptedServerTimestamp());
    MessageDispatcher::setSessionId(sessionId);
    Registry::instance()->setUser(user);
    return LogonOutcome::Installed;
}

} // namespace

ServerComponent::ServerComponent(QObject* parent)
    : AbstractServerComponent(parent)
{ }

ServerComponent::~ServerComponent() = default;

bool ServerComponent::forwards(common::Opcode majorOpcode)
{
    // Every code below 3, negative ones included, wraps to a large number.
    const unsigned int n = static_cast<unsigned int>(majorOpcode) - 3u;
    return n <= 61u
        && (((m_ForwardingMask >> n) & 1u) || majorOpcode == common::opcode::AuthenticateUser
            || majorOpcode == common::opcode::UpdateMessage);
}

void ServerComponent::receiveRequest(
    common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request)
{
    RequestReceipt* const receipt = RequestReceipt::claim(majorOpcode, minorOpcode, request);
    if (!forwards(majorOpcode)) {
        if (receipt)
            receipt->setFate(RequestReceipt::Fate::Refused);
        return;
    }
    // Every request to the server carries its continuation, whose receipt the sender scopes
    // around its emit. One without (a sender that would wait for its reply) is a programming
    // error: it is refused at once, never waited for.
    QELT_ASSERT(receipt);
    if (!receipt) {
        deliver(majorOpcode, minorOpcode, request, common::noreply::Major, common::noreply::NotSent,
            std::string());
        return;
    }
    receipt->setFate(start(majorOpcode, minorOpcode, request, *receipt) ? RequestReceipt::Fate::Started
                                                                        : RequestReceipt::Fate::Refused);
}

bool ServerComponent::mayGo(common::Opcode majorOpcode)
{
    // A window that closes after the logoff has nothing left to ask for.
    if (majorOpcode == common::opcode::AuthenticateUser)
        m_sessionOver = false;
    else if (m_sessionOver)
        return false;
    else if (majorOpcode == common::opcode::TerminateSession && !Cryptographer::instance()->isClear())
        m_sessionOver = true;
    return true;
}

bool ServerComponent::start(common::Opcode majorOpcode, common::Opcode minorOpcode,
    const std::string& request, RequestReceipt& receipt)
{
    if (!mayGo(majorOpcode))
        return false;
    std::string sent = request;
    if (majorOpcode == common::opcode::UpdateMessage && !restamped(request, sent))
        return false;
    if (majorOpcode == common::opcode::InsertMessageUser)
        leaveOutNames(request, sent);
    // The news is told from the request as the sender asked it only where the server gets less.
    std::string asked = majorOpcode == common::opcode::InsertMessageUser ? request : std::string();
    const QPointer<ServerComponent> gateway(this);
    const int ticket = receipt.ticket();
    const std::shared_ptr<ExchangeFlight> flight = ExchangeFlight::start(
        majorOpcode, minorOpcode, sent,
        [gateway, majorOpcode, minorOpcode, sent, asked = std::move(asked), ticket](
            ExchangeFlight::Outcome& outcome) {
            if (gateway)
                gateway->landed(
                    majorOpcode, minorOpcode, sent, asked.empty() ? sent : asked, ticket, outcome);
            else
                RequestReceipt::answer(ticket, {common::noreply::Major, common::noreply::Unknown, {}, false, nullptr});
        },
        [majorOpcode](const std::string& reply) { return replyverdict::parse(majorOpcode, reply); });
    // A refusal that ends the session goes down the bus first, where the audit router records it.
    if (majorOpcode != common::opcode::AuthenticateUser)
        flight->setSessionRefusalHandledByCaller();
    // A write's reply that comes after the user's Cancel still tells the window what was done.
    if (replyverdict::writes(majorOpcode))
        flight->setAwaitsReplyAfterCancel();
    receipt.setAction(flight->action());
    receipt.setGiveUp([sent = std::weak_ptr<ExchangeFlight>(flight)] {
        if (const std::shared_ptr<ExchangeFlight> exchange = sent.lock(); exchange && !exchange->landed())
            exchange->giveUp();
    });
    return true;
}

void ServerComponent::landed(common::Opcode majorOpcode, common::Opcode minorOpcode,
    const std::string& request, const std::string& asked, int ticket, ExchangeFlight::Outcome& outcome)
{
    common::Ercode majorErcode = outcome.noReplyMajorErcode();
    common::Ercode minorErcode = outcome.noReplyMinorErcode();
    // The reply is handed on, never copied: the bus reads it in place and the sender takes it.
    std::string reply;
    if (outcome.replied) {
        majorErcode = outcome.majorErcode;
        minorErcode = outcome.minorErcode;
        reply = std::move(outcome.reply);
        if (majorOpcode == common::opcode::AuthenticateUser && majorErcode == 0 && minorErcode == 0
            && installSession(reply) == LogonOutcome::Refused) {
            majorErcode = m_InstallFailedMajorErcode;
            minorErcode = m_InstallFailedMinorErcode;
        }
    }
    // Asked of a session that ended before it landed: nobody hears of it, and the sender's ledger
    // forgets it.
    if (outcome.afterSessionEnd && !outcome.endsSession) {
        RequestReceipt::answer(ticket, {majorErcode, minorErcode, std::move(reply), outcome.read, outcome.parsed});
        return;
    }
    const QPointer<ServerComponent> gateway(this);
    deliver(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply);
    if (outcome.endsSession) {
        // The server no longer knows the session the client holds. The refusal was recorded on
        // its way down the bus; the console ends the session before the sender hears of it, so
        // that the console's is the one word said of it.
        if (gateway)
            emit deliverEvent(bus::SessionEndedEvent, majorOpcode, std::string());
        RequestReceipt::answer(ticket, {majorErcode, minorErcode, std::move(reply), outcome.read, outcome.parsed});
        return;
    }
    // What a write did is read from its reply before the sender takes the reply.
    std::optional<RecordNotice> notice;
    if (outcome.replied && majorErcode == 0 && minorErcode == 0)
        notice = RecordNotice::ofWrite(majorOpcode, asked, reply);
    // The window that asked acts on its own answer before the others hear what its write did.
    RequestReceipt::answer(ticket, {majorErcode, minorErcode, std::move(reply), outcome.read, outcome.parsed});
    if (!gateway || !outcome.replied)
        return;
    if (notice)
        tellNews(*notice);
}

void ServerComponent::tellNews(const RecordNotice& notice)
{
    // What a window reads on hearing the news (a row's names again) follows a result already
    // shown: it is no part of the action whose write brought the news.
    const ExchangeFlight::FollowUpScope followUp;
    emit deliverEvent(notice.event(), int(notice.ids.kind), notice.payload());
}

void ServerComponent::leaveOutNames(const std::string& request, std::string& sent)
{
    // A request that does not parse goes as it stands, for the server to refuse.
    qelt::data::InsertMessageUserRequest insert;
    if (!insert.ParseFromString(request) || !insert.message().has_message_recipient())
        return;
    insert.mutable_message()->clear_message_recipient();
    std::string without;
    if (insert.SerializeToString(&without))
        sent = std::move(without);
}

bool ServerComponent::restamped(const std::string& request, std::string& stamped)
{
    qelt::data::UpdateMessageRequest update;
    if (!update.ParseFromString(request))
        return false;
    const DbTimestamp now(boost::posix_time::microsec_clock::universal_time());
    update.mutable_message()->set_message_modification_date(now.toDbString());
    return update.SerializeToString(&stamped);
}
