#pragma once

#include <QString>
#include <QWizardPage>

class QTextEdit;
class SetExpirationDateWizard;

// The last page of the SetExpirationDateWizard: describes the choice in a sentence and decides whether Finish
// is allowed.
class SetExpirationDateConfirmationWizardPage : public QWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SetExpirationDateConfirmationWizardPage)

public:
    SetExpirationDateConfirmationWizardPage(
        const QString& objectName, const QString& userName, SetExpirationDateWizard* wizard);
    ~SetExpirationDateConfirmationWizardPage() override;

    void initializePage() override;
    void cleanupPage() override;
    bool isComplete() const override;

private:
    QString m_objectName;
    QString m_userName;
    SetExpirationDateWizard* m_wizard;
    QTextEdit* m_textEdit;
};
