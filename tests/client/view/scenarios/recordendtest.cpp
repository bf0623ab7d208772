// A record's end is news for the whole client. For every kind of record a window of the client
// shows, with the other windows of the client that show it or depend on it open beside it: the
// record is deleted in this client, or deleted by a second session of the user (or by its owner)
// and learnt by one window (from the reply to its own request, from a read-back, from a read).
// Every one of the windows learns it: a list's row goes, a window that shows the record closes,
// or, holding changes of the user's, asks once and, kept open, offers nothing that would write
// and says why.

#include "othersession.h"
#include "scenariofixture.h"

#include "client/view/documents/documentbrowserview.h"
#include "client/view/documents/documenteditorview.h"
#include "client/view/keys/documentkeyringview.h"
#include "client/view/keys/documentkeysview.h"
#include "client/view/messages/messagebrowsersidepanetreewidget.h"
#include "client/view/messages/messagebrowserview.h"
#include "client/view/messages/messageeditorview.h"
#include "client/view/messages/messagereaderview.h"
#include "client/view/usergroups/usergroupbrowserview.h"
#include "client/view/usergroups/usergroupsidepanetreewidget.h"

#include "support/requestonbus.h"
#include "support/modaldriver.h"
#include "support/records/messages.h"
#include "support/records/securitydescriptors.h"
#include "support/waituntil.h"

#include "deletedocumentreply3.pb.h"
#include "deletedocumentrequest3.pb.h"
#include "deletemessagereply3.pb.h"
#include "deletemessagerequest3.pb.h"
#include "deletemessageuserreply3.pb.h"
#include "deletemessageuserrequest3.pb.h"
#include "document3.pb.h"
#include "documentkey3.pb.h"
#include "opcode.h"
#include "selectdocumentkeyrequest3.pb.h"
#include "selectdocumentrequest3.pb.h"
#include "tag.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace talvessa::test {

namespace {

namespace op = common::opcode;

constexpr int EveryPermission = 0xFFFF;
constexpr std::size_t MajorOpcodeField = 5;

// How the window that learns it comes to know that the record is gone.
enum class Learnt {
    DeletedHere, // a delete in this client, its reply round the bus
    ByReply, // deleted elsewhere; the window's own request is answered that it no longer exists
    ByReadBack, // deleted elsewhere; the window's write got no reply, and its read-back finds none
    ByRead, // deleted elsewhere; the window reads the record before it acts and finds none
};

// What a window shows and offers once the client knows.
enum class Shows {
    Closed, // it showed the record, held nothing unsaved, and went
    KeptWithoutWrites, // it asked once about the user's changes, was kept, and writes nothing
    RowGone, // it lists records: the record's row went
};

class RecordEnd;
class RecordWindows;

struct Window
{
    const char* role; // its name in the row, e.g. "editor"
    Shows shows;
    // The object names of its controls that write (KeptWithoutWrites), or whether it still
    // lists the record (RowGone).
    std::vector<const char*> writes = {};
    std::function<bool(QWidget*)> lists = nullptr;
};

struct RecordEndCase
{
    const char* name;
    Learnt learnt;
    // Opens every window of the row, by role, with the user's changes where the row says so.
    std::function<std::map<std::string, QPointer<QWidget>>(RecordEnd&)> open;
    // Deletes the record: in this client (DeletedHere) or by the other session.
    std::function<bool(RecordEnd&, OtherSession*)> remove;
    // What the window that learns it does (nothing for DeletedHere), and the answers it needs.
    std::function<void(RecordEnd&, std::map<std::string, QPointer<QWidget>>&, ModalDriver&)> learn;
    std::vector<Window> windows;
    // The session that deletes elsewhere: the user's own second one, or the record's owner's.
    bool byOwner = false;
    // How the questions asked begin, in any order (each window asks in its own turn).
    std::vector<const char*> asked = {};
};

void PrintTo(const RecordEndCase& c, std::ostream* os)
{
    *os << c.name;
}

const std::vector<const char*> DocumentEditorWrites {"Save"};
const std::vector<const char*> MessageEditorWrites {"Save", "AttachDocument", "VerifyDocumentKeys", "Send",
    "Discard", "To", "Cc", "Bcc", "Subject", "AddDocument", "RemoveDocument", "VerifyDocuments"};
const std::vector<const char*> KeyringWrites {"New", "Save", "SaveAll", "SetRevision", "SetActiveHours",
    "SetSessionDuration", "SetExpirationDate", "SetPasscode", "Delete"};

// The user's records and the windows that show them.
class RecordWindows : public ScenarioFixture
{
public:
    using ScenarioFixture::activate;
    using ScenarioFixture::click;
    using ScenarioFixture::item;
    using ScenarioFixture::messageFolderItem;
    using ScenarioFixture::action;
    using ScenarioFixture::clickTool;
    using ScenarioFixture::exchangeElsewhere;
    using ScenarioFixture::m_other;
    using ScenarioFixture::m_server;
    using ScenarioFixture::m_user;
    using ScenarioFixture::messageRow;
    using ScenarioFixture::store;

