/*
 * Prepares the data and windows that client view scenarios start from, then drives them with
 * simulated mouse and keyboard input. Construction puts two users in one group, and SetUp logs the
 * first of them on before a test body runs. The opening helpers write records to the server store
 * first, then have the client open a window on them, and give back null unless exactly one such
 * window appeared. The ids they report through pointers are written before that check. Lookups
 * return null when nothing matches, and the click helpers for tools and trees wait for the client
 * to settle.
 */
#include "scenariofixture.h"

#include "client/view/documents/documenteditorview.h"
#include "client/view/keys/documentkeyopener.h"
#include "client/view/keys/documentkeyringview.h"
#include "client/view/keys/folderkeyringview.h"
#include "client/view/messages/messagebrowsermainpanetreewidget.h"
#include "client/view/messages/messagebrowsersidepanetreewidget.h"
#include "client/view/messages/messagebrowserview.h"
#include "client/view/messages/messageeditorview.h"
#include "client/view/messages/messagereaderview.h"
#include "gui/window/abstractmainwindow.h"

#include "network/messagedispatcher.h"

#include "support/modaldriver.h"
#include "support/records/messages.h"
#include "support/records/securitydescriptors.h"
#include "support/records/users.h"
#include "support/server/clientsession.h"
#include "support/waituntil.h"

#include "documentkey3.pb.h"
#include "folderkey3.pb.h"
#include "opcode.h"
#include "tag.h"
#include "selectdocumentkeyrequest3.pb.h"
#include "selectdocumentrequest3.pb.h"
#include "selectfolderkeyrequest3.pb.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>
#include <QToolBar>

namespace talvessa::test {

// The group has to exist first, because both user records carry its id. The group keys come last,
// since they need the user ids that the store and the server hand back.
ScenarioFixture::ScenarioFixture()
{
    m_everyone = store().addGroup("Everyone").group_id();
    // The console fixture's user gets his root message folder too.
    qelt::data::User me = m_user;
    me.set_user_group_id(m_everyone);
    // The user is stored again under the verifier the account already has, so the same password
    // still works. The returned record replaces m_user, and the helpers below read their folder
    // ids from it.
    m_user = store().addUser(me, store().accountByNameHash(m_user.user_name())->verifier, true);

    qelt::data::User other = user(0, "Smith", "Robert");
    other.set_user_group_id(m_everyone);
    other.mutable_user_security_descriptor()->set_active(1);
    // The server call creates the account whose verifier the next line looks up and dereferences,
    // so the two lines cannot be swapped.
    other = m_server.addUser(OtherName, OtherPassword, other);
    m_other = store().addUser(other, store().accountByNameHash(other.user_name())->verifier, true);
    for (const int id : {m_user.user_id(), m_other.user_id()})
        store().addGroupKey(m_everyone, id);
}

// A fatal failure here makes GoogleTest skip the test body, so no scenario runs without a logged
// on user.
void ScenarioFixture::SetUp()
{
    ASSERT_TRUE(logOn());
}

// Ends the session on the server while the client still has its window open, then lets a click on
// Save bring up the dialogs that lead to a new log on. The assertions leave only this method, so a
// caller that must stop on failure has to check for it.
void ScenarioFixture::endSessionAndLogOnAgain(AbstractMainWindow* window)
{
    // Read before the exchange, so that both checks ask about the same session: it must have a
    // user before and none after.
    const int session = MessageDispatcher::getSessionId();
    ASSERT_NE(m_server.sessionUser(session), 0);
    ASSERT_TRUE(exchange(4, 1, std::string()).replied);
    ASSERT_EQ(m_server.sessionUser(session), 0);
    // The answers are queued before the click that raises the dialogs, in the order they are
    // expected: first a box closed with Ok, then the password form.
    ModalDriver driver;
    driver.next().press(QDialogButtonBox::Ok);
    driver.next()
        .fill(QStringLiteral("userPasswordLineEdit"), QString::fromLatin1(Password))
        .press(QStringLiteral("okPushButton"));
    clickTool(window, "Save");
    waitUntil([&driver] { return driver.pendingAnswers() == 0; });
    // Delivers pending deleteLater requests now, so widgets that were only scheduled for deletion
    // are gone before the checks that follow.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(driver.verify());
    waitUntil([this] { return loggedOn(); });
    ASSERT_TRUE(loggedOn());
}

// The first user's windows are deleted before the log on, so none of them is still open under the
// new user. The result is that of the log on.
bool ScenarioFixture::switchTo(const char* name, const char* password)
{
    deleteOpenedWindows();
    return logOn(QString::fromLatin1(name), QString::fromLatin1(password));
}

void ScenarioFixture::activate(QWidget* window)
{
    makeActive(window);
}

// Searches by object name through all descendants, not just direct children, and gives null when
// there is no such action.
QAction* ScenarioFixture::action(QWidget* window, const char* name)
{
    return window->findChild<QAction*>(QLatin1String(name));
}

// Presses the button a user would see instead of triggering the action. Bars without the action
// give no widget and hidden buttons are passed over, so the first visible one is used. Finding
// none is recorded as a non-fatal failure, and the caller carries on.
void ScenarioFixture::clickTool(QWidget* window, const char* name)
{
    QAction* tool = action(window, name);
    for (QToolBar* bar : window->findChildren<QToolBar*>()) {
        if (QWidget* button = bar->widgetForAction(tool); button && button->isVisible()) {
            QTest::mouseClick(button, Qt::LeftButton);
            settle();
            return;
        }
    }
    ADD_FAILURE() << "no tool button for " << name;
}

QStringList ScenarioFixture::texts(const QListWidget* list)
{
    QStringList result;
    for (int row = 0; row < list->count(); ++row)
        result << list->item(row)->text();
    return result;
}

// The whole text has to match. With duplicates the first item found is returned.
QListWidgetItem* ScenarioFixture::item(const QListWidget* list, const QString& text)
{
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

// Accepts a null list and then returns null. The click goes to the viewport because item
// rectangles are in its coordinates. Unlike the tree click, this neither scrolls nor settles, so
// the row must already be in view and the caller does any waiting.
QListWidgetItem* ScenarioFixture::clickItem(QListWidget* list, const QString& text)
{
    QListWidgetItem* found = list ? item(list, text) : nullptr;
    if (found)
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found).center());
    return found;
}

