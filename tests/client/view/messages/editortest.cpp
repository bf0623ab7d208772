/*
 * Drives message editor windows through buttons, actions, keys and closing, with a test server
 * behind them, and compares what the window shows, which requests went out and what the store
 * holds. A ModalDriver answers the dialogs; its answers are queued in the order the dialogs will
 * appear, before the step that opens them. settle() lets the exchange with the server finish
 * before results are checked. Requests are read either from m_bus or from the server's record, and
 * counts rely on earlier requests being cleared or included. Tests that reopen one message remove
 * its editor first, since opening it again reuses the window.
 */
#include "messagesfixture.h"

#include "client/view/keys/wizards/createdocumentkeywizard.h"
#include "client/view/messages/messagebrowserview.h"
#include "client/view/messages/messageeditorview.h"
#include "client/component/actionprogress.h"
#include "client/view/keys/pages/selectdocumentkeyuserwizardpage.h"

#include "gui/pickers/selectdocumentswidget.h"
#include "gui/pickers/selectuserswidget.h"
#include "gui/editor/textreader.h"

#include "support/modaldriver.h"
#include "support/records/messages.h"
#include "support/records/users.h"
#include "support/server/replygate.h"
#include "support/server/testserver.h"
#include "support/waituntil.h"
#include "support/windowsystemclose.h"

#include "deletedocumentrequest3.pb.h"
#include "deletemessagedocumentrequest3.pb.h"
#include "deletemessagereply3.pb.h"
#include "deletemessageuserrequest3.pb.h"
#include "insertdocumentkeyrequest3.pb.h"
#include "selectdocumentkeyreply3.pb.h"
#include "insertmessagedocumentrequest3.pb.h"
#include "insertmessageuserrequest3.pb.h"
#include "logeventcopymessagetoclipboardrequest3.pb.h"
#include "opcode.h"
#include "tag.h"
#include "selectdocumentrequest3.pb.h"
#include "selectmessageuserreply3.pb.h"
#include "selectuserrequest3.pb.h"
#include "sqlstate.h"
#include "updatemessagerequest3.pb.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

using talvessa::test::ModalDriver;
using talvessa::test::ServerReply;

namespace messagestest {
namespace {

class EditorTest : public MessagesFixture
{
protected:
    MessageEditorView* openEditor(const qelt::data::Message& message)
    {
        return openWindow<MessageEditorView>(common::opcode::OpenMessageEditor, message, "editor");
    }

    // Reads the message from the store at the time of the call, so a reopened editor starts from
    // what earlier saves left there. The id must exist in the store, as the optional is
    // dereferenced directly.
    MessageEditorView* openEditor(int messageId) { return openEditor(*m_store->message(messageId)); }

    // A document of his own in his home folder, which the server lets him lend keys to.
    qelt::data::Document addOwnDocument(int documentId, const std::string& name)
    {
        qelt::data::Document document;
        document.set_document_id(documentId);
        document.set_document_user_id(Self);
        document.set_document_folder_id(m_self.user_folder_id());
        document.set_document_name(name);
        // This makes the document known to the server but attaches it to no message. A test that
        // needs it as an attachment also calls attach().
        m_store->addDocument(document);
        return document;
    }

    static QString lineText(MessageEditorView* editor, const char* name)
    {
        // The name is the widget's object name and has to match one in the window, because the
        // result of findChild is used directly.
        return editor->findChild<QLineEdit*>(QLatin1String(name))->text();
    }

    static QPushButton* button(MessageEditorView* editor, const char* name)
    {
        return editor->findChild<QPushButton*>(QLatin1String(name));
    }

    static MessageEditor* body(MessageEditorView* editor) { return editor->getEditor(); }

    // Gives the row texts in list order, so a comparison with a QStringList checks the order of
    // the attachments as well as which ones there are.
    static QStringList attachments(MessageEditorView* editor)
    {
        QStringList names;
        const auto* list = editor->findChild<QListWidget*>(QStringLiteral("DocumentsListWidget"));
        for (int row = 0; row < list->count(); ++row)
            names << list->item(row)->text();
        return names;
    }

    static qelt::data::User user(int id, const std::string& first, const std::string& last)
    {
        // The support builder takes the last name before the first, while callers here pass the
        // first name first, so the two are swapped.
        return talvessa::test::user(id, last, first);
    }

    // Message 60 to Ann, with the document Secret attached, to which she holds a key.
    void addMessageWithAKeyHeld()
    {
        m_store->addMessage(message(60, Self, Root, "Keys", "<p>x</p>", "2026-03-01 10:00:00", 0x381));
        // Ann is the sole recipient and already holds a key to document 80. An undisturbed key
        // check would find nothing missing, so a warning in tests that use this setup stems from
        // the reply they script.
        m_store->addRecipient(60, Ann, qelt::data::Message::TO);
        attach(60, 80, "Secret");
        m_store->addDocumentKey(80, Ann);
    }

    // Runs the key check in an editor of message 60 with the next reply to the opcode scripted,
    // and expects the one warning it ends with.
    void expectKeyCheckWarning(common::Opcode majorOpcode, const ServerReply& reply, const QString& warning)
    {
        // The editor is opened before the reply is scripted. Opening it reads the recipients as
        // well, and would otherwise use up a reply meant for the key check.
        MessageEditorView* editor = openEditor(60);
        m_server.scriptNext(majorOpcode, reply);
        ModalDriver driver;
        driver.next().press(QDialogButtonBox::Ok);
        action(editor, "VerifyDocumentKeys")->trigger();
        settle();
        EXPECT_TRUE(driver.verify());
        // A failed ASSERT leaves only this helper, not the test that called it. Callers therefore
        // wrap the call in ASSERT_NO_FATAL_FAILURE, which stops the loop over their cases too.
        ASSERT_EQ(driver.seen().size(), 1u);
        expectWarning(driver.seen()[0], editor, warning);
        delete editor;
    }
};

TEST_F(EditorTest, OneEditorPerOwnMessageAndNoneForAReceivedOne)
{
    MessageEditorView* editor = openEditor(Plans);
    ASSERT_NE(editor, nullptr);
    // The copy has the same id but another subject. The window count stays at one and the open
    // editor still says "Plans", so the second request finds the window by id and does not load
    // the copy into it.
    qelt::data::Message newer = *m_store->message(Plans);
    newer.set_message_subject("Newer");
    openEditor(newer);
    EXPECT_EQ(windows<MessageEditorView>().size(), 1);
    EXPECT_EQ(editor->getMessage().message_subject(), "Plans");

    openMessage(common::opcode::OpenMessageEditor, m_store->receivedCopy(Lunch, Self));
    EXPECT_EQ(windows<MessageEditorView>().size(), 1);

    // Nor one for a message the server never gave an id.
    qelt::data::Message unsaved = *m_store->message(Plans);
    // Covers both forms of a missing id: the field absent, and the field present with the value 0.
    // A check for presence alone would let the second one through.
    for (const bool unset : {true, false}) {
        if (unset)
            unsaved.clear_message_id();
        else
            unsaved.set_message_id(0);
        openMessage(common::opcode::OpenMessageEditor, unsaved);
        EXPECT_EQ(windows<MessageEditorView>().size(), 1);
    }
}

TEST_F(EditorTest, TheWindowShowsTheRecipientsSubjectAndBody)
{
    MessageEditorView* editor = openEditor(Plans);
    // Names appear with the last name first and the middle name after the first name. Ann is the
    // To recipient, Bob the Cc recipient, and nobody is in Bcc, so that line is empty.
    EXPECT_EQ(lineText(editor, "ToLineEdit"), QStringLiteral("Archer, Ann Beth"));
    EXPECT_EQ(lineText(editor, "CcLineEdit"), QStringLiteral("Baker, Bob"));
    EXPECT_EQ(lineText(editor, "BccLineEdit"), QString());
    EXPECT_EQ(lineText(editor, "SubjectLineEdit"), QStringLiteral("Plans"));
    EXPECT_EQ(body(editor)->toPlainText(), QStringLiteral("Plan body"));
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Plans [127.0.0.1]"));
    EXPECT_TRUE(button(editor, "Send")->isEnabled());
    // A message without a parent shows no chain, and asks for none.
    EXPECT_TRUE(editor->getTextReader()->toPlainText().isEmpty());

    // Message 40 has neither a recipient nor a body, and its Send button is disabled. Plans,
    // checked above, has both and can be sent.
    m_store->addMessage(message(40, Self, Root, "Empty", "", "2026-03-01 10:00:00", 0x381));
    EXPECT_FALSE(button(openEditor(40), "Send")->isEnabled());
}

// A long line of recipients shows its start, where a reader begins, and the whole line as its
// tooltip.
TEST_F(EditorTest, ALongRecipientLineShowsItsStartAndItsWholeTextAsTooltip)
{
    // Ids 200 to 229 make thirty users: the fifteen odd ones go to To and the fifteen even ones to
    // Cc, so both lines grow beyond the width of their fields.
    for (int id = 200; id < 230; ++id) {
        m_store->addUser(id, "Someone" + std::to_string(id), "", "Farther", 2000 + id);
        m_store->addRecipient(Plans, id, id % 2 ? qelt::data::Message::TO : qelt::data::Message::CC);
    }
    MessageEditorView* editor = openEditor(Plans);
    ASSERT_NE(editor, nullptr);
    editor->show();
    for (const char* name : {"ToLineEdit", "CcLineEdit"}) {
        SCOPED_TRACE(name);
        const auto* line = editor->findChild<QLineEdit*>(QLatin1String(name));
        // Guards the test itself: a text that fits its field would show its start wherever the
        // cursor stood.
        ASSERT_GT(QFontMetrics(line->font()).horizontalAdvance(line->text()), line->width());
        // QLineEdit::setText leaves the cursor at the end, which scrolls a long text to its tail.
        // Position 0 means the line was moved back to its beginning after it was filled.
        EXPECT_EQ(line->cursorPosition(), 0);
        EXPECT_EQ(line->toolTip(), line->text());
    }
}

TEST_F(EditorTest, AReplyShowsTheChainItAnswers)
{
    MessageEditorView* editor = openEditor(Budget);
    // Budget answers Lunch, so the pane carries the text being answered. The reply's own body
    // belongs to the editing area and must not be repeated in the chain.
    EXPECT_TRUE(editor->getTextReader()->toPlainText().contains(QStringLiteral("Lunch body")));
    EXPECT_FALSE(editor->getTextReader()->toPlainText().contains(QStringLiteral("Budget body")));
}

// A save carries the message's id and what the editor changed: nothing when nothing was typed,
// the body once it was; never the subject, folder or permissions the editor opened with.
TEST_F(EditorTest, SavingSendsWhatTheEditorChangedAndClearsTheModifiedMark)
{
    MessageEditorView* editor = openEditor(Plans);
    // The first save comes before anything is typed and still sends one request. The has_ checks
    // below matter because a field that is present would overwrite what the server holds, even if
    // its value were merely the old one.
    action(editor, "Save")->trigger();
    settle();
    auto updates = received<qelt::data::UpdateMessageRequest>(common::opcode::UpdateMessage);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].message().message_id(), Plans);
    EXPECT_FALSE(updates[0].message().has_message_subject());
    EXPECT_FALSE(updates[0].message().has_message_body());
    EXPECT_FALSE(updates[0].message().has_message_folder_id());
    EXPECT_FALSE(updates[0].message().has_message_security_descriptor());
    EXPECT_NE(updates[0].message().message_modification_date(), "2026-01-06 09:00:00");

