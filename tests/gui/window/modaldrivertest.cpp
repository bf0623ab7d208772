// The shared modal-dialog driver answers what the code under test runs with exec(): message
// boxes, dialogs with fields, nested dialogs, and dialogs nobody expected, without ever hanging.

#include "support/modaldriver.h"
#include "support/waituntil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

using talvessa::test::ModalDriver;

namespace {

// A dialog with a few fields and an OK/Cancel box; OK is enabled only with a name.
class FormDialog : public QDialog
{
public:
    // The object names set here are the keys the tests pass to fill(), and the button texts are
    // what press("OK") looks for, so renaming either breaks the queued answers.
    FormDialog()
    {
        setWindowTitle(QStringLiteral("Create Folder"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QStringLiteral("Name of the new folder:"), this));
        name = new QLineEdit(this);
        name->setObjectName(QStringLiteral("name"));
        layout->addWidget(name);
        count = new QSpinBox(this);
        count->setObjectName(QStringLiteral("count"));
        layout->addWidget(count);
        kind = new QComboBox(this);
        kind->setObjectName(QStringLiteral("kind"));
        kind->addItems({QStringLiteral("plain"), QStringLiteral("shared")});
        layout->addWidget(kind);
        shared = new QCheckBox(QStringLiteral("Shared"), this);
        shared->setObjectName(QStringLiteral("shared"));
        layout->addWidget(shared);
        locked = new QLineEdit(QStringLiteral("fixed"), this);
        locked->setObjectName(QStringLiteral("locked"));
        locked->setReadOnly(true);
        layout->addWidget(locked);
        buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        layout->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        // textChanged is not emitted for the text a field starts with, so OK has to be disabled by
        // hand once; from then on the handler below follows the field.
        buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
        connect(name, &QLineEdit::textChanged, this, [this](const QString& text) {
            buttons->button(QDialogButtonBox::Ok)->setEnabled(!text.isEmpty());
        });
    }

    // Owned by the dialog through their Qt parent, so not to be deleted. Tests read them after
    // exec() has returned, which works because the dialog is a local that is still alive then.
    QLineEdit* name;
    QSpinBox* count;
    QComboBox* kind;
    QCheckBox* shared;
    QLineEdit* locked;
    QDialogButtonBox* buttons;
};

TEST(ModalDriver, AnswersAMessageBoxAndRecordsIt)
{
    // exec() blocks in an event loop of its own, so the answer has to be queued before the box
    // opens; anything written after the call would come too late to press a button.
    ModalDriver driver;
    driver.next().press(QDialogButtonBox::Yes);
    const auto answer
        = QMessageBox::question(nullptr, QStringLiteral("Log off"), QStringLiteral("Really log off?"));
    EXPECT_EQ(answer, QMessageBox::Yes);
    EXPECT_TRUE(driver.verify());
    ASSERT_EQ(driver.seen().size(), 1u);
    EXPECT_EQ(driver.seen()[0].className, "QMessageBox");
    EXPECT_EQ(driver.titles(), QStringList {"Log off"});
    EXPECT_EQ(driver.texts(), QStringList {"Really log off?"});
    EXPECT_TRUE(driver.seen()[0].answered);
}

TEST(ModalDriver, FillsFieldsAndPressesByText)
{
    ModalDriver driver;
    // The name has to be filled before the press, since OK stays disabled until the field has
    // text. Each value suits its widget: a string for the line edit, 7 within the spin box's
    // default range of 0 to 99, an item's text for the combo box and a bool for the check box.
    driver.next()
        .fill("name", "Reports")
        .fill("count", 7)
        .fill("kind", "shared")
        .fill("shared", true)
        .press("OK");
    FormDialog dialog;
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(dialog.name->text(), "Reports");
    EXPECT_EQ(dialog.count->value(), 7);
    EXPECT_EQ(dialog.kind->currentText(), "shared");
    EXPECT_TRUE(dialog.shared->isChecked());
    EXPECT_EQ(driver.seen()[0].title, "Create Folder");
    EXPECT_EQ(driver.seen()[0].text, "Name of the new folder:");
    EXPECT_EQ(driver.seen()[0].result, QDialog::Accepted);
}

struct ImpossibleStep
{
    const char* name;
    std::function<void(talvessa::test::ModalAnswer&)> answer;
    const char* failure;
};

// googletest finds this by argument-dependent lookup and shows the case's name in a failure;
// without it the struct would be printed as raw bytes.
void PrintTo(const ImpossibleStep& c, std::ostream* os)
{
    *os << c.name;
}

class ModalDriverImpossibleStep : public ::testing::TestWithParam<ImpossibleStep>
{
};

// The Rejected result shows that a failed step makes the driver close the dialog instead of
// leaving exec() blocked; the message then has to say what went wrong.
TEST_P(ModalDriverImpossibleStep, ClosesTheDialogAndReportsIt)
{
    ModalDriver driver;
    GetParam().answer(driver.next());
    FormDialog dialog;
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    // Kept in a variable because the checks below read its message, and because verify() drops
    // unused answers, so a second call need not report the same.
    const testing::AssertionResult result = driver.verify();
    EXPECT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find(GetParam().failure), std::string::npos) << result.message();
}

