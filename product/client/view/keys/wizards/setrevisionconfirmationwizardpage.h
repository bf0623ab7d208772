#pragma once

#include <QString>
#include <QWizardPage>

class QTextEdit;
class SetRevisionWizard;

// The last page of the SetRevisionWizard: describes the choice in a sentence and decides whether Finish is
// allowed.
class SetRevisionConfirmationWizardPage : public QWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SetRevisionConfirmationWizardPage)

public:
    SetRevisionConfirmationWizardPage(
        const QString& objectName, const QString& userName, SetRevisionWizard* wizard);
    ~SetRevisionConfirmationWizardPage() override;

    void initializePage() override;
    void cleanupPage() override;
    bool isComplete() const override;

private:
    QString m_objectName;
    QString m_userName;
    SetRevisionWizard* m_wizard;
    QTextEdit* m_textEdit;
};