    QTest::keyClicks(body(editor), QStringLiteral("More "));
    settle();
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Plans* [127.0.0.1]"));
    action(editor, "Save")->trigger();
    settle();
    // The record still includes the first save, so the second one is entry 1 of two.
    updates = received<qelt::data::UpdateMessageRequest>(common::opcode::UpdateMessage);
    ASSERT_EQ(updates.size(), 2u);
    // The body travels as HTML, with markup around the typed words, so the check looks for the
    // word inside it instead of comparing the whole text.
    EXPECT_TRUE(QString::fromStdString(updates[1].message().message_body()).contains(QStringLiteral("More")));
    EXPECT_FALSE(updates[1].message().has_message_subject());
    EXPECT_FALSE(body(editor)->document()->isModified());
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Plans [127.0.0.1]"));
    EXPECT_TRUE(
        QString::fromStdString(m_store->message(Plans)->message_body()).contains(QStringLiteral("More")));
}

TEST_F(EditorTest, ABodyIsSavedUpToTheLimitOfItsHtml)
{
    // The waiting dialog is not what this test looks at: a save of a megabyte may outlast its
    // half second on a loaded machine.
    const std::chrono::milliseconds delay = ActionProgress::dialogDelay();
    ActionProgress::setDialogDelay(std::chrono::minutes(1));
    // The pointer itself is null, but a shared_ptr built with a deleter runs it all the same when
    // it goes out of scope. The old delay is thus restored even when an ASSERT returns early from
    // the test.
    const std::shared_ptr<void> restore(nullptr, [delay](void*) { ActionProgress::setDialogDelay(delay); });
    for (const int excess : {0, 1}) {
        SCOPED_TRACE(excess);
        m_server.clearRequests();
        MessageEditorView* editor = openEditor(Plans);
        QTextDocument* document = body(editor)->document();
        // A one-character body measures the HTML that surrounds the text: its size in bytes less
        // that one character. With an overhead of 400 and a limit of 1000, for example, the text
        // would need 600 characters to meet the limit and 601 to pass it.
        document->setPlainText(QStringLiteral("a"));
        const int overhead = document->toHtml().toUtf8().size() - 1;
        // Words, not one endless word: the page is laid out as it is set.
        const int length = MessageEditorView::MaximumBodySize - overhead + excess;
        // The repeats always yield at least the wanted length, and left() cuts them to it exactly.
        // For a length of 12, 12 / 5 + 1 = 3 repeats give 15 characters, cut to "word word wo".
        document->setPlainText(QStringLiteral("word ").repeated(length / 5 + 1).left(length));
        // Confirms the calculation before the save. If the surrounding HTML grew with the text,
        // the two rounds would no longer sit exactly at the limit and one byte above it.
        ASSERT_EQ(document->toHtml().toUtf8().size(), MessageEditorView::MaximumBodySize + excess);
        // The mark is set by hand so that its state after the save tells something: a save that
        // went through clears it, and one turned down for its size leaves it standing.
        document->setModified(true);
        ModalDriver driver;
        if (excess)
            driver.next().press(QDialogButtonBox::Ok);
        action(editor, "Save")->trigger();
        settle();
        ASSERT_TRUE(driver.verify());
        // The oversized body is stopped in the client: the warning appears and no UpdateMessage
        // reaches the server. A body of exactly the limit is sent without a dialog.
        EXPECT_EQ(receivedCount(common::opcode::UpdateMessage), excess ? 0 : 1);
        EXPECT_EQ(document->isModified(), excess == 1);
        EXPECT_EQ(
            driver.texts(), excess ? QStringList({"Message contains excess characters."}) : QStringList());
        document->setModified(false);
        delete editor;
    }
}

TEST_F(EditorTest, PickingRecipientsAddsThenRemovesTheDifference)
{
    m_store->addUser(50, "Eve", "", "Early");
    MessageEditorView* editor = openEditor(Plans);
    // Drops the requests made while the editor opened, so the loop over m_bus below sees what the
    // picker caused and nothing earlier.
    m_bus.clear();
    ModalDriver driver;
    driver.next()
        .run([&](QWidget* dialog) {
            auto* picker = dialog->findChild<SelectUsersWidget*>();
            // Ann is preselected; Bob, a Cc recipient, is never offered.
            ASSERT_EQ(picker->selectedUsers().user_size(), 1);
            // The home groups, then their members, are offered once their listings came.
            settle();
            dialog->findChild<QPushButton*>(QStringLiteral("includeAllPushButton"))->click();
            settle();
            auto* offered = dialog->findChild<QListWidget*>(QStringLiteral("unselectedUsersListWidget"));
            ASSERT_NE(offered, nullptr);
            EXPECT_GT(offered->count(), 0);
            EXPECT_FALSE(picker->isUserIncluded(user(Bob, "Bob", "Baker")));
            // Deleting a Qt view item also takes it out of its view, so this removes Ann, the
            // preselected user, from the selection before two others are added.
            delete picker->selectedItems().first();
            picker->addUser(user(Cid, "Cid", "Cole"));
            picker->addUser(user(50, "Eve", "Early"));
        })
        .press(QDialogButtonBox::Ok);
    button(editor, "To")->click();
    settle();
    ASSERT_TRUE(driver.verify());

    const auto selects = received<qelt::data::SelectUserRequest>(common::opcode::SelectUser);
    ASSERT_FALSE(selects.empty());
    // Bob's id has to be in the request itself. The server then leaves him out of the listing, and
    // the dialog has no need to filter him afterwards.
    const auto& excluded = selects.back().exclude_user_id();
    EXPECT_NE(std::find(excluded.begin(), excluded.end(), Bob), excluded.end());

    // Inserts and deletes are collected in one list, in the order they were sent. Reading them by
    // opcode would lose the order between the two kinds, which the comparison below also checks.
    std::vector<std::pair<int, int>> changes; // (opcode, user)
    for (const BusRequest& request : m_bus) {
        if (request.majorOpcode == common::opcode::InsertMessageUser) {
            qelt::data::InsertMessageUserRequest insert;
            insert.ParseFromString(request.payload);
            changes.emplace_back(request.majorOpcode, insert.message().message_user_user_id());
            EXPECT_EQ(insert.message().message_user_field(), qelt::data::Message::TO);
            EXPECT_EQ(insert.message().message_user_message_id(), Plans);
        } else if (request.majorOpcode == common::opcode::DeleteMessageUser) {
            qelt::data::DeleteMessageUserRequest remove;
            remove.ParseFromString(request.payload);
            changes.emplace_back(request.majorOpcode, remove.message_user_user_id());
        }
    }
    // Cid was picked before Eve, yet Eve (50) is inserted first, so the requests do not follow the
    // order of picking. Both inserts precede the delete of Ann, so the To field is never empty on
    // the way.
    const std::vector<std::pair<int, int>> expected = {{common::opcode::InsertMessageUser, 50},
        {common::opcode::InsertMessageUser, Cid}, {common::opcode::DeleteMessageUser, Ann}};
    EXPECT_EQ(changes, expected);
    // The line shows the recipients as the server now lists them, in the order it added them.
    EXPECT_EQ(lineText(editor, "ToLineEdit"), QStringLiteral("Early, Eve; Cole, Cid"));
    EXPECT_TRUE(m_store->recipient(Plans, Cid).has_value());
    EXPECT_FALSE(m_store->recipient(Plans, Ann).has_value());
}