    // The user's document "Memo", lent to the other user.
    int memo()
    {
        if (m_memo != 0)
            return m_memo;
        qelt::data::Document record;
        record.set_document_folder_id(m_user.user_folder_id());
        record.set_document_name("Memo");
        record.set_document_body("<p>Agenda</p>");
        *record.mutable_document_security_descriptor() = openDescriptor(EveryPermission);
        m_memo = store().addDocument(record);
        qelt::data::DocumentKey key;
        *key.mutable_document_key_document() = store().document(m_memo);
        *key.mutable_document_key_user() = m_other;
        *key.mutable_document_key_security_descriptor() = openDescriptor(EveryPermission);
        store().addDocumentKey(key);
        return m_memo;
    }

    // The other user's document "Figures", lent to this user.
    int figures()
    {
        qelt::data::Document record;
        record.set_document_folder_id(m_other.user_folder_id());
        record.set_document_name("Figures");
        record.set_document_body("<p>Forecasts</p>");
        *record.mutable_document_security_descriptor() = openDescriptor(EveryPermission);
        m_figures = store().addDocument(record);
        qelt::data::DocumentKey key;
        *key.mutable_document_key_document() = store().document(m_figures);
        *key.mutable_document_key_user() = m_user;
        *key.mutable_document_key_security_descriptor() = openDescriptor(EveryPermission);
        store().addDocumentKey(key);
        return m_figures;
    }

    // The user's message "Plans" to the other user.
    int plans()
    {
        if (m_plans == 0) {
            m_plans = store().addMessage(messageOf(m_user, "Plans")).message_id();
            store().addRecipient(m_plans, m_other.user_id(), qelt::data::Message::TO);
            m_plansRecord = *store().message(m_plans);
        }
        return m_plans;
    }

    // The other user's message "Lunch" to this one.
    int lunch()
    {
        if (m_lunch == 0) {
            m_lunch = store().addMessage(messageOf(m_other, "Lunch")).message_id();
            store().addRecipient(
                m_lunch, m_user.user_id(), qelt::data::Message::TO, 1, m_user.user_message_folder_id());
        }
        return m_lunch;
    }

    QWidget* documentEditor(int documentId, bool modified, bool throughKey = false)
    {
        QList<DocumentEditorView*> editors;
        if (throughKey) {
            editors = openedBy<DocumentEditorView>(
                [&] { openDocumentEditorThroughKey(documentId, m_user.user_id()); });
        } else {
            qelt::data::SelectDocumentRequest select;
            select.set_document_id(documentId);
            editors = openedBy<DocumentEditorView>([&] { openDocumentEditor(select.document_id()); });
        }
        if (editors.size() != 1)
            return nullptr;
        if (modified)
            typeInto(editors.first(), editors.first()->getEditor());
        return editors.first();
    }

    QWidget* documentBrowser()
    {
        const QList<DocumentBrowserView*> browsers = request<DocumentBrowserView>(-26, 1, std::string());
        if (browsers.size() != 1)
            return nullptr;
        clickFirstPlace(browsers.first()->sidePane());
        return browsers.first();
    }

