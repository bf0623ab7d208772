// The windows that held text in sizes fixed in pixels, under a 15 point font: every label, button
// and field shows its whole text, every text takes the user's size, and every window fits a
// 1366 x 768 screen, and a 1920 x 1080 one at 150 % (1280 x 720), with its title bar and a panel.

#include "scenariofixture.h"

#include "client/view/console/resetpasswordwizard.h"
#include "client/view/documents/restoredocumentwizard.h"
#include "client/view/keys/pages/selectactivehourswizardpage.h"
#include "client/view/keys/wizards/setactivehourswizard.h"
#include "client/view/messages/messageeditorview.h"
#include "client/view/messages/messagereaderview.h"
#include "core/proxy/passcodedialog.h"
#include "gui/editor/spellcheckerdialog.h"
#include "gui/pickers/selectusersdialog.h"

#include "support/legibility.h"
#include "support/lookscope.h"
#include "support/records/messages.h"

#include "opcode.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QWizard>

#include <functional>
#include <memory>

namespace talvessa::test {

namespace {

constexpr double LargeFontSize = 15;
const QRect Screens[] = {QRect(0, 0, 1366, 768), QRect(0, 0, 1280, 720)};

// The user's font at 15 points.
QFont largeFont()
{
    QFont large = QApplication::font();
    large.setPointSizeF(LargeFontSize);
    return large;
}

// The large font is given to the application before the client starts, as a desktop gives it.
class LargeFontWindows : private FontScope, public ScenarioFixture
{
protected:
    LargeFontWindows()
        : FontScope(largeFont())
    { }

    void TearDown() override
    {
        m_owned.clear();
        ScenarioFixture::TearDown();
    }

    // What the window shows that does not fit, once it has laid itself out, and those of the
    // widgets given whose text is not in the user's size.
    static QStringList findings(QWidget* window, const QList<QWidget*>& userSized = {})
    {
        if (!window)
            return {QStringLiteral("no window")};
        window->show();
        QCoreApplication::sendPostedEvents();
        QStringList found = unfitTexts(window);
        for (const QRect& screen : Screens)
            found << unfitWindow(window, screen);
        for (const QWidget* widget : userSized) {
            if (widget->font().pointSizeF() != LargeFontSize)
                found << QStringLiteral("'%1' is in %2 pt")
                             .arg(widget->property("text").toString())
                             .arg(widget->font().pointSizeF());
        }
        return found;
    }

    template <typename Window> Window* own(Window* window)
    {
        m_owned.emplace_back(window);
        return window;
    }

    // Shows each page of the wizard, with the restricted hours of a page that offers them, as
    // `prepare` fills it in, up to the last or to one that needs more than the test gives it;
    // the findings of every page shown.
    static QStringList everyPage(QWizard* wizard, const std::function<void(QWizard*)>& prepare = {})
    {
        QStringList found;
        wizard->show();
        for (int page = 0; page < 12; ++page) {
            QCoreApplication::sendPostedEvents();
            if (auto* restricted = wizard->currentPage()->findChild<QRadioButton*>(
                    QStringLiteral("restrictedHoursRadioButton")))
                restricted->click();
            found << findings(wizard);
            if (wizard->nextId() < 0)
                break;
            if (prepare)
                prepare(wizard);
            const int id = wizard->currentId();
            wizard->next();
            if (wizard->currentId() == id)
                break;
        }
        return found;
    }

public:
    // The findings of each window, as the table below names them.
    QStringList userPicker()
    {
        auto* dialog = own(new SelectUsersDialog(console()));
        dialog->init();
        // The groups are shown once their listing came.
        talvessa::test::settle();
        return findings(dialog);
    }

    QStringList spellCheck()
    {
        auto* text = own(new QTextEdit);
        text->setPlainText(QStringLiteral("Teh budgett"));
        auto* dialog = own(new SpellCheckerDialog(*text, console()));
        return findings(dialog, {dialog->findChild<QLabel*>(QStringLiteral("wordLabel"))});
    }

    QStringList passcodeKeypad()
    {
        auto* dialog = own(new PasscodeDialog(console()));
        QList<QWidget*> keys;
        for (QPushButton* key : dialog->findChildren<QPushButton*>())
            keys << key;
        return findings(dialog, keys);
    }

    QStringList aboutBox()
    {
        QStringList found;
        ModalDriver driver;
        driver.next().run([&found](QWidget* dialog) { found = findings(dialog); }).reject();
        action(console(), "AboutQELT")->trigger();
        if (!driver.verify())
            found << QStringLiteral("no About box");
        return found;
    }

    QStringList resetPassword()
    {
        return everyPage(own(new ResetPasswordWizard(console())), [this](QWizard* wizard) {
            if (wizard->currentId() == 1) {
                wizard->setField(QStringLiteral("userName"), QString::fromLatin1(UserName));
                wizard->setField(QStringLiteral("currentPassword"), QString::fromLatin1(Password));
            } else if (wizard->currentId() == 2) {
                wizard->setField(QStringLiteral("enterNewPassword"), QStringLiteral("Large&Font#2026"));
                wizard->setField(QStringLiteral("confirmNewPassword"), QStringLiteral("Large&Font#2026"));
            }
        });
    }

    QStringList activeHours()
    {
        return everyPage(
            own(new SetActiveHoursWizard(QStringLiteral("Budget"), QStringLiteral("R Smith"), console())));
    }

    QStringList messageEditor() { return findings(openPlans(false)); }

    QStringList messageReader()
    {
        return findings(openLunch());
    }

    QStringList restoreDocument() { return everyPage(own(new RestoreDocumentWizard(console()))); }

private:
    std::vector<std::unique_ptr<QWidget>> m_owned;
};

struct WindowCase
{
    const char* window;
    std::function<QStringList(LargeFontWindows&)> findings;
};

} // namespace

TEST_F(LargeFontWindows, ShowEveryTextWholeInTheUsersSizeAndFitTheScreen)
{
    const WindowCase cases[] = {
        {"the user picker", [](LargeFontWindows& f) { return f.userPicker(); }},
        {"the spell-check dialog", [](LargeFontWindows& f) { return f.spellCheck(); }},
        {"the passcode dialog", [](LargeFontWindows& f) { return f.passcodeKeypad(); }},
        {"the About box", [](LargeFontWindows& f) { return f.aboutBox(); }},
        {"the reset-password wizard", [](LargeFontWindows& f) { return f.resetPassword(); }},
        {"the active-hours wizard", [](LargeFontWindows& f) { return f.activeHours(); }},
        {"the message editor", [](LargeFontWindows& f) { return f.messageEditor(); }},
        {"the message reader", [](LargeFontWindows& f) { return f.messageReader(); }},
        {"the restore wizard", [](LargeFontWindows& f) { return f.restoreDocument(); }},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.window);
        const QStringList found = c.findings(*this);
        EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace talvessa::test
