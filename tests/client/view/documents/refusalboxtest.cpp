// The box in which a document window tells that the server did not do what the user asked.

#include "browserfixture.h"

#include "client/view/documents/documenteditorview.h"

#include "support/modaldriver.h"
#include "support/server/testserver.h"

#include "selectdocumentrequest3.pb.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <functional>

using talvessa::test::BrowserFixture;
using talvessa::test::lookOf;
using talvessa::test::ModalDriver;
using talvessa::test::settle;
using talvessa::test::ServerReply;

namespace {

using Box = talvessa::test::MessageBoxLook;

// A refusal: a warning titled with the program's name, its text plain, one Ok button, and the
// reason beside it as it was written, never taken for markup.
void expectRefusal(const Box& box, const QString& text, const QString& informative)
{
    talvessa::test::expectPlainWarning(box);
    EXPECT_EQ(box.text, text);
    EXPECT_EQ(box.informative, informative);
}

} // namespace

class RefusalBox : public BrowserFixture
{
};

// The browser names a folder it could not delete beside the refusal, as typed.
TEST_F(RefusalBox, TheBrowserShowsTheFolderNameAsTyped)
{
    const QString name = QStringLiteral("<b>Full</b> & co");
    const int full = m_store->addFolder(HomeFolderId, name.toStdString());
    m_store->addDocument(full, "Inside");
    DocumentBrowserView* browser = openBrowser();
    clickHomeFolder(browser);
    selectMain(browser, name);

    Box confirm;
    Box refusal;
    ModalDriver driver;
    driver.next().run([&](QWidget* dialog) { confirm = lookOf(dialog); }).press(QDialogButtonBox::Ok);
    driver.next().run([&](QWidget* dialog) { refusal = lookOf(dialog); }).press(QDialogButtonBox::Ok);
    action(browser, "DeleteItem")->trigger();
    settle();
    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(confirm.informative, name);
    expectRefusal(refusal, QStringLiteral("You cannot delete a non-empty folder."), name);
    EXPECT_TRUE(m_store->hasFolder(full));
}

// The editor tells a save the server refused with its reason.
TEST_F(RefusalBox, TheEditorShowsTheReasonBesideTheRefusal)
{
    const int plan = m_store->addDocument(HomeFolderId, "Plan", "the plan", "<p>Hello world</p>");
    qelt::data::Document own = m_store->document(plan);
    own.set_document_user_id(m_user.user_id());
    own.mutable_document_security_descriptor()->set_active(0xFFFFF);
    own.mutable_document_security_descriptor()->set_permissions(0xFFFF);
    own.mutable_document_security_descriptor()->set_expiration_date("9999-12-31 00:00:00");
    m_store->setDocument(own);
    DocumentBrowserView* browser = openBrowser();
    clickHomeFolder(browser);
    emit browser->mainPane()->itemActivated(mainItem(browser, QStringLiteral("Plan")));
    settle();
    DocumentEditorView* editor = editorOf(plan);
    ASSERT_NE(editor, nullptr);
    QTextCursor cursor(editor->getEditor()->document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(QStringLiteral("Unsaved words"));

    m_server.scriptNext(53, ServerReply::error(15, 0));
    Box refusal;
    ModalDriver driver;
    driver.next().run([&](QWidget* dialog) { refusal = lookOf(dialog); }).press(QDialogButtonBox::Ok);
    editor->findChild<QAction*>(QStringLiteral("Save"))->trigger();
    settle();
    EXPECT_TRUE(driver.verify());
    expectRefusal(refusal, QStringLiteral("The document 'Plan' was not saved."),
        QStringLiteral("The server refused the request: service bad document id error (error 15, 0)."));
}
