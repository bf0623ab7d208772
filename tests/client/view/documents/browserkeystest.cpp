// The document browser's keys, home groups and folder keys, its failed listings and openings,
// its folder searches, its session clock and its geometry, through the real bus and the loopback
// server.

#include "browserfixture.h"
#include "browserrecords.h"

#include "client/component/executiveconnector.h"
#include "client/view/documents/documentbrowsermanager.h"
#include "client/view/documents/documenteditorview.h"
#include "client/view/documents/sessionduration.h"
#include "client/view/keys/documentkeyringview.h"
#include "database/lib/dbtimestamp.h"
#include "gui/itemdata.h"
#include "gui/settings.h"
#include "gui/window/panenotice.h"
#include "network/messagedispatcher.h"

#include "support/modaldriver.h"
#include "support/server/clientsession.h"

#include "deletedocumentreply3.pb.h"
#include "deletedocumentrequest3.pb.h"
#include "deletefolderrequest3.pb.h"
#include "insertdocumentrequest3.pb.h"
#include "insertfolderrequest3.pb.h"
#include "selectdocumentkeyrequest3.pb.h"
#include "selectdocumentreply3.pb.h"
#include "selectdocumentrequest3.pb.h"
#include "selectfolderkeyrequest3.pb.h"
#include "updatedocumentrequest3.pb.h"
#include "updatefolderrequest3.pb.h"

#include "sqlstate.h"
#include "tag.h"

#include <QScreen>
#include <QGuiApplication>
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

#include <algorithm>
#include <functional>

using namespace browsertest;

// Walks down from the home groups to a group, its user and the keys that user lends, checking both
// panes on the way. Ann's home folder 210 ties the steps together: both keys are lent under it,
// and the last request must name it as parent.
TEST_F(BrowserFixture, HomeGroupsListGroupKeysThenUsersThenTheirKeys)
{
    addFriendsWithAnn();
    lendFolder(210, folderKey(211, "Shared", 0x41));
    lendDocument(210, documentKey(212, "Memo", 1));

    DocumentBrowserView* browser = openBrowser();
    clickSide(browser, 1);
    // Row 1 of the side pane is "Home Groups". With nothing selected yet no action is enabled;
    // selecting the group enables opening alone.
    EXPECT_EQ(texts(browser->mainPane()), (QStringList {"Friends"}));
    EXPECT_TRUE(enabledActions(browser).isEmpty());
    selectMain(browser, QStringLiteral("Friends"));
    EXPECT_EQ(enabledActions(browser), (QStringList {"OpenItem"}));

    action(browser, "OpenItem")->trigger();
    settle();
    EXPECT_EQ(texts(browser->mainPane()), (QStringList {"Lee, Ann"}));
    // The user is opened by activating the item rather than by the OpenItem action, so both ways
    // of opening are covered.
    emit browser->mainPane()->itemActivated(browser->mainPane()->item(0));
    settle();
    // Each level opened adds an entry to the side pane below the two fixed ones, so the group and
    // the user now stand in rows 2 and 3.
    EXPECT_EQ(
        texts(browser->sidePane()), (QStringList {"Home Folder", "Home Groups", "Friends", "Lee, Ann"}));
    EXPECT_EQ(texts(browser->mainPane()), (QStringList {"Shared", "Memo"}));
    // The last argument of documentKey, 1 here, marks the key as new, which the pane shows in
    // bold.
    EXPECT_TRUE(mainItem(browser, "Memo")->font().bold());
    // The pane now lists a user's keys, not the contents of a folder, so no current folder id may
    // be reported.
    int current = 0;
    EXPECT_FALSE(browser->currentFolderId(current));

    // received() gives pairs of tag and payload for one opcode. The single folder key listing must
    // ask for keys under folder 210 that are held by the logged-on user, not by Ann.
    const auto folderKeys = received(39);
    ASSERT_EQ(folderKeys.size(), 1u);
    EXPECT_EQ(folderKeys[0].first, common::tag::FolderKeyList);
    const auto request = parsed<qelt::data::SelectFolderKeyRequest>(folderKeys[0].second);
    EXPECT_EQ(request.folder_parent_id(), 210);
    EXPECT_EQ(request.folder_key_user_id(), m_user.user_id());
}

