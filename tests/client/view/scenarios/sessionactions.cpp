/*
 * Builds the tables of user actions that session scenarios run, and the fixture methods that
 * prepare and check them. An action's open callback fills the store and returns a window, start
 * makes the click or key press without waiting, done tells whether the result has arrived, and
 * heldAtCancel picks requests by operation or payload. Where leftAtCancel is set, it checks what
 * windows and store hold after a Cancel. The callbacks get the fixture as an argument and capture
 * no test's state, so the tables are built once and shared. Record ids noted while opening, such
 * as that of "Lunch", are what the later checks look up.
 */
#include "sessionactions.h"

#include "client/view/documents/documentbrowserview.h"
#include "client/view/documents/documenteditorview.h"
#include "client/view/keys/documentkeyringview.h"
#include "client/view/messages/messagebrowsermainpanetreewidget.h"
#include "client/view/messages/messagebrowsersidepanetreewidget.h"
#include "client/view/messages/messagebrowserview.h"
#include "client/view/messages/messageeditorview.h"
#include "client/view/messages/messagereaderview.h"

#include "core/proxy/messageflags.h"
#include "gui/itemdata.h"
#include "gui/window/abstractmainwindow.h"
#include "gui/window/panenotice.h"

#include "support/records/messages.h"
#include "support/waituntil.h"

#include "message3.pb.h"
#include "opcode.h"
#include "selectmessageuserrequest3.pb.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidgetItem>

#include <algorithm>

#include <optional>
#include <ostream>
#include <string>

