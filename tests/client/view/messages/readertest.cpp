/*
 * Drives the window of a received message against a loopback server backed by a message store, and
 * checks what the window shows, what it asks for and which windows it opens or closes. A test
 * usually opens a reader on the copy its user would receive, acts on a widget found by object
 * name, settles, and compares. Scripted replies and the answers to expected boxes are queued
 * before the action that uses them. Requests are looked up in two records, the server's and the
 * bus's, each cleared on its own. Tests that loop over cases delete their windows at the end of
 * each round, since window counts and lookups would otherwise see the previous ones.
 */
#include "messagesfixture.h"

#include "client/view/messages/messageeditorview.h"
#include "client/view/messages/messagereaderview.h"

#include "gui/editor/textreader.h"
#include "gui/itemdata.h"
#include "gui/utils.h"

#include "support/forbiddenids.h"
#include "support/logcapture.h"
#include "support/modaldriver.h"
#include "support/records/keys.h"
#include "support/records/messages.h"
#include "support/records/securitydescriptors.h"

#include "deletemessagereply3.pb.h"
#include "deletemessagerequest3.pb.h"
#include "insertmessagereply3.pb.h"
#include "insertmessagerequest3.pb.h"
#include "logeventcopymessagetoclipboardrequest3.pb.h"
#include "opcode.h"
#include "tag.h"
#include "selectdocumentkeyreply3.pb.h"
#include "selectdocumentkeyrequest3.pb.h"
#include "selectmessagedocumentreply3.pb.h"
#include "document3.pb.h"
#include "sqlstate.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using talvessa::test::ModalDriver;
using talvessa::test::ServerReply;

namespace messagestest {
namespace {

class ReaderTest : public MessagesFixture
{
protected:
    // For tests that alter the message before it is shown, such as giving it a cached page. The
    // overload by id ends here too.
    MessageReaderView* openReader(const qelt::data::Message& message)
    {
        return openWindow<MessageReaderView>(common::opcode::OpenMessageReader, message, "reader");
    }

    // Opens the copy that Self received, built by the store for that recipient, not the author's
    // record that message() returns.
    MessageReaderView* openReader(int messageId)
    {
        return openReader(m_store->receivedCopy(messageId, Self));
    }

    // The result of the lookup is dereferenced at once, so the name must belong to an existing
    // QLineEdit below the window; a wrong name crashes the test instead of failing it.
    static QString lineText(QWidget* window, const char* name)
    {
        return window->findChild<QLineEdit*>(QLatin1String(name))->text();
    }

    static QPushButton* button(QWidget* window, const char* name)
    {
        return window->findChild<QPushButton*>(QLatin1String(name));
    }

    static QCheckBox* filter(QWidget* window, const char* name)
    {
        return window->findChild<QCheckBox*>(QLatin1String(name));
    }

