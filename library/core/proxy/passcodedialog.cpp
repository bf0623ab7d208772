/*
 * Collects a passcode digit by digit: keypad clicks and keyboard input both edit the text of the
 * masked display. Enter copies that text into m_passcode, the value getPasscode() returns, and
 * then ends the dialog or, when a check refuses the digits, empties both and asks again. A check
 * therefore has to be set before the user presses Enter. The constructor creates the widgets first
 * and then runs initializeLayout(), which connects them to the slots.
 */
#include "core/proxy/passcodedialog.h"

#include "gui/fixedpitchfont.h"
#include "gui/linguist.h"
#include "gui/window/modalrun.h"

#include <QFont>
#include <QGridLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <utility>

// The display and the twelve buttons are children of the dialog, so Qt deletes them with it. They
// must exist before initializeLayout() runs, since it puts their pointers in its table.
PasscodeDialog::PasscodeDialog(QWidget* parent)
    : QDialog(parent)
    , m_display(new QLineEdit(this))
    , m_passcode1Button(new QPushButton(this))
    , m_passcode2Button(new QPushButton(this))
    , m_passcode3Button(new QPushButton(this))
    , m_passcode4Button(new QPushButton(this))
    , m_passcode5Button(new QPushButton(this))
    , m_passcode6Button(new QPushButton(this))
    , m_passcode7Button(new QPushButton(this))
    , m_passcode8Button(new QPushButton(this))
    , m_passcode9Button(new QPushButton(this))
    , m_passcode10Button(new QPushButton(this))
    , m_passcode11Button(new QPushButton(this))
    , m_passcode12Button(new QPushButton(this))
{
    initializeLayout();
}

PasscodeDialog::~PasscodeDialog() = default;

// An empty function counts as no check, and Enter then accepts one digit or more without asking.
void PasscodeDialog::setCheck(Check check)
{
    m_check = std::move(check);
}

// Gives the text of the last Enter or setPasscode(), not digits still standing in the display;
// after a refused Enter it is empty.
QString PasscodeDialog::getPasscode() const
{
    return m_passcode;
}

void PasscodeDialog::setPasscode(const QString& passcode)
{
    if (passcode != m_passcode)
        m_passcode = passcode.trimmed();
}

// setText() bypasses the display's validator, so the caller must pass a character from '0' to '9'.
void PasscodeDialog::enterPasscodeDigit(char digit)
{
    m_display->setText(m_display->text() + QLatin1Char(digit));
}

void PasscodeDialog::initializeLayout()
{
    setWindowTitle(tr("PasscodeDialog"));

    const QFont font = utils::FixedPitchFont();

    struct Key
    {
        QPushButton* button;
        const char* label;
        void (PasscodeDialog::*slot)(bool);
        int row;
        int column;
    };
    // The labels are padded so that they line up in the fixed-pitch font.
    const Key keys[] = {
        {m_passcode1Button, QT_TR_NOOP("P01BL"), &PasscodeDialog::passcode1ButtonClicked, 0, 0},
        {m_passcode2Button, QT_TR_NOOP("P02BL"), &PasscodeDialog::passcode2ButtonClicked, 0, 1},
        {m_passcode3Button, QT_TR_NOOP("P03BL"), &PasscodeDialog::passcode3ButtonClicked, 0, 2},
        {m_passcode4Button, QT_TR_NOOP("P04BL"), &PasscodeDialog::passcode4ButtonClicked, 1, 0},
        {m_passcode5Button, QT_TR_NOOP("P05BL"), &PasscodeDialog::passcode5ButtonClicked, 1, 1},
        {m_passcode6Button, QT_TR_NOOP("P06BL"), &PasscodeDialog::passcode6ButtonClicked, 1, 2},
        {m_passcode7Button, QT_TR_NOOP("P07BL"), &PasscodeDialog::passcode7ButtonClicked, 2, 0},
        {m_passcode8Button, QT_TR_NOOP("P08BL"), &PasscodeDialog::passcode8ButtonClicked, 2, 1},
        {m_passcode9Button, QT_TR_NOOP("P09BL"), &PasscodeDialog::passcode9ButtonClicked, 2, 2},
        {m_passcode10Button, QT_TR_NOOP("P10BL"), &PasscodeDialog::passcode10ButtonClicked, 3, 0},
        {m_passcode11Button, QT_TR_NOOP("P11BL"), &PasscodeDialog::passcode11ButtonClicked, 3, 1},
        {m_passcode12Button, QT_TR_NOOP("P12BL"), &PasscodeDialog::passcode12ButtonClicked, 3, 2},
    };
    auto* grid = new QGridLayout;
    for (const Key& key : keys) {
        key.button->setText(tr(key.label));
        // The blanks line the labels up; a screen reader reads the digit and its letters alone.
        key.button->setAccessibleName(key.button->text().simplified());
        key.button->setFont(font);
        connect(key.button, &QPushButton::clicked, this, key.slot);
        // A click on the keypad leaves the keyboard with the display, where typing goes on.
        key.button->setFocusPolicy(Qt::NoFocus);
        grid->addWidget(key.button, key.row, key.column);
    }
    // Return does what Enter on the keypad does.
    m_passcode10Button->setDefault(true);

    // Digits come from the keypad or the keyboard, and only digits: the display takes typed
    // digits and Backspace, and it never shows them in clear.
    m_display->setAlignment(Qt::AlignHCenter);
    m_display->setAccessibleName(tr("PasscodeName"));
    m_display->setEchoMode(QLineEdit::Password);
    // The star lets the display be empty, so the last digit can be deleted; the display owns the
    // validator.
    m_display->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_display));
    m_display->setFocus();

    auto* keypad = new QVBoxLayout;
    keypad->addWidget(m_display);
    keypad->addLayout(grid);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(keypad);
}