namespace talvessa::test {

namespace {

namespace op = common::opcode;

// The messages of this user's to the other one besides "Plans"'s editor: more rows than the list
// reads the names of at once.
constexpr int SentMessages = 7;

// Numbers start at 1 in messageBrowser, so the subjects run from "Note 1" to "Note 7" and none
// equals "Lunch", by which the received message is found.
QString sentSubject(int index)
{
    return QStringLiteral("Note %1").arg(index);
}

// The subject of the one message received. lunchOpenedAndRead compares with its own literal
// "Lunch", so a change here has to be made there too.
QString lunch()
{
    return QStringLiteral("Lunch");
}

// The user's one message folder, which a listing of his messages lists first.
QString projects()
{
    return QStringLiteral("Projects");
}

// Gives null both for no browser and for a browser without the list, so the checks can pass on a
// window that may be gone and test one pointer.
MessageBrowserMainPaneTreeWidget* messageList(const AbstractMainWindow* browser)
{
    return browser ? browser->findChild<MessageBrowserMainPaneTreeWidget*>() : nullptr;
}

// A click on the root of the message browser's folders, as the user makes it; nothing waits.
void clickMessages(AbstractMainWindow* browser)
{
    auto* folders = browser->findChild<MessageBrowserSidePaneTreeWidget*>();
    // The rectangle is in the viewport's coordinates, which is why the click below goes to the
    // viewport and not to the tree itself.
    const QRect rect = folders->visualItemRect(folders->getRootItem());
    // The click lands 50 pixels into the item, or at its middle when that comes sooner: an item
    // from 0 to 199 is clicked at x = 50, one from 0 to 59 at x = 29. So it stays within a narrow
    // item.
    QTest::mouseClick(folders->viewport(), Qt::LeftButton, {},
        QPoint(qMin(rect.left() + 50, rect.center().x()), rect.center().y()));
}

// Whether the request reads whom a message went to (a row's names, a page's addressees), rather
// than lists the messages a user received.
bool readsNames(const ServerRequest& request)
{
    // The operation alone doesn't decide: the same one serves both kinds of read, so the payload
    // has to be parsed as well.
    if (request.majorOpcode != op::SelectMessageUser)
        return false;
    qelt::data::SelectMessageUserRequest select;
    // A message id that was not set reads as 0, which marks the listing of a user's received
    // messages. A payload that doesn't parse counts as no names read.
    return select.ParseFromString(request.payload) && select.message_user_message_id() != 0;
}

// The requests of the operations given.
std::function<bool(const ServerRequest&)> requestsOf(std::vector<common::Opcode> opcodes)
{
    // The list is moved into the returned function, which therefore stays usable in the static
    // tables long after the braced argument is gone.
    return [opcodes = std::move(opcodes)](const ServerRequest& request) {
        return std::find(opcodes.begin(), opcodes.end(), request.majorOpcode) != opcodes.end();
    };
}

// The home folder's rows of the document browser, clicked open as the user opens it; whether both
// "Reports" and "Plan" are listed then.
bool listHome(AbstractMainWindow* browser)
{
    // The cast is unchecked: the caller must pass a window that documentBrowser opened.
    auto* documents = static_cast<DocumentBrowserView*>(browser);
    QListWidget* side = documents->sidePane();
    // The home folder is taken to be the first row of the side pane; nothing here looks at its
    // name.
    QTest::mouseClick(side->viewport(), Qt::LeftButton, {}, side->visualItemRect(side->item(0)).center());
    QListWidget* main = documents->mainPane();
    // Waits for both names, as one is a folder and the other a document. When both are listed
    // already, the condition holds from the start and the click's own replies are not waited for.
    return waitUntil([main] {
        return !main->findItems(QStringLiteral("Reports"), Qt::MatchExactly).isEmpty()
            && !main->findItems(QStringLiteral("Plan"), Qt::MatchExactly).isEmpty();
    });
}

// "Plan" made the current row of the document browser's list, which has the keyboard.
QListWidget* focusPlan(AbstractMainWindow* browser)
{
    // Requires "Plan" to be listed. Without it value(0) gives null, the list is left with no
    // current row, and a caller that reads currentItem() would dereference null. The actions that
    // use this list the home folder in open first.
    QListWidget* main = static_cast<DocumentBrowserView*>(browser)->mainPane();
    main->setFocus();
    main->setCurrentItem(main->findItems(QStringLiteral("Plan"), Qt::MatchExactly).value(0));
    return main;
}

} // namespace

// Stores one folder, one received message and seven sent ones, then opens the browser, so the
// records are there before anything is listed. Call it once per test: a second call stores the
// records again, and the checks expect exactly 8 rows and one folder. Null means that not exactly
// one browser opened or, when asked for, that the list was not complete.
AbstractMainWindow* SessionActionFixture::messageBrowser(bool listed)
{
    store().addMessageFolder(0, m_user.user_id(), m_user.user_message_folder_id(), projects().toStdString());
    const qelt::data::Message received = store().addMessage(messageOf(m_other, lunch().toStdString()));
    // Kept for lunchOpenedAndRead and lunchLeftUnopened, which look up the user's copy by this id.
    m_lunchId = received.message_id();
    // The copy starts unread, so that a cleared mark can later prove the message was opened, and a
    // mark still set that it was not.
    store().addRecipient(received.message_id(), m_user.user_id(), qelt::data::Message::TO,
        messageflags::UnreadBit, m_user.user_message_folder_id());
    for (int index = 1; index <= SentMessages; ++index) {
        const qelt::data::Message sent = store().addMessage(messageOf(m_user, sentSubject(index).toStdString()));
        // Each sent message gets an addressee because messagesListed waits for a name in every
        // row's To column.
        store().addRecipient(sent.message_id(), m_other.user_id(), qelt::data::Message::TO);
    }
    const QList<MessageBrowserView*> browsers = request<MessageBrowserView>(-29, 1, std::string());
    if (browsers.size() != 1)
        return nullptr;
    MessageBrowserView* browser = browsers.first();
    if (listed) {
        auto* folders = browser->findChild<MessageBrowserSidePaneTreeWidget*>();
        click(folders, folders->getRootItem());
        // Checked once, with no waiting here: the rows and their names must all be in when click
        // returns, or the caller gets null.
        if (!messagesListed(browser))
            return nullptr;
    }
    return browser;
}

// Opens the browser with nothing clicked, so neither "Reports" nor "Plan" is listed yet.
// folderLeftUnlisted relies on that, while listHome brings the rows in for actions that need them.
AbstractMainWindow* SessionActionFixture::documentBrowser()
{
    store().addFolder(m_user.user_folder_id(), "Reports");
    store().addDocument(m_user.user_folder_id(), "Plan");
    const QList<DocumentBrowserView*> browsers = request<DocumentBrowserView>(-26, 1, std::string());
    return browsers.size() == 1 ? browsers.first() : nullptr;
}

// The body stored at first has no "Risks"; only the typing adds it, so documentSaved can tell the
// saved text from the old one.
AbstractMainWindow* SessionActionFixture::typedDocument()
{
    return openDocument("Plan", "<p>Steps</p>", true);
}

AbstractMainWindow* SessionActionFixture::typedMessage()
{
    // The id goes to m_plansId, by which messageSent finds the message, so messageSent has a
    // meaning only after this call.
    return openPlans(true, &m_plansId);
}

// Complete means 8 rows, the 7 notes and "Lunch", each with its To column filled. The count alone
// would not do, since the names come after the rows; messagesShown is the check that leaves the
// names out.
bool SessionActionFixture::messagesListed(const AbstractMainWindow* browser) const
{
    const MessageBrowserMainPaneTreeWidget* list = messageList(browser);
    if (!list || list->topLevelItemCount() != SentMessages + 1)
        return false;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        if (list->topLevelItem(row)->text(MessageBrowserMainPaneTreeWidget::ToColumn).isEmpty())
            return false;
    }
    return true;
}

