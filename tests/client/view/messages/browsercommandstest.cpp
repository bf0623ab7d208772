/*
 * Drives the message browser's commands as a user would, through actions, drops, context menus,
 * keys and dialogs, and checks each in three places: the requests the test server received, the
 * store behind it, and what the open windows show. Several tests open two browsers, so that a
 * change made in one must show in the other while warnings and new editors belong to the one that
 * asked. The answers to dialogs are queued in a ModalDriver before the action that opens them, in
 * the order the dialogs come. Replies arrive later, so a test settles before it reads rows,
 * requests or the store.
 */
#include "messagesfixture.h"

#include "client/view/messages/messagebrowseroptionsdialog.h"
#include "client/view/messages/messageeditorview.h"
#include "client/view/messages/messagereaderview.h"

#include "core/proxy/messagereader.h"
#include "gui/settings.h"

#include "support/logcapture.h"
#include "support/modaldriver.h"

#include "deletemessagereply3.pb.h"
#include "deletemessageuserreply3.pb.h"
#include "deletemessageuserrequest3.pb.h"
#include "insertmessagefolderreply3.pb.h"
#include "insertmessagefolderrequest3.pb.h"
#include "insertmessagereply3.pb.h"
#include "insertmessagerequest3.pb.h"
#include "openmessagerequest3.pb.h"
#include "opcode.h"
#include "tag.h"
#include "sqlstate.h"
#include "updatemessagerequest3.pb.h"
#include "updatemessageuserrequest3.pb.h"

#include <QLabel>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>

#include <algorithm>
#include <functional>
#include <optional>

using talvessa::test::ModalDriver;
using talvessa::test::ServerReply;

namespace messagestest {
namespace {

// Adds to the fixture what these tests share: a simulated drop, a snapshot of the store to compare
// before and after, and a lookup of a folder by its name. MovedMessageTest derives from it to run
// one test in two modes.
class BrowserCommandsTest : public MessagesFixture
{
protected:
    // Drags the serialized message onto the item of the tree and drops it there.
    static bool drop(QTreeWidget* tree, QTreeWidgetItem* target, const qelt::data::Message& message)
    {
        // The three events hold only a pointer to this object, so it has to outlive the last of
        // them; on the stack of this function it does.
        QMimeData data;
        // No QDrag runs here: the serialized message is all that the drop carries, so the
        // receiving pane learns the message's present folder from these bytes and not from a row.
        data.setData(
            QStringLiteral("qelt/proto/Message"), QByteArray::fromStdString(message.SerializeAsString()));
        // visualItemRect answers in viewport coordinates, which is why the events go to the
        // viewport. The target must be laid out, with its parents expanded: for a null or
        // collapsed item the rectangle is empty, the point becomes (5, 5), and the drop would land
        // on whatever row lies there.
        const QPoint point = tree->visualItemRect(target).topLeft() + QPoint(5, 5);
        // The enter has to come first: QApplication hands a move or a drop on only to the widget
        // that accepted the enter, so without it the two events below would reach nobody.
        QDragEnterEvent enter(point, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tree->viewport(), &enter);
        QDragMoveEvent move(point, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tree->viewport(), &move);
        QDropEvent event(QPointF(point), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tree->viewport(), &event);
        // The move it asked for lands before the test looks.
        settle();
        // Tells whether the pane took the drop, not whether the message moved. In the case "move
        // refused" below this is true, although the server then turns the update down and the
        // store stays as it was.
        return event.isAccepted();
    }

    // Every message folder, message and recipient the store holds.
    std::string storeState() const
    {
        // One string for the whole store, so that comparing two snapshots finds a change anywhere
        // in it, also in what no window shows. Of a recipient only the user and the folder enter:
        // user 3 with folder 7 would add "3:7;".
        std::string state;
        for (const qelt::data::MessageFolder& folder : m_store->messageFolders())
            state += folder.SerializeAsString();
        for (const qelt::data::Message& message : m_store->messages()) {
            state += message.SerializeAsString();
            for (const talvessa::test::Store::Recipient& recipient :
                m_store->recipients(message.message_id()))
                state += std::to_string(recipient.userId) + ":" + std::to_string(recipient.folderId) + ";";
        }
        return state;
    }