    // The keyring of "Memo", its key lent to the other user current; its Active box switched
    // over when modified.
    QWidget* memoKeyring(bool modified)
    {
        qelt::data::SelectDocumentKeyRequest select;
        select.set_document_key_document_id(memo());
        select.set_document_key_document_name("Memo");
        const QList<DocumentKeyringView*> keyrings = openedBy<DocumentKeyringView>([&] {
            openDocumentKeyring(select.document_key_document_id(), select.document_key_document_name());
        });
        if (keyrings.size() != 1)
            return nullptr;
        auto* keys = keyrings.first()->findChild<QTreeWidget*>();
        if (!keys || keys->topLevelItemCount() != 1)
            return nullptr;
        QTreeWidgetItem* key = keys->topLevelItem(0);
        keys->setCurrentItem(key);
        if (modified)
            key->setCheckState(1, key->checkState(1) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        return keyrings.first();
    }

    QWidget* heldDocumentKeys()
    {
        const QList<DocumentKeysView*> lists = request<DocumentKeysView>(-27, 1, std::string());
        return lists.size() == 1 ? lists.first() : nullptr;
    }

    QWidget* messageBrowser()
    {
        const QList<MessageBrowserView*> browsers = request<MessageBrowserView>(-29, 1, std::string());
        if (browsers.size() != 1)
            return nullptr;
        auto* folders = browsers.first()->findChild<MessageBrowserSidePaneTreeWidget*>();
        click(folders, folders->getRootItem());
        return browsers.first();
    }

    QWidget* messageEditor(bool modified)
    {
        const QList<MessageEditorView*> editors = openedBy<MessageEditorView>(
            [&] { openMessage(op::OpenMessageEditor, *store().message(plans())); });
        if (editors.size() != 1)
            return nullptr;
        if (modified)
            typeInto(editors.first(), editors.first()->getEditor());
        return editors.first();
    }

    QWidget* messageReader()
    {
        const QList<MessageReaderView*> readers = openedBy<MessageReaderView>(
            [&] { openMessage(op::OpenMessageReader, store().receivedCopy(lunch(), m_user.user_id())); });
        return readers.size() == 1 ? readers.first() : nullptr;
    }

    static bool listsDocument(QWidget* browser, const char* name)
    {
        return item(static_cast<DocumentBrowserView*>(browser)->mainPane(), QLatin1String(name)) != nullptr;
    }

    static bool listsKey(QWidget* list, const char* documentName)
    {
        auto* keys = list->findChild<QTreeWidget*>();
        for (int row = 0; keys && row < keys->topLevelItemCount(); ++row) {
            if (keys->topLevelItem(row)->text(1) == QLatin1String(documentName))
                return true;
        }
        return false;
    }

    // The close question of a window whose record was deleted: Discard and Cancel, Cancel the
    // default; the answer keeps the window.
    static void keepDeleted(ModalDriver& driver)
    {
        driver.next()
            .run(
                [](QWidget* dialog) {
                    auto* box = qobject_cast<QMessageBox*>(dialog);
                    ASSERT_TRUE(box);
                    EXPECT_EQ(box->standardButtons(), QMessageBox::Discard | QMessageBox::Cancel);
                    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Cancel));
                },
                QStringLiteral("check the question"))
            .press(QDialogButtonBox::Cancel);
    }

    // Deletes the record through the bus, as a window of this client does.
    template <typename Request> void deleteHere(int opcode, const Request& remove)
    {
        talvessa::test::askOnBus(console(), opcode, common::tag::Plain, remove.SerializeAsString());
    }

    // Whether the control of that name (an action or a button) is offered.
    static bool offered(QWidget* window, const char* name)
    {
        if (auto* control = window->findChild<QAction*>(QLatin1String(name)))
            return control->isEnabled();
        if (auto* button = window->findChild<QAbstractButton*>(QLatin1String(name)))
            return button->isEnabled();
        ADD_FAILURE() << "no control " << name;
        return true;
    }

    // A group browser of the user's groups, opened from the console.
    QWidget* groupBrowser()
    {
        const QList<UserGroupBrowserView*> before = windows<UserGroupBrowserView>();
        action(console(), "UserGroupBrowser")->trigger();
        settle();
        QWidget* opened = nullptr;
        for (UserGroupBrowserView* window : windows<UserGroupBrowserView>()) {
            if (!before.contains(window))
                opened = window;
        }
        return opened;
    }

    // Whether the browser lists a folder or document, a message browser a message folder, or
    // a group browser a group of that name.
    static bool lists(QWidget* window, const char* name)
    {
        const QString text = QLatin1String(name);
        if (auto* documents = qobject_cast<DocumentBrowserView*>(window))
            return item(documents->mainPane(), text) != nullptr;
        if (qobject_cast<MessageBrowserView*>(window))
            return messageFolderItem(window, text) != nullptr;
        auto* groups = window->findChild<UserGroupSidePaneTreeWidget*>();
        for (int row = 0; groups && row < groups->topLevelItemCount(); ++row) {
            if (groups->topLevelItem(row)->text(0) == text)
                return true;
        }
        return false;
    }

