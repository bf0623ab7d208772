// A message through the real windows and the one record store: written with two recipients, an
// attachment and permissions; read, answered and forwarded by a recipient; filed in another
// folder by its sender while its editor is open, which then saves it without undoing the move.

#include "scenariofixture.h"

#include "client/view/messages/messagebrowsermainpanetreewidget.h"
#include "client/view/messages/messagebrowsersidepanetreewidget.h"
#include "client/view/messages/messagebrowserview.h"
#include "client/view/messages/messageeditorview.h"
#include "client/view/messages/messagereaderview.h"

#include "gui/pickers/selectdocumentswidget.h"
#include "gui/pickers/selectuserswidget.h"

#include "support/modaldriver.h"
#include "support/records/messages.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

namespace talvessa::test {

namespace {

// Bits of the permission mask in a message's security descriptor. Together they are 1 + 256 + 1024
// = 1281 (0x501), the mask the check on the sent message uses.
constexpr int ViewPermission = 1 << 0;
constexpr int ReplyPermission = 1 << 8;
constexpr int ForwardPermission = 1 << 10;

// In the user picker: the home group "Everyone", and from it the user shown with that name.
void pickFromEveryone(ModalAnswer& answer, const QString& shown)
{
    // These calls only describe steps, which run against the dialog once it is open, so the
    // function is called before the click that opens the picker. The two settle steps matter: the
    // lists searched next are filled by what the button before each of them asked for.
    answer.press(QStringLiteral("homeGroupsRadioButton"))
        .run(talvessa::test::settleStep, QStringLiteral("groups listed"))
        .run(
            [shown](QWidget* dialog) {
                auto* groups = dialog->findChild<QListWidget*>(QStringLiteral("groupsListWidget"));
                const auto found = groups->findItems(QStringLiteral("Everyone"), Qt::MatchExactly);
                // A fatal assertion in a lambda leaves the lambda only, not the test. Here it
                // keeps first() from being called on an empty result.
                ASSERT_EQ(found.size(), 1);
                found.first()->setSelected(true);
            },
            QStringLiteral("highlight Everyone"))
        .press(QStringLiteral("includePushButton"))
        .run(talvessa::test::settleStep, QStringLiteral("members offered"))
        .run(
            [shown](QWidget* dialog) {
                auto* users = dialog->findChild<QListWidget*>(QStringLiteral("unselectedUsersListWidget"));
                const auto found = users->findItems(shown, Qt::MatchExactly);
                ASSERT_EQ(found.size(), 1);
                // Whatever the list had selected is dropped first, so that the add button takes
                // the named user and nobody else.
                users->clearSelection();
                found.first()->setSelected(true);
            },
            QStringLiteral("highlight ") + shown)
        .press(QStringLiteral("addPushButton"))
        .press(QDialogButtonBox::Ok);
}

// Gives the top-level rows in the order shown; child rows are not visited. An empty tree gives an
// empty list, so a comparison with one subject also checks that no other row is there.
QStringList subjects(const QTreeWidget* tree)
{
    QStringList texts;
    for (int row = 0; row < tree->topLevelItemCount(); ++row)
        texts << tree->topLevelItem(row)->text(MessageBrowserMainPaneTreeWidget::SubjectColumn);
    return texts;
}

// Unread is read off the bold font of the subject cell, as the user sees it, not off the record.
// The row must exist, since topLevelItem() gives null past the end; callers compare subjects()
// first.
bool shownUnread(const QTreeWidget* tree, int row)
{
    return tree->topLevelItem(row)->font(MessageBrowserMainPaneTreeWidget::SubjectColumn).bold();
}

// The name is the object name of a line edit somewhere below the window. It must exist, as the
// result of findChild() is used unchecked.
QString lineText(QWidget* window, const char* name)
{
    return window->findChild<QLineEdit*>(QLatin1String(name))->text();
}

} // namespace

// The stages build on each other and cannot be reordered: the id in plans, taken from the first,
// is what the recipient later reads, answers and forwards, and what the sender files at the end.
// The store keeps its records across both changes of user.
TEST_F(ScenarioFixture, MessageIsWrittenReadAnsweredForwardedAndFiledWhileItsEditorIsOpen)
{
    qelt::data::User third;
    third.set_user_first_name("Carla");
    third.set_user_last_name("White");
    third.set_user_group_id(m_everyone);
    // The record built above has no user name; the one that finds the account in the next call
    // comes with the record returned here. The group key then needs the id of the final record, so
    // these three calls keep this order.
    third = m_server.addUser("cwhite", "Secret#3", third);
    third = store().addUser(third, store().accountByNameHash(third.user_name())->verifier, true);
    store().addGroupKey(m_everyone, third.user_id());
    const int agenda = store().addDocument(m_user.user_folder_id(), "Agenda", "", "<p>Points</p>");

    // Written by jdoe: Robert Smith in To, Carla White in Cc, the agenda attached.
    QList<MessageBrowserView*> browsers = request<MessageBrowserView>(-29, 1, std::string());
    ASSERT_EQ(browsers.size(), 1);
    MessageBrowserView* browser = browsers.first();
    auto* folders = browser->findChild<MessageBrowserSidePaneTreeWidget*>();
    click(folders, folders->getRootItem());
    folders->setCurrentItem(folders->getRootItem());
    ModalDriver driver;
    // The answer is queued before the action that opens the dialog, because the trigger below may
    // not return until the dialog is closed. The same holds for each later driver.next(); verify()
    // afterwards tells whether the queued steps went through.
    driver.next()
        .fill(QStringLiteral("MessageSubject"), QStringLiteral("Plans"))
        .run([](QWidget* dialog) {
            // QLineEdit sends textEdited for a user's typing but not for setText(), so it is sent
            // by hand for whatever in the dialog listens to it.
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("MessageSubject"));
            emit edit->textEdited(edit->text());
        })
        .fill(QStringLiteral("PermissionViewMessageContents"), true)
        .fill(QStringLiteral("PermissionReply"), true)
        .fill(QStringLiteral("PermissionForward"), true)
        .press(QStringLiteral("Ok"));
    action(browser, "NewMessage")->trigger();
    // The message is inserted, and its editor opens, once the server answered.
    settle();
    ASSERT_TRUE(driver.verify());
    // Exactly one message in the store makes messages()[0] the new one, whose id the rest of the
    // test relies on.
    ASSERT_EQ(store().messages().size(), 1u);
    const int plans = store().messages()[0].message_id();
    QList<MessageEditorView*> editors = windows<MessageEditorView>();
    ASSERT_EQ(editors.size(), 1);
    MessageEditorView* editor = editors.first();
    activate(editor);

