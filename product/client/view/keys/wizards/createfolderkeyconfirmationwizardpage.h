#pragma once

#include "createkeyconfirmationwizardpage.h"

class CreateFolderKeyWizard;

// The last page of the create-folder-key wizard: a summary of the key exactly as the wizard
// will build it and of the users who will receive it; rows that describe an unusable key are
// red. It never blocks Finish.
class CreateFolderKeyConfirmationWizardPage : public CreateKeyConfirmationWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CreateFolderKeyConfirmationWizardPage)

public:
    explicit CreateFolderKeyConfirmationWizardPage(CreateFolderKeyWizard* wizard);
    ~CreateFolderKeyConfirmationWizardPage() override;

    void initializePage() override;

private:
    CreateFolderKeyWizard* m_wizard;
};
