#pragma once

#include "gui/replyverdict.h"

#include <QList>
#include <QString>
#include <QWizardPage>

#include <memory>
#include <string>

class RuleLabel;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;

// Takes the new password while a traffic light (the page's logo) shows its strength: red below
// 6 characters, yellow with fewer than 3 of the 4 character classes, green otherwise; only a
// green password may be confirmed. The commit sends the new verifier to the server. Fields
// "enterNewPassword", "confirmNewPassword", one per character class
// ("passwordLowercaseRequirement", "passwordUppercaseRequirement", "passwordNumberRequirement",
// "passwordSymbolRequirement") and "newPasswordLength". Once the server took the new password,
// the page lets go of what was typed and overwrites it; the length stays for the summary.
class ResetPasswordReinitializeWizardPage : public QWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ResetPasswordReinitializeWizardPage)
    Q_PROPERTY(int newPasswordLength READ newPasswordLength)

public:
    explicit ResetPasswordReinitializeWizardPage(QWidget* parent = nullptr);
    ~ResetPasswordReinitializeWizardPage() override;

    // The length of the password the server took, in code units; 0 before.
    int newPasswordLength() const;

    void initializePage() override;
    bool validatePage() override;

public slots:
    void newPasswordTextChanged(const QString& text);

private:
    enum class Light { Red, Yellow, Green };

    void setLight(Light light);
    // The five requirements, the length first.
    QList<RuleLabel*> rules() const;
    void disableConfirmation();
    // A warning over the page, with why when there is a reason to give.
    void warn(const QString& text, const QString& reason = QString());
    // A secret held while a request that carries it is on its way, overwritten when it goes.
    struct HeldSecret
    {
        std::string secret;
        HeldSecret() = default;
        HeldSecret(const HeldSecret&) = delete;
        HeldSecret& operator=(const HeldSecret&) = delete;
        ~HeldSecret();
    };
    // Sends the verifier in an update of the user's record; once the server took it, the
    // registry holds it and the wizard goes on, else the page says why it was not taken, or that
    // nobody knows whether it was.
    void updateUserPassword(const std::shared_ptr<HeldSecret>& verifier, int length);
    // The server took the new password of length code units.
    void passwordTaken(int length);
    // The verdict on the last password update sent.
    replyverdict::Verdict m_verdict = replyverdict::Verdict::Done;
    // An update is on its way.
    bool m_updating = false;
    // The server took the new password.
    bool m_taken = false;

    QGroupBox* m_requirementsGroupBox;
    // The rules the new password must meet, each shown as met or not yet.
    RuleLabel* m_lengthRule;
    RuleLabel* m_lowercaseRule;
    RuleLabel* m_uppercaseRule;
    RuleLabel* m_numberRule;
    RuleLabel* m_symbolRule;
    QFrame* m_line;
    QLabel* m_enterNewPasswordLabel;
    QLineEdit* m_enterNewPasswordLineEdit;
    QLabel* m_confirmNewPasswordLabel;
    QLineEdit* m_confirmNewPasswordLineEdit;
    int m_newPasswordLength = 0;
};
