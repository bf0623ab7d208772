/*
 * Sets up a logged-on client over a loopback server with a small stock of folders and messages,
 * and drives the message windows through bus requests and real mouse events. The constructor fills
 * the store, logs on and only then starts the client. A test then opens a window, clicks in its
 * two trees and reads the rows, folders, actions or text back. Methods named for a full click run
 * the event loop until the answers have landed, while clickOnly returns before that. A browser,
 * row, folder or action that is not found is recorded as a test failure.
 */
#include "messagesfixture.h"

#include "database/lib/dbid.h"
#include "gui/editor/textreader.h"

#include "support/records/messages.h"
#include "support/server/clientsession.h"
#include "support/settle.h"
#include "support/waituntil.h"

#include "client/component/buscodes.h"

#include "opcode.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QCoreApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>
#include <QTreeWidget>

#include <chrono>

namespace messagestest {

// Gives a message that answers no other: the parent is the root id and the relation 0. For a reply
// the caller overwrites both, as the constructor does for Budget. The creation date is the same
// for each record, so only the modification date can tell two of them apart by time.
qelt::data::Message message(int id, int authorId, int folderId, const std::string& subject,
    const std::string& body, const std::string& modified, int permissions)
{
    qelt::data::Message record;
    record.set_message_id(id);
    record.set_message_user_id(authorId);
    record.set_message_folder_id(folderId);
    record.set_message_parent_id(DbId::m_RootId);
    record.set_message_parent_relation(0);
    record.set_message_subject(subject);
    record.set_message_body(body);
    record.set_message_creation_date("2026-01-05 10:00:00");
    record.set_message_modification_date(modified);
    record.mutable_message_security_descriptor()->set_permissions(permissions);
    return record;
}

MessagesFixture::MessagesFixture()
{
    // This is a copy of the store's record, so the home folder 600 set on it next reaches the
    // server's logon account but not the record in the store.
    qelt::data::User self = m_store->addUser(Self, "First", "Middle", "Last", Root);
    self.set_user_folder_id(600);
    m_server.addUser("jdoe", "Secret#1", self);
    m_store->addUser(Ann, "Ann", "Beth", "Archer", 1101);
    m_store->addUser(Bob, "Bob", "", "Baker", 1102);
    m_store->addUser(Cid, "Cid", "", "Cole", 1103);
    m_store->addGroup("Everyone", 77);
    for (const int id : {Self, Ann, Bob, Cid})
        m_store->setUserGroup(id, 77);
    m_store->addGroupKey(77, Self);
    m_store->addMessageFolder(Work, Self, Root, "Work");
    m_store->addMessageFolder(Private, Self, Root, "Private");
    m_store->addMessageFolder(Deep, Self, Work, "Deep");
    // Ann's folder hangs under her own root 1101, so a list of jdoe's folders that shows it has
    // mixed up the owners.
    m_store->addMessageFolder(1199, Ann, 1101, "Ann's");

    // By modification date the four messages run Plans, Memo, Budget, Lunch; by subject Budget,
    // Lunch, Memo, Plans; by id Plans, Lunch, Budget, Memo. A row order seen in a test therefore
    // tells which key sorted it.
    m_store->addMessage(
        message(Plans, Self, Root, "Plans", "<p>Plan body</p>", "2026-01-06 09:00:00", 0x381));
    m_store->addRecipient(Plans, Ann, qelt::data::Message::TO);
    m_store->addRecipient(Plans, Bob, qelt::data::Message::CC);
    m_store->addMessage(
        message(Lunch, Ann, 1101, "Lunch", "<p>Lunch body</p>", "2026-02-01 12:00:00", 0x701));
    m_store->addRecipient(Lunch, Self, qelt::data::Message::TO, 1);
    m_store->addRecipient(Lunch, Cid, qelt::data::Message::CC);
    qelt::data::Message budget
        = message(Budget, Self, Work, "Budget", "<p>Budget body</p>", "2026-01-20 08:00:00", 0x381);
    // Replaces the root parent that message() put in, which makes the chain Budget (3) to Lunch
    // (2).
    budget.set_message_parent_id(Lunch);
    budget.set_message_parent_relation(qelt::data::Message::PARENT_RELATION_REPLY);
    m_store->addMessage(budget);
    m_store->addRecipient(Budget, Ann, qelt::data::Message::TO);
    m_store->addMessage(message(Memo, Bob, 1102, "Memo", "<p>Memo body</p>", "2026-01-10 15:30:00", 0x1));
    // The message itself lies in Bob's folder 1102, while the last argument files jdoe's copy in
    // Work: author and recipient each have a folder of their own for it.
    m_store->addRecipient(Memo, Self, qelt::data::Message::TO, 0, Work);

    const talvessa::test::LogonOutcome logon = talvessa::test::logOn(m_server, "jdoe", "Secret#1");
    // A fatal assertion returns from its function and does not compile in a constructor, so this
    // one only records the failure.
    EXPECT_TRUE(logon.installed);
    m_self = logon.user;
    // Drops what the logon asked. It runs before startClient(), so requests made at start-up are
    // not cleared by it.
    m_server.clearRequests();

    // The console opened at start-up is not under test.
    startClient();
}

// The part of openWindow that does not depend on the window class. openWindow looks for the
// message id among the windows right afterwards, so the answers must have landed when this
// returns.
void MessagesFixture::sendOpen(int majorOpcode, const qelt::data::Message& message)
{
    openMessage(majorOpcode, message);
    // The window reads what it shows without waiting: the test looks once it has.
    settle();
}

// The document is created once and attached as often as asked. After attach(1, 7, "a") and
// attach(2, 7, "b") there is one document 7, still named "a", and the second attachment is added
// under the name "b".
void MessagesFixture::attach(int messageId, int documentId, const std::string& name)
{
    // A record that comes back with another id means that the store does not hold the document.
    if (m_store->document(documentId).document_id() != documentId) {
        qelt::data::Document document;
        document.set_document_id(documentId);
        document.set_document_user_id(Self);
        // A folder of its own, since names are unique within a folder.
        document.set_document_folder_id(
            m_store->addFolder(m_self.user_folder_id(), "Attached " + std::to_string(documentId)));
        document.set_document_name(name);
        m_store->addDocument(document);
    }
    m_store->addAttachment(messageId, documentId, name);
}

// Tells the new browser from those already open by comparing the windows before and after the
// request. It does not settle, so what the new window asks the server may still be on its way.
MessageBrowserView* MessagesFixture::openBrowser()
{
    const QList<MessageBrowserView*> before = windows<MessageBrowserView>();
    send(bus::OpenMessageBrowserRequest, 1, std::string());
    for (MessageBrowserView* browser : windows<MessageBrowserView>()) {
        if (!before.contains(browser))
            return browser;
    }
    ADD_FAILURE() << "no browser opened";
    return nullptr;
}

MessageBrowserView* MessagesFixture::openBrowserOnRoot()
{
    MessageBrowserView* browser = openBrowser();
    if (browser) {
        click(sidePane(browser), sidePane(browser)->getRootItem());
        // What a user's event loop does before his next click: the lists land, the list sizes
        // its columns, and the row the list made current is shown once the keys' rest is over
        // (the page's reads come from a timer, which settling alone does not wait for).
        settle();
        const auto* rest = browser->findChild<QTimer*>(QStringLiteral("KeySettle"));
        // This check does not end the function, so the pointer is tested again before it is used.
        EXPECT_NE(rest, nullptr);
        if (rest && rest->isActive()) {
            // The wait ends when the timer has stopped. The reads it set off are only then under
            // way, hence the second settle().
            EXPECT_TRUE(talvessa::test::waitUntil([rest] { return !rest->isActive(); }));
            settle();
        }
        QCoreApplication::processEvents();
    }
    return browser;
}

// Found by class alone, so it counts on the browser holding a single tree of this class.
MessageBrowserMainPaneTreeWidget* MessagesFixture::mainPane(MessageBrowserView* browser)
{
    return browser->findChild<MessageBrowserMainPaneTreeWidget*>();
}

MessageBrowserSidePaneTreeWidget* MessagesFixture::sidePane(MessageBrowserView* browser)
{
    return browser->findChild<MessageBrowserSidePaneTreeWidget*>();
}

// The name is the object name of the action, searched for through all levels of the window's
// children.
QAction* MessagesFixture::action(QWidget* window, const char* name)
{
    auto* found = window->findChild<QAction*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

std::string MessagesFixture::modeName(MessageBrowserView* browser)
{
    return browser->getModeName(browser->getMode());
}

// The result follows the order of the list below, not that of the menus, so a test can compare it
// with a fixed list. An action missing from this list goes unnoticed.
QStringList MessagesFixture::enabledActions(MessageBrowserView* browser)
{
    QStringList names;
    for (const char* name :
        {"NewMessageFolder", "NewMessage", "Save", "SaveAll", "EditMessageFolder", "EditMessage",
            "DeleteMessageFolder", "DeleteMessage", "SearchMessages", "Refresh", "ViewPermissions"}) {
        if (action(browser, name)->isEnabled())
            names << QLatin1String(name);
    }
    return names;
}

QStringList MessagesFixture::subjects(MessageBrowserView* browser)
{
    QStringList texts;
    const QTreeWidget* tree = mainPane(browser);
    for (int index = 0; index < tree->topLevelItemCount(); ++index)
        texts << tree->topLevelItem(index)->text(MessageBrowserMainPaneTreeWidget::SubjectColumn);
    return texts;
}

// Reads the direct children of the root only: "Deep", which lies under "Work", is not among them.
QStringList MessagesFixture::folderNames(MessageBrowserView* browser)
{
    QStringList names;
    QTreeWidgetItem* root = sidePane(browser)->getRootItem();
    for (int index = 0; index < root->childCount(); ++index)
        names << root->child(index)->text(0);
    return names;
}

// Takes the first row from the top, so of two rows with the same subject the lower one cannot be
// reached.
QTreeWidgetItem* MessagesFixture::row(MessageBrowserView* browser, const QString& subject)
{
    const QTreeWidget* tree = mainPane(browser);
    for (int index = 0; index < tree->topLevelItemCount(); ++index) {
        if (tree->topLevelItem(index)->text(MessageBrowserMainPaneTreeWidget::SubjectColumn) == subject)
            return tree->topLevelItem(index);
    }
    ADD_FAILURE() << "no row " << subject.toStdString();
    return nullptr;
}

void MessagesFixture::expectWarning(
    const talvessa::test::SeenDialog& seen, QWidget* window, const QString& text)
{
    EXPECT_EQ(seen.window, window);
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    EXPECT_EQ(seen.text, text);
}

QString MessagesFixture::viewerText(MessageBrowserView* browser)
{
    return browser->getTextReader()->toPlainText();
}

namespace {

// On the text, past a check box, and inside the viewport however wide the columns are.
QPoint itemPoint(QTreeWidget* tree, QTreeWidgetItem* item)
{
    // Scrolling comes first, since the rectangle is in viewport coordinates and a row outside the
    // view could not be hit.
    tree->scrollToItem(item);
    const QRect rect = tree->visualItemRect(item);
    // A rectangle from 20 to 319 gives x = 70, fifty past its left edge; one from 20 to 79 gives
    // its centre 49, because 70 would lie close to the right edge.
    return QPoint(qMin(rect.left() + 50, rect.center().x()), rect.center().y());
}

} // namespace

void MessagesFixture::settle()
{
    // A bound, not a time: a list of hundreds of rows reads a name for each.
    EXPECT_TRUE(talvessa::test::settle(std::chrono::minutes(1)));
}

void MessagesFixture::click(QTreeWidget* tree, QTreeWidgetItem* item)
{
    clickOnly(tree, item);
    // What the click asked the server lands before the test looks.
    settle();
}

void MessagesFixture::clickOnly(QTreeWidget* tree, QTreeWidgetItem* item)
{
    // Leaves this function only: click() still goes on to settle after a null item.
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, itemPoint(tree, item));
}

void MessagesFixture::doubleClick(QTreeWidget* tree, QTreeWidgetItem* item)
{
    ASSERT_NE(item, nullptr);
    talvessa::test::doubleClick(tree->viewport(), itemPoint(tree, item));
    settle();
}

// Looks at the folders right under the root and clicks the first with this name, so "Deep" cannot
// be reached this way.
void MessagesFixture::clickFolder(MessageBrowserView* browser, const QString& name)
{
    QTreeWidgetItem* root = sidePane(browser)->getRootItem();
    for (int index = 0; index < root->childCount(); ++index) {
        if (root->child(index)->text(0) == name) {
            click(sidePane(browser), root->child(index));
            return;
        }
    }
    ADD_FAILURE() << "no folder " << name.toStdString();
}

void MessagesFixture::fireClickTimer(MessageBrowserView* browser)
{
    // The window's only timer; its interval is checked on the way.
    const QList<QAbstractEventDispatcher::TimerInfo> timers
        = QAbstractEventDispatcher::instance()->registeredTimers(browser);
    // Has to be fatal, since first() on an empty list is undefined.
    ASSERT_EQ(timers.size(), 1);
    EXPECT_EQ(timers.first().interval, MessageBrowserView::ClickInterval);
    EXPECT_EQ(timers.first().timerType, Qt::CoarseTimer);
    // Carries the id of the running timer, by which a handler can recognise it. The event is
    // delivered at once, so the test does not wait out the interval.
    QTimerEvent event(timers.first().timerId);
    QCoreApplication::sendEvent(browser, &event);
}

} // namespace messagestest
