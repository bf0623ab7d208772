#pragma once

#include <QString>
#include <QWizardPage>

class QTextEdit;
class SetPasscodeWizard;

// The last page of the SetPasscodeWizard: describes the choice in a sentence and decides whether Finish is
// allowed.
class SetPasscodeConfirmationWizardPage : public QWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SetPasscodeConfirmationWizardPage)

public:
    SetPasscodeConfirmationWizardPage(
        const QString& objectName, const QString& userName, SetPasscodeWizard* wizard);
    ~SetPasscodeConfirmationWizardPage() override;

    void initializePage() override;
    void cleanupPage() override;
    bool isComplete() const override;

private:
    QString m_objectName;
    QString m_userName;
    SetPasscodeWizard* m_wizard;
    QTextEdit* m_textEdit;
};