void PasscodeDialog::passcode1ButtonClicked(bool)
{
    enterPasscodeDigit('1');
}

void PasscodeDialog::passcode2ButtonClicked(bool)
{
    enterPasscodeDigit('2');
}

void PasscodeDialog::passcode3ButtonClicked(bool)
{
    enterPasscodeDigit('3');
}

void PasscodeDialog::passcode4ButtonClicked(bool)
{
    enterPasscodeDigit('4');
}

void PasscodeDialog::passcode5ButtonClicked(bool)
{
    enterPasscodeDigit('5');
}

void PasscodeDialog::passcode6ButtonClicked(bool)
{
    enterPasscodeDigit('6');
}

void PasscodeDialog::passcode7ButtonClicked(bool)
{
    enterPasscodeDigit('7');
}

void PasscodeDialog::passcode8ButtonClicked(bool)
{
    enterPasscodeDigit('8');
}

void PasscodeDialog::passcode9ButtonClicked(bool)
{
    enterPasscodeDigit('9');
}

// Stores the text before calling done(), so that the caller can read it once the dialog has ended.
// Without a check, "123" ends with 1 (QDialog::Accepted) and an empty display with 0
// (QDialog::Rejected).
void PasscodeDialog::passcode10ButtonClicked(bool)
{
    m_passcode = m_display->text();
    if (!m_check) {
        done(m_passcode.isEmpty() ? 0 : 1);
        return;
    }
    // The empty test comes first, so the check is called with at least one digit; an empty entry
    // counts as wrong here and keeps the pad open.
    if (m_passcode.isEmpty() || !m_check(m_passcode)) {
        askAgain();
        return;
    }
    done(1);
}

void PasscodeDialog::askAgain()
{
    // Both copies go before the box opens, so getPasscode() gives no refused digits if the dialog
    // ends meanwhile.
    m_passcode.clear();
    m_display->clear();
    modal::warning(this, windowTitle(), Linguist::tr("IncorrectPasscode"), QMessageBox::Ok);
    // The window under the pad may have closed while the box was open: the pad ended with it.
    if (modal::closing(this) || !isVisible())
        return;
    // Keyboard input goes to the active window, so the window is activated before the display
    // takes the focus.
    activateWindow();
    m_display->setFocus(Qt::OtherFocusReason);
}

void PasscodeDialog::passcode11ButtonClicked(bool)
{
    enterPasscodeDigit('0');
}

// Shortens a copy of the display's text and puts it back, "120" becoming "12"; an empty display
// stays as it is, and m_passcode does not change.
void PasscodeDialog::passcode12ButtonClicked(bool)
{
    QString text = m_display->text();
    if (!text.isEmpty()) {
        text.chop(1);
        m_display->setText(text);
    }
}
