#pragma once

#include <QWizardPage>

// The first page of the restore-document wizard: what the wizard is for.
class RestoreDocumentIntroductionWizardPage : public QWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RestoreDocumentIntroductionWizardPage)

public:
    explicit RestoreDocumentIntroductionWizardPage(QWidget* parent);
    ~RestoreDocumentIntroductionWizardPage() override;
};