TEST_F(EditorTest, PickingTheSameUsersSendsNothingAndRemovingAllEmptiesTheField)
{
    MessageEditorView* editor = openEditor(Plans);
    m_bus.clear();
    ModalDriver driver;
    // Two answers for two clicks on Cc: the first accepts the picker untouched, which gives no
    // difference to send; the second removes all selected users before accepting.
    driver.next().press(QDialogButtonBox::Ok);
    driver.next()
        .run([](QWidget* dialog) { qDeleteAll(dialog->findChild<SelectUsersWidget*>()->selectedItems()); })
        .press(QDialogButtonBox::Ok);
    button(editor, "Cc")->click();
    settle();
    EXPECT_TRUE(requestsOnBus(common::opcode::InsertMessageUser).empty());
    EXPECT_TRUE(requestsOnBus(common::opcode::DeleteMessageUser).empty());
    button(editor, "Cc")->click();
    settle();
    ASSERT_TRUE(driver.verify());
    // Bob was the one Cc recipient, so emptying the field takes a single delete. Send stays
    // enabled because Ann is still in To.
    EXPECT_EQ(requestsOnBus(common::opcode::DeleteMessageUser).size(), 1u);
    EXPECT_EQ(lineText(editor, "CcLineEdit"), QString());
    EXPECT_TRUE(button(editor, "Send")->isEnabled());
}

TEST_F(EditorTest, ANewSubjectShowsOnceTheServerHasIt)
{
    MessageEditorView* editor = openEditor(Plans);
    ModalDriver driver;
    // Three answers for the three runs of the loop: blanks accepted with Ok, a real subject that
    // is cancelled, and a padded one accepted. Only the last leads to an update, and its
    // surrounding spaces are trimmed before it is sent.
    driver.next().fill(QString(), QStringLiteral("   ")).press(QDialogButtonBox::Ok);
    driver.next().fill(QString(), QStringLiteral("Other")).press(QDialogButtonBox::Cancel);
    driver.next().fill(QString(), QStringLiteral("  New plans ")).press(QDialogButtonBox::Ok);
    for (int run = 0; run < 3; ++run) {
        button(editor, "Subject")->click();
        settle();
    }
    ASSERT_TRUE(driver.verify());
    const auto updates = received<qelt::data::UpdateMessageRequest>(common::opcode::UpdateMessage);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].message().message_subject(), "New plans");
    EXPECT_EQ(lineText(editor, "SubjectLineEdit"), QStringLiteral("New plans"));
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("New plans [127.0.0.1]"));
    EXPECT_EQ(m_store->message(Plans)->message_subject(), "New plans");
}

TEST_F(EditorTest, DiscardDeletesTheMessageAndTheManagerClosesItsEditor)
{
    // Message 40 has no recipient and no body, and Discard deletes it without asking. Plans,
    // discarded further down, has both and brings up a question first.
    m_store->addMessage(message(40, Self, Root, "Empty", "", "2026-03-01 10:00:00", 0x381));
    MessageEditorView* empty = openEditor(40);
    // The guard turns null when the window is destroyed, so the test can ask about it afterwards
    // without touching a dangling pointer.
    const QPointer<MessageEditorView> guard(empty);
    ModalDriver driver;
    button(empty, "Discard")->click();
    settle();
    ASSERT_TRUE(driver.verify());
    EXPECT_TRUE(driver.seen().empty());
    EXPECT_FALSE(m_store->message(40).has_value());
    // A closed window is deleted through the event queue. Sending those events here makes sure the
    // guard is not checked before the deletion had its turn.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());

    MessageEditorView* plans = openEditor(Plans);
    // The driver is the one used above. Its list of dialogs was still empty after the first
    // discard, so the last entry below is the question about Plans.
    driver.next().press(QDialogButtonBox::Cancel);
    button(plans, "Discard")->click();
    settle();
    ASSERT_TRUE(driver.verify());
    EXPECT_EQ(driver.seen().back().title, QStringLiteral("Delete Message"));
    EXPECT_TRUE(m_store->message(Plans).has_value());
    EXPECT_TRUE(plans->isVisible());
}

TEST_F(EditorTest, AMessageInAChainIsNotDeletedAndTheSenderIsTold)
{
    MessageEditorView* editor = openEditor(Plans);
    // A second editor is open to show that the refusal is told in the window that asked for the
    // delete, while the other one's status bar stays empty.
    MessageEditorView* other = openEditor(Budget);
    // The refusal travels as the payload of an error reply, and the state inside it decides how
    // the user is told. This one gives a status bar text about the chain, while 42501 in the next
    // test brings up a warning box.
    qelt::data::DeleteMessageReply refusal;
    refusal.mutable_sql_diag_rec()->set_sqls("23504");
    m_server.scriptNext(common::opcode::DeleteMessage, ServerReply::error(2, 1, refusal.SerializeAsString()));
    ModalDriver driver;
    driver.next().press(QDialogButtonBox::Ok);
    button(editor, "Discard")->click();
    settle();
    ASSERT_TRUE(driver.verify());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->statusBar()->currentMessage(),
        QStringLiteral("This message is part of a message chain and cannot be deleted at this time."));
    EXPECT_TRUE(other->statusBar()->currentMessage().isEmpty());
}

// A delete of the message that the server refuses, from the editor or from a browser, leaves the
// editor open with its unsaved edits, and the window that asked says so once.
TEST_F(EditorTest, ARefusedDeleteKeepsTheEditorAndItsEdits)
{
    for (const bool fromEditor : {true, false}) {
        SCOPED_TRACE(fromEditor ? "discarded in the editor" : "deleted in a browser");
        MessageBrowserView* browser = openBrowserOnRoot();
        MessageEditorView* editor = openEditor(Plans);
        QTest::keyClicks(body(editor), QStringLiteral("Draft "));
        settle();
        m_server.refuseNext(common::opcode::DeleteMessage, *common::sqlstate::pack("42501"));
        ModalDriver driver;
        driver.next().press(QDialogButtonBox::Ok); // the question
        driver.next().press(QDialogButtonBox::Ok); // the warning
        if (fromEditor) {
            button(editor, "Discard")->click();
            settle();
        } else {
            click(mainPane(browser), row(browser, QStringLiteral("Plans")));
            action(browser, "DeleteMessage")->trigger();
            settle();
        }
        EXPECT_TRUE(driver.verify());
        ASSERT_EQ(driver.seen().size(), 2u);
        // The cast is needed because the two branches would otherwise be pointers to different
        // window classes, with no common type for the conditional.
        QWidget* asking = fromEditor ? static_cast<QWidget*>(editor) : browser;
        expectWarning(driver.seen()[1], asking, QStringLiteral("The message was not deleted."));
        // Pending deletions run before the windows are counted. An editor closed in spite of the
        // refusal would be gone by then and fail the count, instead of lingering unnoticed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(windows<MessageEditorView>().size(), 1);
        EXPECT_TRUE(body(editor)->document()->isModified());
        EXPECT_TRUE(subjects(browser).contains(QStringLiteral("Plans")));
        EXPECT_TRUE(m_store->message(Plans).has_value());
        body(editor)->document()->setModified(false);
        delete editor;
        delete browser;
    }
}