    // Looks only at the folders directly under the root and returns the first of that name, or
    // null when there is none. The result goes straight to drop(), which needs an item that
    // exists.
    static QTreeWidgetItem* folderItem(MessageBrowserView* browser, const QString& name)
    {
        QTreeWidgetItem* root = sidePane(browser)->getRootItem();
        for (int index = 0; index < root->childCount(); ++index) {
            if (root->child(index)->text(0) == name)
                return root->child(index);
        }
        return nullptr;
    }
};

// The three blocks lean on each other: Trips is created, renamed to Travel, and Travel is deleted.
// Only the first browser acts; whatever the second shows has reached it without an action of its
// own.
TEST_F(BrowserCommandsTest, FoldersCreatedRenamedAndDeletedInOneBrowserChangeInEvery)
{
    MessageBrowserView* first = openBrowserOnRoot();
    MessageBrowserView* second = openBrowserOnRoot();
    {
        // A driver for each block, so that verify() judges the dialogs of this step alone. The
        // answer is queued before the trigger, because the dialog opens as a result of it.
        ModalDriver driver;
        driver.next().fill(QString(), QStringLiteral("Trips")).press(QDialogButtonBox::Ok);
        action(first, "NewMessageFolder")->trigger();
        settle();
        ASSERT_TRUE(driver.verify());
    }
    const auto inserts
        = received<qelt::data::InsertMessageFolderRequest>(common::opcode::InsertMessageFolder);
    ASSERT_EQ(inserts.size(), 1u);
    EXPECT_EQ(inserts[0].message_folder().message_folder_parent_id(), Root);
    EXPECT_EQ(inserts[0].message_folder().message_folder_user_id(), Self);
    EXPECT_EQ(inserts[0].message_folder().message_folder_security_descriptor().expiration_date(),
        "9999-12-31 00:00:00");
    // Absent, not merely 0: the id is for the server to give in its reply. The next test shows
    // what happens when a reply comes without one.
    EXPECT_FALSE(inserts[0].message_folder().has_message_folder_id());
    for (MessageBrowserView* browser : {first, second})
        EXPECT_EQ(folderNames(browser), QStringList({"Work", "Private", "Trips"}));

    // Renaming and deleting act on the current folder, so the folder is clicked before each of
    // them; on the root both do nothing, as a later test checks.
    clickFolder(first, QStringLiteral("Trips"));
    {
        ModalDriver driver;
        driver.next().fill(QString(), QStringLiteral("Travel")).press(QDialogButtonBox::Ok);
        action(first, "EditMessageFolder")->trigger();
        settle();
        ASSERT_TRUE(driver.verify());
    }
    // The lists are compared in order, so the renamed folder must also stay third, where Trips
    // stood, in both browsers.
    for (MessageBrowserView* browser : {first, second})
        EXPECT_EQ(folderNames(browser), QStringList({"Work", "Private", "Travel"}));

    clickFolder(first, QStringLiteral("Travel"));
    {
        ModalDriver driver;
        driver.next().press(QDialogButtonBox::Ok);
        action(first, "DeleteMessageFolder")->trigger();
        settle();
        ASSERT_TRUE(driver.verify());
        EXPECT_EQ(driver.seen().at(0).text, QStringLiteral("Are you sure you want to delete this folder?"));
    }
    for (MessageBrowserView* browser : {first, second})
        EXPECT_EQ(folderNames(browser), QStringList({"Work", "Private"}));
    // The folder that was current no longer exists. The browser that deleted it has to fall back
    // on an item that does, the root, or its next command would have no valid folder to act on.
    EXPECT_EQ(modeName(first), "modeMessageFolderDeleted");
    EXPECT_EQ(sidePane(first)->currentItem(), sidePane(first)->getRootItem());
}

// A write the server does not carry out changes no window: the browser that asked says so once,
// the other stays silent, and nothing appears that the store does not hold, no message 0 above all.
TEST_F(BrowserCommandsTest, ARefusedWriteLeavesEveryBrowserAsItWasAndWarnsTheOneThatAsked)
{
    // 42501 is the SQLSTATE for insufficient privilege. Cases without a scripted reply are refused
    // with it, packed into the integer form that refuseNext() takes.
    const int refusedSqlc = *common::sqlstate::pack("42501");
    // These replies report success and yet give no usable id: one leaves the field out,
    // messageZero sets it to 0. Protobuf tells the two apart, so both are tried; a browser that
    // trusted either would list something the store does not hold.
    qelt::data::InsertMessageFolderReply folderWithoutId;
    folderWithoutId.set_return_code(1);
    qelt::data::InsertMessageReply messageWithoutId;
    messageWithoutId.set_return_code(1);
    qelt::data::InsertMessageReply messageZero = messageWithoutId;
    messageZero.set_message_id(0);
    const auto answerFolderName = [](ModalDriver& driver) {
        driver.next().fill(QString(), QStringLiteral("Trips")).press(QDialogButtonBox::Ok);
    };
    const auto answerSubject = [](ModalDriver& driver) {
        driver.next()
            .run([](QWidget* dialog) {
                auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("MessageSubject"));
                // QLineEdit emits textEdited only for the user's typing, not for setText. The
                // dialog takes the subject from that signal, so it is emitted by hand; otherwise
                // the text would be visible but not stored.
                edit->setText(QStringLiteral("Party"));
                emit edit->textEdited(edit->text());
            })
            .press(QStringLiteral("Ok"));
    };
    const auto newFolder
        = [](MessageBrowserView* browser) { action(browser, "NewMessageFolder")->trigger(); };
    const auto newMessage = [](MessageBrowserView* browser) {
        sidePane(browser)->setCurrentItem(sidePane(browser)->getRootItem());
        action(browser, "NewMessage")->trigger();
        settle();
    };
    // A drop and a save of permissions ask nothing beforehand, so for them the only dialog with an
    // answer queued is the warning.
    const auto noQuestion = [](ModalDriver&) {};