// Needs both sides: the store's copy without its unread mark, and a visible reader that shows whom
// the message went to. A reader whose addressees have not come yet makes this false.
bool SessionActionFixture::lunchOpenedAndRead() const
{
    // Goes through m_server because the fixture's store() is not const and can't be called from a
    // const method.
    const std::optional<Store::Recipient> copy = m_server.store().recipient(m_lunchId, m_user.user_id());
    if (!copy || messageflags::HasUnreadMark(copy->properties))
        return false;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* reader = qobject_cast<MessageReaderView*>(widget);
        // Other top-level windows are passed over, and so are hidden readers and those of other
        // messages.
        if (!reader || !reader->isVisible() || reader->getMessage().message_subject() != "Lunch")
            continue;
        const QTextEdit* shown = reader->findChild<QTextEdit*>();
        if (!shown)
            return false;
        for (const QString& line : shown->toPlainText().split(QLatin1Char('\n'))) {
            // "To: " is 4 characters long, so a bare label fails and "To: jdoe", with 8, passes.
            // The first such line decides.
            if (line.startsWith(QStringLiteral("To: ")))
                return line.size() > 4;
        }
    }
    return false;
}

// Finds the document by its name, as no id is kept for it, and looks for the typed word in the
// stored body. It says nothing about the editor, whose modified state the Save action checks
// itself.
bool SessionActionFixture::documentSaved() const
{
    return m_server.store().document(m_server.store().documentNamed("Plan")).document_body().find("Risks")
        != std::string::npos;
}

bool SessionActionFixture::messageSent() const
{
    // No message under the id gives an empty optional, which counts as not sent.
    const std::optional<qelt::data::Message> plans = m_server.store().message(m_plansId);
    return plans && plans->message_body().find("Risks") != std::string::npos;
}