    int m_memo = 0;
    int m_figures = 0;
    int m_plans = 0;
    qelt::data::Message m_plansRecord;
    int m_lunch = 0;
};

class RecordEnd : public RecordWindows, public ::testing::WithParamInterface<RecordEndCase>
{
};

using Windows = std::map<std::string, QPointer<QWidget>>;

qelt::data::DeleteDocumentRequest deleteDocument(int id, const char* name)
{
    qelt::data::DeleteDocumentRequest remove;
    remove.set_document_id(id);
    remove.set_document_name(name);
    return remove;
}

qelt::data::DeleteMessageRequest deleteMessage(int id)
{
    qelt::data::DeleteMessageRequest remove;
    remove.set_message_id(id);
    remove.set_message_subject("Plans");
    return remove;
}

qelt::data::DeleteMessageUserRequest deleteCopy(int id, int userId)
{
    qelt::data::DeleteMessageUserRequest remove;
    remove.set_message_user_message_id(id);
    remove.set_message_user_user_id(userId);
    return remove;
}

// The windows of the user's document "Memo": its editor with his text, the browser of his home
// folder, and its keyring, modified or not.
std::function<Windows(RecordEnd&)> memoWindows(bool keyringModified)
{
    return [keyringModified](RecordEnd& t) {
        const int memo = t.memo();
        return Windows {{"browser", t.documentBrowser()}, {"keyring", t.memoKeyring(keyringModified)},
            {"editor", t.documentEditor(memo, true)}};
    };
}

std::function<bool(RecordEnd&, OtherSession*)> memoDeletedElsewhere()
{
    return [](RecordEnd& t, OtherSession* other) {
        return other->write<qelt::data::DeleteDocumentReply>(
            op::DeleteDocument, deleteDocument(t.m_memo, "Memo"));
    };
}

std::function<bool(RecordEnd&, OtherSession*)> plansDeletedElsewhere()
{
    return [](RecordEnd& t, OtherSession* other) {
        return other->write<qelt::data::DeleteMessageReply>(op::DeleteMessage, deleteMessage(t.m_plans));
    };
}

const Window memoEditorKept {"editor", Shows::KeptWithoutWrites, DocumentEditorWrites};
const Window memoBrowserRow {
    "browser", Shows::RowGone, {}, [](QWidget* w) { return RecordEnd::listsDocument(w, "Memo"); }};
const Window memoKeyringClosed {"keyring", Shows::Closed};
const Window plansEditorKept {"editor", Shows::KeptWithoutWrites, MessageEditorWrites};
const Window plansBrowserRow {"browser", Shows::RowGone, {},
    [](QWidget* w) { return RecordEnd::messageRow(w, QStringLiteral("Plans")) != nullptr; }};
const Window lunchBrowserRow {"browser", Shows::RowGone, {},
    [](QWidget* w) { return RecordEnd::messageRow(w, QStringLiteral("Lunch")) != nullptr; }};

// A save of the window, whose reply the server cuts: the save's outcome is unknown, and the
// window reads its record back once it next hears from the server.
void saveWithoutReply(RecordEnd& t, QWidget* window)
{
    t.m_server.setFrameHook([](ReplyFrame& frame) {
        if (frame.header[MajorOpcodeField] == op::UpdateDocument
            || frame.header[MajorOpcodeField] == op::UpdateMessage)
            frame.cutAfter = 0;
    });
    RecordEnd::clickTool(window, "Save");
    // The save goes out, and its cut reply lands, before the server answers in full again.
    EXPECT_TRUE(settle());
    t.m_server.setFrameHook(nullptr);
}