    // One write that fails. The opcode names both the request whose reply is replaced and the one
    // counted afterwards: exactly one must have arrived, so a browser that silently tried again
    // would fail the case.
    struct Case
    {
        const char* name;
        int opcode;
        std::optional<ServerReply> reply; // else refused with refusedSqlc
        std::function<void(ModalDriver&)> answers; // to the dialogs before the warning
        std::function<void(MessageBrowserView*)> act;
        QString warning;
        std::function<void(MessageBrowserView*)> prepare = nullptr; // before the windows are compared
    };
    const Case cases[] = {
        {"new folder refused", common::opcode::InsertMessageFolder, std::nullopt, answerFolderName, newFolder,
            "The message folder was not created."},
        {"new folder without its id", common::opcode::InsertMessageFolder,
            ServerReply::ok(folderWithoutId.SerializeAsString()), answerFolderName, newFolder,
            "The message folder was not created."},
        {"folder renamed refused", common::opcode::UpdateMessageFolder, std::nullopt,
            [](ModalDriver& driver) {
                driver.next().fill(QString(), QStringLiteral("Travel")).press(QDialogButtonBox::Ok);
            },
            [](MessageBrowserView* browser) { action(browser, "EditMessageFolder")->trigger(); },
            "The message folder was not renamed.",
            [](MessageBrowserView* browser) { clickFolder(browser, QStringLiteral("Work")); }},
        {"new message refused", common::opcode::InsertMessage, std::nullopt, answerSubject, newMessage,
            "The message was not created."},
        {"new message without its id", common::opcode::InsertMessage,
            ServerReply::ok(messageWithoutId.SerializeAsString()), answerSubject, newMessage,
            "The message was not created."},
        {"new message 0", common::opcode::InsertMessage, ServerReply::ok(messageZero.SerializeAsString()),
            answerSubject, newMessage, "The message was not created."},
        {"move refused", common::opcode::UpdateMessage, std::nullopt, noQuestion,
            [](MessageBrowserView* browser) {
                const qelt::data::Message plans
                    = row(browser, QStringLiteral("Plans"))
                          ->data(0, MessageBrowserMainPaneTreeWidget::EditedMessageRole)
                          .value<qelt::data::Message>();
                EXPECT_TRUE(drop(sidePane(browser), folderItem(browser, QStringLiteral("Private")), plans));
            },
            "The message was not moved."},
        {"permissions refused", common::opcode::UpdateMessage, std::nullopt, noQuestion,
            [](MessageBrowserView* browser) {
                // The check box is reached through child(0)->child(4) of the row, so the
                // permissions must be shown and settled first. child() returns null for an index
                // that is not there, and the next call would go through that null pointer.
                action(browser, "ViewPermissions")->trigger();
                settle();
                QTreeWidgetItem* plans = row(browser, QStringLiteral("Plans"));
                plans->child(0)->child(4)->setCheckState(0, Qt::Checked);
                settle();
                mainPane(browser)->setCurrentItem(plans);
                action(browser, "Save")->trigger();
                settle();
            },
            "The permissions were not saved for: Plans."},
        {"delete refused", common::opcode::DeleteMessage, std::nullopt,
            [](ModalDriver& driver) { driver.next().press(QDialogButtonBox::Ok); },
            [](MessageBrowserView* browser) {
                click(mainPane(browser), row(browser, QStringLiteral("Plans")));
                action(browser, "DeleteMessage")->trigger();
                settle();
            },
            "The message was not deleted."},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        m_bus.clear();
        MessageBrowserView* asking = openBrowserOnRoot();
        MessageBrowserView* other = openBrowserOnRoot();
        // Clicking a folder lists its messages, so this has to happen before the subjects are
        // noted. Done as part of the act, the click alone would change the list, and the
        // comparison below would blame the refused rename for it.
        if (testCase.prepare)
            testCase.prepare(asking);
        const QStringList folders = folderNames(asking);
        const QStringList listed = subjects(asking);
        // Taken after both windows have opened and just before the reply is arranged, so a
        // difference later can only come from the command under test.
        const std::string stored = storeState();
        if (testCase.reply)
            m_server.scriptNext(testCase.opcode, *testCase.reply);
        else
            m_server.refuseNext(testCase.opcode, refusedSqlc);
        {
            ModalDriver driver;
            // The command's own dialogs come first and the warning last, and the answers are
            // queued in that order. "new folder refused" queues a name and then an Ok, "move
            // refused" only the Ok.
            testCase.answers(driver);
            driver.next().press(QDialogButtonBox::Ok);
            testCase.act(asking);
            settle();
            EXPECT_TRUE(driver.verify());
            // The driver has seen the command's dialogs too, such as the question before a delete,
            // so the warnings are picked out by their icon before they are counted.
            std::vector<talvessa::test::SeenDialog> warnings;
            for (const talvessa::test::SeenDialog& seen : driver.seen()) {
                if (seen.icon == QMessageBox::Warning)
                    warnings.push_back(seen);
            }
            EXPECT_EQ(warnings.size(), 1u);
            // An EXPECT with this check instead of an ASSERT: a failed ASSERT would return from
            // the whole test, leaving this case's windows open and the remaining cases unrun.
            if (warnings.size() == 1) {
                EXPECT_EQ(warnings[0].window, asking);
                EXPECT_EQ(warnings[0].text, testCase.warning);
            }
        }
        EXPECT_EQ(receivedCount(testCase.opcode), 1);
        EXPECT_EQ(subjects(asking), listed);
        for (MessageBrowserView* browser : {asking, other})
            EXPECT_EQ(folderNames(browser), folders);
        // This browser took no part in the case, so it must still list the root's four messages.
        // The asking one is compared with its own snapshot instead, because it may be showing
        // another folder, Work in the rename case.
        EXPECT_EQ(subjects(other), QStringList({"Lunch", "Budget", "Memo", "Plans"}));
        EXPECT_EQ(storeState(), stored);
        // A message that was really created opens in an editor, so an editor here would mean that
        // a failed insert was taken for a success.
        EXPECT_TRUE(windows<MessageEditorView>().isEmpty());
        // What stays modified on screen is saved by nobody.
        mainPane(asking)->clear();
        delete asking;
        delete other;
        // receivedCount() counts from the last clear. Without this the second case, "new folder
        // without its id", would find 2 requests of its opcode where 1 is expected.
        m_server.clearRequests();
    }
}

TEST_F(BrowserCommandsTest, CancelledOrEmptyFolderNamesSendNothing)
{
    MessageBrowserView* browser = openBrowserOnRoot();
    ModalDriver driver;
    // Two ways to give no name: the first dialog has one typed in but is cancelled, the second is
    // accepted with nothing filled in. Neither may send an insert.
    driver.next().fill(QString(), QStringLiteral("Trips")).press(QDialogButtonBox::Cancel);
    driver.next().press(QDialogButtonBox::Ok);
    action(browser, "NewMessageFolder")->trigger();
    action(browser, "NewMessageFolder")->trigger();
    ASSERT_TRUE(driver.verify());
    EXPECT_EQ(receivedCount(common::opcode::InsertMessageFolder), 0);
}

TEST_F(BrowserCommandsTest, DeletingANonEmptyFolderIsRefusedInEveryBrowser)
{
    MessageBrowserView* first = openBrowserOnRoot();
    MessageBrowserView* second = openBrowserOnRoot();
    clickFolder(first, QStringLiteral("Work"));
    ModalDriver driver;
    // The first Ok confirms the question, the second dismisses the refusal. That is why the
    // refusal is looked up at index 1 below, and why exactly two texts are expected.
    driver.next().press(QDialogButtonBox::Ok);
    driver.next().press(QDialogButtonBox::Ok);
    action(first, "DeleteMessageFolder")->trigger();
    settle();
    ASSERT_TRUE(driver.verify());
    // Told once, in the browser that asked; the folder stays in every browser.
    ASSERT_EQ(driver.texts().size(), 2);
    EXPECT_EQ(driver.texts().at(1), QStringLiteral("You cannot delete a non-empty message folder."));
    EXPECT_EQ(driver.seen().at(1).window, first);
    for (MessageBrowserView* browser : {first, second})
        EXPECT_EQ(folderNames(browser), QStringList({"Work", "Private"}));
}

TEST_F(BrowserCommandsTest, EditAndDeleteFolderDoNothingOnTheRootAndNewMessageTargetsIt)
{
    MessageBrowserView* browser = openBrowserOnRoot();
    sidePane(browser)->setCurrentItem(sidePane(browser)->getRootItem());
    ModalDriver driver;
    // Called on the pane and not through the actions: a disabled QAction ignores trigger(), which
    // would hide whether the pane itself spares the root. No answer is queued yet, since neither
    // call is to ask anything.
    sidePane(browser)->editMessageFolder();
    sidePane(browser)->deleteMessageFolder();
    driver.next()
        .fill(QStringLiteral("MessageSubject"), QStringLiteral("Hello"))
        .run([](QWidget* dialog) {
            // Typing, as the user does: the dialog stores what was typed.
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("MessageSubject"));
            emit edit->textEdited(edit->text());
        })
        .press(QStringLiteral("Ok"));
    action(browser, "NewMessage")->trigger();
    settle();
    ASSERT_TRUE(driver.verify());
    const auto inserts = received<qelt::data::InsertMessageRequest>(common::opcode::InsertMessage);
    ASSERT_EQ(inserts.size(), 1u);
    EXPECT_EQ(inserts[0].message().message_folder_id(), Root);
}

