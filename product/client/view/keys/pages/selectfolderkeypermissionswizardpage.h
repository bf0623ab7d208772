#pragma once

#include <QWizardPage>

// The folder-key wizard's page of the permissions a new key grants: view and search, the
// fields "permissionViewFolderContents" and "permissionSearchFolderContents".
class SelectFolderKeyPermissionsWizardPage : public QWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SelectFolderKeyPermissionsWizardPage)

public:
    explicit SelectFolderKeyPermissionsWizardPage(QWidget* parent);
    ~SelectFolderKeyPermissionsWizardPage() override;

    void cleanupPage() override;
};
