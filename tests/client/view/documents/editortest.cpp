// The document editor window and its manager through the real bus and the loopback server:
// opening, permissions, saving and closing, audit requests, options, revisions and URLs. It
// passes a thousand lines because every case walks the same fixture steps kept at its top
// (open, type, save, answer the close question); they stay beside the cases that use them.

#include "browserfixture.h"

#include "client/view/documents/documentbrowserview.h"
#include "client/view/documents/documenteditormanager.h"
#include "client/view/documents/documenteditorview.h"
#include "client/view/documents/sessionduration.h"
#include "client/view/documents/urldockwidget.h"
#include "client/view/documents/urllistwidget.h"

#include "client/component/clockcomponent.h"
#include "client/view/keys/documentkeyopener.h"
#include "core/proxy/keyclock.h"
#include "database/lib/dbtimestamp.h"
#include "gui/settings.h"
#include "gui/window/accessibility.h"
#include "network/exchangeflight.h"
#include "security/crypto.h"

#include "support/requestonbus.h"
#include "support/keyclockscope.h"
#include "support/modaldriver.h"
#include "support/pinnedkeyclock.h"
#include "support/postedcalls.h"
#include "support/server/replygate.h"
#include "support/waituntil.h"
#include "support/records/users.h"
#include "support/timeoutfactor.h"
#include "support/windowsystemclose.h"

#include "deletedocumentreply3.pb.h"
#include "deletedocumentrequest3.pb.h"
#include "deletedocumentwebpagerequest3.pb.h"
#include "documentkey3.pb.h"
#include "insertdocumentwebpagerequest3.pb.h"
#include "logeventcopydocumenttoclipboardrequest3.pb.h"
#include "logeventpastedocumentfromclipboardrequest3.pb.h"
#include "selectdocumentkeyreply3.pb.h"
#include "selectdocumentkeyrequest3.pb.h"
#include "selectdocumentreply3.pb.h"
#include "selectdocumentrequest3.pb.h"
#include "sqlstate.h"
#include "sysperiod3.pb.h"
#include "updatedocumentrequest3.pb.h"

#include "sqlstate.h"
#include "tag.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>

#include <boost/date_time/posix_time/posix_time.hpp>

#include <atomic>
#include <functional>
#include <memory>

using talvessa::test::BrowserFixture;
using talvessa::test::ModalAnswer;
using talvessa::test::ModalDriver;
using talvessa::test::settle;

namespace {

qelt::data::SecurityDescriptor permissions(int bits, int sessionDuration = 0)
{
    qelt::data::SecurityDescriptor descriptor;
    descriptor.set_active(0xFFFFF);
    descriptor.set_permissions(bits);
    descriptor.set_session_duration(sessionDuration);
    descriptor.set_expiration_date("9999-12-31 00:00:00");
    return descriptor;
}

template <typename Record> std::string bytes(const Record& record)
{
    std::string payload;
    record.SerializeToString(&payload);
    return payload;
}

QList<DocumentEditorView*> editors()
{
    QList<DocumentEditorView*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* editor = qobject_cast<DocumentEditorView*>(widget))
            found << editor;
    }
    return found;
}

// Replaces the text as the user does, so the document counts as modified.
void type(DocumentEditorView* editor, const QString& text)
{
    QTextCursor cursor(editor->getEditor()->document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
}

QAction* editorAction(DocumentEditorView* editor, const char* name)
{
    return editor->findChild<QAction*>(QLatin1String(name));
}

} // namespace

class Editor : public BrowserFixture
{
protected:
    void SetUp() override
    {
        BrowserFixture::SetUp();
        m_planId = m_store->addDocument(HomeFolderId, "Plan", "the plan", "<p>Hello world</p>");
        qelt::data::Document plan = m_store->document(m_planId);
        plan.set_document_user_id(m_user.user_id());
        *plan.mutable_document_security_descriptor() = permissions(0xFFFF);
        replace(plan);
    }

    void replace(const qelt::data::Document& document) { m_store->setDocument(document); }

    // Opens the document the way a browser does: its read (37, -35), whose continuation opens the
    // editor.
    DocumentEditorView* open(int documentId)
    {
        openDocumentEditor(documentId);
        DocumentEditorView* editor = editorOf(documentId);
        if (editor) {
            editor->activateWindow();
            QApplication::setActiveWindow(editor);
        }
        return editor;
    }

    // Sends through the console the reply-producing request with the window's own payload.
    std::vector<std::pair<int, std::string>> sentBy(
        DocumentEditorView* editor, const std::function<void()>& act)
    {
        std::vector<std::pair<int, std::string>> sent;
        auto connection = QObject::connect(editor, &AbstractMainWindow::deliverRequest,
            [&](int major, int, const std::string& payload) { sent.emplace_back(major, payload); });
        act();
        QObject::disconnect(connection);
        return sent;
    }

    // Stores a web page of the plan, named on the server by the hash of `hashed` (of the URL
    // itself when not given).
    void addWebpage(const std::string& url, const std::string& description, const std::string& hashed = {})
    {
        qelt::data::DocumentWebpage webpage;
        webpage.set_document_webpage_document_id(m_planId);
        webpage.set_document_webpage_url(url);
        webpage.set_document_webpage_url_hash(HashUrl(hashed.empty() ? url : hashed));
        webpage.set_document_webpage_description(description);
        m_store->addWebpage(webpage);
    }

    int m_planId = 0;
};

// A browser's open of a document opens the document asked for once, whatever else its reply
// carries, and raises the editor open on it when asked again; a reply heard on the bus opens
// nothing, whatever its tag: an editor opens from the continuation of the read that asked for it.
TEST_F(Editor, OpeningADocumentOpensTheRequestedOneOnceAndRaisesAnOpenOne)
{
    const int memo = m_store->addDocument(HomeFolderId, "Memo");
    const int notes = m_store->addDocument(HomeFolderId, "Notes");
    DocumentEditorView* plan = open(m_planId);
    ASSERT_TRUE(plan);
    EXPECT_TRUE(plan->windowTitle().startsWith(QStringLiteral("Plan [")));
    EXPECT_EQ(plan->getEditor()->toPlainText(), QStringLiteral("Hello world"));
    EXPECT_FALSE(plan->getEditor()->document()->isModified());

    // A reply that carries the folder's every document opens the one asked for alone.
    DocumentBrowserView* browser = openBrowser();
    ASSERT_TRUE(browser);
    clickHomeFolder(browser);
    m_server.setHandler(
        37, common::tag::OpenDocument, [this, memo, notes](const talvessa::test::ServerRequest&) {
            qelt::data::SelectDocumentReply reply;
            for (const int id : {notes, memo, m_planId})
                *reply.add_document() = m_store->document(id);
            return talvessa::test::ServerReply::ok(bytes(reply));
        });
    browser->openDocument(m_store->document(memo));
    settle();
    EXPECT_EQ(editors().size(), 2);
    EXPECT_TRUE(editorOf(memo));
    EXPECT_FALSE(editorOf(notes));
    m_server.clearHandlers();
    // Asked again, its editor is raised.
    browser->openDocument(m_store->document(memo));
    settle();
    EXPECT_EQ(editors().size(), 2);

    // Replies on the bus open nothing, whatever their tag.
    for (const int tag : {common::tag::OpenDocument, common::tag::Plain}) {
        SCOPED_TRACE(tag);
        qelt::data::SelectDocumentRequest one;
        one.set_document_id(notes);
        talvessa::test::askOnBus(console(), 37, tag, bytes(one));
        settle();
        EXPECT_EQ(editors().size(), 2);
        EXPECT_FALSE(editorOf(notes));
    }
}

