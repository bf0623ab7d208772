/*
 * Drives the client's windows through a fixed sequence of steps against a test server with seeded
 * records and saves pictures of the states they reach. The console step logs on as alice; the
 * later steps open their windows with requests on the console's bus and rely on that session, and
 * the step that ends it comes last. Modal dialogs are handled by queueing the answers in a
 * ModalDriver before the trigger that opens them. Other windows are mostly found by comparing the
 * top-level widgets before and after a request. Failed checks are reported to the picture book as
 * problems instead of stopping the run, so one run can report several.
 */
#include "tour.h"

#include "picturebook.h"

#include "client/component/buscodes.h"
#include "client/view/console/consoleview.h"
#include "client/view/documents/documentbrowserview.h"
#include "client/view/documents/documenteditorview.h"
#include "client/view/documents/restoredocumentwizard.h"
#include "client/view/keys/documentkeyringview.h"
#include "client/view/keys/documentkeysview.h"
#include "client/view/keys/folderkeyringview.h"
#include "client/view/keys/folderkeysview.h"
#include "client/view/keys/wizards/createdocumentkeywizard.h"
#include "client/view/keys/wizards/createfolderkeywizard.h"
#include "client/view/keys/pages/selectdocumentkeyuserwizardpage.h"
#include "client/view/keys/pages/selectfolderkeyuserwizardpage.h"
#include "client/view/keys/pages/selectactivehourswizardpage.h"
#include "client/view/keys/wizards/setactivehourswizard.h"
#include "client/view/keys/wizards/setexpirationdatewizard.h"
#include "client/view/keys/wizards/setpasscodewizard.h"
#include "client/view/keys/wizards/setrevisionwizard.h"
#include "client/view/keys/wizards/setsessiondurationwizard.h"
#include "client/view/messages/messagebrowsermainpanetreewidget.h"
#include "client/view/messages/messagebrowsersidepanetreewidget.h"
#include "client/view/messages/messagebrowserview.h"
#include "client/view/messages/messageeditormanager.h"
#include "client/view/messages/messageeditorview.h"
#include "client/view/messages/messagereadermanager.h"
#include "client/view/messages/messagereaderview.h"
#include "client/view/usergroups/usergroupbrowserview.h"
#include "client/view/console/resetpasswordwizard.h"
#include "client/view/console/networksettingsdialog.h"
#include "core/proxy/passcodedialog.h"
#include "gui/editor/inserttabledialog.h"
#include "gui/pickers/selectusersdialog.h"
#include "gui/pickers/selectuserswidget.h"
#include "gui/window/documentrevisiondialog.h"
#include "gui/window/textdialog.h"
#include "network/networksettings.h"

#include "support/requestonbus.h"
#include "support/modaldriver.h"
#include "support/settle.h"
#include "support/waituntil.h"
#include "support/server/clientsession.h"
#include "support/server/testserver.h"

#include "opcode.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QWizard>

#include <atomic>
#include <chrono>
#include <memory>

