#include "createkeyintroductionwizardpage.h"

#include <QPixmap>

// Fills the opening page of a create-key wizard: the derived page supplies the texts and a bare
// picture name, while the logo is fixed here.
CreateKeyIntroductionWizardPage::CreateKeyIntroductionWizardPage(
    QWidget* parent, const QString& title, const QString& subTitle, const char* watermark)
    : QWizardPage(parent)
{
    setTitle(title);
    setSubTitle(subTitle);
    // For example, "magic_wand_folder_key.png" becomes ":icons/256x256/magic_wand_folder_key.png".
    setPixmap(
        QWizard::WatermarkPixmap, QPixmap(QStringLiteral(":icons/256x256/") + QLatin1String(watermark)));
    setPixmap(QWizard::LogoPixmap, QPixmap(QStringLiteral(":icons/32x32/key_add.png")));
}

CreateKeyIntroductionWizardPage::~CreateKeyIntroductionWizardPage() = default;
