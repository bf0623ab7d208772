// Every window, and every control of it that writes to the server, in one table over what keeps
// a control from writing: the record it acts on was deleted, the session ended, nothing is
// selected for it to act on.
//
// A window that writes one record, with a change of the user's in it, once it can write no more
// (its record was deleted and the user kept it open, or its session ended and it was kept with
// the change): every control that would write is off, and stays off whatever the user does next
// in the window (gives the editor the focus again, selects a key, runs a dialog of the window's);
// the window says why. A write that a path still reaches (Send, Discard) says why too, and sends
// nothing. A window that lists records (the browsers, the console) offers nothing that acts on a
// record that went or on no record at all, and nothing at all once its session ended.

#include "scenariofixture.h"

#include "client/component/buscodes.h"
#include "client/view/documents/documentbrowserview.h"
#include "client/view/documents/documenteditorview.h"
#include "client/view/documents/mainpanelistwidget.h"
#include "client/view/documents/urldockwidget.h"
#include "client/view/documents/urllistwidget.h"
#include "client/view/keys/documentkeyringview.h"
#include "client/view/keys/folderkeyringview.h"
#include "client/view/messages/messagebrowsersidepanetreewidget.h"
#include "client/view/messages/messageeditorview.h"
#include "client/view/messages/messagereaderview.h"
#include "client/view/usergroups/usergroupbrowserview.h"
#include "gui/window/abstractmainwindow.h"
#include "gui/window/recordgone.h"

#include "support/modaldriver.h"
#include "support/records/messages.h"
#include "support/records/securitydescriptors.h"
#include "support/timeoutfactor.h"
#include "support/waituntil.h"

#include "document3.pb.h"
#include "documentwebpage3.pb.h"
#include "message3.pb.h"
#include "opcode.h"
#include "selectdocumentrequest3.pb.h"
#include "tag.h"

#include <QAbstractButton>
#include <QAction>
#include <QDockWidget>
#include <QListWidget>
#include <QLabel>
#include <QStatusTipEvent>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace talvessa::test {

