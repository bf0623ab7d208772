// The modal sites of the console: its picture directories and their boxes, its wizards, their
// warnings and the restore's revision dialog and refusal box, the logoff question and the About box.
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

#include "support/settle.h"

#include "document3.pb.h"
#include "opcode.h"
#include "sqlstate.h"

#include <QDateTime>
#include <QDir>
#include <QListWidget>
#include <QTableWidget>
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

// A document "Notes" the user deleted from his home folder, for the restore wizard to find; with
// another "Notes" in the home folder (and in his folder "Target") when the name is taken there.
void deletedNotes(WindowCloseFixture& f, bool nameTaken)
{
    const int home = f.m_user.user_folder_id();
    qelt::data::Document notes;
    notes.set_document_id(900);
    notes.set_document_user_id(f.m_user.user_id());
    notes.set_document_folder_id(home);
    notes.set_document_name("Notes");
    notes.set_document_body("<p>old notes</p>");
    notes.mutable_sys_period()->set_from("2025-01-01 10:00:00");
    notes.mutable_sys_period()->set_to("2025-02-01 10:00:00");
    f.store().addDeletedRevision(notes, f.m_user.user_id());
    const int target = f.store().addFolder(home, "Target");
    if (nameTaken) {
        f.store().addDocument(home, "Notes");
        f.store().addDocument(target, "Notes");
    }
}

std::function<AbstractMainWindow*(WindowCloseFixture&)> lentEditorAndDeletedNotes(bool nameTaken)
{
    return [nameTaken](WindowCloseFixture& f) {
        deletedNotes(f, nameTaken);
        return lentEditor(f);
    };
}

// On the wizard's first page, goes on to the deleted documents and picks the only one.
// Lets what the wizard asked be answered before the next step.
void settled(QWidget*)
{
    settle();
}

ModalAnswer& pickDeletedNotes(ModalAnswer& wizard)
{
    // The wizard's searches and reads are answered from the event loop, before each step goes on.
    return wizard.setField(QStringLiteral("fromDateTimeEdit"), QDateTime(QDate(2024, 1, 1), QTime(0, 0)))
        .press(QWizard::NextButton)
        .run(settled, QStringLiteral("wait for the search"))
        .run(
            [](QWidget* dialog) {
                auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("documentsTableWidget"));
                if (!table || table->rowCount() != 1)
                    return;
                table->setCurrentCell(0, 0);
                emit table->itemClicked(table->item(0, 0));
                settle();
                if (auto* revisions = dialog->findChild<QListWidget*>(QStringLiteral("revisionsListWidget")))
                    revisions->setCurrentRow(0);
            },
            QStringLiteral("pick Notes"));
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

    // The reset-password wizard's warning of a new password left empty, on its second page.
    ModalSite emptyPassword = site("ConsoleResetPasswordEmptyNewPasswordWarning", "ResetPassword");
    emptyPassword.answerBefore = [](ModalDriver& driver) {
        driver.next()
            .press(QWizard::NextButton)
            .fill(QStringLiteral("userNameLineEdit"), QString::fromLatin1(WindowCloseFixture::UserName))
            .fill(
                QStringLiteral("currentPasswordLineEdit"), QString::fromLatin1(WindowCloseFixture::Password))
            .press(QWizard::NextButton)
            .press(QWizard::CommitButton)
            .reject();
    };
    sites.push_back(emptyPassword);

    // A picture directory edited: the name's dialog, then the box of a directory that does not
    // exist.
    const auto editDirectory = [](ModalAnswer& directories) -> ModalAnswer& {
        return directories
            .run(
                [](QWidget* dialog) {
                    auto* list = dialog->findChild<QListWidget*>(QStringLiteral("directoryListWidget"));
                    if (!list)
                        return;
                    list->addItem(QDir::tempPath());
                    list->setCurrentRow(list->count() - 1);
                },
                QStringLiteral("list a directory"))
            .press(QStringLiteral("editPushButton"));
    };
    ModalSite directoryName = site("ConsolePictureDirectoryEdit", "PictureDirectories");
    directoryName.answerBefore
        = [editDirectory](ModalDriver& driver) { editDirectory(driver.next()).reject(); };
    sites.push_back(directoryName);
    ModalSite noDirectory = site("ConsolePictureDirectoryDoesNotExistBox", "PictureDirectories");
    noDirectory.answerBefore = [editDirectory](ModalDriver& driver) {
        editDirectory(driver.next()).reject();
        driver.next().fill(QString(), QStringLiteral("/nonexistent/pictures")).press(QDialogButtonBox::Ok);
    };
    sites.push_back(noDirectory);

    // The restore wizard: a revision shown, the warnings of its two pages, and the box of a
    // restore the server refused.
    ModalSite revision = site("ConsoleRestoreDocumentRevisionDialog", "RestoreDocument");
    revision.openWindow = lentEditorAndDeletedNotes(false);
    revision.answerBefore = [](ModalDriver& driver) {
        pickDeletedNotes(driver.next())
            .run(
                [](QWidget* dialog) {
                    auto* revisions = dialog->findChild<QListWidget*>(QStringLiteral("revisionsListWidget"));
                    // As a double-click or Enter opens it.
                    if (revisions && revisions->currentItem())
                        emit revisions->itemActivated(revisions->currentItem());
                },
                QStringLiteral("show the revision"))
            .reject();
    };
    sites.push_back(revision);

    ModalSite nameTaken = site("ConsoleRestoreDocumentNameTakenWarning", "RestoreDocument");
    nameTaken.openWindow = lentEditorAndDeletedNotes(true);
    nameTaken.answerBefore = [](ModalDriver& driver) {
        pickDeletedNotes(driver.next()).press(QWizard::NextButton).run(settled).reject();
    };
    sites.push_back(nameTaken);

    ModalSite folderNameTaken = site("ConsoleRestoreDocumentFolderNameTakenWarning", "RestoreDocument");
    folderNameTaken.openWindow = lentEditorAndDeletedNotes(true);
    folderNameTaken.answerBefore = [](ModalDriver& driver) {
        pickDeletedNotes(driver.next())
            .fill(QStringLiteral("selectedFolderRadioButton"), true)
            .press(QWizard::NextButton)
            .run(settled)
            .run(
                [](QWidget* dialog) {
                    auto* folders = dialog->findChild<QListWidget*>(QStringLiteral("folderListWidget"));
                    if (folders && folders->count() > 0)
                        folders->setCurrentRow(0);
                },
                QStringLiteral("pick Target"))
            .press(QWizard::NextButton)
            .run(settled)
            .reject();
    };
    sites.push_back(folderNameTaken);

    ModalSite notRestored = site("ConsoleDocumentNotRestoredBox", "RestoreDocument");
    notRestored.openWindow = lentEditorAndDeletedNotes(false);
    notRestored.openModal = [](WindowCloseFixture& f, AbstractMainWindow* window) {
        f.m_server.refuseNext(common::opcode::InsertDocument, *common::sqlstate::pack("42501"));
        onConsole("RestoreDocument")(f, window);
    };
    notRestored.answerBefore = [](ModalDriver& driver) {
        pickDeletedNotes(driver.next()).press(QWizard::NextButton).run(settled).press(QWizard::FinishButton);
    };
    sites.push_back(notRestored);
    return sites;
}

} // namespace talvessa::test