namespace talvessa::pictures {

namespace {

using talvessa::test::ModalDriver;

// Looks among all descendants of the window, not only its direct children. A null window and an
// unknown name both give null, which trigger() turns into a reported problem.
QAction* action(QWidget* window, const char* name)
{
    return window ? window->findChild<QAction*>(QLatin1String(name)) : nullptr;
}

// Fires an action by its object name. When the action runs a modal dialog, the call returns only
// after that dialog has closed, so such actions are fired through modal() or answer(), which have
// the answers queued beforehand. QAction::trigger() does nothing on a disabled action.
void trigger(PictureBook& book, QWidget* window, const char* name)
{
    if (QAction* found = action(window, name))
        found->trigger();
    else
        book.problem(QStringLiteral("no action %1 in %2")
                         .arg(QLatin1String(name), window ? window->objectName() : QString()));
}

// The whole text has to match, so "Projects" does not find "Projects 2025". Of several equal items
// the first is taken. Null means that nothing matched, and the callers then leave the selection as
// it is.
QListWidgetItem* itemNamed(const QListWidget* list, const QString& text)
{
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

// Sends a real mouse click rather than emitting a signal, so the tree goes through its own
// selection and click handling. A null item is skipped.
void click(QTreeWidget* tree, QTreeWidgetItem* item)
{
    if (!item)
        return;
    // Scrolling comes before the rectangle is read: visualItemRect() is in viewport coordinates,
    // and an item out of view would give a point that the click cannot hit.
    tree->scrollToItem(item);
    const QRect rect = tree->visualItemRect(item);
    // The click goes to the viewport, since item views take their mouse events there. It lands 50
    // pixels from the item's left edge or at the centre, whichever is further left: an item 300
    // wide starting at 0 is clicked at x 50, one 60 wide at x 29, so a narrow item is still hit.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
        QPoint(qMin(rect.left() + 50, rect.center().x()), rect.center().y()));
}

// Each tab of a tab widget in the dialog, one picture per tab.
void tabPictures(PictureBook& book, const QString& name, QWidget* dialog)
{
    auto* tabs = dialog->findChild<QTabWidget*>();
    // A dialog without tabs still gets one picture, under the plain name.
    if (!tabs) {
        book.save(name, dialog);
        return;
    }
    for (int tab = 0; tab < tabs->count(); ++tab) {
        tabs->setCurrentIndex(tab);
        settle();
        // Tabs are counted from 1 in the names: index 0 of "create-message-dialog" is saved as
        // "create-message-dialog-tab1".
        book.save(QStringLiteral("%1-tab%2").arg(name).arg(tab + 1), dialog);
    }
    tabs->setCurrentIndex(0);
}

} // namespace

Tour::Tour(
    PictureBook& book, talvessa::test::TestServer& server, const SampleRecords& records, ConsoleView* console)
    : m_book(book)
    , m_server(server)
    , m_records(records)
    , m_console(console)
{ }

// The order is part of the design: console() makes the logon that the following steps use, and
// sessionEnded() takes it away again, so nothing that needs a session can come after it.
void Tour::run()
{
    console();
    documents();
    keys();
    messages();
    userGroups();
    // Taken before the session ends, while the windows that the steps have left open are still on
    // the screen.
    m_book.desktop(QStringLiteral("desktop"));
    sessionEnded();
}

void Tour::sessionEnded()
{
    // The server ends the session behind the client's back; the next listing is refused, the
    // console says so and offers the logon dialog again.
    if (!talvessa::test::exchange(common::opcode::TerminateSession, 1, std::string()).replied) {
        m_book.problem(QStringLiteral("the session could not be ended"));
        return;
    }
    // opened() returns only a window that did not exist before, so this is a new browser even when
    // earlier ones are still open.
    auto* browser = open<DocumentBrowserView>(common::opcode::OpenDocumentBrowser, 1, std::string());
    if (!browser)
        return;
    answer(
        [&](ModalDriver& driver) {
            // The windows close with the session without asking (one with unsaved changes stays
            // open, and the box names it); the console tells once and offers the logon again.
            driver.next()
                .run([&](QWidget* box) { m_book.save(QStringLiteral("session-ended-box"), box); })
                .press(QDialogButtonBox::Ok);
            // The second dialog is the logon offered again. It is turned down, and no later step
            // needs a session.
            driver.next().reject();
        },
        [&] {
            QListWidget* side = browser->sidePane();
            side->setCurrentItem(side->item(0));
            // Qt emits itemClicked only for a mouse click, not when the current item is set in
            // code. The signal is therefore emitted by hand, and it is what makes the browser ask
            // for the listing.
            emit side->itemClicked(side->item(0));
        });
}

void Tour::waiting(DocumentBrowserView* browser)
{
    // The server takes its time over a listing: the browser waits with its dialog, which Cancel
    // ends; the browser says on its status line that the action was cancelled, with no box.
    struct Hold
    {
        // A handshake in two directions: the tour sets released to let the handler go on, and the
        // handler sets answered once it has. Both are atomic so that the two sides can run on
        // different threads.
        std::atomic<bool> released {false};
        std::atomic<bool> answered {false};
    };
    // Shared between this function and the handler, so the flags stay alive if the handler is
    // still waiting when this function returns.
    const auto hold = std::make_shared<Hold>();
    m_server.setHandler(common::opcode::SelectFolder, [hold](const talvessa::test::ServerRequest&) {
        // Bounded, so that a run whose dialog never came does not hold the server for ever.
        talvessa::test::pollUntil([&hold] { return hold->released.load(); }, std::chrono::seconds(20));
        hold->answered = true;
        return talvessa::test::ServerReply::ok();
    });
    answer(
        [&](ModalDriver& driver) {
            driver.next()
                .run([&](QWidget* dialog) {
                    // Lets the dialog finish its layout and painting before the picture is taken.
                    settle();
                    m_book.save(QStringLiteral("waiting-dialog"), dialog);
                })
                .press(QStringLiteral("Cancel"));
        },
        [&] {
            QListWidget* side = browser->sidePane();
            emit side->itemClicked(side->item(0));
        });
    settle();
    m_book.save(QStringLiteral("listing-cancelled"), browser);
    // Released only after the cancelled state has been saved, so that the picture shows the
    // browser while the reply is still held back.
    hold->released = true;
    // The handler has to get past its own wait before it is removed and the folder is listed
    // again. The wait ends after 5 seconds at the latest, so a handler that was never called
    // cannot stop the tour.
    talvessa::test::pollUntil([&hold] { return hold->answered.load(); }, std::chrono::seconds(5));
    m_server.clearHandlers();
    // Listed again, as the user would, for the pictures that follow.
    emit browser->sidePane()->itemClicked(browser->sidePane()->item(0));
    settle();
}

// Brings the window to the front and makes it active in Qt's own books as well. activateWindow()
// is only a request to the window system, which may delay or ignore it; setActiveWindow() does not
// wait for that, so focus and active colours come out the same in the pictures.
void Tour::activate(QWidget* window)
{
    window->raise();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    settle();
}

// Runs a trigger that opens one or more modal dialogs, with their answers prepared. The queue has
// to be filled first: the trigger usually stays inside the dialog's event loop until the dialog
// closes, so answers added after it would come too late. The driver lives only for this call, so
// the queued functions may refer to the caller's local variables.
void Tour::answer(const std::function<void(ModalDriver&)>& queue, const std::function<void()>& trigger)
{
    ModalDriver driver(10000);
    queue(driver);
    trigger();
    driver.waitForAnswers(2000);
    // What the answered dialogs sent is answered from the event loop: the next step starts once
    // the client has settled (a logon is then logged on, a listing listed).
    talvessa::test::settle();
    const ::testing::AssertionResult result = driver.verify();
    if (!result) {
        // Name the dialogs that came, so that the step can be found.
        QStringList seen;
        for (const talvessa::test::SeenDialog& dialog : driver.seen())
            seen << QStringLiteral("%1 \"%2\"").arg(dialog.className, dialog.title);
        // Two dialogs read as: message (after ClassA "Title A", ClassB "Title B"); with none it
        // says "no dialog". The arg() with two texts fills both places at once, so a percent sign
        // and digit in a dialog's title are not taken for a further place.
        m_book.problem(
            QStringLiteral("%1 (after %2)")
                .arg(QString::fromStdString(result.message()),
                    seen.isEmpty() ? QStringLiteral("no dialog") : seen.join(QStringLiteral(", "))));
    }
}

// The common case of answer(): one dialog, one picture, then reject. Because the dialog is never
// accepted, what it would create, rename or delete does not happen, and the next step finds the
// records as they were. The optional prepare function works on the open dialog before the picture
// is taken.
void Tour::modal(
    const QString& name, const std::function<void()>& trigger, const std::function<void(QWidget*)>& prepare)
{
    answer(
        [&](ModalDriver& driver) {
            driver.next()
                .run([&](QWidget* dialog) {
                    if (prepare)
                        prepare(dialog);
                    settle();
                    m_book.save(name, dialog);
                })
                .reject();
        },
        trigger);
}

// Sends the request in the console's name and leaves it to opened() to find the resulting window
// by its type. A failure is reported by number, as in "request 12 opened no window".
template <typename Window> Window* Tour::open(int opcode, int tag, const std::string& payload)
{
    return opened<Window>([&] { talvessa::test::askOnBus(m_console, opcode, tag, payload); },
        QStringLiteral("request %1").arg(opcode));
}

// Finds the new window by difference. Windows of the type that existed before are left out, hidden
// ones too, so an opening that merely raises an existing window counts as having opened none: a
// problem is reported and null returned. Callers have to check for null before they use the
// result.
template <typename Window> Window* Tour::opened(const std::function<void()>& opening, const QString& what)
{
    QList<Window*> before;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Window*>(widget))
            before << window;
    }
    opening();
    // The window may appear only once the event loop has handled the request, so the second look
    // comes after settling.
    settle();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<Window*>(widget);
        if (window && !before.contains(window) && window->isVisible()) {
            activate(window);
            return window;
        }
    }
    m_book.problem(QStringLiteral("%1 opened no window").arg(what));
    return nullptr;
}

