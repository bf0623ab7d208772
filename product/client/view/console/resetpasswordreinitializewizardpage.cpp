/*
 * Takes a new password, rates it while it is typed and sends its verifier to the server. Each
 * change of the text runs newPasswordTextChanged, which updates the rule labels, the light and
 * whether the confirmation can be typed. Commit runs validatePage, which checks everything again,
 * starts the update and keeps the wizard on this page. The answer arrives later: on success the
 * registry gets the new verifier, and passwordTaken clears the input and moves the wizard on,
 * which calls validatePage a second time. On failure the page stays as it was, with a warning.
 */
#include "resetpasswordreinitializewizardpage.h"

#include "secrettext_p.h"

#include "core/lib/registry.h"
#include "gui/itemicons.h"
#include "gui/rulelabel.h"
#include "gui/replyreason.h"
#include "gui/window/modalrun.h"
#include "gui/window/directexchange.h"
#include "security/cryptographer.h"

#include "opcode.h"
#include "tag.h"
#include "securitydescriptor3.pb.h"
#include "updateuserreply3.pb.h"
#include "updateuserrequest3.pb.h"
#include "user3.pb.h"

#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QCoreApplication>
#include <QMessageBox>
#include <QWizard>
#include <QPixmap>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <openssl/crypto.h>

#include <exception>
#include <memory>
#include <string>

namespace {

// Counted in UTF-16 code units, as QString::size() does, so a character outside the basic plane
// counts as two.
constexpr int MinimumLength = 6;
constexpr int RequiredClasses = 3;

const char* const RedLight = ":icons/32x32/trafficlight_red.png";
const char* const YellowLight = ":icons/32x32/trafficlight_yellow.png";
const char* const GreenLight = ":icons/32x32/trafficlight_green.png";

// The printable ASCII punctuation but the double quote and the apostrophe.
bool isSymbol(QChar c)
{
    // The range leaves out the space (32) and everything above 126. A letter such as é (233) is
    // thus no symbol, and as the patterns in classesOf are ASCII too, it adds to the length but to
    // no class.
    const char16_t u = c.unicode();
    return (u >= 33 && u <= 126) && u != 34 && u != 39 && !(u >= '0' && u <= '9') && !(u >= 'A' && u <= 'Z')
        && !(u >= 'a' && u <= 'z');
}

struct Classes
{
    bool lowercase = false;
    bool uppercase = false;
    bool number = false;
    bool symbol = false;

    // Each flag counts as 0 or 1, so the result runs from 0 to 4: "Abc1" gives 3.
    int count() const { return int(lowercase) + int(uppercase) + int(number) + int(symbol); }
};

Classes classesOf(const QString& text)
{
    // Static, so that the patterns are built once and not again at each keystroke.
    static const QRegularExpression lowercase(QStringLiteral("[a-z]"));
    static const QRegularExpression uppercase(QStringLiteral("[A-Z]"));
    static const QRegularExpression number(QStringLiteral("[0-9]"));
    Classes classes;
    classes.lowercase = text.contains(lowercase);
    classes.uppercase = text.contains(uppercase);
    classes.number = text.contains(number);
    for (const QChar c : text) {
        if (isSymbol(c)) {
            classes.symbol = true;
            break;
        }
    }
    return classes;
}

} // namespace

