#pragma once

#include <QWizardPage>

class QLabel;
class QLineEdit;

// Checks the typed user name and current password against the logged-on user's record before
// the wizard lets him choose a new password. Fields "userName" and "currentPassword".
class ResetPasswordAuthenticateWizardPage : public QWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ResetPasswordAuthenticateWizardPage)

public:
    explicit ResetPasswordAuthenticateWizardPage(QWidget* parent = nullptr);
    ~ResetPasswordAuthenticateWizardPage() override;

    void initializePage() override;
    bool validatePage() override;

private:
    void warn(const QString& text);

    QLabel* m_userNameLabel;
    QLineEdit* m_userNameLineEdit;
    QLabel* m_currentPasswordLabel;
    QLineEdit* m_currentPasswordLineEdit;
};