TEST_F(BrowserCommandsTest, ANewMessageIsListedEverywhereAndOpenedByItsBrowserOnly)
{
    MessageBrowserView* first = openBrowserOnRoot();
    MessageBrowserView* second = openBrowserOnRoot();
    sidePane(first)->setCurrentItem(sidePane(first)->getRootItem());
    ModalDriver driver;
    // The answers serve two triggers: the first dialog is cancelled, and the count of inserts must
    // still be 0 after it; the second carries the subject.
    driver.next().press(QStringLiteral("Cancel"));
    driver.next()
        .run([](QWidget* dialog) {
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("MessageSubject"));
            // The spaces test the trimming: "  Party  " must reach the server as "Party".
            edit->setText(QStringLiteral("  Party  "));
            emit edit->textEdited(edit->text());
        })
        .press(QStringLiteral("Ok"));
    action(first, "NewMessage")->trigger();
    settle();
    EXPECT_EQ(receivedCount(common::opcode::InsertMessage), 0);
    action(first, "NewMessage")->trigger();
    settle();
    ASSERT_TRUE(driver.verify());

    const auto inserts = received<qelt::data::InsertMessageRequest>(common::opcode::InsertMessage);
    ASSERT_EQ(inserts.size(), 1u);
    const qelt::data::Message& sent = inserts[0].message();
    EXPECT_EQ(sent.message_subject(), "Party");
    EXPECT_EQ(sent.message_user_id(), Self);
    EXPECT_EQ(sent.message_sender().user_id(), Self);
    EXPECT_EQ(sent.message_security_descriptor().permissions(), 0x381);
    EXPECT_EQ(inserts[0].message_user_size(), 0);
    for (MessageBrowserView* browser : {first, second})
        EXPECT_TRUE(subjects(browser).contains(QStringLiteral("Party")));
    const QList<MessageEditorView*> editors = windows<MessageEditorView>();
    // Both browsers list the new message, but only the one that asked opens it; if each reacted to
    // the insert by opening it, there would be two editors.
    ASSERT_EQ(editors.size(), 1);
    EXPECT_EQ(editors.first()->getMessage().message_subject(), "Party");
    int party = 0;
    // Finds the id the store gave the message; it stays 0 when no message has that subject. The
    // request carried no id of its own to compare, so the editor must have taken this one from the
    // reply.
    for (const qelt::data::Message& stored : m_store->messages())
        party = stored.message_subject() == "Party" ? stored.message_id() : party;
    EXPECT_NE(party, 0);
    EXPECT_EQ(editors.first()->getMessage().message_id(), party);
}

