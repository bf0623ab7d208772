#pragma once

#include <QString>
#include <QWizardPage>

class QTextEdit;
class SetActiveHoursWizard;

// The last page of the SetActiveHoursWizard: describes the choice in a sentence and decides whether Finish is
// allowed.
class SetActiveHoursConfirmationWizardPage : public QWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SetActiveHoursConfirmationWizardPage)

public:
    SetActiveHoursConfirmationWizardPage(
        const QString& objectName, const QString& userName, SetActiveHoursWizard* wizard);
    ~SetActiveHoursConfirmationWizardPage() override;

    void initializePage() override;
    void cleanupPage() override;
    bool isComplete() const override;

private:
    QString m_objectName;
    QString m_userName;
    SetActiveHoursWizard* m_wizard;
    QTextEdit* m_textEdit;
};