const RecordEndCase recordEndCases[] = {
    // The user's document, its editor, browser and keyring open.
    {"DocumentDeletedHere", Learnt::DeletedHere, memoWindows(false),
        [](RecordEnd& t, OtherSession*) {
            t.deleteHere(op::DeleteDocument, deleteDocument(t.m_memo, "Memo"));
            return true;
        },
        [](RecordEnd&, Windows&, ModalDriver& driver) { RecordEnd::keepDeleted(driver); },
        {memoEditorKept, memoBrowserRow, memoKeyringClosed}},
    {"DocumentLearntByTheEditorsSave", Learnt::ByReply, memoWindows(false), memoDeletedElsewhere(),
        [](RecordEnd&, Windows& w, ModalDriver& driver) {
            RecordEnd::keepDeleted(driver);
            RecordEnd::clickTool(w["editor"], "Save");
        },
        {memoEditorKept, memoBrowserRow, memoKeyringClosed}},
    {"DocumentLearntByTheEditorsReadBack", Learnt::ByReadBack, memoWindows(false), memoDeletedElsewhere(),
        [](RecordEnd& t, Windows& w, ModalDriver& driver) {
            driver.next().press(QDialogButtonBox::Ok); // nobody knows whether it was saved
            RecordEnd::keepDeleted(driver);
            saveWithoutReply(t, w["editor"]);
            t.exchangeElsewhere();
        },
        {memoEditorKept, memoBrowserRow, memoKeyringClosed}},
    // The keyring, which reads the key before it saves it, finds it gone, and the document with
    // it: it says so rather than that the key went, and so does every window of the document.
    {"DocumentLearntByTheKeyringsSave", Learnt::ByRead, memoWindows(true), memoDeletedElsewhere(),
        [](RecordEnd&, Windows& w, ModalDriver& driver) {
            RecordEnd::keepDeleted(driver);
            RecordEnd::keepDeleted(driver);
            RecordEnd::action(w["keyring"], "Save")->trigger();
        },
        {memoEditorKept, memoBrowserRow, {"keyring", Shows::KeptWithoutWrites, KeyringWrites}}, false,
        {"The document has been deleted with its keys", "The document 'Memo' has been deleted"}},
    // The user's message, its editor and the message browser open.
    {"MessageDeletedHere", Learnt::DeletedHere,
        [](RecordEnd& t) {
            t.plans();
            return Windows {{"browser", t.messageBrowser()}, {"editor", t.messageEditor(true)}};
        },
        [](RecordEnd& t, OtherSession*) {
            t.deleteHere(op::DeleteMessage, deleteMessage(t.m_plans));
            return true;
        },
        [](RecordEnd&, Windows&, ModalDriver& driver) { RecordEnd::keepDeleted(driver); },
        {plansEditorKept, plansBrowserRow}},
    {"MessageLearntByTheEditorsSave", Learnt::ByReply,
        [](RecordEnd& t) {
            t.plans();
            return Windows {{"browser", t.messageBrowser()}, {"editor", t.messageEditor(true)}};
        },
        plansDeletedElsewhere(),
        [](RecordEnd&, Windows& w, ModalDriver& driver) {
            RecordEnd::keepDeleted(driver);
            RecordEnd::clickTool(w["editor"], "Save");
        },
        {plansEditorKept, plansBrowserRow}},
    {"MessageLearntByTheEditorsReadBack", Learnt::ByReadBack,
        [](RecordEnd& t) {
            t.plans();
            return Windows {{"browser", t.messageBrowser()}, {"editor", t.messageEditor(true)}};
        },
        plansDeletedElsewhere(),
        [](RecordEnd& t, Windows& w, ModalDriver& driver) {
            driver.next().press(QDialogButtonBox::Ok); // nobody knows whether it was saved
            RecordEnd::keepDeleted(driver);
            saveWithoutReply(t, w["editor"]);
            t.exchangeElsewhere();
        },
        {plansEditorKept, plansBrowserRow}},
    // A message the user received, its reader and the message browser open.
    {"ReceivedMessageDeletedHere", Learnt::DeletedHere,
        [](RecordEnd& t) {
            t.lunch();
            return Windows {{"browser", t.messageBrowser()}, {"reader", t.messageReader()}};
        },
        [](RecordEnd& t, OtherSession*) {
            t.deleteHere(op::DeleteMessageUser, deleteCopy(t.m_lunch, t.m_user.user_id()));
            return true;
        },
        nullptr, {{"reader", Shows::Closed}, lunchBrowserRow}},
    // The reader reads its copy before it answers it, and finds none.
    {"ReceivedMessageLearntByTheReadersReply", Learnt::ByRead,
        [](RecordEnd& t) {
            t.lunch();
            return Windows {{"browser", t.messageBrowser()}, {"reader", t.messageReader()}};
        },
        [](RecordEnd& t, OtherSession* other) {
            return other->write<qelt::data::DeleteMessageUserReply>(
                op::DeleteMessageUser, deleteCopy(t.m_lunch, t.m_user.user_id()));
        },
        [](RecordEnd&, Windows& w, ModalDriver& driver) {
            driver.next().press(QDialogButtonBox::Ok); // the answer was not created
            w["reader"]->findChild<QPushButton*>(QStringLiteral("ReplyTo"))->click();
        },
        {{"reader", Shows::Closed}, lunchBrowserRow}},
    // A document lent to the user, open through his key, with his list of held keys: its owner
    // deletes it.
    {"LentDocumentLearntByTheEditorsSave", Learnt::ByReply,
        [](RecordEnd& t) {
            const int figures = t.figures();
            return Windows {
                {"keys", t.heldDocumentKeys()}, {"editor", t.documentEditor(figures, true, true)}};
        },
        [](RecordEnd& t, OtherSession* owner) {
            return owner->write<qelt::data::DeleteDocumentReply>(
                op::DeleteDocument, deleteDocument(t.m_figures, "Figures"));
        },
        [](RecordEnd&, Windows& w, ModalDriver& driver) {
            RecordEnd::keepDeleted(driver);
            RecordEnd::clickTool(w["editor"], "Save");
        },
        {{"editor", Shows::KeptWithoutWrites, DocumentEditorWrites},
            {"keys", Shows::RowGone, {}, [](QWidget* w) { return RecordEnd::listsKey(w, "Figures"); }}},
        true},
};

