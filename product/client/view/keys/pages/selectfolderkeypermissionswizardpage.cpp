#include "selectfolderkeypermissionswizardpage.h"

#include <QCheckBox>
#include <QPixmap>
#include <QVBoxLayout>

SelectFolderKeyPermissionsWizardPage::SelectFolderKeyPermissionsWizardPage(QWidget* parent)
    : QWizardPage(parent)
{
    setTitle(tr("SelectFolderKeyPermissionsWizardPageTitle"));
    setSubTitle(tr("SelectFolderKeyPermissionsWizardPageSubTitle"));
    setPixmap(QWizard::LogoPixmap, QPixmap(QStringLiteral(":icons/32x32/checkbox.png")));
    auto* layout = new QVBoxLayout(this);
    const QString texts[] = {tr("PermissionViewFolderContents"), tr("PermissionSearchFolderContents")};
    const char* const fields[] = {"permissionViewFolderContents", "permissionSearchFolderContents"};
    for (int i = 0; i < 2; ++i) {
        auto* checkBox = new QCheckBox(texts[i], this);
        checkBox->setObjectName(QLatin1String(fields[i]));
        checkBox->setChecked(true);
        registerField(QLatin1String(fields[i]), checkBox);
        layout->addWidget(checkBox);
    }
}

SelectFolderKeyPermissionsWizardPage::~SelectFolderKeyPermissionsWizardPage() = default;

void SelectFolderKeyPermissionsWizardPage::cleanupPage()
{ }