ResetPasswordReinitializeWizardPage::ResetPasswordReinitializeWizardPage(QWidget* parent)
    : QWizardPage(parent)
    , m_requirementsGroupBox(new QGroupBox(tr("PasswordRequirements"), this))
    , m_lengthRule(new RuleLabel(tr("PasswordLengthRequirement"), m_requirementsGroupBox))
    , m_lowercaseRule(new RuleLabel(tr("PasswordLowercaseRequirement"), m_requirementsGroupBox))
    , m_uppercaseRule(new RuleLabel(tr("PasswordUppercaseRequirement"), m_requirementsGroupBox))
    , m_numberRule(new RuleLabel(tr("PasswordNumberRequirement"), m_requirementsGroupBox))
    , m_symbolRule(new RuleLabel(tr("PasswordSymbolRequirement"), m_requirementsGroupBox))
    , m_line(new QFrame(this))
    , m_enterNewPasswordLabel(new QLabel(tr("EnterNewPassword"), this))
    , m_enterNewPasswordLineEdit(new QLineEdit(this))
    , m_confirmNewPasswordLabel(new QLabel(tr("ConfirmNewPassword"), this))
    , m_confirmNewPasswordLineEdit(new QLineEdit(this))
{
    setTitle(tr("ResetPasswordReinitializeWizardPageTitle"));
    setSubTitle(tr("ResetPasswordReinitializeWizardPageSubTitle"));
    // Turns Next into Commit, and the user cannot come back here from the page that follows. This
    // fits a change the server has already made.
    setCommitPage(true);
    setLight(Light::Red);

    m_lengthRule->setObjectName(QStringLiteral("lengthRule"));
    m_lowercaseRule->setObjectName(QStringLiteral("lowercaseRule"));
    m_uppercaseRule->setObjectName(QStringLiteral("uppercaseRule"));
    m_numberRule->setObjectName(QStringLiteral("numberRule"));
    m_symbolRule->setObjectName(QStringLiteral("symbolRule"));
    m_enterNewPasswordLineEdit->setObjectName(QStringLiteral("enterNewPasswordLineEdit"));
    m_confirmNewPasswordLineEdit->setObjectName(QStringLiteral("confirmNewPasswordLineEdit"));

    // Only the program marks the requirements met: they are read, never changed.
    auto* requirementsLayout = new QVBoxLayout(m_requirementsGroupBox);
    for (RuleLabel* rule : rules())
        requirementsLayout->addWidget(rule);

    m_line->setFrameShape(QFrame::HLine);
    m_line->setFrameShadow(QFrame::Sunken);
    m_line->setMinimumHeight(10);

    m_enterNewPasswordLineEdit->setEchoMode(QLineEdit::Password);
    m_confirmNewPasswordLineEdit->setEchoMode(QLineEdit::Password);
    // Stays disabled until newPasswordTextChanged finds the new password good enough.
    m_confirmNewPasswordLineEdit->setEnabled(false);
    m_enterNewPasswordLabel->setBuddy(m_enterNewPasswordLineEdit);
    m_confirmNewPasswordLabel->setBuddy(m_confirmNewPasswordLineEdit);

    auto* formLayout = new QFormLayout;
    formLayout->addRow(m_enterNewPasswordLabel, m_enterNewPasswordLineEdit);
    formLayout->addRow(m_confirmNewPasswordLabel, m_confirmNewPasswordLineEdit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_requirementsGroupBox);
    layout->addWidget(m_line);
    layout->addLayout(formLayout);

    // The wizard knows no default property for a RuleLabel, so the property and its change signal
    // are named here. The summary page reads these fields by the same names.
    registerField(
        QStringLiteral("passwordLowercaseRequirement"), m_lowercaseRule, "met", SIGNAL(metChanged(bool)));
    registerField(
        QStringLiteral("passwordUppercaseRequirement"), m_uppercaseRule, "met", SIGNAL(metChanged(bool)));
    registerField(QStringLiteral("passwordNumberRequirement"), m_numberRule, "met", SIGNAL(metChanged(bool)));
    registerField(QStringLiteral("passwordSymbolRequirement"), m_symbolRule, "met", SIGNAL(metChanged(bool)));
    registerField(QStringLiteral("enterNewPassword"), m_enterNewPasswordLineEdit);
    registerField(QStringLiteral("confirmNewPassword"), m_confirmNewPasswordLineEdit);
    registerField(QStringLiteral("newPasswordLength"), this, "newPasswordLength");

    connect(m_enterNewPasswordLineEdit, &QLineEdit::textChanged, this,
        &ResetPasswordReinitializeWizardPage::newPasswordTextChanged);
}

ResetPasswordReinitializeWizardPage::~ResetPasswordReinitializeWizardPage()
{
    // Clearing the text could otherwise run newPasswordTextChanged on a page that is being
    // destroyed.
    m_enterNewPasswordLineEdit->blockSignals(true);
    secrettext::clear(m_enterNewPasswordLineEdit);
    secrettext::clear(m_confirmNewPasswordLineEdit);
}

// Runs when the last shared pointer lets go: that of validatePage or the one held by the
// continuation in updateUserPassword, whichever lasts longer.
ResetPasswordReinitializeWizardPage::HeldSecret::~HeldSecret()
{
    secrettext::wipe(secret);
}

int ResetPasswordReinitializeWizardPage::newPasswordLength() const
{
    return m_newPasswordLength;
}

void ResetPasswordReinitializeWizardPage::initializePage()
{
    // The rules and the light are reset by hand, because clearing a line edit that is already
    // empty emits no textChanged.
    for (RuleLabel* rule : rules())
        rule->setMet(false);
    m_newPasswordLength = 0;
    secrettext::clear(m_enterNewPasswordLineEdit);
    disableConfirmation();
    setLight(Light::Red);
}

