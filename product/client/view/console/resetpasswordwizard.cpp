/*
 * Puts the four pages of the password change together in one window; the pages do the work and
 * share data through wizard fields.
 */
#include "resetpasswordwizard.h"

#include "resetpasswordauthenticatewizardpage.h"
#include "resetpasswordconfirmationwizardpage.h"
#include "resetpasswordintroductionwizardpage.h"
#include "resetpasswordreinitializewizardpage.h"

#include "gui/itemicons.h"

#include <QIcon>

ResetPasswordWizard::ResetPasswordWizard(QWidget* parent)
    : QWizard(parent)
{
    setWindowTitle(tr("ResetPasswordWizardTitle"));
    setWindowIcon(itemicons::icon(QStringLiteral(":icons/32x32/password_field.png")));
    setMinimumSize(640, 480);
    setWizardStyle(QWizard::ModernStyle);
    setOption(QWizard::NoCancelButtonOnLastPage);
    // Pages follow one another in the order they are added: the current password is checked before
    // a new one is asked for, and the summary comes last.
    addPage(new ResetPasswordIntroductionWizardPage(this));
    addPage(new ResetPasswordAuthenticateWizardPage(this));
    addPage(new ResetPasswordReinitializeWizardPage(this));
    addPage(new ResetPasswordConfirmationWizardPage(this));
}

ResetPasswordWizard::~ResetPasswordWizard() = default;
