/*
 * Drives document browser windows for tests the way a user does and checks what they did. Lent
 * keys and group members are written straight into the server's store, while browsers are opened
 * by a request on the bus and then worked through their panes and actions. The steps that ask the
 * server for something end in settle(), so a test can read panes and recorded requests right after
 * them. Records should be in the store before the listing that is to show them.
 */
#include "browserfixture.h"

#include "support/requestonbus.h"
#include "support/records/users.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QListWidget>

namespace talvessa::test {

void BrowserFixture::lendDocument(int folderId, qelt::data::DocumentKey key)
{
    // The key arrives by value, so the folder and the holder are set on a copy and the caller's
    // record stays as it was.
    key.mutable_document_key_document()->set_document_folder_id(folderId);
    *key.mutable_document_key_user() = m_user;
    m_store->addDocumentKey(key);
}

void BrowserFixture::lendFolder(int parentFolderId, qelt::data::FolderKey key)
{
    key.mutable_folder_key_folder()->set_folder_parent_id(parentFolderId);
    *key.mutable_folder_key_user() = m_user;
    m_store->addFolderKey(key);
}

void BrowserFixture::addFriendsWithAnn()
{
    qelt::data::GroupKey group;
    group.mutable_group_key_group()->set_group_id(3);
    group.mutable_group_key_group()->set_group_name("Friends");
    group.mutable_group_key_user()->set_user_id(m_user.user_id());
    m_store->addGroupKey(group);
    // Ann belongs to the group through group id 3, which must match the key stored above. Tests
    // pass her folder id 210 as the parent of what she lends.
    qelt::data::User ann = user(21, "Lee", "Ann");
    ann.set_user_folder_id(210);
    ann.set_user_group_id(3);
    m_store->addUser(ann);
}

void BrowserFixture::SetUp()
{
    // What Paste allows depends on the clipboard, which outlives each test.
    QApplication::clipboard()->clear();
    ASSERT_TRUE(logOn());
    // Logging on sends requests of its own; dropping them lets a test count only what it caused.
    m_server.clearRequests();
}

QList<DocumentBrowserView*> BrowserFixture::requestBrowsers(int tag, const std::string& payload)
{
    // The windows present beforehand are remembered, so that only browsers this request opened are
    // returned, not those from earlier calls.
    const QWidgetList before = QApplication::topLevelWidgets();
    talvessa::test::askOnBus(console(), -26, tag, payload);
    settle();
    QList<DocumentBrowserView*> browsers;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* browser = qobject_cast<DocumentBrowserView*>(widget);
        if (browser && !before.contains(widget))
            browsers << browser;
    }
    return browsers;
}

DocumentBrowserView* BrowserFixture::openBrowser()
{
    const QList<DocumentBrowserView*> browsers = requestBrowsers();
    // None or several new browsers both give null, so a caller may assert on the pointer.
    if (browsers.size() != 1)
        return nullptr;
    activate(browsers.first());
    return browsers.first();
}

void BrowserFixture::activate(DocumentBrowserView* browser)
{
    browser->activateWindow();
    QApplication::setActiveWindow(browser);
    QCoreApplication::processEvents();
}

void BrowserFixture::clickSide(DocumentBrowserView* browser, int row)
{
    QListWidget* side = browser->sidePane();
    QListWidgetItem* item = side->item(row);
    // Setting the current item does not emit itemClicked, so the signal is sent by hand to
    // complete the click.
    side->setCurrentItem(item);
    emit side->itemClicked(item);
    settle();
}

QListWidgetItem* BrowserFixture::mainItem(DocumentBrowserView* browser, const QString& text)
{
    const QList<QListWidgetItem*> found = browser->mainPane()->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

void BrowserFixture::selectMain(DocumentBrowserView* browser, const QString& text)
{
    browser->mainPane()->setCurrentItem(mainItem(browser, text));
}

QStringList BrowserFixture::texts(const QListWidget* list)
{
    QStringList result;
    for (int row = 0; row < list->count(); ++row)
        result << list->item(row)->text();
    return result;
}

QAction* BrowserFixture::action(DocumentBrowserView* browser, const char* name)
{
    return browser->findChild<QAction*>(QLatin1String(name));
}

QStringList BrowserFixture::enabledActions(DocumentBrowserView* browser)
{
    QStringList enabled;
    // The result follows the order of this list, so expected lists in tests must be written in the
    // same order.
    for (const char* name : {"NewFolder", "NewDocument", "OpenItem", "CopyItem", "PasteItem", "DeleteItem",
             "RenameItem", "RedescribeItem", "OpenItemKeyring", "FolderDocumentSearchItem"}) {
        if (action(browser, name)->isEnabled())
            enabled << QLatin1String(name);
    }
    return enabled;
}

std::function<void()> BrowserFixture::triggerOn(
    DocumentBrowserView* browser, const char* item, const char* name)
{
    // The step keeps bare pointers: the browser and both strings must live until it runs, which
    // string literals do.
    return [browser, item, name] {
        selectMain(browser, QString::fromLatin1(item));
        action(browser, name)->trigger();
        settle();
    };
}

QStringList BrowserFixture::fieldsOf(const google::protobuf::Message& record)
{
    std::vector<const google::protobuf::FieldDescriptor*> fields;
    // ListFields reports only fields that are set, so an untouched field is missing from the
    // names.
    record.GetReflection()->ListFields(record, &fields);
    QStringList names;
    for (const google::protobuf::FieldDescriptor* field : fields)
        names << QString::fromStdString(field->name());
    return names;
}

DocumentEditorView* BrowserFixture::editorOf(int documentId) const
{
    for (DocumentEditorView* editor : windows<DocumentEditorView>()) {
        if (editor->getDocument().document_id() == documentId)
            return editor;
    }
    return nullptr;
}

bool BrowserFixture::otherSession(int userId, int opcode, const google::protobuf::MessageLite& request)
{
    // The store is asked directly, without the console's bus. Only a reply with the pair (1, 1)
    // counts as success; no reply gives false.
    ServerRequest sent;
    sent.majorOpcode = opcode;
    sent.minorOpcode = 1;
    sent.payload = request.SerializeAsString();
    sent.decrypted = true;
    const std::optional<ServerReply> reply = m_store->answer(userId, sent);
    return reply && reply->majorErcode == 1 && reply->minorErcode == 1;
}

} // namespace talvessa::test
