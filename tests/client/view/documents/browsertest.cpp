// The document browser through the real bus and the loopback server: how it opens, what its
// actions allow, how it lists, creates, renames, moves, deletes, copies and pastes, and how every
// open browser follows the changes. Its keys, searches and clock are in browserkeystest.cpp.
// It passes a thousand lines by a little: what is left are the browser's own commands, each
// read beside the others it shares the fixture's steps with.

#include "browserfixture.h"
#include "browserrecords.h"

#include "client/component/executiveconnector.h"
#include "client/view/documents/documenteditorview.h"
#include "client/view/documents/sessionduration.h"
#include "database/lib/dbtimestamp.h"
#include "gui/itemdata.h"
#include "network/messagedispatcher.h"

#include "support/modaldriver.h"
#include "support/server/clientsession.h"

#include "deletedocumentreply3.pb.h"
#include "deletedocumentrequest3.pb.h"
#include "deletefolderrequest3.pb.h"
#include "insertdocumentrequest3.pb.h"
#include "insertfolderrequest3.pb.h"
#include "openfolderkeyrequest3.pb.h"
#include "selectdocumentkeyrequest3.pb.h"
#include "selectdocumentreply3.pb.h"
#include "selectdocumentrequest3.pb.h"
#include "selectfolderkeyrequest3.pb.h"
#include "updatedocumentrequest3.pb.h"
#include "updatefolderrequest3.pb.h"

#include "sqlstate.h"
#include "tag.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QMimeData>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTableWidget>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolBar>
#include <QWizard>

#include <memory>

#include <functional>

using namespace browsertest;

