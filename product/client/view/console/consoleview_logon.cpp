// The console's logon: the logon dialog, the logon request and what its answer tells, the logged-on
// mode and the user's dictionary read once the session is installed.

#include "consoleview.h"

#include "logondialog.h"
#include "logonkeysmessage.h"
#include "secrettext_p.h"
#include "client/view/serverreply_p.h"
#include "gui/window/answer.h"

#include "core/lib/registry.h"
#include "core/lib/timezonedatabase.h"
#include "gui/editor/editorpreparation.h"
#include "gui/linguist.h"
#include "gui/replyreason.h"
#include "gui/settings.h"
#include "gui/spellchecker.h"
#include "gui/utils.h"
#include "gui/window/modalrun.h"
#include "gui/window/directexchange.h"
#include "gui/window/requestledger.h"
#include "network/exchangeflight.h"
#include "network/messagedispatcher.h"
#include "security/authcode.h"
#include "security/clientauthenticationcontext.h"
#include "security/cryptographer.h"

#include "authenticateuserreply3.pb.h"
#include "authenticateuserrequest3.pb.h"
#include "dictionary3.pb.h"
#include "opcode.h"
#include "tag.h"
#include "selectdictionaryreply3.pb.h"
#include "selectdictionaryrequest3.pb.h"
#include "user3.pb.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>

#include <hunspell/hunspell.hxx>

#include <optional>
#include <utility>

namespace {

constexpr int StatusTimeout = 10000;
// How long after the console shows the user logged on the editors' first-use work starts: after
// the console's paint, which it must not delay, and well before the user can open an editor.
constexpr int EditorPreparationDelayMs = 250;
// The outcomes whose boxes explain a refused logon flag, and the one of a granted logon whose
// session the gateway could not install.
constexpr common::Ercode BadPasswordOutcome = 63;
constexpr common::Ercode InsertSessionOutcome = 82;
constexpr common::Ercode InstallFailedOutcome = 80;
constexpr common::Ercode NoUserFoundOutcome = 90;

} // namespace

bool ConsoleView::logOn()
{
    // One logon at a time: its dialog is open, or its request is on its way.
    if (m_logonDialog)
        return false;
    // While the user types, the keys and the cryptographic library get ready, and the spelling
    // dictionary is read, each on a thread of its own, and the exchanges' own machinery is made:
    // the logon itself then costs no more than any later one would, and the dictionary download
    // after it finds the engine built.
    ClientAuthenticationContext::prepare();
    SpellChecker::instance()->prepare();
    ExchangeFlight::prepare();
    m_logonDialog = std::make_unique<LogonDialog>(this);
    if (m_endedSession) {
        m_logonDialog->offerSession(m_endedSession->userName, m_endedSession->serverName,
            m_endedSession->serverPort, m_endedSession->defaultTimeZone);
    }
    return askForLogon();
}

bool ConsoleView::askForLogon()
{
    if (modal::exec(*m_logonDialog) != QDialog::Accepted) {
        m_logonDialog.reset();
        return false;
    }
    const QString userName = m_logonDialog->getUserName();
    QString userPassword = m_logonDialog->getUserPassword();
    m_logonDialog->clearUserPassword();
    const bool sent = logOnWithNamePassword(userName, userPassword, m_logonDialog->getServerName(),
        m_logonDialog->getServerPort(), m_logonDialog->getDefaultTimeZone());
    secrettext::wipe(userPassword);
    // A logon that could not even be sent would fail the same way again: only one whose answer
    // came asks again (logonAnswered).
    if (!sent)
        m_logonDialog.reset();
    return sent;
}

bool ConsoleView::logOnWithNamePassword(const QString& userName, const QString& userPassword,
    const QString& serverName, int serverPort, const QString& defaultTimeZone)
{
    // What another user left unsaved is never shown to this one.
    if (!leaveWindowsOfAnotherOwner(userName, serverName, serverPort))
        return false;
    Registry::instance()->clear();
    Cryptographer::instance()->clear();
    m_logonUserName = userName;
    MessageDispatcher::setServerName(serverName.toStdString());
    MessageDispatcher::setServerPort(serverPort);
    TimeZoneDatabase::instance()->setDefaultTimeZone(defaultTimeZone.toStdString());

    const Cryptographer* const cryptographer = Cryptographer::instance();
    ClientAuthenticationContext* const context = ClientAuthenticationContext::instance();
    // A client without both keys can neither seal the request nor read the reply: nothing is sent.
    if (context->keyState() != ClientAuthenticationContext::KeyState::Loaded) {
        tellLogonKeysMissing();
        return false;
    }
    std::string password = secrettext::utf8(userPassword);
    std::string passwordHash = cryptographer->hashPassword(password);
    secrettext::wipe(password);
    context->setUserNameHash(cryptographer->hashUserName(userName.toStdString()));
    context->setUserPasswordHash(passwordHash);
    secrettext::wipe(passwordHash);

    qelt::data::AuthenticateUserRequest request;
    if (context->encryptRequest(request) != AUTH_CODE_SUCCESS)
        return false;
    std::string payload;
    if (!request.SerializeToString(&payload))
        return false;
    // The gateway installs the session the reply grants as the reply lands, before the answer
    // comes here.
    requests()
        .send<common::opcode::AuthenticateUser>(common::tag::Plain, payload)
        .then(this, [this](const Answer& answer) { logonAnswered(answer); });
    return true;
}