TEST_F(EditorTest, ClosingWithUnsavedChangesAsks)
{
    struct Case
    {
        const char* name;
        QDialogButtonBox::StandardButton answer;
        bool closed;
        int updates;
    };
    const Case cases[] = {
        {"save", QDialogButtonBox::Save, true, 1},
        {"discard", QDialogButtonBox::Discard, true, 0},
        {"cancel", QDialogButtonBox::Cancel, false, 0},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Clears what the previous case sent, so the number of updates compared below belongs to
        // this answer alone.
        m_server.clearRequests();
        // A closed editor is deleted once the event loop turns.
        const QPointer<MessageEditorView> editor = openEditor(Plans);
        QTest::keyClicks(body(editor), QStringLiteral("Draft "));
        settle();
        ModalDriver driver;
        driver.next().press(testCase.answer);
        editor->close();
        settle();
        ASSERT_TRUE(driver.verify());
        EXPECT_EQ(driver.texts(), QStringList({"Do you want to save changes you made to Plans?"}));
        // The pointer is tested first because a closed editor may already have been destroyed by
        // the time settle() returns.
        EXPECT_EQ(editor && editor->isVisible(), !testCase.closed);
        EXPECT_EQ(receivedCount(common::opcode::UpdateMessage), testCase.updates);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Removes the editor that the "cancel" case leaves open. In the other cases the list is
        // empty, value(0) gives a null pointer and the delete does nothing.
        delete windows<MessageEditorView>().value(0);
    }
}

// A subject or a folder name that looks like markup reads as typed in every question about it.
TEST_F(EditorTest, SubjectsAndNamesInQuestionsReadAsTyped)
{
    const QString subject = QStringLiteral("<b>Plans</b> & Co");
    const QString folder = QStringLiteral("<i>Old</i> & new");
    m_store->addMessage(
        message(41, Self, Root, subject.toStdString(), "<p>x</p>", "2026-03-01 10:00:00", 0x381));
    m_store->addMessageFolder(504, Self, Root, folder.toStdString());
    struct Case
    {
        const char* name;
        // Brings up one question in either the browser or the editor. Both windows are open in
        // every case, so a case uses the one it needs and ignores the other.
        std::function<void(MessageBrowserView*, MessageEditorView*)> ask;
        QString shown;
    };
    const Case cases[] = {
        {"discard",
            [](MessageBrowserView*, MessageEditorView* editor) { button(editor, "Discard")->click(); },
            subject},
        {"close",
            [](MessageBrowserView*, MessageEditorView* editor) {
                QTest::keyClicks(body(editor), QStringLiteral("Draft "));
                editor->close();
            },
            QStringLiteral("Do you want to save changes you made to %1?").arg(subject)},
        {"delete in the browser",
            [subject](MessageBrowserView* browser, MessageEditorView*) {
                click(mainPane(browser), row(browser, subject));
                action(browser, "DeleteMessage")->trigger();
            },
            subject},
        {"delete the folder",
            [folder](MessageBrowserView* browser, MessageEditorView*) {
                clickFolder(browser, folder);
                action(browser, "DeleteMessageFolder")->trigger();
            },
            folder},
        {"save the permissions",
            [subject](MessageBrowserView* browser, MessageEditorView*) {
                QTreeWidgetItem* listed = row(browser, subject);
                mainPane(browser)->expandItem(listed);
                // Ticks the same permission box as
                // TheEditorsSaveKeepsAMoveAndPermissionsMadeElsewhere. The change stays unsaved
                // until SaveAll asks about it.
                listed->child(0)->child(4)->setCheckState(0, Qt::Checked);
                action(browser, "SaveAll")->trigger();
            },
            subject},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        MessageBrowserView* browser = openBrowserOnRoot();
        MessageEditorView* editor = openEditor(41);
        ModalDriver driver;
        // Turning the question down leaves message 41 and the folder in place, unchanged, for the
        // cases that follow.
        driver.next().reject();
        testCase.ask(browser, editor);
        EXPECT_TRUE(driver.verify());
        ASSERT_EQ(driver.seen().size(), 1u);
        EXPECT_TRUE(driver.seen()[0].shownTexts.contains(testCase.shown))
            << driver.seen()[0].shownTexts.join(QStringLiteral(" | ")).toStdString();
        body(editor)->document()->setModified(false);
        // Emptying the tree also drops the ticked but unsaved permission of the last case before
        // the browser is deleted.
        mainPane(browser)->clear();
        delete editor;
        delete browser;
    }
}

TEST_F(EditorTest, AnotherWindowsUpdateRefreshesTheSubjectButKeepsUnsavedEdits)
{
    MessageEditorView* editor = openEditor(Plans);
    QTest::keyClicks(body(editor), QStringLiteral("Draft "));
    // The browser moves the message.
    qelt::data::UpdateMessageRequest move;
    // The request names just the id and the new folder. Since it carries no subject or body, there
    // is nothing in it that could replace what was typed in the editor.
    move.mutable_message()->set_message_id(Plans);
    move.mutable_message()->set_message_folder_id(Work);
    send(common::opcode::UpdateMessage, common::tag::MoveMessage, move.SerializeAsString());
    // The open editor takes part in the update, but its modified mark and the asterisk in its
    // title have to survive it, or the typed text could be lost on closing without a question.
    EXPECT_TRUE(body(editor)->document()->isModified());
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Plans* [127.0.0.1]"));
    body(editor)->document()->setModified(false);
}

// The browser moves the message and changes its permissions while its editor is open; the
// editor's save keeps both.
TEST_F(EditorTest, TheEditorsSaveKeepsAMoveAndPermissionsMadeElsewhere)
{
    MessageBrowserView* browser = openBrowserOnRoot();
    MessageEditorView* editor = openEditor(Plans);
    QTest::keyClicks(body(editor), QStringLiteral("More "));
    settle();

    // The move is sent directly, with the tag a move carries. The browser then opens Work, because
    // that is the folder where the message has to be found for its permissions to be changed.
    qelt::data::UpdateMessageRequest move;
    move.mutable_message()->set_message_id(Plans);
    move.mutable_message()->set_message_folder_id(Work);
    send(common::opcode::UpdateMessage, common::tag::MoveMessage, move.SerializeAsString());
    clickFolder(browser, QStringLiteral("Work"));
    action(browser, "ViewPermissions")->trigger();
    settle();
    QTreeWidgetItem* plans = row(browser, QStringLiteral("Plans"));
    ASSERT_NE(plans, nullptr);
    plans->child(0)->child(4)->setCheckState(0, Qt::Checked);
    settle();
    mainPane(browser)->setCurrentItem(plans);
    action(browser, "Save")->trigger();
    settle();
    // The ticked box adds bit 6, which 0x381 does not have: 0x381 | 0x40 = 0x3c1. The store must
    // hold this value before the editor saves, or the checks after the save would have nothing to
    // show.
    const int permissions = 0x381 | (1 << 6);
    ASSERT_EQ(m_store->message(Plans)->message_security_descriptor().permissions(), permissions);

    // This editor was opened before the move and the new permissions. A save that sent the folder
    // and permissions it opened with would undo both, so it has to send the body without them.
    action(editor, "Save")->trigger();
    settle();
    const qelt::data::Message stored = *m_store->message(Plans);
    EXPECT_EQ(stored.message_folder_id(), Work);
    EXPECT_EQ(stored.message_security_descriptor().permissions(), permissions);
    EXPECT_TRUE(QString::fromStdString(stored.message_body()).contains(QStringLiteral("More")));
    // The editor's own copy of the message must have followed as well, not just the store.
    EXPECT_EQ(editor->getMessage().message_folder_id(), Work);
    EXPECT_EQ(editor->getMessage().message_security_descriptor().permissions(), permissions);
    EXPECT_FALSE(body(editor)->document()->isModified());
    EXPECT_TRUE(subjects(browser).contains(QStringLiteral("Plans")));
}