namespace {

// A text as the user reads it: one that looks like rich text (a message box's informative text
// always may) is shown rendered.
QString shown(const QString& text, Qt::TextFormat format = Qt::AutoText)
{
    // Under AutoText this is Qt's own guess, so a plain name comes back unchanged, while a name
    // typed with bold tags is rendered and loses them. A test that compares the result with the
    // typed name therefore fails if a window passes the name on unescaped. A caller that knows the
    // box's format passes it, and then RichText is rendered and PlainText is left alone without
    // guessing.
    const bool rich = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
    return rich ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

// The audit texts that reach the windows while it lives, by audit code (the minor of event -32).
class AuditTrail
{
public:
    // The component must already hold its ExecutiveConnector as a child object, since the
    // connection is made to whatever findChild returns. The lambda writes through this, so the
    // trail has to stay at one address for as long as the connection exists.
    explicit AuditTrail(ApplicationComponent* component)
        : m_connection(QObject::connect(component->findChild<ExecutiveConnector*>(),
            &ExecutiveConnector::deliverEvent, [this](int major, int minor, const std::string& text) {
                // Events of another major code, and events of this one without a text, are dropped
                // here. The counts the tests take from texts() are therefore counts of audit
                // events that carried a text.
                if (major == -32 && !text.empty())
                    m_texts.emplace_back(minor, QString::fromStdString(text));
            }))
    { }
    // The lambda was connected without a receiver object, so Qt has nothing whose destruction
    // would end the connection. Without this disconnect an event delivered after the trail is gone
    // would append to a destroyed vector.
    ~AuditTrail() { QObject::disconnect(m_connection); }
    // A copy would share the connection handle, and its destructor would cut off the original,
    // while the lambda would go on filling the original's list and not the copy's. Deleting the
    // copy operations also keeps the class from getting implicit moves.
    AuditTrail(const AuditTrail&) = delete;
    AuditTrail& operator=(const AuditTrail&) = delete;

    // Returns the texts recorded under one code in the order they arrived, duplicates included.
    // That lets a test check for a size of 1 to prove that something was audited exactly once, and
    // for an empty list to prove that it was not audited.
    QStringList texts(int auditCode) const
    {
        QStringList result;
        for (const auto& [code, text] : m_texts) {
            if (code == auditCode)
                result << text;
        }
        return result;
    }

private:
    // Declared before the connection because members are initialised in this order: the vector
    // exists by the time the lambda that appends to it is connected.
    std::vector<std::pair<int, QString>> m_texts;
    QMetaObject::Connection m_connection;
};

// Replaces the whole clipboard with these bytes under the client's own type. The bytes are not
// checked, so tests can offer a forged record, an empty one or something that does not parse.
void putOnClipboard(const QByteArray& bytes)
{
    // Not deleted here: QClipboard takes ownership of the mime data in setMimeData.
    auto* data = new QMimeData;
    data->setData(QStringLiteral("qelt/proto/Document"), bytes);
    QApplication::clipboard()->setMimeData(data);
}

} // namespace

TEST_F(BrowserFixture, NewBrowserShowsOnlyTheFixedPlacesWithEveryActionOff)
{
    // Set before the window is opened, because the title checked below carries the server name in
    // brackets.
    MessageDispatcher::setServerName("docs.example");
    DocumentBrowserView* browser = openBrowser();
    ASSERT_TRUE(browser);
    EXPECT_TRUE(browser->isVisible());
    EXPECT_EQ(browser->windowTitle(), QStringLiteral("Document Browser [docs.example]"));
    EXPECT_EQ(texts(browser->sidePane()), (QStringList {"Home Folder", "Home Groups"}));
    EXPECT_EQ(browser->sidePane()->item(0)->type(), HomeFolderItemType);
    EXPECT_EQ(
        browser->sidePane()->item(0)->data(FolderRole).value<qelt::data::Folder>().folder_id(), HomeFolderId);
    EXPECT_EQ(browser->mainPane()->count(), 0);
    // The helper leaves out actions that do not depend on a folder or a selection: the list is
    // empty here although Close and AboutQELT are enabled, as the next two checks show.
    EXPECT_TRUE(enabledActions(browser).isEmpty());
    EXPECT_TRUE(action(browser, "Close")->isEnabled());
    EXPECT_TRUE(action(browser, "AboutQELT")->isEnabled());
    // Opening a browser costs the server nothing. The two fixed places are there without a
    // listing, and a listing is asked for when one of them is clicked.
    EXPECT_TRUE(m_server.requests().empty());

    // Separators become a bar in the list, so the comparison covers the grouping and the order of
    // the buttons as well as their names.
    QStringList toolBar;
    for (QAction* entry : browser->findChild<QToolBar*>(QStringLiteral("StandardToolBar"))->actions())
        toolBar << (entry->isSeparator() ? QStringLiteral("|") : entry->objectName());
    EXPECT_EQ(toolBar,
        (QStringList {"NewFolder", "NewDocument", "|", "CopyItem", "PasteItem", "|", "DeleteItem", "|",
            "RenameItem", "RedescribeItem", "|", "OpenItemKeyring", "|", "FolderDocumentSearchItem"}));
    EXPECT_EQ(action(browser, "NewFolder")->toolTip(),
        QStringLiteral("New Folder<p><small>Create a new folder.</small></p>"));
}

TEST_F(BrowserFixture, HomeFolderListsSubfoldersThenDocumentsAndEnablesItsActions)
{
    // The document is stored before the folder on purpose. The expected order, Reports and then
    // Notes, can then come only from the rule that subfolders are listed first, not from the order
    // of insertion.
    m_store->addDocument(HomeFolderId, "Notes", "my notes");
    m_store->addFolder(HomeFolderId, "Reports", "quarterly");
    // This folder has a parent other than the home folder, so it must be missing from the list
    // below. It catches a listing that ignores the parent.
    m_store->addFolder(99, "Elsewhere");
    DocumentBrowserView* browser = openBrowser();
    ASSERT_TRUE(browser);

    clickHomeFolder(browser);
    EXPECT_EQ(texts(browser->mainPane()), (QStringList {"Reports", "Notes"}));
    EXPECT_EQ(mainItem(browser, "Reports")->toolTip(), QStringLiteral("quarterly"));
    EXPECT_EQ(
        enabledActions(browser), (QStringList {"NewFolder", "NewDocument", "FolderDocumentSearchItem"}));

    // Selecting an item adds the item actions and takes the folder search away, which is enabled
    // while nothing is selected. The two rows differ in CopyItem alone: a document can be copied,
    // a folder cannot.
    const struct
    {
        const char* item;
        QStringList enabled;
    } selections[] = {
        {"Reports",
            {"NewFolder", "NewDocument", "OpenItem", "DeleteItem", "RenameItem", "RedescribeItem",
                "OpenItemKeyring"}},
        {"Notes",
            {"NewFolder", "NewDocument", "OpenItem", "CopyItem", "DeleteItem", "RenameItem", "RedescribeItem",
                "OpenItemKeyring"}},
    };
    for (const auto& selection : selections) {
        SCOPED_TRACE(selection.item);
        selectMain(browser, QString::fromLatin1(selection.item));
        EXPECT_EQ(enabledActions(browser), selection.enabled);
    }
    // Dropping the selection must bring back exactly the set seen before the first selection, so
    // no action stays enabled for an item that is no longer selected.
    browser->mainPane()->clearSelection();
    EXPECT_EQ(
        enabledActions(browser), (QStringList {"NewFolder", "NewDocument", "FolderDocumentSearchItem"}));
}

TEST_F(BrowserFixture, OpeningAFolderMakesItsShortcutTheCurrentFolder)
{
    const int reports = m_store->addFolder(HomeFolderId, "Reports");
    m_store->addDocument(reports, "Q1");
    DocumentBrowserView* browser = openBrowser();
    clickHomeFolder(browser);

    // The pane's signal is emitted directly in place of a double click or the Enter key, so the
    // test does not depend on mouse positions or on the platform's activation settings.
    emit browser->mainPane()->itemActivated(mainItem(browser, "Reports"));
    settle();
    EXPECT_EQ(texts(browser->sidePane()), (QStringList {"Home Folder", "Home Groups", "Reports"}));
    EXPECT_EQ(browser->sidePane()->currentRow(), 2);
    EXPECT_EQ(texts(browser->mainPane()), (QStringList {"Q1"}));
    // The id comes back through the reference, and the return value says whether there is a
    // current folder at all. That is why the call is asserted before the id is compared.
    int current = 0;
    ASSERT_TRUE(browser->currentFolderId(current));
    EXPECT_EQ(current, reports);

    // Opening it again from its parent leaves one shortcut.
    clickHomeFolder(browser);
    emit browser->mainPane()->itemActivated(mainItem(browser, "Reports"));
    settle();
    // Two fixed places and one shortcut make three. A second entry for Reports would make four.
    EXPECT_EQ(browser->sidePane()->count(), 3);
}

TEST_F(BrowserFixture, ListingsLandInTheBrowserThatAskedForThem)
{
    m_store->addFolder(HomeFolderId, "Reports");
    m_store->addDocument(HomeFolderId, "Plan");
    m_store->addGroupKey(m_store->addGroup("Friends").group_id(), m_user.user_id());
    lendDocument(500, documentKey(501, "Lent"));

    // Whichever window is active when the replies come back, each listing lands in the browser
    // that asked for it and in no other.
    const struct
    {
        const char* name;
        std::function<void(DocumentBrowserView*)> open;
        QStringList listed;
    } cases[] = {
        {"home folder", [](DocumentBrowserView* browser) { clickHomeFolder(browser); }, {"Reports", "Plan"}},
        {"home groups", [](DocumentBrowserView* browser) { clickSide(browser, 1); }, {"Friends"}},
        {"folder key",
            [](DocumentBrowserView* browser) { browser->openFolderKey(folderKey(500, "Lent folder")); },
            {"Lent"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each of the three cases runs twice, once with the other browser active and once with the
        // asker active. A reply delivered to the active window would still pass the second round,
        // so it is the first one, with the asker in the background, that exposes it.
        for (const bool askerActive : {false, true}) {
            DocumentBrowserView* asker = openBrowser();
            DocumentBrowserView* other = openBrowser();
            ASSERT_TRUE(asker && other);
            activate(askerActive ? asker : other);
            c.open(asker);
            settle();
            EXPECT_EQ(texts(asker->mainPane()), c.listed);
            EXPECT_EQ(other->mainPane()->count(), 0);
            // Both windows go at the end of a round, so the next one compares two fresh and empty
            // browsers. Rows left from an earlier listing would spoil the check that the other
            // browser shows nothing.
            delete asker;
            delete other;
        }
    }
}

TEST_F(BrowserFixture, NewFolderIsCreatedInTheCurrentFolderAndShownByEveryBrowserThere)
{
    // This browser shows the home folder before the new folder exists and is not touched again. If
    // Projects appears in it, the change made from the second browser has reached it.
    DocumentBrowserView* other = openBrowser();
    clickHomeFolder(other);
    DocumentBrowserView* browser = openBrowser();
    clickHomeFolder(browser);

    // The answers are queued before the action is triggered, because the dialog is modal and has
    // to be filled and closed while the action is still running.
    ModalDriver driver;
    driver.next()
        .fill("nameLineEdit", "  Projects  ")
        .fill("descriptionLineEdit", " big  ones ")
        .press("okButton");
    action(browser, "NewFolder")->trigger();
    settle();
    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(driver.titles(), (QStringList {"Create Folder"}));

    // The name was typed with blanks around it and must be stored without them, so it is looked up
    // in its trimmed form. An id of 0 means that the store has no such folder.
    const int id = m_store->folderNamed("Projects");
    ASSERT_NE(id, 0);
    const qelt::data::Folder stored = m_store->folder(id);
    EXPECT_EQ(stored.folder_parent_id(), HomeFolderId);
    // Only the outer blanks of the description are cut. The two blanks between the words are part
    // of what the user typed and stay.
    EXPECT_EQ(stored.folder_description(), "big  ones");
    EXPECT_EQ(stored.folder_user_id(), m_user.user_id());
    EXPECT_EQ(stored.folder_security_descriptor().active(), 1);
    EXPECT_EQ(stored.folder_security_descriptor().expiration_date(), "9999-12-31 00:00:00");
    // The creation date comes from the running clock, so its form is checked, four digits for the
    // year and two for each other part, and not its value.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                    .match(QString::fromStdString(stored.folder_creation_date()))
                    .hasMatch());
    for (DocumentBrowserView* shown : {browser, other}) {
        ASSERT_TRUE(mainItem(shown, "Projects"));
        EXPECT_EQ(mainItem(shown, "Projects")->data(FolderRole).value<qelt::data::Folder>().folder_id(), id);
    }
}

TEST_F(BrowserFixture, RefusedNamesAreToldAndNothingIsSent)
{
    m_store->addFolder(HomeFolderId, "Projects");
    m_store->addDocument(HomeFolderId, "Plan");
    DocumentBrowserView* other = openBrowser();
    clickHomeFolder(other);
    DocumentBrowserView* browser = openBrowser();
    clickHomeFolder(browser);
    // Opening the home folder in both browsers has sent listing requests. They are cleared so that
    // the opcodes compared below belong to the refused commands alone.
    m_server.clearRequests();

    // One command with the name typed into its dialog and what must follow. The titles start with
    // the create dialog and go on with the message boxes, the texts run parallel to them, and sent
    // holds the opcodes the server may receive.
    struct Case
    {
        const char* action;
        QString name;
        QStringList titles;
        QStringList texts;
        std::vector<int> sent;
    };
    const Case cases[] = {
        {"NewFolder", "   ", {"Create Folder", "Folder..."}, {"", "Please enter a folder name."}, {}},
        {"NewDocument", "", {"Create Document", "Document..."}, {"", "Please enter a document name."}, {}},
        // The server refuses a duplicate; the browser that asked says so, once.
        {"NewFolder", "Projects", {"Create Folder", "Talvessa Client"},
            {"", "A folder named 'Projects' already exists."}, {25}},
        {"NewDocument", "Plan", {"Create Document", "Talvessa Client"},
            {"", "A document named 'Plan' already exists."}, {22}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action + std::string(" ") + c.name.toStdString());
        m_server.clearRequests();
        QList<QWidget*> shownOver;
        ModalDriver driver;
        driver.next().fill("nameLineEdit", c.name).press("okButton");
        // Starts at 1 because title 0 is the create dialog, which is already answered. With two
        // titles the loop queues one message box and notes the window it was shown over.
        for (int box = 1; box < c.titles.size(); ++box)
            driver.next()
                .run([&shownOver](QWidget* dialog) { shownOver << dialog->parentWidget(); })
                .press(QDialogButtonBox::Ok);
        action(browser, c.action)->trigger();
        settle();
        EXPECT_TRUE(driver.verify());
        EXPECT_EQ(driver.titles(), c.titles);
        QStringList texts = driver.texts();
        // The text of the create dialog is not what this test is about, so it is blanked to match
        // the empty first entry of each row. The texts of the message boxes are compared in full.
        texts[0].clear();
        EXPECT_EQ(texts, c.texts);
        // With two titles this is a list of one entry, the asking browser. A box shown over the
        // other browser fails the comparison, and so does a second one for the same refusal.
        EXPECT_EQ(shownOver, QList<QWidget*>(c.titles.size() - 1, browser));
        // A blank name is stopped in the client, so nothing is received. A duplicate is known only
        // to the server, so exactly the one insert arrives, with no fresh listing after the
        // refusal.
        EXPECT_EQ(receivedOpcodes(), c.sent);
    }
    EXPECT_EQ(texts(browser->mainPane()), (QStringList {"Projects", "Plan"}));
}

TEST_F(BrowserFixture, RenameAndRedescribeSendWhatEachCommandChanges)
{
    const int folderId = m_store->addFolder(HomeFolderId, "Reports", "old");
    const int documentId = m_store->addDocument(HomeFolderId, "Plan", "old plan", "<p>body</p>");
    DocumentBrowserView* browser = openBrowser();
    clickHomeFolder(browser);

    struct Case
    {
        const char* item;
        const char* action;
        const char* typed;
        QString dialogTitle;
        int opcode;
        int tag;
        QString shownText;
        QString shownTip;
        // The fields of the record sent.
        QStringList fields;
    };
    // The rows build on one another and cannot be reordered. Reports becomes Archive in the first
    // row and is selected by that name in the second, and Plan becomes Roadmap in the same way.
    const Case cases[] = {
        {"Reports", "RenameItem", "  Archive ", "Rename Folder", 56, common::tag::RenameFolder, "Archive",
            "old", {"folder_id", "folder_name"}},
        {"Archive", "RedescribeItem", "closed books", "Redescribe Folder", 56, common::tag::RedescribeFolder,
            "Archive", "closed books", {"folder_id", "folder_description"}},
        {"Plan", "RenameItem", "Roadmap", "Rename Document", 53, common::tag::RenameDocument, "Roadmap",
            "old plan", {"document_id", "document_name"}},
        {"Roadmap", "RedescribeItem", "next year", "Redescribe Document", 53, common::tag::RedescribeDocument,
            "Roadmap", "next year", {"document_id", "document_description"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action + std::string(" ") + c.item);
        // Without this the second row would still find the first row's request under opcode 56,
        // and the check for exactly one request would fail.
        m_server.clearRequests();
        selectMain(browser, QString::fromLatin1(c.item));
        ModalDriver driver;
        driver.next().fill(QString(), QString::fromLatin1(c.typed)).accept();
        action(browser, c.action)->trigger();
        settle();
        EXPECT_TRUE(driver.verify());
        EXPECT_EQ(driver.titles(), QStringList {c.dialogTitle});
        const auto sent = received(c.opcode);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].first, c.tag);
        // Both commands of a kind share one opcode and differ in tag and fields. The record may
        // hold the id and the one changed field, nothing more: any other field would be written
        // back with the value this browser happened to list.
        if (c.opcode == 56)
            EXPECT_EQ(fieldsOf(parsed<qelt::data::UpdateFolderRequest>(sent[0].second).folder()), c.fields);
        else
            EXPECT_EQ(
                fieldsOf(parsed<qelt::data::UpdateDocumentRequest>(sent[0].second).document()), c.fields);
        QListWidgetItem* item = mainItem(browser, c.shownText);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->toolTip(), c.shownTip);
    }
    EXPECT_EQ(m_store->folder(folderId).folder_name(), "Archive");
    EXPECT_EQ(m_store->folder(folderId).folder_description(), "closed books");
    EXPECT_EQ(m_store->document(documentId).document_name(), "Roadmap");
    EXPECT_EQ(m_store->document(documentId).document_description(), "next year");
    // The body was sent by neither command, so it must be untouched in the store. An update that
    // replaced the whole record would have emptied it.
    EXPECT_EQ(m_store->document(documentId).document_body(), "<p>body</p>");
}

