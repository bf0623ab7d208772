// Every write the client sends to the server (the update requests 52 to 65), each made through
// the real window while a second session of the same user works on the same store. The other
// session changes first another field of the record, or another bit of the same word of flags;
// then the window writes what its user changed. The store must hold both changes, and the window
// must show the record as the server stored it, not as it listed it.

#include "othersession.h"
#include "scenariofixture.h"

#include "../keys/keystestsupport.h"

#include "client/view/documents/documentbrowserview.h"
#include "client/view/documents/documenteditorview.h"
#include "client/view/documents/urldockwidget.h"
#include "client/view/documents/urllistwidget.h"
#include "client/view/keys/documentkeyringview.h"
#include "client/view/keys/folderkeyringview.h"
#include "client/view/keys/keytreeitemdata.h"
#include "client/view/messages/messagebrowsermainpanetreewidget.h"
#include "client/view/messages/messagebrowsersidepanetreewidget.h"
#include "client/view/messages/messagebrowserview.h"
#include "client/view/messages/messageeditorview.h"
#include "client/view/usergroups/usergroupbrowserview.h"

#include "core/lib/registry.h"
#include "core/proxy/messageflags.h"
#include "gui/editor/textreader.h"
#include "gui/itemdata.h"
#include "network/messagedispatcher.h"
#include "security/crypto.h"
#include "security/cryptographer.h"

#include "support/modaldriver.h"
#include "support/records/messages.h"
#include "support/server/clientsession.h"
#include "support/settle.h"

#include "updatedocumentkeyreply3.pb.h"
#include "updatedocumentkeyrequest3.pb.h"
#include "updatedocumentreply3.pb.h"
#include "updatedocumentrequest3.pb.h"
#include "updatedocumentwebpagereply3.pb.h"
#include "updatedocumentwebpagerequest3.pb.h"
#include "updatefolderkeyreply3.pb.h"
#include "updatefolderkeyrequest3.pb.h"
#include "updatefolderreply3.pb.h"
#include "updatefolderrequest3.pb.h"
#include "updatemessagefolderreply3.pb.h"
#include "updatemessagefolderrequest3.pb.h"
#include "updatemessagereply3.pb.h"
#include "updatemessagerequest3.pb.h"
#include "updatemessageuserreply3.pb.h"
#include "updatemessageuserrequest3.pb.h"
#include "updateusergroupreply3.pb.h"
#include "updateusergrouprequest3.pb.h"
#include "updateuserrequest3.pb.h"

#include "opcode.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QDropEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimeZone>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWizard>

#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace talvessa::test {

