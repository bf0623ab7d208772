#pragma once

#include <QString>
#include <QWizardPage>

class QTextEdit;

// The first page of the SetExpirationDateWizard: names the key's holder and its object.
class SetExpirationDateIntroductionWizardPage : public QWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SetExpirationDateIntroductionWizardPage)

public:
    SetExpirationDateIntroductionWizardPage(
        const QString& objectName, const QString& userName, QWidget* parent);
    ~SetExpirationDateIntroductionWizardPage() override;

private:
    QString m_objectName;
    QString m_userName;
    QTextEdit* m_textEdit;
};