// The browser lists a folder, then the owner's other session (a second session on the same
// store) saves the document and renames and redescribes the folders. Redescribing and moving
// what the browser listed before keeps every change of the other session: each write carries
// only what this user changed, and the moved items are shown as the server now holds them.
TEST_F(BrowserFixture, StaleRedescribeAndMoveKeepWhatAnotherSessionSaved)
{
    const int plan = m_store->addDocument(HomeFolderId, "Plan", "old plan", "<p>listed body</p>");
    const int target = m_store->addFolder(HomeFolderId, "Target");
    const int reports = m_store->addFolder(HomeFolderId, "Reports", "old reports");
    DocumentBrowserView* watcher = openBrowser();
    DocumentBrowserView* browser = openBrowser();
    clickHomeFolder(browser);
    clickHomeFolder(watcher);
    // The watcher opens Target before anything is moved there. The check that it is empty makes
    // sure that what it lists at the end came from the moves.
    emit watcher->mainPane()->itemActivated(mainItem(watcher, "Target"));
    settle();
    ASSERT_TRUE(texts(watcher->mainPane()).isEmpty());

    // The other session changes the name and the body but leaves the description. The browser
    // later changes the description alone, so the final document has to combine fields from both
    // writers.
    qelt::data::UpdateDocumentRequest save;
    save.mutable_document()->set_document_id(plan);
    save.mutable_document()->set_document_name("Plan v2");
    save.mutable_document()->set_document_body("<p>saved elsewhere</p>");
    ASSERT_TRUE(otherSession(m_user.user_id(), 53, save));
    qelt::data::UpdateFolderRequest rename;
    rename.mutable_folder()->set_folder_id(reports);
    rename.mutable_folder()->set_folder_name("Reports 2025");
    rename.mutable_folder()->set_folder_description("renamed elsewhere");
    ASSERT_TRUE(otherSession(m_user.user_id(), 56, rename));
    // Makes sure the other session's write has reached the store. Without it the checks at the end
    // would prove nothing about stale items.
    ASSERT_EQ(m_store->document(plan).document_body(), "<p>saved elsewhere</p>");

    // The items still hold the listing: the old names and bodies.
    selectMain(browser, QStringLiteral("Plan"));
    ModalDriver driver;
    driver.next().fill(QString(), QStringLiteral("new plan")).accept();
    action(browser, "RedescribeItem")->trigger();
    settle();
    EXPECT_TRUE(driver.verify());
    // After its own redescribe the item shows the document as the server stored it.
    ASSERT_TRUE(mainItem(browser, "Plan v2"));
    EXPECT_EQ(mainItem(browser, "Plan v2")->toolTip(), QStringLiteral("new plan"));
    // The item's record is taken as the pane would hand it over in a drag. It is a full document,
    // yet the request must be cut down to the id and the new folder, which is checked below.
    emit browser->mainPane()->moveDocument(
        mainItem(browser, "Plan v2")->data(DocumentRole).value<qelt::data::Document>(), target);
    settle();
    // Found under its old name, because this browser has not been told of the other session's
    // rename. The stale name inside the record must not travel with the move.
    emit browser->mainPane()->moveFolder(
        mainItem(browser, "Reports")->data(FolderRole).value<qelt::data::Folder>(), target);
    settle();

    const qelt::data::Document document = m_store->document(plan);
    EXPECT_EQ(document.document_body(), "<p>saved elsewhere</p>");
    EXPECT_EQ(document.document_name(), "Plan v2");
    EXPECT_EQ(document.document_description(), "new plan");
    EXPECT_EQ(document.document_folder_id(), target);
    const qelt::data::Folder folder = m_store->folder(reports);
    EXPECT_EQ(folder.folder_name(), "Reports 2025");
    EXPECT_EQ(folder.folder_description(), "renamed elsewhere");
    EXPECT_EQ(folder.folder_parent_id(), target);

    // The requests were not cleared, so the earlier document updates are still in this list. The
    // move was the last of them, which is why the fields are read from the back.
    const auto moves = received(53);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(fieldsOf(parsed<qelt::data::UpdateDocumentRequest>(moves.back().second).document()),
        (QStringList {"document_id", "document_folder_id"}));
    const auto folderMoves = received(56);
    ASSERT_FALSE(folderMoves.empty());
    EXPECT_EQ(fieldsOf(parsed<qelt::data::UpdateFolderRequest>(folderMoves.back().second).folder()),
        (QStringList {"folder_id", "folder_parent_id"}));

    // Both left the browser's home folder; the browser that shows the target lists them as the
    // server holds them now.
    EXPECT_EQ(texts(browser->mainPane()), QStringList {"Target"});
    EXPECT_EQ(texts(watcher->mainPane()), (QStringList {"Plan v2", "Reports 2025"}));
    ASSERT_TRUE(mainItem(watcher, "Plan v2"));
    ASSERT_TRUE(mainItem(watcher, "Reports 2025"));
    const auto listed = mainItem(watcher, "Plan v2")->data(DocumentRole).value<qelt::data::Document>();
    EXPECT_EQ(listed.document_description(), "new plan");
    EXPECT_EQ(mainItem(watcher, "Reports 2025")->toolTip(), QStringLiteral("renamed elsewhere"));
}