// Passes when the window still shows, its status bar has exactly the cancel text, and no pane has
// a notice over it. The checks go in that order and the first that fails supplies the explanation.
testing::AssertionResult SessionActionFixture::toldCancelled(const AbstractMainWindow* window) const
{
    if (!window || !window->isVisible())
        return testing::AssertionFailure() << "the window is gone";
    const QString told = window->statusBar()->currentMessage();
    if (told != QStringLiteral("The action was cancelled."))
        return testing::AssertionFailure() << "the status bar says: " << told.toStdString();
    // findChildren searches the whole tree of children, so nested lists, trees and text panes are
    // covered too.
    for (const QAbstractScrollArea* pane : window->findChildren<QAbstractScrollArea*>()) {
        if (const QString notice = panenotice::text(pane); !notice.isEmpty())
            return testing::AssertionFailure() << "over a pane: " << notice.toStdString();
    }
    return testing::AssertionSuccess();
}

// Expects "Projects" as the only entry below the root; the root item itself is not counted.
testing::AssertionResult SessionActionFixture::foldersListed(const AbstractMainWindow* browser) const
{
    auto* folders = browser ? browser->findChild<MessageBrowserSidePaneTreeWidget*>() : nullptr;
    if (!folders)
        return testing::AssertionFailure() << "the browser is gone";
    QTreeWidgetItem* root = folders->getRootItem();
    if (root->childCount() != 1 || root->child(0)->text(0) != projects())
        return testing::AssertionFailure() << "the folders show " << root->childCount() << " entries";
    return testing::AssertionSuccess();
}

// Tests the number of rows and that no notice lies over them, but not the To column, so it also
// holds while the names are still out. That is what the "MessageListNames" action needs. A count
// of -1 in the failure stands for no list at all.
testing::AssertionResult SessionActionFixture::messagesShown(const AbstractMainWindow* browser) const
{
    const MessageBrowserMainPaneTreeWidget* list = messageList(browser);
    if (!list || list->topLevelItemCount() != SentMessages + 1)
        return testing::AssertionFailure() << "rows: " << (list ? list->topLevelItemCount() : -1);
    const QString notice = panenotice::text(list);
    if (!notice.isEmpty())
        return testing::AssertionFailure() << "over the rows: " << notice.toStdString();
    return testing::AssertionSuccess();
}

// Looks at windows, rows, store and requests in turn. The unread mark in the store alone would not
// show that an update had been asked for, hence the count at the end.
testing::AssertionResult SessionActionFixture::lunchLeftUnopened(const AbstractMainWindow* browser) const
{
    if (!windows<MessageReaderView>().isEmpty())
        return testing::AssertionFailure() << "a reader shows";
    if (!browser || !browser->isVisible() || !messageRow(browser, lunch()))
        return testing::AssertionFailure() << "the browser no longer lists \"Lunch\"";
    const std::optional<Store::Recipient> copy = m_server.store().recipient(m_lunchId, m_user.user_id());
    if (!copy || !messageflags::HasUnreadMark(copy->properties))
        return testing::AssertionFailure() << "the store holds \"Lunch\" read";
    // Compared with 0 and not with an earlier count, so nothing before the Cancel may have sent
    // this operation either.
    if (receivedCount(op::UpdateMessageUser) != 0)
        return testing::AssertionFailure() << "a mark was asked for";
    return testing::AssertionSuccess();
}

// Rejects an editor as well as a keyring window, so that the actions opening either one, and the
// one listing the folder again, can share it.
testing::AssertionResult SessionActionFixture::planLeftUnopened(const AbstractMainWindow* browser) const
{
    if (!windows<DocumentEditorView>().isEmpty() || !windows<DocumentKeyringView>().isEmpty())
        return testing::AssertionFailure() << "a window of \"Plan\" shows";
    if (!browser || !browser->isVisible())
        return testing::AssertionFailure() << "the browser is gone";
    const QListWidget* main = static_cast<const DocumentBrowserView*>(browser)->mainPane();
    for (const char* name : {"Reports", "Plan"}) {
        if (main->findItems(QString::fromLatin1(name), Qt::MatchExactly).isEmpty())
            return testing::AssertionFailure() << "the browser no longer lists " << name;
    }
    return testing::AssertionSuccess();
}