    // A key of the user to the document that opens now: every month and day, view permission,
    // no hours, no passcode, no expiration.
    qelt::data::DocumentKey usableKey(int documentId) const
    {
        qelt::data::DocumentKey key
            = talvessa::test::documentKey(documentId, "Secret", talvessa::test::keyTerms(1));
        // documentKey is given only the document, its name and the terms, so the user the key
        // belongs to is set here.
        key.mutable_document_key_user()->set_user_id(Self);
        key.set_document_key_properties(0);
        key.set_document_key_document_revision("9999-12-31 00:00:00");
        return key;
    }
};

// Covers the identity of a reader and its header lines: a second open of the same message adds no
// window, while another received message gets its own.
TEST_F(ReaderTest, OneReaderPerReceivedMessageShowingWhoAnAnswerReaches)
{
    MessageReaderView* reader = openReader(Lunch);
    ASSERT_NE(reader, nullptr);
    openReader(Lunch);
    // The second open's result is ignored above because this count tells enough: two readers of
    // Lunch would make it 2.
    EXPECT_EQ(windows<MessageReaderView>().size(), 1);
    EXPECT_EQ(reader->windowTitle(), QStringLiteral("Lunch [127.0.0.1]"));
    EXPECT_EQ(lineText(reader, "ReplyToLineEdit"), QStringLiteral("Archer, Ann Beth"));
    // The reader himself, a To recipient, is left out.
    EXPECT_EQ(lineText(reader, "ReplyToAllLineEdit"), QStringLiteral("Archer, Ann Beth; Cole, Cid"));
    EXPECT_EQ(lineText(reader, "SubjectLineEdit"), QStringLiteral("Lunch"));
    EXPECT_TRUE(reader->getTextReader()->toPlainText().contains(QStringLiteral("Lunch body")));
    for (const char* name : {"ReplyTo", "ReplyToAll", "ForwardTo"})
        EXPECT_TRUE(button(reader, name)->isEnabled()) << name;

    // Memo allows viewing only; its lines are filled all the same.
    MessageReaderView* memo = openReader(Memo);
    for (const char* name : {"ReplyTo", "ReplyToAll", "ForwardTo"})
        EXPECT_FALSE(button(memo, name)->isEnabled()) << name;
    EXPECT_EQ(lineText(memo, "ReplyToLineEdit"), QStringLiteral("Baker, Bob"));
    // Both lines name Bob alone, so answering all of Memo's people reaches nobody beyond its
    // sender.
    EXPECT_EQ(lineText(memo, "ReplyToAllLineEdit"), QStringLiteral("Baker, Bob"));

    // An own message is the editor's.
    openMessage(common::opcode::OpenMessageReader, *m_store->message(Plans));
    // Still the two readers of Lunch and Memo: the request to open Plans in a reader added none.
    EXPECT_EQ(windows<MessageReaderView>().size(), 2);
}

// Each of the three buttons is followed from the click to the insert request and on to the editor.
// The cases differ in the parent relation and in the recipients; the subject prefix is the same
// for all, forwarding included.
TEST_F(ReaderTest, AnAnswerCreatesTheMessageOpensItInTheEditorAndClosesTheReader)
{
    struct Case
    {
        const char* button;
        int relation;
        std::vector<std::pair<int, int>> recipients; // (user, field)
    };
    const Case cases[] = {
        {"ReplyTo", qelt::data::Message::PARENT_RELATION_REPLY, {{Ann, qelt::data::Message::TO}}},
        {"ReplyToAll", qelt::data::Message::PARENT_RELATION_REPLY_ALL,
            {{Ann, qelt::data::Message::TO}, {Cid, qelt::data::Message::CC}}},
        {"ForwardTo", qelt::data::Message::PARENT_RELATION_FORWARD, {}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.button);
        // Both records are emptied for each case, since the insert of the previous button would
        // otherwise be counted in this one.
        m_server.clearRequests();
        m_bus.clear();
        MessageReaderView* reader = openReader(Lunch);
        // The reader is expected to be destroyed by its own click, so its end is observed through
        // a QPointer; the raw pointer must not be used after settling.
        const QPointer<MessageReaderView> guard(reader);
        button(reader, testCase.button)->click();
        settle();

        const auto inserts = received<qelt::data::InsertMessageRequest>(common::opcode::InsertMessage);
        // Has to stop the test on failure, because the first element is read right below.
        ASSERT_EQ(inserts.size(), 1u);
        const qelt::data::Message& answer = inserts[0].message();
        EXPECT_EQ(answer.message_user_id(), Self);
        EXPECT_EQ(answer.message_sender().user_id(), Self);
        EXPECT_EQ(answer.message_parent_id(), Lunch);
        EXPECT_EQ(answer.message_parent_relation(), testCase.relation);
        EXPECT_EQ(answer.message_subject(), "RE: Lunch");
        EXPECT_EQ(answer.message_folder_id(), Root);
        EXPECT_EQ(answer.message_security_descriptor().permissions(), 0x701);
        std::vector<std::pair<int, int>> recipients;
        for (const qelt::data::Message& row : inserts[0].message_user()) {
            recipients.emplace_back(row.message_user_user_id(), row.message_user_field());
            // A recipient's row carries a folder of that recipient, not of the sender: 1101 for
            // Ann and 1103 for Cid. For ForwardTo there are no rows and this loop does not run.
            EXPECT_EQ(row.message_user_message_folder_id(), row.message_user_user_id() == Ann ? 1101 : 1103);
        }
        // Comparing vectors checks the order as well: for ReplyToAll, Ann as To comes before Cid
        // as CC. Self, though a recipient of Lunch, must not appear.
        EXPECT_EQ(recipients, testCase.recipients);

        const QList<MessageEditorView*> editors = windows<MessageEditorView>();
        ASSERT_EQ(editors.size(), 1);
        EXPECT_EQ(editors.first()->getMessage().message_subject(), "RE: Lunch");
        EXPECT_EQ(editors.first()->getMessage().message_parent_relation(), testCase.relation);
        // Qt destroys an object passed to deleteLater only when its DeferredDelete event is
        // delivered. Delivering those events here makes the null check below independent of when
        // the event loop would have got to them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(guard.isNull());
        // Without this the next case would find two editors and fail its count of one.
        delete editors.first();
    }
}

// With no filter on, the page can be neither selected nor taken out of the window. A filter turns
// on its own actions and drops from the page what does not permit that use; turning it off brings
// both back to the start.
TEST_F(ReaderTest, FiltersRebuildThePageAndEnableOnlyTheMatchingActions)
{
    MessageReaderView* reader = openReader(Lunch);
    TextReader* pane = reader->getTextReader();
    for (const char* name :
        {"Copy", "SelectAll", "ExportToTextFile", "ExportToPdfFile", "Print", "PrintPreview"})
        EXPECT_FALSE(action(reader, name)->isEnabled()) << name;
    // Searching takes no text out of the page, so Find needs no filter.
    EXPECT_TRUE(action(reader, "Find")->isEnabled());
    EXPECT_EQ(pane->textInteractionFlags(), Qt::NoTextInteraction);

    // Each click toggles the check box: this one turns the print filter on and the second one
    // below turns it off.
    filter(reader, "FilterContentsPrinted")->click();
    EXPECT_TRUE(action(reader, "Print")->isEnabled());
    EXPECT_TRUE(action(reader, "PrintPreview")->isEnabled());
    // Filters do not enable each other's actions: printing is on now, the export to PDF stays off.
    EXPECT_FALSE(action(reader, "ExportToPdfFile")->isEnabled());
    // Lunch may not be printed: it leaves the page.
    EXPECT_FALSE(pane->toPlainText().contains(QStringLiteral("Lunch body")));
    filter(reader, "FilterContentsPrinted")->click();
    EXPECT_FALSE(action(reader, "Print")->isEnabled());
    EXPECT_TRUE(pane->toPlainText().contains(QStringLiteral("Lunch body")));
}

// Follows one text through the blocked and the allowed copy, using the audit request on the bus as
// the sign that a copy took place.
TEST_F(ReaderTest, TextLeavesThePageOnlyThroughTheAuditedCopy)
{
    // A message of its own is added because the test needs one whose text remains on the page
    // under the copy filter. It must be in the store, with Self as recipient, before the reader
    // opens on its received copy.
    m_store->addMessage(message(30, Ann, 1101, "Open", "<p>Copy me freely</p>", "2026-03-01 10:00:00", 0x9));
    m_store->addRecipient(30, Self, qelt::data::Message::TO);
    MessageReaderView* reader = openReader(30);
    // Qt gives keyboard focus only within the active window, so the window is activated before the
    // pane asks for focus.
    QApplication::setActiveWindow(reader);
    TextReader* pane = reader->getTextReader();
    pane->setFocus();

    // Without the copy filter nothing can be copied, not even by the key.
    pane->selectAll();
    // The whole text was selected in code just before, so the missing audit cannot be explained by
    // an empty selection.
    QTest::keyClick(pane, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(requestsOnBus(common::opcode::LogEventCopyMessageToClipboard).empty());

    filter(reader, "FilterContentsCopiedToClipboard")->click();
    EXPECT_TRUE(pane->textInteractionFlags() & Qt::TextSelectableByMouse);
    action(reader, "SelectAll")->trigger();
    // Copy acts on the selected text: on once there is some.
    ASSERT_TRUE(action(reader, "Copy")->isEnabled());
    // The check box and the action were used in between, so focus is put back on the pane before
    // the key is pressed.
    pane->setFocus();
    QTest::keyClick(pane, Qt::Key_C, Qt::ControlModifier);
    const auto audits = requestsOnBus(common::opcode::LogEventCopyMessageToClipboard);
    ASSERT_EQ(audits.size(), 1u);
    qelt::data::LogEventCopyMessageToClipboardRequest audit;
    audit.ParseFromString(audits[0].payload);
    EXPECT_EQ(audit.message().message_id(), 30);
    // The audited size counts the UTF-16 units of the selection, as QString::size does, not bytes
    // of the encoded text.
    EXPECT_EQ(audit.size(), pane->textCursor().selectedText().size());
    EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("Copy me freely")));

