#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QLineEdit;
class QPushButton;

// Asks for a key's passcode on a telephone-style keypad over a masked display, which takes the
// same digits from the keyboard; a passcode consists of digits only. Enter (or Return) ends the
// dialog with 1 when at least one digit was entered and 0 otherwise; getPasscode() then gives
// the digits. With a check, Enter ends it only once the check takes the passcode: a wrong one is
// told over the pad, which stays open with its display emptied and holding the keyboard, so
// that the user types the passcode again where he typed it.
class PasscodeDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PasscodeDialog)

public:
    // Whether the digits typed are the key's passcode.
    using Check = std::function<bool(const QString& passcode)>;

    explicit PasscodeDialog(QWidget* parent = nullptr);
    ~PasscodeDialog() override;

    void setCheck(Check check);
    QString getPasscode() const;
    // Stores the text with surrounding white space removed.
    void setPasscode(const QString& passcode);
    // Appends a character to the display.
    void enterPasscodeDigit(char digit);

private slots:
    void passcode1ButtonClicked(bool checked);
    void passcode2ButtonClicked(bool checked);
    void passcode3ButtonClicked(bool checked);
    void passcode4ButtonClicked(bool checked);
    void passcode5ButtonClicked(bool checked);
    void passcode6ButtonClicked(bool checked);
    void passcode7ButtonClicked(bool checked);
    void passcode8ButtonClicked(bool checked);
    void passcode9ButtonClicked(bool checked);
    void passcode10ButtonClicked(bool checked); // Enter
    void passcode11ButtonClicked(bool checked); // 0
    void passcode12ButtonClicked(bool checked); // Delete

private:
    void initializeLayout();
    // Tells the user that the passcode is wrong and asks for it again on an empty display.
    void askAgain();

    QLineEdit* m_display;
    QString m_passcode;
    Check m_check;
    QPushButton* m_passcode1Button;
    QPushButton* m_passcode2Button;
    QPushButton* m_passcode3Button;
    QPushButton* m_passcode4Button;
    QPushButton* m_passcode5Button;
    QPushButton* m_passcode6Button;
    QPushButton* m_passcode7Button;
    QPushButton* m_passcode8Button;
    QPushButton* m_passcode9Button;
    QPushButton* m_passcode10Button;
    QPushButton* m_passcode11Button;
    QPushButton* m_passcode12Button;
};