// The opposite of the row check in planLeftUnopened: a single one of the two names is enough to
// fail, so a half-listed folder is caught.
testing::AssertionResult SessionActionFixture::folderLeftUnlisted(const AbstractMainWindow* browser) const
{
    if (!browser || !browser->isVisible())
        return testing::AssertionFailure() << "the browser is gone";
    const QListWidget* main = static_cast<const DocumentBrowserView*>(browser)->mainPane();
    for (const char* name : {"Reports", "Plan"}) {
        if (!main->findItems(QString::fromLatin1(name), Qt::MatchExactly).isEmpty())
            return testing::AssertionFailure() << "the browser lists " << name;
    }
    return testing::AssertionSuccess();
}

// GoogleTest finds this through the argument's namespace and prints the action's name instead of
// its bytes.
void PrintTo(const SessionAction& action, std::ostream* os)
{
    *os << action.name;
}

// The reference stays good for the whole run, as the table is a function-local static filled on
// the first call. Fields that an entry doesn't set keep what SessionAction gives them.
const std::vector<SessionAction>& sessionActions()
{
    using Fixture = SessionActionFixture;
    static const std::vector<SessionAction> actions = [] {
        // Has to be filled first: the refresh and names entries copy callbacks from it, and a copy
        // taken earlier would be empty.
        SessionAction select;
        select.name = "SelectMessages";
        select.open = [](Fixture& t) { return t.messageBrowser(false); };
        select.start = [](Fixture&, AbstractMainWindow* browser) { clickMessages(browser); };
        select.done = [](Fixture& t, AbstractMainWindow* browser) { return t.messagesListed(browser); };
        // The request for the folders is not among these, so its reply can still arrive while the
        // messages are held.
        select.heldAtCancel = requestsOf({op::SelectMessage, op::SelectMessageUser});
        // The folders came before the Cancel and show; nothing of the messages does, not even what
        // came after the Cancel.
        select.leftAtCancel = [](Fixture& t, AbstractMainWindow* browser) -> testing::AssertionResult {
            if (const testing::AssertionResult folders = t.foldersListed(browser); !folders)
                return folders;
            if (const int rows = messageList(browser)->topLevelItemCount(); rows != 0)
                return testing::AssertionFailure() << rows << " rows";
            return testing::AssertionSuccess();
        };

        SessionAction refresh;
        refresh.name = "Refresh";
        refresh.open = [](Fixture& t) { return t.messageBrowser(true); };
        refresh.start = [](Fixture&, AbstractMainWindow* browser) {
            MessageBrowserMainPaneTreeWidget* list = messageList(browser);
            // The key press goes to the list, so the list takes the focus first, as it would have
            // it when a user presses F5.
            list->setFocus();
            QTest::keyClick(list, Qt::Key_F5);
        };
        refresh.done = select.done;
        refresh.heldAtCancel = select.heldAtCancel;
        // The folders came again before the Cancel, and show; the rows of the messages listed
        // before stay, as none came in their place.
        refresh.leftAtCancel = [](Fixture& t, AbstractMainWindow* browser) -> testing::AssertionResult {
            if (const testing::AssertionResult folders = t.foldersListed(browser); !folders)
                return folders;
            return t.messagesShown(browser);
        };

        SessionAction openMessage;
        openMessage.name = "OpenReceivedMessage";
        openMessage.open = refresh.open;
        openMessage.start = [](Fixture&, AbstractMainWindow* browser) {
            MessageBrowserMainPaneTreeWidget* list = messageList(browser);
            list->setFocus();
            // The row is found by its subject, so the order in which the list sorts the messages
            // doesn't matter.
            for (int row = 0; row < list->topLevelItemCount(); ++row) {
                if (list->topLevelItem(row)->text(MessageBrowserMainPaneTreeWidget::SubjectColumn) == lunch())
                    list->setCurrentItem(list->topLevelItem(row));
            }
            QTest::keyClick(list, Qt::Key_Return);
        };
        // The browser is ignored, because the result shows in a window of its own and in the
        // store.
        openMessage.done = [](Fixture& t, AbstractMainWindow*) { return t.lunchOpenedAndRead(); };
        // Every read of the open waits: the page, whom it went to, its attachments, and the read of
        // its unread mark that comes before the mark.
        openMessage.heldAtCancel = [](const ServerRequest&) { return true; };
        // No reader stays half read, and the message stays unread.
        openMessage.leftAtCancel
            = [](Fixture& t, AbstractMainWindow* browser) { return t.lunchLeftUnopened(browser); };

        SessionAction folder;
        folder.name = "ListAFolder";
        folder.open = [](Fixture& t) { return t.documentBrowser(); };
        folder.start = [](Fixture&, AbstractMainWindow* browser) {
            // The same click as in listHome but without its wait: start only sets the action
            // going, and done holds the check.
            QListWidget* side = static_cast<DocumentBrowserView*>(browser)->sidePane();
            QTest::mouseClick(
                side->viewport(), Qt::LeftButton, {}, side->visualItemRect(side->item(0)).center());
        };
        folder.done = [](Fixture&, AbstractMainWindow* browser) {
            QListWidget* main = static_cast<DocumentBrowserView*>(browser)->mainPane();
            return !main->findItems(QStringLiteral("Reports"), Qt::MatchExactly).isEmpty()
                && !main->findItems(QStringLiteral("Plan"), Qt::MatchExactly).isEmpty();
        };
        // Both operations are needed, since the rows are of two kinds: "Reports" is a folder and
        // "Plan" a document.
        folder.heldAtCancel = requestsOf({op::SelectFolder, op::SelectDocument});
        folder.leftAtCancel
            = [](Fixture& t, AbstractMainWindow* browser) { return t.folderLeftUnlisted(browser); };

        SessionAction names;
        names.name = "MessageListNames";
        // The first names read goes alone; the others go together.
        names.at = op::SelectMessageUser;
        names.skip = 1;
        names.open = select.open;
        names.start = select.start;
        names.done = select.done;
        // The rows' names follow the listing outside its action: no waiting dialog stands for them,
        // so there is nothing to Cancel, and the rows are there while their names are out.
        names.atCancel = AtCancel::NothingToCancel;
        // Narrower than requestsOf with the same operation, which would also hold the listing of
        // received messages and with it the row of "Lunch", one of the 8 that messagesShown
        // counts.
        names.heldAtCancel = readsNames;
        names.leftAtCancel = [](Fixture& t, AbstractMainWindow* browser) { return t.messagesShown(browser); };

        SessionAction save;
        save.name = "Save";
        save.open = [](Fixture& t) { return t.typedDocument(); };
        save.start = [](Fixture&, AbstractMainWindow* editor) {
            QTextEdit* text = static_cast<DocumentEditorView*>(editor)->getEditor();
            QTest::keyClick(text, Qt::Key_S, Qt::ControlModifier);
        };
        // The stored text shows that the write was made, the unmodified document that the editor
        // has taken note of it. The window may be gone by then, so it is tested before the cast.
        save.done = [](Fixture& t, AbstractMainWindow* editor) {
            return t.documentSaved() && editor
                && !static_cast<DocumentEditorView*>(editor)->getEditor()->document()->isModified();
        };
        save.kept = QStringLiteral("Plan");
        save.goesAlone = true;
        save.atCancel = AtCancel::WriteAnswered;
        save.heldAtCancel = requestsOf({op::UpdateDocument});

        SessionAction send;
        send.name = "Send";
        send.open = [](Fixture& t) { return t.typedMessage(); };
        send.start = [](Fixture&, AbstractMainWindow* editor) {
            // Found by its object name, not by its label.
            auto* button = editor->findChild<QPushButton*>(QStringLiteral("Send"));
            QTest::mouseClick(button, Qt::LeftButton);
        };
        // Stored, and the editor closed with it (the window is gone when it was deleted).
        send.done = [](Fixture& t, AbstractMainWindow* editor) {
            return t.messageSent() && (!editor || !editor->isVisible());
        };
        send.kept = QStringLiteral("Plans");
        send.goesAlone = true;
        send.atCancel = AtCancel::WriteAnswered;
        send.heldAtCancel = requestsOf({op::UpdateMessage});
        return std::vector<SessionAction> {select, refresh, openMessage, folder, names, save, send};
    }();
    return actions;
}