// A save the server refuses leaves the edits unsaved and the window open, and the editor says so.
TEST_F(EditorTest, ARefusedSaveKeepsTheEditsUnsavedAndSaysSo)
{
    struct Case
    {
        const char* name;
        // The case queues its own answers because the dialogs differ: save and send meet just the
        // warning, while a new subject first has the input box to fill.
        std::function<void(ModalDriver&, MessageEditorView*)> act;
    };
    const Case cases[] = {
        {"save",
            [](ModalDriver& driver, MessageEditorView* editor) {
                driver.next().press(QDialogButtonBox::Ok);
                action(editor, "Save")->trigger();
                settle();
            }},
        {"send",
            [](ModalDriver& driver, MessageEditorView* editor) {
                driver.next().press(QDialogButtonBox::Ok);
                button(editor, "Send")->click();
                settle();
            }},
        {"new subject",
            [](ModalDriver& driver, MessageEditorView* editor) {
                driver.next().fill(QString(), QStringLiteral("New plans")).press(QDialogButtonBox::Ok);
                driver.next().press(QDialogButtonBox::Ok);
                button(editor, "Subject")->click();
                settle();
            }},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // A snapshot taken before the refusal. Comparing the serialized messages afterwards covers
        // all their fields at once, not just the body or subject that the case tried to change.
        const qelt::data::Message before = *m_store->message(Plans);
        MessageEditorView* editor = openEditor(Plans);
        QTest::keyClicks(body(editor), QStringLiteral("Draft "));
        settle();
        // Arranged after the editor is open and the text typed, so the refusal meets the
        // UpdateMessage that the case itself sends.
        m_server.refuseNext(common::opcode::UpdateMessage, *common::sqlstate::pack("42501"));
        ModalDriver driver;
        testCase.act(driver, editor);
        EXPECT_TRUE(driver.verify());
        ASSERT_FALSE(driver.seen().empty());
        expectWarning(driver.seen().back(), editor, QStringLiteral("The message was not saved."));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // In the "send" case this also shows that a refused save stops the sending: the window
        // would otherwise be gone with the unsaved text.
        ASSERT_EQ(windows<MessageEditorView>().size(), 1);
        EXPECT_TRUE(body(editor)->document()->isModified());
        EXPECT_EQ(editor->windowTitle(), QStringLiteral("Plans* [127.0.0.1]"));
        // The refused subject must not appear in the line, in the title or in the editor's copy of
        // the message, all of which still say "Plans".
        EXPECT_EQ(lineText(editor, "SubjectLineEdit"), QStringLiteral("Plans"));
        EXPECT_EQ(editor->getMessage().message_subject(), "Plans");
        EXPECT_EQ(m_store->message(Plans)->SerializeAsString(), before.SerializeAsString());
        body(editor)->document()->setModified(false);
        delete editor;
    }
}

// The user cancels a save, or the save a Send starts with, while its write waits, unsent, behind a
// full line to the server: the Cancel gives the write up and ends the save's job, which runs none
// of its continuations. The editor is saving no more: Save and Send are offered again, and the
// next Save writes the edits.
TEST_F(EditorTest, ASaveCancelledBeforeItsWriteLeftIsOfferedAgain)
{
    struct Case
    {
        const char* name;
        std::function<void(MessageEditorView*)> act;
    };
    const Case cases[] = {
        {"save", [](MessageEditorView* editor) { action(editor, "Save")->trigger(); }},
        {"send", [](MessageEditorView* editor) { button(editor, "Send")->click(); }},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const QPointer<MessageEditorView> editor = openEditor(Plans);
        ASSERT_TRUE(editor);
        QTest::keyClicks(body(editor), QStringLiteral("Draft "));
        settle();
        m_server.clearRequests();
        {
            // The line is held in a scope of its own. It is released at the closing brace, after
            // the driver, so the save made further down can get through.
            talvessa::test::FullLine line(m_server);
            ASSERT_TRUE(line.full());
            ModalDriver driver(10000);
            driver.next().press(QStringLiteral("Cancel"));
            testCase.act(editor);
            // The waiting dialog comes up after a delay and not within act(), so the test has to
            // wait until its Cancel has been pressed.
            ASSERT_TRUE(driver.waitForAnswers());
            EXPECT_TRUE(driver.verify()) << driver.texts().join(QStringLiteral(" | ")).toStdString();
        }
        settle();
        ASSERT_TRUE(editor);
        // Checked after the line is free again and the client has settled. A write that was merely
        // delayed would have arrived by now, so its absence shows that it was given up.
        EXPECT_TRUE(received<qelt::data::UpdateMessageRequest>(common::opcode::UpdateMessage).empty());
        EXPECT_TRUE(body(editor)->document()->isModified());
        EXPECT_TRUE(action(editor, "Save")->isEnabled());
        EXPECT_TRUE(button(editor, "Send")->isEnabled());

        // The mark is still set from the cancelled attempt. This save sends the same text without
        // anything more being typed.
        action(editor, "Save")->trigger();
        settle();
        const auto updates = received<qelt::data::UpdateMessageRequest>(common::opcode::UpdateMessage);
        ASSERT_EQ(updates.size(), 1u);
        EXPECT_TRUE(
            QString::fromStdString(updates[0].message().message_body()).contains(QStringLiteral("Draft")));
        ASSERT_TRUE(editor);
        EXPECT_FALSE(body(editor)->document()->isModified());
        delete editor.data();
    }
}

