// A server that answers the document browser with replies it may not send: a reply that names
// another request, an open that carries many documents, a name far longer than the client ever
// sends, records under ids no server issues. Each goes through the real browser, bus and gateway
// against the loopback server, whose frame hook and handlers make the reply hostile.

#include "browserfixture.h"

#include "client/view/documents/documenteditorview.h"
#include "client/view/documents/urldockwidget.h"
#include "client/view/keys/documentkeyringview.h"
#include "client/view/keys/documentkeysview.h"
#include "client/view/keys/folderkeyringview.h"
#include "client/view/keys/folderkeysview.h"
#include "client/view/usergroups/usergroupbrowserview.h"
#include "gui/itemdata.h"
#include "gui/pickers/folderdocumentsearchdialog.h"
#include "gui/pickers/folderkeydocumentsearchdialog.h"
#include "gui/pickers/messagesearchdialog.h"
#include "gui/pickers/selectdocumentsdialog.h"
#include "gui/pickers/selectusersdialog.h"
#include "gui/utils.h"

#include "support/requestonbus.h"
#include "support/forbiddenids.h"
#include "support/logcapture.h"
#include "support/modaldriver.h"
#include "support/records/documents.h"
#include "support/records/users.h"
#include "support/server/clientsession.h"

#include "selectdocumentkeyreply3.pb.h"
#include "selectdocumentkeyrequest3.pb.h"
#include "selectdocumentreply3.pb.h"
#include "selectfolderkeyreply3.pb.h"
#include "selectfolderkeyrequest3.pb.h"
#include "selectfolderreply3.pb.h"
#include "selectgroupkeyreply3.pb.h"
#include "selectmessagereply3.pb.h"
#include "selectusergroupreply3.pb.h"

#include "tag.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

#include <chrono>
#include <climits>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

using talvessa::test::BrowserFixture;
using talvessa::test::LogCapture;
using talvessa::test::ModalDriver;
using talvessa::test::settle;
using talvessa::test::ReplyFrame;
using talvessa::test::ServerReply;
using talvessa::test::ServerRequest;
using talvessa::test::TimeoutScope;

namespace {

// Request codes the handlers below are registered under; in the log fragments and the frame header
// they stand first, with the tag second, as in (37, -38).
constexpr int SelectDocument = 37;
constexpr int SelectFolder = 40;
// Positions in ReplyFrame::header of the two values that say which request a reply belongs to. The
// frame hook compares both and then overwrites both.
constexpr int MajorOpcodeField = 5;
constexpr int MinorOpcodeField = 6;

// The warning's text and its informative text are compared for equality with these, so a changed
// wording in the client has to be changed here too.
const QString ListingFailed = QStringLiteral("The list could not be read from the server.");
const QString NoReply = QStringLiteral("No reply was received from the server.");

// Completes the support record with a folder and both dates, so that a row missing from a listing
// can be put down to the record's id and not to an empty field.
qelt::data::Document document(int id, const std::string& name)
{
    qelt::data::Document record = talvessa::test::document(id, name);
    record.set_document_folder_id(7);
    record.set_document_creation_date("2024-01-01 10:00:00");
    record.set_document_modification_date("2024-01-02 10:00:00");
    return record;
}

// Keeps the order of the records and any repeated ids, which the duplicate cases depend on: the
// first record under an id is the one expected to stay listed. An empty vector gives an empty
// payload.
std::string documents(const std::vector<qelt::data::Document>& records)
{
    qelt::data::SelectDocumentReply reply;
    for (const qelt::data::Document& record : records)
        *reply.add_document() = record;
    return reply.SerializeAsString();
}

// Counts the warnings that contain the fragment, not how often it occurs within one. Callers
// expect exactly 1, so both a missing warning and one logged per record fail the test.
int linesWith(const LogCapture& log, const QString& fragment)
{
    int count = 0;
    for (const QString& text : log.qtTexts(QtWarningMsg))
        count += text.contains(fragment) ? 1 : 0;
    return count;
}

QList<DocumentEditorView*> editors()
{
    QList<DocumentEditorView*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // Hidden editors are passed over, so the result holds just the windows a user could see at
        // this moment. The pointers are borrowed from Qt's list of top-level widgets.
        if (auto* editor = qobject_cast<DocumentEditorView*>(widget); editor && editor->isVisible())
            found << editor;
    }
    return found;
}

