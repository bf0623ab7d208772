// A document's life through the real windows against the one record store: a folder and a
// document created in the browser, edited and saved twice in the editor, an earlier revision
// opened, web pages attached, described and removed, renamed while the editor holds unsaved
// edits, saved again, moved, deleted and restored with the wizard.

#include "scenariofixture.h"

#include "client/view/documents/documentbrowserview.h"
#include "client/view/documents/documenteditorview.h"
#include "client/view/documents/restoredocumentwizard.h"
#include "client/view/documents/urldockwidget.h"
#include "client/view/documents/urllistwidget.h"

#include "support/modaldriver.h"

#include <QAction>
#include <QDockWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QWizard>

namespace talvessa::test {

namespace {

void type(DocumentEditorView* editor, const QString& text)
{
    QTextCursor cursor(editor->getEditor()->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
}

bool holds(const std::string& body, const char* text)
{
    return body.find(text) != std::string::npos;
}

} // namespace

TEST_F(ScenarioFixture, DocumentIsCreatedEditedRevisedRenamedMovedDeletedAndRestored)
{
    const int home = m_user.user_folder_id();
    const QList<DocumentBrowserView*> opened = request<DocumentBrowserView>(-26, 1, std::string());
    ASSERT_EQ(opened.size(), 1);
    DocumentBrowserView* browser = opened.first();
    QListWidget* side = browser->sidePane();
    clickFirstPlace(side);

    // A folder in the home folder, and a document in it.
    ModalDriver driver;
    driver.next().fill("nameLineEdit", "Projects").press("okButton");
    action(browser, "NewFolder")->trigger();
    settle();
    ASSERT_TRUE(driver.verify());
    const int projects = store().folderNamed("Projects");
    ASSERT_NE(projects, 0);
    EXPECT_EQ(store().folder(projects).folder_parent_id(), home);
    EXPECT_EQ(store().folder(projects).folder_user_id(), m_user.user_id());
    ASSERT_TRUE(item(browser->mainPane(), "Projects"));

    emit browser->mainPane()->itemActivated(item(browser->mainPane(), "Projects"));
    settle();
    EXPECT_TRUE(texts(browser->mainPane()).isEmpty());
    driver.next().fill("nameLineEdit", "Plan").press("okButton");
    action(browser, "NewDocument")->trigger();
    settle();
    ASSERT_TRUE(driver.verify());
    const int plan = store().documentNamed("Plan");
    ASSERT_NE(plan, 0);
    EXPECT_EQ(store().document(plan).document_folder_id(), projects);
    EXPECT_EQ(texts(browser->mainPane()), QStringList {"Plan"});

    // Edited and saved twice: the store keeps each save as a revision.
    emit browser->mainPane()->itemActivated(item(browser->mainPane(), "Plan"));
    settle();
    QList<DocumentEditorView*> editors = windows<DocumentEditorView>();
    ASSERT_EQ(editors.size(), 1);
    DocumentEditorView* editor = editors.first();
    activate(editor);
    type(editor, QStringLiteral("First draft"));
    action(editor, "Save")->trigger();
    settle();
    EXPECT_TRUE(holds(store().document(plan).document_body(), "First draft"));
    type(editor, QStringLiteral(" and more"));
    action(editor, "Save")->trigger();
    settle();
    EXPECT_TRUE(holds(store().document(plan).document_body(), "First draft and more"));
    EXPECT_FALSE(editor->getEditor()->document()->isModified());
    const std::vector<qelt::data::Document> revisions = store().revisions(plan);
    ASSERT_EQ(revisions.size(), 3u);
    EXPECT_FALSE(holds(revisions[0].document_body(), "First draft"));
    EXPECT_TRUE(holds(revisions[1].document_body(), "First draft"));
    EXPECT_FALSE(holds(revisions[1].document_body(), "and more"));

    // The revision list shows the two earlier ones; the second reads as it was saved.
    editor->revisionDockWidget()->show();
    settle();
    QListWidget* list = editor->revisionListWidget();
    ASSERT_EQ(list->count(), 2);
    editor->revisionClicked(list->item(1));
    settle();
    EXPECT_EQ(editor->getEditor()->toPlainText(), QStringLiteral("First draft"));
    EXPECT_TRUE(editor->getEditor()->isReadOnly());
    editor->revisionDockWidget()->hide();
    EXPECT_EQ(editor->getEditor()->toPlainText(), QStringLiteral("First draft and more"));

    // A web page attached, described and removed: the store follows each step, and so does the
    // list.
    UrlDockWidget* dock = editor->urlDockWidget();
    dock->show();
    settle();
    QListWidget* urls = dock->urlListWidget();
    driver.next()
        .run([](QWidget* dialog) {
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("urlLineEdit"));
            edit->setText(QStringLiteral("https://example.org/plan notes"));
            emit edit->textEdited(edit->text());
        })
        .fill("descriptionLineEdit", QStringLiteral("the notes"))
        .press("okButton");
    dock->findChild<QToolButton*>(QStringLiteral("addButton"))->click();
    settle();
    ASSERT_TRUE(driver.verify());
    ASSERT_EQ(store().webpages(plan).size(), 1u);
    EXPECT_EQ(store().webpages(plan)[0].document_webpage_description(), "the notes");
    EXPECT_EQ(texts(urls), QStringList {"https://example.org/plan notes"});
    urls->item(0)->setSelected(true);
    driver.next().fill(QString(), QStringLiteral("the meeting notes")).accept();
    dock->findChild<QToolButton*>(QStringLiteral("editButton"))->click();
    settle();
    ASSERT_TRUE(driver.verify());
    EXPECT_EQ(store().webpages(plan)[0].document_webpage_description(), "the meeting notes");
    urls->item(0)->setSelected(true);
    driver.next().press(QDialogButtonBox::Ok);
    dock->findChild<QToolButton*>(QStringLiteral("removeButton"))->click();
    settle();
    ASSERT_TRUE(driver.verify());
    EXPECT_TRUE(store().webpages(plan).empty());
    EXPECT_EQ(urls->count(), 0);

