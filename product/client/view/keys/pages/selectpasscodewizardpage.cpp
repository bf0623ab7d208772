/*
 * Runs the choice between no passcode and a passcode entered twice, on the on-screen keypad or the
 * keyboard. A state machine holds the dialogue: its states assign the prompt, the visibility and
 * the stored values, the Enter key moves it on, and two validating states each run a check whose
 * result returns as a signal that picks the next state. The first entry is kept in m_passcode and
 * the second compared with it; m_passcodeIsValid turns true once they match. validatePage() makes
 * the same comparison on Next, so a matching second entry needs no Enter.
 */
#include "selectpasscodewizardpage.h"

#include "gui/fixedpitchfont.h"
#include "gui/itemicons.h"
#include "gui/linguist.h"
#include "gui/warninglabel.h"
#include "gui/window/modalrun.h"

#include <QApplication>
#include <QFont>
#include <QGridLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSignalTransition>
#include <QState>
#include <QStateMachine>
#include <QVBoxLayout>

namespace {

// Taken when a radio button's toggled(bool) carries the given checked state: the machine follows
// what the button shows, however it came to be checked (a click, the keyboard, or a press that
// was released off the button and so changed nothing).
class CheckedTransition : public QSignalTransition
{
public:
    // The source state is also the QObject parent: that attaches the transition to the state and
    // leaves its deletion to it.
    CheckedTransition(QRadioButton* button, bool checked, QState* source)
        : QSignalTransition(button, &QRadioButton::toggled, source)
        , m_checked(checked)
    { }

protected:
    bool eventTest(QEvent* event) override
    {
        // The base test has to come first: it accepts just this button's toggled signal, delivered
        // as a SignalEvent, and so makes the cast below valid.
        if (!QSignalTransition::eventTest(event))
            return false;
        const auto* signal = static_cast<QStateMachine::SignalEvent*>(event);
        return !signal->arguments().isEmpty() && signal->arguments().at(0).toBool() == m_checked;
    }

private:
    const bool m_checked;
};

} // namespace

// The five entry states are children of the passcode state, so its one transition back to no
// passcode can be taken from whichever of them is active. That also means m_passcodeState must be
// initialized before them.
SelectPasscodeWizardPage::SelectPasscodeWizardPage(QWidget* parent)
    : QWizardPage(parent)
    , m_noPasscodeRadioButton(new QRadioButton(tr("NoPasscode"), this))
    , m_passcodeRadioButton(new QRadioButton(tr("Passcode"), this))
    , m_line(new QLabel(this))
    , m_promptLabel(new WarningLabel(this))
    , m_passcodeLineEdit(new QLineEdit(this))
    , m_keys {}
    , m_stateMachine(new QStateMachine(this))
    , m_noPasscodeState(new QState(m_stateMachine))
    , m_passcodeState(new QState(m_stateMachine))
    , m_enterState(new QState(m_passcodeState))
    , m_validatingEnteredState(new QState(m_passcodeState))
    , m_reenterState(new QState(m_passcodeState))
    , m_validatingReenteredState(new QState(m_passcodeState))
    , m_enteredState(new QState(m_passcodeState))
{
    setTitle(tr("SelectPasscodeWizardPageTitle"));
    setSubTitle(tr("SelectPasscodeWizardPageSubTitle"));
    setPixmap(QWizard::LogoPixmap, itemicons::pixmap(QStringLiteral(":icons/32x32/lock3.png")));
    // No field name ends in "*", so none is mandatory for the wizard; validatePage() is what holds
    // the page back. The two passcode fields are properties of the page itself and are read when
    // the wizard asks for them.
    registerField(QStringLiteral("noPasscode"), m_noPasscodeRadioButton);
    registerField(QStringLiteral("passcode"), this, "passcode");
    registerField(QStringLiteral("passcodeIsValid"), this, "passcodeIsValid");
    // The layout goes first: it fills m_keys, which the state machine takes for its property
    // assignments and its Enter transitions.
    initializeLayout();
    initializeStateMachine();
}

SelectPasscodeWizardPage::~SelectPasscodeWizardPage() = default;

QString SelectPasscodeWizardPage::getPasscode() const
{
    return m_passcode;
}

void SelectPasscodeWizardPage::setPasscode(const QString& passcode)
{
    if (passcode != m_passcode)
        m_passcode = passcode;
}

