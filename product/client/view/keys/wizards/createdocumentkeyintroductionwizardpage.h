#pragma once

#include "createkeyintroductionwizardpage.h"

// The first page of the create-document-key wizard: what the wizard does.
class CreateDocumentKeyIntroductionWizardPage : public CreateKeyIntroductionWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CreateDocumentKeyIntroductionWizardPage)

public:
    explicit CreateDocumentKeyIntroductionWizardPage(QWidget* parent);
    ~CreateDocumentKeyIntroductionWizardPage() override;
};