    // A press inside the selection starts no drag: the selection goes.
    const QRect inside = pane->cursorRect(pane->textCursor());
    // After selecting all, the cursor stands at the end of the selection, so a point 3 pixels to
    // the left of its rectangle's centre falls on selected text.
    QTest::mousePress(pane->viewport(), Qt::LeftButton, Qt::NoModifier, inside.center() - QPoint(3, 0));
    // Checked before the button is released: by default a Qt text control keeps the selection on
    // such a press, ready to drag it, and would drop it only on release.
    EXPECT_FALSE(pane->textCursor().hasSelection());
    QTest::mouseRelease(pane->viewport(), Qt::LeftButton, Qt::NoModifier, inside.center() - QPoint(3, 0));
}

// A message can bring its page along in message_chain_cache. The reader shows that page at first,
// and builds its own only when a filter changes.
TEST_F(ReaderTest, APageBuiltByTheBrowserIsShownWithoutAskingTheServer)
{
    qelt::data::Message lunch = m_store->receivedCopy(Lunch, Self);
    lunch.set_message_chain_cache("<p>Cached page</p>");
    // Cleared before the reader opens, so that the zero reads of SelectMessage below cover the
    // opening itself.
    m_server.clearRequests();
    MessageReaderView* reader = openReader(lunch);
    EXPECT_EQ(reader->getTextReader()->toPlainText(), QStringLiteral("Cached page"));
    EXPECT_EQ(receivedCount(common::opcode::SelectMessage), 0);
    // The reader does not keep the cached page in its message once it is shown, so the copy it
    // hands out carries none.
    EXPECT_FALSE(reader->getMessage().has_message_chain_cache());
    // A filter rebuilds the page from the server: whom it went to again (Lunch answers no earlier
    // message, so no chain is read).
    const int recipientReads = receivedCount(common::opcode::SelectMessageUser);
    filter(reader, "FilterContentsExportedToTextFile")->click();
    settle();
    EXPECT_NE(reader->getTextReader()->toPlainText(), QStringLiteral("Cached page"));
    // The count before the click was taken with the window already open, so reads made while
    // opening are left out. With n of them before, the rebuild has to bring the total to n + 2.
    EXPECT_EQ(receivedCount(common::opcode::SelectMessageUser), recipientReads + 2);
    EXPECT_EQ(receivedCount(common::opcode::SelectMessage), 0);
}

// The number of keys in the server's reply decides: one opens the document, while none or several
// lead to the denial box.
TEST_F(ReaderTest, AnAttachmentOpensOnlyThroughExactlyOneKeyOfTheUser)
{
    // Attached once, outside the loop, so that the list holds exactly one item in every case.
    attach(Lunch, 80, "Secret");
    struct Case
    {
        const char* name;
        int keys;
    };
    for (const Case& testCase : {Case {"no key", 0}, Case {"one key", 1}, Case {"two keys", 2}}) {
        SCOPED_TRACE(testCase.name);
        m_bus.clear();
        qelt::data::SelectDocumentKeyReply reply;
        // The two-key case sends the same key twice; equal keys still count as two and deny
        // access.
        for (int index = 0; index < testCase.keys; ++index)
            *reply.add_document_key() = usableKey(80);
        // Only the next request of the opcode gets this reply; later ones fall through to the
        // store. In the last case the store still holds the key added by the case before, yet
        // access is denied, because the reader decides by the two keys scripted here.
        m_server.scriptNext(common::opcode::SelectDocumentKey, ServerReply::ok(reply.SerializeAsString()));
        // The store holds the one key, so that the opener's request opens the document.
        if (testCase.keys == 1)
            m_store->addDocumentKey(usableKey(80));
        MessageReaderView* reader = openReader(Lunch);
        auto* list = reader->findChild<QListWidget*>(QStringLiteral("DocumentsListWidget"));
        ASSERT_EQ(list->count(), 1);
        ModalDriver driver;
        // An answer is queued only where a box is expected; the case with one key has to open the
        // document without one.
        if (testCase.keys != 1)
            driver.next().press(QDialogButtonBox::Ok);
        emit list->itemDoubleClicked(list->item(0));
        settle();
        ASSERT_TRUE(driver.verify());
        // The reader's own key check does not show up on this record: the denied cases find it
        // empty although the reader had a reply to judge. The single request of the one-key case
        // is the opener's, marked by its OpenDocument tag.
        const auto selects = requestsOnBus(common::opcode::SelectDocumentKey);
        if (testCase.keys == 1) {
            ASSERT_EQ(selects.size(), 1u);
            EXPECT_EQ(selects[0].minorOpcode, common::tag::OpenDocument);
        } else {
            EXPECT_TRUE(selects.empty());
            EXPECT_EQ(driver.texts(), QStringList({"Access denied: Secret"}));
        }
        delete reader;
    }
}

// An attachment whose document the server no longer holds (it was deleted) says so, in the reader
// and in the editor alike: beside the name the message kept, or in place of a name it did not
// keep, the name never taken for markup. Opening it tells so over the window and asks the server
// nothing.
TEST_F(ReaderTest, AnAttachmentWhoseDocumentIsGoneSaysItIsNoLongerAvailable)
{
    const struct
    {
        const char* name;
        std::string kept;
        QString shown;
        QString told;
    } cases[] = {
        {"named", "<b>Menu</b> & Co", QStringLiteral("<b>Menu</b> & Co (no longer available)"),
            QStringLiteral("The attached document '<b>Menu</b> & Co' is no longer available: it was deleted, "
                           "or cannot be read.")},
        {"unnamed", "", QStringLiteral("(no longer available)"),
            QStringLiteral(
                "The attached document is no longer available: it was deleted, or cannot be read.")},
    };
    const struct
    {
        const char* name;
        int messageId;
        std::function<QWidget*()> open;
    } windows[] = {
        {"reader", Lunch, [this]() -> QWidget* { return openReader(Lunch); }},
        {"editor", Plans,
            [this]() -> QWidget* {
                return openWindow<MessageEditorView>(
                    common::opcode::OpenMessageEditor, *m_store->message(Plans), "editor");
            }},
    };
    // Incremented before each use, so the four combinations get ids 91 to 94 and none attaches a
    // document twice.
    int documentId = 90;
    for (const auto& window : windows) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(window.name) + ", " + c.name);
            // The store holds no document of this id: the message keeps what it kept of it.
            m_store->addAttachment(window.messageId, ++documentId, c.kept);
            // The window has to open after the attachment is added, as its list is expected to
            // hold it from the start.
            QWidget* opened = window.open();
            ASSERT_TRUE(opened);
            auto* list = opened->findChild<QListWidget*>(QStringLiteral("DocumentsListWidget"));
            ASSERT_TRUE(list);
            QListWidgetItem* item = nullptr;
            // The attachment is searched for by its text because earlier cases leave theirs on the
            // same message: the second window of each kind lists the named and the unnamed one.
            for (int row = 0; row < list->count(); ++row) {
                if (list->item(row)->text() == c.shown)
                    item = list->item(row);
            }
            QStringList listed;
            for (int row = 0; row < list->count(); ++row)
                listed << list->item(row)->text();
            ASSERT_TRUE(item) << "no item " << c.shown.toStdString() << " among "
                              << listed.join(" | ").toStdString();
            // The tooltip is rendered as HTML and read back as plain text. A name that was put in
            // unescaped would lose its <b> tags on the way and no longer match.
            QTextDocument tip;
            tip.setHtml(item->toolTip());
            EXPECT_EQ(tip.toPlainText().toStdString(), c.told.toStdString());

