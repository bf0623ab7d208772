/*
 * Answers modal dialogs from a timer, so a test can call code that blocks in exec() and still have
 * its dialogs filled in and closed. The answer builders only store steps as closures; nothing
 * touches a widget until a poll performs them. Each poll picks the dialog on top, gives it the
 * next queued answer if it has none yet, or performs one more of its steps. A step reports trouble
 * through its error string, which the poll turns into a recorded failure and a forced close.
 * Failures gather in a list that verify() or the destructor reports, so answers must be queued
 * before the call that opens the dialogs.
 */
#include "support/modaldriver.h"

#include "support/timeoutfactor.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace talvessa::test {

namespace {

constexpr int PollIntervalMs = 5;

QString plainButtonText(const QAbstractButton* button)
{
    // Drops the mnemonic marker so tests can name a button as the user reads it: "&Save" becomes
    // "Save".
    QString text = button->text();
    text.remove(QLatin1Char('&'));
    return text.trimmed();
}

QString describe(const QVariant& value)
{
    // Serves the step descriptions only; a value with no string form gives an empty text here,
    // while the step itself still gets the original value.
    return value.toString();
}

QStringList buttonNames(QWidget* dialog)
{
    // Feeds the error message of a failed press, so a test log shows which buttons could have been
    // named. Disabled buttons are listed too, since only visibility is checked.
    QStringList names;
    const auto buttons = dialog->findChildren<QAbstractButton*>();
    for (const QAbstractButton* button : buttons) {
        if (button->isVisible())
            names << QStringLiteral("'%1'").arg(plainButtonText(button));
    }
    return names;
}

bool clickButton(QAbstractButton* button, const QString& name, QString* error)
{
    // Callers hand over the result of their lookup unchecked, so null is reported here the same
    // way as a hidden button.
    if (!button || !button->isVisible()) {
        *error = QStringLiteral("no visible button %1").arg(name);
        return false;
    }
    // QAbstractButton::click() does nothing on a disabled button; without this check the step
    // would count as done and the dialog would stay open until the timeout.
    if (!button->isEnabled()) {
        *error = QStringLiteral("button %1 is disabled").arg(name);
        return false;
    }
    // May not return for a long time: if the click opens another modal dialog with exec(), that
    // dialog is answered by polls running inside this call.
    button->click();
    return true;
}

QString dialogText(QWidget* dialog)
{
    // A message box has its own text property; for other dialogs the visible, non-empty labels are
    // joined line by line, with any markup left as it is.
    if (auto* box = qobject_cast<QMessageBox*>(dialog))
        return box->text();
    QStringList texts;
    const auto labels = dialog->findChildren<QLabel*>();
    for (const QLabel* label : labels) {
        if (label->isVisible() && !label->text().isEmpty())
            texts << label->text();
    }
    return texts.join(QLatin1Char('\n'));
}

// The label's text as the user reads it: rich text rendered, plain text as it stands.
bool fillWidget(QWidget* widget, const QVariant& value, QString* error)
{
    // The setters below work on a disabled widget too, so a test could enter what no user can;
    // this check and the read-only ones turn that into a failed step.
    if (!widget->isEnabled()) {
        *error = QStringLiteral("widget '%1' is disabled").arg(widget->objectName());
        return false;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        if (edit->isReadOnly()) {
            *error = QStringLiteral("line edit '%1' is read-only").arg(edit->objectName());
            return false;
        }
        edit->setText(value.toString());
        return true;
    }
    if (auto* edit = qobject_cast<QTextEdit*>(widget)) {
        if (edit->isReadOnly()) {
            *error = QStringLiteral("text edit '%1' is read-only").arg(edit->objectName());
            return false;
        }
        edit->setPlainText(value.toString());
        return true;
    }
    if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
        if (edit->isReadOnly()) {
            *error = QStringLiteral("text edit '%1' is read-only").arg(edit->objectName());
            return false;
        }
        edit->setPlainText(value.toString());
        return true;
    }
    // Qt clamps the number to the box's range, so filling 500 into a box with a maximum of 100
    // leaves 100 and the step still succeeds.
    if (auto* box = qobject_cast<QSpinBox*>(widget)) {
        box->setValue(value.toInt());
        return true;
    }
    if (auto* box = qobject_cast<QDoubleSpinBox*>(widget)) {
        box->setValue(value.toDouble());
        return true;
    }
    if (auto* edit = qobject_cast<QDateTimeEdit*>(widget)) {
        // The type of the value decides which part changes: a QDate leaves the time alone, a QTime
        // leaves the date alone, and anything else is converted to a full date-time.
        switch (value.metaType().id()) {
        case QMetaType::QDate:
            edit->setDate(value.toDate());
            break;
        case QMetaType::QTime:
            edit->setTime(value.toTime());
            break;
        default:
            edit->setDateTime(value.toDateTime());
            break;
        }
        return true;
    }
    if (auto* box = qobject_cast<QComboBox*>(widget)) {
        // An int is an index and a string is an item text: 3 selects the fourth entry, while "3"
        // looks for an entry that reads 3.
        if (value.metaType().id() == QMetaType::Int) {
            box->setCurrentIndex(value.toInt());
            return true;
        }
        // The default match of findText() is the whole text, case-sensitive; it returns -1 when no
        // item fits.
        const int index = box->findText(value.toString());
        if (index >= 0) {
            box->setCurrentIndex(index);
            return true;
        }
        // An editable box accepts text outside its list, so a missing item is an error only for a
        // box that cannot be typed into.
        if (box->isEditable()) {
            box->setCurrentText(value.toString());
            return true;
        }
        *error = QStringLiteral("combo box '%1' has no item '%2'").arg(box->objectName(), value.toString());
        return false;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget); button && button->isCheckable()) {
        // A click, as the user would do it, so clicked and toggled are both emitted.
        if (button->isChecked() != value.toBool())
            button->click();
        return true;
    }
    *error = QStringLiteral("cannot fill a %1").arg(QString::fromLatin1(widget->metaObject()->className()));
    return false;
}

} // namespace

