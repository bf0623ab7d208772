#pragma once

#include "createkeyconfirmationwizardpage.h"

class CreateDocumentKeyWizard;

// The last page of the create-document-key wizard: a summary of the key exactly as the wizard
// will build it and of the users who will receive it; rows that describe an unusable key are
// red. It never blocks Finish.
class CreateDocumentKeyConfirmationWizardPage : public CreateKeyConfirmationWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CreateDocumentKeyConfirmationWizardPage)

public:
    explicit CreateDocumentKeyConfirmationWizardPage(CreateDocumentKeyWizard* wizard);
    ~CreateDocumentKeyConfirmationWizardPage() override;

    void initializePage() override;

private:
    CreateDocumentKeyWizard* m_wizard;
};