// A key opener's read of its key opens the document under the key's descriptor, for the one key
// to the document asked for; a reply with two keys opens nothing, and says so.
TEST_F(Editor, AKeysReadOpensTheDocumentUnderTheKeysDescriptorOnlyForOneKey)
{
    qelt::data::DocumentKey key;
    *key.mutable_document_key_document() = m_store->document(m_planId);
    *key.mutable_document_key_security_descriptor() = permissions(0x001, 7200);
    lendDocument(HomeFolderId, key);
    ASSERT_TRUE(DocumentKeyOpener(key).open(console()));
    settle();
    DocumentEditorView* editor = editorOf(m_planId);
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->getEditor()->isReadOnly());
    EXPECT_EQ(editor->getEditor()->textInteractionFlags(), Qt::NoTextInteraction);
    EXPECT_EQ(editor->sessionDuration()->label()->text(), QStringLiteral("Session Duration [02:00]"));
    delete editor;

    // Two keys open nothing.
    qelt::data::DocumentKey second = key;
    second.mutable_document_key_document()->set_document_id(m_planId + 1);
    m_server.setHandler(36, [key, second](const talvessa::test::ServerRequest&) {
        qelt::data::SelectDocumentKeyReply reply;
        *reply.add_document_key() = key;
        *reply.add_document_key() = second;
        return talvessa::test::ServerReply::ok(bytes(reply));
    });
    talvessa::test::ModalDriver driver;
    driver.next().press(QDialogButtonBox::Ok);
    ASSERT_TRUE(DocumentKeyOpener(key).open(console()));
    settle();
    EXPECT_TRUE(driver.verify());
    EXPECT_TRUE(editors().isEmpty());
}

TEST_F(Editor, PermissionsDecideWhatTheEditorAllows)
{
    struct Case
    {
        const char* name;
        int bits;
        bool readOnly;
        Qt::TextInteractionFlags interaction;
        QStringList enabled;
        bool standardToolBar;
        bool formattingToolBar;
    };
    const QStringList all {"Save", "ExportToTextFile", "ExportToPdfFile", "Print", "PrintPreview", "Undo",
        "Redo", "Cut", "Copy", "Paste", "SelectAll", "Find", "Replace", "Bold", "IncreaseIndent",
        "DecreaseIndent", "CheckSpelling", "Options"};
    // Indenting changes the document: it needs the update permission like every other format.
    // Save needs it too, and a change to save: nothing is typed yet.
    QStringList everything = all;
    everything.removeAll(QStringLiteral("Save"));
    const Case cases[] = {
        {"view only", 0x001, true, Qt::NoTextInteraction, {"Find", "Options"}, false, false},
        {"view and copy", 0x101, true, Qt::TextSelectableByMouse, {"Copy", "SelectAll", "Find", "Options"},
            true, false},
        {"update without copy", 0x003, false, Qt::TextEditorInteraction,
            {"Undo", "Redo", "Find", "Replace", "Bold", "IncreaseIndent", "DecreaseIndent", "CheckSpelling",
                "Options"},
            true, true},
        {"everything", 0xFFF, false, Qt::TextEditorInteraction, everything, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentEditorView* editor = open(m_planId);
        ASSERT_TRUE(editor);
        editor->setSecurity(permissions(c.bits));
        // Cut and Copy act on a selection: with the text selected they show what the descriptor
        // permits.
        editor->getEditor()->selectAll();
        EXPECT_EQ(editor->getEditor()->isReadOnly(), c.readOnly);
        EXPECT_EQ(editor->getEditor()->textInteractionFlags(), c.interaction);
        QStringList enabled;
        for (const QString& name : all) {
            if (editorAction(editor, name.toLatin1().constData())->isEnabled())
                enabled << name;
        }
        EXPECT_EQ(enabled, c.enabled);
        EXPECT_EQ(editor->findChild<QToolBar*>(QStringLiteral("StandardToolBar"))->isVisibleTo(editor),
            c.standardToolBar);
        EXPECT_EQ(editor->findChild<QToolBar*>(QStringLiteral("FormattingToolBar"))->isVisibleTo(editor),
            c.formattingToolBar);
        delete editor;
    }
}

TEST_F(Editor, SomeoneElsesDocumentHasNoOptionsAndNoRevisions)
{
    qelt::data::Document lent = m_store->document(m_planId);
    lent.set_document_user_id(m_user.user_id() + 1);
    replace(lent);
    DocumentEditorView* editor = open(m_planId);
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editorAction(editor, "Options")->isEnabled());
    EXPECT_FALSE(editor->revisionDockWidget()->toggleViewAction()->isEnabled());
    EXPECT_FALSE(editor->urlDockWidget()->findChild<QToolButton*>(QStringLiteral("addButton"))->isEnabled());
    // Without a web page selected there is none to open.
    EXPECT_FALSE(editor->urlDockWidget()->findChild<QToolButton*>(QStringLiteral("loadButton"))->isEnabled());
}

// "Open the web page" opens the pages selected: it is offered while one is, never on an empty
// list nor on a list with none selected.
TEST_F(Editor, OpenTheWebPageIsOfferedOnlyWithAPageSelected)
{
    for (const int pages : {0, 1}) {
        SCOPED_TRACE(pages == 0 ? "no web page" : "a web page");
        if (pages > 0)
            addWebpage("https://example.org/a", "about a");
        DocumentEditorView* editor = open(m_planId);
        ASSERT_TRUE(editor);
        UrlDockWidget* dock = editor->urlDockWidget();
        auto* load = dock->findChild<QToolButton*>(QStringLiteral("loadButton"));
        UrlListWidget* list = dock->urlListWidget();
        dock->show();
        settle();
        ASSERT_EQ(list->count(), pages);
        EXPECT_FALSE(load->isEnabled()) << "nothing selected";
        if (pages > 0) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                list->visualItemRect(list->item(0)).center());
            EXPECT_TRUE(load->isEnabled()) << "a page selected";
            list->clearSelection();
            EXPECT_FALSE(load->isEnabled()) << "the selection cleared";
        }
        delete editor;
    }
}

TEST_F(Editor, SaveSendsTheBodyAndClearsTheModifiedMark)
{
    DocumentEditorView* editor = open(m_planId);
    ASSERT_TRUE(editor);
    editorAction(editor, "Save")->trigger();
    settle();
    EXPECT_TRUE(received(53).empty());

    type(editor, QStringLiteral("Changed text"));
    EXPECT_TRUE(editor->windowTitle().startsWith(QStringLiteral("Plan* [")));
    editorAction(editor, "Save")->trigger();
    settle();
    const auto saves = received(53);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].first, 0);
    EXPECT_NE(m_store->document(m_planId).document_body().find("Changed text"), std::string::npos);
    EXPECT_EQ(m_store->document(m_planId).document_description(), "the plan");
    EXPECT_FALSE(editor->getEditor()->document()->isModified());
    EXPECT_TRUE(editor->windowTitle().startsWith(QStringLiteral("Plan [")));
}

TEST_F(Editor, OversizedBodyIsNotSavedAndTheExcessIsTold)
{
    DocumentEditorView* editor = open(m_planId);
    // Many short paragraphs: the HTML outgrows the limit while the text stays quick to lay out.
    QStringList lines;
    for (int line = 0; line < 8000; ++line)
        lines << QString(100, QLatin1Char('x'));
    type(editor, lines.join(QLatin1Char('\n')));
    const qsizetype excess = editor->getEditor()->document()->toHtml().toUtf8().size() - 1048576;
    ModalDriver driver;
    driver.next().press(QDialogButtonBox::Ok);
    editorAction(editor, "Save")->trigger();
    settle();
    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(driver.texts(),
        QStringList {
            QStringLiteral("The document contains %1 excess characters.<br />Please delete at least %1 "
                           "characters.")
                .arg(excess)});
    EXPECT_TRUE(received(53).empty());
    EXPECT_TRUE(editor->getEditor()->document()->isModified());
}