            m_bus.clear();
            ModalDriver driver;
            driver.next().press(QDialogButtonBox::Ok);
            emit list->itemDoubleClicked(item);
            // No settling is needed before this check, because the box depends on no reply from
            // the server; the two empty request lists below confirm that nothing was asked.
            ASSERT_TRUE(driver.verify());
            ASSERT_EQ(driver.seen().size(), 1u);
            EXPECT_EQ(driver.seen()[0].window, opened);
            EXPECT_TRUE(driver.seen()[0].shownTexts.contains(c.told))
                << driver.seen()[0].shownTexts.join(" | ").toStdString();
            EXPECT_TRUE(requestsOnBus(common::opcode::SelectDocumentKey).empty());
            EXPECT_TRUE(requestsOnBus(common::opcode::SelectDocument).empty());
            delete opened;
        }
    }
}

// A document's name in the "Access denied" box is shown as typed, in its text and beside it.
TEST_F(ReaderTest, TheAccessDeniedBoxShowsTheDocumentsNameAsTyped)
{
    const QString name = QStringLiteral("<b>Secret</b> & <i>Co</i>");
    attach(Lunch, 80, name.toStdString());
    // A successful reply without keys is what leads to the denial box; a failed one would be told
    // differently.
    m_server.scriptNext(common::opcode::SelectDocumentKey,
        ServerReply::ok(qelt::data::SelectDocumentKeyReply().SerializeAsString()));
    MessageReaderView* reader = openReader(Lunch);
    auto* list = reader->findChild<QListWidget*>(QStringLiteral("DocumentsListWidget"));
    ASSERT_EQ(list->count(), 1);
    ModalDriver driver;
    driver.next().press(QDialogButtonBox::Ok);
    emit list->itemDoubleClicked(list->item(0));
    settle();
    ASSERT_TRUE(driver.verify());
    ASSERT_EQ(driver.seen().size(), 1u);
    const QStringList shown = driver.seen()[0].shownTexts;
    EXPECT_TRUE(shown.contains(QStringLiteral("Access denied: ") + name)) << shown.join(" | ").toStdString();
    // QString::arg replaces every occurrence of the lowest numbered marker, so the single argument
    // fills both places of the name.
    EXPECT_TRUE(
        shown.contains(QStringLiteral("You do not have a document key for this document ('%1'). In order "
                                      "for you to have access to this document, the owner of '%1' must "
                                      "create a document key for you.")
                           .arg(name)))
        << shown.join(" | ").toStdString();
    delete reader;
}