TEST_F(EditorTest, TheChainPaneLetsOutOnlyWhatItsFiltersAllow)
{
    MessageEditorView* editor = openEditor(Budget);
    // Qt gives keyboard focus within the active window, and the clicks below are meant to move it
    // between the chain pane and the body.
    QApplication::setActiveWindow(editor);
    TextReader* pane = editor->getTextReader();
    auto* copyFilter = editor->findChild<QCheckBox*>(QStringLiteral("FilterContentsCopiedToClipboard"));
    // The filters belong to the chain pane and are off while the body is in use. Clicking the pane
    // turns them on and replaces the editing actions with what its filters allow.
    EXPECT_FALSE(copyFilter->isEnabled());

    QTest::mouseClick(pane->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_TRUE(copyFilter->isEnabled());
    for (const char* name :
        {"Copy", "SelectAll", "ExportToTextFile", "ExportToPdfFile", "Print", "PrintPreview"})
        EXPECT_FALSE(action(editor, name)->isEnabled()) << name;
    EXPECT_TRUE(action(editor, "Find")->isEnabled());
    EXPECT_EQ(pane->textInteractionFlags(), Qt::NoTextInteraction);

    // Nothing selected can be copied, not even by the key.
    pane->selectAll();
    QTest::keyClick(pane, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(requestsOnBus(common::opcode::LogEventCopyMessageToClipboard).empty());

    // Budget's chain (Lunch) allows no copy: the page empties and Copy is allowed, to act on
    // what is selected there.
    copyFilter->click();
    pane->selectAll();
    // The comparison is with the selection and not with a fixed value: on an emptied page
    // selectAll() selects nothing, and then Copy has to be off.
    EXPECT_EQ(action(editor, "Copy")->isEnabled(), pane->textCursor().hasSelection());
    EXPECT_TRUE(pane->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_FALSE(pane->toPlainText().contains(QStringLiteral("Lunch body")));

    // Back in the body, the editing actions return.
    QTest::mouseClick(body(editor)->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_FALSE(copyFilter->isEnabled());
    EXPECT_TRUE(action(editor, "Paste")->isEnabled());
}

TEST_F(EditorTest, ACutIsRecordedAsACopy)
{
    MessageEditorView* editor = openEditor(Plans);
    QTextCursor cursor = body(editor)->textCursor();
    cursor.movePosition(QTextCursor::Start);
    // NextWord stops at the start of the following word, so the selection takes in the space after
    // "Plan". That makes 5 characters, one more than the word by itself.
    cursor.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
    body(editor)->setTextCursor(cursor);
    action(editor, "Cut")->trigger();
    const auto audits = requestsOnBus(common::opcode::LogEventCopyMessageToClipboard);
    ASSERT_EQ(audits.size(), 1u);
    qelt::data::LogEventCopyMessageToClipboardRequest audit;
    audit.ParseFromString(audits[0].payload);
    EXPECT_EQ(audit.size(), 5); // "Plan "
    EXPECT_EQ(audit.message().message_id(), Plans);
    body(editor)->document()->setModified(false);
}

TEST_F(EditorTest, DocumentsAreAttachedAndDetachedThroughTheServer)
{
    attach(Plans, 70, "Agenda");
    // Minutes is in the store but not attached, which makes it available for picking. Agenda is
    // attached already and must be left out of the picker's listing.
    addOwnDocument(71, "Minutes");
    MessageEditorView* editor = openEditor(Plans);
    EXPECT_EQ(attachments(editor), QStringList({"Agenda"}));

    ModalDriver driver;
    driver.next()
        .run([](QWidget* dialog) {
            qelt::data::Document minutes;
            minutes.set_document_id(71);
            minutes.set_document_name("Minutes");
            dialog->findChild<SelectDocumentsWidget*>()->addDocument(minutes);
        })
        .press(QDialogButtonBox::Ok);
    action(editor, "AttachDocument")->trigger();
    settle();
    ASSERT_TRUE(driver.verify());
    const auto offered = received<qelt::data::SelectDocumentRequest>(common::opcode::SelectDocument);
    ASSERT_FALSE(offered.empty());
    // The ids are copied from the protobuf field into a vector so that the whole list is compared:
    // 70 and nothing else is excluded.
    EXPECT_EQ(std::vector<int>(
                  offered.back().exclude_document_id().begin(), offered.back().exclude_document_id().end()),
        std::vector<int>({70}));
    EXPECT_EQ(attachments(editor), QStringList({"Agenda", "Minutes"}));
    // The window and the store are compared separately here and after the removal, so a list that
    // changed without the server having taken the change would be noticed.
    EXPECT_EQ(m_store->attachmentIds(Plans), std::vector<int>({70, 71}));

    auto* list = editor->findChild<QListWidget*>(QStringLiteral("DocumentsListWidget"));
    // The remove button acts on the current row. Row 0 is Agenda, so Minutes is what remains.
    list->setCurrentRow(0);
    editor->findChild<QToolButton*>(QStringLiteral("RemoveDocument"))->click();
    settle();
    EXPECT_EQ(attachments(editor), QStringList({"Minutes"}));
    EXPECT_EQ(m_store->attachmentIds(Plans), std::vector<int>({71}));

    // The list's signal is emitted directly, which reaches the same slots as a double click
    // without having to work out where the item lies on the screen.
    emit list->itemDoubleClicked(list->item(0));
    settle();
    // The picker's listing used the same opcode, but one request is expected on the bus: the one
    // that opens the document, told by its minor opcode.
    const auto opens = requestsOnBus(common::opcode::SelectDocument);
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].minorOpcode, common::tag::OpenDocument);
}

// The recipient lines and the attachment list show what the server holds once it has answered:
// a refused recipient or document does not appear, and the editor says so once.
TEST_F(EditorTest, RefusedRecipientsAndAttachmentsDoNotAppear)
{
    attach(Plans, 70, "Agenda");
    MessageEditorView* editor = openEditor(Plans);
    const int refusedSqlc = *common::sqlstate::pack("42501");

    m_server.refuseNext(common::opcode::InsertMessageUser, refusedSqlc);
    {
        // Each of the three attempts has a driver of its own, so seen() starts empty and its
        // indexes count the dialogs of that attempt alone.
        ModalDriver driver;
        driver.next()
            .run([&](QWidget* dialog) {
                dialog->findChild<SelectUsersWidget*>()->addUser(user(Cid, "Cid", "Cole"));
            })
            .press(QDialogButtonBox::Ok);
        driver.next().press(QDialogButtonBox::Ok);
        button(editor, "To")->click();
        settle();
        EXPECT_TRUE(driver.verify());
        ASSERT_EQ(driver.seen().size(), 2u);
        // The first dialog was the picker and the second is this warning. The line afterwards
        // shows Ann alone, as Cid never became a recipient.
        expectWarning(driver.seen()[1], editor,
            QStringLiteral("Not every change of the recipients was saved; the lines show the recipients the "
                           "message has."));
    }
    EXPECT_EQ(lineText(editor, "ToLineEdit"), QStringLiteral("Archer, Ann Beth"));
    EXPECT_FALSE(m_store->recipient(Plans, Cid).has_value());

    m_server.refuseNext(common::opcode::InsertMessageDocument, refusedSqlc);
    {
        ModalDriver driver;
        driver.next()
            .run([](QWidget* dialog) {
                qelt::data::Document minutes;
                // Document 71 is not in the store in this test. That does not matter, since the
                // picker is handed its id and name and the insert is refused by script.
                minutes.set_document_id(71);
                minutes.set_document_name("Minutes");
                dialog->findChild<SelectDocumentsWidget*>()->addDocument(minutes);
            })
            .press(QDialogButtonBox::Ok);
        driver.next().press(QDialogButtonBox::Ok);
        action(editor, "AttachDocument")->trigger();
        settle();
        EXPECT_TRUE(driver.verify());
        ASSERT_EQ(driver.seen().size(), 2u);
        EXPECT_EQ(driver.seen()[1].window, editor);
        EXPECT_EQ(driver.seen()[1].text,
            QStringLiteral("Not every document was attached; the list shows the documents the message has."));
    }
    EXPECT_EQ(attachments(editor), QStringList({"Agenda"}));
    EXPECT_EQ(m_store->attachmentIds(Plans), std::vector<int>({70}));

    // Nor does a refused detach take its document away.
    m_server.refuseNext(common::opcode::DeleteMessageDocument, refusedSqlc);
    {
        ModalDriver driver;
        driver.next().press(QDialogButtonBox::Ok);
        // Agenda is the one attachment and has to be the current row for the button to have
        // something to detach.
        editor->findChild<QListWidget*>(QStringLiteral("DocumentsListWidget"))->setCurrentRow(0);
        editor->findChild<QToolButton*>(QStringLiteral("RemoveDocument"))->click();
        settle();
        EXPECT_TRUE(driver.verify());
        ASSERT_EQ(driver.seen().size(), 1u);
        EXPECT_EQ(driver.seen()[0].window, editor);
        EXPECT_EQ(driver.seen()[0].text, QStringLiteral("The document was not detached."));
    }
    EXPECT_EQ(attachments(editor), QStringList({"Agenda"}));
    EXPECT_EQ(m_store->attachmentIds(Plans), std::vector<int>({70}));
}

TEST_F(EditorTest, VerificationOffersKeysForRecipientsWhoLackThem)
{
    struct Case
    {
        const char* name;
        bool attach;
        // The users given a key to the attached document beforehand. The message is addressed to
        // Ann and Bob in every case, so a recipient missing from this list lacks a key.
        std::vector<int> holders;
        std::vector<QDialogButtonBox::StandardButton> answers; // question, then the final box
        QStringList texts;
        int keysInserted;
    };
    const QString question
        = QStringLiteral("One or more users to whom this message is addressed lack document keys "
                         "for the attached document specified below.<br><br>Do you want to create "
                         "document keys for these users that will allow them to access the "
                         "following attached document:");
    const Case cases[] = {
        {"no attachment", false, {}, {}, {}, 0},
        {"every recipient holds a key", true, {Ann, Bob}, {QDialogButtonBox::Ok},
            {"All document keys have been verified."}, 0},
        {"answered no", true, {Ann}, {QDialogButtonBox::No}, {question}, 0},
    };
    int index = 0;
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Each case has its own message and document, 60 with 80, 61 with 81 and 62 with 82, so
        // keys stored for one case cannot satisfy another. The index advances once both ids are
        // taken.
        const int messageId = 60 + index;
        const int documentId = 80 + index++;
        m_store->addMessage(message(messageId, Self, Root, "Keys", "<p>x</p>", "2026-03-01 10:00:00", 0x381));
        m_store->addRecipient(messageId, Ann, qelt::data::Message::TO);
        m_store->addRecipient(messageId, Bob, qelt::data::Message::CC);
        if (testCase.attach)
            attach(messageId, documentId, "Secret");
        for (int holder : testCase.holders)
            m_store->addDocumentKey(documentId, holder);
        MessageEditorView* editor = openEditor(messageId);
        ModalDriver driver;
        for (QDialogButtonBox::StandardButton answer : testCase.answers)
            driver.next().press(answer);
        action(editor, "VerifyDocumentKeys")->trigger();
        settle();
        ASSERT_TRUE(driver.verify());
        // Without an attachment the list is empty: the check ends without any dialog, not even the
        // one saying that all keys were verified.
        EXPECT_EQ(driver.texts(), testCase.texts);
        // Closing checks again, quietly: only a missing key asks.
        if (!testCase.answers.empty() && testCase.answers.front() == QDialogButtonBox::No)
            driver.next().press(QDialogButtonBox::No);
        // When no key is missing, the close shows no box at all. The confirmation that the menu
        // action gives is left out here, so no answer is queued for it.
        editor->close();
        settle();
        ASSERT_TRUE(driver.verify());
        EXPECT_EQ(receivedCount(common::opcode::InsertDocumentKey), testCase.keysInserted);
    }
}

// Recipients that could not be read are not recipients who all hold keys: the editor says the keys
// were not verified, never that they were.
TEST_F(EditorTest, AFailedRecipientReadVerifiesNothing)
{
    qelt::data::SelectMessageUserReply refused;
    refused.mutable_sql_diag_rec()->set_sqlc(*common::sqlstate::pack("42501"));
    struct Case
    {
        const char* name;
        ServerReply reply;
    };
    // Three ways for the read to fail: an error instead of a reply, bytes that are no message, and
    // a valid reply that carries a refusal. In "\xff\xff\xff" each byte announces another one to
    // follow, so the first protobuf tag never ends and parsing fails.
    const Case cases[] = {
        {"error pair", ServerReply::error(2, 1)},
        {"reply that does not parse", ServerReply::ok("\xff\xff\xff")},
        {"refused", ServerReply::ok(refused.SerializeAsString())},
    };
    // Added once, before the loop. No case changes the message or the key, so all of them can use
    // it.
    addMessageWithAKeyHeld();
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        ASSERT_NO_FATAL_FAILURE(expectKeyCheckWarning(common::opcode::SelectMessageUser, testCase.reply,
            QStringLiteral("The recipients of the message could not be read, so their document keys were not "
                           "verified.")));
    }
}