namespace {

// The twenty set bits are one switch, twelve months and seven weekdays, 1048575 in all. Monday is
// worth 16384 and January 2, so clearing both leaves 1032189, the word the active-word rows expect
// in the store.
constexpr int AlwaysActive = 0xFFFFF; // switched on, every month and every weekday
constexpr int Monday = 1 << 14;
constexpr int January = 1 << 1;
// These are bits of a key's permission word. Keys are seeded with View and Search, 1 + 64 = 65, so
// one session can revoke either of them while the other grants Update (2) or revokes the remaining
// one.
constexpr int ViewPermission = 1 << 0;
constexpr int UpdatePermission = 1 << 1;
constexpr int SearchPermission = 1 << 6;
constexpr const char* LaterExpiration = "2030-01-01 00:00:00";

// The message permissions the rows toggle, as the list's boxes are ordered: View, Copy to the
// clipboard, Export to a text file, Export to a PDF file, Print, Search, Reply, Reply to all,
// Forward.
constexpr int MessageSearch = 1 << 7;
// The position of a box in the list is not its bit number: Reply to all is entry 7 but bit 9
// (512), and Search is entry 5 but bit 7 (128). A row therefore needs both numbers, the entry to
// find the box and the bit to check the word.
constexpr int MessageReplyAll = 1 << 9;
constexpr int ReplyAllEntry = 7;

// Turns the rows' UTF-8 strings into the QString that widgets return, so that item texts and
// tooltips can be compared with them.
QString shown(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

// WritePath holds functions that take the fixture by reference, while the fixture derives from an
// interface templated on WritePath. Each needs the other, so the fixture is declared here and
// defined below.
class TwoSessions;

// One write path of the client, in the steps every row takes.
struct WritePath
{
    // Becomes the last part of the test's name, where googletest accepts letters, digits and
    // underscores alone. It must also be unique over all the rows that everyWritePath() joins.
    std::string name;
    // Seeds the records and opens the window as the user does.
    std::function<void(TwoSessions&)> open;
    // The other session's change, before the window writes; none where the server lets nothing
    // else of the record change.
    std::function<bool(TwoSessions&)> elsewhere;
    // The window's write, through its own controls.
    std::function<void(TwoSessions&)> write;
    // What the store holds afterwards: both changes.
    std::function<void(TwoSessions&)> stored;
    // What the window shows afterwards: the record as stored.
    std::function<void(TwoSessions&)> shownInWindow;
};

// googletest finds this overload through the namespace of WritePath and uses it when it prints a
// parameter. It must stay in that namespace, because otherwise a failure would describe the row by
// the raw bytes of its std::function members.
void PrintTo(const WritePath& path, std::ostream* os)
{
    *os << path.name;
}

// Carries the state of one row from step to step. A row's open step seeds records, keeps their ids
// in the m_ members and leaves the window under test in m_window; the later steps find everything
// through those members. Rows are plain data with lambdas written outside the class, which is why
// the helpers are public and the inherited names are re-exported.
class TwoSessions : public ScenarioFixture, public ::testing::WithParamInterface<WritePath>
{
public:
    // What the rows, written outside the class, use of the fixtures beneath.
    using ConsoleFixture::console;
    using ConsoleFixture::m_server;
    using ConsoleFixture::m_user;
    using ScenarioFixture::action;
    using ScenarioFixture::activate;
    using ScenarioFixture::item;
    using ScenarioFixture::m_other;
    using ScenarioFixture::openedBy;
    using ScenarioFixture::openMessage;
    using ScenarioFixture::request;
    using ScenarioFixture::store;
    using ScenarioFixture::windows;

    // The base must be set up first, since the second session connects to its server. A failed
    // ASSERT in the base returns from the base's SetUp alone, so the failure is asked for here
    // before going on. If the second log-on fails, the fatal failure keeps googletest from running
    // the test body.
    void SetUp() override
    {
        ScenarioFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_elsewhere = std::make_unique<OtherSession>(m_server, UserName, Password);
        ASSERT_TRUE(m_elsewhere->loggedOn());
    }

    // Sends one update through the second session, past the window, so the window goes on listing
    // the old record. Reply names the message type that answers the opcode and cannot be deduced,
    // so callers spell it out. The result goes back to the test body, which asserts it.
    template <typename Reply> bool elsewhere(int opcode, const google::protobuf::MessageLite& request)
    {
        return m_elsewhere->write<Reply>(opcode, request);
    }

    // ---- Records.

    // The user's document "Plan" in his home folder, and a key to it that Robert Smith holds.
    void seedPlan(bool withKey = false)
    {
        // The document lies in the user's home folder, where openDocumentBrowser() can list it.
        // The description is given because the rename and move rows have the other session replace
        // it and look for the replacement.
        qelt::data::Document record;
        record.set_document_folder_id(m_user.user_folder_id());
        record.set_document_user_id(m_user.user_id());
        record.set_document_name("Plan");
        record.set_document_description("the plan");
        record.set_document_body("<p>Plan</p>");
        *record.mutable_document_security_descriptor() = openDescriptor(0xFFF);
        m_document = store().addDocument(record);
        if (!withKey)
            return;
        qelt::data::DocumentKey key;
        key.mutable_document_key_document()->set_document_id(m_document);
        key.mutable_document_key_user()->set_user_id(m_other.user_id());
        // Properties of 0 leave the mark of a new key unset, unlike the key that the key opener's
        // row seeds with 1. The permission word starts at 65, View and Search, which is the base
        // for the arithmetic of the keyring rows.
        key.set_document_key_properties(0);
        *key.mutable_document_key_security_descriptor() = keyTerms(ViewPermission | SearchPermission);
        store().addDocumentKey(key);
    }

    // The user's folder "Projects" in his home folder, and a key to it that Robert Smith holds.
    void seedProjects()
    {
        // The folder's id is kept before the key is built, as the key refers to it. The terms
        // equal those of the key to "Plan", so the same word rows can run against both keyrings,
        // though with different expected results.
        m_folder = store().addFolder(m_user.user_folder_id(), "Projects", "the projects");
        qelt::data::FolderKey key;
        key.mutable_folder_key_folder()->set_folder_id(m_folder);
        key.mutable_folder_key_user()->set_user_id(m_other.user_id());
        key.set_folder_key_properties(0);
        *key.mutable_folder_key_security_descriptor() = keyTerms(ViewPermission | SearchPermission);
        store().addFolderKey(key);
    }

    // Finds the key by its document alone, which suffices because a row seeds a single key to it.
    // An ASSERT cannot be used in a function that returns a value, so a missing key is reported
    // with ADD_FAILURE and an empty key is returned; the caller's comparisons then run on the
    // empty one.
    qelt::data::DocumentKey storedDocumentKey() const
    {
        for (const qelt::data::DocumentKey& key : m_server.store().documentKeys()) {
            if (key.document_key_document().document_id() == m_document)
                return key;
        }
        ADD_FAILURE() << "no key to the document";
        return {};
    }

    // Works as storedDocumentKey() does, with the folder as the search field: a missing key is a
    // reported failure and an empty result, not a crash.
    qelt::data::FolderKey storedFolderKey() const
    {
        for (const qelt::data::FolderKey& key : m_server.store().folderKeys()) {
            if (key.folder_key_folder().folder_id() == m_folder)
                return key;
        }
        ADD_FAILURE() << "no key to the folder";
        return {};
    }

    // The user's own message "Plans" in his root message folder, and his folder "Work" beside it.
    void seedPlans(int permissions)
    {
        // "Work" is made a child of the user's root message folder because messageFolderItem()
        // searches the direct children of the root and nothing deeper. Its id is the folder that
        // the move rows expect in the store.
        m_work = store()
                     .addMessageFolder(0, m_user.user_id(), m_user.user_message_folder_id(), "Work")
                     .message_folder_id();
        qelt::data::Message record;
        record.set_message_user_id(m_user.user_id());
        record.set_message_folder_id(m_user.user_message_folder_id());
        record.set_message_parent_id(INT_MIN + 1);
        record.set_message_parent_relation(0);
        record.set_message_subject("Plans");
        record.set_message_body("<p>Plan body</p>");
        record.set_message_creation_date("2026-01-05 09:00:00");
        // The caller chooses the permission word, since the rows start from different ones: 0x1C1
        // (449) leaves Reply to all off so that it can be granted, and 0x381 (897) has it on
        // already.
        record.set_message_modification_date("2026-01-06 09:00:00");
        *record.mutable_message_security_descriptor() = openDescriptor(permissions);
        m_message = store().addMessage(record).message_id();
        store().addRecipient(m_message, m_other.user_id(), 0);
    }

    // Robert Smith's message "Lunch" to the user, unread, in the user's root message folder.
    void seedLunch()
    {
        m_work = store()
                     .addMessageFolder(0, m_user.user_id(), m_user.user_message_folder_id(), "Work")
                     .message_folder_id();
        qelt::data::Message record;
        record.set_message_user_id(m_other.user_id());
        // Two folders belong to a received message. This one is the author's own filing, in Robert
        // Smith's root; the user's filing is part of the recipient entry added below. A move by
        // the user must change the latter.
        record.set_message_folder_id(m_other.user_message_folder_id());
        record.set_message_parent_id(INT_MIN + 1);
        record.set_message_parent_relation(0);
        record.set_message_subject("Lunch");
        record.set_message_body("<p>Lunch body</p>");
        record.set_message_creation_date("2026-01-05 10:00:00");
        record.set_message_modification_date("2026-01-05 10:00:00");
        *record.mutable_message_security_descriptor() = openDescriptor(0x7FF);
        m_message = store().addMessage(record).message_id();
        // The last argument files the user's copy in his root message folder, where the browser
        // lists it. The copy's folder and properties are kept per recipient, which is why the rows
        // on this message use the recipient update and not the message update.
        store().addRecipient(m_message, m_user.user_id(), 0, 1, m_user.user_message_folder_id());
    }

    // ---- Windows.

    DocumentBrowserView* openDocumentBrowser()
    {
        // Opens the browser as a window request and expects exactly one new window. The click on
        // the first place of the side pane then fills the main pane, so records must have been
        // seeded before this is called. On failure it returns null after reporting, and callers
        // have to test for that.
        const QList<DocumentBrowserView*> opened = request<DocumentBrowserView>(-26, 1, std::string());
        if (opened.size() != 1) {
            ADD_FAILURE() << "no document browser";
            return nullptr;
        }
        DocumentBrowserView* browser = opened.first();
        QListWidget* side = browser->sidePane();
        clickFirstPlace(side);
        m_window = browser;
        return browser;
    }

    // Returns null without reporting anything, so it serves both to fetch an item and to check
    // that one has gone, as the move rows do with the record's old place.
    static QListWidgetItem* mainItem(DocumentBrowserView* browser, const QString& text)
    {
        return item(browser->mainPane(), text);
    }

    // An ASSERT in here ends this function alone, and the caller carries on with nothing selected;
    // the test body notices the fatal failure after the step. Whether making an item current also
    // selects it depends on the list's selection mode, so it is selected explicitly for actions
    // that go by the selection.
    static void selectMain(DocumentBrowserView* browser, const QString& text)
    {
        QListWidgetItem* found = mainItem(browser, text);
        ASSERT_TRUE(found) << text.toStdString();
        browser->mainPane()->setCurrentItem(found);
        found->setSelected(true);
    }

    // Goes the user's way to a keyring: browser, item, action. The record must have been seeded
    // under the given name. m_window first holds the browser and ends up holding the keyring, so
    // that the row's later steps and keyTree() work on the keyring. The type parameter tells a
    // document's keyring from a folder's.
    template <typename Keyring> void openKeyringOf(const char* name)
    {
        DocumentBrowserView* browser = openDocumentBrowser();
        ASSERT_TRUE(browser);
        selectMain(browser, QString::fromLatin1(name));
        action(browser, "OpenItemKeyring")->trigger();
        settle();
        const QList<Keyring*> keyrings = windows<Keyring>();
        ASSERT_EQ(keyrings.size(), 1);
        activate(keyrings.first());
        m_window = keyrings.first();
    }

    // Gives null once the window has been destroyed, because m_window is a QPointer. Callers check
    // the tree before they touch its items.
    QTreeWidget* keyTree() const { return m_window ? m_window->findChild<QTreeWidget*>() : nullptr; }

    // The same item holds the key under two roles, as stored and as edited, and the role picks
    // one. With no tree, or with any number of keys but one, the result is an empty key, so a
    // comparison with a seeded key fails instead of reading a missing item.
    template <typename Key> Key keyShown(int role) const
    {
        QTreeWidget* tree = keyTree();
        if (!tree || tree->topLevelItemCount() != 1)
            return Key();
        return tree->topLevelItem(0)->data(0, role).template value<Key>();
    }

    // Ticks or unticks a box of the keyring's only key with a mouse click: group 0 holds the
    // permissions, group 2 the months, all in column 0.
    void tickKeyBox(int group, int entry)
    {
        // The tree is three levels deep: key, group, entry. Only the number of keys is asserted,
        // so the group and the entry passed in must exist. The box is toggled by a click rather
        // than set, so its earlier state decides the outcome: a box that was ticked ends up
        // unticked.
        QTreeWidget* tree = keyTree();
        ASSERT_TRUE(tree && tree->topLevelItemCount() == 1);
        QTreeWidgetItem* box = tree->topLevelItem(0)->child(group)->child(entry);
        keystest::toggle(tree, box, 0, keystest::Toggle::Click);
    }

    // Opens "Plan" from the browser and moves m_window from the browser to the editor. Failures
    // are reported with ADD_FAILURE and a null result, because ASSERT needs a function that
    // returns void. seedPlan() must have run.
    DocumentEditorView* openPlanInEditor()
    {
        DocumentBrowserView* browser = openDocumentBrowser();
        if (!browser)
            return nullptr;
        selectMain(browser, QStringLiteral("Plan"));
        action(browser, "OpenItem")->trigger();
        settle();
        const QList<DocumentEditorView*> editors = windows<DocumentEditorView>();
        if (editors.size() != 1) {
            ADD_FAILURE() << "no editor";
            return nullptr;
        }
        activate(editors.first());
        m_window = editors.first();
        return editors.first();
    }

    // qobject_cast gives null for a null pointer as well as for a window of another type, so the
    // result also tells whether the editor is still there.
    DocumentEditorView* editor() const { return qobject_cast<DocumentEditorView*>(m_window.data()); }

    void typeInEditor(QWidget* text, const QString& words)
    {
        // The focus comes first, since the keys are meant for this widget. Ctrl+End puts the
        // cursor behind the last character, so the words are added in one unbroken run that the
        // rows can later look up in the stored body. Real key events also mark the text as
        // modified.
        text->setFocus();
        QTest::keyClick(text, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(text, words);
    }

    // Opens the browser and brings its side pane to the root folder, whose list holds messages of
    // the folders beneath it too. Rows rely on that: a message dropped on "Work" can still be
    // found in the list afterwards.
    MessageBrowserView* openMessageBrowser()
    {
        const QList<MessageBrowserView*> opened = request<MessageBrowserView>(-29, 1, std::string());
        if (opened.size() != 1) {
            ADD_FAILURE() << "no message browser";
            return nullptr;
        }
        MessageBrowserView* browser = opened.first();
        auto* folders = browser->findChild<MessageBrowserSidePaneTreeWidget*>();
        // The root is made current and then clicked as well, so that the browser sees both the
        // change of the current item and the click a user would make. The click helper settles, so
        // the list is there when this returns.
        folders->setCurrentItem(folders->getRootItem());
        click(folders, folders->getRootItem());
        QCoreApplication::processEvents();
        m_window = browser;
        return browser;
    }

    MessageBrowserView* messageBrowser() const { return qobject_cast<MessageBrowserView*>(m_window.data()); }
    // The list is looked up afresh on each call instead of being kept, so no row can hold a
    // pointer to a widget that has been destroyed.
    MessageBrowserMainPaneTreeWidget* messageList() const
    {
        return m_window ? m_window->findChild<MessageBrowserMainPaneTreeWidget*>() : nullptr;
    }
    MessageBrowserSidePaneTreeWidget* messageFolders() const
    {
        return m_window ? m_window->findChild<MessageBrowserSidePaneTreeWidget*>() : nullptr;
    }

    // Searches the top-level rows by the text of the subject column and returns the first match. A
    // missing list or row gives null without a report. Because the subject is the search key,
    // finding a row under a new subject already shows that the window took the new one over.
    QTreeWidgetItem* messageRow(const QString& subject) const
    {
        QTreeWidget* list = messageList();
        for (int row = 0; list && row < list->topLevelItemCount(); ++row) {
            if (list->topLevelItem(row)->text(MessageBrowserMainPaneTreeWidget::SubjectColumn) == subject)
                return list->topLevelItem(row);
        }
        return nullptr;
    }

    // Reads the message the row keeps as the stored one, as opposed to the edited one that
    // dropRowOn() takes. A missing row is reported, and the empty message returned in its place
    // lets the remaining checks run without a null pointer.
    qelt::data::Message messageShown(const QString& subject) const
    {
        QTreeWidgetItem* row = messageRow(subject);
        if (!row) {
            ADD_FAILURE() << "no row " << subject.toStdString();
            return {};
        }
        return row->data(0, MessageBrowserMainPaneTreeWidget::StoredMessageRole).value<qelt::data::Message>();
    }

    // Looks at the direct children of the root alone. The window must be a message browser that is
    // still open, because the side pane is used without a check here.
    QTreeWidgetItem* messageFolderItem(const QString& name) const
    {
        QTreeWidgetItem* root = messageFolders()->getRootItem();
        for (int index = 0; index < root->childCount(); ++index) {
            if (root->child(index)->text(0) == name)
                return root->child(index);
        }
        ADD_FAILURE() << "no folder " << name.toStdString();
        return nullptr;
    }

    // Drops the message of the row on a folder of the side pane, as a drag of the row ends.
    void dropRowOn(const QString& subject, const QString& folder)
    {
        // Source and target are both resolved before any event is built. The payload is the whole
        // message serialised under the browser's own mime type, taken from the edited role. It is
        // therefore the message as the window listed it, without the other session's change, so
        // the move must not write all of it back.
        QTreeWidgetItem* row = messageRow(subject);
        QTreeWidgetItem* target = messageFolderItem(folder);
        ASSERT_TRUE(row && target);
        const qelt::data::Message message
            = row->data(0, MessageBrowserMainPaneTreeWidget::EditedMessageRole).value<qelt::data::Message>();
        // The mime data and the events live on the stack and the events keep a pointer to the
        // data. That works because sendEvent delivers at once; events posted for later would
        // outlive both.
        QMimeData data;
        data.setData(
            QStringLiteral("qelt/proto/Message"), QByteArray::fromStdString(message.SerializeAsString()));
        QTreeWidget* tree = messageFolders();
        // The point lies five pixels inside the top left corner of the folder's row. The
        // coordinates are those of the viewport, so the events go to the viewport and not to the
        // tree itself. Enter, move and drop follow one another as in a real drag, since a view may
        // decide on the drop while the earlier two arrive.
        const QPoint point = tree->visualItemRect(target).topLeft() + QPoint(5, 5);
        QDragEnterEvent enter(point, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tree->viewport(), &enter);
        QDragMoveEvent move(point, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tree->viewport(), &move);
        QDropEvent drop(QPointF(point), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tree->viewport(), &drop);
        // Whether the side pane took the drop is checked separately, so a refused drop is told
        // apart from a move that was accepted but not stored.
        EXPECT_TRUE(drop.isAccepted());
    }

    // A left click on an item of a tree, past its check box, as the user makes it.
    static void click(QTreeWidget* tree, QTreeWidgetItem* item)
    {
        ASSERT_TRUE(item);
        // An item outside the visible part has no usable rectangle to click on, so the tree
        // scrolls to it before the rectangle is read.
        tree->scrollToItem(item);
        const QRect rect = tree->visualItemRect(item);
        // The click lands 50 pixels from the left edge, or at the centre if the item is too narrow
        // for that. With a left edge of 20, an item 200 wide is clicked at 70, and one 60 wide at
        // its centre, 49. Staying right of the check box keeps the click from toggling it.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
            QPoint(qMin(rect.left() + 50, rect.center().x()), rect.center().y()));
        // What the click asked the server lands before the test looks.
        settle();
    }

    // Opens the stored message directly in an editor, without a browser. openedBy() returns the
    // windows that its callable brought up, and exactly one is expected. The message is
    // dereferenced unchecked, so seedPlans() has to come first.
    MessageEditorView* openPlansInEditor()
    {
        const QList<MessageEditorView*> opened
            = openedBy<MessageEditorView>([&] { openMessage(-41, *store().message(m_message)); });
        if (opened.size() != 1) {
            ADD_FAILURE() << "no message editor";
            return nullptr;
        }
        m_window = opened.first();
        return opened.first();
    }

    MessageEditorView* messageEditor() const { return qobject_cast<MessageEditorView*>(m_window.data()); }

    // Opens the browser of user groups and makes it the window under test. Groups must be seeded
    // beforehand to be in its tree when the row clicks one.
    UserGroupBrowserView* openGroupBrowser()
    {
        const QList<UserGroupBrowserView*> opened = request<UserGroupBrowserView>(-31, 1, std::string());
        if (opened.size() != 1) {
            ADD_FAILURE() << "no user-group browser";
            return nullptr;
        }
        m_window = opened.first();
        return opened.first();
    }

    QTreeWidget* groupTree() const { return m_window ? m_window->findChild<QTreeWidget*>() : nullptr; }

    // Created in SetUp() after the base is ready. As a member of the derived class it is destroyed
    // before the members of the bases, among them the server it was connected to.
    std::unique_ptr<OtherSession> m_elsewhere;
    // Holds whichever window the row currently works on and is replaced as one window opens
    // another. As a QPointer it turns null when the widget is deleted, which the save-on-close row
    // uses as its proof that the editor has gone.
    QPointer<QWidget> m_window;
    // The ids from here on are those the store gave the seeded records. A row fills the ones it
    // needs in its open step, and the others stay 0.
    int m_document = 0;
    int m_folder = 0;
    int m_target = 0;
    int m_message = 0;
    int m_work = 0;
    int m_group = 0;
    std::string m_typed;
};

TEST_P(TwoSessions, TheStoreHoldsBothChangesAndTheWindowShowsWhatWasStored)
{
    const WritePath& path = GetParam();
    // The order of the steps is the point of the test: the window must have listed the record
    // before the other session changes it, so that the window writes from an outdated copy.
    path.open(*this);
    settle();
    // An ASSERT inside a row's lambda leaves that lambda and nothing else. Without this question
    // the test would go on with records or windows that were never made.
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(m_window);
    // A row may leave this step empty, and calling an empty std::function would throw. Where it is
    // present its success is asserted, since a change that was refused would leave the window
    // nothing to overwrite and the later checks would prove nothing.
    if (path.elsewhere) {
        ASSERT_TRUE(path.elsewhere(*this)) << "the other session's change was not carried out";
    }
    path.write(*this);
    settle();
    ASSERT_FALSE(HasFatalFailure());
    // What the write started has its answers, and what they started theirs.
    talvessa::test::settle();
    {
        // The two groups of checks run one after the other even if the first fails, and the traces
        // tell which side a failure belongs to: the store may be right while the window shows an
        // old record, or the reverse.
        SCOPED_TRACE("what the store holds");
        path.stored(*this);
    }
    {
        SCOPED_TRACE("what the window shows");
        // Widgets closed with deleteLater() are normally destroyed when control returns to the
        // event loop, which does not happen inside a test body. Delivering the deferred deletions
        // here makes m_window null for a closed window before the row looks at it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        path.shownInWindow(*this);
    }
}

namespace {

// ---- Keys (52, 55).

qelt::data::UpdateDocumentKeyRequest documentKeyChange(const TwoSessions& row)
{
    // Names the key by its document and its holder, Robert Smith, and sets a new expiration date.
    // Fields that are left unset are to stay as they are in the store, so a caller adds just the
    // word it wants changed. The date gives each keyring row a second, unrelated field that the
    // window's write must not undo.
    qelt::data::UpdateDocumentKeyRequest update;
    update.mutable_document_key()->mutable_document_key_document()->set_document_id(row.m_document);
    update.mutable_document_key()->mutable_document_key_user()->set_user_id(row.m_other.user_id());
    update.mutable_document_key()->mutable_document_key_security_descriptor()->set_expiration_date(
        LaterExpiration);
    return update;
}

qelt::data::UpdateFolderKeyRequest folderKeyChange(const TwoSessions& row)
{
    // The folder's counterpart of documentKeyChange(), with the same expiration date and the same
    // holder, so both keyrings can be checked by the same rows.
    qelt::data::UpdateFolderKeyRequest update;
    update.mutable_folder_key()->mutable_folder_key_folder()->set_folder_id(row.m_folder);
    update.mutable_folder_key()->mutable_folder_key_user()->set_user_id(row.m_other.user_id());
    update.mutable_folder_key()->mutable_folder_key_security_descriptor()->set_expiration_date(
        LaterExpiration);
    return update;
}

// The keyring's row holds the key as the store holds it, with nothing left unsaved.
template <typename Key, typename Descriptor>
void expectKeyShown(const TwoSessions& row, Descriptor descriptor, const Key& stored)
{
    // The stored and the edited copy in the row must both equal the store. If the edited copy
    // alone kept the old terms, the key would look unsaved and a later Save could write them back.
    // DebugString() gives the comparison a readable difference, as protobuf messages have no
    // equality operator.
    const Key shownKey = row.keyShown<Key>(StoredKeyRole);
    const Key edited = row.keyShown<Key>(EditedKeyRole);
    EXPECT_EQ(descriptor(shownKey).DebugString(), descriptor(stored).DebugString());
    EXPECT_EQ(descriptor(edited).DebugString(), descriptor(stored).DebugString());
    QTreeWidget* tree = row.keyTree();
    ASSERT_TRUE(tree && tree->topLevelItemCount() == 1);
    // The keyring shows the stored instant on the key's clock: its region's, or the machine's
    // local clock for a key without one.
    const qelt::data::SecurityDescriptor& terms = descriptor(stored);
    // The store keeps the instant in UTC but the text carries no zone, so it is first read as
    // local time. setTimeZone() then keeps the clock reading and changes its meaning to UTC, and
    // the call after it converts the instant. For a key in America/New_York, 2030-01-01 00:00:00
    // becomes 2029-12-31 19:00:00, so the day can change along with the hour.
    QDateTime expiry = QDateTime::fromString(
        QString::fromStdString(terms.expiration_date()), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    expiry.setTimeZone(QTimeZone::utc());
    expiry = terms.active_region().empty()
        ? expiry.toLocalTime()
        : expiry.toTimeZone(QTimeZone(QByteArray::fromStdString(terms.active_region())));
    const QString day = expiry.toString(QStringLiteral("yyyy-MM-dd"));
    const QString time = expiry.toString(QStringLiteral("HH:mm:ss"));
    // Day and time have to appear in the same column, but neither the column nor what stands
    // between the two is prescribed, so the layout of the keyring may change without breaking
    // this.
    bool expiryShown = false;
    for (int column = 0; column < tree->columnCount(); ++column) {
        const QString text = tree->topLevelItem(0)->text(column);
        expiryShown = expiryShown || (text.contains(day) && text.contains(time));
    }
    EXPECT_TRUE(expiryShown) << "the expiration date the other session set is not shown as "
                             << day.toStdString() << " " << time.toStdString();
}

// The return type is written out so that the lambda hands back a reference into the key; a deduced
// type would copy the descriptor. The reference holds as long as the key does, which is why
// expectKeyShown() keeps the key in a parameter while it uses the terms.
const auto& documentDescriptor
    = [](const qelt::data::DocumentKey& key) -> const qelt::data::SecurityDescriptor& {
    return key.document_key_security_descriptor();
};
const auto& folderDescriptor = [](const qelt::data::FolderKey& key) -> const qelt::data::SecurityDescriptor& {
    return key.folder_key_security_descriptor();
};

// Rows for key writes that are not a keyring's Save of a flag word: the wizard that sets one
// property, and the clearing of the new mark when a lent document is opened.
std::vector<WritePath> otherKeyPaths()
{
    using DocumentKeyReply = qelt::data::UpdateDocumentKeyReply;
    return {
        {"DocumentKeyringSetPropertyWizardSavesItsPropertyAlone",
            [](TwoSessions& row) {
                row.seedPlan(true);
                row.openKeyringOf<DocumentKeyringView>("Plan");
            },
            [](TwoSessions& row) {
                auto update = documentKeyChange(row);
                // The other session drops Search, taking the word from 65 to 1, together with the
                // later expiration date. The wizard still starts from a key with 65 and must not
                // send that word along.
                update.mutable_document_key()->mutable_document_key_security_descriptor()->set_permissions(
                    ViewPermission);
                return row.elsewhere<DocumentKeyReply>(common::opcode::UpdateDocumentKey, update);
            },
            [](TwoSessions& row) {
                QTreeWidget* tree = row.keyTree();
                // The action works on the current key, so the key is made current before the
                // action is triggered.
                tree->setCurrentItem(tree->topLevelItem(0));
                // The answers are lined up before the action runs, since a modal wizard spins its
                // own event loop and would otherwise wait for input that nobody gives.
                ModalDriver driver;
                driver.next()
                    .press(QWizard::NextButton)
                    .run([](QWidget* wizard) {
                        wizard->findChild<QRadioButton*>(QStringLiteral("restrictedDurationRadioButton"))
                            ->setChecked(true);
                        // 90 in the first unit of the combo box is stored as 5400 seconds, so that
                        // unit is the minute: 90 * 60 = 5400.
                        wizard->findChild<QSpinBox*>(QStringLiteral("durationSpinBox"))->setValue(90);
                        wizard->findChild<QComboBox*>(QStringLiteral("durationComboBox"))->setCurrentIndex(0);
                    })
                    .press(QWizard::NextButton)
                    .press(QWizard::FinishButton);
                row.action(row.m_window, "SetSessionDuration")->trigger();
                // The wizard opens once what the keyring must learn first was learnt.
                EXPECT_TRUE(driver.waitForAnswers());
                EXPECT_TRUE(driver.verify());
            },
            [](TwoSessions& row) {
                // The terms are copied on purpose. storedDocumentKey() returns a temporary key,
                // and a reference into it would dangle after this statement.
                const auto terms = row.storedDocumentKey().document_key_security_descriptor();
                EXPECT_EQ(terms.session_duration(), 5400);
                EXPECT_EQ(terms.permissions(), ViewPermission);
                EXPECT_EQ(terms.expiration_date(), LaterExpiration);
            },
            [](TwoSessions& row) { expectKeyShown(row, documentDescriptor, row.storedDocumentKey()); }},
        {"KeyOpenerClearsTheNewMarkAloneInTheHoldersKey",
            [](TwoSessions& row) {
                // Robert Smith's document, lent to the user with a key never opened.
                qelt::data::Document record;
                // The document belongs to Robert Smith and lies in his home folder, so here the
                // user is the holder of the key and not its owner. That is why this row seeds its
                // own records instead of calling seedPlan(true).
                record.set_document_folder_id(row.m_other.user_folder_id());
                record.set_document_user_id(row.m_other.user_id());
                record.set_document_name("Lent");
                record.set_document_body("<p>Lent</p>");
                *record.mutable_document_security_descriptor() = openDescriptor(0xFFF);
                row.m_document = row.store().addDocument(record);
                qelt::data::DocumentKey key;
                key.mutable_document_key_document()->set_document_id(row.m_document);
                key.mutable_document_key_user()->set_user_id(row.m_user.user_id());
                // Bit 1 is the mark of a new key. The other session raises the word to 3 and
                // opening clears bit 1, so 2 must remain. Writing back the listed word with the
                // bit cleared would store 0 and lose the other session's bit.
                key.set_document_key_properties(1);
                *key.mutable_document_key_security_descriptor() = keyTerms(0xFFF);
                row.store().addDocumentKey(key);
                DocumentBrowserView* browser = row.openDocumentBrowser();
                ASSERT_TRUE(browser);
                // The lent document is not in the user's own folders, so the browser has to turn
                // to its owner before the item can be found.
                browser->openUser(row.m_other);
                settle();
                ASSERT_TRUE(TwoSessions::mainItem(browser, QStringLiteral("Lent")));
            },
            [](TwoSessions& row) {
                // The holder's other session sets another bit of the key's properties.
                qelt::data::UpdateDocumentKeyRequest update;
                update.mutable_document_key()->mutable_document_key_document()->set_document_id(
                    row.m_document);
                // The key is addressed through the user as its holder. documentKeyChange() would
                // name Robert Smith and so a key that this row does not have.
                update.mutable_document_key()->mutable_document_key_user()->set_user_id(row.m_user.user_id());
                update.mutable_document_key()->set_document_key_properties(1 | 2);
                return row.elsewhere<DocumentKeyReply>(common::opcode::UpdateDocumentKey, update);
            },
            [](TwoSessions& row) {
                auto* browser = qobject_cast<DocumentBrowserView*>(row.m_window.data());
                QListWidgetItem* lent = TwoSessions::mainItem(browser, QStringLiteral("Lent"));
                ASSERT_TRUE(lent);
                QListWidget* list = browser->mainPane();
                list->scrollToItem(lent);
                // Opening the document by a double click is the write under test: it clears the
                // mark without any Save. The browser is activated again afterwards and remains
                // m_window, because the checks read the browser's item and not the window that was
                // opened.
                doubleClick(list->viewport(), list->visualItemRect(lent).center());
                row.activate(browser);
            },
            [](TwoSessions& row) {
                for (const qelt::data::DocumentKey& key : row.store().documentKeys()) {
                    if (key.document_key_document().document_id() == row.m_document) {
                        EXPECT_EQ(key.document_key_properties(), 2);
                    }
                }
            },
            [](TwoSessions& row) {
                auto* browser = qobject_cast<DocumentBrowserView*>(row.m_window.data());
                ASSERT_TRUE(browser);
                QListWidgetItem* lent = TwoSessions::mainItem(browser, QStringLiteral("Lent"));
                ASSERT_TRUE(lent);
                // The item must hold the merged properties, and its text must no longer be bold
                // now that the key has been opened.
                EXPECT_EQ(
                    lent->data(DocumentKeyRole).value<qelt::data::DocumentKey>().document_key_properties(),
                    2);
                EXPECT_FALSE(lent->font().bold());
            }},
    };
}

// A keyring whose Save writes the key's flag words: a document's or a folder's.
struct KeyringRecord
{
    // Holds what differs between the two keyrings: how to open one, how the other session reaches
    // its key, and how to read the stored and the shown terms. keyringWordPaths() combines it with
    // writes that are the same for both. The prefix keeps the names of the resulting tests
    // distinct.
    std::string rowPrefix;
    std::function<void(TwoSessions&)> open;
    // The other session's change of the key's terms.
    std::function<bool(TwoSessions&, const std::function<void(qelt::data::SecurityDescriptor*)>&)> elsewhere;
    std::function<qelt::data::SecurityDescriptor(TwoSessions&)> storedTerms;
    std::function<void(TwoSessions&)> shownInWindow;
};

// The keyring's Save of the active and the permission word, each beside a second session that
// changed another bit of the same word first: `other` is the permission word that session
// writes, `saved` the word the store holds once the keyring toggled the second permission box.
std::vector<WritePath> keyringWordPaths(const KeyringRecord& keyring, int other, int saved)
{
    // The lambdas copy the functions they need out of the record. The rows outlive it, as it is a
    // local of keyPaths() and the rows run much later, so capturing the record by reference would
    // leave them with a dangling one.
    return {
        {keyring.rowPrefix + "SavesTheActiveWordBitByBit", keyring.open,
            [elsewhere = keyring.elsewhere](TwoSessions& row) {
                return elsewhere(row,
                    [](qelt::data::SecurityDescriptor* terms) { terms->set_active(AlwaysActive & ~Monday); });
            },
            [](TwoSessions& row) {
                // The months start at bit 1, so entry 0 of the group is bit 1 of the word. The
                // other session has cleared Monday, and the stored word must lack both bits. If
                // the Save wrote the keyring's whole outdated word, Monday would be switched on
                // again.
                row.tickKeyBox(2, 0); // January off
                row.action(row.m_window, "Save")->trigger();
            },
            [storedTerms = keyring.storedTerms](TwoSessions& row) {
                const auto terms = storedTerms(row);
                EXPECT_EQ(terms.active(), AlwaysActive & ~Monday & ~January); // 1032189
                EXPECT_EQ(terms.expiration_date(), LaterExpiration);
            },
            keyring.shownInWindow},
        {keyring.rowPrefix + "SavesThePermissionWordBitByBit", keyring.open,
            [elsewhere = keyring.elsewhere, other](TwoSessions& row) {
                // The other session replaces the whole word with `other`, a value that differs
                // from the seeded 65 in a bit the keyring does not touch. It is captured by value
                // because the parameter is gone when the row runs.
                return elsewhere(
                    row, [other](qelt::data::SecurityDescriptor* terms) { terms->set_permissions(other); });
            },
            [](TwoSessions& row) {
                // Box 1 is a different permission in each keyring: Update for a document, which
                // gets ticked, and Search for a folder, which gets unticked. Hence the expected
                // word is passed in and not computed here.
                row.tickKeyBox(0, 1); // the second permission toggled
                row.action(row.m_window, "Save")->trigger();
            },
            [storedTerms = keyring.storedTerms, saved](TwoSessions& row) {
                const auto terms = storedTerms(row);
                EXPECT_EQ(terms.permissions(), saved);
                EXPECT_EQ(terms.expiration_date(), LaterExpiration);
            },
            keyring.shownInWindow},
    };
}

std::vector<WritePath> keyPaths()
{
    // With this keyring the word goes from 65 to 1 in the other session, and the grant of Update
    // makes it 3. Writing the keyring's own whole word would store 67 and hand Search back.
    const KeyringRecord documentKeyring {"DocumentKeyring",
        [](TwoSessions& row) {
            row.seedPlan(true);
            row.openKeyringOf<DocumentKeyringView>("Plan");
        },
        [](TwoSessions& row, const std::function<void(qelt::data::SecurityDescriptor*)>& change) {
            auto update = documentKeyChange(row);
            change(update.mutable_document_key()->mutable_document_key_security_descriptor());
            return row.elsewhere<qelt::data::UpdateDocumentKeyReply>(
                common::opcode::UpdateDocumentKey, update);
        },
        [](TwoSessions& row) { return row.storedDocumentKey().document_key_security_descriptor(); },
        [](TwoSessions& row) { expectKeyShown(row, documentDescriptor, row.storedDocumentKey()); }};
    // With this keyring the word goes from 65 to 64 in the other session, and revoking Search
    // makes it 0. Writing the keyring's own whole word would store 1 and hand View back.
    const KeyringRecord folderKeyring {"FolderKeyring",
        [](TwoSessions& row) {
            row.seedProjects();
            row.openKeyringOf<FolderKeyringView>("Projects");
        },
        [](TwoSessions& row, const std::function<void(qelt::data::SecurityDescriptor*)>& change) {
            auto update = folderKeyChange(row);
            change(update.mutable_folder_key()->mutable_folder_key_security_descriptor());
            return row.elsewhere<qelt::data::UpdateFolderKeyReply>(common::opcode::UpdateFolderKey, update);
        },
        [](TwoSessions& row) { return row.storedFolderKey().folder_key_security_descriptor(); },
        [](TwoSessions& row) { expectKeyShown(row, folderDescriptor, row.storedFolderKey()); }};
    // The other session revokes Search, this keyring grants Update: 3, Search stays revoked.
    std::vector<WritePath> paths
        = keyringWordPaths(documentKeyring, ViewPermission, ViewPermission | UpdatePermission);
    // The other session revokes View, this keyring revokes Search.
    for (WritePath& path : keyringWordPaths(folderKeyring, SearchPermission, 0))
        paths.push_back(std::move(path));
    // The vector returned by the call lives for the whole loop, so its rows can be moved out of it
    // one by one.
    for (WritePath& path : otherKeyPaths())
        paths.push_back(std::move(path));
    return paths;
}

// ---- Documents and folders (53, 54, 56).

qelt::data::UpdateDocumentRequest documentChange(int id)
{
    // Carries the id and nothing else, so each caller decides which fields the other session
    // changes. A field left unset is to keep its stored value.
    qelt::data::UpdateDocumentRequest update;
    update.mutable_document()->set_document_id(id);
    return update;
}

qelt::data::UpdateFolderRequest folderChange(int id)
{
    qelt::data::UpdateFolderRequest update;
    update.mutable_folder()->set_folder_id(id);
    return update;
}

// Answers the browser's text question with the text.
void answerText(ModalDriver& driver, const char* text)
{
    driver.next().fill(QString(), QString::fromLatin1(text)).accept();
}

// A record the document browser renames, redescribes and moves: a document or a folder.
struct BrowserRecord
{
    // Lets the same three rows run for documents and folders. The texts are plain pointers that
    // the rows copy into their lambdas and read long after this record is gone, so they have to be
    // string literals.
    std::string rowPrefix;
    const char* listed; // its name as seeded
    const char* renamed; // the name the browser gives it
    const char* renamedElsewhere; // the name the other session gives it
    std::function<void(TwoSessions&)> seed;
    // The other session's change of the record's name or its description (null: left alone).
    std::function<bool(TwoSessions&, const char* name, const char* description)> elsewhere;
    // The record as stored: its name, its description and the folder that holds it.
    std::function<std::tuple<std::string, std::string, int>(TwoSessions&)> stored;
    // The main pane's move of the listed record into the target folder.
    std::function<void(DocumentBrowserView*, QListWidgetItem*, int target)> move;
};

// The browser's three writes of a record, each beside a second session that changed the field
// the write leaves alone.
std::vector<WritePath> browserPaths(const BrowserRecord& record)
{
    // The record and the folder "Target" are both put into the home folder before the browser
    // opens, so that its main pane lists them side by side. A fatal failure in here is noticed by
    // the test body after the step.
    const auto open = [seed = record.seed](TwoSessions& row) {
        seed(row);
        row.m_target = row.store().addFolder(row.m_user.user_folder_id(), "Target");
        ASSERT_TRUE(row.openDocumentBrowser());
    };
    // Fetches the browser anew from the fixture on each use. The rows are built before any window
    // exists, so a pointer could not be captured.
    const auto browser
        = [](TwoSessions& row) { return qobject_cast<DocumentBrowserView*>(row.m_window.data()); };
    // The browser's item of the record: its name as the text, its description as the tooltip.
    const auto expectItem
        = [](DocumentBrowserView* in, const std::string& name, const std::string& description) {
              // Both halves of what the browser displays are checked: the item must be found under
              // the expected name, and its tooltip must carry the expected description. So one
              // call covers the field the window wrote and the one it did not.
              ASSERT_TRUE(in);
              QListWidgetItem* item = TwoSessions::mainItem(in, shown(name));
              ASSERT_TRUE(item) << name;
              EXPECT_EQ(item->toolTip(), shown(description));
          };
    // Selects the record and answers the browser's text question for the action.
    const auto answerFor
        = [browser, listed = record.listed](TwoSessions& row, const char* action, const char* text) {
              // The item is looked for under its seeded name even in the row where the other
              // session has already renamed it, because the browser has not learnt of that yet.
              // The answer is prepared before the action runs, and verify() then confirms that the
              // question was asked.
              TwoSessions::selectMain(browser(row), QString::fromLatin1(listed));
              ModalDriver driver;
              answerText(driver, text);
              row.action(row.m_window, action)->trigger();
              EXPECT_TRUE(driver.verify());
          };
    const auto stored = record.stored;
    // Each row pairs the window's write of one field with the other session's write of another.
    // The window's own copy of that other field is out of date in each case, so sending the whole
    // record would bring back the seeded description or name and fail both groups of checks.
    return {
        {record.rowPrefix + "RenameKeepsTheDescription", open,
            [elsewhere = record.elsewhere](
                TwoSessions& row) { return elsewhere(row, nullptr, "described elsewhere"); },
            [answerFor, renamed = record.renamed](
                TwoSessions& row) { answerFor(row, "RenameItem", renamed); },
            [stored, renamed = record.renamed](TwoSessions& row) {
                // The tuple is always unpacked in full, though a row looks at just the two parts
                // that were changed.
                const auto [name, description, folder] = stored(row);
                EXPECT_EQ(name, renamed);
                EXPECT_EQ(description, "described elsewhere");
            },
            [browser, expectItem, renamed = record.renamed](
                TwoSessions& row) { expectItem(browser(row), renamed, "described elsewhere"); }},
        {record.rowPrefix + "RedescribeKeepsTheName", open,
            [elsewhere = record.elsewhere, renamed = record.renamedElsewhere](
                TwoSessions& row) { return elsewhere(row, renamed, nullptr); },
            [answerFor](TwoSessions& row) { answerFor(row, "RedescribeItem", "described here"); },
            [stored, renamed = record.renamedElsewhere](TwoSessions& row) {
                const auto [name, description, folder] = stored(row);
                EXPECT_EQ(name, renamed);
                EXPECT_EQ(description, "described here");
            },
            [browser, expectItem, renamed = record.renamedElsewhere](
                TwoSessions& row) { expectItem(browser(row), renamed, "described here"); }},
        {record.rowPrefix + "MoveKeepsTheDescription", open,
            [elsewhere = record.elsewhere](
                TwoSessions& row) { return elsewhere(row, nullptr, "described elsewhere"); },
            [browser, move = record.move, listed = record.listed](TwoSessions& row) {
                DocumentBrowserView* in = browser(row);
                QListWidgetItem* item = TwoSessions::mainItem(in, QString::fromLatin1(listed));
                ASSERT_TRUE(item);
                // The move hands on the record as the item holds it, with the seeded description.
                // The store must nevertheless keep the description of the other session, so the
                // folder alone may be written.
                move(in, item, row.m_target);
            },
            [stored](TwoSessions& row) {
                const auto [name, description, folder] = stored(row);
                EXPECT_EQ(folder, row.m_target);
                EXPECT_EQ(description, "described elsewhere");
            },
            [browser, expectItem, listed = record.listed](TwoSessions& row) {
                // The record must first have left the folder in view. The target is then opened
                // through the main pane's own signal, and the record has to be listed there with
                // the description of the other session.
                DocumentBrowserView* in = browser(row);
                EXPECT_FALSE(TwoSessions::mainItem(in, QString::fromLatin1(listed)));
                // The browser opens the folder the record was moved to and lists it there as
                // stored.
                QListWidgetItem* target = TwoSessions::mainItem(in, QStringLiteral("Target"));
                ASSERT_TRUE(target);
                emit in->mainPane()->itemActivated(target);
                settle();
                expectItem(in, listed, "described elsewhere");
            }},
    };
}

// Rows for writes from a document's editor: the text saved from the tool bar, the text saved on
// closing, and the description of a web page in the dock.
std::vector<WritePath> editorPaths()
{
    using DocumentReply = qelt::data::UpdateDocumentReply;
    return {
        {"DocumentEditorSaveKeepsTheName",
            [](TwoSessions& row) {
                row.seedPlan();
                ASSERT_TRUE(row.openPlanInEditor());
            },
            [](TwoSessions& row) {
                auto update = documentChange(row.m_document);
                // The name changes behind the editor's back. A Save that sent the name along with
                // the text would set it back to "Plan".
                update.mutable_document()->set_document_name("Plan v2");
                return row.elsewhere<DocumentReply>(common::opcode::UpdateDocument, update);
            },
            [](TwoSessions& row) {
                DocumentEditorView* editor = row.editor();
                row.typeInEditor(editor->getEditor(), QStringLiteral(" saved here"));
                // Save is clicked on the tool bar's button, which widgetForAction() finds from the
                // action, so the row also fails if the button is not wired to it or is missing
                // from the bar.
                auto* toolBar = editor->findChild<QToolBar*>(QStringLiteral("StandardToolBar"));
                ASSERT_TRUE(toolBar);
                QTest::mouseClick(toolBar->widgetForAction(row.action(editor, "Save")), Qt::LeftButton);
            },
            [](TwoSessions& row) {
                const auto stored = row.store().document(row.m_document);
                // The body is searched for the typed words and not compared as a whole, since the
                // editor turns its text into markup of its own.
                EXPECT_NE(stored.document_body().find("saved here"), std::string::npos);
                EXPECT_EQ(stored.document_name(), "Plan v2");
            },
            [](TwoSessions& row) {
                DocumentEditorView* editor = row.editor();
                ASSERT_TRUE(editor);
                // After the save the editor must count as unmodified, and both its document and
                // its window title must show the name that the other session gave.
                EXPECT_FALSE(editor->getEditor()->document()->isModified());
                EXPECT_EQ(editor->getDocument().document_name(), "Plan v2");
                EXPECT_TRUE(editor->windowTitle().startsWith(QStringLiteral("Plan v2 [")))
                    << editor->windowTitle().toStdString();
            }},
        {"DocumentEditorSaveOnCloseKeepsTheName",
            [](TwoSessions& row) {
                row.seedPlan();
                ASSERT_TRUE(row.openPlanInEditor());
            },
            [](TwoSessions& row) {
                auto update = documentChange(row.m_document);
                update.mutable_document()->set_document_name("Plan v2");
                return row.elsewhere<DocumentReply>(common::opcode::UpdateDocument, update);
            },
            [](TwoSessions& row) {
                DocumentEditorView* editor = row.editor();
                row.typeInEditor(editor->getEditor(), QStringLiteral(" saved on close"));
                // Closing a modified editor asks whether to save. The answer has to be ready
                // before close() is called, because the question is modal and close() does not
                // return until it is answered. verify() also fails the row if no question came.
                ModalDriver driver;
                driver.next().press(QDialogButtonBox::Save);
                editor->close();
                EXPECT_TRUE(driver.verify());
            },
            [](TwoSessions& row) {
                const auto stored = row.store().document(row.m_document);
                EXPECT_NE(stored.document_body().find("saved on close"), std::string::npos);
                EXPECT_EQ(stored.document_name(), "Plan v2");
            },
            [](TwoSessions& row) { EXPECT_TRUE(row.m_window.isNull()) << "the editor stayed open"; }},
        {"UrlDockDescriptionKeepsThePagesProperties",
            [](TwoSessions& row) {
                row.seedPlan();
                qelt::data::DocumentWebpage page;
                page.set_document_webpage_document_id(row.m_document);
                page.set_document_webpage_url("https://example.org/a");
                // A web page has no id of its own here. It is identified by its document and the
                // hash of its address, so the seeded page and the other session's update must hash
                // exactly the same string.
                page.set_document_webpage_url_hash(HashUrl("https://example.org/a"));
                page.set_document_webpage_description("about a");
                page.set_document_webpage_properties(0);
                row.store().addWebpage(page);
                DocumentEditorView* editor = row.openPlanInEditor();
                ASSERT_TRUE(editor);
                // The dock is shown and given time to settle before its entries are counted. The
                // later steps use item 0 without a check, so the count is asserted here.
                editor->urlDockWidget()->show();
                settle();
                ASSERT_EQ(editor->urlDockWidget()->urlListWidget()->count(), 1);
            },
            [](TwoSessions& row) {
                qelt::data::UpdateDocumentWebpageRequest update;
                update.mutable_document_webpage()->set_document_webpage_document_id(row.m_document);
                update.mutable_document_webpage()->set_document_webpage_url_hash(
                    HashUrl("https://example.org/a"));
                // The other session sets the properties from 0 to 2, which the window's edit of
                // the description must leave alone.
                update.mutable_document_webpage()->set_document_webpage_properties(2);
                return row.elsewhere<qelt::data::UpdateDocumentWebpageReply>(
                    common::opcode::UpdateDocumentWebpage, update);
            },
            [](TwoSessions& row) {
                UrlDockWidget* dock = row.editor()->urlDockWidget();
                // The edit button works on the selected entry, so the entry is selected first. The
                // text question it opens is answered by the driver set up before the click.
                dock->urlListWidget()->item(0)->setSelected(true);
                ModalDriver driver;
                driver.next().fill(QString(), QStringLiteral("described here")).accept();
                dock->findChild<QToolButton*>(QStringLiteral("editButton"))->click();
                EXPECT_TRUE(driver.verify());
            },
            [](TwoSessions& row) {
                const auto pages = row.store().webpages(row.m_document);
                ASSERT_EQ(pages.size(), 1u);
                EXPECT_EQ(pages[0].document_webpage_description(), "described here");
                EXPECT_EQ(pages[0].document_webpage_properties(), 2);
            },
            [](TwoSessions& row) {
                UrlListWidget* list = row.editor()->urlDockWidget()->urlListWidget();
                ASSERT_EQ(list->count(), 1);
                // The list keeps an entry's description under the status tip role, so the new text
                // is read from there.
                EXPECT_EQ(
                    list->item(0)->data(Qt::StatusTipRole).toString(), QStringLiteral("described here"));
            }},
    };
}

std::vector<WritePath> documentPaths()
{
    // The document's variant: texts for the rows, an update that sets whichever of name and
    // description is not null, the stored triple, and the move signal. "Plan v2" comes from the
    // other session and "Plan renamed" from the browser, so a wrong name tells which side won.
    const BrowserRecord plan {"DocumentBrowser", "Plan", "Plan renamed", "Plan v2",
        [](TwoSessions& row) { row.seedPlan(); },
        [](TwoSessions& row, const char* name, const char* description) {
            auto update = documentChange(row.m_document);
            if (name)
                update.mutable_document()->set_document_name(name);
            if (description)
                update.mutable_document()->set_document_description(description);
            return row.elsewhere<qelt::data::UpdateDocumentReply>(common::opcode::UpdateDocument, update);
        },
        [](TwoSessions& row) {
            const auto document = row.store().document(row.m_document);
            return std::make_tuple(
                document.document_name(), document.document_description(), document.document_folder_id());
        },
        [](DocumentBrowserView* in, QListWidgetItem* item, int target) {
            emit in->mainPane()->moveDocument(item->data(DocumentRole).value<qelt::data::Document>(), target);
        }};
    // The folder's variant. It seeds the folder directly and not through seedProjects(), since no
    // key is needed. The parent folder takes the place that the containing folder has for a
    // document.
    const BrowserRecord projects {"DocumentBrowserFolder", "Projects", "Projects 2026", "Projects v2",
        [](TwoSessions& row) {
            row.m_folder = row.store().addFolder(row.m_user.user_folder_id(), "Projects", "the projects");
        },
        [](TwoSessions& row, const char* name, const char* description) {
            auto update = folderChange(row.m_folder);
            if (name)
                update.mutable_folder()->set_folder_name(name);
            if (description)
                update.mutable_folder()->set_folder_description(description);
            return row.elsewhere<qelt::data::UpdateFolderReply>(common::opcode::UpdateFolder, update);
        },
        [](TwoSessions& row) {
            const auto folder = row.store().folder(row.m_folder);
            return std::make_tuple(
                folder.folder_name(), folder.folder_description(), folder.folder_parent_id());
        },
        [](DocumentBrowserView* in, QListWidgetItem* item, int target) {
            emit in->mainPane()->moveFolder(item->data(FolderRole).value<qelt::data::Folder>(), target);
        }};
    // The two record kinds give three rows each, and the editor's three follow, which makes nine.
    std::vector<WritePath> paths = browserPaths(plan);
    for (WritePath& path : browserPaths(projects))
        paths.push_back(std::move(path));
    for (WritePath& path : editorPaths())
        paths.push_back(std::move(path));
    return paths;
}

// ---- Messages (60, 61, 62).

qelt::data::UpdateMessageRequest messageChange(int id)
{
    // The other session's change to the message itself, to be completed by the caller. What
    // belongs to a recipient's copy goes through recipientChange().
    qelt::data::UpdateMessageRequest update;
    update.mutable_message()->set_message_id(id);
    return update;
}

qelt::data::UpdateMessageUserRequest recipientChange(const TwoSessions& row)
{
    // Addresses the user's copy of the message, which is identified by message and recipient
    // together. The message id is set in both the message part and the recipient part of the
    // record.
    qelt::data::UpdateMessageUserRequest update;
    update.mutable_message()->set_message_id(row.m_message);
    update.mutable_message()->set_message_user_message_id(row.m_message);
    update.mutable_message()->set_message_user_user_id(row.m_user.user_id());
    return update;
}

std::vector<WritePath> messagePaths()
{
    using MessageReply = qelt::data::UpdateMessageReply;
    using RecipientReply = qelt::data::UpdateMessageUserReply;
    // The rows fall into three kinds by what is written: the message folder, the message, and the
    // recipient's copy. The last kind has its own update request and its own reply type.
    return {
        {"MessageFolderRenameKeepsTheDescription",
            [](TwoSessions& row) {
                row.seedPlans(0x381);
                ASSERT_TRUE(row.openMessageBrowser());
                // The folder is clicked so that it is the one the edit action applies to.
                TwoSessions::click(row.messageFolders(), row.messageFolderItem(QStringLiteral("Work")));
            },
            [](TwoSessions& row) {
                qelt::data::UpdateMessageFolderRequest update;
                update.mutable_message_folder()->set_message_folder_id(row.m_work);
                update.mutable_message_folder()->set_message_folder_description("described elsewhere");
                return row.elsewhere<qelt::data::UpdateMessageFolderReply>(
                    common::opcode::UpdateMessageFolder, update);
            },
            [](TwoSessions& row) {
                ModalDriver driver;
                driver.next().fill(QString(), QStringLiteral("Office")).press(QDialogButtonBox::Ok);
                row.action(row.m_window, "EditMessageFolder")->trigger();
                EXPECT_TRUE(driver.verify());
            },
            [](TwoSessions& row) {
                // The folder is found by its id and not by its name, because its name is what has
                // just changed.
                for (const qelt::data::MessageFolder& folder : row.store().messageFolders()) {
                    if (folder.message_folder_id() != row.m_work)
                        continue;
                    EXPECT_EQ(folder.message_folder_name(), "Office");
                    EXPECT_EQ(folder.message_folder_description(), "described elsewhere");
                }
            },
            [](TwoSessions& row) {
                QTreeWidgetItem* office = row.messageFolderItem(QStringLiteral("Office"));
                ASSERT_TRUE(office);
                const auto held = office->data(0, MessageFolderRole).value<qelt::data::MessageFolder>();
                EXPECT_EQ(held.message_folder_name(), "Office");
                EXPECT_EQ(held.message_folder_description(), "described elsewhere");
                // The owner was part of neither session's update. It is checked because an item
                // rebuilt from the fields that were sent would lack it, while the record as stored
                // has it.
                EXPECT_EQ(held.message_folder_user_id(), row.m_user.user_id());
            }},
        {"MessageBrowserMoveKeepsTheSubject",
            [](TwoSessions& row) {
                row.seedPlans(0x381);
                ASSERT_TRUE(row.openMessageBrowser());
                ASSERT_TRUE(row.messageRow(QStringLiteral("Plans")));
            },
            [](TwoSessions& row) {
                auto update = messageChange(row.m_message);
                // The row still reads "Plans" in the window when it is dragged, while the store
                // already has the new subject. The dropped message carries the old one, and the
                // move must not restore it.
                update.mutable_message()->set_message_subject("Plans, revised");
                return row.elsewhere<MessageReply>(common::opcode::UpdateMessage, update);
            },
            [](TwoSessions& row) { row.dropRowOn(QStringLiteral("Plans"), QStringLiteral("Work")); },
            [](TwoSessions& row) {
                const auto stored = *row.store().message(row.m_message);
                EXPECT_EQ(stored.message_folder_id(), row.m_work);
                EXPECT_EQ(stored.message_subject(), "Plans, revised");
            },
            [](TwoSessions& row) {
                // The root lists every message: the row stays, filed in its new folder.
                const auto held = row.messageShown(QStringLiteral("Plans, revised"));
                EXPECT_EQ(held.message_folder_id(), row.m_work);
            }},
        {"MessageBrowserPermissionsSaveTheWordBitByBit",
            [](TwoSessions& row) {
                row.seedPlans(0x1C1); // View, Search, Reply and another
                ASSERT_TRUE(row.openMessageBrowser());
                // Makes the browser show the permissions as boxes beneath the message's row; the
                // write step reaches them as children of that row.
                row.action(row.m_window, "ViewPermissions")->trigger();
            },
            [](TwoSessions& row) {
                auto update = messageChange(row.m_message);
                // Two changes at once: the word goes from 449 to 321 by the loss of Search, and
                // the body is replaced. The first tests the merge within one word, the second a
                // field that the permissions have nothing to do with.
                update.mutable_message()->mutable_message_security_descriptor()->set_permissions(
                    0x1C1 & ~MessageSearch);
                update.mutable_message()->set_message_body("<p>Revised body</p>");
                return row.elsewhere<MessageReply>(common::opcode::UpdateMessage, update);
            },
            [](TwoSessions& row) {
                QTreeWidgetItem* plans = row.messageRow(QStringLiteral("Plans"));
                ASSERT_TRUE(plans);
                QTreeWidgetItem* replyAll = plans->child(0)->child(ReplyAllEntry);
                // The state is set directly, and the click that follows lands right of the check
                // box, so it reaches the browser as a click on the entry without toggling the box
                // back. The message's row is then made current again, as Save is meant for the
                // message and not for the entry.
                replyAll->setCheckState(0, Qt::Checked);
                TwoSessions::click(row.messageList(), replyAll);
                row.messageList()->setCurrentItem(plans);
                row.action(row.m_window, "Save")->trigger();
            },
            [](TwoSessions& row) {
                const auto stored = *row.store().message(row.m_message);
                // 321 with Reply to all added is 321 + 512 = 833. Writing the window's own word
                // would store 449 + 512 = 961 and hand Search back.
                EXPECT_EQ(stored.message_security_descriptor().permissions(),
                    (0x1C1 & ~MessageSearch) | MessageReplyAll); // 833
                EXPECT_EQ(stored.message_body(), "<p>Revised body</p>");
            },
            [](TwoSessions& row) {
                const auto held = row.messageShown(QStringLiteral("Plans"));
                EXPECT_EQ(held.message_security_descriptor().permissions(),
                    (0x1C1 & ~MessageSearch) | MessageReplyAll);
                EXPECT_EQ(held.message_body(), "<p>Revised body</p>");
                // The reader has to show the new body too, not just the data behind the row,
                // although the window's own write concerned the permissions alone.
                EXPECT_TRUE(row.messageBrowser()->getTextReader()->toPlainText().contains(
                    QStringLiteral("Revised body")));
                QTreeWidgetItem* plans = row.messageRow(QStringLiteral("Plans"));
                ASSERT_TRUE(plans);
                // Nobody touched the Search box in this window. It must have been unticked by the
                // record that came back from the server.
                EXPECT_EQ(plans->child(0)->child(5)->checkState(0), Qt::Unchecked); // Search
                EXPECT_EQ(plans->child(0)->child(ReplyAllEntry)->checkState(0), Qt::Checked);
            }},
        {"MessageEditorSaveKeepsTheFolderAndThePermissions",
            [](TwoSessions& row) {
                row.seedPlans(0x381);
                ASSERT_TRUE(row.openPlansInEditor());
            },
            [](TwoSessions& row) {
                auto update = messageChange(row.m_message);
                // The other session changes three things around the text: the folder, the
                // permission word, from 897 to 769, and the subject. The editor holds older values
                // of all three and may write none of them back.
                update.mutable_message()->set_message_folder_id(row.m_work);
                update.mutable_message()->mutable_message_security_descriptor()->set_permissions(
                    0x381 & ~MessageSearch);
                update.mutable_message()->set_message_subject("Plans, revised");
                return row.elsewhere<MessageReply>(common::opcode::UpdateMessage, update);
            },
            [](TwoSessions& row) {
                MessageEditorView* editor = row.messageEditor();
                row.typeInEditor(editor->getEditor(), QStringLiteral(" saved here"));
                row.action(editor, "Save")->trigger();
            },
            [](TwoSessions& row) {
                const auto stored = *row.store().message(row.m_message);
                EXPECT_NE(stored.message_body().find("saved here"), std::string::npos);
                EXPECT_EQ(stored.message_folder_id(), row.m_work); // 501, not the root
                EXPECT_EQ(stored.message_security_descriptor().permissions(), 0x381 & ~MessageSearch); // 769
                EXPECT_EQ(stored.message_subject(), "Plans, revised");
            },
            [](TwoSessions& row) {
                MessageEditorView* editor = row.messageEditor();
                ASSERT_TRUE(editor);
                EXPECT_FALSE(editor->getEditor()->document()->isModified());
                // The editor must have taken over the stored folder and permissions. Otherwise a
                // second Save from the same window would start from the outdated ones.
                EXPECT_EQ(editor->getMessage().message_folder_id(), row.m_work);
                EXPECT_EQ(
                    editor->getMessage().message_security_descriptor().permissions(), 0x381 & ~MessageSearch);
                // The subject has to be new in the input field as well as in the title, since the
                // field is what the user would go on editing.
                EXPECT_EQ(editor->findChild<QLineEdit*>(QStringLiteral("SubjectLineEdit"))->text(),
                    QStringLiteral("Plans, revised"));
                EXPECT_TRUE(editor->windowTitle().startsWith(QStringLiteral("Plans, revised [")))
                    << editor->windowTitle().toStdString();
            }},
        {"ReceivedMessageMoveKeepsTheCopysProperties",
            [](TwoSessions& row) {
                row.seedLunch();
                ASSERT_TRUE(row.openMessageBrowser());
                ASSERT_TRUE(row.messageRow(QStringLiteral("Lunch")));
            },
            [](TwoSessions& row) {
                auto update = recipientChange(row);
                // Adds a second bit beside the unread mark in the user's copy. The move changes
                // the copy's folder, and the word must come through with both bits.
                update.mutable_message()->set_message_user_properties(messageflags::UnreadBit | 2);
                return row.elsewhere<RecipientReply>(common::opcode::UpdateMessageUser, update);
            },
            [](TwoSessions& row) { row.dropRowOn(QStringLiteral("Lunch"), QStringLiteral("Work")); },
            [](TwoSessions& row) {
                const auto copy = row.store().recipient(row.m_message, row.m_user.user_id());
                ASSERT_TRUE(copy);
                // The copy's folder is what the user's move changes. The author's own filing of
                // the message is another field and is not looked at here.
                EXPECT_EQ(copy->folderId, row.m_work);
                EXPECT_EQ(copy->properties, messageflags::UnreadBit | 2);
            },
            [](TwoSessions& row) {
                const auto held = row.messageShown(QStringLiteral("Lunch"));
                EXPECT_EQ(held.message_user_message_folder_id(), row.m_work);
                EXPECT_EQ(held.message_user_properties(), messageflags::UnreadBit | 2);
            }},
        {"OpeningAMessageClearsTheUnreadBitAlone",
            [](TwoSessions& row) {
                row.seedLunch();
                ASSERT_TRUE(row.openMessageBrowser());
                ASSERT_TRUE(row.messageRow(QStringLiteral("Lunch")));
            },
            [](TwoSessions& row) {
                auto update = recipientChange(row);
                // The unread mark stays set and a second bit joins it. Clearing the mark from the
                // window's outdated word would wipe out the second bit; clearing it in the stored
                // word leaves 2.
                update.mutable_message()->set_message_user_properties(messageflags::UnreadBit | 2);
                return row.elsewhere<RecipientReply>(common::opcode::UpdateMessageUser, update);
            },
            [](TwoSessions& row) {
                QTreeWidgetItem* lunch = row.messageRow(QStringLiteral("Lunch"));
                ASSERT_TRUE(lunch);
                // Two clicks within the browser's time open the message in the reader.
                TwoSessions::click(row.messageList(), lunch);
                TwoSessions::click(row.messageList(), lunch);
                // The browser is brought to the front again after the message was opened, and the
                // list is then read from it.
                row.activate(row.m_window);
            },
            [](TwoSessions& row) {
                const auto copy = row.store().recipient(row.m_message, row.m_user.user_id());
                ASSERT_TRUE(copy);
                EXPECT_EQ(copy->properties, 2);
            },
            [](TwoSessions& row) {
                const auto held = row.messageShown(QStringLiteral("Lunch"));
                EXPECT_EQ(held.message_user_properties(), 2);
                // The subject loses its bold face together with the unread mark, so the look of
                // the row is checked as well as its data.
                EXPECT_FALSE(row.messageRow(QStringLiteral("Lunch"))
                                 ->font(MessageBrowserMainPaneTreeWidget::SubjectColumn)
                                 .bold());
            }},
    };
}

// ---- User groups and the password (63, 65).

std::vector<WritePath> userPaths()
{
    return {
        {"UserGroupEditKeepsTheDescription",
            [](TwoSessions& row) {
                row.m_group = row.store()
                                  .addUserGroup(row.m_user.user_id(), "Friends", "old friends")
                                  .user_group_group_id();
                ASSERT_TRUE(row.openGroupBrowser());
                QTreeWidget* groups = row.groupTree();
                // The group must be the only entry of the tree, because this and the later steps
                // address it as item 0. The click makes it the one the edit action applies to.
                ASSERT_TRUE(groups && groups->topLevelItemCount() == 1);
                TwoSessions::click(groups, groups->topLevelItem(0));
            },
            [](TwoSessions& row) {
                qelt::data::UpdateUserGroupRequest update;
                update.mutable_user_group()->set_user_group_group_id(row.m_group);
                // The edit dialog gets a new name and nothing else. The description it was opened
                // with is already outdated, and sending it would bring "old friends" back.
                update.mutable_user_group()->set_user_group_description("described elsewhere");
                return row.elsewhere<qelt::data::UpdateUserGroupReply>(
                    common::opcode::UpdateUserGroup, update);
            },
            [](TwoSessions& row) {
                ModalDriver driver;
                driver.next()
                    .fill(QStringLiteral("groupNameLineEdit"), QStringLiteral("Close friends"))
                    .press(QStringLiteral("OK"));
                row.action(row.m_window, "EditUserGroup")->trigger();
                EXPECT_TRUE(driver.verify());
            },
            [](TwoSessions& row) {
                const auto groups = row.store().userGroups();
                ASSERT_EQ(groups.size(), 1u);
                EXPECT_EQ(groups[0].user_group_name(), "Close friends");
                EXPECT_EQ(groups[0].user_group_description(), "described elsewhere");
            },
            [](TwoSessions& row) {
                QTreeWidget* groups = row.groupTree();
                ASSERT_TRUE(groups && groups->topLevelItemCount() == 1);
                EXPECT_EQ(groups->topLevelItem(0)->text(0), QStringLiteral("Close friends"));
                const auto held
                    = groups->topLevelItem(0)->data(0, UserGroupRole).value<qelt::data::UserGroup>();
                // The tree displays the name, while the description is read from the record behind
                // the item. Both must come from the stored group.
                EXPECT_EQ(held.user_group_description(), "described elsewhere");
            }},
        // The server lets a user change nothing of his record but his password: the other session
        // has nothing to change beside it, and the window sends the id and the verifier alone.
        {"PasswordChangeWritesTheVerifierAlone",
            [](TwoSessions& row) {
                // The console serves as the window under test, since the test body demands that
                // m_window be set. The requests recorded so far, such as those of the log-on, are
                // dropped so that the ones counted later stem from the password change.
                row.m_window = row.console();
                row.m_server.clearRequests();
            },
            {},
            [](TwoSessions& row) {
                ModalDriver driver;
                // Walks the wizard with the old and the new password up to its last page and
                // returns the script, so that Finish can be added to it. As in the other rows, the
                // script stands before the action is triggered.
                talvessa::test::walkPasswordWizardToCommit(
                    driver, QStringLiteral("Secret#1"), QStringLiteral("Fresh#12x"))
                    .press(QWizard::FinishButton);
                row.action(row.console(), "ResetPassword")->trigger();
                EXPECT_TRUE(driver.verify());
            },
            [](TwoSessions& row) {
                const auto account = row.store().accountByNameHash(row.m_user.user_name());
                ASSERT_TRUE(account);
                const Cryptographer* cryptographer = Cryptographer::instance();
                // The stored verifier is not compared with the hash directly; decodePassword() is
                // asked whether the hash of the new password matches it.
                EXPECT_TRUE(cryptographer->decodePassword(
                    cryptographer->hashPassword("Fresh#12x"), account->verifier));
                EXPECT_EQ(account->record.user_first_name(), row.m_user.user_first_name());
                EXPECT_EQ(account->record.user_last_name(), row.m_user.user_last_name());
                std::vector<std::string> updates;
                for (const ServerRequest& sent : row.m_server.requests()) {
                    if (sent.majorOpcode == common::opcode::UpdateUser)
                        updates.push_back(sent.payload);
                }
                // Exactly one update may have been sent. A second one would mean that something
                // else of the user's record was written along with the password.
                ASSERT_EQ(updates.size(), 1u);
                qelt::data::UpdateUserRequest update;
                ASSERT_TRUE(update.ParseFromString(updates[0]));
                qelt::data::User expected;
                expected.set_user_id(row.m_user.user_id());
                expected.mutable_user_security_descriptor()->set_password(account->verifier);
                // Comparing the serialised bytes catches any extra field in the request, even one
                // whose value equals the stored one and so would leave no trace in the store.
                EXPECT_EQ(update.user().SerializeAsString(), expected.SerializeAsString());
            },
            [](TwoSessions& row) {
                // The client keeps the verifier for its own use, so after the change it must hold
                // the same one as the store and not that of the old password.
                EXPECT_EQ(Registry::instance()->getUserPassword(),
                    row.store().accountByNameHash(row.m_user.user_name())->verifier);
            }},
    };
}

// Joins the rows of all areas into the list the test runs over. It is called while googletest
// registers the tests, before any server or window exists, so the functions that build rows may
// assemble data and lambdas but must leave every use of the fixture to the lambdas.
std::vector<WritePath> everyWritePath()
{
    std::vector<WritePath> paths;
    // The elements of an initializer list are constant, so the rows are copied here and not moved.
    for (auto part : {keyPaths(), documentPaths(), messagePaths(), userPaths()})
        paths.insert(paths.end(), part.begin(), part.end());
    return paths;
}

} // namespace

// The last argument names each test after its row and not after its index, so a single row can be
// picked with a filter and keeps its name when others are added before it. Two rows of the same
// name would make googletest abort at registration.
INSTANTIATE_TEST_SUITE_P(EveryWritePath, TwoSessions, ::testing::ValuesIn(everyWritePath()),
    [](const ::testing::TestParamInfo<WritePath>& info) { return info.param.name; });

} // namespace talvessa::test