void ResetPasswordReinitializeWizardPage::newPasswordTextChanged(const QString& text)
{
    if (text.isEmpty()) {
        for (RuleLabel* rule : rules())
            rule->setMet(false);
        disableConfirmation();
        setLight(Light::Red);
        return;
    }

    const bool longEnough = text.size() >= MinimumLength;
    const Classes classes = classesOf(text);
    m_lengthRule->setMet(longEnough);
    m_lowercaseRule->setMet(classes.lowercase);
    m_uppercaseRule->setMet(classes.uppercase);
    m_numberRule->setMet(classes.number);
    m_symbolRule->setMet(classes.symbol);

    // Below three classes every class is required; from three on, the missing ones are optional.
    const int n = classes.count();
    const bool optional = n >= RequiredClasses;
    // With three classes only the missing one is optional: for "Abcde1" that is the symbol. With
    // all four, as in "Abcd1!", each is marked optional, since any one could go and three would
    // remain.
    m_lowercaseRule->setText(optional && (n == 4 || !classes.lowercase)
            ? tr("PasswordLowercaseRequirementOptional")
            : tr("PasswordLowercaseRequirement"));
    m_uppercaseRule->setText(optional && (n == 4 || !classes.uppercase)
            ? tr("PasswordUppercaseRequirementOptional")
            : tr("PasswordUppercaseRequirement"));
    m_numberRule->setText(optional && (n == 4 || !classes.number) ? tr("PasswordNumberRequirementOptional")
                                                                  : tr("PasswordNumberRequirement"));
    m_symbolRule->setText(optional && (n == 4 || !classes.symbol) ? tr("PasswordSymbolRequirementOptional")
                                                                  : tr("PasswordSymbolRequirement"));

    // Length comes first: "Ab1" has three classes but stays red, while "abcdeF" is long enough
    // and, with two classes, yellow.
    if (!longEnough) {
        disableConfirmation();
        setLight(Light::Red);
    } else if (!optional) {
        disableConfirmation();
        setLight(Light::Yellow);
    } else {
        // Text already typed here is kept while the new password changes but stays green, so the
        // two may differ until validatePage compares them.
        m_confirmNewPasswordLineEdit->setEnabled(true);
        setLight(Light::Green);
    }
}

// Returns true only after the server has accepted the password. The first call starts the update
// and returns false; the call that passes comes from next() in passwordTaken.
bool ResetPasswordReinitializeWizardPage::validatePage()
{
    // The server took the new password: the wizard goes on (passwordTaken).
    if (m_taken)
        return true;
    // One update at a time: Commit does nothing while the last one is on its way.
    if (m_updating)
        return false;
    QString newPassword = m_enterNewPasswordLineEdit->text();
    QString confirmation = m_confirmNewPasswordLineEdit->text();
    if (newPassword.isEmpty()) {
        warn(tr("EnterNewPasswordEmptyWarning"));
        return false;
    }
    // The logon trims what is typed, so such a password could never be used to log on.
    if (newPassword != newPassword.trimmed()) {
        warn(tr("NewPasswordHasSurroundingBlanksWarning"));
        return false;
    }
    // The light does not disable Commit, so the length and the classes are checked again here.
    if (newPassword.size() < MinimumLength) {
        warn(tr("NewPasswordFailsLengthRequirementWarning"));
        return false;
    }
    if (classesOf(newPassword).count() < RequiredClasses) {
        warn(tr("NewPasswordFailsOptionalRequirementsWarning"));
        return false;
    }

    const Cryptographer* const cryptographer = Cryptographer::instance();
    std::string plain = secrettext::utf8(newPassword);
    std::string hash = cryptographer->hashPassword(plain);
    secrettext::wipe(plain);
    bool sameAsCurrent = false;
    // Compares the new password with the verifier in force. If that verifier cannot be read, the
    // question stays open and the change is refused.
    try {
        sameAsCurrent = cryptographer->decodePassword(hash, Registry::instance()->getUserPassword());
    } catch (const std::exception&) {
        // A std::string does not overwrite its bytes when it goes, so each return between
        // hashPassword and encodePassword has to wipe the hash itself.
        secrettext::wipe(hash);
        warn(tr("PasswordCannotBeVerifiedWarning"));
        return false;
    }
    if (sameAsCurrent) {
        secrettext::wipe(hash);
        warn(tr("NewPasswordCannotEqualCurrentPasswordWarning"));
        return false;
    }
    if (confirmation.isEmpty()) {
        secrettext::wipe(hash);
        warn(tr("ConfirmNewPasswordEmptyWarning"));
        return false;
    }
    if (confirmation != newPassword) {
        secrettext::wipe(hash);
        warn(tr("NewPasswordNotConfirmedWarning"));
        return false;
    }

    // The verifier is held until the server answered, and overwritten then, or when the answer
    // finds no page to come to.
    const auto verifier = std::make_shared<HeldSecret>();
    // Makes the form that the registry and the server are given, the one decodePassword checks a
    // hash against.
    verifier->secret = cryptographer->encodePassword(hash);
    secrettext::wipe(hash);
    // Has to be read before newPassword is wiped.
    const int length = static_cast<int>(newPassword.size());
    secrettext::wipe(newPassword);
    secrettext::wipe(confirmation);
    // The line edits still hold their text, so after a failed update the user can commit again
    // without retyping.
    updateUserPassword(verifier, length);
    // The wizard goes on once the server took the password.
    return false;
}