// The documents of the home folder's listing (tag -38) as the hostile server answers them.
std::function<void(talvessa::test::TestServer&)> listing(std::vector<qelt::data::Document> records)
{
    // The records are copied into the function because it runs later, when the case is armed. They
    // are serialized once at that point, and the handler then answers each matching request with
    // the same bytes.
    return [records](talvessa::test::TestServer& server) {
        server.setHandler(SelectDocument, common::tag::OpenFolder,
            [payload = documents(records)](const ServerRequest&) { return ServerReply::ok(payload); });
    };
}

// The reply to the home folder's document listing (37, -38) relabelled in its header.
std::function<void(talvessa::test::TestServer&)> relabelled(int majorOpcode, int minorOpcode)
{
    return [majorOpcode, minorOpcode](talvessa::test::TestServer& server) {
        // What the relabelled reply carries: a folder listing, which the documents' listing would
        // read as a document of that name.
        qelt::data::SelectFolderReply folders;
        qelt::data::Folder* folder = folders.add_folder();
        folder->set_folder_id(900);
        folder->set_folder_parent_id(7);
        folder->set_folder_name("Intruder");
        // The handler is registered under the true request, so the browser's question is answered
        // normally and the payload is well formed. What makes the reply hostile is the header that
        // the frame hook changes afterwards.
        server.setHandler(SelectDocument, common::tag::OpenFolder,
            [payload = folders.SerializeAsString()](
                const ServerRequest&) { return ServerReply::ok(payload); });
        // Both values are replaced together; a case that wants to alter just one passes the other
        // unchanged. For example relabelled(37, -35) keeps the opcode and changes the tag from -38
        // to -35.
        server.setFrameHook([majorOpcode, minorOpcode](ReplyFrame& frame) {
            // Both fields must match before anything is written, so replies to other requests,
            // such as the folder listing that still has to show "Reports", pass through untouched.
            if (frame.header[MajorOpcodeField] == SelectDocument
                && frame.header[MinorOpcodeField] == common::tag::OpenFolder) {
                frame.header[MajorOpcodeField] = majorOpcode;
                frame.header[MinorOpcodeField] = minorOpcode;
            }
        });
    };
}

} // namespace