// An editor closed because its message was deleted, wherever the delete came from, checks no
// document keys of that message.
TEST_F(EditorTest, AnEditorClosedForItsDeletedMessageChecksNoKeys)
{
    for (const bool fromEditor : {true, false}) {
        SCOPED_TRACE(fromEditor ? "discarded in the editor" : "deleted in a browser");
        // Each round deletes its message, so the second one works with another id.
        const int messageId = fromEditor ? 60 : 61;
        m_store->addMessage(message(messageId, Self, Root, "Keys", "<p>x</p>", "2026-03-01 10:00:00", 0x381));
        m_store->addRecipient(messageId, Ann, qelt::data::Message::TO);
        // Ann holds no key to document 80. A check made on closing would therefore ask about it,
        // and the dialog count below would give it away.
        attach(messageId, 80, "Secret");
        MessageBrowserView* browser = openBrowserOnRoot();
        const QPointer<MessageEditorView> editor = openEditor(messageId);
        if (!fromEditor)
            click(mainPane(browser), row(browser, QStringLiteral("Keys")));
        // Cleared after the windows are open and the row is chosen, because opening the editor
        // reads the recipients too. The counts of 0 below then speak of the closing alone.
        m_server.clearRequests();
        ModalDriver driver;
        driver.next().press(QDialogButtonBox::Ok); // the question before the delete
        if (fromEditor)
            button(editor, "Discard")->click();
        else
            action(browser, "DeleteMessage")->trigger();
        settle();
        EXPECT_TRUE(driver.verify());
        EXPECT_EQ(driver.seen().size(), 1u);
        EXPECT_FALSE(m_store->message(messageId).has_value());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The delete closes the editor in both rounds, also when the browser asked for it, so
        // nothing is left here but the browser.
        EXPECT_TRUE(editor.isNull());
        EXPECT_EQ(receivedCount(common::opcode::SelectMessageUser), 0);
        EXPECT_EQ(receivedCount(common::opcode::SelectDocumentKey), 0);
        delete browser;
    }
}

TEST_F(EditorTest, AcceptedKeysAreCreatedForTheUsersWhoLackThem)
{
    m_store->addMessage(message(60, Self, Root, "Keys", "<p>x</p>", "2026-03-01 10:00:00", 0x381));
    // Ann stands in both To and Cc and must still be offered once. Bob holds a key already and
    // must not be offered at all, so the wizard begins with a single chosen user.
    m_store->addRecipient(60, Ann, qelt::data::Message::TO);
    m_store->addRecipient(60, Ann, qelt::data::Message::CC);
    m_store->addRecipient(60, Bob, qelt::data::Message::CC);
    // The attached document is his, so the server takes the keys he lends.
    addOwnDocument(80, "Secret");
    attach(60, 80, "Secret");
    m_store->addDocumentKey(80, Bob);
    MessageEditorView* editor = openEditor(60);
    ModalDriver driver;
    driver.next().press(QDialogButtonBox::Yes);
    driver.next()
        .run([](QWidget* dialog) {
            auto* wizard = qobject_cast<CreateDocumentKeyWizard*>(dialog);
            // An ASSERT in this lambda leaves the lambda and not the test. The wizard is then
            // still accepted, and the failure is reported when the test ends.
            ASSERT_NE(wizard, nullptr);
            EXPECT_EQ(wizard->getDocumentId(), 80);
            const qelt::data::Users chosen
                = wizard->getSelectDocumentKeyUserWizardPage()->getSelectUsersWidget()->selectedUsers();
            ASSERT_EQ(chosen.user_size(), 1);
            EXPECT_EQ(chosen.user(0).user_id(), Ann);
        })
        .accept();
    action(editor, "VerifyDocumentKeys")->trigger();
    settle();
    ASSERT_TRUE(driver.verify());
    const auto keys = received<qelt::data::InsertDocumentKeyRequest>(common::opcode::InsertDocumentKey);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].document_key().document_key_user().user_id(), Ann);
    EXPECT_EQ(keys[0].document_key().document_key_document().document_id(), 80);
    // Ann has her key by now, so the check made on closing finds nothing missing. No answer is
    // queued, and none is needed.
    editor->close();
    settle();
    EXPECT_TRUE(driver.verify());
}

// The key wizard opens from the continuation of the key check's reads and runs inside it: what the
// wizard asks while it runs (the revisions of the document, once the owner chooses an earlier one)
// is answered while it runs, not once the wizard has ended.
TEST_F(EditorTest, TheKeyWizardOpenedByTheKeyCheckIsAnsweredWhileItRuns)
{
    m_store->addMessage(message(60, Self, Root, "Keys", "<p>x</p>", "2026-03-01 10:00:00", 0x381));
    m_store->addRecipient(60, Ann, qelt::data::Message::TO);
    const qelt::data::Document secret = addOwnDocument(80, "Secret");
    // An earlier state of the same document, with a period that has ended. It gives the wizard's
    // revision list something to show once the earlier revision is chosen.
    qelt::data::Document earlier = secret;
    earlier.mutable_sys_period()->set_from("2026-02-20 17:45:00");
    earlier.mutable_sys_period()->set_to("2026-02-21 09:00:00");
    m_store->addRevision(earlier);
    attach(60, 80, "Secret");
    MessageEditorView* editor = openEditor(60);
    // Both results start with values the wizard could not produce. If the lambda never ran, the
    // optional stays empty and the count stays -1, and the checks at the end fail.
    std::optional<bool> settledInWizard;
    int revisionsListed = -1;
    ModalDriver driver;
    driver.next().press(QDialogButtonBox::Yes);
    // The steps run in this order: Next leaves the page of users, the lambda works on the page
    // that follows, and the wizard is then rejected so that no key is created.
    driver.next()
        .press(QWizard::NextButton)
        .run(
            [&settledInWizard, &revisionsListed](QWidget* wizard) {
                auto* previous = wizard->findChild<QRadioButton*>(QStringLiteral("previousRevisionRadioButton"));
                ASSERT_NE(previous, nullptr);
                // Clicks near the left edge at half height, where the button's indicator is. The
                // middle of a wide radio button can lie beyond its label, where a click has no
                // effect.
                QTest::mouseClick(previous, Qt::LeftButton, Qt::NoModifier, QPoint(8, previous->height() / 2));
                // Called while the wizard is still open, so the list of revisions has to arrive
                // through the wizard's own event loop. If replies were held back until the key
                // check had finished, the list would still be empty when it is counted.
                settledInWizard = talvessa::test::settle();
                revisionsListed
                    = wizard->findChild<QListWidget*>(QStringLiteral("revisionHistoryListWidget"))->count();
            },
            QStringLiteral("an earlier revision"))
        .reject();
    action(editor, "VerifyDocumentKeys")->trigger();
    settle();
    ASSERT_TRUE(driver.waitForAnswers());
    settle();
    ASSERT_TRUE(driver.verify());
    EXPECT_EQ(settledInWizard, true);
    EXPECT_GE(revisionsListed, 1);
    EXPECT_EQ(receivedCount(common::opcode::InsertDocumentKey), 0);
    // Closing checks again, quietly: the key still missing asks once more.
    driver.next().press(QDialogButtonBox::No);
    editor->close();
    settle();
    EXPECT_TRUE(driver.verify());
}