TEST_F(BrowserFixture, BlankRenameIsRefusedAndAnUnchangedNameIsSentAnyway)
{
    m_store->addFolder(HomeFolderId, "Reports");
    DocumentBrowserView* browser = openBrowser();
    clickHomeFolder(browser);
    selectMain(browser, QStringLiteral("Reports"));

    ModalDriver driver;
    // Three answers serve two triggers. The first rename gets blanks and then the box that refuses
    // them, and the second accepts the dialog with the name it already shows.
    driver.next().fill(QString(), QStringLiteral("   ")).accept();
    driver.next().press(QDialogButtonBox::Ok);
    driver.next().accept();
    action(browser, "RenameItem")->trigger();
    settle();
    action(browser, "RenameItem")->trigger();
    settle();
    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(driver.texts().at(1), QStringLiteral("Please enter a folder name."));
    const auto sent = received(56);
    // The one request belongs to the second rename. The blank name was turned away before sending,
    // while an unchanged name goes out like any other.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(parsed<qelt::data::UpdateFolderRequest>(sent[0].second).folder().folder_name(), "Reports");
}

TEST_F(BrowserFixture, DeleteAsksFirstAndANonEmptyFolderStays)
{
    const int full = m_store->addFolder(HomeFolderId, "Full");
    m_store->addDocument(full, "Inside");
    const int empty = m_store->addFolder(HomeFolderId, "Empty");
    const int plan = m_store->addDocument(HomeFolderId, "Plan");
    DocumentBrowserView* browser = openBrowser();
    clickHomeFolder(browser);

    struct Case
    {
        const char* item;
        bool confirm;
        QStringList titles;
        QString information;
    };
    // Plan appears twice, so the order matters: the cancelled delete must leave the document
    // listed, or the confirmed one in the last row would have nothing to select. Full is confirmed
    // too, and it is the server's refusal that keeps it.
    const Case cases[] = {
        {"Plan", false, {"Delete Document"}, QString()},
        {"Full", true, {"Delete Folder", "Talvessa Client"}, "You cannot delete a non-empty folder."},
        {"Empty", true, {"Delete Folder"}, QString()},
        {"Plan", true, {"Delete Document"}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + (c.confirm ? " confirmed" : " cancelled"));
        selectMain(browser, QString::fromLatin1(c.item));
        ModalDriver driver;
        if (c.confirm) {
            driver.next().press(QDialogButtonBox::Ok);
        } else {
            driver.next()
                .run([](QWidget* box) {
                    auto* question = qobject_cast<QMessageBox*>(box);
                    ASSERT_TRUE(question);
                    // Cancel has to be the default button, so that pressing Enter without reading
                    // the question deletes nothing.
                    EXPECT_TRUE(question->defaultButton() == question->button(QMessageBox::Cancel));
                    EXPECT_EQ(shown(question->informativeText()), QStringLiteral("Plan"));
                })
                .reject();
        }
        // A row with an information text expects a second box after the confirmation. For the
        // other rows none is queued.
        if (!c.information.isEmpty())
            driver.next().press(QDialogButtonBox::Ok);
        action(browser, "DeleteItem")->trigger();
        settle();
        EXPECT_TRUE(driver.verify());
        EXPECT_EQ(driver.titles(), c.titles);
        if (!c.information.isEmpty()) {
            EXPECT_EQ(driver.texts().last(), c.information);
        }
    }
    EXPECT_TRUE(m_store->hasFolder(full));
    EXPECT_FALSE(m_store->hasFolder(empty));
    EXPECT_FALSE(m_store->hasDocument(plan));
    EXPECT_EQ(texts(browser->mainPane()), (QStringList {"Full"}));
}