TEST_F(BrowserFixture, OpeningANewDocumentKeyClearsItsBoldInEveryBrowser)
{
    // Opening the user directly skips the way through the groups, so this record needs only the id
    // and the home folder, and Ann need not be in the store.
    qelt::data::User ann;
    ann.set_user_id(21);
    ann.set_user_folder_id(210);
    lendDocument(210, documentKey(212, "Memo", 1));
    DocumentBrowserView* browser = openBrowser();
    browser->openUser(ann);
    settle();
    ASSERT_TRUE(mainItem(browser, "Memo"));
    EXPECT_TRUE(mainItem(browser, "Memo")->font().bold());

    // The key is asked for through the bus; its properties are read directly (tag 1) before its
    // mark is cleared. The cleared mark reaches every browser as news of the update: nothing is
    // read again for it.
    m_server.clearRequests();
    emit browser->mainPane()->itemActivated(mainItem(browser, "Memo"));
    settle();
    std::vector<int> selectTags;
    // The whole sequence of tags is compared, so a further read of the key, for example one made
    // to refresh the list after the update, would fail the test.
    for (const auto& select : received(36))
        selectTags.push_back(select.first);
    EXPECT_EQ(
        selectTags, (std::vector<int> {common::tag::OpenDocument, common::tag::Plain}));
    const auto updates = received(52);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].first, common::tag::UpdateDocumentKey);
    EXPECT_FALSE(mainItem(browser, "Memo")->font().bold());
}

// Both browsers show the same new key, but only one opens it. When the update is refused, the key
// must stay bold in both, and the message must appear only in the status bar of the browser that
// asked.
TEST_F(BrowserFixture, RefusedKeyUpdateLeavesTheKeyNewAndIsToldByTheAsker)
{
    qelt::data::User ann;
    ann.set_user_id(21);
    ann.set_user_folder_id(210);
    lendDocument(210, documentKey(212, "Memo", 1));
    DocumentBrowserView* other = openBrowser();
    other->openUser(ann);
    settle();
    DocumentBrowserView* browser = openBrowser();
    browser->openUser(ann);
    settle();
    // The server can refuse in two ways: a reply with return code 0, or an error pair. Both must
    // leave the mark alone, but they are told in different words.
    for (const bool byErrorPair : {false, true}) {
        SCOPED_TRACE(byErrorPair ? "error pair" : "return code 0");
        if (byErrorPair)
            m_server.scriptNext(52, ServerReply::error(5, 2));
        else
            m_server.refuseNext(52, 0);
        // The key can be opened again in the second round because the first refusal left it new,
        // so another update is sent for the server to refuse.
        emit browser->mainPane()->itemActivated(mainItem(browser, "Memo"));
        settle();
        for (DocumentBrowserView* shownIn : {browser, other})
            EXPECT_TRUE(mainItem(shownIn, "Memo")->font().bold());
        EXPECT_EQ(browser->statusBar()->currentMessage().toStdString(),
            byErrorPair ? "The key of 'Memo' is still marked new. The server refused the request: unknown "
                          "error (error 5, 2)."
                        : "The key of 'Memo' is still marked new. The server did not carry it out.");
        EXPECT_TRUE(other->statusBar()->currentMessage().isEmpty());
        // Without this the message of the first round would still be showing when the second one
        // starts.
        browser->statusBar()->clearMessage();
    }
}

