#pragma once

#include <QString>
#include <QWizardPage>

class QTextEdit;
class SetSessionDurationWizard;

// The last page of the SetSessionDurationWizard: describes the choice in a sentence and decides whether
// Finish is allowed.
class SetSessionDurationConfirmationWizardPage : public QWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SetSessionDurationConfirmationWizardPage)

public:
    SetSessionDurationConfirmationWizardPage(
        const QString& objectName, const QString& userName, SetSessionDurationWizard* wizard);
    ~SetSessionDurationConfirmationWizardPage() override;

    void initializePage() override;
    void cleanupPage() override;
    bool isComplete() const override;

private:
    QString m_objectName;
    QString m_userName;
    SetSessionDurationWizard* m_wizard;
    QTextEdit* m_textEdit;
};