bool SelectPasscodeWizardPage::getPasscodeIsValid() const
{
    return m_passcodeIsValid;
}

void SelectPasscodeWizardPage::setPasscodeIsValid(bool valid)
{
    if (valid != m_passcodeIsValid)
        m_passcodeIsValid = valid;
}

void SelectPasscodeWizardPage::initializeLayout()
{
    m_noPasscodeRadioButton->setObjectName(QStringLiteral("noPasscodeRadioButton"));
    m_passcodeRadioButton->setObjectName(QStringLiteral("passcodeRadioButton"));
    m_promptLabel->setObjectName(QStringLiteral("promptLabel"));
    m_passcodeLineEdit->setObjectName(QStringLiteral("passcodeLineEdit"));
    // The prompt above it changes as the entry goes on; the field keeps one name.
    m_passcodeLineEdit->setAccessibleName(tr("PasscodeName"));
    m_line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    // The entry takes digits from the keypad or typed on the keyboard, never shows them, and
    // Return in it is the keypad's Enter rather than the wizard's Next.
    m_passcodeLineEdit->setAlignment(Qt::AlignHCenter);
    m_passcodeLineEdit->setEchoMode(QLineEdit::Password);
    // The pattern also accepts an empty text, so the field can be cleared; emptiness is caught by
    // the checks on Enter and on Next. It sets no maximum length. setText() bypasses the
    // validator, so the keypad slots must add nothing but digits themselves.
    m_passcodeLineEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_passcodeLineEdit));
    m_passcodeLineEdit->installEventFilter(this);

    struct Key
    {
        const char* text;
        int row;
        int column;
        const char* icon;
    };
    // The index matters beyond the table: key i is named "passcode(i+1)Button" and stays in
    // m_keys[i]. Index 9 is Enter, 10 is zero and 11 deletes, so reordering the rows would break
    // the connections below and the uses of m_keys[9]. QT_TRANSLATE_NOOP merely marks the texts;
    // Linguist::tr() looks them up when the buttons are made.
    static const Key keys[12] = {
        {QT_TRANSLATE_NOOP("Linguist", "P01BL"), 0, 0, nullptr},
        {QT_TRANSLATE_NOOP("Linguist", "P02BL"), 0, 1, nullptr},
        {QT_TRANSLATE_NOOP("Linguist", "P03BL"), 0, 2, nullptr},
        {QT_TRANSLATE_NOOP("Linguist", "P04BL"), 1, 0, nullptr},
        {QT_TRANSLATE_NOOP("Linguist", "P05BL"), 1, 1, nullptr},
        {QT_TRANSLATE_NOOP("Linguist", "P06BL"), 1, 2, nullptr},
        {QT_TRANSLATE_NOOP("Linguist", "P07BL"), 2, 0, nullptr},
        {QT_TRANSLATE_NOOP("Linguist", "P08BL"), 2, 1, nullptr},
        {QT_TRANSLATE_NOOP("Linguist", "P09BL"), 2, 2, nullptr},
        {QT_TRANSLATE_NOOP("Linguist", "P10BL"), 3, 0, ":icons/32x32/ok.png"},
        {QT_TRANSLATE_NOOP("Linguist", "P11BL"), 3, 1, nullptr},
        {QT_TRANSLATE_NOOP("Linguist", "P12BL"), 3, 2, ":icons/32x32/delete.png"},
    };
    const QFont font = utils::FixedPitchFont();
    auto* keypad = new QGridLayout;
    for (int i = 0; i < 12; ++i) {
        auto* key = new QPushButton(Linguist::tr(keys[i].text), this);
        key->setObjectName(QStringLiteral("passcode%1Button").arg(i + 1));
        // The blanks line the labels up; a screen reader reads the digit and its letters alone.
        key->setAccessibleName(key->text().simplified());
        key->setFont(font);
        // Clicking a key leaves the keyboard focus in the entry, so clicked and typed digits can
        // be mixed.
        key->setFocusPolicy(Qt::NoFocus);
        if (keys[i].icon)
            key->setIcon(itemicons::icon(QLatin1String(keys[i].icon)));
        keypad->addWidget(key, keys[i].row, keys[i].column);
        m_keys[i] = key;
    }
    connect(m_keys[0], &QPushButton::clicked, this, &SelectPasscodeWizardPage::passcode1ButtonClicked);
    connect(m_keys[1], &QPushButton::clicked, this, &SelectPasscodeWizardPage::passcode2ButtonClicked);
    connect(m_keys[2], &QPushButton::clicked, this, &SelectPasscodeWizardPage::passcode3ButtonClicked);
    connect(m_keys[3], &QPushButton::clicked, this, &SelectPasscodeWizardPage::passcode4ButtonClicked);
    connect(m_keys[4], &QPushButton::clicked, this, &SelectPasscodeWizardPage::passcode5ButtonClicked);
    connect(m_keys[5], &QPushButton::clicked, this, &SelectPasscodeWizardPage::passcode6ButtonClicked);
    connect(m_keys[6], &QPushButton::clicked, this, &SelectPasscodeWizardPage::passcode7ButtonClicked);
    connect(m_keys[7], &QPushButton::clicked, this, &SelectPasscodeWizardPage::passcode8ButtonClicked);
    connect(m_keys[8], &QPushButton::clicked, this, &SelectPasscodeWizardPage::passcode9ButtonClicked);
    // Index 9 is left out on purpose: Enter has no slot, its clicks drive the state machine's
    // transitions.
    connect(m_keys[10], &QPushButton::clicked, this, &SelectPasscodeWizardPage::passcode11ButtonClicked);
    connect(m_keys[11], &QPushButton::clicked, this, &SelectPasscodeWizardPage::passcode12ButtonClicked);

    auto* entry = new QVBoxLayout;
    entry->addWidget(m_passcodeLineEdit);
    entry->addLayout(keypad);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_noPasscodeRadioButton);
    layout->addWidget(m_passcodeRadioButton);
    layout->addWidget(m_line);
    layout->addWidget(m_promptLabel);
    layout->addLayout(entry);
    // The radio buttons share a parent and so exclude each other. Checking this one before the
    // machine exists matches the machine's initial state.
    m_noPasscodeRadioButton->setChecked(true);

    // As the no-passcode state shows them, before the machine has entered it.
    m_promptLabel->setVisible(false);
    m_passcodeLineEdit->setVisible(false);
    for (QPushButton* key : m_keys)
        key->setVisible(false);
}