// Listings, documents and keyrings the browser cannot get are told once, with the reason, by the
// browser that asked; a reply that breaks off after its header counts as no reply.
TEST_F(BrowserFixture, FailedListingsAndOpeningsAreToldOnceByTheAsker)
{
    m_store->addDocument(HomeFolderId, "Plan", "the plan", "<p>body</p>");
    const TimeoutScope timeouts(std::chrono::milliseconds(2000), std::chrono::milliseconds(150));
    // Both browsers list the home folder. The other one asks for nothing in the cases below and
    // serves as the witness that a failure does not disturb its list.
    DocumentBrowserView* other = openBrowser();
    clickHomeFolder(other);
    DocumentBrowserView* browser = openBrowser();
    clickHomeFolder(browser);
    const QString noReply = QStringLiteral("No reply was received from the server.");
    const QString listing = QStringLiteral("The list could not be read from the server.");
    auto trigger = [browser](const char* item, const char* name) { return triggerOn(browser, item, name); };
    struct Case
    {
        // One row of the table: fail prepares the server's fault, dialogs queues answers to
        // questions the command asks itself, and run gives the command. The told text and the
        // reason are what the warning box must show as its text and its informative text.
        const char* name;
        std::function<void()> fail;
        std::function<void(ModalDriver&)> dialogs; // the command's own questions
        std::function<void()> run;
        QString told;
        QString reason;
        bool timesOut; // the exchange waits in vain, which the transport notes in the log
        QStringList otherLists = {QStringLiteral("Plan")}; // what the other browser lists after it
    };
    // For commands that ask nothing before they fail, so that the warning is the first box to
    // appear.
    const auto none = [](ModalDriver&) {};
    const Case cases[] = {
        {"home folder without reply", [&] { m_server.setFault(Fault::Silence); }, none,
            [browser] { clickHomeFolder(browser); }, listing, noReply, true},
        // A reply announcing 100 MiB is refused at once, and said to be too large.
        {"home folder too large", [&] { m_server.setFault(Fault::HugeCodeLength, 100 << 20); }, none,
            [browser] { clickHomeFolder(browser); }, listing, "The server's reply was too large.", false},
        {"home folder refused", [&] { m_server.refuseNext(40, *common::sqlstate::pack("42501")); }, none,
            [browser] { clickHomeFolder(browser); }, listing, "You are not allowed to do this.", false},
        {"home groups refused", [&] { m_server.scriptNext(41, ServerReply::error(5, 2)); }, none,
            [browser] { clickSide(browser, 1); }, listing,
            "The server refused the request: unknown error (error 5, 2).", false},
        {"keyring without reply", [&] { m_server.setFault(Fault::Silence); }, none,
            trigger("Plan", "OpenItemKeyring"), "The keyring of 'Plan' could not be opened.", noReply, true},
        {"keyring refused", [&] { m_server.refuseNext(36, *common::sqlstate::pack("42501")); }, none,
            trigger("Plan", "OpenItemKeyring"), "The keyring of 'Plan' could not be opened.",
            "You are not allowed to do this.", false},
        {"reply broken off after its header", [&] { m_server.setFault(Fault::CloseAfterReplyBytes, 80); },
            [](ModalDriver& driver) { driver.next().fill("nameLineEdit", "Projects").press("okButton"); },
            // The request went out: the server may have created the folder.
            [browser] { action(browser, "NewFolder")->trigger(); },
            "The server may or may not have done what you asked.",
            "Your request went out, but no reply came: the change may or may not have been made. The "
            "window reads it back when the server next answers.",
            false},
        // Last: the read that finds the document no more takes its row from every browser.
        {"document gone",
            [&] {
                // The request itself succeeds but the reply carries an empty record, which the
                // browser must take to mean that the document is gone.
                m_server.scriptNext(
                    37, ServerReply::ok(qelt::data::SelectDocumentReply().SerializeAsString()));
            },
            none, trigger("Plan", "OpenItem"), "The document 'Plan' could not be opened.",
            "It no longer exists.", false, QStringList()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a listing that worked, which brings "Plan" back after a case that
        // left the pane without it. This has to come before c.fail(), or the listing would run
        // into the prepared fault itself.
        clickHomeFolder(browser);
        QList<QWidget*> warnedOver;
        ModalDriver driver;
        // Answers are used in the order they are queued, so the command's own dialogs come before
        // the warning. For the new folder case that means the name dialog first, then the box with
        // the Ok button.
        c.dialogs(driver);
        // The parent of the warning box is noted to prove below which browser it belongs to.
        driver.next()
            .run([&](QWidget* box) { warnedOver << box->parentWidget(); })
            .press(QDialogButtonBox::Ok);
        // The capture must begin before the command runs, or the transport's note about a lost
        // reply would be missed.
        talvessa::test::LogCapture log;
        c.fail();
        c.run();
        settle();
        // The fault is lifted before the next round, whose first step needs a server that answers.
        m_server.clearFault();
        // The comparison works both ways: the cases that time out must leave this note, and the
        // others must not.
        EXPECT_EQ(log.contains(QStringLiteral("Message::receiveHeader(): headerCount != m_HeaderLength")),
            c.timesOut);
        EXPECT_TRUE(driver.verify());
        // Stops here if no box was shown, since the checks below read the last entry of the list.
        ASSERT_FALSE(driver.seen().empty());
        EXPECT_EQ(driver.texts().last(), c.told);
        EXPECT_EQ(driver.seen().back().informativeText, c.reason);
        // Comparing the whole list checks two things at once: exactly one warning was shown, and
        // it stood over the browser that asked.
        EXPECT_EQ(warnedOver, QList<QWidget*> {browser});
        EXPECT_EQ(texts(other->mainPane()), c.otherLists);
        // What did not open is no window.
        EXPECT_TRUE(windows<DocumentKeyringView>().isEmpty());
        EXPECT_TRUE(windows<DocumentEditorView>().isEmpty());
        // A listing that failed says so in the pane, which does not look like an empty folder.
        if (c.told == listing) {
            // The pane repeats the reason from the warning box. Only failed listings are checked
            // for it; a keyring or a document that does not open is told in the box alone.
            EXPECT_EQ(panenotice::text(browser->mainPane()),
                QStringLiteral("This could not be read from the server: ") + c.reason);
        }
    }
    // Listed again, the pane shows the folder and no notice.
    clickHomeFolder(browser);
    EXPECT_TRUE(panenotice::text(browser->mainPane()).isEmpty());
}

// Opens a folder key with 5400 seconds, which is 90 minutes and so reads [01:30]. The permissions
// 0x41 include the search; a later test opens a key with 0x01, where the search is disabled, so it
// is the bit 0x40 that allows it.
TEST_F(BrowserFixture, FolderKeyOpensWithItsCountdownAndSearchPermission)
{
    lendDocument(500, documentKey(501, "Lent"));
    DocumentBrowserView* browser = openBrowser();
    browser->openFolderKey(folderKey(500, "Lent folder", 0x41, 5400));
    settle();
    EXPECT_EQ(texts(browser->mainPane()), (QStringList {"Lent"}));
    EXPECT_EQ(browser->sessionDuration()->label()->text(), QStringLiteral("Session Duration [01:30]"));
    EXPECT_TRUE(action(browser, "FolderDocumentSearchItem")->isEnabled());

    // Any other open stops the countdown.
    clickHomeFolder(browser);
    // The home folder has no session limit, so both the label and the running clock of the key
    // must go; a clock left running could still close the browser.
    EXPECT_TRUE(browser->sessionDuration()->label()->text().isEmpty());
    EXPECT_FALSE(browser->sessionDuration()->running());
}

TEST_F(BrowserFixture, FolderKeyThatMayNotBeOpenedLeavesThePaneEmpty)
{
    // The key has permissions and 600 seconds to spend, so its inactive security descriptor is the
    // reason for the refusal.
    qelt::data::FolderKey key = folderKey(500, "Lent folder", 0x41, 600);
    key.mutable_folder_key_security_descriptor()->set_active(0);
    DocumentBrowserView* browser = openBrowser();
    ModalDriver driver;
    // The answer is queued before the key is opened, because the box is modal and would otherwise
    // wait for someone to press Ok.
    driver.next().press(QDialogButtonBox::Ok);
    browser->openFolderKey(key);
    settle();
    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(driver.titles(), QStringList {"Access denied."});
    // The refusal is decided in the client: no folder key listing reaches the server, and the
    // countdown does not start.
    EXPECT_TRUE(received(39).empty());
    EXPECT_FALSE(browser->sessionDuration()->running());
}

// The list of the user's folder keys opens a new browser on a key through the browsers' manager,
// one browser each time, which opens the key it is given.
TEST_F(BrowserFixture, EachFolderKeyOpensInABrowserOfItsOwn)
{
    lendDocument(500, documentKey(501, "First"));
    lendDocument(600, documentKey(601, "Second"));
    // The manager returns no window, so the new browsers are found by comparing the top-level
    // widgets before and after.
    const QWidgetList before = QApplication::topLevelWidgets();
    // The keys differ on purpose: "One" has a time limit but no search permission, "Two" has the
    // search but no limit. If the browsers mixed up their keys, the checks below would show it.
    DocumentBrowserManager::openFolderKey(m_component->windowBus(), folderKey(500, "One", 0x01, 7200));
    DocumentBrowserManager::openFolderKey(m_component->windowBus(), folderKey(600, "Two", 0x41));
    settle();
    QList<DocumentBrowserView*> browsers;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* browser = qobject_cast<DocumentBrowserView*>(widget); browser && !before.contains(widget))
            browsers << browser;
    }
    ASSERT_EQ(browsers.size(), 2);
    // topLevelWidgets() promises no order, so the two are swapped if needed to put "One" first.
    // Row 2 is the key's entry, right after the two fixed ones.
    if (browsers[0]->sidePane()->item(2)->text() == QStringLiteral("Two"))
        browsers.swapItemsAt(0, 1);
    EXPECT_EQ(texts(browsers[0]->sidePane()), (QStringList {"Home Folder", "Home Groups", "One"}));
    EXPECT_EQ(texts(browsers[1]->sidePane()), (QStringList {"Home Folder", "Home Groups", "Two"}));
    EXPECT_EQ(browsers[0]->sidePane()->currentRow(), 2);
    EXPECT_TRUE(browsers[0]->sessionDuration()->running());
    EXPECT_FALSE(browsers[1]->sessionDuration()->running());
    EXPECT_FALSE(action(browsers[0], "FolderDocumentSearchItem")->isEnabled());
    EXPECT_TRUE(action(browsers[1], "FolderDocumentSearchItem")->isEnabled());
    // One listing for each browser, so neither key was opened twice.
    EXPECT_EQ(received(39).size(), 2u);
}