TEST_F(BrowserFixture, DeletedDocumentLeavesEveryBrowserOnlyForAPlainSuccessfulReply)
{
    const int plan = m_store->addDocument(HomeFolderId, "Plan");
    DocumentBrowserView* first = openBrowser();
    clickHomeFolder(first);
    DocumentBrowserView* second = openBrowser();
    clickHomeFolder(second);

    qelt::data::DeleteDocumentRequest request;
    request.set_document_id(plan);
    request.set_document_name("Plan");
    std::string payload;
    request.SerializeToString(&payload);
    // Builds a serialized reply from a return code and an SQLSTATE separately, so that the rows
    // can make the two contradict each other, such as 1 for done beside 42501.
    auto reply = [](int returnCode, const char* state) {
        qelt::data::DeleteDocumentReply answer;
        answer.set_return_code(returnCode);
        answer.mutable_sql_diag_rec()->set_sqlc(*common::sqlstate::pack(state));
        return answer.SerializeAsString();
    };

    // Replies that do not say the document was deleted leave it in every browser.
    const struct
    {
        const char* name;
        int tag;
        int majorErcode;
        int minorErcode;
        std::string reply;
    } notDeleted[] = {
        {"another tag", -2, 0, 0, reply(1, "00000")},
        {"failed exchange", 1, -1, 1, std::string()},
        {"refused by the server", 1, 0, 0, reply(0, "42501")},
        {"done with an SQLSTATE", 1, 0, 0, reply(1, "42501")},
        {"no reply record", 1, 0, 0, std::string()},
    };
    for (const auto& c : notDeleted) {
        SCOPED_TRACE(c.name);
        for (DocumentBrowserView* browser : {first, second})
            browser->receiveReply(7, c.tag, payload, c.majorErcode, c.minorErcode, c.reply);
        EXPECT_EQ(texts(first->mainPane()), (QStringList {"Plan"}));
        EXPECT_EQ(texts(second->mainPane()), (QStringList {"Plan"}));
    }

    // The counterpart to the rows above: a real delete, answered by the server, empties both
    // browsers. Without it, browsers that ignored every reply would pass the test.
    selectMain(second, QStringLiteral("Plan"));
    ModalDriver driver;
    driver.next().press(QDialogButtonBox::Ok);
    action(second, "DeleteItem")->trigger();
    settle();
    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(first->mainPane()->count(), 0);
    EXPECT_EQ(second->mainPane()->count(), 0);
}