void SelectPasscodeWizardPage::initializeStateMachine()
{
    // Choosing no passcode forgets the stored one and its validity. This is what makes a later
    // first entry start from an empty m_passcode.
    m_noPasscodeState->assignProperty(this, "passcode", QString());
    m_noPasscodeState->assignProperty(this, "passcodeIsValid", false);
    m_noPasscodeState->assignProperty(m_promptLabel, "visible", false);
    m_noPasscodeState->assignProperty(m_promptLabel, "warning", false);
    m_noPasscodeState->assignProperty(m_passcodeLineEdit, "visible", false);
    m_passcodeState->assignProperty(m_promptLabel, "visible", true);
    m_passcodeState->assignProperty(m_promptLabel, "warning", false);
    m_passcodeState->assignProperty(m_passcodeLineEdit, "visible", true);
    // The machine does not restore properties on leaving a state by default, so what one of the
    // two outer states shows the other has to hide explicitly.
    for (QPushButton* key : m_keys) {
        m_noPasscodeState->assignProperty(key, "visible", false);
        m_passcodeState->assignProperty(key, "visible", true);
    }
    m_enterState->assignProperty(m_passcodeLineEdit, "text", QString());
    m_enterState->assignProperty(m_promptLabel, "warning", false);
    m_enterState->assignProperty(m_promptLabel, "text", tr("EnterPasscode"));
    m_validatingEnteredState->assignProperty(m_promptLabel, "text", tr("ValidatingPasscode"));
    m_validatingEnteredState->assignProperty(m_promptLabel, "warning", false);
    m_reenterState->assignProperty(m_promptLabel, "text", tr("ReenterPasscode"));
    // The one state that turns the warning on; the others set it back to false for the same
    // reason, that nothing is restored on exit.
    m_reenterState->assignProperty(m_promptLabel, "warning", true);
    // The first entry is already in m_passcode by now, so clearing the field loses nothing. A
    // failed second entry comes through here too and is cleared for another try.
    m_reenterState->assignProperty(m_passcodeLineEdit, "text", QString());
    m_validatingReenteredState->assignProperty(m_promptLabel, "text", tr("ValidatingReenteredPasscode"));
    m_validatingReenteredState->assignProperty(m_promptLabel, "warning", false);
    m_enteredState->assignProperty(m_promptLabel, "text", tr("PasscodeHasBeenEntered"));
    m_enteredState->assignProperty(m_promptLabel, "warning", false);
    // Hidden but not cleared: validatePage() still compares this text with m_passcode when Next is
    // pressed from here.
    m_enteredState->assignProperty(m_passcodeLineEdit, "visible", false);
    for (QPushButton* key : m_keys)
        m_enteredState->assignProperty(key, "visible", false);

    // Only the two asking states react to Enter. With "1234" entered twice the path is enter,
    // validating, reenter, validating, entered; an empty first entry leads back to enter, a
    // differing second one back to reenter.
    QPushButton* enterKey = m_keys[9];
    (new CheckedTransition(m_passcodeRadioButton, true, m_noPasscodeState))->setTargetState(m_passcodeState);
    (new CheckedTransition(m_passcodeRadioButton, false, m_passcodeState))->setTargetState(m_noPasscodeState);
    m_enterState->addTransition(enterKey, &QPushButton::clicked, m_validatingEnteredState);
    m_validatingEnteredState->addTransition(
        this, &SelectPasscodeWizardPage::validPasscodeEntered, m_reenterState);
    m_validatingEnteredState->addTransition(
        this, &SelectPasscodeWizardPage::invalidPasscodeEntered, m_enterState);
    m_reenterState->addTransition(enterKey, &QPushButton::clicked, m_validatingReenteredState);
    m_validatingReenteredState->addTransition(
        this, &SelectPasscodeWizardPage::validPasscodeReentered, m_enteredState);
    m_validatingReenteredState->addTransition(
        this, &SelectPasscodeWizardPage::invalidPasscodeReentered, m_reenterState);
    // Taken when Next rather than Enter completes the second entry; validatePage() has compared
    // the texts by then, so the validating state is skipped.
    m_reenterState->addTransition(this, &SelectPasscodeWizardPage::passcodeConfirmed, m_enteredState);

    // Each check runs on entry to its state and must emit exactly one of its two result signals,
    // or the machine would stay in the validating state, which does not react to Enter.
    connect(m_validatingEnteredState, &QState::entered, this,
        &SelectPasscodeWizardPage::validatingEnteredPasscode);
    connect(m_validatingReenteredState, &QState::entered, this,
        &SelectPasscodeWizardPage::validatingReenteredPasscode);
    // Whenever an entry is asked for, the keyboard goes to it; queued, because the state shows
    // the entry only once it has been entered.
    for (QState* asking : {m_enterState, m_reenterState}) {
        connect(
            asking, &QState::entered, m_passcodeLineEdit,
            [this] {
                // By the time the queued call runs, the choice may have gone back to no passcode,
                // or the page may not be on screen; the focus is then left alone.
                if (m_passcodeLineEdit->isVisible())
                    m_passcodeLineEdit->setFocus();
            },
            Qt::QueuedConnection);
    }
    // A completed entry hides the entry and the keypad. The focus they had must not fall on the
    // next control in the chain, the wizard's Back, where the Return that a keyboard user presses
    // next would undo the page: it goes to the choice, and Return goes on to the next page.
    connect(
        m_enteredState, &QState::entered, this,
        [this] {
            const QWidget* focus = QApplication::focusWidget();
            // Next can also lead here through passcodeConfirmed, and the wizard may have moved to
            // another page before this queued call runs; the visibility test keeps the focus from
            // being pulled back. A focus still inside this page stays where it is.
            if (isVisible() && (!focus || !isAncestorOf(focus)))
                m_passcodeRadioButton->setFocus(Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);

    // Each new choice of a passcode starts at the first entry, whatever stage was reached before.
    // Starting over after a completed entry therefore takes a switch to no passcode and back.
    m_passcodeState->setInitialState(m_enterState);
    m_stateMachine->setInitialState(m_noPasscodeState);
    m_stateMachine->start();
}

// Appends at the end wherever the cursor stands: "12" and '3' give "123".
void SelectPasscodeWizardPage::enterPasscodeDigit(char digit)
{
    m_passcodeLineEdit->setText(m_passcodeLineEdit->text() + QLatin1Char(digit));
}

// The digit slots ignore the flag that clicked() carries, since the keys are not checkable.
void SelectPasscodeWizardPage::passcode1ButtonClicked(bool)
{
    enterPasscodeDigit('1');
}

void SelectPasscodeWizardPage::passcode2ButtonClicked(bool)
{
    enterPasscodeDigit('2');
}

void SelectPasscodeWizardPage::passcode3ButtonClicked(bool)
{
    enterPasscodeDigit('3');
}

void SelectPasscodeWizardPage::passcode4ButtonClicked(bool)
{
    enterPasscodeDigit('4');
}

void SelectPasscodeWizardPage::passcode5ButtonClicked(bool)
{
    enterPasscodeDigit('5');
}

void SelectPasscodeWizardPage::passcode6ButtonClicked(bool)
{
    enterPasscodeDigit('6');
}

void SelectPasscodeWizardPage::passcode7ButtonClicked(bool)
{
    enterPasscodeDigit('7');
}

void SelectPasscodeWizardPage::passcode8ButtonClicked(bool)
{
    enterPasscodeDigit('8');
}

void SelectPasscodeWizardPage::passcode9ButtonClicked(bool)
{
    enterPasscodeDigit('9');
}

// The slot's number is the key's place on the keypad, not its digit: the eleventh key enters zero.
void SelectPasscodeWizardPage::passcode11ButtonClicked(bool)
{
    enterPasscodeDigit('0');
}

// Removes the last digit wherever the cursor stands, "123" becoming "12"; an empty entry is left
// as it is.
void SelectPasscodeWizardPage::passcode12ButtonClicked(bool)
{
    QString text = m_passcodeLineEdit->text();
    if (text.isEmpty())
        return;
    text.chop(1);
    m_passcodeLineEdit->setText(text);
}

void SelectPasscodeWizardPage::warn(const QString& text)
{
    modal::warning(this, Linguist::tr("Warning"), text, QMessageBox::Ok);
}

// Runs on entry to the first validating state. The text is stored before the signal goes out
// because the state that follows clears the field. An empty entry clears the stored passcode as
// well, which keeps validatePage() from matching a first entry against an older one.
void SelectPasscodeWizardPage::validatingEnteredPasscode()
{
    const QString text = m_passcodeLineEdit->text();
    if (!text.isEmpty()) {
        setPasscode(text);
        emit validPasscodeEntered();
        return;
    }
    warn(tr("PasscodeCannotBeEmptyWarning"));
    setPasscode(QString());
    emit invalidPasscodeEntered();
}

// Runs on entry to the second validating state. A mismatch, say "1243" after "1234", keeps
// m_passcode, so just the second entry is asked for again. An empty second entry counts as a
// mismatch, since the stored passcode is not empty here.
void SelectPasscodeWizardPage::validatingReenteredPasscode()
{
    if (m_passcodeLineEdit->text() == m_passcode) {
        setPasscodeIsValid(true);
        emit validPasscodeReentered();
        return;
    }
    warn(tr("PasscodesDoNotMatchWarning"));
    setPasscodeIsValid(false);
    emit invalidPasscodeReentered();
}

// Decides whether Next may leave the page. With "1234" stored and "1234" typed again it confirms
// the passcode and lets the wizard go on. During the first entry m_passcode is still empty, so a
// typed "1234" gets the mismatch warning and the page stays until Enter has stored it. After a
// completed entry the hidden field still matches and the page passes without a second
// confirmation.
bool SelectPasscodeWizardPage::validatePage()
{
    if (m_noPasscodeRadioButton->isChecked())
        return true;
    const QString text = m_passcodeLineEdit->text();
    if (text.isEmpty()) {
        warn(tr("PasscodeCannotBeEmptyWarning"));
        return false;
    }
    if (text != m_passcode) {
        warn(tr("PasscodesDoNotMatchWarning"));
        return false;
    }
    // Only the second entry can equal the stored passcode: the first entry starts from an empty one.
    if (!m_passcodeIsValid) {
        setPasscodeIsValid(true);
        emit passcodeConfirmed();
    }
    return true;
}

// The default would reset the registered fields on Back without moving the state machine, leaving
// the passcode out of step with the stage shown; doing nothing keeps both.
void SelectPasscodeWizardPage::cleanupPage()
{ }

bool SelectPasscodeWizardPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_passcodeLineEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // A click from code takes the same transitions as the mouse, so the current state
            // decides what Return means. Returning true consumes the key press before the dialog
            // can use it for its default button; Key_Enter is the numeric keypad's key.
            m_keys[9]->click();
            return true;
        }
    }
    return QWizardPage::eventFilter(watched, event);
}
