// The modal sites of the document windows: the browser and the editor.

#include "windowclose.h"

#include "client/view/documents/documentbrowserview.h"
#include "client/view/documents/documenteditorview.h"

#include "client/view/documents/mainpanelistwidget.h"

#include "support/requestonbus.h"

#include "deletedocumentrequest3.pb.h"
#include "opcode.h"
#include "sqlstate.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QDockWidget>
#include <QListWidget>
#include <QTextEdit>
#include <QTextCursor>
#include <QToolButton>

#include <tuple>

namespace talvessa::test {

namespace {

constexpr int ViewOnly = 0x1;
constexpr int Everything = 0xFFFF;

DocumentEditorView* editorOf(AbstractMainWindow* window)
{
    return qobject_cast<DocumentEditorView*>(window);
}

DocumentBrowserView* browserOf(AbstractMainWindow* window)
{
    return qobject_cast<DocumentBrowserView*>(window);
}

// Openers of the windows the rows run in.

// A lent document opened by its holder through his key, under a session that runs out.
std::function<AbstractMainWindow*(WindowCloseFixture&)> lentEditor(int permissions)
{
    return [permissions](WindowCloseFixture& f) -> AbstractMainWindow* {
        const int id = f.lentDocument(
            "Plan", WindowCloseFixture::openTerms(permissions, WindowCloseFixture::SessionSeconds));
        return f.openEditorThroughKey(id);
    };
}

// The owner's own document, with no session.
AbstractMainWindow* ownEditor(WindowCloseFixture& f)
{
    return f.openEditor(f.ownDocument("Plan"));
}

// The owner's own document whose terms give it a session that runs out.
AbstractMainWindow* ownEditorWithSession(WindowCloseFixture& f)
{
    return f.openEditor(
        f.ownDocument("Plan", WindowCloseFixture::openTerms(Everything, WindowCloseFixture::SessionSeconds)));
}

// A lent folder opened through its key, under a session that runs out, its key selected.
AbstractMainWindow* lentFolderBrowser(WindowCloseFixture& f)
{
    const qelt::data::FolderKey key = f.lentFolder(
        "Shared", WindowCloseFixture::openTerms(Everything, WindowCloseFixture::SessionSeconds));
    return f.openBrowserThrough(key);
}

// The owner's browser with his home folder listed.
AbstractMainWindow* ownBrowser(WindowCloseFixture& f)
{
    f.store().addFolder(f.m_user.user_folder_id(), "Reports");
    f.ownDocument("Plan");
    DocumentBrowserView* browser = f.openBrowser();
    return browser;
}

// What the user does.

std::function<void(WindowCloseFixture&, AbstractMainWindow*)> trigger(const char* name)
{
    return [name](WindowCloseFixture&, AbstractMainWindow* window) {
        WindowCloseFixture::triggerAction(window, name);
    };
}

std::function<void(WindowCloseFixture&, AbstractMainWindow*)> clickUrlButton(const char* button)
{
    return [button](WindowCloseFixture&, AbstractMainWindow* window) {
        // Shown from the View menu, the dock lists the document's web pages.
        auto* dock = window->findChild<QDockWidget*>(QStringLiteral("UrlAttachmentsDockWidget"));
        if (dock && !dock->isVisible()) {
            dock->toggleViewAction()->trigger();
            settle();
        }
        auto* list = window->findChild<QListWidget*>(QStringLiteral("urlListWidget"));
        if (list && list->count() > 0)
            list->setCurrentItem(list->item(0));
        if (auto* pressed = window->findChild<QToolButton*>(QLatin1String(button)))
            pressed->click();
    };
}

void rightClickText(WindowCloseFixture&, AbstractMainWindow* window)
{
    if (DocumentEditorView* editor = editorOf(window))
        WindowCloseFixture::rightClick(editor->getEditor()->viewport());
}

// Selects the main pane's item and right-clicks it.
std::function<void(WindowCloseFixture&, AbstractMainWindow*)> rightClickItem(const char* text)
{
    return [text](WindowCloseFixture&, AbstractMainWindow* window) {
        DocumentBrowserView* browser = browserOf(window);
        if (!browser)
            return;
        QListWidget* main = browser->mainPane();
        QListWidgetItem* item = WindowCloseFixture::item(main, QLatin1String(text));
        if (!item)
            return;
        main->setCurrentItem(item);
        WindowCloseFixture::rightClick(main->viewport(), main->visualItemRect(item).center());
    };
}

// Selects the side pane's entry of the lent folder and triggers the action.
std::function<void(WindowCloseFixture&, AbstractMainWindow*)> onLentFolder(const char* name)
{
    return [name](WindowCloseFixture& f, AbstractMainWindow* window) {
        DocumentBrowserView* browser = browserOf(window);
        if (!browser)
            return;
        QListWidget* side = browser->sidePane();
        side->setCurrentItem(WindowCloseFixture::item(side, QStringLiteral("Shared")));
        trigger(name)(f, window);
    };
}

// Selects the main pane's item, as a click does, and triggers the action.
std::function<void(WindowCloseFixture&, AbstractMainWindow*)> onItem(const char* text, const char* name)
{
    return [text, name](WindowCloseFixture& f, AbstractMainWindow* window) {
        DocumentBrowserView* browser = browserOf(window);
        if (!browser)
            return;
        QListWidget* main = browser->mainPane();
        main->setCurrentItem(WindowCloseFixture::item(main, QLatin1String(text)));
        trigger(name)(f, window);
    };
}

// Right-clicks the main pane where it lists nothing, nothing selected.
void rightClickEmptyArea(WindowCloseFixture&, AbstractMainWindow* window)
{
    DocumentBrowserView* browser = browserOf(window);
    if (!browser)
        return;
    QListWidget* main = browser->mainPane();
    main->clearSelection();
    const QRect area = main->viewport()->rect();
    WindowCloseFixture::rightClick(main->viewport(), area.bottomRight() - QPoint(5, 5));
}

// Another program's data under the browser's clipboard format, then Paste.
void pasteForeignData(WindowCloseFixture& f, AbstractMainWindow* window)
{
    auto* data = new QMimeData;
    data->setData(QLatin1String(MainPaneListWidget::DocumentMimeType), QByteArray("not a document"));
    QApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    trigger("PasteItem")(f, window);
}

// The server refuses the next write of that kind, then the user acts.
std::function<void(WindowCloseFixture&, AbstractMainWindow*)> refusing(
    int opcode, std::function<void(WindowCloseFixture&, AbstractMainWindow*)> act)
{
    return [opcode, act](WindowCloseFixture& f, AbstractMainWindow* window) {
        f.m_server.refuseNext(opcode, *common::sqlstate::pack("42501"));
        act(f, window);
    };
}

// Changes the editor's text, then acts.
std::function<void(WindowCloseFixture&, AbstractMainWindow*)> edited(
    std::function<void(WindowCloseFixture&, AbstractMainWindow*)> act)
{
    return [act](WindowCloseFixture& f, AbstractMainWindow* window) {
        if (DocumentEditorView* editor = editorOf(window))
            editor->getEditor()->textCursor().insertText(QStringLiteral("Risks "));
        act(f, window);
    };
}

// The owner's document deleted, as his browser deletes it.
void deleteDocument(WindowCloseFixture& f, AbstractMainWindow* window)
{
    DocumentEditorView* editor = editorOf(window);
    if (!editor)
        return;
    qelt::data::DeleteDocumentRequest remove;
    remove.set_document_id(f.store().documentNamed("Plan"));
    talvessa::test::askOnBus(f.console(), common::opcode::DeleteDocument, 1, remove.SerializeAsString());
}

} // namespace

std::vector<ModalSite> documentSites()
{
    const auto countdown = [](const char* name, int permissions, auto open) {
        return ModalSite {name, CloseBy::Countdown, lentEditor(permissions), open};
    };
    std::vector<ModalSite> sites = {
        // Reproduced: the editor of a lent document whose session runs out.
        countdown("EditorFindOfAViewOnlyHolder", ViewOnly, trigger("Find")),
        ModalSite {
            "EditorContextMenu", CloseBy::Countdown, lentEditor(Everything), rightClickText, nullptr, true},
        // Reproduced: the owner's editor of a document whose own terms give it a session.
        ModalSite {"EditorAddUrl", CloseBy::Countdown, ownEditorWithSession, clickUrlButton("addButton")},
        ModalSite {"EditorEditUrlDescription", CloseBy::Countdown, ownEditorWithSession,
            clickUrlButton("editButton")},
        ModalSite {"EditorRemoveUrlQuestion", CloseBy::Countdown, ownEditorWithSession,
            clickUrlButton("removeButton")},
        ModalSite {"EditorOptions", CloseBy::Countdown, ownEditorWithSession, trigger("Options")},
        // Reproduced: the browser of a lent folder whose session runs out.
        ModalSite {"BrowserFolderKeySearch", CloseBy::Countdown, lentFolderBrowser,
            onLentFolder("FolderDocumentSearchItem")},
        ModalSite {"BrowserContextMenu", CloseBy::Countdown, lentFolderBrowser,
            rightClickItem("Inside Shared"), nullptr, true},

        // The editor's other dialogs.
        countdown("EditorReplace", Everything, trigger("Replace")),
        countdown("EditorCheckSpelling", Everything, trigger("CheckSpelling")),
        countdown("EditorInsertTable", Everything, trigger("InsertTable")),
        countdown("EditorInsertPicture", Everything, trigger("InsertPicture")),
        countdown("EditorPrint", Everything, trigger("Print")),
        countdown("EditorPrintPreview", Everything, trigger("PrintPreview")),
        countdown("EditorExportToTextFile", Everything, trigger("ExportToTextFile")),
        countdown("EditorExportToPdfFile", Everything, trigger("ExportToPdfFile")),
        countdown("EditorAbout", Everything, trigger("AboutQELT")),
        ModalSite {"OwnEditorFindDeleted", CloseBy::Deleted, ownEditor, trigger("Find"), nullptr, false,
            deleteDocument},
        ModalSite {"OwnEditorOptionsLogoff", CloseBy::Logoff, ownEditor, trigger("Options")},

        // The owner's browser.
        ModalSite {"BrowserNewFolder", CloseBy::Logoff, ownBrowser, trigger("NewFolder")},
        ModalSite {"BrowserNewDocument", CloseBy::Logoff, ownBrowser, trigger("NewDocument")},
        ModalSite {
            "BrowserItemContextMenu", CloseBy::Logoff, ownBrowser, rightClickItem("Plan"), nullptr, true},
        ModalSite {
            "BrowserEmptyAreaContextMenu", CloseBy::Logoff, ownBrowser, rightClickEmptyArea, nullptr, true},
        ModalSite {
            "BrowserDeleteDocumentQuestion", CloseBy::Logoff, ownBrowser, onItem("Plan", "DeleteItem")},
        ModalSite {
            "BrowserDeleteFolderQuestion", CloseBy::Logoff, ownBrowser, onItem("Reports", "DeleteItem")},
        ModalSite {"BrowserRenameDocument", CloseBy::Logoff, ownBrowser, onItem("Plan", "RenameItem")},
        ModalSite {"BrowserRenameFolder", CloseBy::Logoff, ownBrowser, onItem("Reports", "RenameItem")},
        ModalSite {
            "BrowserRedescribeDocument", CloseBy::Logoff, ownBrowser, onItem("Plan", "RedescribeItem")},
        ModalSite {
            "BrowserRedescribeFolder", CloseBy::Logoff, ownBrowser, onItem("Reports", "RedescribeItem")},
        ModalSite {"BrowserFolderSearch", CloseBy::Logoff, ownBrowser, trigger("FolderDocumentSearchItem")},
        ModalSite {"BrowserClipboardHoldsNoDocumentBox", CloseBy::Logoff, ownBrowser, pasteForeignData},
        ModalSite {"BrowserAbout", CloseBy::Logoff, ownBrowser, trigger("AboutQELT")},
    };

    // The warning of a name or description left empty, over the dialog that asked for it.
    const auto emptied
        = [](ModalDriver& driver) { driver.next().fill(QString(), QString()).press(QDialogButtonBox::Ok); };
    for (const auto& [name, item, act] :
        {std::tuple {"BrowserRenameDocumentEmptyNameWarning", "Plan", "RenameItem"},
            std::tuple {"BrowserRenameFolderEmptyNameWarning", "Reports", "RenameItem"},
            std::tuple {"BrowserRedescribeDocumentEmptyWarning", "Plan", "RedescribeItem"},
            std::tuple {"BrowserRedescribeFolderEmptyWarning", "Reports", "RedescribeItem"}}) {
        ModalSite site {name, CloseBy::Logoff, ownBrowser, onItem(item, act)};
        site.answerBefore = emptied;
        sites.push_back(site);
    }

    // The refusal box of a delete the server does not carry out, after the question.
    {
        ModalSite site {"BrowserDocumentNotDeletedBox", CloseBy::Logoff, ownBrowser,
            refusing(common::opcode::DeleteDocument, onItem("Plan", "DeleteItem"))};
        site.answerBefore = [](ModalDriver& driver) { driver.next().press(QDialogButtonBox::Ok); };
        sites.push_back(site);
    }

    // The editor's warnings and questions.
    {
        // Its session ended, the editor whose save was refused asks to save or discard.
        ModalSite site {"EditorNotSavedBox", CloseBy::Countdown, ownEditorWithSession,
            edited(refusing(common::opcode::UpdateDocument, trigger("Save")))};
        site.answerLast = [](ModalDriver& driver) { driver.next().press(QDialogButtonBox::Discard); };
        sites.push_back(site);
    }
    {
        // A body too long to be saved; the editor then asks, as its session ended, what to do
        // with the change.
        ModalSite site {"EditorExcessCharactersBox", CloseBy::Countdown, ownEditorWithSession,
            [](WindowCloseFixture& f, AbstractMainWindow* window) {
                if (DocumentEditorView* editor = editorOf(window))
                    editor->getEditor()->textCursor().insertText(
                        WindowCloseFixture::textLongerInHtmlThan(1048576));
                trigger("Save")(f, window);
            }};
        site.answerLast = [](ModalDriver& driver) { driver.next().press(QDialogButtonBox::Discard); };
        sites.push_back(site);
    }
    {
        // The width of a table's column, the cursor in a table the user just inserted; the session
        // runs out in the width's dialog.
        ModalSite site = countdown(
            "EditorSetColumnWidth", Everything, [](WindowCloseFixture& f, AbstractMainWindow* window) {
                trigger("InsertTable")(f, window);
                // The user clicks into its first cell.
                if (DocumentEditorView* editor = editorOf(window)) {
                    QTextCursor cursor = editor->getEditor()->textCursor();
                    cursor.movePosition(QTextCursor::Start);
                    while (!cursor.currentTable() && cursor.movePosition(QTextCursor::NextCharacter)) { }
                    editor->getEditor()->setTextCursor(cursor);
                }
                trigger("SetColumnWidth")(f, window);
            });
        site.answerBefore = [](ModalDriver& driver) { driver.next().accept(); };
        // The table inserted is a change: the editor asks what to do with it.
        site.answerLast = [](ModalDriver& driver) { driver.next().press(QDialogButtonBox::Discard); };
        sites.push_back(site);
    }
    {
        // An export to a place that cannot be written.
        ModalSite site = countdown("EditorExportFailedBox", Everything, trigger("ExportToTextFile"));
        site.answerBefore = [](ModalDriver& driver) {
            driver.next().fill(QString(), QStringLiteral("/nonexistent/plan.txt")).accept();
        };
        sites.push_back(site);
    }
    {
        // A search the server refused.
        ModalSite site {"BrowserFolderSearchFailedBox", CloseBy::Logoff, ownBrowser,
            refusing(common::opcode::SelectDocument, trigger("FolderDocumentSearchItem"))};
        site.answerBefore
            = [](ModalDriver& driver) {
              driver.next()
                  .press(QDialogButtonBox::Apply)
                  .run(talvessa::test::settleStep, QStringLiteral("searched"))
                  .reject();
          };
        sites.push_back(site);
    }
    {
        ModalSite site {
            "EditorApplyOptionsQuestion", CloseBy::Countdown, ownEditorWithSession, trigger("Options")};
        site.answerBefore = [](ModalDriver& driver) { driver.next().accept(); };
        sites.push_back(site);
    }
    {
        // The editor's own question when the user closes it modified: the delete's close comes
        // while it asks; the answer to the user's close decides.
        ModalSite site {"OwnEditorSaveOrDiscardQuestionDeleted", CloseBy::Deleted, ownEditor,
            edited(trigger("Close")), nullptr, false, deleteDocument};
        site.answerAfter = [](ModalAnswer& answer) { answer.press(QDialogButtonBox::Discard); };
        sites.push_back(site);
    }
    {
        // The same, the user's close cancelled: the document is gone, so the editor closes all
        // the same, once it has said that the change cannot be saved.
        ModalSite site {"OwnEditorSaveOrDiscardQuestionCancelledDeleted", CloseBy::Deleted, ownEditor,
            edited(trigger("Close")), nullptr, false, deleteDocument};
        site.answerAfter = [](ModalAnswer& answer) { answer.press(QDialogButtonBox::Cancel); };
        site.answerLast = WindowCloseFixture::answerDeletedRecordQuestion;
        sites.push_back(site);
    }

    // A modified editor whose document is deleted while its Find dialog is open: once the dialog
    // ended it may only discard the change.
    {
        ModalSite site {"ModifiedOwnEditorFindDeleted", CloseBy::Deleted, ownEditor, edited(trigger("Find")),
            nullptr, false, deleteDocument};
        site.answerLast = WindowCloseFixture::answerDeletedRecordQuestion;
        sites.push_back(site);
    }

    // A document dragged out of the browser's list, the user logging off while the drag runs.
    {
        ModalSite site {"BrowserDocumentDrag", CloseBy::Logoff, ownBrowser,
            [](WindowCloseFixture&, AbstractMainWindow* window) {
                DocumentBrowserView* browser = browserOf(window);
                QListWidget* list = browser ? browser->mainPane() : nullptr;
                QListWidgetItem* plan
                    = list ? WindowCloseFixture::item(list, QStringLiteral("Plan")) : nullptr;
                if (plan)
                    WindowCloseFixture::startDrag(list, list->visualItemRect(plan).center());
            }};
        site.drag = true;
        sites.push_back(site);
    }
    return sites;
}

} // namespace talvessa::test
