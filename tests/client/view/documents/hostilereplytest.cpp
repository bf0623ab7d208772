// A server that answers the document browser with replies it may not send: a reply that names
// another request, an open that carries many documents, a name far longer than the client ever
// sends, records under ids no server issues. Each goes through the real browser, bus and gateway
// against the loopback server, whose frame hook and handlers make the reply hostile.

#include "browserfixture.h"

#include "client/view/documents/documenteditorview.h"
#include "client/view/documents/urldockwidget.h"
#include "gui/itemdata.h"
#include "gui/utils.h"

#include "support/logcapture.h"
#include "support/modaldriver.h"
#include "support/server/clientsession.h"

#include "selectdocumentreply3.pb.h"
#include "selectfolderreply3.pb.h"

#include <QApplication>
#include <QDockWidget>
#include <QListWidget>

#include <chrono>
#include <climits>
#include <functional>

using talvessa::test::BrowserFixture;
using talvessa::test::LogCapture;
using talvessa::test::ModalDriver;
using talvessa::test::ReplyFrame;
using talvessa::test::ServerReply;
using talvessa::test::ServerRequest;
using talvessa::test::TimeoutScope;

namespace {

constexpr int SelectDocument = 37;
constexpr int SelectFolder = 40;
constexpr int OpenFolderTag = -38;
constexpr int OpenDocumentTag = -35;
constexpr int MajorOpcodeField = 5;
constexpr int MinorOpcodeField = 6;

const QString ListingFailed = QStringLiteral("The list could not be read from the server.");
const QString NoReply = QStringLiteral("No reply was received from the server.");

qelt::data::Document document(int id, const std::string& name)
{
    qelt::data::Document record;
    record.set_document_id(id);
    record.set_document_folder_id(7);
    record.set_document_name(name);
    record.set_document_creation_date("2024-01-01 10:00:00");
    record.set_document_modification_date("2024-01-02 10:00:00");
    return record;
}

std::string documents(const std::vector<qelt::data::Document>& records)
{
    qelt::data::SelectDocumentReply reply;
    for (const qelt::data::Document& record : records)
        *reply.add_document() = record;
    return reply.SerializeAsString();
}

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
        if (auto* editor = qobject_cast<DocumentEditorView*>(widget); editor && editor->isVisible())
            found << editor;
    }
    return found;
}

