#pragma once

#include <QWizardPage>

// The first page of the create-folder-key wizard: what the wizard does.
class CreateFolderKeyIntroductionWizardPage : public QWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CreateFolderKeyIntroductionWizardPage)

public:
    explicit CreateFolderKeyIntroductionWizardPage(QWidget* parent);
    ~CreateFolderKeyIntroductionWizardPage() override;
};