std::string caseName(const ::testing::TestParamInfo<RecordEndCase>& info)
{
    return info.param.name;
}

} // namespace

TEST_P(RecordEnd, EveryWindowThatShowsTheRecordLearnsItsEnd)
{
    const RecordEndCase& c = GetParam();
    Windows windows = c.open(*this);
    for (const Window& window : c.windows) {
        ASSERT_TRUE(windows[window.role]) << window.role;
        if (window.lists) {
            ASSERT_TRUE(window.lists(windows[window.role])) << window.role;
        }
    }
    activate(windows.rbegin()->second);

    std::unique_ptr<OtherSession> other;
    ModalDriver driver;
    if (c.learnt == Learnt::DeletedHere) {
        if (c.learn)
            c.learn(*this, windows, driver);
        ASSERT_TRUE(c.remove(*this, nullptr));
    } else {
        other = std::make_unique<OtherSession>(
            m_server, c.byOwner ? OtherName : UserName, c.byOwner ? OtherPassword : Password);
        ASSERT_TRUE(other->loggedOn());
        ASSERT_TRUE(c.remove(*this, other.get()));
        c.learn(*this, windows, driver);
    }
    EXPECT_TRUE(driver.waitForAnswers());
    EXPECT_TRUE(waitForPostedEvents());
    EXPECT_TRUE(driver.verify()) << driver.texts().join(" | ").toStdString();

    for (const Window& window : c.windows) {
        SCOPED_TRACE(window.role);
        const QPointer<QWidget>& shown = windows[window.role];
        switch (window.shows) {
        case Shows::Closed:
            EXPECT_TRUE(waitUntil([&shown] { return !shown || !shown->isVisible(); }));
            break;
        case Shows::KeptWithoutWrites: {
            ASSERT_TRUE(shown && shown->isVisible());
            for (const char* name : window.writes) {
                if (shown->findChild<QAction*>(QLatin1String(name))
                    || shown->findChild<QAbstractButton*>(QLatin1String(name))) {
                    EXPECT_FALSE(offered(shown, name)) << name;
                }
            }
            const auto* state = shown->findChild<QLabel*>(QStringLiteral("recordDeletedState"));
            ASSERT_TRUE(state);
            EXPECT_TRUE(state->isVisible());
            break;
        }
        case Shows::RowGone:
            ASSERT_TRUE(shown && shown->isVisible());
            EXPECT_TRUE(waitUntil([&] { return !window.lists(shown); }));
            break;
        }
    }
    // Each window that kept the user's changes asked about them once, and no window said more.
    int kept = 0;
    for (const Window& window : c.windows)
        kept += window.shows == Shows::KeptWithoutWrites ? 1 : 0;
    EXPECT_GE(driver.seen().size(), std::size_t(kept)) << driver.texts().join(" | ").toStdString();
    for (const char* question : c.asked) {
        int times = 0;
        for (const QString& text : driver.texts())
            times += text.startsWith(QLatin1String(question)) ? 1 : 0;
        EXPECT_EQ(times, 1) << question << ": " << driver.texts().join(" | ").toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryRecordAndEveryWindowOfIt, RecordEnd, ::testing::ValuesIn(recordEndCases), caseName);

namespace {

// A record created or changed by one window of the client (the writer, through the user's own
// action), with the other windows that show it, or the place it joins, open beside it.
struct NewsCase
{
    const char* name;
    std::function<std::map<std::string, QPointer<QWidget>>(RecordWindows&)> open;
    // The user's action in the writer; the answers of its dialogs.
    std::function<void(RecordWindows&, std::map<std::string, QPointer<QWidget>>&, ModalDriver&)> write;
    // What each window shows once it learnt the news, by role.
    std::map<std::string, std::function<bool(QWidget*)>> shows;
};

void PrintTo(const NewsCase& c, std::ostream* os)
{
    *os << c.name;
}

class RecordNews : public RecordWindows, public ::testing::WithParamInterface<NewsCase>
{
};

// Whether the window lists the one name and not the other.
std::function<bool(QWidget*)> listing(const char* shown, const char* gone = nullptr)
{
    return [shown, gone](QWidget* window) {
        return RecordWindows::lists(window, shown) && (!gone || !RecordWindows::lists(window, gone));
    };
}

// Two windows of a kind, side by side; the record of the row made before they open.
std::function<Windows(RecordWindows&)> twoOf(QWidget* (RecordWindows::*open)(), std::function<void(RecordWindows&)> before = nullptr)
{
    return [open, before](RecordWindows& t) {
        if (before)
            before(t);
        QWidget* writer = (t.*open)();
        QWidget* other = (t.*open)();
        return Windows {{"writer", writer}, {"other", other}};
    };
}

// A name typed into the dialog the action opens, its Ok button pressed.
void named(ModalDriver& driver, const char* field, const char* name, const char* ok)
{
    driver.next().fill(QLatin1String(field), QLatin1String(name)).press(QLatin1String(ok));
}

void selectInBrowser(QWidget* browser, const char* name)
{
    QListWidget* pane = static_cast<DocumentBrowserView*>(browser)->mainPane();
    QListWidgetItem* row = RecordWindows::item(pane, QLatin1String(name));
    ASSERT_TRUE(row);
    QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, pane->visualItemRect(row).center());
}

const NewsCase newsCases[] = {
    {"DocumentCreated", twoOf(&RecordWindows::documentBrowser),
        [](RecordWindows&, Windows& w, ModalDriver& driver) {
            named(driver, "nameLineEdit", "Minutes", "okButton");
            RecordWindows::action(w["writer"], "NewDocument")->trigger();
        },
        {{"writer", listing("Minutes")}, {"other", listing("Minutes")}}},
    // The document renamed in one browser: the other lists it under its new name, and its open
    // editor, holding the user's changes, names it so and keeps them.
    {"DocumentChanged",
        [](RecordWindows& t) {
            const int memo = t.memo();
            Windows windows = twoOf(&RecordWindows::documentBrowser)(t);
            windows["editor"] = t.documentEditor(memo, true);
            return windows;
        },
        [](RecordWindows&, Windows& w, ModalDriver& driver) {
            selectInBrowser(w["writer"], "Memo");
            driver.next().fill(QString(), QStringLiteral("Agenda")).press(QDialogButtonBox::Ok);
            RecordWindows::action(w["writer"], "RenameItem")->trigger();
        },
        {{"writer", listing("Agenda", "Memo")}, {"other", listing("Agenda", "Memo")},
            {"editor",
                [](QWidget* editor) {
                    return editor->windowTitle().contains(QStringLiteral("Agenda"))
                        && static_cast<DocumentEditorView*>(editor)->getEditor()->document()->isModified();
                }}}},
    {"FolderCreated", twoOf(&RecordWindows::documentBrowser),
        [](RecordWindows&, Windows& w, ModalDriver& driver) {
            named(driver, "nameLineEdit", "Projects", "okButton");
            RecordWindows::action(w["writer"], "NewFolder")->trigger();
        },
        {{"writer", listing("Projects")}, {"other", listing("Projects")}}},
    {"FolderChanged",
        twoOf(&RecordWindows::documentBrowser,
            [](RecordWindows& t) { t.store().addFolder(t.m_user.user_folder_id(), "Reports"); }),
        [](RecordWindows&, Windows& w, ModalDriver& driver) {
            selectInBrowser(w["writer"], "Reports");
            driver.next().fill(QString(), QStringLiteral("Archive")).press(QDialogButtonBox::Ok);
            RecordWindows::action(w["writer"], "RenameItem")->trigger();
        },
        {{"writer", listing("Archive", "Reports")}, {"other", listing("Archive", "Reports")}}},
    {"MessageFolderCreated", twoOf(&RecordWindows::messageBrowser),
        [](RecordWindows&, Windows& w, ModalDriver& driver) {
            driver.next().fill(QString(), QStringLiteral("Trips")).press(QDialogButtonBox::Ok);
            RecordWindows::action(w["writer"], "NewMessageFolder")->trigger();
        },
        {{"writer", listing("Trips")}, {"other", listing("Trips")}}},
    {"MessageFolderChanged",
        twoOf(&RecordWindows::messageBrowser,
            [](RecordWindows& t) {
                t.store().addMessageFolder(0, t.m_user.user_id(), t.m_user.user_message_folder_id(), "Trips");
            }),
        [](RecordWindows&, Windows& w, ModalDriver& driver) {
            auto* folders = w["writer"]->findChild<MessageBrowserSidePaneTreeWidget*>();
            QTreeWidgetItem* trips = RecordWindows::messageFolderItem(w["writer"], QStringLiteral("Trips"));
            ASSERT_TRUE(folders && trips);
            RecordWindows::click(folders, trips);
            driver.next().fill(QString(), QStringLiteral("Journeys")).press(QDialogButtonBox::Ok);
            RecordWindows::action(w["writer"], "EditMessageFolder")->trigger();
        },
        {{"writer", listing("Journeys", "Trips")}, {"other", listing("Journeys", "Trips")}}},
    {"UserGroupCreated", twoOf(&RecordWindows::groupBrowser),
        [](RecordWindows&, Windows& w, ModalDriver& driver) {
            named(driver, "groupNameLineEdit", "Club", "OK");
            RecordWindows::action(w["writer"], "NewUserGroup")->trigger();
        },
        {{"writer", listing("Club")}, {"other", listing("Club")}}},
    {"UserGroupChanged",
        twoOf(&RecordWindows::groupBrowser,
            [](RecordWindows& t) { t.store().addUserGroup(t.m_user.user_id(), "Friends"); }),
        [](RecordWindows&, Windows& w, ModalDriver& driver) {
            named(driver, "groupNameLineEdit", "Club", "OK");
            RecordWindows::action(w["writer"], "EditUserGroup")->trigger();
        },
        {{"writer", listing("Club", "Friends")}, {"other", listing("Club", "Friends")}}},
};

std::string newsName(const ::testing::TestParamInfo<NewsCase>& info)
{
    return info.param.name;
}

} // namespace

// What one window of the client created or changed, every window that shows the record (or the
// place it joins) learns: as news, once, with nothing read again and nothing told.
TEST_P(RecordNews, EveryWindowThatShowsTheRecordLearnsItsCreationOrChange)
{
    const NewsCase& c = GetParam();
    Windows windows = c.open(*this);
    for (const auto& [role, shows] : c.shows) {
        ASSERT_TRUE(windows[role]) << role;
        EXPECT_FALSE(shows(windows[role])) << role;
    }
    activate(windows["writer"]);
    ModalDriver driver;
    c.write(*this, windows, driver);
    EXPECT_TRUE(settle());
    EXPECT_TRUE(driver.verify()) << driver.texts().join(" | ").toStdString();
    // The action's own dialog only: nothing was told.
    EXPECT_EQ(driver.seen().size(), 1u) << driver.texts().join(" | ").toStdString();
    for (const auto& [role, shows] : c.shows) {
        SCOPED_TRACE(role);
        ASSERT_TRUE(windows[role]);
        EXPECT_TRUE(waitUntil([&] { return shows(windows[role]); }));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfRecordItsWindowsShow, RecordNews, ::testing::ValuesIn(newsCases), newsName);

} // namespace talvessa::test