// Opens a document from the logged on user's own folder, with a descriptor made from all sixteen
// low permission bits.
DocumentEditorView* ScenarioFixture::openDocument(
    const char* name, const char* body, bool modified, int* documentId)
{
    constexpr int EveryPermission = 0xFFFF;
    qelt::data::Document record;
    record.set_document_folder_id(m_user.user_folder_id());
    record.set_document_name(name);
    record.set_document_body(body);
    *record.mutable_document_security_descriptor() = openDescriptor(EveryPermission);
    qelt::data::SelectDocumentRequest select;
    select.set_document_id(store().addDocument(record));
    if (documentId)
        *documentId = select.document_id();
    const QList<DocumentEditorView*> editors
        = openedBy<DocumentEditorView>([&] { openDocumentEditor(select.document_id()); });
    if (editors.size() != 1)
        return nullptr;
    if (modified)
        typeInto(editors.first(), editors.first()->getEditor());
    return editors.first();
}

// Builds a key with the view and update bits, 1 | 2 = 3, but does not store it. The caller can
// still change it before adding it to the store.
qelt::data::DocumentKey ScenarioFixture::updateKey(int documentId, const char* name, int holderId)
{
    constexpr int LentView = 1 << 0;
    constexpr int LentUpdate = 1 << 1;
    qelt::data::DocumentKey key;
    key.mutable_document_key_document()->set_document_id(documentId);
    key.mutable_document_key_document()->set_document_name(name);
    key.mutable_document_key_user()->set_user_id(holderId);
    key.set_document_key_properties(0);
    *key.mutable_document_key_security_descriptor() = keyTerms(LentView | LentUpdate);
    return key;
}

// The document lies in the other user's folder and is reached through a key held by the logged on
// user, not by its id as in openDocument.
DocumentEditorView* ScenarioFixture::openLentDocument(
    const char* name, const char* body, bool modified, int* documentId, bool fixedRevision)
{
    const int id
        = store().addDocument(m_other.user_folder_id(), name, std::string(), body, m_other.user_id());
    if (documentId)
        *documentId = id;
    qelt::data::DocumentKey key = updateKey(id, name, m_user.user_id());
    // Ties the key to the revision that is current now, named by the start of its validity period.
    // This must come before the key is stored and opened, as both use this same record.
    if (fixedRevision)
        key.set_document_key_document_revision(store().document(id).sys_period().from());
    store().addDocumentKey(key);
    const QList<DocumentEditorView*> editors = openedBy<DocumentEditorView>([&] {
        DocumentKeyOpener(key).open(console());
        settle();
    });
    if (editors.size() != 1)
        return nullptr;
    if (modified)
        typeInto(editors.first(), editors.first()->getEditor());
    return editors.first();
}