TEST_F(BrowserFixture, RefusedChangesLeaveEveryWindowAsItWasAndAreToldOnceByTheAsker)
{
    const int reports = m_store->addFolder(HomeFolderId, "Reports");
    const int plan = m_store->addDocument(HomeFolderId, "Plan", "the plan", "<p>body</p>");
    DocumentBrowserView* other = openBrowser();
    clickHomeFolder(other);
    DocumentBrowserView* browser = openBrowser();
    clickHomeFolder(browser);
    // Opens an editor on the document, so that each case can also check that a refused delete does
    // not close it.
    emit browser->mainPane()->itemActivated(mainItem(browser, "Plan"));
    settle();
    ASSERT_TRUE(editorOf(plan));
    // Opening the editor may have taken the activation, and the commands below are meant to come
    // from this browser.
    activate(browser);

    const int denied = *common::sqlstate::pack("42501");
    auto confirm = [](ModalDriver& driver) { driver.next().press(QDialogButtonBox::Ok); };
    // Returns a step that is run later, inside the loop. It keeps only the pointer to the text,
    // which is sound because the callers pass string literals, and those live as long as the
    // program.
    auto type = [](const char* text) {
        return [text](ModalDriver& driver) {
            driver.next().fill(QString(), QString::fromLatin1(text)).accept();
        };
    };
    // Nothing is triggered here: the result is a callable that the table stores and the loop runs
    // after the refusal has been set up.
    auto trigger = [browser](const char* item, const char* name) { return triggerOn(browser, item, name); };
    struct Case
    {
        const char* name;
        std::function<void()> refuse; // how the server turns the request down
        std::function<void(ModalDriver&)> dialogs; // the command's own questions
        std::function<void()> run;
        QString told;
        QString reason; // beside it; none where the text says why
    };
    const QString notAllowed = QStringLiteral("You are not allowed to do this.");
    // The lambdas capture the locals of this test by reference and run in the loop below, while
    // those locals still exist. The moves call the pane's signal directly and ask nothing
    // beforehand, so their dialogs step is empty.
    const Case cases[] = {
        {"document delete refused", [&] { m_server.refuseNext(7, denied); }, confirm,
            trigger("Plan", "DeleteItem"), "The document 'Plan' was not deleted.", notAllowed},
        {"document delete failed", [&] { m_server.scriptNext(7, ServerReply::error(2, 1)); }, confirm,
            trigger("Plan", "DeleteItem"), "The document 'Plan' was not deleted.",
            "The server refused the request: unknown error (error 2, 0)."},
        // A return code that says done beside an SQLSTATE that says refused: the browser and the
        // editor's manager judge it by one rule, so the document stays listed and its editor open.
        {"document delete done with an SQLSTATE",
            [&] {
                qelt::data::DeleteDocumentReply answer;
                answer.set_return_code(1);
                answer.mutable_sql_diag_rec()->set_sqlc(denied);
                m_server.scriptNext(7, ServerReply::ok(answer.SerializeAsString()));
            },
            confirm, trigger("Plan", "DeleteItem"), "The document 'Plan' was not deleted.", notAllowed},
        {"folder delete refused", [&] { m_server.refuseNext(10, denied); }, confirm,
            trigger("Reports", "DeleteItem"), "The folder 'Reports' was not deleted.", notAllowed},
        {"document renamed to a taken name",
            [&] { m_server.refuseNext(53, common::sqlstate::UniqueViolation); }, type("Roadmap"),
            trigger("Plan", "RenameItem"), "A document named 'Roadmap' already exists.", QString()},
        {"folder rename refused", [&] { m_server.refuseNext(56, denied); }, type("Archive"),
            trigger("Reports", "RenameItem"), "The folder 'Reports' was not changed.", notAllowed},
        {"document redescription refused", [&] { m_server.refuseNext(53, denied); }, type("later"),
            trigger("Plan", "RedescribeItem"), "The document 'Plan' was not changed.", notAllowed},
        {"document move refused", [&] { m_server.refuseNext(53, denied); }, [](ModalDriver&) {},
            [&] { emit browser->mainPane()->moveDocument(m_store->document(plan), reports); },
            "The document 'Plan' was not changed.", notAllowed},
        {"folder move refused", [&] { m_server.refuseNext(56, denied); }, [](ModalDriver&) {},
            [&] { emit browser->sidePane()->moveFolder(m_store->folder(reports), HomeFolderId); },
            "The folder 'Reports' was not changed.", notAllowed},
        {"folder creation refused", [&] { m_server.refuseNext(25, denied); },
            [](ModalDriver& driver) { driver.next().fill("nameLineEdit", "Projects").press("okButton"); },
            [browser] { action(browser, "NewFolder")->trigger(); }, "The folder 'Projects' was not created.",
            notAllowed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<QWidget*> warnedOver;
        int icon = -1;
        ModalDriver driver;
        // The command's own questions are queued before the warning because the dialogs appear in
        // that order. For a rename this means the name dialog first and the refusal second.
        c.dialogs(driver);
        driver.next()
            .run([&](QWidget* box) {
                warnedOver << box->parentWidget();
                icon = talvessa::test::messageBoxIcon(box);
            })
            .press(QDialogButtonBox::Ok);
        // Set up right before the command, since it applies to the next request with that opcode.
        // Everything the setup above had to send has been answered by then.
        c.refuse();
        c.run();
        settle();
        // A window closed with deleteLater still exists until its DeferredDelete event is
        // delivered. Delivering these events now makes an editor that was closed by mistake really
        // disappear, so the editorOf check below can notice it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(driver.verify());
        ASSERT_FALSE(driver.texts().isEmpty());
        EXPECT_EQ(driver.texts().last(), c.told);
        EXPECT_EQ(driver.seen().back().informativeText, c.reason);
        EXPECT_EQ(driver.titles().last(), QStringLiteral("Talvessa Client"));
        // A list with exactly one entry says two things: the refusal was told once, and it was
        // told over the browser that asked, although the other one shows the same folder.
        EXPECT_EQ(warnedOver, QList<QWidget*> {browser});
        EXPECT_EQ(icon, int(QMessageBox::Warning));
        // Neither browser may have acted on its own request before the answer came. A row removed,
        // renamed or moved early would show here in at least one of the two lists.
        for (DocumentBrowserView* shownIn : {browser, other})
            EXPECT_EQ(texts(shownIn->mainPane()), (QStringList {"Reports", "Plan"}));
        EXPECT_EQ(texts(browser->sidePane()), (QStringList {"Home Folder", "Home Groups"}));
        EXPECT_TRUE(editorOf(plan));
        ASSERT_TRUE(m_store->hasDocument(plan));
        EXPECT_EQ(m_store->document(plan).document_name(), "Plan");
        EXPECT_EQ(m_store->document(plan).document_folder_id(), HomeFolderId);
        EXPECT_EQ(m_store->document(plan).document_description(), "the plan");
        ASSERT_TRUE(m_store->hasFolder(reports));
        EXPECT_EQ(m_store->folder(reports).folder_name(), "Reports");
        // No folder by that name, as 0 stands for not found. This concerns the last row, and the
        // others pass it trivially.
        EXPECT_EQ(m_store->folderNamed("Projects"), 0);
    }
}

TEST_F(BrowserFixture, FolderDeleteIsAuditedWithTheFoldersName)
{
    const int old = m_store->addFolder(HomeFolderId, "Old papers");
    DocumentBrowserView* browser = openBrowser();
    clickHomeFolder(browser);
    selectMain(browser, QStringLiteral("Old papers"));
    // Started after the listing and right before the delete, so the trail holds what the delete
    // itself causes.
    AuditTrail audits(m_component.get());

    ModalDriver driver;
    driver.next().press(QDialogButtonBox::Ok);
    action(browser, "DeleteItem")->trigger();
    settle();
    EXPECT_TRUE(driver.verify());

    EXPECT_FALSE(m_store->hasFolder(old));
    const auto sent = received(10);
    ASSERT_EQ(sent.size(), 1u);
    const auto request = parsed<qelt::data::DeleteFolderRequest>(sent[0].second);
    EXPECT_EQ(request.folder_id(), old);
    // The request carries the name beside the id, and the audit record checked below has to
    // contain that name.
    EXPECT_EQ(request.folder_name(), "Old papers");
    const QStringList records = audits.texts(-11);
    ASSERT_EQ(records.size(), 1);
    EXPECT_TRUE(records[0].contains(QStringLiteral("|delete folder|"))) << records[0].toStdString();
    // The blank after the number is part of the pattern. Without it an id of 5 would also be found
    // in a record about folder 57.
    EXPECT_TRUE(records[0].contains(QStringLiteral("cn1=%1 ").arg(old))) << records[0].toStdString();
    EXPECT_TRUE(records[0].contains(QStringLiteral("cs1=Old papers "))) << records[0].toStdString();
    EXPECT_TRUE(records[0].contains(QStringLiteral("outcome=success"))) << records[0].toStdString();
}

TEST_F(BrowserFixture, ClipboardCarriesOnlyIdsAndNameAndPasteReadsTheDocumentAgain)
{
    const int plan = m_store->addDocument(HomeFolderId, "Plan", "the plan", "<p>secret body</p>");
    qelt::data::Document stored = m_store->document(plan);
    // A password and permissions are put on the stored document so that both directions can be
    // checked: they must be missing from the clipboard, and they must be present in the pasted
    // copy.
    stored.mutable_document_security_descriptor()->set_password("stored verifier");
    stored.mutable_document_security_descriptor()->set_permissions(0x7F);
    m_store->setDocument(stored);
    const int target = m_store->addFolder(HomeFolderId, "Target");
    DocumentBrowserView* browser = openBrowser();
    clickHomeFolder(browser);

    // Copying puts the ids and the name under the client's own type, and nothing else.
    selectMain(browser, QStringLiteral("Plan"));
    action(browser, "CopyItem")->trigger();
    settle();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    // Exactly one format. A text format beside it would let other programs paste the document's
    // name or content.
    EXPECT_EQ(data->formats(), QStringList {"qelt/proto/Document"});
    const auto carried
        = parsed<qelt::data::Document>(data->data(QStringLiteral("qelt/proto/Document")).toStdString());
    EXPECT_EQ(fieldsOf(carried), (QStringList {"document_id", "document_folder_id", "document_name"}));
    EXPECT_EQ(carried.document_id(), plan);
    EXPECT_EQ(carried.document_name(), "Plan");

    // Whatever else the clipboard claims, the paste reads the document again as the user may
    // read it, and the copy is his.
    qelt::data::Document forged = stored;
    forged.set_document_body("<p>forged</p>");
    forged.set_document_user_id(4242);
    forged.mutable_document_security_descriptor()->set_permissions(0);
    putOnClipboard(QByteArray::fromStdString(forged.SerializeAsString()));
    emit browser->mainPane()->itemActivated(mainItem(browser, "Target"));
    settle();
    // Opening Target has sent its own requests. After this the select and the insert of the paste
    // can each be expected exactly once.
    m_server.clearRequests();
    AuditTrail audits(m_component.get());
    action(browser, "PasteItem")->trigger();
    settle();

    const auto selects = received(37);
    ASSERT_EQ(selects.size(), 1u);
    EXPECT_EQ(selects[0].first, common::tag::PasteDocument);
    const auto select = parsed<qelt::data::SelectDocumentRequest>(selects[0].second);
    // The request asks by id alone, so nothing else the clipboard claims can influence what the
    // server looks up.
    EXPECT_EQ(fieldsOf(select), QStringList {"document_id"});
    EXPECT_EQ(select.document_id(), plan);
    const auto inserts = received(22);
    ASSERT_EQ(inserts.size(), 1u);
    // The record as it was sent, compared field by field. The owner is the logged-on user and the
    // folder is the open one, while the body, the description and the security descriptor come
    // from the document just read.
    const auto copy = parsed<qelt::data::InsertDocumentRequest>(inserts[0].second).document();
    EXPECT_EQ(copy.document_user_id(), m_user.user_id());
    EXPECT_EQ(copy.document_folder_id(), target);
    EXPECT_EQ(copy.document_body(), "<p>secret body</p>");
    EXPECT_EQ(copy.document_description(), "the plan");
    EXPECT_EQ(copy.document_security_descriptor().password(), "stored verifier");
    EXPECT_EQ(copy.document_security_descriptor().permissions(), 0x7F);
    const int pasted = m_store->documentNamed(copy.document_name());
    ASSERT_NE(pasted, 0);
    EXPECT_EQ(m_store->document(pasted).document_folder_id(), target);
    EXPECT_EQ(texts(browser->mainPane()), QStringList {QString::fromStdString(copy.document_name())});
    // The paste stays on the audit trail: the document read, the copy inserted, and the paste
    // itself, recorded for the copy with the bytes that went into it.
    EXPECT_EQ(audits.texts(-37).size(), 1);
    EXPECT_EQ(audits.texts(-22).size(), 1);
    const QStringList pastes = audits.texts(-33);
    ASSERT_EQ(pastes.size(), 1);
    // The paste is recorded under the id the copy received in the store, not under the id of the
    // original. The blank after the number again keeps a shorter id from matching a longer one.
    EXPECT_TRUE(pastes[0].contains(QStringLiteral("cn1=%1 ").arg(pasted))) << pastes[0].toStdString();
    EXPECT_TRUE(pastes[0].contains(QString::fromStdString(copy.document_name()))) << pastes[0].toStdString();
}

// A second user lends the logged-on user a folder through a view-only key. Whatever the clipboard
// names, only a document of the user's own is copied: a crafted clipboard naming the lent
// document, which the server lets him read, is refused and told, and nothing is inserted.
TEST_F(BrowserFixture, PasteRefusesADocumentThatIsNotTheUsersOwn)
{
    constexpr int Lender = 4242;
    const int lent = m_store->addFolder(0, "Lent", std::string(), Lender);
    lendFolder(0, folderKey(lent, "Lent", 0x1)); // view only
    const int secret = m_store->addDocument(lent, "Secret", "theirs", "<p>their body</p>", Lender);
    m_store->addFolder(HomeFolderId, "Target");
    DocumentBrowserView* browser = openBrowser();
    clickHomeFolder(browser);
    emit browser->mainPane()->itemActivated(mainItem(browser, "Target"));
    settle();
    // Counted after the setup, so that any document inserted by the paste, in whatever folder,
    // would change the number.
    const auto documentsBefore = m_store->documents().size();

    // The record has just the three fields a real copy would put on the clipboard, so its shape
    // gives the client no reason to refuse it.
    qelt::data::Document named;
    named.set_document_id(secret);
    named.set_document_folder_id(lent);
    named.set_document_name("Secret");
    putOnClipboard(QByteArray::fromStdString(named.SerializeAsString()));
    m_server.clearRequests();
    AuditTrail audits(m_component.get());
    ModalDriver driver;
    driver.next().press(QDialogButtonBox::Ok);
    action(browser, "PasteItem")->trigger();
    settle();
    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(driver.texts(),
        QStringList {"The document 'Secret' was not pasted: only a document of your own can be copied."});
    // The select is sent and answered, and the refusal follows from what was read, since the
    // clipboard names no owner. No insert may come after it.
    EXPECT_EQ(receivedOpcodes(), std::vector<int> {37});
    EXPECT_EQ(m_store->documents().size(), documentsBefore);
    EXPECT_EQ(browser->mainPane()->count(), 0);
    EXPECT_TRUE(audits.texts(-33).isEmpty());
}

TEST_F(BrowserFixture, PasteRefusesWhatItCannotReadAndSaysSo)
{
    // Another user's document, in a folder of his that nobody lends the logged-on user.
    const int theirs = m_store->addFolder(0, "Theirs", std::string(), 4242);
    const int ghost = m_store->addDocument(theirs, "Ghost", std::string(), "<p>not yours</p>", 4242);
    DocumentBrowserView* browser = openBrowser();
    clickHomeFolder(browser);

    // With an id of 0 the field is left unset, not set to zero, which gives the row for a record
    // that names no document.
    auto document = [](int id, const std::string& name) {
        qelt::data::Document named;
        if (id != 0)
            named.set_document_id(id);
        named.set_document_name(name);
        return QByteArray::fromStdString(named.SerializeAsString());
    };
    const QString noDocument = QStringLiteral("The clipboard does not hold a document that can be pasted.");
    // The first four rows are turned away in the client: the box is titled Paste and nothing is
    // sent. In the last row the clipboard is in order and only the server can tell that the
    // document is out of reach, so one select goes out and the box has the title used for server
    // replies. The oversized row names the same document as the last one, so its size is what
    // stops it.
    const struct
    {
        const char* name;
        QByteArray clipboard;
        QString title;
        QString told;
        std::vector<int> sent;
    } cases[] = {
        {"empty", QByteArray(), "Paste", noDocument, {}},
        {"not a record", QByteArray("\xff\xff\xff\xff", 4), "Paste", noDocument, {}},
        {"no id", document(0, "Plan"), "Paste", noDocument, {}},
        {"too large", document(ghost, std::string(5000, 'x')), "Paste", noDocument, {}},
        {"not readable", document(ghost, "Ghost"), "Talvessa Client",
            "The document 'Ghost' could not be pasted: it no longer exists or you may not read it.", {37}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        putOnClipboard(c.clipboard);
        m_server.clearRequests();
        ModalDriver driver;
        driver.next().press(QDialogButtonBox::Ok);
        // Called directly and not through the action, so each row reaches the check inside the
        // paste whether or not such a clipboard would enable the action.
        browser->pasteItem();
        settle();
        EXPECT_TRUE(driver.verify());
        EXPECT_EQ(driver.titles(), QStringList {c.title});
        EXPECT_EQ(driver.texts(), QStringList {c.told});
        EXPECT_EQ(receivedOpcodes(), c.sent);
    }
    EXPECT_EQ(browser->mainPane()->count(), 0);
}

TEST_F(BrowserFixture, NamesAreShownAsTypedNeverAsMarkup)
{
    // Holds tags as well as an ampersand. If a window treated it as markup the tags would vanish
    // from the shown text, and if it were escaped once too often the entities would become
    // visible.
    const std::string name = "<b>Plan</b> & <i>co</i>";
    const std::string folderName = "<u>Reports</u>";
    const QString typed = QString::fromStdString(name);
    m_store->addDocument(HomeFolderId, name);
    const int reports = m_store->addFolder(HomeFolderId, folderName);
    // A deleted revision gives the restore wizard something to find. It lies in the folder whose
    // name has tags too, because the wizard's confirmation names both the document and its folder.
    qelt::data::Document deleted;
    deleted.set_document_id(900);
    deleted.set_document_folder_id(reports);
    deleted.set_document_name(name);
    deleted.mutable_sys_period()->set_from("2024-01-01 10:00:00");
    deleted.mutable_sys_period()->set_to("2024-02-01 10:00:00");
    m_store->addDeletedRevision(deleted, m_user.user_id());
    DocumentBrowserView* browser = openBrowser();
    clickHomeFolder(browser);
    ASSERT_TRUE(mainItem(browser, typed));

    QStringList seen;
    // Reads a message box the way the user sees it. The main text is judged by the format the box
    // was given, the informative text by Qt's guess, and it is recorded only when there is one.
    auto readBox = [&seen](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_TRUE(box);
        seen << shown(box->text(), box->textFormat());
        if (!box->informativeText().isEmpty())
            seen << shown(box->informativeText());
    };
    // One driver serves three commands, so the answers are queued in the order in which the
    // triggers below open their windows: the delete question, the create dialog with its refusal,
    // and then the wizard.
    ModalDriver driver;
    // The delete confirmation and the server's refusal of the name a second time.
    driver.next().run(readBox).reject();
    driver.next().fill("nameLineEdit", typed).press("okButton");
    driver.next().run(readBox).press(QDialogButtonBox::Ok);
    // The confirmation of the restore wizard.
    driver.next()
        .setField(QStringLiteral("fromDateTimeEdit"), QDateTime(QDate(2024, 1, 1), QTime(0, 0)))
        .press(QWizard::NextButton)
        .run([](QWidget*) { settle(); })
        .run([](QWidget* wizard) {
            auto* table = wizard->findChild<QTableWidget*>(QStringLiteral("documentsTableWidget"));
            ASSERT_EQ(table->rowCount(), 1);
            // The row is made current and the click is signalled by hand, since no real mouse
            // event takes place that would do both.
            table->setCurrentCell(0, 0);
            emit table->itemClicked(table->item(0, 0));
            // The revisions and the original folder are read before Next goes on.
            settle();
        })
        .press(QWizard::NextButton)
        .run([](QWidget*) { settle(); })
        .run([&seen](QWidget* wizard) {
            // Read as plain text, in which a tag is visible only if the wizard escaped it. The
            // wizard is cancelled right after, so nothing is restored.
            seen << wizard->findChild<QTextEdit*>(QStringLiteral("confirmationTextEdit"))->toPlainText();
        })
        .press(QWizard::CancelButton);
    selectMain(browser, typed);
    action(browser, "DeleteItem")->trigger();
    settle();
    action(browser, "NewDocument")->trigger();
    settle();
    console()->findChild<QAction*>(QStringLiteral("RestoreDocument"))->trigger();
    settle();
    EXPECT_TRUE(driver.verify());

    // The wizard shows the revision in local time. Converting the stored timestamp in the same way
    // keeps the expected text right in any time zone.
    const QString revision
        = QString::fromStdString(DbTimestamp("2024-01-01 10:00:00")
                                     .toLocalStringOrEmpty(DbTimestamp::DbForm, DbTimestamp::TimeZonePtr()));
    // Four texts from three windows: the delete question with the name beside it, the refusal,
    // which has no informative text, and the wizard's confirmation. The last arg call replaces its
    // three placeholders in one pass, so a percent sign inside a name could not be filled in
    // again.
    EXPECT_EQ(seen,
        (QStringList {"Are you sure you want to delete this document?", typed,
            QStringLiteral("A document named '%1' already exists.").arg(typed),
            QStringLiteral("Click Finish to restore '%1' (revision %2) in the '%3' folder.")
                .arg(typed, revision, QString::fromStdString(folderName))}));
}

TEST_F(BrowserFixture, CopyEnablesPasteEverywhereAndPasteInsertsATimedCopy)
{
    qelt::data::Document original;
    const int planId = m_store->addDocument(HomeFolderId, "Plan", "the plan", "<p>body</p>");
    const int target = m_store->addFolder(HomeFolderId, "Target");
    DocumentBrowserView* other = openBrowser();
    DocumentBrowserView* browser = openBrowser();
    clickHomeFolder(browser);
    // The clipboard is shared by the whole application and may still hold a document from an
    // earlier test. Clearing it gives paste a known disabled state to start from.
    QApplication::clipboard()->clear();
    EXPECT_FALSE(action(other, "PasteItem")->isEnabled());

    selectMain(browser, QStringLiteral("Plan"));
    action(browser, "CopyItem")->trigger();
    settle();
    // The other browser has not opened a folder and was not touched, so its paste action must have
    // followed the change of the clipboard.
    EXPECT_TRUE(action(other, "PasteItem")->isEnabled());
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->formats(), QStringList {"qelt/proto/Document"});
    EXPECT_TRUE(received(22).empty());

    emit browser->mainPane()->itemActivated(mainItem(browser, "Target"));
    settle();
    m_server.clearRequests();
    action(browser, "PasteItem")->trigger();
    settle();
    const auto sent = received(22);
    ASSERT_EQ(sent.size(), 1u);
    const qelt::data::Document copy = parsed<qelt::data::InsertDocumentRequest>(sent[0].second).document();
    // The time of the paste, down to the millisecond, becomes part of the name, as in Plan - Copy
    // (10:15:30.123). Only the form can be checked, since the clock gives the digits.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Plan - Copy \\(\\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\)$"))
                    .match(QString::fromStdString(copy.document_name()))
                    .hasMatch());
    EXPECT_EQ(copy.document_folder_id(), target);
    EXPECT_EQ(copy.document_body(), "<p>body</p>");
    EXPECT_EQ(copy.document_description(), "the plan");
    // The copy is sent without an id, so it cannot be taken for the original, and the store gives
    // it one of its own.
    EXPECT_FALSE(copy.has_document_id());
    ASSERT_EQ(browser->mainPane()->count(), 1);
    EXPECT_EQ(browser->mainPane()->item(0)->text(), QString::fromStdString(copy.document_name()));
    EXPECT_TRUE(m_store->hasDocument(planId));
}