// Goes through the console from the first start to a logged-on session. The stages build on each
// other: the first pictures need empty settings, the logon needs the server's address, and the
// rest needs the logon.
void Tour::console()
{
    const QString host = QString::fromLatin1(talvessa::test::TestServer::host());
    const int port = m_server.port();
    activate(m_console);
    m_book.save(QStringLiteral("console-logged-off"), m_console);

    // First start: nothing stored, the network rows show.
    modal(QStringLiteral("logon-dialog-first-start"), [&] { m_console->logOn(); });
    modal(QStringLiteral("network-settings-dialog"), [&] { trigger(m_book, m_console, "NetworkSettings"); });
    answer(
        [&](ModalDriver& driver) {
            // 70000 is above 65535, the highest port number there is, so OK brings up a box
            // instead of closing the dialog. The box is the second dialog in the queue; once it is
            // answered, the Cancel queued here closes the settings without storing them.
            driver.next()
                .fill(QStringLiteral("serverNameLineEdit"), host)
                .fill(QStringLiteral("serverPortLineEdit"), QStringLiteral("70000"))
                .press(QStringLiteral("OK"))
                .press(QStringLiteral("Cancel"));
            driver.next()
                .run([&](QWidget* box) { m_book.save(QStringLiteral("network-settings-refused-port"), box); })
                .press(QDialogButtonBox::Ok);
        },
        [&] { trigger(m_book, m_console, "NetworkSettings"); });

    // Sets the address of the running test server directly, as the dialog above was cancelled.
    // This has to come after the first-start pictures, which need empty settings, and before the
    // logon, which has to reach the server.
    NetworkSettings stored;
    stored.setServerName(host);
    stored.setServerPort(static_cast<unsigned int>(port));
    stored.setDefaultTimeZone(QStringLiteral("Europe/Berlin"));
    modal(QStringLiteral("logon-dialog"), [&] { m_console->logOn(); });

    // A wrong password: the status line, the box, and the dialog again with the name kept.
    answer(
        [&](ModalDriver& driver) {
            // One logOn() call leads through all three dialogs queued here: the wrong password,
            // the box, and the second try with the right one.
            driver.next()
                .fill(QStringLiteral("userNameLineEdit"), QStringLiteral("alice"))
                .fill(QStringLiteral("userPasswordLineEdit"), QStringLiteral("wrong"))
                .press(QStringLiteral("OK"));
            driver.next()
                .run([&](QWidget* box) { m_book.save(QStringLiteral("logon-refused"), box); })
                .press(QDialogButtonBox::Ok);
            // Only the password is filled in. If the console did not keep the name, this logon
            // would fail and the check of the mode below would report it.
            driver.next()
                .run([&](QWidget* dialog) { m_book.save(QStringLiteral("logon-dialog-again"), dialog); })
                .fill(QStringLiteral("userPasswordLineEdit"), QStringLiteral("alice"))
                .press(QStringLiteral("OK"));
        },
        [&] { m_console->logOn(); });
    // Answered dialogs do not prove that the server accepted the logon, so the console's mode is
    // compared as well. The remaining pictures of this step need a session and are left out
    // without one.
    if (m_console->getMode() != m_console->getLoggedOnMode()) {
        m_book.problem(QStringLiteral("the logon as alice failed"));
        return;
    }
    action(m_console, "ViewLog")->setChecked(true);
    talvessa::test::askOnBus(m_console, common::opcode::OpenDocumentBrowser, 1, std::string());
    // Only the console is wanted in the next picture, so the document browser that the request
    // opened is closed again.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<DocumentBrowserView*>(widget))
            widget->close();
    }
    activate(m_console);
    m_book.save(QStringLiteral("console-logged-on"), m_console);

    modal(QStringLiteral("about-box"), [&] { trigger(m_book, m_console, "AboutQELT"); });
    modal(QStringLiteral("picture-directories-dialog"),
        [&] { trigger(m_book, m_console, "PictureDirectories"); });

    {
        // Shown with show() and not run as a modal dialog, so no ModalDriver is needed and
        // wizardPages() can lead through the pages from here. The block destroys the wizard before
        // the next one is built.
        ResetPasswordWizard wizard(m_console);
        wizard.show();
        m_book.wizardPages(QStringLiteral("reset-password-wizard"), &wizard, [](QWizard* w, int) {
            // The values are chosen by page id and set through the wizard's registered fields. The
            // page with id 2 gets the same new password in both fields, as a confirmation has to
            // match.
            const int id = w->currentId();
            if (id == 1) {
                w->setField(QStringLiteral("userName"), QStringLiteral("alice"));
                w->setField(QStringLiteral("currentPassword"), QStringLiteral("alice"));
            } else if (id == 2) {
                w->setField(QStringLiteral("enterNewPassword"), QStringLiteral("Alice&Co#2026"));
                w->setField(QStringLiteral("confirmNewPassword"), QStringLiteral("Alice&Co#2026"));
            }
        });
    }
    {
        RestoreDocumentWizard wizard(m_console);
        wizard.show();
        m_book.wizardPages(QStringLiteral("restore-document-wizard"), &wizard, [](QWizard* w, int) {
            // The lookups search the whole wizard and so find widgets on other pages too;
            // isVisible() tells whether their page is the one on show.
            if (auto* table = w->findChild<QTableWidget*>(QStringLiteral("documentsTableWidget"));
                table && table->isVisible() && table->rowCount() > 0) {
                table->setCurrentCell(0, 0);
                // Setting the current cell does not count as a click, so the signal is emitted as
                // well. Settling afterwards lets what the click sets off finish before the
                // revisions are looked at.
                emit table->itemClicked(table->item(0, 0));
                settle();
            }
            if (auto* revisions = w->findChild<QListWidget*>(QStringLiteral("revisionsListWidget"));
                revisions && revisions->isVisible() && revisions->count() > 0)
                revisions->setCurrentRow(0);
        });
    }
    answer(
        [&](ModalDriver& driver) {
            // The answer is No because the steps after this one still need the session.
            driver.next()
                .run([&](QWidget* box) { m_book.save(QStringLiteral("logoff-question"), box); })
                .press(QDialogButtonBox::No);
        },
        [&] { trigger(m_book, m_console, "LogOff"); });
}

