#pragma once

#include <QWizardPage>

class QTextEdit;

// The last page of the password change: the length of the new password and the character
// classes it contains.
class ResetPasswordConfirmationWizardPage : public QWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ResetPasswordConfirmationWizardPage)

public:
    explicit ResetPasswordConfirmationWizardPage(QWidget* parent = nullptr);
    ~ResetPasswordConfirmationWizardPage() override;

    void initializePage() override;

private:
    QTextEdit* m_textEdit;
};
