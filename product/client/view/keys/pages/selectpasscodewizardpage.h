#pragma once

#include <QString>
#include <QWizardPage>

class QLabel;
class WarningLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QState;
class QStateMachine;

// The key wizards' page on which the owner gives a key an optional numeric passcode, typed
// twice on an on-screen keypad or the keyboard; a state machine, which follows the checked radio
// button, drives the prompt, the keypad and the check that both entries agree. Fields: "noPasscode",
// "passcode" (in clear: the wizard turns it into the stored verifier) and "passcodeIsValid".
class SelectPasscodeWizardPage : public QWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SelectPasscodeWizardPage)
    Q_PROPERTY(QString passcode READ getPasscode WRITE setPasscode)
    Q_PROPERTY(bool passcodeIsValid READ getPasscodeIsValid WRITE setPasscodeIsValid)

public:
    explicit SelectPasscodeWizardPage(QWidget* parent);
    ~SelectPasscodeWizardPage() override;

    QString getPasscode() const;
    void setPasscode(const QString& passcode);
    bool getPasscodeIsValid() const;
    void setPasscodeIsValid(bool valid);

    void enterPasscodeDigit(char digit);
    // Next or Finish: accepted with no passcode, or with a second entry that matches the first,
    // which counts as confirmed even without Enter, so the passcode the owner typed twice is the
    // one the key gets.
    bool validatePage() override;
    // Back keeps the page as it is: the choice, the passcode, the keypad and its prompt stay in
    // agreement when the owner comes forward again.
    void cleanupPage() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void validPasscodeEntered();
    void invalidPasscodeEntered();
    void validPasscodeReentered();
    void invalidPasscodeReentered();
    // The second entry was accepted by Next instead of Enter.
    void passcodeConfirmed();

public slots:
    void passcode1ButtonClicked(bool checked);
    void passcode2ButtonClicked(bool checked);
    void passcode3ButtonClicked(bool checked);
    void passcode4ButtonClicked(bool checked);
    void passcode5ButtonClicked(bool checked);
    void passcode6ButtonClicked(bool checked);
    void passcode7ButtonClicked(bool checked);
    void passcode8ButtonClicked(bool checked);
    void passcode9ButtonClicked(bool checked);
    void passcode11ButtonClicked(bool checked);
    void passcode12ButtonClicked(bool checked);
    void validatingEnteredPasscode();
    void validatingReenteredPasscode();

private:
    void initializeLayout();
    void initializeStateMachine();
    void warn(const QString& text);

    QString m_passcode;
    bool m_passcodeIsValid = false;
    QRadioButton* m_noPasscodeRadioButton;
    QRadioButton* m_passcodeRadioButton;
    QLabel* m_line;
    WarningLabel* m_promptLabel;
    QLineEdit* m_passcodeLineEdit;
    QPushButton* m_keys[12];
    QStateMachine* m_stateMachine;
    QState* m_noPasscodeState;
    QState* m_passcodeState;
    QState* m_enterState;
    QState* m_validatingEnteredState;
    QState* m_reenterState;
    QState* m_validatingReenteredState;
    QState* m_enteredState;
};