    pickFromEveryone(driver.next(), QStringLiteral("Smith, Robert"));
    editor->findChild<QPushButton*>(QStringLiteral("To"))->click();
    settle();
    pickFromEveryone(driver.next(), QStringLiteral("White, Carla"));
    editor->findChild<QPushButton*>(QStringLiteral("Cc"))->click();
    settle();
    ASSERT_TRUE(driver.verify());
    EXPECT_EQ(lineText(editor, "ToLineEdit"), QStringLiteral("Smith, Robert"));
    EXPECT_EQ(lineText(editor, "CcLineEdit"), QStringLiteral("White, Carla"));

    driver.next()
        .run([&](QWidget* dialog) {
            // The document is handed to the picker's widget directly, without browsing for it.
            // Capturing by reference is fine because the step runs while this function's locals
            // are alive.
            dialog->findChild<SelectDocumentsWidget*>()->addDocument(store().document(agenda));
        })
        .press(QDialogButtonBox::Ok);
    action(editor, "AttachDocument")->trigger();
    settle();
    ASSERT_TRUE(driver.verify());
    // Checked before Send is pressed: the attachment is stored as soon as the dialog is accepted,
    // not with the text.
    EXPECT_EQ(store().attachmentIds(plans), std::vector<int> {agenda});

    QTest::keyClicks(editor->getEditor(), QStringLiteral("See you at nine"));
    // Sending checks the recipients' keys to the attachment; none is lent here.
    driver.next().press(QDialogButtonBox::No);
    editor->findChild<QPushButton*>(QStringLiteral("Send"))->click();
    settle();
    EXPECT_TRUE(driver.verify());

