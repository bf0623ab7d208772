#pragma once

#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWizard>

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <vector>

class QLabel;
class QWidget;

namespace talvessa::test {

// The dialog the user must answer first: a dialog that holds the input of every other window
// without being Qt-modal (the waiting dialog, which lets the window system's close through), or
// else the active modal widget; null when none shows.
QWidget* dialogToAnswer();

// What a label displays, markup rendered: a text shown as typed keeps its '<' and '&' here, a
// text taken for markup loses them.
QString shownText(const QLabel* label);

// What the driver saw of one modal dialog it answered (or closed because nothing was queued).
struct SeenDialog
{
    QString className; // meta-object class name, e.g. "QMessageBox", "PasscodeDialog"
    QString objectName;
    QString title; // window title when the dialog first became the active modal widget
    QString text; // QMessageBox::text(); for other dialogs the visible label texts, one per line
    QString informativeText; // QMessageBox::informativeText(); empty for other dialogs
    // What the visible labels display, markup rendered, one per label: a name shown as text keeps
    // its '<' and '&' here, a name taken for markup loses them.
    QStringList shownTexts;
    int icon = 0; // QMessageBox::icon(); 0 (no icon) for other dialogs
    QPointer<QWidget> window; // the window it opened over (its parent's window), null without one
    QStringList steps; // the steps performed, in order ("press Enter", "fill nameEdit=abc", ...)
    int result = -1; // the QDialog result code once it finished; -1 while open or not a QDialog
    bool answered = false; // false when no answer was queued and the driver closed it
};

class ModalDriver;

// The answer to one modal dialog: a list of steps run in order, one per turn of the dialog's
// event loop; a step that spins the event loop itself ends before the next one starts. Built by
// ModalDriver::next() with chained calls.
class ModalAnswer
{
public:
    // Sets the child widget with this object name: QLineEdit, QTextEdit, QPlainTextEdit (text),
    // QAbstractSpinBox (value), QComboBox (current text, or index for an int), a checkable
    // button (checked), QDateTimeEdit (date-time). An empty name means the dialog's first
    // QLineEdit.
    ModalAnswer& fill(const QString& objectName, const QVariant& value);
    // Sets a QWizard field by name.
    ModalAnswer& setField(const QString& name, const QVariant& value);
    // Clicks the enabled, visible button whose object name or text (without '&', trimmed)
    // equals the given text.
    ModalAnswer& press(const QString& button);
    // Clicks a standard button of a QMessageBox or of the dialog's QDialogButtonBox.
    ModalAnswer& press(QDialogButtonBox::StandardButton button);
    // Clicks a QWizard button (Next, Back, Finish, Cancel, ...).
    ModalAnswer& press(QWizard::WizardButton button);
    ModalAnswer& accept(); // QDialog::accept()
    ModalAnswer& reject(); // QDialog::reject(), as Escape does
    // Runs any code on the dialog (inspect it, select list items, ...).
    ModalAnswer& run(std::function<void(QWidget* dialog)> step, const QString& description = QString());

private:
    friend class ModalDriver;
    struct Step
    {
        QString description;
        std::function<bool(QWidget* dialog, QString* error)> perform;
    };
    std::vector<Step> m_steps;
};

// Answers the modal dialogs that the code under test runs with exec() (QMessageBox, QDialog,
// QWizard, QFileDialog, ...), so tests never need a bypass in the product.
//
//   talvessa::test::ModalDriver driver;
//   driver.next().press(QDialogButtonBox::Ok);                // first dialog: OK
//   driver.next().fill("nameEdit", "Report").press("Create"); // second dialog
//   window.doSomethingThatRunsTwoDialogs();
//   EXPECT_TRUE(driver.verify());
//   EXPECT_EQ(driver.seen().at(0).text, "Key not active.");
//
// Queue the answers before the call that runs exec(). While the driver lives it polls the
// event loop of every modal dialog: the newest modal widget (or a dialog that holds the input of
// every other window, as the waiting dialog does) that has no answer yet takes the next queued
// one; the driver records its class, title and text and runs the answer's steps.
// A dialog opened from a step (a message box over a wizard) takes the following answer and the
// outer dialog goes on once it closes. Every wait is bounded by the timeout (stretched by
// timeoutFactor() in the slower instrumented runs): a dialog that is
// still open that long after its last step, or whose step cannot be done (no such button,
// button disabled), is closed with reject() and reported; a modal dialog with no queued answer
// (but a waiting dialog, below) is closed at once and reported. Nothing can hang the run.
//
// The waiting dialog of an action (a dialog that holds the input of every other window) shows
// whenever an exchange takes longer than its delay, which on a slow or loaded machine any exchange
// may. One that shows while no answer is queued is let be, as a user who waits lets it be: it goes
// by itself once its action has ended, and is neither reported nor among seen(); one still open
// the timeout after it showed is closed (its Cancel) and reported. A test that waits for the
// dialog queues its answer, which the dialog takes as any dialog does.
//
// Failures and unused answers are reported through verify(); whatever verify() has not
// reported by the end of the driver's life is reported as a test failure by its destructor.
class ModalDriver : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModalDriver)

public:
    explicit ModalDriver(int timeoutMs = 5000, QObject* parent = nullptr);
    ~ModalDriver() override;

    // Queues the answer to the next modal dialog that appears.
    ModalAnswer& next();

    // The dialogs seen so far, in the order they appeared.
    const std::vector<SeenDialog>& seen() const;
    // Titles and texts of the dialogs seen, in order: shortcuts for assertions.
    QStringList titles() const;
    QStringList texts() const;
    // Answers queued but not yet taken by a dialog.
    int pendingAnswers() const;
    // What went wrong so far (unexpected dialogs, impossible steps, dialogs left open).
    QStringList failures() const;

    // Spins the event loop until every queued answer was used and its dialog closed, or the
    // timeout passed; for dialogs shown with open() instead of exec(). True when all were used.
    bool waitForAnswers(int timeoutMs = 5000);

    // Success when no failure happened and no answer is left over; the failures and left-over
    // answers it reports are not reported again by the destructor.
    ::testing::AssertionResult verify();

private:
    struct Active
    {
        QPointer<QWidget> dialog;
        std::size_t seenIndex = 0;
        ModalAnswer answer;
        std::size_t nextStep = 0;
        qint64 lastStepAt = 0;
    };

    // A waiting dialog shown while no answer was queued, and when the driver first saw it.
    struct LetBe
    {
        QPointer<QWidget> dialog;
        qint64 seenAt = 0;
    };

    void schedulePoll();
    void poll();
    Active* activeFor(QWidget* dialog);
    LetBe* letBeFor(QWidget* dialog);
    void start(QWidget* dialog);
    void forceClose(QWidget* dialog);
    void fail(const QString& message);

    int m_timeoutMs;
    std::list<ModalAnswer> m_queue;
    std::list<Active> m_active;
    std::list<LetBe> m_letBe;
    std::vector<QWidget*> m_stepping; // dialogs whose step is running, innermost last
    std::vector<SeenDialog> m_seen;
    QStringList m_failures;
    int m_reportedFailures = 0;
    QElapsedTimer m_clock;
};

} // namespace talvessa::test