QWidget* dialogToAnswer()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Looked for before the active modal widget, because a dialog marked with holdsInput need not
    // be modal to Qt. A window without the property yields an invalid QVariant, which reads as
    // false.
    const auto holding = std::find_if(windows.begin(), windows.end(),
        [](const QWidget* window) { return window->isVisible() && window->property("holdsInput").toBool(); });
    return holding != windows.end() ? *holding : QApplication::activeModalWidget();
}

ModalAnswer& ModalAnswer::fill(const QString& objectName, const QVariant& value)
{
    // The closure copies its arguments, since it runs from a later poll when the caller's values
    // may be gone. The same holds for the other builders.
    m_steps.push_back({QStringLiteral("fill %1=%2").arg(objectName, describe(value)),
        [objectName, value](QWidget* dialog, QString* error) {
            // The widget is looked up when the step runs, so it may be one that an earlier step
            // caused to be created.
            QWidget* widget = objectName.isEmpty() ? dialog->findChild<QLineEdit*>()
                                                   : dialog->findChild<QWidget*>(objectName);
            if (!widget) {
                *error = QStringLiteral("no widget '%1'").arg(objectName);
                return false;
            }
            return fillWidget(widget, value, error);
        }});
    return *this;
}

ModalAnswer& ModalAnswer::setField(const QString& name, const QVariant& value)
{
    m_steps.push_back({QStringLiteral("field %1=%2").arg(name, describe(value)),
        [name, value](QWidget* dialog, QString* error) {
            auto* wizard = qobject_cast<QWizard*>(dialog);
            if (!wizard) {
                *error = QStringLiteral("not a wizard: cannot set field '%1'").arg(name);
                return false;
            }
            wizard->setField(name, value);
            return true;
        }});
    return *this;
}

ModalAnswer& ModalAnswer::press(const QString& button)
{
    m_steps.push_back(
        {QStringLiteral("press %1").arg(button), [button](QWidget* dialog, QString* error) {
             QAbstractButton* found = nullptr;
             const auto buttons = dialog->findChildren<QAbstractButton*>();
             for (QAbstractButton* candidate : buttons) {
                 if (!candidate->isVisible())
                     continue;
                 // The first visible match wins, by object name or by text. A disabled match is
                 // still taken, so the failure says that the button is disabled rather than
                 // missing.
                 if (candidate->objectName() == button || plainButtonText(candidate) == button) {
                     found = candidate;
                     break;
                 }
             }
             if (!found) {
                 *error = QStringLiteral("no visible button '%1' among %2")
                              .arg(button, buttonNames(dialog).join(QStringLiteral(", ")));
                 return false;
             }
             return clickButton(found, QStringLiteral("'%1'").arg(button), error);
         }});
    return *this;
}