TEST_F(Editor, ClosingWithChangesAsksFirst)
{
    struct Case
    {
        const char* name;
        QMessageBox::StandardButton answer;
        bool closed;
        bool saved;
    };
    const Case cases[] = {
        {"cancel", QMessageBox::Cancel, false, false},
        {"discard", QMessageBox::Discard, true, false},
        {"save", QMessageBox::Save, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_server.clearRequests();
        DocumentEditorView* editor = open(m_planId);
        ASSERT_TRUE(editor);
        QPointer<DocumentEditorView> guard(editor);
        type(editor, QString::fromLatin1(c.name));
        ModalDriver driver;
        driver.next().press(QDialogButtonBox::StandardButton(int(c.answer)));
        editor->close();
        settle();
        EXPECT_TRUE(driver.verify());
        EXPECT_EQ(driver.texts(), QStringList {"Do you want to save changes you made to Plan?"});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(guard.isNull(), c.closed);
        const auto saves = received(53);
        ASSERT_EQ(saves.size(), c.saved ? 1u : 0u);
        if (c.saved) {
            EXPECT_EQ(saves[0].first, common::tag::CloseSave);
        }
        delete guard.data();
    }
}

TEST_F(Editor, AnotherWindowsUpdateKeepsUnsavedEditsAndIsNotUndoneBySaving)
{
    DocumentEditorView* editor = open(m_planId);
    ASSERT_TRUE(editor);
    type(editor, QStringLiteral("Unsaved"));

    // A rename from a browser.
    qelt::data::UpdateDocumentRequest rename;
    rename.mutable_document()->set_document_id(m_planId);
    rename.mutable_document()->set_document_name("Roadmap");
    talvessa::test::askOnBus(console(), 53, common::tag::RenameDocument, bytes(rename));
    settle();
    EXPECT_TRUE(editor->getEditor()->document()->isModified());

    editorAction(editor, "Save")->trigger();
    settle();
    EXPECT_EQ(m_store->document(m_planId).document_name(), "Roadmap");
    EXPECT_NE(m_store->document(m_planId).document_body().find("Unsaved"), std::string::npos);
    EXPECT_FALSE(editor->getEditor()->document()->isModified());
}

// The owner's other session (a second session on the same store) renames, redescribes and moves
// the document while this editor has it open: saving the text keeps all of it, as the save
// carries the id and the text alone.
TEST_F(Editor, SaveKeepsWhatAnotherSessionChangedSinceTheEditorOpened)
{
    const int archive = m_store->addFolder(HomeFolderId, "Archive");
    DocumentEditorView* editor = open(m_planId);
    ASSERT_TRUE(editor);
    qelt::data::UpdateDocumentRequest elsewhere;
    elsewhere.mutable_document()->set_document_id(m_planId);
    elsewhere.mutable_document()->set_document_name("Roadmap");
    elsewhere.mutable_document()->set_document_description("changed elsewhere");
    elsewhere.mutable_document()->set_document_folder_id(archive);
    ASSERT_TRUE(otherSession(m_user.user_id(), 53, elsewhere));

    type(editor, QStringLiteral("Edited here"));
    m_server.clearRequests();
    editorAction(editor, "Save")->trigger();
    settle();
    const auto saves = received(53);
    ASSERT_EQ(saves.size(), 1u);
    qelt::data::UpdateDocumentRequest sent;
    ASSERT_TRUE(sent.ParseFromString(saves[0].second));
    EXPECT_FALSE(sent.document().has_document_name());
    EXPECT_FALSE(sent.document().has_document_description());
    EXPECT_FALSE(sent.document().has_document_folder_id());
    EXPECT_FALSE(sent.document().has_document_security_descriptor());
    const qelt::data::Document stored = m_store->document(m_planId);
    EXPECT_NE(stored.document_body().find("Edited here"), std::string::npos);
    EXPECT_EQ(stored.document_name(), "Roadmap");
    EXPECT_EQ(stored.document_description(), "changed elsewhere");
    EXPECT_EQ(stored.document_folder_id(), archive);
    EXPECT_FALSE(editor->getEditor()->document()->isModified());
}

TEST_F(Editor, DeleteReplyClosesEveryEditorOfTheDocument)
{
    const int memo = m_store->addDocument(HomeFolderId, "Memo");
    ASSERT_TRUE(open(m_planId));
    ASSERT_TRUE(open(memo));
    qelt::data::DeleteDocumentRequest remove;
    remove.set_document_id(m_planId);

    // A delete the server refused leaves the editor open; only the one it carried out closes it.
    // A return code that comes with an SQLSTATE is a refusal too.
    qelt::data::DeleteDocumentReply contradicted;
    contradicted.set_return_code(1);
    contradicted.mutable_sql_diag_rec()->set_sqlc(*common::sqlstate::pack("42501"));
    const struct
    {
        const char* name;
        std::function<void()> prepare;
        bool open;
    } cases[] = {
        {"refused", [this] { m_server.refuseNext(7, *common::sqlstate::pack("42501")); }, true},
        {"return code with an SQLSTATE",
            [&] { m_server.scriptNext(7, talvessa::test::ServerReply::ok(bytes(contradicted))); }, true},
        {"done", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.prepare)
            c.prepare();
        talvessa::test::askOnBus(console(), 7, 1, bytes(remove));
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(editorOf(m_planId) != nullptr, c.open);
        // The closed editor is gone, not only hidden.
        EXPECT_EQ(editors().size(), c.open ? 2 : 1);
        EXPECT_EQ(m_store->hasDocument(m_planId), c.open);
        EXPECT_TRUE(editorOf(memo));
    }
}

TEST_F(Editor, CopyWritesTheAuditRequestWithTheSelectionsLength)
{
    DocumentEditorView* editor = open(m_planId);
    ASSERT_TRUE(editor);
    auto none = sentBy(editor, [&] { editorAction(editor, "Copy")->trigger(); });
    EXPECT_TRUE(none.empty());
    editor->getEditor()->selectAll();
    const auto sent = sentBy(editor, [&] { editorAction(editor, "Copy")->trigger(); });
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, -12);
    qelt::data::LogEventCopyDocumentToClipboardRequest audit;
    ASSERT_TRUE(audit.ParseFromString(sent[0].second));
    EXPECT_EQ(audit.size(), 11);
    EXPECT_EQ(audit.document().document_id(), m_planId);
}

TEST_F(Editor, OptionsLayOutTheToolBarsAndReachEveryOwnersEditor)
{
    DocumentEditorView* editor = open(m_planId);
    ASSERT_TRUE(editor);
    auto* standard = editor->findChild<QToolBar*>(QStringLiteral("StandardToolBar"));
    EXPECT_EQ(editor->toolBarArea(standard), Qt::TopToolBarArea);

    ModalDriver driver;
    driver.next()
        .run([](QWidget* dialog) {
            dialog->findChild<QAbstractButton*>(QStringLiteral("standardToolBarBottom"))->setChecked(true);
            dialog->findChild<QAbstractButton*>(QStringLiteral("urlAttachmentsDockWidgetDisplay"))
                ->setChecked(true);
        })
        .press(QDialogButtonBox::Save);
    driver.next().press(QDialogButtonBox::Yes);
    editorAction(editor, "Options")->trigger();
    settle();
    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(driver.texts().at(1),
        QStringLiteral("You have successfully updated the options. Do you want to apply the updated options "
                       "immediately?"));
    EXPECT_EQ(editor->toolBarArea(standard), Qt::BottomToolBarArea);
    EXPECT_TRUE(editor->urlDockWidget()->isVisibleTo(editor));

    // An area of 3 is no area: the tool bar goes where it goes by default, never out of the
    // window.
    Settings::instance()->setValue(QStringLiteral("DocumentEditor/Options/StandardToolBarArea"), 3);
    emit editor->deliverRequest(-57, 1, std::string());
    // The options applied again list the web pages of the dock shown: their answer lands first.
    settle();
    EXPECT_EQ(editor->toolBarArea(standard), Qt::TopToolBarArea);
    EXPECT_TRUE(standard->isVisibleTo(editor));
}

