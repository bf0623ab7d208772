/*
 * Asks for the user name and current password, and lets the wizard go on only if both match what
 * the registry holds for the logged-on user. The constructor builds the form and registers its two
 * fields. initializePage empties them when the page is entered, and validatePage compares hashes
 * on Next, warning about the first check that fails. The typed password is cleared once it has
 * been accepted, and again in the destructor.
 */
#include "resetpasswordauthenticatewizardpage.h"

#include "secrettext_p.h"

#include "core/lib/registry.h"
#include "gui/itemicons.h"
#include "gui/window/modalrun.h"
#include "security/cryptographer.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>

#include <openssl/crypto.h>

#include <exception>
#include <string>

ResetPasswordAuthenticateWizardPage::ResetPasswordAuthenticateWizardPage(QWidget* parent)
    : QWizardPage(parent)
    , m_userNameLabel(new QLabel(tr("UserName"), this))
    , m_userNameLineEdit(new QLineEdit(this))
    , m_currentPasswordLabel(new QLabel(tr("CurrentPassword"), this))
    , m_currentPasswordLineEdit(new QLineEdit(this))
{
    setTitle(tr("ResetPasswordAuthenticateWizardPageTitle"));
    setSubTitle(tr("ResetPasswordAuthenticateWizardPageSubTitle"));
    setPixmap(QWizard::LogoPixmap, itemicons::pixmap(QStringLiteral(":icons/32x32/password_field.png")));

    m_userNameLineEdit->setObjectName(QStringLiteral("userNameLineEdit"));
    m_currentPasswordLineEdit->setObjectName(QStringLiteral("currentPasswordLineEdit"));
    m_currentPasswordLineEdit->setEchoMode(QLineEdit::Password);
    m_userNameLabel->setBuddy(m_userNameLineEdit);
    m_currentPasswordLabel->setBuddy(m_currentPasswordLineEdit);

    auto* layout = new QFormLayout(this);
    layout->addRow(m_userNameLabel, m_userNameLineEdit);
    layout->addRow(m_currentPasswordLabel, m_currentPasswordLineEdit);

    // Neither field name ends in an asterisk, so the wizard does not treat them as mandatory: Next
    // stays enabled, and validatePage has to catch empty input itself.
    registerField(QStringLiteral("userName"), m_userNameLineEdit);
    registerField(QStringLiteral("currentPassword"), m_currentPasswordLineEdit);
}

ResetPasswordAuthenticateWizardPage::~ResetPasswordAuthenticateWizardPage()
{
    // The line edit is a child widget and is deleted only after this body has run, so the pointer
    // is still valid here.
    secrettext::clear(m_currentPasswordLineEdit);
}

void ResetPasswordAuthenticateWizardPage::initializePage()
{
    m_userNameLineEdit->clear();
    secrettext::clear(m_currentPasswordLineEdit);
}

bool ResetPasswordAuthenticateWizardPage::validatePage()
{
    const QString userName = m_userNameLineEdit->text();
    QString password = m_currentPasswordLineEdit->text();
    if (userName.isEmpty()) {
        warn(tr("UserNameEmptyWarning"));
        return false;
    }
    if (password.isEmpty()) {
        warn(tr("CurrentPasswordEmptyWarning"));
        return false;
    }

    const Cryptographer* const cryptographer = Cryptographer::instance();
    // The user name as typed: the logon trims it, so a blank around it is refused here.
    if (cryptographer->hashUserName(userName.toStdString()) != Registry::instance()->getUserName()) {
        warn(tr("InvalidUserNameWarning"));
        return false;
    }

    std::string plain = secrettext::utf8(password);
    std::string hash = cryptographer->hashPassword(plain);
    // A plain memset on a buffer that is not read again may be optimized away; OPENSSL_cleanse is
    // not.
    OPENSSL_cleanse(plain.data(), plain.size());
    bool matches = false;
    bool verified = true;
    try {
        // A failure is only noted in the flag, so that the hash is overwritten below whichever way
        // the check ends.
        matches = cryptographer->decodePassword(hash, Registry::instance()->getUserPassword());
    } catch (const std::exception&) {
        // The verifier held for the user is malformed; nothing typed can match it.
        verified = false;
    }
    OPENSSL_cleanse(hash.data(), hash.size());
    if (!verified) {
        warn(tr("PasswordCannotBeVerifiedWarning"));
        return false;
    }
    if (!matches) {
        warn(tr("InvalidPasswordWarning"));
        return false;
    }
    // Nothing later needs the current password.
    m_currentPasswordLineEdit->clear();
    // Comes after the line edit is cleared: QString shares its data between copies, and this one
    // should be the last holder when it is overwritten.
    secrettext::wipe(password);
    return true;
}

void ResetPasswordAuthenticateWizardPage::warn(const QString& text)
{
    modal::warning(this, title(), text, QMessageBox::Ok);
}
