/*
 * Assembles the password reset wizard from four pages, each created with the wizard as its parent.
 */
#include "client/view/resetpasswordwizard.h"

#include "client/view/resetpasswordauthenticatewizardpage.h"
#include "client/view/resetpasswordconfirmationwizardpage.h"
#include "client/view/resetpasswordintroductionwizardpage.h"
#include "client/view/resetpasswordreinitializewizardpage.h"

#include <QIcon>

ResetPasswordWizard::ResetPasswordWizard(QWidget* parent)
    : QWizard(parent)
{
    setWindowTitle(tr("ResetPasswordWizardTitle"));
    setWindowIcon(QIcon(QStringLiteral(":icons/32x32/password_field.png")));
    setMinimumSize(640, 480);
    setWizardStyle(QWizard::ModernStyle);
    setOption(QWizard::NoCancelButtonOnLastPage);
    // addPage() numbers the pages 0 to 3 in call order, and QWizard by default moves to the next
    // higher id, so reordering these calls reorders the steps.
    addPage(new ResetPasswordIntroductionWizardPage(this));
    addPage(new ResetPasswordAuthenticateWizardPage(this));
    addPage(new ResetPasswordReinitializeWizardPage(this));
    addPage(new ResetPasswordConfirmationWizardPage(this));
}

ResetPasswordWizard::~ResetPasswordWizard() = default;