TEST_F(Editor, RevisionHistoryShowsOldRevisionsReadOnlyAndStopsTheCountdown)
{
    qelt::data::Document plan = m_store->document(m_planId);
    *plan.mutable_document_security_descriptor() = permissions(0xFFFF, 7200);
    replace(plan);
    for (const auto& [from, body] : std::vector<std::pair<std::string, std::string>> {
             {"2024-01-01 10:00:00", "<p>first</p>"}, {"2024-02-01 10:00:00", "<p>second</p>"}}) {
        qelt::data::Document revision = plan;
        revision.set_document_body(body);
        revision.mutable_sys_period()->set_from(from);
        m_store->addRevision(revision);
    }
    qelt::data::Document broken = plan;
    broken.mutable_sys_period()->set_from("not a time");
    m_store->addRevision(broken);

    DocumentEditorView* editor = open(m_planId);
    ASSERT_TRUE(editor);
    editor->show();
    QApplication::setActiveWindow(editor);
    EXPECT_TRUE(editor->sessionDuration()->running());

    editor->revisionDockWidget()->show();
    settle();
    QListWidget* list = editor->revisionListWidget();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(),
        QStringLiteral("Plan revised %1")
            .arg(QString::fromStdString(
                DbTimestamp("2024-01-01 10:00:00")
                    .toLocalStringOrEmpty(DbTimestamp::DbForm, DbTimestamp::TimeZonePtr()))));
    // An entry too long for the dock is there in full as its tooltip.
    for (int row = 0; row < list->count(); ++row)
        EXPECT_EQ(list->item(row)->toolTip(), list->item(row)->text());
    EXPECT_FALSE(editor->sessionDuration()->running());
    EXPECT_TRUE(editor->getEditor()->isReadOnly());
    EXPECT_FALSE(editorAction(editor, "Save")->isEnabled());
    // Until an entry is chosen the editor shows the text as it stands.
    EXPECT_EQ(editor->getEditor()->toPlainText(), QStringLiteral("Hello world"));

    list->scrollToItem(list->item(1));
    QTest::mouseClick(
        list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(1)).center());
    settle();
    EXPECT_EQ(editor->getEditor()->toPlainText(), QStringLiteral("second"));
    EXPECT_TRUE(editor->getEditor()->isReadOnly());

    editor->revisionDockWidget()->hide();
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(editor->getEditor()->toPlainText(), QStringLiteral("Hello world"));
    EXPECT_TRUE(editor->sessionDuration()->running());
    EXPECT_FALSE(editor->getEditor()->isReadOnly());
}

TEST_F(Editor, UrlDockListsOnlySecureUrlsAndSendsTheOwnersChanges)
{
    for (const char* address : {"https://example.org/a", "http://example.org/b", "https://example.org/a"})
        addWebpage(address, "about a");
    DocumentEditorView* editor = open(m_planId);
    ASSERT_TRUE(editor);
    UrlDockWidget* dock = editor->urlDockWidget();
    dock->show();
    settle();
    UrlListWidget* list = dock->urlListWidget();
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("https://example.org/a"));
    EXPECT_EQ(list->item(0)->data(Qt::StatusTipRole).toString(), QStringLiteral("about a"));

    // Adding: OK only for a secure URL; the insert is sent and the URL listed once.
    m_server.clearRequests();
    {
        ModalDriver driver;
        driver.next()
            .run([](QWidget* dialog) {
                auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("urlLineEdit"));
                edit->setText(QStringLiteral("ftp://example.org/c"));
                emit edit->textEdited(edit->text());
                EXPECT_FALSE(dialog->findChild<QWidget*>(QStringLiteral("okButton"))->isEnabled());
                edit->setText(QStringLiteral("https://example.org/c"));
                emit edit->textEdited(edit->text());
            })
            .fill("descriptionLineEdit", QStringLiteral("about c"))
            .press("okButton");
        dock->findChild<QToolButton*>(QStringLiteral("addButton"))->click();
        settle();
        EXPECT_TRUE(driver.verify());
    }
    const auto inserts = received(23);
    ASSERT_EQ(inserts.size(), 1u);
    qelt::data::InsertDocumentWebpageRequest insert;
    ASSERT_TRUE(insert.ParseFromString(inserts[0].second));
    EXPECT_EQ(insert.document_webpage().document_webpage_url(), "https://example.org/c");
    EXPECT_EQ(insert.document_webpage().document_webpage_url_hash().size(), 40u);
    EXPECT_EQ(list->count(), 2);

    // Removing asks; Cancel keeps the item, OK deletes it.
    list->item(0)->setSelected(true);
    ModalDriver removal;
    removal.next().press(QDialogButtonBox::Cancel);
    removal.next().press(QDialogButtonBox::Ok);
    dock->findChild<QToolButton*>(QStringLiteral("removeButton"))->click();
    settle();
    EXPECT_EQ(list->count(), 2);
    list->item(0)->setSelected(true);
    dock->findChild<QToolButton*>(QStringLiteral("removeButton"))->click();
    settle();
    EXPECT_TRUE(removal.verify());
    EXPECT_EQ(list->count(), 1);
    const auto deletes = received(8);
    ASSERT_EQ(deletes.size(), 1u);
    qelt::data::DeleteDocumentWebpageRequest remove;
    ASSERT_TRUE(remove.ParseFromString(deletes[0].second));
    EXPECT_EQ(remove.document_webpage_user_id(), m_user.user_id());

    // Hiding and showing again brings back what the server still holds: the page added, not the
    // one removed.
    dock->hide();
    dock->show();
    settle();
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("https://example.org/c"));
}

namespace {

// The warning the editor shows over itself when the server did not do what it asked.
void expectWarningOver(talvessa::test::ModalAnswer& answer, DocumentEditorView* editor)
{
    answer
        .run([editor](QWidget* box) {
            EXPECT_EQ(box->parentWidget(), editor);
            EXPECT_EQ(talvessa::test::messageBoxIcon(box), int(QMessageBox::Warning));
        })
        .press(QDialogButtonBox::Ok);
}

} // namespace

// A save counts only when the server says it did it: otherwise the edits and the modified mark
// stay, and the editor says once, over itself, that the document was not saved. Closing with
// Save then keeps the window open. A save whose reply broke off may have been stored: the editor
// says that nobody knows, and the next Save reads the document back first: the store holds the
// text, so it is shown as saved and not stored a second time, and the window closes.
TEST_F(Editor, SaveIsDoneOnlyWhenTheServerSaysSo)
{
    using talvessa::test::Fault;
    using talvessa::test::ServerReply;
    struct Case
    {
        const char* name;
        std::function<void()> refuse;
        bool storeSaved; // what the server did, which the editor cannot know for a lost reply
        bool tooLarge = false;
    };
    const QString notSaved = QStringLiteral("The document 'Plan' was not saved.");
    const QString unknown = QStringLiteral("The server may or may not have done what you asked.");
    const Case cases[] = {
        // Someone else's document: the store refuses, with return code 0.
        {"refused by the store",
            [this] {
                qelt::data::Document lent = m_store->document(m_planId);
                lent.set_document_user_id(m_user.user_id() + 1);
                replace(lent);
            },
            false},
        {"error pair", [this] { m_server.scriptNext(53, ServerReply::error(15, 0)); }, false},
        {"reply without return code", [this] { m_server.scriptNext(53, ServerReply::ok()); }, false},
        // The reply breaks off after its header: the save went out, and its outcome is unknown.
        {"reply broken off", [this] { m_server.setFault(Fault::CloseAfterReplyBytes, 80); }, true},
        // A reply announcing 100 MiB is refused at once, for its size: the outcome is as unknown.
        {"reply too large", [this] { m_server.setFault(Fault::HugeCodeLength, 100 << 20); }, true, true},
    };
    const qelt::data::Document plan = m_store->document(m_planId);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentEditorView* editor = open(m_planId);
        ASSERT_TRUE(editor);
        QPointer<DocumentEditorView> guard(editor);
        type(editor, QStringLiteral("Unsaved words"));

        c.refuse();
        ModalDriver driver;
        expectWarningOver(driver.next(), editor);
        editorAction(editor, "Save")->trigger();
        settle();
        m_server.clearFault();
        EXPECT_TRUE(driver.verify());
        EXPECT_EQ(driver.texts(), QStringList {c.storeSaved ? unknown : notSaved});
        if (c.tooLarge) {
            EXPECT_EQ(driver.seen().back().informativeText,
                QStringLiteral("The server's reply was too large: the change may or may not have been made. "
                               "The window reads it back when the server next answers."));
        }
        EXPECT_TRUE(editor->getEditor()->document()->isModified());
        EXPECT_TRUE(editor->windowTitle().startsWith(QStringLiteral("Plan* [")));
        EXPECT_EQ(editor->getEditor()->toPlainText(), QStringLiteral("Unsaved words"));
        const std::size_t revisions = m_store->revisions(m_planId).size();

        // The server answers again (the read-back of a save whose outcome is unknown with it).
        driver.next().press(QDialogButtonBox::Save);
        if (!c.storeSaved) {
            c.refuse();
            expectWarningOver(driver.next(), editor);
        }
        editor->close();
        settle();
        m_server.clearFault();
        EXPECT_TRUE(driver.verify());
        const QStringList asked = c.storeSaved
            ? QStringList {"Do you want to save changes you made to Plan?"}
            : QStringList {"Do you want to save changes you made to Plan?", notSaved};
        EXPECT_EQ(driver.texts().mid(1), asked);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(m_store->revisions(m_planId).size(), revisions);
        EXPECT_EQ(
            m_store->document(m_planId).document_body().find("Unsaved") != std::string::npos, c.storeSaved);
        if (c.storeSaved) {
            // Learnt as saved, the text is not stored again and nothing keeps the window open.
            EXPECT_TRUE(guard.isNull());
            replace(plan);
            continue;
        }
        ASSERT_FALSE(guard.isNull());
        EXPECT_TRUE(editor->isVisible());
        EXPECT_TRUE(editor->getEditor()->document()->isModified());

        editor->getEditor()->document()->setModified(false);
        delete editor;
        replace(plan);
    }
}