namespace {

namespace op = common::opcode;

enum class Kind {
    // Windows of one record, which the user may keep open with his change once it can be saved
    // no more.
    DocumentEditor,
    MessageEditor,
    DocumentKeyring,
    FolderKeyring,
    // A window of one record with nothing to keep: it learns that it can write no more.
    MessageReader,
    // Windows that list records.
    DocumentBrowser,
    MessageBrowser,
    UserGroupBrowser,
    Console,
};

// What keeps the window's controls from writing.
enum class Block {
    RecordDeleted, // the record was deleted (a window of one record: the user kept it open)
    SessionEnded, // the session ended (a window of one record: it was kept with its change)
    NothingSelected, // nothing is selected for the controls that act on a selection
};

struct WriteCase
{
    const char* name;
    Kind kind;
    Block block;
};

void PrintTo(const WriteCase& c, std::ostream* os)
{
    *os << c.name;
}

// The object names of the window's controls that write to the server.
std::vector<const char*> writeControls(Kind kind)
{
    switch (kind) {
    case Kind::DocumentEditor:
        return {"Save", "addButton", "editButton", "removeButton"};
    case Kind::MessageEditor:
        return {"Save", "AttachDocument", "VerifyDocumentKeys", "Send", "Discard", "To", "Cc", "Bcc",
            "Subject", "AddDocument", "RemoveDocument", "VerifyDocuments"};
    case Kind::DocumentKeyring:
        return {"New", "Save", "SaveAll", "SetRevision", "SetActiveHours", "SetSessionDuration",
            "SetExpirationDate", "SetPasscode", "Delete"};
    case Kind::FolderKeyring:
        return {"New", "Save", "SaveAll", "SetActiveHours", "SetSessionDuration", "SetExpirationDate",
            "SetPasscode", "Delete"};
    case Kind::MessageReader:
        return {"ReplyTo", "ReplyToAll", "ForwardTo"};
    case Kind::DocumentBrowser:
        return {"NewFolder", "NewDocument", "DeleteItem", "RenameItem", "RedescribeItem"};
    case Kind::MessageBrowser:
        return {"NewMessageFolder", "NewMessage", "Save", "SaveAll", "EditMessageFolder",
            "DeleteMessageFolder", "EditMessage", "DeleteMessage"};
    case Kind::UserGroupBrowser:
        return {"NewUserGroup", "EditUserGroup", "DeleteUserGroup", "NewUser", "DeleteUser"};
    case Kind::Console:
        return {"RestoreDocument", "ResetPassword"};
    }
    return {};
}

// Those of them that act on what is selected (or on the record shown in the list windows), which
// the case's block turns off; the others stay as they were.
std::vector<const char*> blockedControls(Kind kind, Block block)
{
    if (block == Block::SessionEnded)
        return writeControls(kind);
    switch (kind) {
    case Kind::DocumentEditor:
        return block == Block::NothingSelected ? std::vector<const char*> {"editButton", "removeButton"}
                                               : writeControls(kind);
    case Kind::DocumentBrowser:
        // The folder shown went: nothing is made in it, nothing of it is acted on.
        return block == Block::NothingSelected
            ? std::vector<const char*> {"DeleteItem", "RenameItem", "RedescribeItem"}
            : writeControls(kind);
    case Kind::MessageBrowser:
        return {"Save", "EditMessage", "DeleteMessage"};
    case Kind::UserGroupBrowser:
        return block == Block::NothingSelected
            ? std::vector<const char*> {"DeleteUser"}
            : std::vector<const char*> {"EditUserGroup", "DeleteUserGroup", "NewUser", "DeleteUser"};
    default:
        return writeControls(kind);
    }
}

// Those that the window offers before the case's block, in the state the case opens it in: all
// of them but, in the message browser, those that act on a message folder (none is selected).
bool offeredBefore(Kind kind, const char* name)
{
    const std::string control(name);
    return control != "Send"
        && !(kind == Kind::MessageBrowser
            && (control == "EditMessageFolder" || control == "DeleteMessageFolder"));
}

const WriteCase writeCases[] = {
    {"DocumentEditorRecordDeleted", Kind::DocumentEditor, Block::RecordDeleted},
    {"DocumentEditorSessionEnded", Kind::DocumentEditor, Block::SessionEnded},
    {"DocumentEditorNothingSelected", Kind::DocumentEditor, Block::NothingSelected},
    {"MessageEditorRecordDeleted", Kind::MessageEditor, Block::RecordDeleted},
    {"MessageEditorSessionEnded", Kind::MessageEditor, Block::SessionEnded},
    {"DocumentKeyringRecordDeleted", Kind::DocumentKeyring, Block::RecordDeleted},
    {"DocumentKeyringSessionEnded", Kind::DocumentKeyring, Block::SessionEnded},
    {"FolderKeyringRecordDeleted", Kind::FolderKeyring, Block::RecordDeleted},
    {"FolderKeyringSessionEnded", Kind::FolderKeyring, Block::SessionEnded},
    {"MessageReaderRecordDeleted", Kind::MessageReader, Block::RecordDeleted},
    {"MessageReaderSessionEnded", Kind::MessageReader, Block::SessionEnded},
    {"DocumentBrowserRecordDeleted", Kind::DocumentBrowser, Block::RecordDeleted},
    {"DocumentBrowserSessionEnded", Kind::DocumentBrowser, Block::SessionEnded},
    {"DocumentBrowserNothingSelected", Kind::DocumentBrowser, Block::NothingSelected},
    {"MessageBrowserRecordDeleted", Kind::MessageBrowser, Block::RecordDeleted},
    {"MessageBrowserSessionEnded", Kind::MessageBrowser, Block::SessionEnded},
    {"MessageBrowserNothingSelected", Kind::MessageBrowser, Block::NothingSelected},
    {"UserGroupBrowserRecordDeleted", Kind::UserGroupBrowser, Block::RecordDeleted},
    {"UserGroupBrowserSessionEnded", Kind::UserGroupBrowser, Block::SessionEnded},
    {"UserGroupBrowserNothingSelected", Kind::UserGroupBrowser, Block::NothingSelected},
    {"ConsoleSessionEnded", Kind::Console, Block::SessionEnded},
};

bool keptWithChange(Kind kind)
{
    return kind == Kind::DocumentEditor || kind == Kind::MessageEditor || kind == Kind::DocumentKeyring
        || kind == Kind::FolderKeyring;
}

class WriteActions : public ScenarioFixture, public ::testing::WithParamInterface<WriteCase>
{
public:
    // The window of the kind, with a change of the user's in it.
    AbstractMainWindow* openModified(Kind kind)
    {
        switch (kind) {
        case Kind::DocumentEditor:
            return openEditorWithAWebPage();
        case Kind::MessageEditor:
            return openPlans(true);
        case Kind::DocumentKeyring:
        case Kind::FolderKeyring:
            return openKeyring(kind == Kind::DocumentKeyring, true);
        default:
            return nullptr;
        }
    }