// A key that could not be read is not a key the user lacks: the reader says the read failed and
// why, not "Access denied".
TEST_F(ReaderTest, AFailedKeyReadIsToldAsSuch)
{
    attach(Lunch, 80, "Secret");
    // Here the exchange itself succeeds and the refusal is inside the reply, as SQLSTATE 42501,
    // insufficient privilege. The reader therefore has to look at the diagnostics too: by its key
    // count alone this reply would pass for a user without a key.
    qelt::data::SelectDocumentKeyReply refused;
    refused.mutable_sql_diag_rec()->set_sqlc(*common::sqlstate::pack("42501"));
    struct Case
    {
        const char* name;
        ServerReply reply;
        QString why;
    };
    const Case cases[] = {
        {"error pair", ServerReply::error(2, 1),
            "The server refused the request: unknown error (error 2, 0)."},
        {"refused", ServerReply::ok(refused.SerializeAsString()), "You are not allowed to do this."},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        MessageReaderView* reader = openReader(Lunch);
        auto* list = reader->findChild<QListWidget*>(QStringLiteral("DocumentsListWidget"));
        ASSERT_EQ(list->count(), 1);
        // Scripted once the reader is open, so the reply is left for the request that the double
        // click causes.
        m_server.scriptNext(common::opcode::SelectDocumentKey, testCase.reply);
        ModalDriver driver;
        driver.next().press(QDialogButtonBox::Ok);
        emit list->itemDoubleClicked(list->item(0));
        settle();
        ASSERT_TRUE(driver.verify());
        ASSERT_EQ(driver.seen().size(), 1u);
        // Both failures share the first sentence, which names the document; only the reason after
        // it differs.
        expectWarning(driver.seen()[0], reader,
            QStringLiteral("Your key to the document 'Secret' could not be read. ") + testCase.why);
        delete reader;
    }
}