    const qelt::data::Message sent = *store().message(plans);
    EXPECT_EQ(sent.message_subject(), "Plans");
    EXPECT_NE(sent.message_body().find("See you at nine"), std::string::npos);
    // The mask ignores other bits, so extra permissions do no harm, but all three must be set:
    // 0x781 & 0x501 gives 0x501 and passes, while 0x381 & 0x501 gives 0x101, without the forward
    // bit, and fails.
    EXPECT_EQ(sent.message_security_descriptor().permissions()
            & (ViewPermission | ReplyPermission | ForwardPermission),
        ViewPermission | ReplyPermission | ForwardPermission);
    ASSERT_EQ(store().recipients(plans).size(), 2u);
    // Looked up by user, so the order of the recipients does not matter. The field shows which of
    // the two buttons each was picked with.
    EXPECT_EQ(store().recipient(plans, m_other.user_id())->field, qelt::data::Message::TO);
    EXPECT_EQ(store().recipient(plans, third.user_id())->field, qelt::data::Message::CC);

    // Robert Smith reads it, replies and forwards it.
    ASSERT_TRUE(switchTo(OtherName, OtherPassword));
    // The browser and folder pointers still refer to the first user's window, so they are fetched
    // anew after each change of user.
    browsers = request<MessageBrowserView>(-29, 1, std::string());
    ASSERT_EQ(browsers.size(), 1);
    browser = browsers.first();
    folders = browser->findChild<MessageBrowserSidePaneTreeWidget*>();
    click(folders, folders->getRootItem());
    auto* list = browser->findChild<MessageBrowserMainPaneTreeWidget*>();
    ASSERT_EQ(subjects(list), QStringList {"Plans"});
    EXPECT_TRUE(shownUnread(list, 0));
    // Bit 0 of the recipient's properties is set while the message is unread; the same check after
    // reading expects 0. Listing the message alone must not clear it.
    EXPECT_EQ(store().recipient(plans, m_other.user_id())->properties & 1, 1);

    // Opened from his browser: a second click on the row shown.
    const QList<MessageReaderView*> readers = openedBy<MessageReaderView>([&] {
        click(list, list->topLevelItem(0));
        click(list, list->topLevelItem(0));
        settle();
    });
    ASSERT_EQ(readers.size(), 1);
    MessageReaderView* reader = readers.first();
    EXPECT_TRUE(reader->findChild<QTextEdit*>()->toPlainText().contains(QStringLiteral("See you at nine")));
    EXPECT_TRUE(reader->findChild<QListWidget*>(QStringLiteral("DocumentsListWidget"))
                    ->findItems(QStringLiteral("Agenda"), Qt::MatchExactly)
                    .size()
        == 1);
    // The row in the open list and the stored record must both change, without the folder being
    // listed again.
    EXPECT_FALSE(shownUnread(list, 0));
    EXPECT_EQ(store().recipient(plans, m_other.user_id())->properties & 1, 0);

