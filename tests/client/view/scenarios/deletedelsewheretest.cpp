// Every kind of window that holds a record another session can delete, while a second session of
// the same user deletes that record on the same store. The window learns it from the reply to its
// own write: an editor then treats its record as deleted exactly as after a delete in this client
// (Save off, a close question of Discard and Cancel with Cancel the default, the text kept until
// the user discards it); a list takes the row of the record away, without a word when the user
// deleted it himself; a reader closes.

#include "othersession.h"
#include "scenariofixture.h"

#include "client/view/documents/documentbrowserview.h"
#include "client/view/documents/documenteditorview.h"
#include "client/view/keys/documentkeyringview.h"
#include "client/view/keys/folderkeyringview.h"
#include "client/view/messages/messageeditorview.h"
#include "client/view/messages/messagereaderview.h"
#include "client/view/usergroups/usergroupbrowserview.h"

#include "support/modaldriver.h"
#include "support/records/messages.h"
#include "support/records/securitydescriptors.h"
#include "support/waituntil.h"

#include "deletedocumentkeyreply3.pb.h"
#include "deletedocumentkeyrequest3.pb.h"
#include "deletedocumentreply3.pb.h"
#include "deletedocumentrequest3.pb.h"
#include "deletefolderkeyrequest3.pb.h"
#include "deletemessagefolderreply3.pb.h"
#include "deletemessagefolderrequest3.pb.h"
#include "deletemessagereply3.pb.h"
#include "deletemessagerequest3.pb.h"
#include "deletemessageuserreply3.pb.h"
#include "deletemessageuserrequest3.pb.h"
#include "deleteusergroupreply3.pb.h"
#include "deleteusergrouprequest3.pb.h"
#include "deleteusergroupuserreply3.pb.h"
#include "deleteusergroupuserrequest3.pb.h"
#include "document3.pb.h"
#include "documentkey3.pb.h"
#include "folderkey3.pb.h"
#include "opcode.h"
#include "tag.h"
#include "selectdocumentkeyrequest3.pb.h"
#include "selectdocumentrequest3.pb.h"
#include "selectfolderkeyrequest3.pb.h"

#include <QAction>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

#include <functional>
#include <ostream>
#include <string>

namespace talvessa::test {

namespace {

namespace op = common::opcode;


class DeletedElsewhere;

// What the window does once it learnt that its record is gone.
enum class Learns {
    Deleted, // an editor: treated as deleted, as after a delete in this client
    RowGone, // a list: the row goes, and the refused change is told
    RowGoneQuietly, // a list whose user deleted the record: the row goes, and his delete is done
    Closes, // a reader: the refused answer is told, and the window closes
};

struct WindowKind
{
    const char* name;
    // Opens the window with a change of the user's in it, and gives the delete that another
    // session then makes of its record.
    std::function<QWidget*(DeletedElsewhere&)> open;
    std::function<bool(DeletedElsewhere&, OtherSession&)> deleteElsewhere;
    // The user's save, and the dialogs it runs before the server is asked.
    std::function<void(QWidget*)> save;
    std::function<void(ModalDriver&)> answerFirst;
    Learns learns;
    QString told; // the text of the close question (Deleted) or of the refusal (RowGone, Closes)
    QString reason = QString(); // of the refusal: how the window learnt that the record is gone
    // Whether the window still lists the record; by default its row in a browser or keyring.
    std::function<bool(QWidget*)> lists = nullptr;
};

void PrintTo(const WindowKind& kind, std::ostream* os)
{
    *os << kind.name;
}

class DeletedElsewhere : public ScenarioFixture, public ::testing::WithParamInterface<WindowKind>
{
public:
    using ScenarioFixture::action;
    using ScenarioFixture::clickTool;
    using ScenarioFixture::m_other;
    using ScenarioFixture::m_user;
    using ScenarioFixture::store;
    using ScenarioFixture::typeInto;

    // The editor of the user's document "Memo2", with a change typed into it.
    QWidget* openMemo()
    {
        return openDocument("Memo2", "<p>Agenda</p>", true, &m_recordId);
    }

    // The editor of the user's own message "Plans", with a change typed into it.
    QWidget* openPlans()
    {
        return ScenarioFixture::openPlans(true, &m_recordId);
    }