void ConsoleView::tellLogonKeysMissing()
{
    const QString text = logonkeys::message(*ClientAuthenticationContext::instance());
    if (!text.isEmpty())
        modal::critical(this, AbstractConsoleView::tr("AuthenticateUser"), text, QMessageBox::Ok);
}

void ConsoleView::logonAnswered(const Answer& answer)
{
    tellLogon(answer);
    if (getMode() == m_loggedOnMode) {
        m_logonDialog.reset();
        // The words of earlier sessions come after the caption, which does not wait for them.
        downloadDictionary();
        return;
    }
    // A logon from the dialog that was not granted asks again, with the user name kept.
    if (m_logonDialog) {
        m_logonDialog->prepareRetry();
        askForLogon();
    }
}

void ConsoleView::tellLogon(const Answer& answer)
{
    // No usable reply came back (the server cannot be reached), a refusal carries no flags, or
    // the gateway could not install the session it was granted: the flags of the payload mean
    // nothing then.
    const std::optional<common::Ercode> outcome = replyverdict::logonOutcome(answer.majorErcode, answer.judged);
    if (!outcome || (*outcome != 0 && answer.payload.empty()) || *outcome == InstallFailedOutcome) {
        tellLogonOutcome(answer.judged, answer.majorErcode, answer.minorErcode);
        return;
    }

    qelt::data::AuthenticateUserReply authenticateUserReply;
    if (!authenticateUserReply.ParseFromString(answer.payload)) {
        setWindowCaption(QStringLiteral("CannotParseReply."), QString(), QString());
        return;
    }
    // A refusal shows in the status line and, so that it cannot be missed, in the box of the
    // outcome that matches it.
    const auto refuse = [&](const QString& status, common::Ercode outcome) {
        m_statusBar->showMessage(status, StatusTimeout);
        tellLogonOutcome(answer.judged, outcome, 1);
    };
    if (!authenticateUserReply.user_name_found()) {
        refuse(tr("UserNameNotFound"), NoUserFoundOutcome);
        return;
    }
    if (!authenticateUserReply.user_password_decoded()) {
        refuse(tr("UserPasswordNotDecoded"), BadPasswordOutcome);
        return;
    }
    if (!authenticateUserReply.user_session_inserted()) {
        refuse(tr("UserSessionNotInserted"), InsertSessionOutcome);
        return;
    }

    // A granted logon counts only once the gateway has installed its session.
    const bool installed
        = !Cryptographer::instance()->isClear() && !Registry::instance()->getUserName().empty();
    if (*outcome == 0 && !installed) {
        tellLogonOutcome(answer.judged, InstallFailedOutcome, 1);
        return;
    }
    tellLogonOutcome(answer.judged, answer.majorErcode, answer.minorErcode);
    if (*outcome == 0)
        enterLoggedOnMode();
}

void ConsoleView::enterLoggedOnMode()
{
    const QString serverName = QString::fromStdString(MessageDispatcher::getServerName());
    // The logon sets every name field, empty ones included, so the name is made from the names
    // that are not empty: a user without a middle name is "First Last".
    const qelt::data::User& user = Registry::instance()->getUser();
    const QString userName
        = utils::GetFullName(user.user_first_name(), user.user_middle_name(), user.user_last_name());
    setWindowCaption(tr("ConsoleViewWindowTitle"), serverName, userName);
    QDir::setSearchPaths(QStringLiteral("pictures"), Settings().getPictureSearchPaths());
    setMode(m_loggedOnMode);
    m_endedSession.reset();
    ++m_session;
    // The user's first editor or reader builds what every later one finds built: that is built
    // now, once the console shows him logged on and before he can have opened one.
    editorpreparation::prepareInTurns(this, EditorPreparationDelayMs,
        [this, session = m_session] { return session == m_session && getMode() == m_loggedOnMode; });
}

void ConsoleView::downloadDictionary()
{
    if (!SpellChecker::instance()->getSpellChecker())
        return;
    qelt::data::SelectDictionaryRequest request;
    request.set_dictionary_user_id(Registry::instance()->getUser().user_id());
    // The console shows the user logged on already: his words follow the logon, outside it, so
    // that its waiting dialog goes with the caption and nothing he does next waits for them.
    const ExchangeFlight::FollowUpScope followUp;
    directexchange::send(request).then(
        this, [this, session = m_session](const Typed<qelt::data::SelectDictionaryReply>& answer) {
            // Words of a session that ended meanwhile have no engine to go into.
            Hunspell* const hunspell = SpellChecker::instance()->getSpellChecker();
            if (session != m_session || getMode() != m_loggedOnMode || !hunspell)
                return;
            const auto* reply = answer.reply();
            if (!answer.done() || !reply) {
                // The editors then mark his own words as misspelt: he is told why.
                m_statusBar->showMessage(tr("DictionaryNotRead")
                        .arg(answer.done() ? replyreason::unreadableReply() : answer.whyNotDone()));
                return;
            }
            // Words of earlier sessions go into the engine only; they are not sent back at logoff.
            for (const qelt::data::Dictionary& entry : reply->dictionary())
                hunspell->add(entry.dictionary_word());
        });
}
