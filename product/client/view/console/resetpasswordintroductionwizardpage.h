#pragma once

#include <QWizardPage>

// The first page of the password change: what the wizard is for.
class ResetPasswordIntroductionWizardPage : public QWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ResetPasswordIntroductionWizardPage)

public:
    explicit ResetPasswordIntroductionWizardPage(QWidget* parent = nullptr);
    ~ResetPasswordIntroductionWizardPage() override;
};
