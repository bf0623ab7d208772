#pragma once

#include <QString>
#include <QWizardPage>

class QTextEdit;

// The first page of the SetPasscodeWizard: names the key's holder and its object.
class SetPasscodeIntroductionWizardPage : public QWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SetPasscodeIntroductionWizardPage)

public:
    SetPasscodeIntroductionWizardPage(const QString& objectName, const QString& userName, QWidget* parent);
    ~SetPasscodeIntroductionWizardPage() override;

private:
    QString m_objectName;
    QString m_userName;
    QTextEdit* m_textEdit;
};