// Pictures the document browser with its dialogs, then opens the budget in the editor and pictures
// that. The dialogs are rejected, so the budget keeps its name and is still there when the editor
// and keys() look for it.
void Tour::documents()
{
    auto* browser = open<DocumentBrowserView>(common::opcode::OpenDocumentBrowser, 1, std::string());
    if (!browser)
        return;
    QListWidget* side = browser->sidePane();
    side->setCurrentItem(side->item(0));
    emit side->itemClicked(side->item(0));
    settle();
    m_book.save(QStringLiteral("document-browser"), browser);
    waiting(browser);

    modal(QStringLiteral("create-folder-dialog"), [&] { trigger(m_book, browser, "NewFolder"); });
    modal(QStringLiteral("create-document-dialog"), [&] { trigger(m_book, browser, "NewDocument"); });
    QListWidget* main = browser->mainPane();
    // Rename, redescribe and delete work on the current item of the main pane. It is chosen once,
    // as the rejected dialogs leave the choice alone.
    if (QListWidgetItem* budget = itemNamed(main, QStringLiteral("Budget 2026")))
        main->setCurrentItem(budget);
    modal(QStringLiteral("rename-document-dialog"), [&] { trigger(m_book, browser, "RenameItem"); });
    modal(QStringLiteral("redescribe-document-dialog"), [&] { trigger(m_book, browser, "RedescribeItem"); });
    modal(QStringLiteral("delete-document-question"), [&] { trigger(m_book, browser, "DeleteItem"); });
    // The search looks in the folder chosen in the side pane.
    activate(browser);
    side->setCurrentItem(side->item(0));
    emit side->itemClicked(side->item(0));
    settle();
    modal(QStringLiteral("folder-document-search-dialog"),
        [&] { trigger(m_book, browser, "FolderDocumentSearchItem"); });

    // The editor of the budget, with its revisions and web pages.
    activate(browser);
    // Looked up again rather than kept from above: the folder has been listed anew since, and the
    // earlier item may no longer exist.
    if (QListWidgetItem* budget = itemNamed(main, QStringLiteral("Budget 2026"))) {
        main->setCurrentItem(budget);
        // itemActivated is the signal for a double click or Enter, and setting the current item
        // does not send it.
        emit main->itemActivated(budget);
    }
    settle();
    DocumentEditorView* editor = nullptr;
    // The editor is opened by the browser and not through opened(), so it is searched for here. If
    // several were visible, the last one found would be taken.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<DocumentEditorView*>(widget); found && found->isVisible())
            editor = found;
    }
    if (!editor) {
        m_book.problem(QStringLiteral("the budget opened no editor"));
        return;
    }
    activate(editor);
    m_book.save(QStringLiteral("document-editor"), editor);
    editor->revisionDockWidget()->show();
    settle();
    m_book.save(QStringLiteral("document-editor-revisions"), editor);
    editor->revisionDockWidget()->hide();
    modal(QStringLiteral("document-editor-options-dialog"), [&] { trigger(m_book, editor, "Options"); });
    modal(QStringLiteral("find-dialog"), [&] { trigger(m_book, editor, "Find"); });
    modal(QStringLiteral("replace-dialog"), [&] { trigger(m_book, editor, "Replace"); });
    modal(QStringLiteral("insert-table-dialog"), [&] { trigger(m_book, editor, "InsertTable"); });
    // The text is replaced by misspelled words so that the check has something to show. With a
    // correct text the expected dialog might not come, and answer() would report that.
    modal(QStringLiteral("spell-check-dialog"), [&] {
        editor->getEditor()->setPlainText(QStringLiteral("Teh budgett is aproved."));
        trigger(m_book, editor, "CheckSpelling");
    });
    // With the modified flag cleared, close() below has no unsaved changes to ask about. No answer
    // is queued for such a question.
    editor->getEditor()->document()->setModified(false);
    {
        // Built directly, without the request that would normally lead to it, and destroyed at the
        // end of the block.
        PasscodeDialog passcode(editor);
        m_book.show(QStringLiteral("passcode-dialog"), &passcode);
    }
    {
        TextDialog text(editor, QStringLiteral("Budget 2026"), QStringLiteral("Description"),
            QStringLiteral("The plan for the year, as agreed in January."));
        m_book.show(QStringLiteral("text-dialog"), &text);
    }
    editor->close();
    settle();
}

