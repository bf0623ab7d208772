#pragma once

#include "createkeyintroductionwizardpage.h"

// The first page of the create-folder-key wizard: what the wizard does.
class CreateFolderKeyIntroductionWizardPage : public CreateKeyIntroductionWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CreateFolderKeyIntroductionWizardPage)

public:
    explicit CreateFolderKeyIntroductionWizardPage(QWidget* parent);
    ~CreateFolderKeyIntroductionWizardPage() override;
};
