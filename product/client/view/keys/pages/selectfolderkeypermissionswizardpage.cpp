#include "selectfolderkeypermissionswizardpage.h"

// Unlike the document page, the texts are this page's own, both boxes start checked and going
// back keeps both.
SelectFolderKeyPermissionsWizardPage::SelectFolderKeyPermissionsWizardPage(QWidget* parent)
    : SelectKeyPermissionsWizardPage(parent, tr("SelectFolderKeyPermissionsWizardPageTitle"),
        tr("SelectFolderKeyPermissionsWizardPageSubTitle"),
        {
            {tr("PermissionViewFolderContents"), "permissionViewFolderContents", true},
            {tr("PermissionSearchFolderContents"), "permissionSearchFolderContents", true},
        })
{ }

SelectFolderKeyPermissionsWizardPage::~SelectFolderKeyPermissionsWizardPage() = default;