// Only a delete the server carried out closes the readers of the message.
TEST_F(ReaderTest, ADeletedMessageClosesItsReaders)
{
    // The reply of a delete that was carried out. It is scripted because the store would not
    // delete Lunch for this user, so only the reader's reaction is tested, not a change in the
    // store.
    qelt::data::DeleteMessageReply done;
    done.set_return_code(1);
    struct Case
    {
        const char* name;
        std::optional<ServerReply> reply; // else the store's own answer
        bool closes;
    };
    const Case cases[] = {
        {"failed exchange", ServerReply::error(2, 1), false},
        // Lunch is Ann's: the store refuses to delete it for him.
        {"refused by the store", std::nullopt, false},
        {"done", ServerReply::ok(done.SerializeAsString()), true},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Either reader could be destroyed while events are processed, so both are held by
        // pointers that turn null with their object.
        const QPointer<MessageReaderView> lunch = openReader(Lunch);
        const QPointer<MessageReaderView> memo = openReader(Memo);
        qelt::data::DeleteMessageRequest remove;
        remove.set_message_id(Lunch);
        if (testCase.reply)
            m_server.scriptNext(common::opcode::DeleteMessage, *testCase.reply);
        // The delete is sent by the test, not by a button of the reader, so the readers have to
        // learn of it from the reply alone.
        send(common::opcode::DeleteMessage, 1, remove.SerializeAsString());
        settle();
        // A reader that closed may be gone already: the reply came from the event loop.
        EXPECT_EQ(!lunch.isNull() && lunch->isVisible(), !testCase.closes);
        // Memo is the control: a reader of another message must survive even the delete that
        // closes Lunch's.
        ASSERT_FALSE(memo.isNull());
        EXPECT_TRUE(memo->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Pending deletions have just been delivered, so each pointer is either null, which delete
        // ignores, or a window still alive that must go before the next case.
        delete lunch.data();
        delete memo.data();
    }
}

// An answer the server did not create opens no editor, least of all one on message 0; the reader
// stays open and says so.
TEST_F(ReaderTest, ARefusedAnswerKeepsTheReaderOpenAndOpensNoEditor)
{
    // Reports success but carries no message id. Taking it at its word would open an editor on id
    // 0, the default of an unset number.
    qelt::data::InsertMessageReply withoutId;
    withoutId.set_return_code(1);
    struct Case
    {
        const char* name;
        std::optional<ServerReply> reply; // else refused
    };
    const Case cases[] = {
        {"refused", std::nullopt},
        {"failed exchange", ServerReply::error(2, 1)},
        {"without its id", ServerReply::ok(withoutId.SerializeAsString())},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        m_bus.clear();
        // Compared again at the end of the case to show that the attempt left no message behind in
        // the store.
        const std::size_t stored = m_store->messages().size();
        MessageReaderView* reader = openReader(Lunch);
        if (testCase.reply)
            m_server.scriptNext(common::opcode::InsertMessage, *testCase.reply);
        else
            m_server.refuseNext(common::opcode::InsertMessage, *common::sqlstate::pack("42501"));
        ModalDriver driver;
        driver.next().press(QDialogButtonBox::Ok);
        button(reader, "ReplyTo")->click();
        settle();
        EXPECT_TRUE(driver.verify());
        ASSERT_EQ(driver.seen().size(), 1u);
        expectWarning(driver.seen()[0], reader, QStringLiteral("The answer was not created."));
        // Deletions still pending are delivered before the windows are looked at, so the checks
        // see their final state.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(reader->isVisible());
        EXPECT_TRUE(windows<MessageEditorView>().isEmpty());
        EXPECT_EQ(m_store->messages().size(), stored);
        delete reader;
    }
}

} // namespace
} // namespace messagestest