TEST_F(BrowserCommandsTest, DeletingMessagesRemovesTheirRowsInEveryBrowserUnlessTheServerRefuses)
{
    MessageBrowserView* first = openBrowserOnRoot();
    MessageBrowserView* second = openBrowserOnRoot();
    {
        // Plans is the user's own message, so its deletion goes out as DeleteMessage and removes
        // the message itself.
        click(mainPane(first), row(first, QStringLiteral("Plans")));
        ModalDriver driver;
        driver.next().press(QDialogButtonBox::Ok);
        action(first, "DeleteMessage")->trigger();
        settle();
        ASSERT_TRUE(driver.verify());
        EXPECT_EQ(driver.seen().at(0).title, QStringLiteral("Delete Message"));
    }
    for (MessageBrowserView* browser : {first, second})
        EXPECT_FALSE(subjects(browser).contains(QStringLiteral("Plans")));
    EXPECT_EQ(modeName(first), "modeMessageDeleted");

    // A received message: only the user's own copy goes.
    {
        click(mainPane(first), row(first, QStringLiteral("Lunch")));
        ModalDriver driver;
        driver.next().press(QDialogButtonBox::Ok);
        action(first, "DeleteMessage")->trigger();
        settle();
        ASSERT_TRUE(driver.verify());
    }
    // For a received message the request is DeleteMessageUser, naming the user and the message. It
    // takes away one recipient's entry, so Cid must still be a recipient of Lunch afterwards.
    const auto removals = received<qelt::data::DeleteMessageUserRequest>(common::opcode::DeleteMessageUser);
    ASSERT_EQ(removals.size(), 1u);
    EXPECT_EQ(removals[0].message_user_user_id(), Self);
    EXPECT_EQ(removals[0].message_user_message_id(), Lunch);
    for (MessageBrowserView* browser : {first, second})
        EXPECT_FALSE(subjects(browser).contains(QStringLiteral("Lunch")));
    EXPECT_TRUE(m_store->recipient(Lunch, Cid).has_value());

    // Refused: the message is still referenced.
    qelt::data::DeleteMessageReply refusal;
    // The wording of the warning follows the SQLSTATE in the reply: a foreign key violation is
    // told as a message still referenced, while the refusal with 42501 in the test above gives the
    // general "The message was not deleted."
    refusal.mutable_sql_diag_rec()->set_sqlc(common::sqlstate::ForeignKeyViolation);
    m_server.scriptNext(common::opcode::DeleteMessage, ServerReply::error(2, 1, refusal.SerializeAsString()));
    {
        click(mainPane(first), row(first, QStringLiteral("Budget")));
        ModalDriver driver;
        driver.next().press(QDialogButtonBox::Ok);
        driver.next().press(QDialogButtonBox::Ok);
        action(first, "DeleteMessage")->trigger();
        settle();
        ASSERT_TRUE(driver.verify());
        // Told once, in the browser that asked.
        EXPECT_EQ(driver.texts().mid(1), QStringList({"You cannot delete a referenced message."}));
        EXPECT_EQ(driver.seen().back().window, first);
    }
    for (MessageBrowserView* browser : {first, second})
        EXPECT_TRUE(subjects(browser).contains(QStringLiteral("Budget")));
}

