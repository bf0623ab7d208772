/*
 * Greets the user with a title, a subtitle and two pictures; it takes no input and leaves
 * completeness, validation and page order to QWizardPage.
 */
#include "restoredocumentintroductionwizardpage.h"

#include "gui/itemicons.h"

#include <QPixmap>

RestoreDocumentIntroductionWizardPage::RestoreDocumentIntroductionWizardPage(QWidget* parent)
    : QWizardPage(parent)
{
    setTitle(tr("RestoreDocumentIntroductionWizardPageTitle"));
    setSubTitle(tr("RestoreDocumentIntroductionWizardPageSubTitle"));
    // Pixmaps set here apply to this page alone, in place of the wizard's own.
    setPixmap(QWizard::WatermarkPixmap, QPixmap(QStringLiteral(":icons/256x256/magic_wand_recycle.png")));
    setPixmap(QWizard::LogoPixmap, itemicons::pixmap(QStringLiteral(":icons/32x32/recycle.png")));
}

RestoreDocumentIntroductionWizardPage::~RestoreDocumentIntroductionWizardPage() = default;
