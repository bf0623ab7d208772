#pragma once

#include <QString>
#include <QWizardPage>

class QTextEdit;

// The first page of the SetRevisionWizard: names the key's holder and its object.
class SetRevisionIntroductionWizardPage : public QWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SetRevisionIntroductionWizardPage)

public:
    SetRevisionIntroductionWizardPage(const QString& objectName, const QString& userName, QWidget* parent);
    ~SetRevisionIntroductionWizardPage() override;

private:
    QString m_objectName;
    QString m_userName;
    QTextEdit* m_textEdit;
};