// Pictures the keyrings of a document and of a folder, the lists of held keys, and then the
// wizards that create a key or change its limits. The wizards are built here with the names and
// ids of the seeded records, with the browser as their parent.
void Tour::keys()
{
    // documents() leaves its browser open, but opened() does not return windows that were there
    // before, so this step has to get one of its own.
    auto* browser = open<DocumentBrowserView>(common::opcode::OpenDocumentBrowser, 1, std::string());
    if (!browser)
        return;
    QListWidget* side = browser->sidePane();
    side->setCurrentItem(side->item(0));
    emit side->itemClicked(side->item(0));
    settle();
    QListWidget* main = browser->mainPane();
    // OpenItemKeyring takes the item chosen in the main pane: first the budget for a document
    // keyring, further down "Projects" for a folder keyring.
    if (QListWidgetItem* budget = itemNamed(main, QStringLiteral("Budget 2026")))
        main->setCurrentItem(budget);
    trigger(m_book, browser, "OpenItemKeyring");
    settle();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* keyring = qobject_cast<DocumentKeyringView*>(widget); keyring && keyring->isVisible()) {
            activate(keyring);
            if (auto* tree = keyring->findChild<QTreeWidget*>(); tree && tree->topLevelItemCount() > 0) {
                // Expanded and with the first entry chosen, so that the picture shows the nested
                // rows as well.
                tree->expandAll();
                tree->setCurrentItem(tree->topLevelItem(0));
            }
            settle();
            m_book.save(QStringLiteral("document-keyring"), keyring);
        }
    }
    // The keyring window was activated for its picture, so the browser is brought back before its
    // next action is fired.
    activate(browser);
    if (QListWidgetItem* projects = itemNamed(main, QStringLiteral("Projects")))
        main->setCurrentItem(projects);
    trigger(m_book, browser, "OpenItemKeyring");
    settle();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* keyring = qobject_cast<FolderKeyringView*>(widget); keyring && keyring->isVisible()) {
            activate(keyring);
            m_book.save(QStringLiteral("folder-keyring"), keyring);
        }
    }

    if (auto* held = open<DocumentKeysView>(bus::OpenDocumentKeysRequest, 1, std::string()))
        m_book.save(QStringLiteral("document-keys"), held);
    if (auto* held = open<FolderKeysView>(bus::OpenFolderKeysRequest, 1, std::string()))
        m_book.save(QStringLiteral("folder-keys"), held);

    // Each page of a wizard, and the second choice of the pages that offer one.
    const auto pictureWizard = [this](const QString& name, QWizard&& wizard) {
        // The wizard is a temporary made in the call. It lives until the whole call statement has
        // ended, so it outlasts wizardPages(). Taking it by reference also keeps the derived
        // wizard whole.
        wizard.show();
        m_book.wizardPages(
            name, &wizard, [this, name](QWizard* w, int page) { m_book.secondChoice(name, w, page); });
    };
    const QString budget = QStringLiteral("Budget 2026");
    const QString holder = QStringLiteral("Bob Baker");
    {
        CreateDocumentKeyWizard wizard(m_records.budgetDocumentId, budget, browser);
        wizard.show();
        const qelt::data::User bob = m_records.bob;
        m_book.wizardPages(
            QStringLiteral("create-document-key-wizard"), &wizard, [this, bob](QWizard* w, int page) {
                m_book.secondChoice(QStringLiteral("create-document-key-wizard"), w, page);
                // The pages after the hours are taken with restricted hours, which make the
                // wizard larger.
                if (auto* restricted = qobject_cast<SelectActiveHoursWizardPage*>(w->currentPage())
                        ? w->currentPage()->findChild<QRadioButton*>(QStringLiteral("restrictedHoursRadioButton"))
                        : nullptr)
                    restricted->click();
                // The callback is handed the wizard built above, so its type is known and a static
                // cast is enough.
                auto* keyWizard = static_cast<CreateDocumentKeyWizard*>(w);
                if (w->currentPage() == keyWizard->getSelectDocumentKeyUserWizardPage()) {
                    keyWizard->getSelectDocumentKeyUserWizardPage()->getSelectUsersWidget()->addUser(bob);
                    // The user is added in code, and QWizard asks a page again whether it is
                    // complete only on this signal. Without it the Next button could stay disabled
                    // and the later pages would not be reached.
                    emit keyWizard->getSelectDocumentKeyUserWizardPage()->completeChanged();
                }
            });
    }
    {
        CreateFolderKeyWizard wizard(m_records.projectsFolderId, QStringLiteral("Projects"), browser);
        wizard.show();
        const qelt::data::User bob = m_records.bob;
        // Bob is chosen in the same way as for the document key, but no second choices are
        // pictured here.
        m_book.wizardPages(QStringLiteral("create-folder-key-wizard"), &wizard, [bob](QWizard* w, int) {
            auto* keyWizard = static_cast<CreateFolderKeyWizard*>(w);
            if (w->currentPage() == keyWizard->getSelectFolderKeyUserWizardPage()) {
                keyWizard->getSelectFolderKeyUserWizardPage()->getSelectUsersWidget()->addUser(bob);
                emit keyWizard->getSelectFolderKeyUserWizardPage()->completeChanged();
            }
        });
    }
    {
        SetActiveHoursWizard wizard(budget, holder, browser);
        wizard.show();
        m_book.wizardPages(QStringLiteral("set-active-hours-wizard"), &wizard, [this](QWizard* w, int page) {
            m_book.secondChoice(QStringLiteral("set-active-hours-wizard"), w, page);
            // On pages other than the one with the hours these lookups all end in null, and the
            // callback stops after the second choice.
            auto* hours = qobject_cast<SelectActiveHoursWizardPage*>(w->currentPage());
            auto* restricted = hours ? hours->findChild<QRadioButton*>(QStringLiteral("restrictedHoursRadioButton"))
                                     : nullptr;
            auto* from = hours ? hours->findChild<QTimeEdit*>(QStringLiteral("fromTimeEdit")) : nullptr;
            auto* text = from ? from->findChild<QLineEdit*>() : nullptr;
            if (!restricted || !text)
                return;
            // The table follows a start being typed, before the field has taken it.
            const bool wasRestricted = restricted->isChecked();
            restricted->click();
            settle();
            const QTime before = from->time();
            // A click 3 pixels from the left edge puts the cursor into the first section of the
            // time, so the digits typed next go there. No Enter follows, which keeps the field in
            // the middle of typing for the picture.
            QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, QPoint(3, text->height() / 2));
            settle();
            QTest::keyClicks(from, QStringLiteral("10"));
            settle();
            m_book.save(QStringLiteral("set-active-hours-wizard-page%1-typed").arg(page), w);
            // The start time and the choice of hours are put back as they were found, since the
            // same wizard goes on to its next pages and would otherwise carry the typed value
            // along.
            from->setTime(before);
            if (!wasRestricted)
                hours->findChild<QRadioButton*>(QStringLiteral("unrestrictedHoursRadioButton"))->click();
            settle();
        });
    }
    pictureWizard(
        QStringLiteral("set-session-duration-wizard"), SetSessionDurationWizard(budget, holder, browser));
    pictureWizard(
        QStringLiteral("set-expiration-date-wizard"), SetExpirationDateWizard(budget, holder, browser));
    pictureWizard(QStringLiteral("set-passcode-wizard"), SetPasscodeWizard(budget, holder, browser));
    pictureWizard(QStringLiteral("set-revision-wizard"),
        SetRevisionWizard(budget, holder, browser, m_records.budgetDocumentId));
}