void ResetPasswordReinitializeWizardPage::updateUserPassword(
    const std::shared_ptr<HeldSecret>& verifier, int length)
{
    qelt::data::UpdateUserRequest request;
    qelt::data::User* const user = request.mutable_user();
    // Only the user id and the new verifier are set in the record that is sent.
    user->set_user_id(Registry::instance()->getUser().user_id());
    user->mutable_user_security_descriptor()->set_password(verifier->secret);
    std::string payload;
    const bool serialized = request.SerializeToString(&payload);
    // The message has its own copy of the verifier. It is overwritten before Clear(), which
    // empties the field but does not promise to erase the bytes.
    secrettext::wipe(*user->mutable_user_security_descriptor()->mutable_password());
    request.Clear();
    if (!serialized) {
        // Set before the warning, because warn() words its text by this verdict whenever a reason
        // is given.
        m_verdict = replyverdict::Verdict::NotSent;
        warn(tr("PasswordNotChangedWarning"), replyreason::unserializableRequest());
        return;
    }

    // From here until the answer arrives, validatePage turns down a further Commit.
    m_updating = true;
    // The continuation captures its own share of the verifier, since validatePage returns and
    // drops its share while the request may still be on its way.
    directexchange::send<common::opcode::UpdateUser>(payload, common::tag::Plain)
        .then(this, [this, verifier, length](const Answer& answer) {
            // Reset ahead of both outcomes, so that Commit works again after a failure.
            m_updating = false;
            // A new password that went out without a reply may be the one the server holds now:
            // the judge calls it Unknown, and the user is told that nobody knows, not that it
            // was not changed.
            m_verdict = answer.verdict();
            if (!answer.done()) {
                warn(tr("PasswordNotChangedWarning"), answer.whyNotDone());
                return;
            }
            // Stored only once the server has accepted it, so the registry keeps the old verifier
            // after a failure. It comes before passwordTaken, which already moves the wizard on.
            Registry::instance()->setUserPassword(verifier->secret);
            passwordTaken(length);
        });
    // The serialized request contains the verifier too.
    secrettext::wipe(payload);
}

void ResetPasswordReinitializeWizardPage::passwordTaken(int length)
{
    // Nothing later needs what was typed: the line edits let go of it first, so that the copies
    // here are the last and are overwritten in place. The requirements keep their state.
    m_newPasswordLength = length;
    QString newPassword = m_enterNewPasswordLineEdit->text();
    QString confirmation = m_confirmNewPasswordLineEdit->text();
    {
        // Without the blocker, clearing would run newPasswordTextChanged with an empty text, which
        // marks all rules as not met, and the summary would list no character classes.
        const QSignalBlocker blocker(m_enterNewPasswordLineEdit);
        m_enterNewPasswordLineEdit->clear();
    }
    m_confirmNewPasswordLineEdit->clear();
    secrettext::wipe(newPassword);
    secrettext::wipe(confirmation);
    // Must be set before next(), which calls validatePage again: without it, that call would find
    // the line edit empty and warn instead of going on.
    m_taken = true;
    if (QWizard* const shownIn = wizard())
        shownIn->next();
}

QList<RuleLabel*> ResetPasswordReinitializeWizardPage::rules() const
{
    // The constructor lays the labels out in this order, and the resets run over the same list, so
    // a rule left out here would be neither shown in the box nor reset.
    return {m_lengthRule, m_lowercaseRule, m_uppercaseRule, m_numberRule, m_symbolRule};
}

void ResetPasswordReinitializeWizardPage::setLight(Light light)
{
    const char* path = RedLight;
    if (light == Light::Yellow)
        path = YellowLight;
    else if (light == Light::Green)
        path = GreenLight;
    setPixmap(QWizard::LogoPixmap, itemicons::pixmap(QLatin1String(path)));
}

// Also drops what was typed, so that a confirmation of an earlier password does not reappear when
// the field is enabled again.
void ResetPasswordReinitializeWizardPage::disableConfirmation()
{
    secrettext::clear(m_confirmNewPasswordLineEdit);
    m_confirmNewPasswordLineEdit->setEnabled(false);
}

void ResetPasswordReinitializeWizardPage::warn(const QString& text, const QString& reason)
{
    // A new password that went out without a reply may be in force: the box does not say that
    // it was not changed.
    const QString told = reason.isEmpty() ? text : replyverdict::toldAs(m_verdict, text);
    QMessageBox box(
        QMessageBox::Warning, tr("ResetPasswordReinitializeWizardPageTitle"), told, QMessageBox::Ok, this);
    box.setInformativeText(reason);
    modal::exec(box);
}