// Opens a message written by the logged on user and addressed to the other one. The recipient is
// added before the editor opens, and the message is read from the store again at that point.
MessageEditorView* ScenarioFixture::openPlans(bool modified, int* messageId)
{
    const qelt::data::Message plans = store().addMessage(messageOf(m_user, "Plans"));
    if (messageId)
        *messageId = plans.message_id();
    store().addRecipient(plans.message_id(), m_other.user_id(), qelt::data::Message::TO);
    const QList<MessageEditorView*> editors = openedBy<MessageEditorView>(
        [&] { openMessage(common::opcode::OpenMessageEditor, *store().message(plans.message_id())); });
    if (editors.size() != 1)
        return nullptr;
    if (modified)
        typeInto(editors.first(), editors.first()->getEditor());
    return editors.first();
}

// Opens the keyring of a new document or folder, holding either no key or one key for the other
// user. With a key, its row is made current, and modified flips its check box without saving.
AbstractMainWindow* ScenarioFixture::openKeyring(bool document, bool modified, int* objectId, bool withKey)
{
    constexpr int EveryPermission = 0xFFFF;
    // Both branches collect their views under the common base class, so the checks after them
    // serve either kind.
    QList<AbstractMainWindow*> opened;
    int id = 0;
    if (document) {
        id = store().addDocument(m_user.user_folder_id(), "Budget");
        if (withKey) {
            qelt::data::DocumentKey key;
            *key.mutable_document_key_document() = store().document(id);
            *key.mutable_document_key_user() = m_other;
            *key.mutable_document_key_security_descriptor() = openDescriptor(EveryPermission);
            store().addDocumentKey(key);
        }
        qelt::data::SelectDocumentKeyRequest select;
        select.set_document_key_document_id(id);
        select.set_document_key_document_name("Budget");
        for (DocumentKeyringView* view : openedBy<DocumentKeyringView>([&] {
                 openDocumentKeyring(select.document_key_document_id(), select.document_key_document_name());
             }))
            opened << view;
    } else {
        id = store().addFolder(m_user.user_folder_id(), "Shared");
        if (withKey) {
            qelt::data::FolderKey key;
            *key.mutable_folder_key_folder() = store().folder(id);
            *key.mutable_folder_key_user() = m_other;
            *key.mutable_folder_key_security_descriptor() = openDescriptor(EveryPermission);
            store().addFolderKey(key);
        }
        qelt::data::SelectFolderKeyRequest select;
        select.set_folder_key_folder_id(id);
        select.set_folder_key_folder_name("Shared");
        for (FolderKeyringView* view : openedBy<FolderKeyringView>(
                 [&] { openFolderKeyring(select.folder_key_folder_id(), select.folder_key_folder_name()); }))
            opened << view;
    }
    if (objectId)
        *objectId = id;
    if (opened.size() != 1)
        return nullptr;
    auto* keys = opened.first()->findChild<QTreeWidget*>();
    // Without a key the tree must be there and be empty; any row in it makes the result null.
    if (!withKey)
        return keys && keys->topLevelItemCount() == 0 ? opened.first() : nullptr;
    if (!keys || keys->topLevelItemCount() == 0)
        return nullptr;
    QTreeWidgetItem* key = keys->topLevelItem(0);
    keys->setCurrentItem(key);
    // The box in column 1 is inverted, so the row differs from what was loaded whichever state it
    // began in.
    if (modified)
        key->setCheckState(1, key->checkState(1) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    return opened.first();
}

// Typing real keys makes the change arrive as a user's edit would. The window is activated before
// the editor takes focus, and text goes in at the start: a body "Costs" becomes "Risks Costs".
void ScenarioFixture::typeInto(QWidget* window, QTextEdit* editor)
{
    activate(window);
    editor->setFocus();
    editor->moveCursor(QTextCursor::Start);
    QTest::keyClicks(editor, QStringLiteral("Risks "));
}

// Stores a message and a folder, opens the browser on them and leaves one of the two selected.
// Both are stored before the browser is requested, so it can show them from the start.
AbstractMainWindow* ScenarioFixture::openPlansAndTrips(bool tripsSelected, int* messageId, int* folderId)
{
    const qelt::data::Message plans = store().addMessage(messageOf(m_user, "Plans"));
    store().addRecipient(plans.message_id(), m_other.user_id(), qelt::data::Message::TO);
    const int trips = store()
                          .addMessageFolder(0, m_user.user_id(), m_user.user_message_folder_id(), "Trips")
                          .message_folder_id();
    if (messageId)
        *messageId = plans.message_id();
    if (folderId)
        *folderId = trips;
    const QList<MessageBrowserView*> browsers = request<MessageBrowserView>(-29, 1, std::string());
    if (browsers.size() != 1)
        return nullptr;
    MessageBrowserView* browser = browsers.first();
    auto* folders = browser->findChild<MessageBrowserSidePaneTreeWidget*>();
    // The root folder is clicked first, and the click settles, so the main pane has its messages
    // before the row for Plans is looked up.
    click(folders, folders->getRootItem());
    QTreeWidgetItem* selected = tripsSelected ? messageFolderItem(browser, QStringLiteral("Trips"))
                                              : messageRow(browser, QStringLiteral("Plans"));
    if (!selected)
        return nullptr;
    // The cast gives both branches of the conditional one type, as the two panes are different
    // tree classes.
    click(tripsSelected ? static_cast<QTreeWidget*>(folders)
                        : browser->findChild<MessageBrowserMainPaneTreeWidget*>(),
        selected);
    return browser;
}

// Leaves an unsaved permission change on the message, and returns the browser only if the list
// itself reports that message as modified.
AbstractMainWindow* ScenarioFixture::openPlansWithAPermissionChanged(int* messageId)
{
    AbstractMainWindow* browser = openPlansAndTrips(false, messageId);
    if (!browser)
        return nullptr;
    action(browser, "ViewPermissions")->trigger();
    QTreeWidgetItem* plans = messageRow(browser, QStringLiteral("Plans"));
    // The box used below is at index 4, so at least five children are needed; four would end at
    // index 3.
    if (!plans || plans->childCount() == 0 || plans->child(0)->childCount() <= 4)
        return nullptr;
    // The Print box, under the row's permissions.
    QTreeWidgetItem* print = plans->child(0)->child(4);
    print->setCheckState(0, print->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    auto* list = browser->findChild<MessageBrowserMainPaneTreeWidget*>();
    click(list, print);
    // The click made the permission row current, so the selection is put back on the message.
    list->setCurrentItem(plans);
    // What the clicks started ends before the scenario goes on.
    waitForPostedEvents();
    return list->isMessageModified(plans) ? browser : nullptr;
}

// The reverse of openPlans: the other user writes and the logged on user receives, with the
// message filed in his root message folder. The reader is given his received copy, not the
// sender's record.
MessageReaderView* ScenarioFixture::openLunch(int* messageId)
{
    const qelt::data::Message lunch = store().addMessage(messageOf(m_other, "Lunch"));
    store().addRecipient(
        lunch.message_id(), m_user.user_id(), qelt::data::Message::TO, 1, m_user.user_message_folder_id());
    if (messageId)
        *messageId = lunch.message_id();
    const QList<MessageReaderView*> readers = openedBy<MessageReaderView>([&] {
        openMessage(
            common::opcode::OpenMessageReader, store().receivedCopy(lunch.message_id(), m_user.user_id()));
    });
    return readers.size() == 1 ? readers.first() : nullptr;
}

// Compares top level rows only, by subject, and returns the first match. A browser without the
// list gives null.
QTreeWidgetItem* ScenarioFixture::messageRow(const QWidget* browser, const QString& subject)
{
    const auto* list = browser->findChild<MessageBrowserMainPaneTreeWidget*>();
    for (int row = 0; list && row < list->topLevelItemCount(); ++row) {
        if (list->topLevelItem(row)->text(MessageBrowserMainPaneTreeWidget::SubjectColumn) == subject)
            return list->topLevelItem(row);
    }
    return nullptr;
}

// Looks only at direct children of the root, so a folder nested deeper is not found.
QTreeWidgetItem* ScenarioFixture::messageFolderItem(const QWidget* browser, const QString& name)
{
    const auto* folders = browser->findChild<MessageBrowserSidePaneTreeWidget*>();
    QTreeWidgetItem* root = folders ? folders->getRootItem() : nullptr;
    for (int index = 0; root && index < root->childCount(); ++index) {
        if (root->child(index)->text(0) == name)
            return root->child(index);
    }
    return nullptr;
}

// Scrolling comes first, because the rectangle is relative to the viewport and changes with it.
// The point is 50 pixels in from the left, or the centre if that is nearer: a row from 20 to 319
// is clicked at x = 70, one from 20 to 79 at x = 49.
void ScenarioFixture::click(QTreeWidget* tree, QTreeWidgetItem* item)
{
    tree->scrollToItem(item);
    const QRect rect = tree->visualItemRect(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
        QPoint(qMin(rect.left() + 50, rect.center().x()), rect.center().y()));
    // What the click asked the server lands before the test looks.
    settle();
}

} // namespace talvessa::test