// Pictures the message browser and its dialogs, then an own message in the editor and a received
// one in the reader. Both messages are read from the server's store by the ids noted when it was
// seeded.
void Tour::messages()
{
    auto* browser = open<MessageBrowserView>(bus::OpenMessageBrowserRequest, 1, std::string());
    if (!browser)
        return;
    auto* folders = browser->findChild<MessageBrowserSidePaneTreeWidget*>();
    auto* list = browser->findChild<MessageBrowserMainPaneTreeWidget*>();
    if (folders) {
        folders->expandAll();
        // The mouse click makes the browser react as it does for a user; setting the current item
        // afterwards makes sure that the root is the chosen one, wherever the click landed.
        click(folders, folders->getRootItem());
        folders->setCurrentItem(folders->getRootItem());
    }
    // The list depends on the folder just clicked, so the client has to settle before its first
    // message is looked for.
    settle();
    if (list && list->topLevelItemCount() > 0)
        click(list, list->topLevelItem(0));
    settle();
    m_book.save(QStringLiteral("message-browser"), browser);

    modal(QStringLiteral("new-message-folder-dialog"), [&] { trigger(m_book, browser, "NewMessageFolder"); });
    // answer() is used instead of modal() because the dialog gets a picture for each tab and not
    // just one.
    answer(
        [&](ModalDriver& driver) {
            driver.next()
                .run([&](QWidget* dialog) {
                    tabPictures(m_book, QStringLiteral("create-message-dialog"), dialog);
                })
                .reject();
        },
        [&] { trigger(m_book, browser, "NewMessage"); });
    modal(QStringLiteral("message-search-dialog"), [&] { trigger(m_book, browser, "SearchMessages"); });
    answer(
        [&](ModalDriver& driver) {
            driver.next()
                .run([&](QWidget* dialog) {
                    tabPictures(m_book, QStringLiteral("message-browser-options-dialog"), dialog);
                })
                .reject();
        },
        [&] { trigger(m_book, browser, "Options"); });

    // Empty if the store has no message with this id; the editor and the dialogs opened from it
    // are then left out.
    const std::optional<qelt::data::Message> own = m_server.store().message(m_records.ownMessageId);
    if (own) {
        // As the message browser opens one of the user's own messages.
        if (auto* editor
            = opened<MessageEditorView>([&] { MessageEditorManager::openOrRaise(m_console->bus(), *own); },
                QStringLiteral("opening a message"))) {
            m_book.save(QStringLiteral("message-editor"), editor);
            // Opened as the user opens it, so that it lists his folders and documents.
            modal(QStringLiteral("select-documents-dialog"),
                [&] { trigger(m_book, editor, "AttachDocument"); });
            answer(
                [&](ModalDriver& driver) {
                    driver.next()
                        .run([&](QWidget* dialog) {
                            m_book.save(QStringLiteral("select-users-dialog"), dialog);
                        })
                        .reject();
                },
                [&] {
                    // The user dialog hangs on a push button and not on an action, so trigger()
                    // cannot open it. A missing button is reported here, in addition to the dialog
                    // that answer() then waits for in vain.
                    if (auto* to = editor->findChild<QPushButton*>(QStringLiteral("To")))
                        to->click();
                    else
                        m_book.problem(QStringLiteral("no To button in the message editor"));
                });
        }
    }
    // The store is asked for the copy belonging to alice, the user logged on, since the reader
    // shows a message from the side of its recipient.
    const qelt::data::Message received
        = m_server.store().receivedCopy(m_records.receivedMessageId, m_records.alice.user_id());
    if (auto* reader
        = opened<MessageReaderView>([&] { MessageReaderManager::openOrRaise(m_console->bus(), received); },
            QStringLiteral("opening a received message")))
        m_book.save(QStringLiteral("message-reader"), reader);
}