TEST_F(BrowserFixture, KeyringRequestsCarryTheObjectsIdAndName)
{
    const int folder = m_store->addFolder(HomeFolderId, "Reports");
    const int document = m_store->addDocument(HomeFolderId, "Plan");
    DocumentBrowserView* browser = openBrowser();
    clickHomeFolder(browser);
    // The same action is used on a folder and on a document, and must send a different request for
    // each: opcode 39 for the folder's keys and 36 for the document's.
    for (const char* item : {"Reports", "Plan"}) {
        selectMain(browser, QString::fromLatin1(item));
        action(browser, "OpenItemKeyring")->trigger();
        settle();
    }
    const auto folderKeys = received(39);
    ASSERT_EQ(folderKeys.size(), 1u);
    EXPECT_EQ(folderKeys[0].first, common::tag::FolderKeyring);
    // The id must be the one the store gave when the object was added, and the name the one shown
    // in the pane.
    const auto folderRequest = parsed<qelt::data::SelectFolderKeyRequest>(folderKeys[0].second);
    EXPECT_EQ(folderRequest.folder_key_folder_id(), folder);
    EXPECT_EQ(folderRequest.folder_key_folder_name(), "Reports");
    const auto documentKeys = received(36);
    ASSERT_EQ(documentKeys.size(), 1u);
    EXPECT_EQ(documentKeys[0].first, common::tag::DocumentKeyring);
    const auto documentRequest = parsed<qelt::data::SelectDocumentKeyRequest>(documentKeys[0].second);
    EXPECT_EQ(documentRequest.document_key_document_id(), document);
    EXPECT_EQ(documentRequest.document_key_document_name(), "Plan");
    // Keyrings open beside the browser, so its own list must be unchanged.
    EXPECT_EQ(texts(browser->mainPane()), (QStringList {"Reports", "Plan"}));
}

