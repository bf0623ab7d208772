#pragma once

#include <QList>
#include <QWizardPage>

class QCheckBox;
class QGroupBox;

// The key wizards' page of the months in which a new key may be used: twelve check boxes,
// fields "january" to "december", in a checkable group box that checks or unchecks them all.
class SelectActiveMonthsWizardPage : public QWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SelectActiveMonthsWizardPage)

public:
    explicit SelectActiveMonthsWizardPage(QWidget* parent);
    ~SelectActiveMonthsWizardPage() override;

    void cleanupPage() override;

public slots:
    void toggleCheckBoxes(bool state);

private:
    QGroupBox* m_groupBox;
    QList<QCheckBox*> m_checkBoxes;
};