// The documents of the home folder's listing (tag -38) as the hostile server answers them.
std::function<void(talvessa::test::TestServer&)> listing(std::vector<qelt::data::Document> records)
{
    return [records](talvessa::test::TestServer& server) {
        server.setHandler(SelectDocument, OpenFolderTag,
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
        server.setHandler(
            SelectDocument, OpenFolderTag, [payload = folders.SerializeAsString()](const ServerRequest&) {
                return ServerReply::ok(payload);
            });
        server.setFrameHook([majorOpcode, minorOpcode](ReplyFrame& frame) {
            if (frame.header[MajorOpcodeField] == SelectDocument
                && frame.header[MinorOpcodeField] == OpenFolderTag) {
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
    m_store.addFolder(HomeFolderId, "Reports");
    const TimeoutScope timeouts(std::chrono::milliseconds(2000), std::chrono::milliseconds(500));
    DocumentBrowserView* browser = openBrowser();
    ASSERT_NE(browser, nullptr);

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
    const Case cases[] = {
        {"reply under another opcode", relabelled(SelectFolder, OpenFolderTag), {"Reports"}, ListingFailed,
            QStringLiteral("a reply for (40, -38) ") + refused},
        {"reply under another tag", relabelled(SelectDocument, OpenDocumentTag), {"Reports"}, ListingFailed,
            QStringLiteral("a reply for (37, -35) ") + refused},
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
        browser->mainPane()->clear();
        c.arm(m_server);
        ModalDriver driver;
        if (!c.told.isEmpty())
            driver.next().press(QDialogButtonBox::Ok);
        LogCapture log;
        clickHomeFolder(browser);
        m_server.clearHandlers();
        m_server.setFrameHook(nullptr);

        EXPECT_TRUE(driver.verify());
        if (c.told.isEmpty()) {
            EXPECT_TRUE(driver.seen().empty());
        } else {
            ASSERT_EQ(driver.seen().size(), 1u);
            EXPECT_EQ(driver.seen().front().text, c.told);
            EXPECT_EQ(driver.seen().front().informativeText, NoReply);
            EXPECT_EQ(driver.seen().front().window.data(), static_cast<QWidget*>(browser));
        }
        EXPECT_EQ(texts(browser->mainPane()), c.listed);
        EXPECT_EQ(linesWith(log, c.logged), 1) << log.qtTexts().join(QLatin1Char('\n')).toStdString();
    }
}

// An open asks the server for one document: whatever else its reply carries opens nothing, and
// a reply without the document opens nothing and says so.
TEST_F(BrowserFixture, OpenReplyOpensOnlyTheRequestedDocument)
{
    const int plan = m_store.addDocument(HomeFolderId, "Plan", "the plan", "<p>body</p>");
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
    const Case cases[] = {
        {"ten thousand records", 9999, true},
        {"others only", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<qelt::data::Document> records;
        for (int index = 0; index < c.others; ++index) {
            records.push_back(document(100000 + index, "Other " + std::to_string(index)));
            if (c.withRequested && index == c.others / 2)
                records.push_back(document(plan, "Plan"));
        }
        m_server.setHandler(SelectDocument, OpenDocumentTag,
            [payload = documents(records)](const ServerRequest&) { return ServerReply::ok(payload); });
        ModalDriver driver;
        if (!c.withRequested)
            driver.next().press(QDialogButtonBox::Ok);
        LogCapture log;
        selectMain(browser, QStringLiteral("Plan"));
        action(browser, "OpenItem")->trigger();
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
        EXPECT_EQ(
            linesWith(
                log, QStringLiteral("%1 record(s) beside the requested %2 left out").arg(c.others).arg(plan)),
            1);
        for (DocumentEditorView* editor : opened)
            delete editor;
    }
}

// A name of 10 MB reaches the list, the editor's caption and its dock titles cut to the longest
// text the client sends, with an ellipsis; the record keeps it whole.
TEST_F(BrowserFixture, NameLongerThanTheClientSendsIsShownElided)
{
    const std::string name(10 * 1024 * 1024, 'n');
    const QString elided = QString(utils::MaxShownTextLength, QLatin1Char('n')) + QChar(0x2026);
    const int id = m_store.addDocument(HomeFolderId, name, "a long one", "<p>body</p>");
    DocumentBrowserView* browser = openBrowser();
    ASSERT_NE(browser, nullptr);
    clickHomeFolder(browser);

    ASSERT_EQ(browser->mainPane()->count(), 1);
    QListWidgetItem* item = browser->mainPane()->item(0);
    EXPECT_EQ(item->text(), elided);
    EXPECT_EQ(item->data(DocumentRole).value<qelt::data::Document>().document_name(), name);

    browser->mainPane()->setCurrentItem(item);
    action(browser, "OpenItem")->trigger();
    const QList<DocumentEditorView*> opened = editors();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.front()->getDocument().document_id(), id);
    EXPECT_TRUE(opened.front()->windowTitle().contains(elided));
    EXPECT_LT(opened.front()->windowTitle().size(), utils::MaxShownTextLength + 200);
    const QDockWidget* docks[] = {opened.front()->urlDockWidget(), opened.front()->revisionDockWidget()};
    for (const QDockWidget* dock : docks) {
        ASSERT_NE(dock, nullptr);
        EXPECT_TRUE(dock->windowTitle().contains(elided));
        EXPECT_LT(dock->windowTitle().size(), utils::MaxShownTextLength + 200);
    }
}