ModalAnswer& ModalAnswer::press(QDialogButtonBox::StandardButton button)
{
    // The number is written in hexadecimal as Qt documents these flags: Ok appears as 0x400.
    m_steps.push_back({QStringLiteral("press standard button 0x%1").arg(int(button), 0, 16),
        [button](QWidget* dialog, QString* error) {
            QAbstractButton* found = nullptr;
            // The two StandardButton enums share their values, so the cast through int names the
            // same button in a message box.
            if (auto* box = qobject_cast<QMessageBox*>(dialog))
                found = box->button(QMessageBox::StandardButton(int(button)));
            // Tries each button box in turn until one has the button. If none does, found stays
            // null and clickButton() reports it.
            if (!found) {
                const auto boxes = dialog->findChildren<QDialogButtonBox*>();
                for (QDialogButtonBox* box : boxes) {
                    if ((found = box->button(button)))
                        break;
                }
            }
            return clickButton(found, QStringLiteral("0x%1").arg(int(button), 0, 16), error);
        }});
    return *this;
}

ModalAnswer& ModalAnswer::press(QWizard::WizardButton button)
{
    m_steps.push_back({QStringLiteral("press wizard button %1").arg(int(button)),
        [button](QWidget* dialog, QString* error) {
            auto* wizard = qobject_cast<QWizard*>(dialog);
            if (!wizard) {
                *error = QStringLiteral("not a wizard: no wizard button %1").arg(int(button));
                return false;
            }
            return clickButton(wizard->button(button), QString::number(int(button)), error);
        }});
    return *this;
}

ModalAnswer& ModalAnswer::accept()
{
    // Calls the slot directly rather than through a button, so it works even where the OK button
    // is disabled or absent; an overridden accept() still runs.
    m_steps.push_back({QStringLiteral("accept"), [](QWidget* dialog, QString* error) {
                           auto* box = qobject_cast<QDialog*>(dialog);
                           if (!box) {
                               *error = QStringLiteral("not a dialog: cannot accept");
                               return false;
                           }
                           box->accept();
                           return true;
                       }});
    return *this;
}

ModalAnswer& ModalAnswer::reject()
{
    m_steps.push_back({QStringLiteral("reject"), [](QWidget* dialog, QString* error) {
                           auto* box = qobject_cast<QDialog*>(dialog);
                           if (!box) {
                               *error = QStringLiteral("not a dialog: cannot reject");
                               return false;
                           }
                           box->reject();
                           return true;
                       }});
    return *this;
}

ModalAnswer& ModalAnswer::run(std::function<void(QWidget*)> step, const QString& description)
{
    // Such a step has no way to fail: it counts as done once the function returns, so checks
    // inside it must make their own test assertions.
    m_steps.push_back({description.isEmpty() ? QStringLiteral("run") : description,
        [step = std::move(step)](QWidget* dialog, QString*) {
            step(dialog);
            return true;
        }});
    return *this;
}

ModalDriver::ModalDriver(int timeoutMs, QObject* parent)
    : QObject(parent)
    , m_timeoutMs(scaledMs(timeoutMs))
{
    // Every time stamp of the driver is read from this clock, so it has to run before the first
    // poll.
    m_clock.start();
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        ADD_FAILURE() << "ModalDriver needs a QApplication: build the test with GUI";
    schedulePoll();
}

ModalDriver::~ModalDriver()
{
    // Starts after the failures verify() has already returned: with three recorded and two
    // reported, only the one at index 2 is added here.
    for (int i = m_reportedFailures; i < m_failures.size(); ++i)
        ADD_FAILURE() << "ModalDriver: " << m_failures.at(i).toStdString();
    if (!m_queue.empty())
        ADD_FAILURE() << "ModalDriver: " << m_queue.size() << " queued answer(s) never used";
}

ModalAnswer& ModalDriver::next()
{
    // A list keeps the returned reference valid while more answers are queued, but not once a
    // dialog has taken this answer and the entry is popped. Chain the steps on at once rather than
    // keeping the reference.
    m_queue.emplace_back();
    return m_queue.back();
}

const std::vector<SeenDialog>& ModalDriver::seen() const
{
    return m_seen;
}