// The revision history shows an earlier text in the editor, but what is saved and what closing
// asks about is the document being edited.
TEST_F(Editor, RevisionHistoryHidesNoEdits)
{
    qelt::data::Document revision = m_store->document(m_planId);
    revision.set_document_body("<p>Earlier</p>");
    revision.mutable_sys_period()->set_from("2024-01-01 10:00:00");
    m_store->addRevision(revision);
    struct Case
    {
        const char* name;
        QMessageBox::StandardButton answer;
        bool closed;
    };
    const Case cases[] = {{"cancel", QMessageBox::Cancel, false}, {"save", QMessageBox::Save, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentEditorView* editor = open(m_planId);
        ASSERT_TRUE(editor);
        QPointer<DocumentEditorView> guard(editor);
        type(editor, QStringLiteral("Edited while looking back"));
        editor->revisionDockWidget()->show();
        settle();
        ASSERT_EQ(editor->revisionListWidget()->count(), 1);
        editor->revisionClicked(editor->revisionListWidget()->item(0));
        settle();
        ASSERT_EQ(editor->getEditor()->toPlainText(), QStringLiteral("Earlier"));

        ModalDriver driver;
        driver.next().press(QDialogButtonBox::StandardButton(int(c.answer)));
        editor->close();
        settle();
        EXPECT_TRUE(driver.verify());
        EXPECT_EQ(driver.texts(), QStringList {"Do you want to save changes you made to Plan?"});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(guard.isNull(), c.closed);
        const std::string body = m_store->document(m_planId).document_body();
        EXPECT_EQ(body.find("Edited while looking back") != std::string::npos, c.closed);
        EXPECT_EQ(body.find("Earlier"), std::string::npos);
        if (guard) {
            editor->revisionDockWidget()->hide();
            EXPECT_EQ(editor->getEditor()->toPlainText(), QStringLiteral("Edited while looking back"));
            EXPECT_TRUE(editor->getEditor()->document()->isModified());
            editor->getEditor()->document()->setModified(false);
            delete editor;
        }
    }
}

// A URL joins, changes in or leaves the list only once the server did it; a refusal leaves the
// list as it was and is told once, over the editor.
// The owner's description of a web page reaches every key holder's dock: it reads as typed in the
// description label when the URL is clicked, never as markup.
TEST_F(Editor, UrlDescriptionIsShownAsTyped)
{
    const QString description = QStringLiteral("<b>Read</b> & <i>sign</i> <a href=\"x\">here</a>");
    addWebpage("https://example.org/a", description.toStdString());
    DocumentEditorView* editor = open(m_planId);
    ASSERT_TRUE(editor);
    UrlDockWidget* dock = editor->urlDockWidget();
    dock->show();
    settle();
    UrlListWidget* list = dock->urlListWidget();
    ASSERT_EQ(list->count(), 1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor, talvessa::test::scaledMs(5000)));
    QTest::mouseClick(
        list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(0)).center());
    settle();
    const auto* label = dock->findChild<QLabel*>(QStringLiteral("descriptionLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(talvessa::test::shownText(label), description);
}

TEST_F(Editor, UrlListChangesOnlyAfterTheServerAccepted)
{
    using talvessa::test::ServerReply;
    const int refused = *common::sqlstate::pack("42501");
    addWebpage("https://example.org/a", "about a");
    DocumentEditorView* editor = open(m_planId);
    ASSERT_TRUE(editor);
    UrlDockWidget* dock = editor->urlDockWidget();
    dock->show();
    settle();
    UrlListWidget* list = dock->urlListWidget();
    ASSERT_EQ(texts(list), QStringList {"https://example.org/a"});

    struct Case
    {
        const char* name;
        std::function<void()> refuse;
        const char* button;
        std::function<void(ModalDriver&)> answer;
        QString warning;
    };
    const Case cases[] = {
        {"insert", [this] { m_server.scriptNext(23, ServerReply::error(15, 0)); }, "addButton",
            [](ModalDriver& driver) {
                driver.next()
                    .run([](QWidget* dialog) {
                        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("urlLineEdit"));
                        edit->setText(QStringLiteral("https://example.org/b"));
                        emit edit->textEdited(edit->text());
                    })
                    .press("okButton");
            },
            "The URL https://example.org/b was not added to the document 'Plan'."},
        {"description", [this, refused] { m_server.refuseNext(54, refused); }, "editButton",
            [](ModalDriver& driver) {
                driver.next().fill(QString(), QStringLiteral("other words")).accept();
            },
            "The description of the URL https://example.org/a was not changed."},
        {"delete", [this, refused] { m_server.refuseNext(8, refused); }, "removeButton",
            [](ModalDriver& driver) { driver.next().press(QDialogButtonBox::Ok); },
            "The URL https://example.org/a was not removed from the document 'Plan'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list->item(0)->setSelected(true);
        c.refuse();
        ModalDriver driver;
        c.answer(driver);
        expectWarningOver(driver.next(), editor);
        dock->findChild<QToolButton*>(QLatin1String(c.button))->click();
        settle();
        EXPECT_TRUE(driver.verify());
        EXPECT_EQ(driver.texts().last(), c.warning);
        EXPECT_EQ(texts(list), QStringList {"https://example.org/a"});
        EXPECT_EQ(list->item(0)->data(Qt::StatusTipRole).toString(), QStringLiteral("about a"));
        const auto kept = m_store->webpages(m_planId);
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0].document_webpage_description(), "about a");
    }
}

// Every client names a web page by the hash of the URL's text form (QUrl::toString()), which for
// a URL with a blank or a letter such as "é" is not its encoded form. Pages stored that way by
// another client are described and removed here, and a page added here is named the same way,
// whatever text of the URL the server holds.
TEST_F(Editor, WebPagesAreNamedByTheHashOfTheUrlsTextForm)
{
    addWebpage("https://EXAMPLE.org/a%20b", "spaced", "https://example.org/a b");
    addWebpage("https://example.org/caf%C3%A9", "accented", "https://example.org/caf\xC3\xA9");
    DocumentEditorView* editor = open(m_planId);
    ASSERT_TRUE(editor);
    UrlDockWidget* dock = editor->urlDockWidget();
    dock->show();
    settle();
    UrlListWidget* list = dock->urlListWidget();
    ASSERT_EQ(texts(list),
        (QStringList {"https://example.org/a b", QStringLiteral("https://example.org/caf\u00e9")}));

    ModalDriver driver;
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        const QString description = QStringLiteral("renamed %1").arg(row);
        driver.next().fill(QString(), description).accept();
        list->clearSelection();
        list->item(row)->setSelected(true);
        dock->findChild<QToolButton*>(QStringLiteral("editButton"))->click();
        settle();
        ASSERT_TRUE(driver.verify());
        ASSERT_EQ(m_store->webpages(m_planId).size(), 2u);
        EXPECT_EQ(m_store->webpages(m_planId)[row].document_webpage_description(), description.toStdString());
        EXPECT_EQ(list->item(row)->data(Qt::StatusTipRole).toString(), description);
    }

    // A URL added here is named the same way.
    driver.next()
        .run([](QWidget* dialog) {
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("urlLineEdit"));
            edit->setText(QStringLiteral("https://example.org/na\u00efve page"));
            emit edit->textEdited(edit->text());
        })
        .press("okButton");
    dock->findChild<QToolButton*>(QStringLiteral("addButton"))->click();
    settle();
    ASSERT_TRUE(driver.verify());
    ASSERT_EQ(m_store->webpages(m_planId).size(), 3u);
    EXPECT_EQ(m_store->webpages(m_planId)[2].document_webpage_url_hash(),
        HashUrl("https://example.org/na\xC3\xAFve page"));

    for (int round = 0; round < 3; ++round) {
        driver.next().press(QDialogButtonBox::Ok);
        list->clearSelection();
        list->item(0)->setSelected(true);
        dock->findChild<QToolButton*>(QStringLiteral("removeButton"))->click();
        settle();
    }
    ASSERT_TRUE(driver.verify());
    EXPECT_TRUE(m_store->webpages(m_planId).empty());
    EXPECT_EQ(list->count(), 0);
}