namespace messagestest {
namespace {

// A subject of 10 MB reaches the caption of the window that opens the message, cut to the
// longest text the client sends, and its subject line the same, whole in the line's tooltip:
// the reader for a received message, the editor for one's own.
TEST_F(ReaderTest, ASubjectLongerThanTheClientSendsIsShownCut)
{
    // Over ten million characters, so a place that passes the subject on uncut shows up at once in
    // the length checks.
    const std::string subject(10 * 1024 * 1024, 's');
    // The caption may be one character longer than the line edit's text: the ellipsis comes after
    // MaxShownTextLength letters here, but takes the place of the last one in the line.
    const QString elided = QString(utils::MaxShownTextLength, QLatin1Char('s')) + QChar(0x2026);
    // A line edit holds no more than the longest text the client sends, its ellipsis included.
    const QString elidedLine = QString(utils::MaxShownTextLength - 1, QLatin1Char('s')) + QChar(0x2026);
    struct Case
    {
        const char* name;
        int opcode;
        qelt::data::Message message;
    };
    const Case cases[] = {
        {"reader", common::opcode::OpenMessageReader, m_store->receivedCopy(Lunch, Self)},
        {"editor", common::opcode::OpenMessageEditor, *m_store->message(Plans)},
    };
    // Each case is copied because its message gets the long subject, while the table is const.
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        c.message.set_message_subject(subject);
        // The windows from before are remembered so that the new one can be told apart afterwards;
        // the type check below leaves out other top-level widgets that may appear with it.
        const QWidgetList before = QApplication::topLevelWidgets();
        openMessage(c.opcode, c.message);
        QWidget* window = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (!before.contains(widget) && widget->isVisible()
                && (qobject_cast<MessageReaderView*>(widget) || qobject_cast<MessageEditorView*>(widget)))
                window = widget;
        }
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->windowTitle().startsWith(elided));
        // Leaves up to 199 characters for what follows the subject in the title, such as the
        // server's address in brackets, and fails if the whole subject got in.
        EXPECT_LT(window->windowTitle().size(), utils::MaxShownTextLength + 200);
        const QLineEdit* line = window->findChild<QLineEdit*>(QStringLiteral("SubjectLineEdit"));
        ASSERT_NE(line, nullptr);
        // Compared inside EXPECT_TRUE, which prints only the expression on failure, where
        // EXPECT_EQ would print both long texts.
        EXPECT_TRUE(line->text() == elidedLine);
        EXPECT_EQ(line->toolTip().size(), static_cast<qsizetype>(subject.size()));
        delete window;
    }
}

} // namespace
} // namespace messagestest