// The owner's other session deletes the attached document while the message is being written:
// on Send the key check still offers keys (the question shows the name as typed), the server
// refuses every one, and the editor says which keys were not created instead of nothing.
TEST_F(EditorTest, KeysRefusedForADocumentDeletedBeforeSendAreToldByHolder)
{
    const QString name = QStringLiteral("<b>Secret</b> & Co");
    m_store->addMessage(message(60, Self, Root, "Keys", "<p>x</p>", "2026-03-01 10:00:00", 0x381));
    m_store->addRecipient(60, Ann, qelt::data::Message::TO);
    m_store->addRecipient(60, Bob, qelt::data::Message::CC);
    addOwnDocument(80, name.toStdString());
    attach(60, 80, name.toStdString());
    MessageEditorView* editor = openEditor(60);
    ASSERT_EQ(attachments(editor), QStringList({name}));

    // The owner's other session: the store answers it as him, beside this client's session.
    qelt::data::DeleteDocumentRequest remove;
    remove.set_document_id(80);
    talvessa::test::ServerRequest elsewhere;
    elsewhere.majorOpcode = common::opcode::DeleteDocument;
    elsewhere.minorOpcode = 1;
    elsewhere.payload = remove.SerializeAsString();
    // The delete is put to the store directly and not sent by this client, so the open editor
    // keeps listing an attachment whose document is gone.
    const std::optional<ServerReply> deleted = m_store->answer(Self, elsewhere);
    ASSERT_TRUE(deleted.has_value());
    ASSERT_FALSE(m_store->hasDocument(80));

    // Keeps track of the window across the Send. Should it be destroyed, the comparison below
    // meets a null pointer and not a dangling one.
    const QPointer<MessageEditorView> window(editor);
    ModalDriver driver;
    // Three dialogs in turn: the question whether to create keys, the wizard, and the warning
    // about the keys that were refused.
    driver.next().press(QDialogButtonBox::Yes);
    driver.next().accept();
    driver.next().press(QDialogButtonBox::Ok);
    button(editor, "Send")->click();
    settle();
    ASSERT_TRUE(driver.verify());
    ASSERT_EQ(driver.seen().size(), 3u);
    EXPECT_TRUE(driver.seen()[0].shownTexts.contains(name))
        << driver.seen()[0].shownTexts.join(" | ").toStdString();
    // Ann and Bob both lack a key, and one request is sent for each. The first refusal does not
    // keep the second from being tried, so the warning has a line for both.
    EXPECT_EQ(receivedCount(common::opcode::InsertDocumentKey), 2);
    const QString why = QStringLiteral("The folder, group or message it belongs to no longer exists.");
    // Passing both values to one arg() call fills the places in a single pass, so a percent sign
    // with a digit in the document's name would not be taken for a place to fill.
    expectWarning(driver.seen()[2], window,
        QStringLiteral(
            "These document keys were not created:\n'%1' for Ann Beth Archer: %2\n'%1' for Bob Baker: %2")
            .arg(name, why));
    EXPECT_TRUE(m_store->documentKeys().empty());
}

// The user closes an editor from the window system while its message lends an attached document
// to a recipient who holds no key: the close checks the keys first, asks whether to create the
// missing one, and creates the key the wizard makes. He closes it again while the check runs:
// while it reads the keys, the close waits for the check; while the key it creates waits for the
// server, the close waits for the key's verdict, tells a refusal over the window, and goes on.
// Whatever the second close met, the check ends and the window goes, asking nothing twice.
TEST_F(EditorTest, AnEditorClosedAgainWhileItsCloseChecksTheKeysGoesOnceTheCheckEnded)
{
    const struct
    {
        const char* name;
        common::Opcode held; // the reply held at the server while the window is closed again
        bool refused; // the server refuses the key, which is told after the question and the wizard
        std::size_t keysStored;
    } cases[] = {
        {"while the keys are read", common::opcode::SelectDocumentKey, false, 1},
        {"while the key is created", common::opcode::InsertDocumentKey, false, 1},
        {"while the key is created, which the server refuses", common::opcode::InsertDocumentKey, true, 0},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Ids and name differ from case to case, so a key stored earlier cannot make up for one
        // that this case has to create.
        const int messageId = 60 + index;
        const int documentId = 80 + index;
        const std::string name = "Secret " + std::to_string(index++);
        m_store->addMessage(message(messageId, Self, Root, "Keys", "<p>x</p>", "2026-03-01 10:00:00", 0x381));
        m_store->addRecipient(messageId, Ann, qelt::data::Message::TO);
        addOwnDocument(documentId, name);
        attach(messageId, documentId, name);
        const QPointer<MessageEditorView> editor = openEditor(messageId);
        ASSERT_TRUE(editor);
        if (c.refused)
            m_server.refuseNext(common::opcode::InsertDocumentKey, *common::sqlstate::pack("42501"));
        // The hook holds its own references to the gate and the flag, so both stay alive for as
        // long as the server may call it, even if an ASSERT ends the test early.
        const auto gate = std::make_shared<talvessa::test::ReplyGate>();
        const auto held = std::make_shared<std::atomic<bool>>(false);
        m_server.setFrameHook([gate, held, opcode = c.held](talvessa::test::ReplyFrame& frame) {
            // The flag is exchanged only when the opcode matches, and the exchange returns false
            // just once. The first matching reply is held, and later ones with the same opcode
            // pass.
            if (frame.header[5] == opcode && !held->exchange(true))
                gate->hold();
        });
        ModalDriver driver;
        driver.next().press(QDialogButtonBox::Yes);
        driver.next().accept();
        bool toldOverTheOpenWindow = false;
        if (c.refused) {
            driver.next()
                .run(
                    [&editor, &toldOverTheOpenWindow](QWidget* dialog) {
                        // Looked at while the warning is open, because the editor is destroyed
                        // soon after it is answered and could no longer be asked.
                        toldOverTheOpenWindow
                            = editor && editor->isVisible() && dialog->parentWidget() == editor.data();
                    },
                    QStringLiteral("the refusal"))
                .press(QDialogButtonBox::Ok);
        }

        // The first close checks the keys: the window stays while the check runs.
        EXPECT_FALSE(talvessa::test::closeFromWindowSystem(editor));
        // Waits until the reply is really held, which puts the second close in the middle of the
        // phase the case is named for. Without the wait it might come before the check had got
        // that far.
        EXPECT_TRUE(talvessa::test::waitUntil([&held] { return held->load(); }));
        ASSERT_TRUE(editor);
        EXPECT_FALSE(talvessa::test::closeFromWindowSystem(editor));
        // The reply is still held here, so the check cannot have ended. The window must have
        // stayed in spite of two requests to close it.
        EXPECT_TRUE(editor && editor->isVisible());
        gate->open();
        // No third close is made: once the reply is let through, the check has to end and take the
        // window with it.
        EXPECT_TRUE(talvessa::test::waitUntil([&editor] { return !editor || !editor->isVisible(); }));
        settle();
        // Removed before the next round, which installs a hook with a gate and a flag of its own.
        m_server.setFrameHook({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        EXPECT_TRUE(editor.isNull());
        EXPECT_TRUE(driver.verify()) << driver.texts().join(QStringLiteral(" | ")).toStdString();
        // The question and the wizard, and in the refused case the warning as well. A second close
        // that started another check would add its question and change the count.
        ASSERT_EQ(driver.seen().size(), c.refused ? 3u : 2u)
            << driver.texts().join(QStringLiteral(" | ")).toStdString();
        if (c.refused) {
            EXPECT_TRUE(toldOverTheOpenWindow);
            EXPECT_EQ(driver.seen()[2].icon, QMessageBox::Warning);
            EXPECT_EQ(driver.seen()[2].text,
                QStringLiteral("These document keys were not created:\n'%1' for Ann Beth Archer: You are not "
                               "allowed to do this.")
                    .arg(QString::fromStdString(name)));
        }
        const std::vector<qelt::data::DocumentKey> keys = m_store->documentKeys();
        // Keys created by earlier cases are still in the store, so the count is limited to the
        // document of this case.
        EXPECT_EQ(std::size_t(std::count_if(keys.begin(), keys.end(),
                      [documentId](const qelt::data::DocumentKey& key) {
                          return key.document_key_document().document_id() == documentId;
                      })),
            c.keysStored);
    }
}

// Keys that could not be read are not keys nobody holds: the editor offers none and says the keys
// of the document were not verified, never that they were.
TEST_F(EditorTest, AFailedKeyReadOffersNoKeysAndSaysSo)
{
    qelt::data::SelectDocumentKeyReply refused;
    refused.mutable_sql_diag_rec()->set_sqlc(*common::sqlstate::pack("42501"));
    struct Case
    {
        const char* name;
        ServerReply reply;
        // The end of the warning, which differs with the kind of failure. The sentence before it
        // and the name of the document are the same in all cases.
        QString why;
    };
    const Case cases[] = {
        {"error pair", ServerReply::error(2, 1),
            "The server refused the request: unknown error (error 2, 0)."},
        {"reply that does not parse", ServerReply::ok("\xff\xff\xff"),
            "The server's reply could not be read."},
        {"refused", ServerReply::ok(refused.SerializeAsString()), "You are not allowed to do this."},
    };
    addMessageWithAKeyHeld();
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The document is named together with the reason, because the read that failed concerned
        // this document and not the whole message.
        ASSERT_NO_FATAL_FAILURE(expectKeyCheckWarning(common::opcode::SelectDocumentKey, testCase.reply,
            QStringLiteral(
                "The document keys of these attached documents could not be read, so they were not "
                "verified:\n'Secret': ")
                + testCase.why));
        // The record is not cleared between cases, so this covers the earlier ones as well: no
        // failed read has led to a key being created.
        EXPECT_EQ(receivedCount(common::opcode::InsertDocumentKey), 0);
    }
}

} // namespace
} // namespace messagestest