// Without the update permission nothing in the editor changes the document: no indent, no table
// action where the cursor enters a table, no paste key, no drop; and should the text count as
// changed all the same, neither a save nor the close question sends it.
TEST_F(Editor, ViewOnlyEditorCannotChangeTheDocument)
{
    qelt::data::Document plan = m_store->document(m_planId);
    plan.set_document_body(
        "<p>Intro</p><table border=\"1\"><tr><td>cell one</td><td>cell two</td></tr></table>");
    *plan.mutable_document_security_descriptor() = permissions(0x181); // view, paste and copy
    replace(plan);
    DocumentEditorView* editor = open(m_planId);
    ASSERT_TRUE(editor);
    QPointer<DocumentEditorView> guard(editor);
    DocumentEditor* text = editor->getEditor();
    const QString before = text->toPlainText();

    for (const char* name :
        {"IncreaseIndent", "DecreaseIndent", "InsertTable", "InsertPicture", "Bold", "Paste"})
        EXPECT_FALSE(editorAction(editor, name)->isEnabled()) << name;

    // The user clicks into the table.
    QTextCursor inCell(text->document());
    inCell.setPosition(before.indexOf(QStringLiteral("one")));
    QTest::mouseClick(text->viewport(), Qt::LeftButton, Qt::NoModifier, text->cursorRect(inCell).center());
    settle();
    ASSERT_TRUE(text->textCursor().currentTable());
    for (const char* name : {"InsertRows", "InsertColumns", "SetColumnWidth", "DeleteRows", "DeleteColumns"})
        EXPECT_FALSE(editorAction(editor, name)->isEnabled()) << name;

    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    QTest::keyClick(text, Qt::Key_V, Qt::ControlModifier);
    QMimeData dropped;
    dropped.setText(QStringLiteral("dropped"));
    const QPoint at = text->cursorRect(inCell).center();
    QDragEnterEvent enter(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(text->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(text->viewport(), &drop);
    EXPECT_EQ(text->toPlainText(), before);
    EXPECT_FALSE(text->document()->isModified());

    text->document()->setModified(true);
    editor->saveDocument(0);
    settle();
    ModalDriver driver;
    driver.next()
        .run([](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            ASSERT_TRUE(box);
            EXPECT_EQ(box->standardButtons(), QMessageBox::Discard | QMessageBox::Cancel);
        })
        .press(QDialogButtonBox::Discard);
    editor->close();
    settle();
    EXPECT_TRUE(driver.verify());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_TRUE(received(53).empty());
}

// The countdown of a session duration runs on the key clock: gray while an hour or more is left,
// red in the last hour; the tick that finds less than a minute closes the editor. That close
// cannot be cancelled: the question offers Save and Discard only, a second tick while it is open
// does nothing, and the window closes even when the server refuses the save.
TEST_F(Editor, SessionCountdownTurnsRedInItsLastHourAndItsCloseCannotBeCancelled)
{
    // The clock the session countdowns read, pinned by the test.
    talvessa::test::PinnedKeyClock clock(boost::posix_time::time_from_string("2024-05-01 12:00:00"));
    const talvessa::test::KeyClockScope installed(clock);
    ClockComponent* ticks = m_component->findChild<ClockComponent*>();
    ASSERT_TRUE(ticks);
    qelt::data::Document plan = m_store->document(m_planId);
    *plan.mutable_document_security_descriptor() = permissions(0xFFFF, 3600);
    replace(plan);

    struct Case
    {
        const char* name;
        bool refused;
    };
    for (const Case& c : {Case {"saved", false}, Case {"save refused", true}}) {
        SCOPED_TRACE(c.name);
        DocumentEditorView* editor = open(m_planId);
        ASSERT_TRUE(editor);
        QPointer<DocumentEditorView> guard(editor);
        QLabel* label = editor->sessionDuration()->label();
        EXPECT_EQ(label->text(), QStringLiteral("Session Duration [01:00]"));
        EXPECT_FALSE(label->property("warning").toBool());

        clock.m_now += boost::posix_time::seconds(30);
        ticks->handleTimeout();
        EXPECT_EQ(label->text(), QStringLiteral("Session Duration [00:59], less than an hour left"));
        EXPECT_TRUE(label->property("warning").toBool());
        type(editor, QString::fromLatin1(c.name));

        clock.m_now += boost::posix_time::minutes(59);
        if (c.refused)
            m_server.scriptNext(53, talvessa::test::ServerReply::ok());
        ModalDriver driver;
        driver.next()
            .run([ticks](QWidget* dialog) {
                auto* box = qobject_cast<QMessageBox*>(dialog);
                ASSERT_TRUE(box);
                EXPECT_EQ(box->standardButtons(), QMessageBox::Save | QMessageBox::Discard);
                ticks->handleTimeout();
            })
            .press(QDialogButtonBox::Save);
        if (c.refused)
            expectWarningOver(driver.next(), editor);
        ticks->handleTimeout();
        settle();
        EXPECT_TRUE(driver.verify());
        EXPECT_EQ(driver.seen().size(), c.refused ? 2u : 1u);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(guard.isNull());
        EXPECT_EQ(m_store->document(m_planId).document_body().find(c.name) != std::string::npos, !c.refused);
        delete guard.data();
    }
}

// Copy, cut and paste are one operation whichever way the user asks: the menu, the keys, the
// context menu, a drag out or a drop in all write the menu's audit request with the amount of
// text, and only what the permissions allow passes.
TEST_F(Editor, EveryWayOfCopyingAndPastingWritesTheMenusAuditRecord)
{
    struct Case
    {
        const char* name;
        std::function<void(DocumentEditorView*)> act;
        int opcode;
        int size;
        QString textAfter;
    };
    const auto contextMenu = [](const char* entry) {
        return [entry](DocumentEditorView* editor) {
            QTimer::singleShot(0, [entry] {
                QWidget* popup = QApplication::activePopupWidget();
                ASSERT_TRUE(popup);
                for (QAction* action : popup->actions()) {
                    if (accessibility::withoutMnemonic(action->text()) == QLatin1String(entry))
                        action->trigger();
                }
                popup->close();
                settle();
            });
            QWidget* viewport = editor->getEditor()->viewport();
            QContextMenuEvent event(
                QContextMenuEvent::Mouse, QPoint(2, 2), viewport->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(viewport, &event);
        };
    };
    const auto key = [](Qt::Key pressed) {
        return [pressed](DocumentEditorView* editor) {
            QTest::keyClick(editor->getEditor(), pressed, Qt::ControlModifier);
        };
    };
    const Case cases[] = {
        {"Copy in the menu", [](DocumentEditorView* editor) { editorAction(editor, "Copy")->trigger(); }, -12,
            5, "Hello world"},
        {"copy key", key(Qt::Key_C), -12, 5, "Hello world"},
        {"Copy in the context menu", contextMenu("Copy"), -12, 5, "Hello world"},
        {"cut key", key(Qt::Key_X), -12, 5, " world"},
        {"drag out",
            [](DocumentEditorView* editor) {
                QWidget* viewport = editor->getEditor()->viewport();
                QTextCursor inside(editor->getEditor()->document());
                inside.setPosition(2);
                const QPoint from = editor->getEditor()->cursorRect(inside).center();
                QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
                QTest::mouseMove(viewport, from + QPoint(QApplication::startDragDistance() * 4, 0));
                QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, from);
            },
            -12, 5, "Hello world"},
        {"Paste in the menu", [](DocumentEditorView* editor) { editorAction(editor, "Paste")->trigger(); },
            -18, 6, "pasted world"},
        {"paste key", key(Qt::Key_V), -18, 6, "pasted world"},
        {"Paste in the context menu", contextMenu("Paste"), -18, 6, "pasted world"},
        {"drop",
            [](DocumentEditorView* editor) {
                QWidget* viewport = editor->getEditor()->viewport();
                QMimeData dropped;
                dropped.setText(QStringLiteral("dropped "));
                const QPoint at
                    = editor->getEditor()->cursorRect(QTextCursor(editor->getEditor()->document())).center();
                QDragEnterEvent enter(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(viewport, &enter);
                QDropEvent drop(QPointF(at), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(viewport, &drop);
            },
            -18, 8, "dropped Hello world"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentEditorView* editor = open(m_planId);
        ASSERT_TRUE(editor);
        DocumentEditor* text = editor->getEditor();
        QTextCursor hello(text->document());
        hello.setPosition(5, QTextCursor::KeepAnchor);
        text->setTextCursor(hello);
        QApplication::clipboard()->setText(QStringLiteral("pasted"));

        const auto sent = sentBy(editor, [&] { c.act(editor); });
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].first, c.opcode);
        qelt::data::LogEventCopyDocumentToClipboardRequest copied;
        qelt::data::LogEventPasteDocumentFromClipboardRequest pasted;
        if (c.opcode == -12) {
            ASSERT_TRUE(copied.ParseFromString(sent[0].second));
            EXPECT_EQ(copied.size(), c.size);
            EXPECT_EQ(copied.document().document_id(), m_planId);
        } else {
            ASSERT_TRUE(pasted.ParseFromString(sent[0].second));
            EXPECT_EQ(pasted.size(), c.size);
            EXPECT_EQ(pasted.document().document_id(), m_planId);
        }
        EXPECT_EQ(text->toPlainText(), c.textAfter);
        text->document()->setModified(false);
        delete editor;
    }

    // Without the permissions neither way passes nor writes anything.
    qelt::data::Document plan = m_store->document(m_planId);
    *plan.mutable_document_security_descriptor() = permissions(0x003); // view and update only
    replace(plan);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("denied: ") + c.name);
        DocumentEditorView* editor = open(m_planId);
        ASSERT_TRUE(editor);
        DocumentEditor* text = editor->getEditor();
        QTextCursor hello(text->document());
        hello.setPosition(5, QTextCursor::KeepAnchor);
        text->setTextCursor(hello);
        QApplication::clipboard()->setText(QStringLiteral("pasted"));
        EXPECT_TRUE(sentBy(editor, [&] { c.act(editor); }).empty());
        EXPECT_EQ(text->toPlainText(), QStringLiteral("Hello world"));
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("pasted"));
        delete editor;
    }
}

