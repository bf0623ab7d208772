/*
 * Sets up the opening page of the password wizard, which has a title, a subtitle and two pictures
 * but takes no input, registers no fields and so never holds the user up.
 */
#include "resetpasswordintroductionwizardpage.h"

#include "gui/itemicons.h"

#include <QPixmap>

ResetPasswordIntroductionWizardPage::ResetPasswordIntroductionWizardPage(QWidget* parent)
    : QWizardPage(parent)
{
    setTitle(tr("ResetPasswordIntroductionWizardPageTitle"));
    setSubTitle(tr("ResetPasswordIntroductionWizardPageSubTitle"));
    setPixmap(
        QWizard::WatermarkPixmap, QPixmap(QStringLiteral(":icons/256x256/magic_wand_password_field.png")));
    setPixmap(QWizard::LogoPixmap, itemicons::pixmap(QStringLiteral(":icons/32x32/password_field.png")));
}

ResetPasswordIntroductionWizardPage::~ResetPasswordIntroductionWizardPage() = default;