    reader->findChild<QPushButton*>(QStringLiteral("ReplyTo"))->click();
    settle();
    editors = windows<MessageEditorView>();
    // A count of one also shows that no editor from the sender's stage is left over, so first() is
    // the reply.
    ASSERT_EQ(editors.size(), 1);
    MessageEditorView* reply = editors.first();
    activate(reply);
    QTest::keyClicks(reply->getEditor(), QStringLiteral("Nine is fine"));
    reply->findChild<QPushButton*>(QStringLiteral("Send"))->click();
    settle();
    // Qt carries out deleteLater() only on return to the event loop or on a call like this one.
    // Windows closed by now are really gone before the next step looks for windows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const QList<MessageReaderView*> again = openedBy<MessageReaderView>(
        [&] { openMessage(-43, store().receivedCopy(plans, m_other.user_id())); });
    ASSERT_EQ(again.size(), 1);
    again.first()->findChild<QPushButton*>(QStringLiteral("ForwardTo"))->click();
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    std::optional<qelt::data::Message> answer;
    std::optional<qelt::data::Message> forward;
    // Both new messages have plans as their parent, so only the relation tells them apart. The
    // search does not depend on the order in the store; the optionals stay empty when nothing
    // matches.
    for (const qelt::data::Message& message : store().messages()) {
        if (message.message_parent_id() == plans
            && message.message_parent_relation() == qelt::data::Message::PARENT_RELATION_REPLY)
            answer = message;
        if (message.message_parent_id() == plans
            && message.message_parent_relation() == qelt::data::Message::PARENT_RELATION_FORWARD)
            forward = message;
    }
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->message_user_id(), m_other.user_id());
    EXPECT_EQ(answer->message_subject(), "RE: Plans");
    EXPECT_NE(answer->message_body().find("Nine is fine"), std::string::npos);
    // Nobody was picked for the reply: its recipient, the sender of the original, was filled in by
    // replying.
    ASSERT_TRUE(store().recipient(answer->message_id(), m_user.user_id()).has_value());
    ASSERT_TRUE(forward.has_value());
    EXPECT_EQ(forward->message_user_id(), m_other.user_id());
    // The forward is stored as soon as the button is pressed. It was never sent and nobody was
    // picked, so it has no recipients yet.
    EXPECT_TRUE(store().recipients(forward->message_id()).empty());

    // jdoe files his message in a new folder while its editor is open, then saves from it.
    ASSERT_TRUE(switchTo(UserName, Password));
    browsers = request<MessageBrowserView>(-29, 1, std::string());
    ASSERT_EQ(browsers.size(), 1);
    browser = browsers.first();
    folders = browser->findChild<MessageBrowserSidePaneTreeWidget*>();
    click(folders, folders->getRootItem());
    // The root is current when the folder is created; at the end Archive is looked for among the
    // root's direct children.
    folders->setCurrentItem(folders->getRootItem());
    driver.next().fill(QString(), QStringLiteral("Archive")).press(QDialogButtonBox::Ok);
    action(browser, "NewMessageFolder")->trigger();
    settle();
    ASSERT_TRUE(driver.verify());
    int archive = 0;
    for (const qelt::data::MessageFolder& folder : store().messageFolders()) {
        if (folder.message_folder_name() == "Archive")
            archive = folder.message_folder_id();
    }
    // An unset protobuf integer reads as 0, so with archive left at 0 the folder comparisons below
    // could pass without any move.
    ASSERT_NE(archive, 0);

    // The record is read before the move and so carries the old folder id. Opened after the move,
    // the editor would already know the new folder and the last checks would prove nothing.
    editors = openedBy<MessageEditorView>([&] { openMessage(-41, *store().message(plans)); });
    ASSERT_EQ(editors.size(), 1);
    editor = editors.first();
    activate(browser);
    // The move is requested through the list's signal, with the stored record and the target
    // folder's id, in place of the user's gesture.
    emit browser->findChild<MessageBrowserMainPaneTreeWidget*>()->moveMessage(
        *store().message(plans), archive);
    settle();
    EXPECT_EQ(store().message(plans)->message_folder_id(), archive);
    // The root lists every message: the moved one stays in it.
    EXPECT_TRUE(
        subjects(browser->findChild<MessageBrowserMainPaneTreeWidget*>()).contains(QStringLiteral("Plans")));

    // Moving changes the folder only: the To and Cc recipients must survive it.
    EXPECT_EQ(store().recipients(plans).size(), 2u);

    // He then saves from the editor that was open during the move: the move stays.
    activate(editor);
    QTest::keyClicks(editor->getEditor(), QStringLiteral("Filed. "));
    action(editor, "Save")->trigger();
    settle();
    // Typing marked the document as modified, so a cleared flag shows that the save went through.
    EXPECT_FALSE(editor->getEditor()->document()->isModified());
    const qelt::data::Message saved = *store().message(plans);
    EXPECT_EQ(saved.message_folder_id(), archive);
    EXPECT_NE(saved.message_body().find("Filed."), std::string::npos);
    // The store is checked above, the editor's own copy here: a stale folder id in that copy would
    // go out again with a later save.
    EXPECT_EQ(editor->getMessage().message_folder_id(), archive);
    QTreeWidgetItem* archiveItem = nullptr;
    for (int index = 0; index < folders->getRootItem()->childCount(); ++index) {
        if (folders->getRootItem()->child(index)->text(0) == QStringLiteral("Archive"))
            archiveItem = folders->getRootItem()->child(index);
    }
    click(folders, archiveItem);
    EXPECT_EQ(subjects(browser->findChild<MessageBrowserMainPaneTreeWidget*>()), QStringList {"Plans"});
    // The expectations above do not end the test when they fail, so the flag is cleared here
    // whatever Save did, and the editor goes into teardown with nothing marked as unsaved.
    editor->getEditor()->document()->setModified(false);
}

} // namespace talvessa::test