// Each hostile reply to the home folder's listing: a reply that answers another request is
// refused whole and told once in the browser that asked; records under ids the server may not
// send, and a second record under one id, are left out and logged once.
TEST_F(BrowserFixture, HostileListingRepliesAreRefusedOrLeftOutAndLogged)
{
    // This folder comes from the store and not from a hostile handler. It is expected in every
    // case, which shows that refusing or trimming the documents leaves the folder part of the
    // listing alone.
    m_store->addFolder(HomeFolderId, "Reports");
    const TimeoutScope timeouts(std::chrono::milliseconds(2000), std::chrono::milliseconds(500));
    DocumentBrowserView* browser = openBrowser();
    ASSERT_NE(browser, nullptr);

    // These are fragments, not whole log lines. A case puts its own words before or after them, so
    // the first case looks for "a reply for (40, -38) came to the request (37, -38) and was
    // refused".
    const QString refused = QStringLiteral("came to the request (37, -38) and was refused");
    const QString invalid = QStringLiteral("under an id the server may not send");
    const QString duplicate = QStringLiteral("under an id already listed (the first 50)");
    struct Case
    {
        const char* name;
        std::function<void(talvessa::test::TestServer&)> arm;
        QStringList listed; // the main pane afterwards
        QString told; // the browser's warning, none when empty
        QString logged; // a warning logged exactly once
    };
    // The bad record stands last in some cases and first in others, so a listing that stopped at
    // the first bad record would lose "Plan" and fail. INT_MIN is -2147483648 and INT_MIN + 1 is
    // -2147483647, the numbers expected in the log. With ids -5, 50 and -6, two records are
    // dropped but one warning tells of both. With id 50 sent three times the first name stays and
    // "2 record(s)" are reported.
    const Case cases[] = {
        {"reply under another opcode", relabelled(SelectFolder, common::tag::OpenFolder), {"Reports"},
            ListingFailed, QStringLiteral("a reply for (40, -38) ") + refused},
        {"reply under another tag", relabelled(SelectDocument, common::tag::OpenDocument), {"Reports"},
            ListingFailed, QStringLiteral("a reply for (37, -35) ") + refused},
        {"reply for a request never sent", relabelled(41, -77), {"Reports"}, ListingFailed,
            QStringLiteral("a reply for (41, -77) ") + refused},
        {"null id", listing({document(50, "Plan"), document(INT_MIN, "Ghost")}), {"Reports", "Plan"},
            QString(), invalid + QStringLiteral(" (the first -2147483648)")},
        {"root marker", listing({document(INT_MIN + 1, "Ghost"), document(50, "Plan")}), {"Reports", "Plan"},
            QString(), invalid + QStringLiteral(" (the first -2147483647)")},
        {"id 0", listing({document(50, "Plan"), document(0, "Ghost")}), {"Reports", "Plan"}, QString(),
            invalid + QStringLiteral(" (the first 0)")},
        {"negative id", listing({document(-5, "Ghost"), document(50, "Plan"), document(-6, "Shade")}),
            {"Reports", "Plan"}, QString(), QStringLiteral("2 record(s) ") + invalid},
        {"one id twice", listing({document(50, "Plan"), document(50, "Plan again")}), {"Reports", "Plan"},
            QString(), duplicate},
        {"one id thrice", listing({document(50, "Plan"), document(50, "Plan again"), document(50, "Plan 3")}),
            {"Reports", "Plan"}, QString(), QStringLiteral("2 record(s) ") + duplicate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same browser serves all the cases. Emptying the pane first keeps rows left by the
        // previous case from satisfying the check on this one.
        browser->mainPane()->clear();
        c.arm(m_server);
        // The answer to the warning is queued before the click, since the box opens while the
        // click is being handled. When no warning is expected nothing is queued, and the list of
        // seen dialogs must stay empty.
        ModalDriver driver;
        if (!c.told.isEmpty())
            driver.next().press(QDialogButtonBox::Ok);
        // A new capture for each case, so a warning logged by an earlier case cannot be counted
        // here.
        LogCapture log;
        clickHomeFolder(browser);
        // The handlers and the hook can go at once because clickHomeFolder returns with the
        // listing already answered. Left in place, the hook would also relabel the replies of the
        // cases that follow.
        m_server.clearHandlers();
        m_server.setFrameHook(nullptr);

        EXPECT_TRUE(driver.verify());
        if (c.told.isEmpty()) {
            EXPECT_TRUE(driver.seen().empty());
        } else {
            // This has to stop the test on a mismatch: the checks below call front(), which is
            // undefined on an empty container.
            ASSERT_EQ(driver.seen().size(), 1u);
            EXPECT_EQ(driver.seen().front().text, c.told);
            EXPECT_EQ(driver.seen().front().informativeText, NoReply);
            // Ties the warning to the browser that asked, and not merely to some window of the
            // application.
            EXPECT_EQ(driver.seen().front().window.data(), static_cast<QWidget*>(browser));
        }
        // The order counts as well as the content: the folder comes before the documents, and
        // after a refused reply the folder stands alone, without "Intruder".
        EXPECT_EQ(texts(browser->mainPane()), c.listed);
        EXPECT_EQ(linesWith(log, c.logged), 1) << log.qtTexts().join(QLatin1Char('\n')).toStdString();
    }
}

// An open asks the server for one document: whatever else its reply carries opens nothing, and
// a reply without the document opens nothing and says so.
TEST_F(BrowserFixture, OpenReplyOpensOnlyTheRequestedDocument)
{
    // The id is the one the store hands out, so it is carried in a variable and used both to build
    // the hostile reply and to recognise the editor that opens.
    const int plan = m_store->addDocument(HomeFolderId, "Plan", "the plan", "<p>body</p>");
    DocumentBrowserView* browser = openBrowser();
    ASSERT_NE(browser, nullptr);
    clickHomeFolder(browser);
    ASSERT_EQ(texts(browser->mainPane()), QStringList {"Plan"});

    struct Case
    {
        const char* name;
        int others; // records beside the requested one, under other ids
        bool withRequested;
    };
    // With 9999 others the requested record makes ten thousand. In the second case the 3 others
    // must not be taken as a substitute for the missing document, and the user has to be told.
    const Case cases[] = {
        {"ten thousand records", 9999, true},
        {"others only", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<qelt::data::Document> records;
        for (int index = 0; index < c.others; ++index) {
            // Ids from 100000 upwards keep these records apart from the stored document's id. They
            // are valid and distinct, so being unrequested is the one reason to leave them out.
            records.push_back(document(100000 + index, "Other " + std::to_string(index)));
            // Puts the requested record in the middle. For 9999 others the integer division gives
            // 4999, so it follows 5000 of them and 4999 come after it. Neither taking the first
            // record nor taking the last would find it.
            if (c.withRequested && index == c.others / 2)
                records.push_back(document(plan, "Plan"));
        }
        m_server.setHandler(SelectDocument, common::tag::OpenDocument,
            [payload = documents(records)](const ServerRequest&) { return ServerReply::ok(payload); });
        ModalDriver driver;
        // Only the reply without the document leads to a warning, so only then is a button press
        // queued. It has to be ready before the open is triggered.
        if (!c.withRequested)
            driver.next().press(QDialogButtonBox::Ok);
        LogCapture log;
        // The open action works on the current selection, so the row is selected first. The
        // handler stays registered until settle() has let the reply arrive and be processed.
        selectMain(browser, QStringLiteral("Plan"));
        action(browser, "OpenItem")->trigger();
        settle();
        m_server.clearHandlers();

        EXPECT_TRUE(driver.verify());
        const QList<DocumentEditorView*> opened = editors();
        if (c.withRequested) {
            ASSERT_EQ(opened.size(), 1);
            EXPECT_EQ(opened.front()->getDocument().document_id(), plan);
            EXPECT_TRUE(driver.seen().empty());
        } else {
            EXPECT_TRUE(opened.isEmpty());
            ASSERT_EQ(driver.seen().size(), 1u);
            EXPECT_EQ(driver.seen().front().text, QStringLiteral("The document 'Plan' could not be opened."));
        }
        // The count is expected in both cases, also when no editor opened: 9999 in the first and 3
        // in the second, each in a single warning and not one for each record.
        EXPECT_EQ(
            linesWith(
                log, QStringLiteral("%1 record(s) beside the requested %2 left out").arg(c.others).arg(plan)),
            1);
        // editors() looks at the whole application, so an editor left open here would be counted
        // in the next case, which expects none.
        for (DocumentEditorView* editor : opened)
            delete editor;
    }
}

// A name of 10 MB reaches the list, the editor's caption and its dock titles cut to the longest
// text the client sends, with an ellipsis; the record keeps it whole.
TEST_F(BrowserFixture, NameLongerThanTheClientSendsIsShownElided)
{
    // 10 * 1024 * 1024 is 10485760 characters, all plain ASCII, so the byte count of the record's
    // name equals the length of the QString made from it.
    const std::string name(10 * 1024 * 1024, 'n');
    // The ellipsis is added after the cut, not counted within it, so the shown text is
    // MaxShownTextLength + 1 characters long.
    const QString elided = QString(utils::MaxShownTextLength, QLatin1Char('n')) + QChar(0x2026);
    const int id = m_store->addDocument(HomeFolderId, name, "a long one", "<p>body</p>");
    DocumentBrowserView* browser = openBrowser();
    ASSERT_NE(browser, nullptr);
    clickHomeFolder(browser);

    ASSERT_EQ(browser->mainPane()->count(), 1);
    QListWidgetItem* item = browser->mainPane()->item(0);
    EXPECT_EQ(item->text(), elided);
    // Only the display is cut. The record behind the row must keep the full name, since whatever
    // uses the item's data works with the document itself.
    EXPECT_EQ(item->data(DocumentRole).value<qelt::data::Document>().document_name(), name);

    browser->mainPane()->setCurrentItem(item);
    action(browser, "OpenItem")->trigger();
    settle();
    const QList<DocumentEditorView*> opened = editors();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.front()->getDocument().document_id(), id);
    EXPECT_TRUE(opened.front()->windowTitle().contains(elided));
    // The title holds other words too, for which 200 characters are allowed. contains() alone
    // would still pass if the full name stood in the title beside the cut one; the bound rules
    // that out.
    EXPECT_LT(opened.front()->windowTitle().size(), utils::MaxShownTextLength + 200);
    const QDockWidget* docks[] = {opened.front()->urlDockWidget(), opened.front()->revisionDockWidget()};
    for (const QDockWidget* dock : docks) {
        ASSERT_NE(dock, nullptr);
        EXPECT_TRUE(dock->windowTitle().contains(elided));
        EXPECT_LT(dock->windowTitle().size(), utils::MaxShownTextLength + 200);
    }
}

namespace {

using Listed = talvessa::test::ListedRecord;
using Listing = std::vector<Listed>;

// What a window shows of one listed record: the text and the tooltip.
using Shown = std::pair<QString, QString>;

// A null tree ends the loop before the first row and gives an empty list, so a widget that
// findChild did not find shows up as missing rows instead of a crash. Only top-level items are
// read, not their children.
QList<Shown> shownRows(const QTreeWidget* tree, int column)
{
    QList<Shown> rows;
    for (int row = 0; tree && row < tree->topLevelItemCount(); ++row)
        rows << Shown {tree->topLevelItem(row)->text(column), tree->topLevelItem(row)->toolTip(column)};
    return rows;
}

QList<Shown> shownRows(const QListWidget* list)
{
    QList<Shown> rows;
    for (int row = 0; list && row < list->count(); ++row)
        rows << Shown {list->item(row)->text(), list->item(row)->toolTip()};
    return rows;
}

QList<Shown> shownRows(const QTableWidget* table, int column)
{
    QList<Shown> rows;
    for (int row = 0; table && row < table->rowCount(); ++row) {
        const QTableWidgetItem* item = table->item(row, column);
        // A cell without an item still adds an empty pair, so the number of rows returned equals
        // the table's row count and a blank row is not hidden from the comparison.
        rows << (item ? Shown {item->text(), item->toolTip()} : Shown {});
    }
    return rows;
}

// The fixed first name "F" is what holderText() appends, so the two must change together.
qelt::data::User holder(int id, const std::string& last)
{
    return talvessa::test::user(id, last, "F");
}

// byHolder picks which side of the key varies. When false, each key is for another document and
// all belong to user 3; when true, all are for document 60 and each has another holder. The
// varying side carries the case's id, forbidden or repeated, and the fixed side is always valid.
std::string documentKeys(const Listing& records, bool byHolder)
{
    qelt::data::SelectDocumentKeyReply reply;
    for (const Listed& record : records) {
        qelt::data::DocumentKey* key = reply.add_document_key();
        // In the keyring case this id and the name "Plans" are the ones the test passes to
        // openDocumentKeyring(), so the keys belong to the document whose keyring is opened.
        key->mutable_document_key_document()->set_document_id(byHolder ? 60 : record.id);
        key->mutable_document_key_document()->set_document_name(byHolder ? "Plans" : record.name);
        *key->mutable_document_key_user() = byHolder ? holder(record.id, record.name) : holder(3, "Doe");
    }
    return reply.SerializeAsString();
}

// Works as documentKeys() does, with folder 60 and "Projects" as the fixed side, matching the call
// to openFolderKeyring().
std::string folderKeys(const Listing& records, bool byHolder)
{
    qelt::data::SelectFolderKeyReply reply;
    for (const Listed& record : records) {
        qelt::data::FolderKey* key = reply.add_folder_key();
        key->mutable_folder_key_folder()->set_folder_id(byHolder ? 60 : record.id);
        key->mutable_folder_key_folder()->set_folder_name(byHolder ? "Projects" : record.name);
        *key->mutable_folder_key_user() = byHolder ? holder(record.id, record.name) : holder(3, "Doe");
    }
    return reply.SerializeAsString();
}

std::string userGroups(const Listing& records)
{
    qelt::data::SelectUserGroupReply reply;
    for (const Listed& record : records) {
        qelt::data::UserGroup* group = reply.add_user_group();
        group->set_user_group_group_id(record.id);
        group->set_user_group_name(record.name);
    }
    return reply.SerializeAsString();
}

std::string groupKeys(const Listing& records)
{
    qelt::data::SelectGroupKeyReply reply;
    for (const Listed& record : records) {
        // The record's id goes on the group inside the key, as the picker lists groups. Nothing
        // else in the key is filled in.
        qelt::data::Group* group = reply.add_group_key()->mutable_group_key_group();
        group->set_group_id(record.id);
        group->set_group_name(record.name);
    }
    return reply.SerializeAsString();
}

std::string folders(const Listing& records)
{
    qelt::data::SelectFolderReply reply;
    for (const Listed& record : records) {
        qelt::data::Folder* folder = reply.add_folder();
        folder->set_folder_id(record.id);
        folder->set_folder_parent_id(7);
        folder->set_folder_name(record.name);
    }
    return reply.SerializeAsString();
}

// Unlike documentKeys(), this puts a full document with folder and dates into each key, because
// the search that reads it lists documents found through their keys.
std::string documentKeysOfFolder(const Listing& records)
{
    qelt::data::SelectDocumentKeyReply reply;
    for (const Listed& record : records) {
        qelt::data::DocumentKey* key = reply.add_document_key();
        *key->mutable_document_key_document() = document(record.id, record.name);
        *key->mutable_document_key_user() = holder(3, "Doe");
    }
    return reply.SerializeAsString();
}

std::string messages(const Listing& records)
{
    qelt::data::SelectMessageReply reply;
    for (const Listed& record : records) {
        qelt::data::Message* message = reply.add_message();
        message->set_message_id(record.id);
        message->set_message_subject(record.name);
        message->set_message_creation_date("2024-01-01 10:00:00");
        message->set_message_modification_date("2024-01-02 10:00:00");
    }
    return reply.SerializeAsString();
}

// Turns the shared cases into document records and leaves the serializing to documents(), so order
// and repeated ids survive here too.
std::string documentsOf(const Listing& records)
{
    std::vector<qelt::data::Document> built;
    for (const Listed& record : records)
        built.push_back(document(record.id, record.name));
    return documents(built);
}

// A window or dialog that lists the records of one kind of reply.
struct ListingWindow
{
    const char* name;
    int opcode; // of the listing the hostile server answers, whatever its tag
    std::function<std::string(const Listing&)> reply;
    // Returns null when no window appeared; the test reports that and reads no rows.
    std::function<QWidget*()> open; // through the bus, as the user opens it
    std::function<QList<Shown>(QWidget*)> shown;
    // Joined with ": " and a case's own text to form the fragment searched for, so a warning from
    // another listing is not counted as this one's.
    const char* logged; // how the listing names itself in the log
    // The text a record's name gives its row: a key's row names its holder, "Last, First".
    std::function<std::string(const std::string&)> rowText = [](const std::string& name) { return name; };
};

// Gives the row text for a holder built by holder(): "Plan" becomes "Plan, F".
std::string holderText(const std::string& last)
{
    return last + ", F";
}

} // namespace

// Every other window that lists what a server sends: each one leaves out the records under an
// id the server may not send and a second record under one id, logging each kind once; a name
// of 10 MB is listed cut to the longest text the client sends, whole in the row's tooltip.
TEST_F(BrowserFixture, HostileListingsInEveryListingWindow)
{
    // A guard against a hang only: before the header of a listing with a 10 MB name comes, the
    // server builds and seals it, which takes seconds in an instrumented build on a busy machine.
    const TimeoutScope timeouts(std::chrono::milliseconds(4000), std::chrono::milliseconds(10000));
    // A dialog of the pickers, filled as its window fills it before it runs.
    std::vector<std::unique_ptr<QWidget>> dialogs;
    // The window that opening opened, as the console or the browser opens it.
    const auto openedBy = [](const std::function<void()>& opening) -> QWidget* {
        // Finds the window by comparing the top-level widgets before and after. Dialogs are
        // excluded, so a warning box that pops up is not mistaken for the listing. The window must
        // be visible by the time opening() returns; its rows may come later.
        const QWidgetList before = QApplication::topLevelWidgets();
        opening();
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (!before.contains(widget) && widget->isVisible() && widget->isWindow()
                && !qobject_cast<QDialog*>(widget))
                return widget;
        }
        return nullptr;
    };
    const auto opened = [this, openedBy](int opcode, int tag, const std::string& payload) {
        return openedBy([&] { talvessa::test::askOnBus(console(), opcode, tag, payload); });
    };
    // Reads the first tree found in the window. The column differs between windows: the held keys
    // are read from column 1, the keyrings and user groups from column 0.
    const auto treeOf = [](int column) {
        return [column](QWidget* window) { return shownRows(window->findChild<QTreeWidget*>(), column); };
    };
    const auto listNamed = [](const char* name) {
        return [name](QWidget* window) {
            return shownRows(window->findChild<QListWidget*>(QLatin1String(name)));
        };
    };
    const auto picker = [&dialogs](auto make) {
        return [&dialogs, make]() -> QWidget* {
            // make() yields the concrete dialog type, on which init() is called before ownership
            // moves to the dialogs vector as a plain QWidget. The caller gets a borrowed pointer,
            // valid until that vector is cleared.
            auto dialog = make();
            dialog->init();
            dialogs.emplace_back(std::move(dialog));
            return dialogs.back().get();
        };
    };
    // A search dialog, whose Apply button the user clicks.
    const auto search = [&dialogs](auto make) {
        return [&dialogs, make]() -> QWidget* {
            // The dialog is neither shown nor run. Clicking Apply from code is enough to start the
            // search, and the results are read once settle() has returned.
            dialogs.emplace_back(make());
            QWidget* dialog = dialogs.back().get();
            dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))
                ->button(QDialogButtonBox::Apply)
                ->click();
            return dialog;
        };
    };
    const auto results = [](int column) {
        return [column](QWidget* dialog) {
            return shownRows(dialog->findChild<QTableWidget*>(QStringLiteral("resultTableWidget")), column);
        };
    };
    // Each row pairs an opcode with a payload builder, an opener and a reader, which must agree on
    // the kind of record. The documents picker appears twice because it lists folders and
    // documents through separate requests; each row makes one of the two hostile. Only the two
    // keyrings set rowText, since their rows name a holder.
    const ListingWindow windows[] = {
        {"held document keys", 36, [](const Listing& r) { return documentKeys(r, false); },
            [&] { return opened(-27, 1, std::string()); }, treeOf(1), "DocumentKeysView: keys"},
        {"held folder keys", 39, [](const Listing& r) { return folderKeys(r, false); },
            [&] { return opened(-28, 1, std::string()); }, treeOf(1), "FolderKeysView: keys"},
        {"document keyring", 36, [](const Listing& r) { return documentKeys(r, true); },
            [&] { return openedBy([this] { openDocumentKeyring(60, "Plans"); }); }, treeOf(0),
            "DocumentKeyringView: keys", holderText},
        {"folder keyring", 39, [](const Listing& r) { return folderKeys(r, true); },
            [&] { return openedBy([this] { openFolderKeyring(60, "Projects"); }); }, treeOf(0),
            "FolderKeyringView: keys", holderText},
        {"user groups", 48, userGroups, [&] { return opened(-31, 1, std::string()); }, treeOf(0),
            "UserGroupBrowserView: user groups"},
        {"users picker's groups", 41, groupKeys, picker([] { return std::make_unique<SelectUsersDialog>(); }),
            listNamed("groupsListWidget"), "SelectUsersWidget: groups"},
        {"documents picker's folders", SelectFolder, folders,
            picker([] { return std::make_unique<SelectDocumentsDialog>(); }), listNamed("foldersListWidget"),
            "SelectDocumentsWidget: folders"},
        {"documents picker's documents", SelectDocument, documentsOf,
            picker([] { return std::make_unique<SelectDocumentsDialog>(); }),
            listNamed("unselectedDocumentsListWidget"), "SelectDocumentsWidget: documents"},
        {"folder search results", SelectDocument, documentsOf, search([] {
             qelt::data::Folder folder;
             folder.set_folder_id(60);
             folder.set_folder_name("Projects");
             return std::make_unique<FolderDocumentSearchDialog>(folder);
         }),
            results(0), "FolderDocumentSearchDialog: documents"},
        {"folder key search results", 36, documentKeysOfFolder, search([] {
             qelt::data::FolderKey key;
             key.mutable_folder_key_folder()->set_folder_id(60);
             key.mutable_folder_key_folder()->set_folder_name("Projects");
             return std::make_unique<FolderKeyDocumentSearchDialog>(key);
         }),
            results(0), "FolderKeyDocumentSearchDialog: document keys"},
        {"message search results", 46, messages,
            search([] { return std::make_unique<MessageSearchDialog>(0, 3); }), results(1),
            "MessageSearchDialog: messages"},
    };

    const std::string longName(10 * 1024 * 1024, 'n');
    for (const ListingWindow& window : windows) {
        SCOPED_TRACE(window.name);
        // Runs one hostile listing from start to end. The handler is set before the window opens,
        // because opening is what sends the request, and the rows are copied out as strings before
        // the window is destroyed.
        const auto list = [&](const Listing& records) {
            m_server.setHandler(window.opcode,
                [payload = window.reply(records)](const ServerRequest&) { return ServerReply::ok(payload); });
            // A QPointer becomes null when its widget is deleted, which guards against a window
            // that goes away while settling and also decides the cleanup below.
            const QPointer<QWidget> shownBy = window.open();
            // The window lists once the listing's answer has come.
            talvessa::test::settle();
            m_server.clearHandlers();
            QList<Shown> rows;
            if (shownBy)
                rows = window.shown(shownBy);
            // ASSERT_NE would not compile here, because it returns without a value and this lambda
            // returns the rows. A missing window is therefore recorded as a failure and gives an
            // empty list.
            EXPECT_NE(shownBy.data(), nullptr);
            // The order matters. Clearing the vector deletes a picker or search dialog and sets
            // the QPointer to null, so the delete below does nothing. For a window opened through
            // the bus or the browser the vector is empty and the delete frees it. Swapped, a
            // dialog would be deleted twice.
            dialogs.clear();
            delete shownBy.data();
            return rows;
        };
        for (const talvessa::test::ForbiddenIdCase& c : talvessa::test::forbiddenIdCases()) {
            SCOPED_TRACE(c.name);
            LogCapture log;
            QStringList texts;
            for (const Shown& row : list(c.records))
                texts << row.first;
            // Whatever the forbidden or repeated id, one valid record remains: "Plan", or "Plan,
            // F" in a keyring.
            EXPECT_EQ(texts, QStringList {QString::fromStdString(window.rowText("Plan"))});
            EXPECT_EQ(linesWith(log, QStringLiteral("%1: %2").arg(QLatin1String(window.logged), c.logged)), 1)
                << log.qtTexts().join(QLatin1Char('\n')).toStdString();
        }
        SCOPED_TRACE("10 MB name");
        const QList<Shown> rows = list({{50, longName}});
        EXPECT_EQ(rows.size(), 1);
        // front() below needs a row. Skipping to the next window, instead of ending the test,
        // still lets the remaining windows be checked.
        if (rows.size() != 1)
            continue;
        // In a keyring the full text is the long name followed by ", F", so the cut must apply to
        // the finished row text and the tooltip must include the first name.
        const QString whole = QString::fromStdString(window.rowText(longName));
        // Compared by size first, so that a failure does not print 10 MB.
        EXPECT_EQ(rows.front().first.size(), utils::MaxShownTextLength + 1);
        EXPECT_TRUE(rows.front().first == utils::ShownText(whole));
        EXPECT_EQ(rows.front().second.size(), whole.size());
        EXPECT_TRUE(rows.front().second == whole);
    }
}
