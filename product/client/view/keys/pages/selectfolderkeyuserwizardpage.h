#pragma once

#include "selectkeyuserwizardpage.h"

class CreateFolderKeyWizard;

// The folder-key wizard's page on which the owner chooses the users who will each receive a
// copy of the new key, in the embedded user picker. Users who already hold a key to the
// folder are never offered; the page is complete while at least one user is chosen.
class SelectFolderKeyUserWizardPage : public SelectKeyUserWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SelectFolderKeyUserWizardPage)

public:
    explicit SelectFolderKeyUserWizardPage(CreateFolderKeyWizard* parent);
    ~SelectFolderKeyUserWizardPage() override;
};