// The session actions followed by three that start from a home folder already listed, 10 in all.
// The first table is copied, so the additions don't show up in sessionActions.
const std::vector<SessionAction>& cancelledActions()
{
    using Fixture = SessionActionFixture;
    static const std::vector<SessionAction> actions = [] {
        std::vector<SessionAction> all = sessionActions();
        SessionAction openDocument;
        openDocument.name = "OpenDocument";
        openDocument.open = [](Fixture& t) -> AbstractMainWindow* {
            AbstractMainWindow* browser = t.documentBrowser();
            // The listing is done before the action starts, so the rows are there to act on and to
            // be checked for after the Cancel. Null tells that the browser or its rows never came.
            return browser && listHome(browser) ? browser : nullptr;
        };
        openDocument.start
            = [](Fixture&, AbstractMainWindow* browser) { QTest::keyClick(focusPlan(browser), Qt::Key_Return); };
        openDocument.done = [](Fixture& t, AbstractMainWindow*) { return !t.windows<DocumentEditorView>().isEmpty(); };
        // Listing the home folder reads documents too, but that happens in open, before start is
        // called.
        openDocument.heldAtCancel = requestsOf({op::SelectDocument});
        // No editor opens, and the rows listed before stay.
        openDocument.leftAtCancel
            = [](Fixture& t, AbstractMainWindow* browser) { return t.planLeftUnopened(browser); };

        // Copied to take over open and leftAtCancel; the name, start, done and heldAtCancel are
        // replaced below. A change to the shared two reaches this action and the next one.
        SessionAction keyring = openDocument;
        keyring.name = "OpenDocumentKeyring";
        // As the row's context menu hands it to the window.
        keyring.start = [](Fixture&, AbstractMainWindow* browser) {
            // The row carries its whole document record under DocumentRole, and that record is
            // what the window is given.
            const QVariant plan = focusPlan(browser)->currentItem()->data(DocumentRole);
            static_cast<DocumentBrowserView*>(browser)->openDocumentKeyring(plan.value<qelt::data::Document>());
        };
        keyring.done = [](Fixture& t, AbstractMainWindow*) { return !t.windows<DocumentKeyringView>().isEmpty(); };
        keyring.heldAtCancel = requestsOf({op::SelectDocumentKey});
        // The folder shown listed again: the rows listed before stay, as none came in their place.
        SessionAction relist = openDocument;
        relist.name = "ListTheFolderAgain";
        relist.start = [](Fixture&, AbstractMainWindow* browser) {
            QListWidget* side = static_cast<DocumentBrowserView*>(browser)->sidePane();
            QTest::mouseClick(
                side->viewport(), Qt::LeftButton, {}, side->visualItemRect(side->item(0)).center());
        };
        // listHome acts as well as checks: it clicks the folder once more and then waits until
        // both rows are listed.
        relist.done = [](Fixture&, AbstractMainWindow* browser) { return listHome(browser); };
        relist.heldAtCancel = requestsOf({op::SelectFolder, op::SelectDocument});
        all.push_back(openDocument);
        all.push_back(keyring);
        all.push_back(relist);
        return all;
    }();
    return actions;
}

} // namespace talvessa::test