    // The keyring of the user's document "Budget" or folder "Shared", the key lent to the other
    // user current, its Active box switched over.
    QWidget* openKeyring(bool document) { return ScenarioFixture::openKeyring(document, true, &m_recordId); }

    // The document browser with the user's document "Notes" selected in his home folder.
    QWidget* openNotes()
    {
        m_recordId = store().addDocument(m_user.user_folder_id(), "Notes");
        action(console(), "DocumentBrowser")->trigger();
        const QList<DocumentBrowserView*> browsers = windows<DocumentBrowserView>();
        if (browsers.size() != 1)
            return nullptr;
        DocumentBrowserView* browser = browsers.first();
        clickFirstPlace(browser->sidePane());
        return clickItem(browser->mainPane(), QStringLiteral("Notes")) ? browser : nullptr;
    }

    // A message of the other user to this one, in the reader.
    QWidget* openLunch()
    {
        const qelt::data::Message lunch = store().addMessage(messageOf(m_other, "Lunch"));
        m_recordId = lunch.message_id();
        store().addRecipient(
            m_recordId, m_user.user_id(), qelt::data::Message::TO, 1, m_user.user_message_folder_id());
        const QList<MessageReaderView*> readers = openedBy<MessageReaderView>(
            [&] { openMessage(op::OpenMessageReader, store().receivedCopy(m_recordId, m_user.user_id())); });
        return readers.size() == 1 ? readers.first() : nullptr;
    }

    // The message browser with the user's message "Plans" and his message folder "Trips".
    QWidget* openMessageBrowser(bool folderSelected)
    {
        return openPlansAndTrips(folderSelected, &m_recordId, &m_folderId);
    }

    // The group browser with the user's group "Friends" selected, which has the other user as
    // its member (selected when asked).
    QWidget* openGroups(bool memberSelected)
    {
        m_recordId = store().addUserGroup(m_user.user_id(), "Friends").user_group_group_id();
        store().addMember(m_recordId, m_other.user_id());
        const QList<UserGroupBrowserView*> browsers = request<UserGroupBrowserView>(-31, 1, std::string());
        if (browsers.size() != 1)
            return nullptr;
        auto* groups = browsers.first()->findChild<QTreeWidget*>();
        if (!groups || groups->topLevelItemCount() != 1)
            return nullptr;
        click(groups, groups->topLevelItem(0));
        if (memberSelected) {
            auto* members = browsers.first()->findChild<QListWidget*>();
            if (!members || members->count() != 1)
                return nullptr;
            QTest::mouseClick(
                members->viewport(), Qt::LeftButton, {}, members->visualItemRect(members->item(0)).center());
        }
        return browsers.first();
    }

    // Whether the message browser lists the message "Plans", or its side pane the folder "Trips".
    static bool listsPlans(QWidget* window) { return messageRow(window, QStringLiteral("Plans")) != nullptr; }
    static bool listsTrips(QWidget* window)
    {
        return messageFolderItem(window, QStringLiteral("Trips")) != nullptr;
    }
    // Whether the group browser lists the group "Friends", or the group's member.
    static bool listsFriends(QWidget* window)
    {
        auto* groups = window->findChild<QTreeWidget*>();
        return groups && groups->topLevelItemCount() == 1;
    }
    static bool listsTheMember(QWidget* window)
    {
        auto* members = window->findChild<QListWidget*>();
        return members && members->count() > 0;
    }

    // Whether the window still lists its record's row.
    static bool listsTheRecord(QWidget* window)
    {
        if (auto* browser = qobject_cast<DocumentBrowserView*>(window))
            return item(browser->mainPane(), QStringLiteral("Notes")) != nullptr;
        auto* keys = window->findChild<QTreeWidget*>();
        return keys && keys->topLevelItemCount() > 0;
    }