TEST_F(BrowserFixture, PasteKeepsNamesUpToSixtyThreeCharacters)
{
    DocumentBrowserView* browser = openBrowser();
    clickHomeFolder(browser);
    // A name that holds a placeholder of the notice is told as typed, not filled in.
    const std::string placeholders = "Budget %1 and %2 " + std::string(25, 'n');
    // The copy's suffix takes 22 characters: 8 for the word with its dash and blanks, 12 for the
    // time and 2 for the brackets. A name of 41 therefore gives exactly 63 and is pasted, and one
    // of 42 gives 64 and is refused.
    const struct
    {
        std::string name;
        bool pasted;
    } cases[] = {
        {std::string(41, 'n'), true},
        {std::string(42, 'n'), false},
        {placeholders, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int id = m_store->addDocument(HomeFolderId, c.name);
        m_server.clearRequests();
        // The stored record is handed over directly, as the document was added behind the
        // browser's back and is not in its list to be selected.
        browser->copyDocument(m_store->document(id));
        // A copy whose name would be too long is not made, and the user is told.
        ModalDriver driver;
        // The notice is queued only where it is expected. The comparison of the texts below then
        // fails if a notice appears for the name that fits or is missing for the ones that do not.
        if (!c.pasted)
            driver.next().press(QDialogButtonBox::Ok);
        action(browser, "PasteItem")->trigger();
        settle();
        EXPECT_TRUE(driver.verify());
        EXPECT_EQ(driver.texts(),
            c.pasted ? QStringList()
                     : QStringList {QStringLiteral("The document '") + QString::fromStdString(c.name)
                         + QStringLiteral("' was not pasted: the name of its copy would be longer than 63 "
                                          "characters.")});
        const auto sent = received(22);
        // A name that is too long stops the paste before any insert is sent, so the limit is kept
        // by the client and not left to the server.
        ASSERT_EQ(sent.size(), c.pasted ? 1u : 0u);
        if (!sent.empty()) {
            const auto copy = parsed<qelt::data::InsertDocumentRequest>(sent[0].second).document();
            EXPECT_EQ(copy.document_name().size(), 63u);
            EXPECT_EQ(copy.document_user_id(), m_user.user_id());
        }
    }
}

TEST_F(BrowserFixture, MovesFollowTheServerIntoAndOutOfTheCurrentFolder)
{
    const int a = m_store->addFolder(HomeFolderId, "A");
    const int b = m_store->addFolder(HomeFolderId, "B");
    const int doc = m_store->addDocument(HomeFolderId, "Doc");
    DocumentBrowserView* watcher = openBrowser();
    emit watcher->sidePane()->itemClicked(watcher->sidePane()->item(0));
    DocumentBrowserView* browser = openBrowser();
    clickHomeFolder(browser);

    // Dropped on a folder item: into that folder; it leaves the open home folder everywhere.
    emit browser->mainPane()->moveDocument(m_store->document(doc), a);
    settle();
    emit browser->mainPane()->moveFolder(m_store->folder(b), a);
    settle();
    EXPECT_EQ(m_store->document(doc).document_folder_id(), a);
    EXPECT_EQ(m_store->folder(b).folder_parent_id(), a);
    EXPECT_EQ(texts(browser->mainPane()), (QStringList {"A"}));

    // Dropped on empty space of the open folder A: moved into it and listed.
    emit browser->mainPane()->itemActivated(mainItem(browser, "A"));
    settle();
    EXPECT_EQ(texts(browser->mainPane()), (QStringList {"B", "Doc"}));
    // The side pane offers the same signal for a drop on a place or a shortcut. The document goes
    // back to the home folder, so the open folder A has to lose it from its list.
    emit browser->sidePane()->moveDocument(m_store->document(doc), HomeFolderId);
    settle();
    EXPECT_EQ(texts(browser->mainPane()), (QStringList {"B"}));
    // Without a target the document goes to the folder that is open, here A. The record is read
    // from the store again for each move, so it names the folder the document is in at that
    // moment.
    emit browser->mainPane()->moveDocument(m_store->document(doc));
    settle();
    EXPECT_EQ(m_store->document(doc).document_folder_id(), a);
    EXPECT_EQ(texts(browser->mainPane()), (QStringList {"B", "Doc"}));
    // Checked on the last update, the drop on empty space, to show that a move without a target is
    // sent under the same tag as any other move.
    EXPECT_EQ(received(53).back().first, common::tag::MoveDocument);
}