TEST_F(BrowserFixture, ClockTicksCloseTheBrowserWhenItsSessionRunsOut)
{
    DocumentBrowserView* browser = openBrowser();
    // The browser is expected to be deleted, so the raw pointer must not be used after the tick;
    // the QPointer turns null when the object is gone.
    QPointer<DocumentBrowserView> guard(browser);
    browser->openFolderKey(folderKey(500, "Brief", 0x01, 30));
    settle();
    // The label counts hours and minutes, so 30 seconds show as [00:00] with a note that less than
    // an hour is left.
    EXPECT_EQ(browser->sessionDuration()->label()->text(),
        QStringLiteral("Session Duration [00:00], less than an hour left"));
    // One clock event (-3, 1), handed directly to the browser, is enough to end a session of 30
    // seconds, so the test need not wait for real time to pass.
    browser->receiveEvent(-3, 1, std::string());
    // A window that closes by deferred deletion is destroyed only when that event is delivered.
    // The call delivers it at once instead of waiting for the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

namespace {

// Runs the search of the dialog and selects the result rows, in that order.
void searchAndSelect(QWidget* dialog, const std::vector<int>& rows)
{
    // The search is started by its name through the meta-object, so the test needs no access to
    // the dialog's class. A failed assertion below leaves only this helper, not the test that runs
    // it.
    QMetaObject::invokeMethod(dialog, "search");
    // The results are shown once the search's answer came.
    ASSERT_TRUE(talvessa::test::settle());
    auto* results = dialog->findChild<QTableWidget*>(QStringLiteral("resultTableWidget"));
    ASSERT_TRUE(results);
    // In this mode selectRow() adds to the selection; otherwise each row could replace the one
    // before, and only the last would be chosen.
    results->setSelectionMode(QAbstractItemView::MultiSelection);
    for (const int row : rows)
        results->selectRow(row);
}

} // namespace

// Three documents are found and the first and third chosen, so "Beta" shows that a result left
// unselected is not opened.
TEST_F(BrowserFixture, FolderSearchOpensEachChosenDocumentInAnEditor)
{
    const int first = m_store->addDocument(HomeFolderId, "Alpha");
    m_store->addDocument(HomeFolderId, "Beta");
    const int third = m_store->addDocument(HomeFolderId, "Gamma");
    DocumentBrowserView* browser = openBrowser();
    clickHomeFolder(browser);
    m_server.clearRequests();

    {
        // The driver lives only in this block, so it is finished before the one for the cancelled
        // search is made.
        ModalDriver driver;
        driver.next()
            .run([](QWidget* dialog) {
                // Rows count from 0, so 0 and 2 are "Alpha" and "Gamma".
                searchAndSelect(dialog, {0, 2});
            })
            .press(QDialogButtonBox::Ok);
        action(browser, "FolderDocumentSearchItem")->trigger();
        settle();
        EXPECT_TRUE(driver.verify());
    }
    // Each chosen document is opened once; the openings go together and reach the server in
    // either order.
    std::vector<int> opened;
    // Only requests tagged as openings count; others with the same opcode are passed over.
    for (const auto& [tag, payload] : received(37)) {
        if (tag == common::tag::OpenDocument)
            opened.push_back(parsed<qelt::data::SelectDocumentRequest>(payload).document_id());
    }
    // Sorting makes the check independent of the order of arrival. It relies on the store giving
    // "Alpha" a lower id than "Gamma".
    std::sort(opened.begin(), opened.end());
    EXPECT_EQ(opened, (std::vector<int> {first, third}));

    // A cancelled search opens nothing.
    m_server.clearRequests();
    ModalDriver cancel;
    cancel.next().reject();
    action(browser, "FolderDocumentSearchItem")->trigger();
    settle();
    EXPECT_TRUE(cancel.verify());
    EXPECT_TRUE(received(37).empty());
}

TEST_F(BrowserFixture, FolderKeySearchOpensEachChosenDocumentThroughItsKey)
{
    lendDocument(500, documentKey(501, "Lent one"));
    lendDocument(500, documentKey(502, "Lent two"));
    DocumentBrowserView* browser = openBrowser();
    // Puts the key into the side pane by the browser's own signal, without opening it; the click
    // on row 2 then does so.
    emit browser->addFolderKeyShortcutItem(folderKey(500, "Lent folder", 0x41));
    clickSide(browser, 2);
    ASSERT_TRUE(action(browser, "FolderDocumentSearchItem")->isEnabled());
    m_server.clearRequests();

    ModalDriver driver;
    driver.next().run([](QWidget* dialog) { searchAndSelect(dialog, {0, 1}); }).press(QDialogButtonBox::Ok);
    action(browser, "FolderDocumentSearchItem")->trigger();
    settle();
    EXPECT_TRUE(driver.verify());
    // Each through its key, once; the openings go together and reach the server in either order.
    std::vector<int> opened;
    // These openings are looked for under opcode 36, the document keys, and not under 37 as for
    // the user's own documents.
    for (const auto& [tag, payload] : received(36)) {
        if (tag == common::tag::OpenDocument)
            opened.push_back(
                parsed<qelt::data::SelectDocumentKeyRequest>(payload).document_key_document_id());
    }
    std::sort(opened.begin(), opened.end());
    EXPECT_EQ(opened, (std::vector<int> {501, 502}));
}

TEST_F(BrowserFixture, BrowserKeepsItsGeometryAcrossWindows)
{
    DocumentBrowserView* first = openBrowser();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), QSize(800, 600)); // the default 640 x 480 is below the minimum
    first->resize(900, 700);
    // Deleting the window, not merely hiding it, is what this test relies on to have the size
    // written before the settings are read.
    delete first;
    // The size is kept; the next window takes as much of it as its screen holds.
    const QSize area = QGuiApplication::primaryScreen()->availableGeometry().size();
    // The size is stored under the available screen area: on an area of 1920 x 1040 the key is
    // DocumentBrowserView/geometry/1920x1040/size. Each screen size so keeps its own value.
    EXPECT_EQ(Settings()
                  .value(QStringLiteral("DocumentBrowserView/geometry/%1x%2/size")
                             .arg(area.width())
                             .arg(area.height()))
                  .toSize(),
        QSize(900, 700));
    DocumentBrowserView* second = openBrowser();
    ASSERT_TRUE(second);
    // The expected size is worked out so that the test passes on small screens too. With an area
    // of 1024 x 680, 900 x 700 becomes 900 x 680; with a height of 560, the minimum raises it
    // again to 600.
    EXPECT_EQ(second->size(), QSize(900, 700).boundedTo(area).expandedTo(second->minimumSize()));
}