    int m_recordId = 0;
    int m_folderId = 0;
};

// Answers the close question of a deleted record, noting its buttons and default.
void answerDeletedQuestion(ModalDriver& driver, QMessageBox::StandardButtons& buttons,
    QMessageBox::StandardButton& byDefault, QDialogButtonBox::StandardButton answer)
{
    driver.next()
        .run(
            [&buttons, &byDefault](QWidget* dialog) {
                if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
                    buttons = box->standardButtons();
                    byDefault = box->standardButton(box->defaultButton());
                }
            },
            QStringLiteral("note the buttons"))
        .press(answer);
}

const WindowKind windowKinds[] = {
    {"DocumentEditor", [](DeletedElsewhere& t) { return t.openMemo(); },
        [](DeletedElsewhere& t, OtherSession& other) {
            qelt::data::DeleteDocumentRequest remove;
            remove.set_document_id(t.m_recordId);
            remove.set_document_name("Memo2");
            return other.write<qelt::data::DeleteDocumentReply>(op::DeleteDocument, remove);
        },
        [](QWidget* window) { DeletedElsewhere::clickTool(window, "Save"); }, nullptr, Learns::Deleted,
        "The document 'Memo2' has been deleted: the changes you made to it cannot be saved. Cancel keeps "
        "the window open with your text, to copy, export or print it; Discard closes it and your changes "
        "are lost."},
    {"MessageEditor", [](DeletedElsewhere& t) { return t.openPlans(); },
        [](DeletedElsewhere& t, OtherSession& other) {
            qelt::data::DeleteMessageRequest remove;
            remove.set_message_id(t.m_recordId);
            remove.set_message_subject("Plans");
            return other.write<qelt::data::DeleteMessageReply>(op::DeleteMessage, remove);
        },
        [](QWidget* window) { DeletedElsewhere::clickTool(window, "Save"); }, nullptr, Learns::Deleted,
        "The message 'Plans' has been deleted: the changes you made to it cannot be saved. Cancel keeps "
        "the window open with your text, to copy, export or print it; Discard closes it and your changes "
        "are lost."},
    {"DocumentKeyring", [](DeletedElsewhere& t) { return t.openKeyring(true); },
        [](DeletedElsewhere& t, OtherSession& other) {
            qelt::data::DeleteDocumentKeyRequest remove;
            remove.set_document_key_document_id(t.m_recordId);
            remove.set_document_key_user_id(t.m_other.user_id());
            return other.write<qelt::data::DeleteDocumentKeyReply>(op::DeleteDocumentKey, remove);
        },
        [](QWidget* window) { DeletedElsewhere::action(window, "Save")->trigger(); }, nullptr,
        Learns::RowGone,
        // Its row goes: the changes are not said to be kept in the keyring.
        "The document key of: Robert Smith was deleted elsewhere: your changes to it could not be saved.",
        // The key is read just before it is written: the read finds none.
        "The server no longer holds it."},
    // A folder key's delete has no reply message: the store tells that it is gone.
    {"FolderKeyring", [](DeletedElsewhere& t) { return t.openKeyring(false); },
        [](DeletedElsewhere& t, OtherSession& other) {
            qelt::data::DeleteFolderKeyRequest remove;
            remove.set_folder_key_folder_id(t.m_recordId);
            remove.set_folder_key_user_id(t.m_other.user_id());
            other.write<qelt::data::DeleteDocumentKeyReply>(op::DeleteFolderKey, remove);
            return t.store().folderKeys().empty();
        },
        [](QWidget* window) { DeletedElsewhere::action(window, "Save")->trigger(); }, nullptr,
        Learns::RowGone,
        "The folder key of: Robert Smith was deleted elsewhere: your changes to it could not be saved.",
        "The server no longer holds it."},
    {"DocumentBrowserRow", [](DeletedElsewhere& t) { return t.openNotes(); },
        [](DeletedElsewhere& t, OtherSession& other) {
            qelt::data::DeleteDocumentRequest remove;
            remove.set_document_id(t.m_recordId);
            remove.set_document_name("Notes");
            return other.write<qelt::data::DeleteDocumentReply>(op::DeleteDocument, remove);
        },
        [](QWidget* window) { DeletedElsewhere::action(window, "RenameItem")->trigger(); },
        [](ModalDriver& d) { d.next().fill(QString(), "Memo").press(QDialogButtonBox::Ok); }, Learns::RowGone,
        "The document 'Notes' was not changed.", "It no longer exists."},
    // The reader reads the copy it shows before it answers it: the read finds none.
    {"MessageReader", [](DeletedElsewhere& t) { return t.openLunch(); },
        [](DeletedElsewhere& t, OtherSession& other) {
            qelt::data::DeleteMessageUserRequest remove;
            remove.set_message_user_message_id(t.m_recordId);
            remove.set_message_user_user_id(t.m_user.user_id());
            return other.write<qelt::data::DeleteMessageUserReply>(op::DeleteMessageUser, remove);
        },
        [](QWidget* window) { window->findChild<QPushButton*>(QStringLiteral("ReplyTo"))->click(); }, nullptr,
        Learns::Closes, "The answer was not created.", "The server no longer holds it."},
    // The user's delete of a message another session deleted: what he asked for is so.
    {"MessageBrowserMessageRow", [](DeletedElsewhere& t) { return t.openMessageBrowser(false); },
        [](DeletedElsewhere& t, OtherSession& other) {
            qelt::data::DeleteMessageRequest remove;
            remove.set_message_id(t.m_recordId);
            remove.set_message_subject("Plans");
            return other.write<qelt::data::DeleteMessageReply>(op::DeleteMessage, remove);
        },
        [](QWidget* window) { DeletedElsewhere::action(window, "DeleteMessage")->trigger(); },
        [](ModalDriver& d) { d.next().press(QDialogButtonBox::Ok); }, Learns::RowGoneQuietly, QString(),
        QString(), &DeletedElsewhere::listsPlans},
    {"MessageBrowserFolderRow", [](DeletedElsewhere& t) { return t.openMessageBrowser(true); },
        [](DeletedElsewhere& t, OtherSession& other) {
            qelt::data::DeleteMessageFolderRequest remove;
            remove.set_message_folder_id(t.m_folderId);
            return other.write<qelt::data::DeleteMessageFolderReply>(op::DeleteMessageFolder, remove);
        },
        [](QWidget* window) { DeletedElsewhere::action(window, "EditMessageFolder")->trigger(); },
        [](ModalDriver& d) { d.next().fill(QString(), "Journeys").press(QDialogButtonBox::Ok); },
        Learns::RowGone, "The message folder was not renamed.", "It no longer exists.",
        &DeletedElsewhere::listsTrips},
    {"UserGroupRow", [](DeletedElsewhere& t) { return t.openGroups(false); },
        [](DeletedElsewhere& t, OtherSession& other) {
            qelt::data::DeleteUserGroupRequest remove;
            remove.set_user_group_group_id(t.m_recordId);
            return other.write<qelt::data::DeleteUserGroupReply>(op::DeleteUserGroup, remove);
        },
        [](QWidget* window) { DeletedElsewhere::action(window, "EditUserGroup")->trigger(); },
        [](ModalDriver& d) { d.next().fill("groupNameLineEdit", "Club").press("OK"); }, Learns::RowGone,
        "The group 'Friends' was not changed.", "It no longer exists.", &DeletedElsewhere::listsFriends},
    // The user's removal of a member another session removed: what he asked for is so.
    {"UserGroupMemberRow", [](DeletedElsewhere& t) { return t.openGroups(true); },
        [](DeletedElsewhere& t, OtherSession& other) {
            qelt::data::DeleteUserGroupUserRequest remove;
            remove.set_user_group_user_user_group_group_id(t.m_recordId);
            remove.set_user_group_user_user_id(t.m_other.user_id());
            return other.write<qelt::data::DeleteUserGroupUserReply>(op::DeleteUserGroupUser, remove);
        },
        [](QWidget* window) { DeletedElsewhere::action(window, "DeleteUser")->trigger(); },
        [](ModalDriver& d) { d.next().press(QDialogButtonBox::Ok); }, Learns::RowGoneQuietly, QString(),
        QString(), &DeletedElsewhere::listsTheMember},
};

std::string kindName(const ::testing::TestParamInfo<WindowKind>& info)
{
    return info.param.name;
}

} // namespace