QStringList ModalDriver::titles() const
{
    QStringList result;
    for (const SeenDialog& dialog : m_seen)
        result << dialog.title;
    return result;
}

QStringList ModalDriver::texts() const
{
    QStringList result;
    for (const SeenDialog& dialog : m_seen)
        result << dialog.text;
    return result;
}

int ModalDriver::pendingAnswers() const
{
    return int(m_queue.size());
}

QStringList ModalDriver::failures() const
{
    // Holds the whole history, including failures verify() has already reported.
    return m_failures;
}

bool ModalDriver::waitForAnswers(int timeoutMs)
{
    // An empty queue is not enough, because an answer leaves it when its dialog takes it, before
    // any step has run. The dialogs in progress must be gone or hidden as well.
    return QTest::qWaitFor(
        [this] {
            if (!m_queue.empty())
                return false;
            for (const Active& active : m_active) {
                if (active.dialog && active.dialog->isVisible())
                    return false;
            }
            return true;
        },
        scaledMs(timeoutMs));
}

::testing::AssertionResult ModalDriver::verify()
{
    // Takes only what is new since the last call, then moves the mark, so a test can verify
    // several phases separately.
    QStringList problems = m_failures.mid(m_reportedFailures);
    m_reportedFailures = int(m_failures.size());
    if (!m_queue.empty()) {
        problems << QStringLiteral("%1 queued answer(s) never used").arg(m_queue.size());
        // Left-over answers are dropped once reported; otherwise they would go to dialogs of the
        // next phase and be reported again by the destructor.
        m_queue.clear();
    }
    if (problems.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << problems.join(QStringLiteral("; ")).toStdString();
}

void ModalDriver::schedulePoll()
{
    // A fresh single-shot timer each turn: a step that opens a nested modal dialog runs inside
    // this poll, and the nested event loop must still find the next poll pending.
    QTimer::singleShot(PollIntervalMs, this, &ModalDriver::poll);
}

void ModalDriver::poll()
{
    // Comes first so that the early returns below, and a step that blocks, cannot stop the
    // polling.
    schedulePoll();

    // Entries of closed dialogs must go before the lookup: a dialog object that is shown a second
    // time then counts as new and takes a fresh answer.
    m_active.remove_if([](const Active& active) { return !active.dialog || !active.dialog->isVisible(); });
    m_letBe.remove_if([](const LetBe& waiting) { return !waiting.dialog || !waiting.dialog->isVisible(); });

    QWidget* dialog = dialogToAnswer();
    if (!dialog || !dialog->isVisible())
        return;

    // A waiting dialog nobody asked to answer goes by itself once its action ends; it is closed
    // only when it outlives the timeout, or answered when an answer was queued meanwhile.
    if (LetBe* waiting = letBeFor(dialog)) {
        if (m_queue.empty()) {
            if (m_clock.elapsed() - waiting->seenAt > m_timeoutMs) {
                fail(QStringLiteral("waiting dialog '%1' still open %2 ms after it showed")
                         .arg(dialog->windowTitle())
                         .arg(m_timeoutMs));
                forceClose(dialog);
            }
            return;
        }
        // With the entry gone, the dialog falls through to start() below and takes the queued
        // answer like any other.
        m_letBe.remove_if([dialog](const LetBe& one) { return one.dialog == dialog; });
    }

    // A step that spins the event loop itself (typing on a keypad, say) lets this timer fire
    // inside it; its dialog's next step waits until it has returned, or the two would interleave.
    // A dialog the step opened is answered meanwhile.
    if (std::find(m_stepping.begin(), m_stepping.end(), dialog) != m_stepping.end())
        return;

    // A new dialog is only registered in this turn; its first step runs in a later poll.
    Active* active = activeFor(dialog);
    if (!active) {
        start(dialog);
        return;
    }

    const qint64 now = m_clock.elapsed();
    if (active->nextStep < active->answer.m_steps.size()) {
        // A copy of the step: it may close its dialog and run a nested one, whose polls drop
        // the closed dialog's entry; nothing of `active` is used after it.
        const ModalAnswer::Step step = active->answer.m_steps[active->nextStep++];
        active->lastStepAt = now;
        // An index rather than a reference, because a nested dialog appends to m_seen and may move
        // its elements.
        const std::size_t seenIndex = active->seenIndex;
        m_seen[seenIndex].steps << step.description;
        QString error;
        // The step may delete the dialog; the guard then becomes null and the forced close is
        // skipped.
        QPointer<QWidget> guard(dialog);
        m_stepping.push_back(dialog);
        const bool done = step.perform(dialog, &error);
        m_stepping.erase(std::find(m_stepping.begin(), m_stepping.end(), dialog));
        if (!done) {
            fail(QStringLiteral("dialog '%1': step '%2' failed: %3")
                     .arg(m_seen[seenIndex].title, m_seen[seenIndex].steps.last(), error));
            if (guard)
                forceClose(guard);
        }
        return;
    }

    // Reached once the steps have run out. An answer without steps is timed from the moment the
    // dialog took it.
    if (now - active->lastStepAt > m_timeoutMs) {
        fail(QStringLiteral("dialog '%1' still open %2 ms after its last step")
                 .arg(m_seen[active->seenIndex].title)
                 .arg(m_timeoutMs));
        forceClose(dialog);
    }
}

ModalDriver::LetBe* ModalDriver::letBeFor(QWidget* dialog)
{
    for (LetBe& waiting : m_letBe) {
        if (waiting.dialog == dialog)
            return &waiting;
    }
    return nullptr;
}

ModalDriver::Active* ModalDriver::activeFor(QWidget* dialog)
{
    for (Active& active : m_active) {
        if (active.dialog == dialog)
            return &active;
    }
    return nullptr;
}

void ModalDriver::start(QWidget* dialog)
{
    // Returns before anything is recorded, which keeps a waiting dialog without an answer out of
    // m_seen.
    if (m_queue.empty() && dialog->property("holdsInput").toBool()) {
        m_letBe.push_back({dialog, m_clock.elapsed()});
        return;
    }
    // A snapshot from the first sight of the dialog: texts its steps change later do not show up
    // here, and failure messages use this title.
    SeenDialog seen;
    seen.className = QString::fromLatin1(dialog->metaObject()->className());
    seen.objectName = dialog->objectName();
    seen.title = dialog->windowTitle();
    seen.text = dialogText(dialog);
    if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
        seen.informativeText = box->informativeText();
        seen.icon = box->icon();
    }
    for (const QLabel* label : dialog->findChildren<QLabel*>()) {
        if (label->isVisible() && !label->text().isEmpty())
            seen.shownTexts << shownText(label);
    }
    seen.window = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    seen.answered = !m_queue.empty();
    const std::size_t index = m_seen.size();
    m_seen.push_back(seen);

    if (auto* box = qobject_cast<QDialog*>(dialog)) {
        // Connected before the unexpected-dialog branch, so the result of a forced reject is
        // recorded too. The captured index stays right because m_seen only grows.
        connect(box, &QDialog::finished, this, [this, index](int result) { m_seen[index].result = result; });
    }

    if (m_queue.empty()) {
        fail(QStringLiteral("unexpected modal %1 '%2': %3").arg(seen.className, seen.title, seen.text));
        forceClose(dialog);
        return;
    }

    Active active;
    active.dialog = dialog;
    active.seenIndex = index;
    // The answer is moved out before its queue entry is destroyed; from here on the dialog's own
    // entry holds the steps.
    active.answer = std::move(m_queue.front());
    active.lastStepAt = m_clock.elapsed();
    m_queue.pop_front();
    m_active.push_back(std::move(active));
}

void ModalDriver::forceClose(QWidget* dialog)
{
    // Closing can delete the dialog, so the check afterwards goes through the guard and not the
    // raw pointer.
    QPointer<QWidget> guard(dialog);
    if (auto* box = qobject_cast<QDialog*>(dialog))
        box->reject();
    else
        dialog->close();
    // A dialog that refuses to close is hidden, which ends its event loop all the same.
    if (guard && guard->isVisible())
        guard->hide();
}

void ModalDriver::fail(const QString& message)
{
    // Only recorded, not raised as a test failure at once, so a test can expect a failure and
    // inspect it through failures() or verify().
    m_failures << message;
}

QString shownText(const QLabel* label)
{
    // Follows the label's own choice: with AutoText, "<b>x</b>" is taken for markup and gives "x",
    // while the same text in a PlainText label comes back with its tags.
    const bool rich = label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    return rich ? QTextDocumentFragment::fromHtml(label->text()).toPlainText() : label->text();
}

} // namespace talvessa::test