// Chooses the seeded group before the pictures, as the edit dialog at the end needs a group to
// work on.
void Tour::userGroups()
{
    auto* browser = open<UserGroupBrowserView>(bus::OpenUserGroupBrowserRequest, 1, std::string());
    if (!browser)
        return;
    if (auto* groups = browser->findChild<QTreeWidget*>()) {
        groups->expandAll();
        QTreeWidgetItem* first = nullptr;
        // The iterator walks through nested items as well as the top level, so the group is found
        // at any depth. With equal names the last one would be kept, and with no match nothing is
        // chosen.
        for (QTreeWidgetItemIterator it(groups); *it; ++it) {
            if ((*it)->text(0) == QStringLiteral("Budget Review Team"))
                first = *it;
        }
        if (first) {
            groups->setCurrentItem(first);
            // Sent by hand because setting the current item is not a click, and the browser may
            // show a group's details only in answer to one.
            emit groups->itemClicked(first, 0);
        }
    }
    settle();
    m_book.save(QStringLiteral("user-group-browser"), browser);
    modal(QStringLiteral("create-group-dialog"), [&] { trigger(m_book, browser, "NewUserGroup"); });
    modal(QStringLiteral("edit-group-dialog"), [&] { trigger(m_book, browser, "EditUserGroup"); });
}

} // namespace talvessa::pictures
