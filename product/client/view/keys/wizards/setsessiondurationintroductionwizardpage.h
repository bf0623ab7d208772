#pragma once

#include <QString>
#include <QWizardPage>

class QTextEdit;

// The first page of the SetSessionDurationWizard: names the key's holder and its object.
class SetSessionDurationIntroductionWizardPage : public QWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SetSessionDurationIntroductionWizardPage)

public:
    SetSessionDurationIntroductionWizardPage(
        const QString& objectName, const QString& userName, QWidget* parent);
    ~SetSessionDurationIntroductionWizardPage() override;

private:
    QString m_objectName;
    QString m_userName;
    QTextEdit* m_textEdit;
};