// The cases rest on how FormDialog is built: OK is disabled while no name is filled in, the button
// box has just OK and Cancel, "secret" is neither "plain" nor "shared", and the dialog is no
// QWizard.
const ImpossibleStep impossibleSteps[] = {
    {"DisabledButton", [](talvessa::test::ModalAnswer& a) { a.press(QDialogButtonBox::Ok); }, "is disabled"},
    {"MissingButton", [](talvessa::test::ModalAnswer& a) { a.press("Apply"); }, "no visible button 'Apply'"},
    {"MissingWidget", [](talvessa::test::ModalAnswer& a) { a.fill("nowhere", "x"); }, "no widget 'nowhere'"},
    {"ReadOnlyField", [](talvessa::test::ModalAnswer& a) { a.fill("locked", "x"); }, "is read-only"},
    {"UnknownItem", [](talvessa::test::ModalAnswer& a) { a.fill("kind", "secret"); }, "has no item 'secret'"},
    {"NotAWizard", [](talvessa::test::ModalAnswer& a) { a.setField("passcode", "1"); }, "not a wizard"},
};

INSTANTIATE_TEST_SUITE_P(ModalDriver, ModalDriverImpossibleStep, ::testing::ValuesIn(impossibleSteps),
    [](const ::testing::TestParamInfo<ImpossibleStep>& info) { return info.param.name; });

TEST(ModalDriver, DialogLeftOpenAfterItsStepsIsClosedAtTheTimeout)
{
    // The one step succeeds, but nothing accepts or rejects the dialog after it, so exec() returns
    // because the driver closes it once the 50 ms are over.
    ModalDriver driver(50);
    driver.next().fill("name", "still typing");
    FormDialog dialog;
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    const testing::AssertionResult result = driver.verify();
    EXPECT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("still open"), std::string::npos) << result.message();
}

TEST(ModalDriver, UnexpectedDialogIsClosedAndReported)
{
    ModalDriver driver;
    QMessageBox::warning(nullptr, QStringLiteral("Access denied."), QStringLiteral("Key has expired."));
    const testing::AssertionResult result = driver.verify();
    EXPECT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("Key has expired."), std::string::npos) << result.message();
    ASSERT_EQ(driver.seen().size(), 1u);
    EXPECT_FALSE(driver.seen()[0].answered);
}

TEST(ModalDriver, UnusedAnswerIsReported)
{
    ModalDriver driver;
    // No dialog opens, so the answer stays queued: the count is 1 before verify() and 0 after it,
    // because verify() reports what is left and also drops it.
    driver.next().press(QDialogButtonBox::Ok);
    EXPECT_EQ(driver.pendingAnswers(), 1);
    const testing::AssertionResult result = driver.verify();
    EXPECT_FALSE(result);
    EXPECT_EQ(driver.pendingAnswers(), 0);
}

TEST(ModalDriver, DialogOpenedFromAStepTakesTheNextAnswer)
{
    ModalDriver driver;
    FormDialog outer;
    auto* confirm = new QPushButton(QStringLiteral("Check"), &outer);
    outer.layout()->addWidget(confirm);
    QObject::connect(confirm, &QPushButton::clicked, &outer, [&outer] {
        QMessageBox::information(&outer, QStringLiteral("Check"), QStringLiteral("Name is free."));
    });
    // Answers are used in the order the dialogs appear. The first goes to the form, and its
    // "Check" press opens the box while the form is still running, so the box takes the second.
    // The titles below confirm that order.
    driver.next().press("Check").fill("name", "Free").press(QDialogButtonBox::Ok);
    driver.next().press(QDialogButtonBox::Ok);
    EXPECT_EQ(outer.exec(), QDialog::Accepted);
    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(driver.titles(), (QStringList {"Create Folder", "Check"}));
    EXPECT_EQ(driver.seen()[1].text, "Name is free.");
    EXPECT_EQ(outer.name->text(), "Free");
}