    // The editor of a document with a web page, changed, its web pages listed and the page
    // selected.
    AbstractMainWindow* openEditorWithAWebPage()
    {
        int id = 0;
        DocumentEditorView* editor = openDocument("Memo", "<p>Agenda</p>", true, &id);
        if (!editor)
            return nullptr;
        qelt::data::DocumentWebpage page;
        page.set_document_webpage_document_id(id);
        page.set_document_webpage_url("https://example.com/memo");
        page.set_document_webpage_description("The memo");
        store().addWebpage(page);
        editor->urlDockWidget()->toggleViewAction()->trigger();
        // The web pages are listed once their listing's answer has come.
        settle();
        QListWidget* urls = editor->urlDockWidget()->urlListWidget();
        if (urls->count() != 1)
            return nullptr;
        urls->setCurrentItem(urls->item(0));
        return editor;
    }

    // A window that lists records, with a record of the user's selected for its controls to act
    // on; what the case deletes goes to the gone record.
    AbstractMainWindow* openListing(Kind kind, GoneRecord* shown)
    {
        switch (kind) {
        case Kind::MessageReader: {
            int lunch = 0;
            MessageReaderView* reader = openLunch(&lunch);
            *shown = GoneRecord::receivedMessage(lunch, m_user.user_id());
            return reader;
        }
        case Kind::DocumentBrowser: {
            // The folder "Trips" open, its document "Memo" selected.
            const int trips = store().addFolder(m_user.user_folder_id(), "Trips");
            store().addDocument(trips, "Memo");
            const QList<DocumentBrowserView*> browsers = request<DocumentBrowserView>(-26, 1, std::string());
            if (browsers.size() != 1)
                return nullptr;
            DocumentBrowserView* browser = browsers.first();
            clickFirstPlace(browser->sidePane());
            QListWidgetItem* folder = item(browser->mainPane(), QStringLiteral("Trips"));
            if (!folder)
                return nullptr;
            emit browser->mainPane()->itemActivated(folder);
            settle();
            QListWidgetItem* memo = item(browser->mainPane(), QStringLiteral("Memo"));
            if (!memo)
                return nullptr;
            browser->mainPane()->setCurrentItem(memo);
            memo->setSelected(true);
            *shown = GoneRecord::folder(trips);
            return browser;
        }
        case Kind::MessageBrowser: {
            // The message "Plans" current, with a permission changed and not saved.
            int plans = 0;
            AbstractMainWindow* browser = openPlansWithAPermissionChanged(&plans);
            *shown = GoneRecord::message(plans);
            return browser;
        }
        case Kind::UserGroupBrowser: {
            // The user's group "Hikers" with the other user in it, the group and the member selected.
            const qelt::data::UserGroup hikers = store().addUserGroup(m_user.user_id(), "Hikers");
            store().addMember(hikers.user_group_group_id(), m_other.user_id());
            const QList<UserGroupBrowserView*> browsers
                = request<UserGroupBrowserView>(-31, 1, std::string());
            if (browsers.size() != 1)
                return nullptr;
            auto* members = browsers.first()->findChild<QListWidget*>();
            if (!members || members->count() == 0)
                return nullptr;
            members->setCurrentRow(0);
            *shown = GoneRecord::userGroup(hikers.user_group_group_id());
            return browsers.first();
        }
        case Kind::Console:
            return console();
        default:
            return nullptr;
        }
    }

    // What the user does next in the window, which once turned its writes back on: the focus
    // goes to another pane and back to the editor; a keyring's key is selected anew.
    static void pokeAt(AbstractMainWindow* window)
    {
        activate(window);
        if (auto* keys = window->findChild<QTreeWidget*>(); keys && keys->topLevelItemCount() > 0) {
            keys->setCurrentItem(nullptr);
            QTest::mouseClick(
                keys->viewport(), Qt::LeftButton, {}, keys->visualItemRect(keys->topLevelItem(0)).center());
            keys->setCurrentItem(keys->topLevelItem(0));
            return;
        }
        const QList<QTextEdit*> panes = window->findChildren<QTextEdit*>();
        for (QTextEdit* pane : panes) {
            pane->setFocus(Qt::MouseFocusReason);
            QCoreApplication::processEvents();
        }
        if (!panes.isEmpty())
            panes.first()->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
    }

