// The modal sites of the console: its picture directories, its wizards and their warnings, the
// logoff question and the About box.
//
// The console itself closes only by a logoff (or the end of the program), which the user cannot
// start while one of its own dialogs holds the application. What can happen under them is that
// another window goes: here the session of a lent document runs out on a clock tick while the
// console's dialog is open, and its editor closes; the user then cancels the console's dialog. The
// closed editor is deleted only once that dialog has ended; then it must be gone, and nothing may
// have reached the server.

#include "windowclose.h"

#include "client/view/console/consoleview.h"
#include "client/view/documents/documenteditorview.h"

#include <QWizard>

#include <string>
#include <vector>

namespace talvessa::test {

namespace {

using OpenModal = std::function<void(WindowCloseFixture&, AbstractMainWindow*)>;

// The editor of a document lent to the user, opened through his key, under a session that runs out.
AbstractMainWindow* lentEditor(WindowCloseFixture& f)
{
    const int id
        = f.lentDocument("Plan", WindowCloseFixture::openTerms(0xFFFF, WindowCloseFixture::SessionSeconds));
    return f.openEditorThroughKey(id);
}

// The user turns to the console and triggers its action.
OpenModal onConsole(const char* name)
{
    return [name](WindowCloseFixture& f, AbstractMainWindow*) {
        f.activate(f.console());
        WindowCloseFixture::triggerAction(f.console(), name);
    };
}

ModalSite site(const std::string& name, const char* action)
{
    ModalSite row {name, CloseBy::Countdown, lentEditor, onConsole(action)};
    row.answerAfter = [](ModalAnswer& answer) { answer.reject(); };
    return row;
}

} // namespace

std::vector<ModalSite> consoleSites()
{
    std::vector<ModalSite> sites = {
        site("ConsolePictureDirectories", "PictureDirectories"),
        site("ConsoleRestoreDocumentWizard", "RestoreDocument"),
        site("ConsoleResetPasswordWizard", "ResetPassword"),
        site("ConsoleLogOffQuestion", "LogOff"),
        site("ConsoleAbout", "AboutQELT"),
    };

    // The file dialog that adds a picture directory, over the directories dialog.
    ModalSite addDirectory = site("ConsolePictureDirectoryFileDialog", "PictureDirectories");
    addDirectory.answerBefore
        = [](ModalDriver& driver) { driver.next().press(QStringLiteral("addPushButton")).reject(); };
    sites.push_back(addDirectory);

    // The reset-password wizard's warning of a wrong current password.
    ModalSite wrongPassword = site("ConsoleResetPasswordInvalidPasswordWarning", "ResetPassword");
    wrongPassword.answerBefore = [](ModalDriver& driver) {
        driver.next()
            .press(QWizard::NextButton)
            .fill(QStringLiteral("currentPasswordLineEdit"), QStringLiteral("Wrong#9"))
            .press(QWizard::NextButton)
            .reject();
    };
    sites.push_back(wrongPassword);
    return sites;
}

} // namespace talvessa::test