TEST(ModalDriver, RunAndRejectSteps)
{
    ModalDriver driver;
    QString seenName;
    // The callback gets the open dialog and finds the field by object name. It writes to seenName
    // by reference, so that has to outlive exec().
    driver.next()
        .run([&seenName](QWidget* dialog) { seenName = dialog->findChild<QLineEdit*>("locked")->text(); })
        .reject();
    FormDialog dialog;
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(seenName, "fixed");
    EXPECT_EQ(driver.seen()[0].steps, (QStringList {"run", "reject"}));
}

// An action's waiting dialog: not Qt-modal, it holds the input of every other window itself.
class WaitingDialog : public QDialog
{
public:
    WaitingDialog()
    {
        setWindowTitle(QStringLiteral("Please Wait"));
        setProperty("holdsInput", true);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QStringLiteral("Waiting for the server"), this));
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
        layout->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    }
};

struct WaitingCase
{
    const char* name;
    bool answered; // an answer was queued for it
    int timeoutMs; // the driver's
    bool goesByItself; // its action ends while it shows
    bool verified;
    // Dialogs the driver recorded: 0 even where it closed the waiting dialog at the timeout, 1
    // where a queued answer was used.
    std::size_t seen;
    const char* failure;
};

void PrintTo(const WaitingCase& c, std::ostream* os)
{
    *os << c.name;
}

class ModalDriverWaitingDialog : public ::testing::TestWithParam<WaitingCase>
{
};

// A waiting dialog that shows where the test expected none (an exchange slower than the dialog's
// delay, as any may be on a loaded machine) is let be until its action ends; only one that
// outlives the timeout is closed and reported. A test that waits for it answers it.
TEST_P(ModalDriverWaitingDialog, IsLetBeUnlessAnsweredOrLeftOpen)
{
    const WaitingCase& c = GetParam();
    ModalDriver driver(c.timeoutMs);
    if (c.answered)
        driver.next().press(QDialogButtonBox::Cancel);
    WaitingDialog dialog;
    bool cancelled = false;
    // reject() emits rejected and hide() does not, so the flag tells a dialog that was cancelled
    // or closed by the driver from one that merely went away.
    QObject::connect(&dialog, &QDialog::rejected, [&cancelled] { cancelled = true; });
    dialog.show();
    // A dialog to be let be has to stay visible for 200 ms, well below its 5000 ms timeout. For
    // the others 10000 ms is a ceiling; the wait ends as soon as the dialog closes.
    const std::chrono::milliseconds watched(c.goesByItself ? 200 : 10000);
    EXPECT_EQ(talvessa::test::waitUntil([&dialog] { return !dialog.isVisible(); }, watched), !c.goesByItself);
    EXPECT_EQ(cancelled, !c.goesByItself);
    // Its action ends.
    dialog.hide();
    const testing::AssertionResult result = driver.verify();
    EXPECT_EQ(bool(result), c.verified) << result.message();
    EXPECT_NE(std::string(result.message()).find(c.failure), std::string::npos) << result.message();
    EXPECT_EQ(driver.seen().size(), c.seen);
}

const WaitingCase waitingCases[] = {
    {"GoesByItself", false, 5000, true, true, 0, ""},
    {"OutlivesTheTimeout", false, 50, false, false, 0, "waiting dialog 'Please Wait' still open"},
    {"Answered", true, 5000, false, true, 1, ""},
};

INSTANTIATE_TEST_SUITE_P(ModalDriver, ModalDriverWaitingDialog, ::testing::ValuesIn(waitingCases),
    [](const ::testing::TestParamInfo<WaitingCase>& info) { return info.param.name; });

TEST(ModalDriver, WaitsForADialogShownWithoutExec)
{
    ModalDriver driver;
    driver.next().fill("name", "Later").accept();
    FormDialog dialog;
    // open() returns at once, unlike exec(), so the dialog is not answered yet. waitForAnswers()
    // has to come before verify(), which would otherwise report the answer as unused.
    dialog.open();
    EXPECT_TRUE(driver.waitForAnswers());
    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.name->text(), "Later");
}

} // namespace