TEST_F(BrowserCommandsTest, RemovingAnotherRecipientOfAnOwnMessageKeepsItsRow)
{
    MessageBrowserView* browser = openBrowserOnRoot();
    // The test sends this request itself, so the browser only sees its outcome. The same kind of
    // request took Lunch off the lists above because the user removed was Self; here it is Ann,
    // and a browser that looked at the message id alone would wrongly drop the row of Plans.
    qelt::data::DeleteMessageUserRequest removal;
    removal.set_message_user_message_id(Plans);
    removal.set_message_user_user_id(Ann);
    send(common::opcode::DeleteMessageUser, 1, removal.SerializeAsString());
    settle();
    EXPECT_FALSE(m_store->recipient(Plans, Ann).has_value());
    EXPECT_TRUE(subjects(browser).contains(QStringLiteral("Plans")));
}

// The activation mode with which the "Messages" root is loaded.
class MovedMessageTest : public BrowserCommandsTest, public ::testing::WithParamInterface<int>
{
};

// Where the "Messages" root lists every message, a moved message stays in it, filed in its new
// folder; where it lists only the root folder's messages, it leaves.
TEST_P(MovedMessageTest, AMessageDroppedOnAFolderMovesThereAndShowsWholeWhereThatFolderIsListed)
{
    // Stored before any browser opens, because the root is listed according to it. With 1 the root
    // shows only messages filed in the root folder, with 0 every message, so only with 0 does a
    // moved message keep its row.
    Settings().setValue(QStringLiteral("MessageBrowser/Options/ActivationMode"), GetParam());
    const bool staysInRoot = GetParam() != 1;
    MessageBrowserView* source = openBrowserOnRoot();
    MessageBrowserView* target = openBrowserOnRoot();
    clickFolder(target, QStringLiteral("Private"));
    // The target's list starts empty, so a row found in it later can only have come from the drop.
    ASSERT_TRUE(subjects(target).isEmpty());

    struct Case
    {
        const char* subject;
        int opcode;
    };
    // The two messages keep their folder in different places. For Plans, the user's own, it is a
    // field of the message, changed by UpdateMessage; for the received Lunch it belongs to the
    // user's entry as a recipient, changed by UpdateMessageUser. The last two checks read the
    // store accordingly.
    for (const Case& testCase :
        {Case {"Plans", common::opcode::UpdateMessage}, Case {"Lunch", common::opcode::UpdateMessageUser}}) {
        SCOPED_TRACE(testCase.subject);
        const QString subject = QString::fromLatin1(testCase.subject);
        m_bus.clear();
        // Copied out before the drop, since in the mode of the root folder only the row is gone
        // afterwards.
        const qelt::data::Message moved = row(source, subject)
                                              ->data(0, MessageBrowserMainPaneTreeWidget::EditedMessageRole)
                                              .value<qelt::data::Message>();
        EXPECT_TRUE(drop(sidePane(source), folderItem(source, QStringLiteral("Private")), moved));
        const auto requests = requestsOnBus(testCase.opcode);
        ASSERT_EQ(requests.size(), 1u);
        // Saving permissions uses UpdateMessage as well; the minor opcode is what marks this
        // update as a move.
        EXPECT_EQ(requests[0].minorOpcode, common::tag::MoveMessage);
        EXPECT_EQ(subjects(source).contains(subject), staysInRoot);
        if (staysInRoot) {
            // Filed in its new folder: a second drop there moves nothing.
            const qelt::data::Message kept
                = row(source, subject)
                      ->data(0, MessageBrowserMainPaneTreeWidget::EditedMessageRole)
                      .value<qelt::data::Message>();
            EXPECT_EQ(MessageReader(kept).folderId(), Private);
            EXPECT_FALSE(drop(sidePane(source), folderItem(source, QStringLiteral("Private")), kept));
        }
        // The message appears whole in the list of its new folder.
        QTreeWidgetItem* arrived = row(target, subject);
        ASSERT_NE(arrived, nullptr);
        EXPECT_FALSE(arrived->text(MessageBrowserMainPaneTreeWidget::FromColumn).isEmpty());
    }
    // Counted over both messages, as clearing the bus does not reset the server's count. One
    // request each makes 2; had the repeated drops in the mode of every message been sent too, it
    // would be 4.
    EXPECT_EQ(
        receivedCount(common::opcode::UpdateMessage) + receivedCount(common::opcode::UpdateMessageUser), 2);
    EXPECT_EQ(m_store->message(Plans)->message_folder_id(), Private);
    EXPECT_EQ(m_store->recipient(Lunch, Self)->folderId, Private);
}

INSTANTIATE_TEST_SUITE_P(
    ActivationMode, MovedMessageTest, ::testing::Values(0, 1), [](const ::testing::TestParamInfo<int>& info) {
        // GoogleTest appends this to the test's name and allows only letters, digits and
        // underscores, so the modes are spelled as single words.
        return info.param == 1 ? std::string("RootFolderOnly") : std::string("EveryMessage");
    });

