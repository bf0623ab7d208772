#pragma once

#include <QWizardPage>

class QComboBox;
class QLabel;
class QRadioButton;
class QSpinBox;

// The key wizards' page on which the owner leaves a key's sessions unlimited or limits them to
// a number of minutes or hours (fields "restrictedDuration", "durationSpinBox" and
// "durationComboBox", the unit's index: 0 minutes, 1 hours).
class SelectSessionDurationWizardPage : public QWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SelectSessionDurationWizardPage)

public:
    explicit SelectSessionDurationWizardPage(QWidget* parent);
    ~SelectSessionDurationWizardPage() override;

    void cleanupPage() override;

    // Starts the page from a key's session duration in seconds: unrestricted for 0, else whole
    // hours when it is a multiple of an hour and minutes (rounded up) otherwise.
    void setSessionDuration(int seconds);

public slots:
    void toggleRestrictedDuration(bool on);

private:
    QRadioButton* m_unrestrictedDurationRadioButton;
    QRadioButton* m_restrictedDurationRadioButton;
    QLabel* m_line;
    QLabel* m_durationLabel;
    QSpinBox* m_durationSpinBox;
    QLabel* m_unitsLabel;
    QComboBox* m_durationComboBox;
};