    // Renamed in the browser while the editor holds unsaved edits: the editor takes the new name
    // and keeps the edits, and its next save keeps the name.
    type(editor, QStringLiteral(" and a last line"));
    activate(browser);
    browser->mainPane()->setCurrentItem(item(browser->mainPane(), "Plan"));
    driver.next().fill(QString(), "Roadmap").accept();
    action(browser, "RenameItem")->trigger();
    settle();
    ASSERT_TRUE(driver.verify());
    EXPECT_EQ(store().document(plan).document_name(), "Roadmap");
    EXPECT_EQ(texts(browser->mainPane()), QStringList {"Roadmap"});
    EXPECT_TRUE(editor->windowTitle().startsWith(QStringLiteral("Roadmap* [")));
    activate(editor);
    action(editor, "Save")->trigger();
    settle();
    EXPECT_FALSE(editor->getEditor()->document()->isModified());
    EXPECT_EQ(store().document(plan).document_name(), "Roadmap");
    EXPECT_TRUE(holds(store().document(plan).document_body(), "First draft and more and a last line"));
    editor->close();
    settle();

    // Moved to the home folder: it leaves the open folder.
    emit browser->mainPane()->moveDocument(store().document(plan), home);
    settle();
    EXPECT_EQ(store().document(plan).document_folder_id(), home);
    EXPECT_TRUE(texts(browser->mainPane()).isEmpty());
    EXPECT_TRUE(holds(store().document(plan).document_body(), "and a last line"));

    // Deleted from the home folder.
    activate(browser);
    clickFirstPlace(side);
    EXPECT_EQ(texts(browser->mainPane()), (QStringList {"Projects", "Roadmap"}));
    browser->mainPane()->setCurrentItem(item(browser->mainPane(), "Roadmap"));
    driver.next().press(QDialogButtonBox::Ok);
    action(browser, "DeleteItem")->trigger();
    settle();
    ASSERT_TRUE(driver.verify());
    EXPECT_FALSE(store().hasDocument(plan));
    EXPECT_EQ(texts(browser->mainPane()), QStringList {"Projects"});
    ASSERT_EQ(store().deletedDocuments().size(), 1u);
    EXPECT_EQ(store().deletedDocuments()[0].document_name(), "Roadmap");

    // Restored with the wizard, its last revision, into the folder it was deleted from.
    driver.next()
        .press(QWizard::NextButton)
        .run([](QWidget* wizard) {
            // The wizard's reads land before the user looks.
            settle();
            auto* table = wizard->findChild<QTableWidget*>(QStringLiteral("documentsTableWidget"));
            ASSERT_EQ(table->rowCount(), 1);
            EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("Roadmap"));
            table->setCurrentCell(0, 0);
            emit table->itemClicked(table->item(0, 0));
            settle();
            auto* revisionsList = wizard->findChild<QListWidget*>(QStringLiteral("revisionsListWidget"));
            ASSERT_EQ(revisionsList->count(), 6);
            revisionsList->setCurrentRow(0);
        })
        .press(QWizard::NextButton)
        .run([](QWidget* wizard) {
            // Next goes on once the folder's names have been read.
            settle();
            EXPECT_EQ(static_cast<QWizard*>(wizard)->currentId(), RestoreDocumentWizard::ConfirmationPage);
        })
        .press(QWizard::FinishButton);
    driver.next().press(QDialogButtonBox::Ok);
    action(console(), "RestoreDocument")->trigger();
    settle();
    activate(browser);
    ASSERT_TRUE(driver.verify());
    EXPECT_EQ(driver.texts().last(), QStringLiteral("The document 'Roadmap' was restored."));
    const int restored = store().documentNamed("Roadmap");
    ASSERT_NE(restored, 0);
    EXPECT_EQ(store().document(restored).document_folder_id(), home);
    EXPECT_TRUE(holds(store().document(restored).document_body(), "First draft and more and a last line"));
    EXPECT_EQ(texts(browser->mainPane()), (QStringList {"Projects", "Roadmap"}));
}

} // namespace talvessa::test
