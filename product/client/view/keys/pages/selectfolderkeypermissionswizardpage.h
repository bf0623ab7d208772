#pragma once

#include "selectkeypermissionswizardpage.h"

// The folder-key wizard's page of the permissions a new key grants: view and search, the
// fields "permissionViewFolderContents" and "permissionSearchFolderContents".
class SelectFolderKeyPermissionsWizardPage : public SelectKeyPermissionsWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SelectFolderKeyPermissionsWizardPage)

public:
    explicit SelectFolderKeyPermissionsWizardPage(QWidget* parent);
    ~SelectFolderKeyPermissionsWizardPage() override;
};