    // Whether the control of that name (an action or a button) is offered.
    static bool offered(QWidget* window, const char* name)
    {
        if (auto* action = window->findChild<QAction*>(QLatin1String(name)))
            return action->isEnabled();
        if (auto* button = window->findChild<QAbstractButton*>(QLatin1String(name)))
            return button->isEnabled();
        ADD_FAILURE() << "no control " << name;
        return true;
    }

    // The window made to act on nothing: the selection it acts on cleared, or (the message
    // browser) a folder without messages shown.
    void selectNothing(Kind kind, AbstractMainWindow* window)
    {
        switch (kind) {
        case Kind::DocumentEditor: {
            QListWidget* urls = static_cast<DocumentEditorView*>(window)->urlDockWidget()->urlListWidget();
            urls->clearSelection();
            urls->setCurrentItem(nullptr);
            break;
        }
        case Kind::DocumentBrowser: {
            QListWidget* list = static_cast<DocumentBrowserView*>(window)->mainPane();
            list->clearSelection();
            list->setCurrentItem(nullptr);
            break;
        }
        case Kind::MessageBrowser: {
            auto* folders = window->findChild<MessageBrowserSidePaneTreeWidget*>();
            click(folders, messageFolderItem(window, QStringLiteral("Trips")));
            break;
        }
        case Kind::UserGroupBrowser: {
            auto* members = window->findChild<QListWidget*>();
            members->clearSelection();
            members->setCurrentItem(nullptr);
            break;
        }
        default:
            break;
        }
        QCoreApplication::processEvents();
    }
};

TEST_P(WriteActions, NothingThatWritesIsOfferedAgainAndTheWindowSaysWhy)
{
    const WriteCase& c = GetParam();
    GoneRecord shown;
    const QPointer<AbstractMainWindow> window
        = keptWithChange(c.kind) ? openModified(c.kind) : openListing(c.kind, &shown);
    ASSERT_TRUE(window);
    activate(window);
    const std::vector<const char*> blocked = blockedControls(c.kind, c.block);
    // Offered while the window can write (a key is current, the text was changed, a record is
    // selected).
    for (const char* name : blocked) {
        if (offeredBefore(c.kind, name)) {
            EXPECT_TRUE(offered(window, name)) << name;
        }
    }

    ModalDriver driver;
    if (keptWithChange(c.kind)) {
        // The pointer rests on a tool button as the window learns it can no longer write (the
        // user pressed Save): its status tip is on the status bar, and goes when the pointer
        // leaves.
        QStatusTipEvent tip(QStringLiteral("Save the changes"));
        QCoreApplication::sendEvent(window, &tip);
        if (c.block == Block::RecordDeleted) {
            driver.next().press(QDialogButtonBox::Cancel);
            window->closeDeleted();
        } else if (c.block == Block::SessionEnded) {
            ASSERT_TRUE(window->leaveEndedSession());
        } else {
            selectNothing(c.kind, window);
        }
        QCoreApplication::processEvents();
        ASSERT_TRUE(window && window->isVisible());
        QStatusTipEvent left {QString()};
        QCoreApplication::sendEvent(window, &left);
        pokeAt(window);
    } else if (c.block == Block::NothingSelected) {
        // Another folder shown: the browser asks about the permission changed first, kept here.
        if (c.kind == Kind::MessageBrowser)
            driver.next().press(QDialogButtonBox::No);
        selectNothing(c.kind, window);
    } else if (c.kind == Kind::MessageReader && c.block == Block::RecordDeleted) {
        // Nothing to keep: the reader learns that it can write no more, and goes.
        window->markDeleted();
    } else if (c.block == Block::RecordDeleted) {
        // The whole client learns it, as from a delete in another window.
        console()->announceGone(shown);
        QCoreApplication::processEvents();
    } else if (c.kind == Kind::Console) {
        // The server ended the session: the console says so and offers a logon, declined here.
        driver.next().press(QDialogButtonBox::Ok);
        driver.next().press(QStringLiteral("cancelPushButton"));
        console()->receiveEvent(bus::SessionEndedEvent);
    } else {
        // A window with nothing unsaved closes: until it has gone it offers nothing.
        window->leaveEndedSession();
    }

    ASSERT_TRUE(window);
    for (const char* name : blocked)
        EXPECT_FALSE(offered(window, name)) << name;
    if (c.kind == Kind::Console) {
        EXPECT_TRUE(driver.waitForAnswers(scaledMs(10000)));
    }
    EXPECT_TRUE(driver.verify());
    if (!keptWithChange(c.kind) || c.block == Block::NothingSelected)
        return;
    const QLabel* state
        = window->findChild<QLabel*>(c.block == Block::RecordDeleted ? QStringLiteral("recordDeletedState")
                                                                     : QStringLiteral("sessionEndedState"));
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->isVisible());
    EXPECT_EQ(state->text(), window->whyNotWritable());
    EXPECT_FALSE(state->text().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(EveryWindowThatWrites, WriteActions, ::testing::ValuesIn(writeCases),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

// The message editor of a message deleted meanwhile, kept open by the user to copy his text: its
// Save stays off when the editor takes the focus again, and Send, which saves first, says why it
// cannot and sends nothing.
TEST_F(WriteActions, ADeletedMessagesEditorOffersNoSaveAfterTheFocusAndSendSaysWhy)
{
    const QPointer<AbstractMainWindow> window = openModified(Kind::MessageEditor);
    ASSERT_TRUE(window);
    auto* editor = static_cast<MessageEditorView*>(window.data());
    ModalDriver driver;
    driver.next().press(QDialogButtonBox::Cancel);
    window->closeDeleted();
    ASSERT_TRUE(driver.verify());

    // The chain pane, then the body, as a click gives them the focus.
    pokeAt(window);
    EXPECT_FALSE(offered(window, "Save"));
    EXPECT_TRUE(editor->getEditor()->document()->isModified());
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Plans*")));

    // A Save that is reached all the same says why, over the window, and asks nothing of the
    // server.
    m_server.clearRequests();
    driver.next().press(QDialogButtonBox::Ok);
    QMetaObject::invokeMethod(editor, "send");
    EXPECT_TRUE(driver.verify());
    ASSERT_EQ(driver.seen().size(), 2u);
    EXPECT_EQ(driver.seen()[1].text, window->whyNotWritable());
    EXPECT_EQ(driver.seen()[1].window, window.data());
    EXPECT_TRUE(m_server.requests().empty());
    EXPECT_TRUE(window && window->isVisible());
}

// The document editor offers Save for something to save: not after the text was saved, whatever
// takes the focus then. (The message editor's Save stamps the message's modification date even
// when the body is as it was: it stays offered.)
TEST_F(WriteActions, TheDocumentEditorOffersSaveWhileItsTextIsChanged)
{
    const QPointer<AbstractMainWindow> window = openModified(Kind::DocumentEditor);
    ASSERT_TRUE(window);
    EXPECT_TRUE(offered(window, "Save"));
    clickTool(window, "Save");
    EXPECT_TRUE(waitUntil([&] { return !offered(window, "Save"); }));
    pokeAt(window);
    EXPECT_FALSE(offered(window, "Save"));
    auto* editor = static_cast<DocumentEditorView*>(window.data());
    QTest::keyClicks(editor->getEditor(), QStringLiteral("More "));
    EXPECT_TRUE(offered(window, "Save"));
}

// A keyring with no key to act on offers nothing that would act on one: Save, Revert, Delete and
// the set-property actions wait for a key to be selected.
TEST_F(WriteActions, AKeyringOffersWhatActsOnAKeyOnlyWithAKeySelected)
{
    const QPointer<AbstractMainWindow> window = openKeyring(true, false, nullptr, false);
    ASSERT_TRUE(window);
    EXPECT_TRUE(offered(window, "New"));
    for (const char* name : {"Save", "SaveAll", "Revert", "RevertAll", "SetRevision", "SetActiveHours",
             "SetSessionDuration", "SetExpirationDate", "SetPasscode", "Delete"})
        EXPECT_FALSE(offered(window, name)) << name;
}

} // namespace

} // namespace talvessa::test
