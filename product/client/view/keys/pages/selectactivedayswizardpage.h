#pragma once

#include <QList>
#include <QWizardPage>

class QCheckBox;
class QGroupBox;

// The key wizards' page of the days on which a new key may be used: seven check boxes,
// fields "monday" to "sunday", in a checkable group box that checks or unchecks them all.
class SelectActiveDaysWizardPage : public QWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SelectActiveDaysWizardPage)

public:
    explicit SelectActiveDaysWizardPage(QWidget* parent);
    ~SelectActiveDaysWizardPage() override;

    void cleanupPage() override;

public slots:
    void toggleCheckBoxes(bool state);

private:
    QGroupBox* m_groupBox;
    QList<QCheckBox*> m_checkBoxes;
};
