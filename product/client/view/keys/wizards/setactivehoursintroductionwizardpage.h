#pragma once

#include <QString>
#include <QWizardPage>

class QTextEdit;

// The first page of the SetActiveHoursWizard: names the key's holder and its object.
class SetActiveHoursIntroductionWizardPage : public QWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SetActiveHoursIntroductionWizardPage)

public:
    SetActiveHoursIntroductionWizardPage(const QString& objectName, const QString& userName, QWidget* parent);
    ~SetActiveHoursIntroductionWizardPage() override;

private:
    QString m_objectName;
    QString m_userName;
    QTextEdit* m_textEdit;
};