TEST_P(DeletedElsewhere, TheWindowLearnsItFromItsSaveAndClosesAsForADeleteHere)
{
    const WindowKind& kind = GetParam();
    QWidget* window = kind.open(*this);
    ASSERT_NE(window, nullptr);
    activate(window);
    OtherSession other(m_server, UserName, Password);
    ASSERT_TRUE(other.loggedOn());
    ASSERT_TRUE(kind.deleteElsewhere(*this, other));

    const QPointer<QWidget> guard(window);
    ModalDriver driver;
    if (kind.answerFirst)
        kind.answerFirst(driver);
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton byDefault = QMessageBox::NoButton;
    if (kind.learns == Learns::Deleted) {
        // Learnt from the save's reply, the deletion closes the window as a delete here does.
        answerDeletedQuestion(driver, buttons, byDefault, QDialogButtonBox::Cancel);
    } else if (kind.learns != Learns::RowGoneQuietly) {
        driver.next().press(QDialogButtonBox::Ok);
    }
    m_server.clearRequests();
    kind.save(window);
    EXPECT_TRUE(driver.waitForAnswers());
    EXPECT_TRUE(driver.verify()) << driver.failures().join(" | ").toStdString();
    const auto lists
        = [&kind](QWidget* shown) { return kind.lists ? kind.lists(shown) : listsTheRecord(shown); };

    if (kind.learns == Learns::RowGoneQuietly) {
        // The user's own delete is done: the row goes, and nothing is said to be refused.
        ASSERT_FALSE(guard.isNull());
        EXPECT_EQ(driver.seen().size(), std::size_t(1)) << driver.texts().join(" | ").toStdString();
        waitUntil([&] { return !lists(window); });
        EXPECT_FALSE(lists(window));
        return;
    }
    ASSERT_FALSE(driver.seen().empty());
    const SeenDialog told = driver.seen().back();
    EXPECT_EQ(told.text, kind.told);
    if (kind.learns == Learns::Closes) {
        // The refused answer is told, nothing is inserted, and the window closes as after a delete
        // here.
        EXPECT_EQ(told.informativeText, kind.reason);
        for (const ServerRequest& sent : m_server.requests())
            EXPECT_NE(sent.majorOpcode, op::InsertMessage);
        waitUntil([&guard] { return guard.isNull() || !guard->isVisible(); });
        EXPECT_TRUE(guard.isNull() || !guard->isVisible());
        return;
    }
    ASSERT_FALSE(guard.isNull());

    if (kind.learns == Learns::RowGone) {
        // No "Save" to say yes to: the row is gone, and the user was told why his change was not
        // saved.
        EXPECT_EQ(told.informativeText, kind.reason);
        waitUntil([&] { return !lists(window); });
        EXPECT_FALSE(lists(window));
        const std::size_t seen = driver.seen().size();
        window->close();
        EXPECT_EQ(driver.seen().size(), seen) << driver.texts().join(" | ").toStdString();
        EXPECT_TRUE(guard.isNull() || !guard->isVisible());
        return;
    }

    // Discard or Cancel, Cancel the default; Cancel keeps the text, with Save off.
    EXPECT_EQ(buttons, QMessageBox::Discard | QMessageBox::Cancel);
    EXPECT_EQ(byDefault, QMessageBox::Cancel);
    EXPECT_EQ(driver.seen().size(), std::size_t(1)) << driver.texts().join(" | ").toStdString();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(action(window, "Save")->isEnabled());
    auto* text = window->findChild<QTextEdit*>();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->toPlainText().startsWith(QStringLiteral("Risks ")));

    // Save again asks nothing of the server; closing asks the same question, and Discard closes.
    m_server.clearRequests();
    kind.save(window);
    EXPECT_TRUE(m_server.requests().empty());
    answerDeletedQuestion(driver, buttons, byDefault, QDialogButtonBox::Discard);
    window->close();
    EXPECT_TRUE(driver.verify());
    ASSERT_EQ(driver.seen().size(), std::size_t(2));
    EXPECT_EQ(driver.seen()[1].text, kind.told);
    EXPECT_EQ(byDefault, QMessageBox::Cancel);
    waitUntil([&guard] { return guard.isNull() || !guard->isVisible(); });
    EXPECT_TRUE(guard.isNull() || !guard->isVisible());
}

INSTANTIATE_TEST_SUITE_P(EveryWindowKind, DeletedElsewhere, ::testing::ValuesIn(windowKinds), kindName);

} // namespace talvessa::test