// A right click on either pane offers the actions of the menu bar, enabled as they are there, and
// the one chosen takes the menu bar's path: the same question, the same request.
TEST_F(BrowserCommandsTest, ThePanesContextMenusOfferTheMenuBarsActionsAndTakeTheirPath)
{
    struct Case
    {
        const char* pane;
        std::function<void(MessageBrowserView*)> select;
        QStringList offered;
        const char* chosen;
        int sent;
    };
    const Case cases[] = {
        {"main", [](MessageBrowserView* b) { click(mainPane(b), row(b, QStringLiteral("Plans"))); },
            {"Save", "EditMessage", "DeleteMessage"}, "DeleteMessage", common::opcode::DeleteMessage},
        {"side", [](MessageBrowserView* b) { clickFolder(b, QStringLiteral("Private")); },
            {"NewMessageFolder", "EditMessageFolder", "DeleteMessageFolder"}, "DeleteMessageFolder",
            common::opcode::DeleteMessageFolder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pane);
        MessageBrowserView* browser = openBrowserOnRoot();
        c.select(browser);
        // Comparing with a std::string compares the characters, where two const char pointers
        // would compare addresses. The casts give both branches one type, as the two panes are of
        // different classes.
        QTreeWidget* pane = c.pane == std::string("main") ? static_cast<QTreeWidget*>(mainPane(browser))
                                                          : static_cast<QTreeWidget*>(sidePane(browser));
        QTreeWidgetItem* item = pane->currentItem();
        ASSERT_TRUE(item);

        QStringList offered;
        QStringList enabledInMenu;
        // A menu run modally holds the sendEvent below until it closes, so the test cannot look at
        // it afterwards. This timer fires inside the menu's own event loop, every 5 ms, until a
        // popup is there.
        QTimer popupWatch;
        popupWatch.setInterval(5);
        QObject::connect(&popupWatch, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            // Stopped before the key press, which starts the action and with it a confirmation
            // that runs its own event loop. A timer still running could fire again and add the
            // entries to the lists a second time.
            popupWatch.stop();
            QAction* chosen = nullptr;
            for (QAction* entry : menu->actions()) {
                offered << entry->objectName();
                if (entry->isEnabled())
                    enabledInMenu << entry->objectName();
                if (entry->objectName() == QLatin1String(c.chosen))
                    chosen = entry;
            }
            ASSERT_TRUE(chosen);
            // Return triggers the menu's active entry, so the chosen one is made active first and
            // then runs through the menu as it would for a user.
            menu->setActiveAction(chosen);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        popupWatch.start();
        // Read before the menu opens, because the chosen action deletes the current item and may
        // change what is enabled. The names keep the order of c.offered, so the list can be
        // compared directly with the one gathered from the menu.
        QStringList enabledInMenuBar;
        for (const QString& name : c.offered) {
            if (action(browser, name.toLatin1().constData())->isEnabled())
                enabledInMenuBar << name;
        }
        const auto sent = [this, &c] {
            // Kept in a local so that begin and end belong to the same vector.
            const std::vector<talvessa::test::ServerRequest> requests = m_server.requests();
            return std::count_if(requests.begin(), requests.end(),
                [&c](const talvessa::test::ServerRequest& request) { return request.majorOpcode == c.sent; });
        };
        // Requests are not cleared between the cases, so the check is for one more than before and
        // not for a fixed number.
        const auto sentBefore = sent();

        ModalDriver driver;
        driver.next().press(QDialogButtonBox::Ok);
        const QRect at = pane->visualItemRect(item);
        // The event takes the position twice: in the viewport's coordinates, to find the item, and
        // in the screen's, to place the menu.
        QContextMenuEvent event(
            QContextMenuEvent::Mouse, at.center(), pane->viewport()->mapToGlobal(at.center()));
        QCoreApplication::sendEvent(pane->viewport(), &event);
        settle();
        ASSERT_TRUE(driver.verify());

        EXPECT_EQ(offered, c.offered);
        EXPECT_EQ(enabledInMenu, enabledInMenuBar);
        EXPECT_EQ(sent(), sentBefore + 1);
        browser->close();
    }
}

TEST_F(BrowserCommandsTest, ADropOnTheFolderTheMessageIsInIsIgnored)
{
    MessageBrowserView* browser = openBrowserOnRoot();
    const qelt::data::Message plans = row(browser, QStringLiteral("Plans"))
                                          ->data(0, MessageBrowserMainPaneTreeWidget::EditedMessageRole)
                                          .value<qelt::data::Message>();
    EXPECT_FALSE(drop(sidePane(browser), sidePane(browser)->getRootItem(), plans));
    EXPECT_TRUE(drop(sidePane(browser), folderItem(browser, QStringLiteral("Work")), plans));
    // A list takes drops only from the list of another window.
    EXPECT_FALSE(drop(mainPane(browser), row(browser, QStringLiteral("Lunch")), plans));
    // Three drops and a single request: the root already holds Plans, and the list does not take
    // the drop, so only the one on Work is sent.
    EXPECT_EQ(receivedCount(common::opcode::UpdateMessage), 1);
}

// The arrow keys move the current folder without listing it: the folder shown stays selected, and
// the server is asked nothing.
TEST_F(BrowserCommandsTest, ArrowKeysMoveTheCurrentFolderWithoutListingIt)
{
    MessageBrowserView* browser = openBrowserOnRoot();
    QTreeWidget* tree = sidePane(browser);
    QTreeWidgetItem* root = sidePane(browser)->getRootItem();
    ASSERT_GT(root->childCount(), 0);
    tree->setCurrentItem(root);
    tree->setFocus();
    // Taken after the root is current and focused, so whatever the setup asked for is not put down
    // to the key.
    const std::size_t asked = m_server.requests().size();
    QTest::keyClick(tree, Qt::Key_Down);
    // Qt keeps the current item apart from the selected ones. The key moves the first to the
    // root's first child, while the selection stays on the root, whose messages are still listed.
    EXPECT_EQ(tree->currentItem(), root->child(0));
    EXPECT_EQ(tree->selectedItems(), QList<QTreeWidgetItem*> {root});
    EXPECT_EQ(m_server.requests().size(), asked);
}

TEST_F(BrowserCommandsTest, TheOptionsDialogStoresTheChoiceOnlyWhenAccepted)
{
    MessageBrowserView* browser = openBrowser();
    Settings settings;
    const QString key = QStringLiteral("MessageBrowser/Options/ActivationMode");
    // 7 is neither 0 nor 1, the two modes the dialog offers.
    settings.setValue(key, 7);
    // A stored mode that is none of the choices shows the default, and the dialog says which
    // stored value it did not use.
    QString notUsed;
    {
        ModalDriver driver;
        driver.next()
            .run([&notUsed](QWidget* dialog) {
                // Looked at while the dialog is open: isVisible() is true only for a widget on
                // screen, so the label's text is copied out here for the check after the dialog
                // has closed.
                EXPECT_TRUE(
                    dialog->findChild<QRadioButton*>(QStringLiteral("MessagesActivationModeShowAllMessages"))
                        ->isChecked());
                const auto* label = dialog->findChild<QLabel*>(QStringLiteral("storedSettingsNotUsedLabel"));
                notUsed = label && label->isVisible() ? label->text() : QString();
            })
            .press(QStringLiteral("Cancel"));
        action(browser, "Options")->trigger();
        ASSERT_TRUE(driver.verify());
        EXPECT_EQ(driver.seen().at(0).title, QStringLiteral("Message Browser Options"));
    }
    // The setting named in the dialog's words, not by its settings key.
    EXPECT_EQ(notUsed,
        QStringLiteral("The stored messages selection mode \u201c7\u201d was not used. It must be 0 "
                       "(every message) or 1 (the messages in no folder)."));
    // Cancel writes nothing, not even the default shown in place of the unusable value.
    EXPECT_EQ(settings.value(key).toInt(), 7);
    {
        ModalDriver driver;
        driver.next()
            .fill(QStringLiteral("MessagesActivationModeShowMessagesNotAssignedToFolders"), true)
            .press(QStringLiteral("Ok"));
        action(browser, "Options")->trigger();
        ASSERT_TRUE(driver.verify());
    }
    EXPECT_EQ(settings.value(key).toInt(), 1);
    EXPECT_EQ(MessageBrowserOptionsDialog::GetActivationMode(), 1);
}

TEST_F(BrowserCommandsTest, MessagesFoundInAFolderAreOpenedInTheDialogsOrder)
{
    MessageBrowserView* browser = openBrowserOnRoot();
    m_bus.clear();
    ModalDriver driver;
    // Apply starts the search, and the settle step lets its results arrive. selectAll() on a table
    // still empty would select nothing, and Ok would then have no message to open.
    driver.next()
        .press(QDialogButtonBox::Apply)
        .run(talvessa::test::settleStep, QStringLiteral("found"))
        .run([](QWidget* dialog) {
            auto* results = dialog->findChild<QAbstractItemView*>(QStringLiteral("resultTableWidget"));
            results->selectAll();
        })
        .press(QDialogButtonBox::Ok);
    action(browser, "SearchMessages")->trigger();
    ASSERT_TRUE(driver.verify());
    settle();
    // One's own in the editor, a received one in the reader.
    std::vector<int> editors;
    for (const MessageEditorView* editor : windows<MessageEditorView>())
        editors.push_back(editor->getMessage().message_id());
    std::vector<int> readers;
    for (const MessageReaderView* reader : windows<MessageReaderView>())
        readers.push_back(reader->getMessage().message_id());
    // The lists are compared whole, so no other message, Budget or Memo for instance, was opened,
    // and neither of these two was opened twice.
    EXPECT_EQ(editors, std::vector<int> {Plans});
    EXPECT_EQ(readers, std::vector<int> {Lunch});
}

} // namespace
} // namespace messagestest