namespace {

// The close the window manager asks for (its close button, Alt+F4), as the window system hands it
// to Qt.
void closeFromTheWindowManager(QWidget* window)
{
    talvessa::test::closeFromWindowSystem(window);
}

} // namespace

// Soak-like rounds of open, type, save and close, as a user does them with the mouse and the
// window manager. A close may come while the save still waits for the server, whose event loop
// runs meanwhile: from the window manager (no user input that the wait holds back), or from the
// program itself (a timer). The window manager's close waits for the save and the editor then
// closes without a question. The program's close asks, since the text is not saved yet, and its
// Save, held behind the waiting save, is carried out after it: neither save is told "not saved",
// and the editor closes once the text is saved.
// A save whose reply was lost is learnt when the editor next hears from the
// server, another window's exchange being the first it hears: its revision history then lists the
// revision the save made, whether it was open during the read-back (with another window active)
// or is opened after it.
TEST_F(Editor, AReadBackListsTheSavedRevisionWhetherTheHistoryIsOpenOrNot)
{
    using talvessa::test::ReplyFrame;
    for (const bool historyOpen : {true, false}) {
        SCOPED_TRACE(historyOpen ? "history open during the read-back" : "history opened after it");
        DocumentEditorView* editor = open(m_planId);
        ASSERT_TRUE(editor);
        const QPointer<DocumentEditorView> guard(editor);
        editor->show();
        QApplication::setActiveWindow(editor);
        QAction* history = editor->revisionDockWidget()->toggleViewAction();
        QListWidget* list = editor->revisionListWidget();
        history->trigger();
        settle();
        const int before = list->count();
        history->trigger();
        settle();
        type(editor, QStringLiteral("Hello again"));

        // The server stores the save and its reply is lost: the connection drops before a byte
        // of it.
        m_server.setFrameHook([](ReplyFrame& frame) {
            if (frame.header[5] == 53)
                frame.cutAfter = 0;
        });
        ModalDriver driver;
        driver.next().press(QDialogButtonBox::Ok);
        editorAction(editor, "Save")->trigger();
        settle();
        EXPECT_TRUE(driver.waitForAnswers());
        m_server.setFrameHook({});
        ASSERT_TRUE(guard);
        EXPECT_TRUE(editor->getEditor()->document()->isModified());

        if (historyOpen) {
            QApplication::setActiveWindow(editor);
            history->trigger();
            settle();
            ASSERT_EQ(list->count(), before + 1);
            console()->activateWindow();
            QApplication::setActiveWindow(console());
        }
        exchangeElsewhere();
        talvessa::test::waitUntil([&] { return guard && !editor->readBackDue(); });
        ASSERT_TRUE(guard);
        EXPECT_FALSE(editor->readBackDue());
        if (!historyOpen) {
            QApplication::setActiveWindow(editor);
            history->trigger();
            settle();
        }
        EXPECT_EQ(list->count(), before + 1);
        EXPECT_TRUE(driver.verify());
        history->setChecked(false);
        editor->getEditor()->document()->setModified(false);
        editor->close();
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The editor closed while its save is on its way closes once the text is saved and what it replaced
// was read, and asks nothing.
TEST_F(Editor, ClosedWhileItsSaveWaitsItClosesOnceTheTextIsSavedAndSaysNoOtherwise)
{
    using talvessa::test::ReplyFrame;
    using talvessa::test::ReplyGate;
    const int soak = m_store->addDocument(HomeFolderId, "soak-doc", "", "<p>start</p>");
    qelt::data::Document record = m_store->document(soak);
    record.set_document_user_id(m_user.user_id());
    *record.mutable_document_security_descriptor() = permissions(0xFFFF);
    replace(record);
    enum class Close { AfterTheSave, ByTheWindowManagerWhileSaving, ByTheProgramWhileSaving };
    struct Round
    {
        const char* name;
        Close close;
        QStringList asked; // what the editor says, each answered Save
        std::size_t saves; // the saves the server receives
    };
    const Round rounds[] = {
        {"closed after the save", Close::AfterTheSave, {}, 1},
        {"closed by the window manager while the save waits", Close::ByTheWindowManagerWhileSaving, {}, 1},
        {"closed after the save, again", Close::AfterTheSave, {}, 1},
        {"closed by the window manager while the save waits, again", Close::ByTheWindowManagerWhileSaving, {},
            1},
        // Whoever closes it, a close while the save is on its way waits for the save's answer.
        {"closed by the program while the save waits", Close::ByTheProgramWhileSaving, {}, 1},
    };
    int typed = 0;
    for (const Round& round : rounds) {
        SCOPED_TRACE(round.name);
        DocumentEditorView* editor = open(soak);
        ASSERT_TRUE(editor);
        const QPointer<DocumentEditorView> guard(editor);
        const QString words = QStringLiteral("soak round %1").arg(++typed);
        editor->getEditor()->setFocus();
        QTest::keyClick(editor->getEditor(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(editor->getEditor(), words);
        ASSERT_TRUE(editor->getEditor()->document()->isModified());

        // The server holds the save's reply until the close has come.
        auto gate = std::make_unique<ReplyGate>();
        std::atomic<bool> hold {round.close != Close::AfterTheSave};
        talvessa::test::PostedCalls posted;
        m_server.setFrameHook([&](ReplyFrame& frame) {
            if (frame.header[5] != 53 || !hold.exchange(false))
                return;
            posted.post([&] {
                if (guard && round.close == Close::ByTheWindowManagerWhileSaving)
                    closeFromTheWindowManager(guard);
                else if (guard)
                    guard->close();
                gate->open();
            });
            gate->hold();
        });
        ModalDriver driver;
        for (int answer = 0; answer < round.asked.size(); ++answer)
            driver.next().press(QDialogButtonBox::Save);
        m_server.clearRequests();
        auto* toolBar = editor->findChild<QToolBar*>(QStringLiteral("StandardToolBar"));
        ASSERT_TRUE(toolBar);
        QWidget* saveButton = toolBar->widgetForAction(editorAction(editor, "Save"));
        ASSERT_TRUE(saveButton);
        QTest::mouseClick(saveButton, Qt::LeftButton);
        settle();
        if (guard && round.close == Close::AfterTheSave)
            closeFromTheWindowManager(guard);
        gate->open();
        talvessa::test::waitUntil([&] { return !guard || !guard->isVisible(); });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_server.setFrameHook({});

        EXPECT_TRUE(driver.verify());
        EXPECT_EQ(driver.texts(), round.asked);
        EXPECT_TRUE(guard.isNull() || !guard->isVisible());
        EXPECT_EQ(received(53).size(), round.saves);
        // A window closed during its save reads what the save replaced before it goes, however
        // it was closed: the owner's revisions since his text's base, once, with nothing to tell
        // here, since nobody else wrote.
        talvessa::test::waitUntil([] { return ExchangeFlight::inFlight() == 0; });
        EXPECT_EQ(received(37).size(), 1u);
        EXPECT_NE(m_store->document(soak).document_body().find(words.toStdString()), std::string::npos);
        delete guard.data();
    }
}

// A save's `*` clears, and its waiting dialog goes, on the update's reply: what other sessions
// changed in the document is read after that, outside the save, with nobody waiting for it. The
// name that read learns reaches the caption once it is answered.
TEST_F(Editor, ASaveEndsOnTheUpdatesReplyWhileTheReadAfterItIsStillOut)
{
    using talvessa::test::ReplyFrame;
    using talvessa::test::ReplyGate;
    DocumentEditorView* editor = open(m_planId);
    ASSERT_TRUE(editor);
    const QPointer<DocumentEditorView> guard(editor);
    editor->show();
    QApplication::setActiveWindow(editor);
    type(editor, QStringLiteral("Kick-off on Monday."));
    // Another session renames the document meanwhile.
    qelt::data::Document renamed = m_store->document(m_planId);
    renamed.set_document_name("Plan B");
    replace(renamed);

    // The update's reply is held until its waiting dialog shows, the read after it until the
    // test has looked.
    ReplyGate update;
    ReplyGate read;
    std::atomic<bool> readHeld {false};
    m_server.setFrameHook([&](ReplyFrame& frame) {
        if (frame.header[5] == 53) {
            update.hold();
        } else if (frame.header[5] == 37 && !readHeld.exchange(true)) {
            read.hold();
        }
    });
    ModalDriver driver;
    // No button: the dialog goes by itself once the update is answered.
    driver.next().run([&](QWidget*) { update.open(); }, QStringLiteral("let the update's reply go"));
    m_server.clearRequests();
    editorAction(editor, "Save")->trigger();
    EXPECT_TRUE(driver.waitForAnswers());
    EXPECT_TRUE(talvessa::test::waitUntil([&] { return readHeld.load(); }));
    const bool ended = talvessa::test::waitUntil([&] {
        return guard && !editor->getEditor()->document()->isModified()
            && QApplication::activeModalWidget() == nullptr;
    });
    const bool readStillOut = ExchangeFlight::inFlight() > 0;
    read.open();
    m_server.setFrameHook({});
    EXPECT_TRUE(talvessa::test::waitUntil([] { return ExchangeFlight::inFlight() == 0; }));
    settle();

    EXPECT_TRUE(ended);
    EXPECT_TRUE(readStillOut);
    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(driver.seen().size(), 1u);
    ASSERT_TRUE(guard);
    EXPECT_TRUE(editor->windowTitle().startsWith(QStringLiteral("Plan B [")));
    EXPECT_NE(m_store->document(m_planId).document_body().find("Kick-off on Monday."), std::string::npos);
    EXPECT_EQ(received(53).size(), 1u);
    // After it, one read: the revisions since the one the editor showed, which tell whether
    // another session saved in between and what the save replaced (here the new name).
    EXPECT_EQ(received(37).size(), 1u);
}

// A browser deletes the document while its editor holds text not yet saved and its keyring a
// changed key. Nothing typed is thrown away without the user's choice: each window says its
// changes cannot be saved and offers Discard and Cancel, never Save; Cancel keeps the window open
// with what the user typed (the editor's text can still be copied, its Save is off), and Discard
// closes it.
TEST_F(Editor, DeletedDocumentsWindowsKeepTheUsersChangesUntilHeDiscardsThem)
{
    const qelt::data::User holder = talvessa::test::user(21, "Stone", "Sam");
    m_store->addUser(holder);
    qelt::data::DocumentKey key;
    key.mutable_document_key_document()->set_document_id(m_planId);
    key.mutable_document_key_user()->set_user_id(holder.user_id());
    *key.mutable_document_key_security_descriptor() = permissions(0x1);
    m_store->addDocumentKey(key);

    DocumentEditorView* editor = open(m_planId);
    ASSERT_TRUE(editor);
    const QPointer<DocumentEditorView> editorGuard(editor);
    editor->getEditor()->setFocus();
    QTest::keyClick(editor->getEditor(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(editor->getEditor(), QStringLiteral(" typed, not saved"));
    const QString typed = editor->getEditor()->toPlainText();

    DocumentBrowserView* browser = openBrowser();
    clickHomeFolder(browser);
    selectMain(browser, QStringLiteral("Plan"));
    action(browser, "OpenItemKeyring")->trigger();
    settle();
    QPointer<QWidget> keyring;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("DocumentKeyringView"))
            keyring = widget;
    }
    ASSERT_TRUE(keyring);
    auto* keys = keyring->findChild<QTreeWidget*>();
    ASSERT_TRUE(keys && keys->topLevelItemCount() == 1);
    keys->topLevelItem(0)->child(0)->child(0)->setCheckState(0, Qt::Unchecked); // View off

    // The deleted record's question of each window, answered Cancel (or Discard).
    const auto deletedQuestion = [](ModalAnswer& answer, QDialogButtonBox::StandardButton button) {
        answer
            .run([](QWidget* dialog) {
                auto* box = qobject_cast<QMessageBox*>(dialog);
                ASSERT_TRUE(box);
                EXPECT_EQ(box->standardButtons(), QMessageBox::Discard | QMessageBox::Cancel);
                EXPECT_TRUE(box->defaultButton() == box->button(QMessageBox::Cancel));
                EXPECT_TRUE(box->text().contains(QStringLiteral("has been deleted")));
            })
            .press(button);
    };
    {
        ModalDriver driver;
        driver.next().press(QDialogButtonBox::Ok); // the browser's delete question
        deletedQuestion(driver.next(), QDialogButtonBox::Cancel);
        deletedQuestion(driver.next(), QDialogButtonBox::Cancel);
        selectMain(browser, QStringLiteral("Plan"));
        action(browser, "DeleteItem")->trigger();
        settle();
        EXPECT_TRUE(driver.verify());
        ASSERT_EQ(driver.seen().size(), 3u);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(m_store->hasDocument(m_planId));
    ASSERT_TRUE(editorGuard && editorGuard->isVisible());
    EXPECT_EQ(editor->getEditor()->toPlainText(), typed);
    EXPECT_TRUE(editor->getEditor()->document()->isModified());
    EXPECT_FALSE(editorAction(editor, "Save")->isEnabled());
    editor->getEditor()->selectAll();
    EXPECT_TRUE(editorAction(editor, "Copy")->isEnabled());
    ASSERT_TRUE(keyring && keyring->isVisible());

    // Asked again, Discard closes each.
    {
        ModalDriver driver;
        deletedQuestion(driver.next(), QDialogButtonBox::Discard);
        deletedQuestion(driver.next(), QDialogButtonBox::Discard);
        editor->close();
        settle();
        keyring->close();
        settle();
        EXPECT_TRUE(driver.verify());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editorGuard.isNull());
    EXPECT_TRUE(keyring.isNull());
}