namespace messagestest {
namespace {

// The attachments the server lists for a message: one under an id it may not send, or a second
// one under an id already listed, is left out of the reader's list and logged once.
TEST_F(ReaderTest, AttachmentsUnderForbiddenIdsAreLeftOut)
{
    for (const talvessa::test::ForbiddenIdCase& c : talvessa::test::forbiddenIdCases()) {
        SCOPED_TRACE(c.name);
        qelt::data::SelectMessageDocumentReply reply;
        for (const auto& [id, name] : c.records) {
            qelt::data::Document* document
                = reply.add_message_document()->mutable_message_document_document();
            document->set_document_id(id);
            document->set_document_user_id(Ann);
            document->set_document_name(name);
        }
        // Unlike a scripted reply, a handler answers every request of its opcode until it is
        // cleared. The payload is captured by value, so the handler does not depend on the reply
        // object of this round.
        m_server.setHandler(common::opcode::SelectMessageDocument,
            [payload = reply.SerializeAsString()](
                const talvessa::test::ServerRequest&) { return ServerReply::ok(payload); });
        // Has to exist before the reader opens, since the attachments are read and the warnings
        // logged during the opening.
        talvessa::test::LogCapture log;
        MessageReaderView* reader = openReader(Lunch);
        // Removed before the first assertion that can leave the test, so a failure there does not
        // leave the handler installed.
        m_server.clearHandlers();
        ASSERT_NE(reader, nullptr);
        const QListWidget* list = reader->findChild<QListWidget*>(QStringLiteral("DocumentsListWidget"));
        ASSERT_NE(list, nullptr);
        QStringList listed;
        for (int row = 0; row < list->count(); ++row)
            listed << list->item(row)->text();
        // Whatever else a case lists, exactly one attachment named Plan has to remain; in the case
        // of a repeated id this also shows that the record is not listed twice.
        EXPECT_EQ(listed, QStringList {QStringLiteral("Plan")});
        // The matching warnings are counted, not just looked for, so a message logged twice for
        // the same record fails as well as a missing one.
        int lines = 0;
        for (const QString& text : log.qtTexts(QtWarningMsg))
            lines += text.contains(QStringLiteral("MessageWindow: attachments: ") + c.logged) ? 1 : 0;
        EXPECT_EQ(lines, 1);
        delete reader;
    }
}

} // namespace
} // namespace messagestest
