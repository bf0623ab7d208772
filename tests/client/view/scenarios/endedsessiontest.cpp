// A session the server no longer knows (it was restarted, or the session ended) while the client
// still holds it: the server refuses the next request with the bad-session error pair. The client
// installs nothing of what it asked for, records the refusal with its reason, and ends the session
// itself: one box says so, the windows close as at logoff and the logon dialog opens. So too when
// the id the client holds names another user's session (a server that gave it again after a
// restart), whose key does not open the client's request, again when it goes once more.

#include "scenariofixture.h"

#include "client/view/documents/documentbrowserview.h"
#include "client/view/documents/documenteditorview.h"
#include "client/view/documents/urldockwidget.h"
#include "client/view/messages/messagebrowsersidepanetreewidget.h"
#include "client/view/messages/messagebrowserview.h"
#include "client/view/messages/messageeditorview.h"
#include "client/view/messages/messagereaderview.h"

#include "gui/window/abstractmainwindow.h"
#include "network/messagedispatcher.h"

#include "support/requestonbus.h"
#include "support/modaldriver.h"
#include "support/records/messages.h"
#include "support/server/clientsession.h"
#include "support/waituntil.h"

#include "deletedocumentrequest3.pb.h"
#include "document3.pb.h"
#include "message3.pb.h"
#include "opcode.h"
#include "updatedocumentrequest3.pb.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QStatusBar>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace talvessa::test {

namespace {

// The server ends the session behind the client's back, as a restart does.
void endSessionOnTheServer(TestServer& server)
{
    const int session = MessageDispatcher::getSessionId();
    ASSERT_NE(server.sessionUser(session), 0);
    ASSERT_TRUE(exchange(4, 1, std::string()).replied);
    ASSERT_EQ(server.sessionUser(session), 0);
}

// How the session the client holds is lost to it.
enum class Loss {
    // The server ended it: a request under its id is refused as naming no session (66).
    Ended,
    // Its id names another user's session, as after a restart of a server that gives ids again:
    // that session's key does not open the client's request (80), nor the request sent once more.
    IdOfAnother,
};

// Loses the session the client holds as how says; the id of the other user's session, if any.
int loseSession(TestServer& server, Loss how, int otherUserId)
{
    endSessionOnTheServer(server);
    if (how == Loss::Ended)
        return 0;
    const int other = server.openSession(otherUserId);
    MessageDispatcher::setSessionId(other);
    return other;
}

// Runs the event loop until the driver has given every answer, and deletes what was closed.
void answerAll(ModalDriver& driver)
{
    waitUntil([&driver] { return driver.pendingAnswers() == 0; });
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// What the user sees of a session that ended: the console's one box, then the logon dialog.
void expectOneSessionEndedBoxThenTheLogon(ModalDriver& driver, const QWidget* console)
{
    ASSERT_TRUE(driver.verify());
    ASSERT_EQ(driver.seen().size(), 2u);
    EXPECT_EQ(
        driver.seen()[0].text, QStringLiteral("The server has ended your session. Please log on again."));
    EXPECT_EQ(driver.seen()[0].window, console);
    EXPECT_EQ(driver.seen()[1].className, QStringLiteral("LogonDialog"));
}

} // namespace

TEST_F(ScenarioFixture, RequestsUnderASessionTheServerEndedEndItInTheClientAndInstallNothing)
{
    const int home = m_user.user_folder_id();
    store().addFolder(home, "Reports");
    const QList<DocumentBrowserView*> browsers = request<DocumentBrowserView>(-26, 1, std::string());
    ASSERT_EQ(browsers.size(), 1);
    QPointer<DocumentBrowserView> browser = browsers.first();
    action(console(), "ViewLog")->setChecked(true);

    endSessionOnTheServer(m_server);
    const std::size_t before = m_server.requests().size();

    // The listing of the home folder is refused: the console says once that the session ended,
    // the browser closes with the session, and the logon dialog asks for a new one.
    ModalDriver driver;
    driver.next().press(QDialogButtonBox::Ok);
    driver.next().reject();
    QListWidget* side = browser->sidePane();
    clickFirstPlace(side);
    answerAll(driver);

    expectOneSessionEndedBoxThenTheLogon(driver, console());
    EXPECT_FALSE(loggedOn());
    EXPECT_TRUE(browser.isNull());

    // The request after the end was refused with its reason, which the console's log shows.
    ASSERT_GT(m_server.requests().size(), before);
    EXPECT_TRUE(logText().contains(QStringLiteral("service bad session id error")))
        << logText().toStdString();
    EXPECT_TRUE(logText().contains(QStringLiteral("outcome=failure")));
}

// A window that asks the server on the spot, not through the bus (here the editor's revision
// list), ends the session the same way: the console's one box, no refusal of the window's own.
TEST_F(ScenarioFixture, AWindowsOwnExchangeUnderAnEndedSessionEndsItWithTheConsolesOneBox)
{
    const int home = m_user.user_folder_id();
    store().addDocument(home, "Plan");
    const QList<DocumentBrowserView*> browsers = request<DocumentBrowserView>(-26, 1, std::string());
    ASSERT_EQ(browsers.size(), 1);
    QPointer<DocumentBrowserView> browser = browsers.first();
    QListWidget* side = browser->sidePane();
    clickFirstPlace(side);
    ASSERT_TRUE(item(browser->mainPane(), "Plan"));
    emit browser->mainPane()->itemActivated(item(browser->mainPane(), "Plan"));
    settle();
    const QList<DocumentEditorView*> editors = windows<DocumentEditorView>();
    ASSERT_EQ(editors.size(), 1);
    QPointer<DocumentEditorView> editor = editors.first();

    endSessionOnTheServer(m_server);
    ModalDriver driver;
    driver.next().press(QDialogButtonBox::Ok);
    driver.next().reject();
    editor->revisionDockWidget()->show();
    settle();
    answerAll(driver);

    expectOneSessionEndedBoxThenTheLogon(driver, console());
    EXPECT_FALSE(loggedOn());
    EXPECT_TRUE(editor.isNull());
    EXPECT_TRUE(browser.isNull());
}

namespace {

namespace op = common::opcode;

constexpr int EveryPermission = 0xFFFF;

// The words the user types into an editor before the session ends, which must not be lost.
const QString Typed = QStringLiteral("Unsaved risks ");

class EndedSessionTest;

// A path on which a window meets the refusal of a session the server no longer knows.
struct EndedSessionPath
{
    const char* name;
    // Before the session ends: opens the window the path starts from (none: the console).
    std::function<AbstractMainWindow*(EndedSessionTest&)> prepare;
    // After it ended: the user's action that meets the refusal.
    std::function<void(EndedSessionTest&, AbstractMainWindow*)> act;
    // The dialogs the action runs before the refusal comes (answered), if any.
    std::function<void(ModalDriver&)> answerFirst;
    int dialogsFirst = 0;
    // What the window holds unsaved, which keeps it open; empty when it closes.
    QString kept;
};

class EndedSessionTest : public ScenarioFixture,
                         public ::testing::WithParamInterface<std::tuple<EndedSessionPath, Loss>>
{
public:
    using ScenarioFixture::action;
    using ScenarioFixture::clickTool;
    using ScenarioFixture::openedBy;
    using ScenarioFixture::openKeyring;
    using ScenarioFixture::openMessage;
    using ScenarioFixture::openPlansWithAPermissionChanged;
    using ScenarioFixture::request;

    QWidget* theConsole() const { return console(); }

    DocumentBrowserView* openBrowser()
    {
        const QList<DocumentBrowserView*> browsers = request<DocumentBrowserView>(-26, 1, std::string());
        return browsers.size() == 1 ? browsers.first() : nullptr;
    }

    // The editor of the document "Plan" of the home folder, opened from a browser that is then
    // closed.
    DocumentEditorView* openPlan()
    {
        qelt::data::Document record;
        record.set_document_folder_id(m_user.user_folder_id());
        record.set_document_name("Plan");
        record.set_document_body("<p>Steps</p>");
        *record.mutable_document_security_descriptor() = openDescriptor(EveryPermission);
        store().addDocument(record);
        DocumentBrowserView* browser = openBrowser();
        if (!browser)
            return nullptr;
        QListWidget* side = browser->sidePane();
        clickFirstPlace(side);
        QListWidgetItem* plan = item(browser->mainPane(), QStringLiteral("Plan"));
        if (!plan)
            return nullptr;
        emit browser->mainPane()->itemActivated(plan);
        settle();
        browser->close();
        settle();
        const QList<DocumentEditorView*> editors = windows<DocumentEditorView>();
        return editors.size() == 1 ? editors.first() : nullptr;
    }

    // The editor of the user's own message "Plans".
    MessageEditorView* openPlans()
    {
        return ScenarioFixture::openPlans(false);
    }

    // A message of the other user to this one, opened in the reader.
    void openLunch()
    {
        const qelt::data::Message lunch = store().addMessage(messageOf(m_other, "Lunch"));
        store().addRecipient(lunch.message_id(), m_user.user_id(), qelt::data::Message::TO, 1,
            m_user.user_message_folder_id());
        openedBy<MessageReaderView>([&] {
            openMessage(op::OpenMessageReader, store().receivedCopy(lunch.message_id(), m_user.user_id()));
        });
    }

    // Types into the window's editor as the user does.
    template <typename Editor> static Editor* typeInto(Editor* window)
    {
        if (!window)
            return nullptr;
        activate(window);
        window->getEditor()->setFocus();
        window->getEditor()->moveCursor(QTextCursor::Start);
        QTest::keyClicks(window->getEditor(), Typed);
        return window;
    }

    void trigger(const char* name) { action(console(), name)->trigger(); }

};

std::string pathName(const ::testing::TestParamInfo<std::tuple<EndedSessionPath, Loss>>& info)
{
    return std::string(std::get<0>(info.param).name)
        + (std::get<1>(info.param) == Loss::Ended ? "_Ended" : "_IdOfAnother");
}

void PrintTo(const EndedSessionPath& path, std::ostream* os)
{
    *os << path.name;
}

void PrintTo(Loss loss, std::ostream* os)
{
    *os << (loss == Loss::Ended ? "ended" : "id of another");
}

AbstractMainWindow* noWindow(EndedSessionTest&)
{
    return nullptr;
}

std::function<void(EndedSessionTest&, AbstractMainWindow*)> onConsole(const char* name)
{
    return [name](EndedSessionTest& t, AbstractMainWindow*) { t.trigger(name); };
}

const EndedSessionPath endedSessionPaths[] = {
    // A reply of the gateway: the listing of a folder, clicked.
    {"DocumentBrowserListing", [](EndedSessionTest& t) -> AbstractMainWindow* { return t.openBrowser(); },
        [](EndedSessionTest&, AbstractMainWindow* window) {
            QListWidget* side = static_cast<DocumentBrowserView*>(window)->sidePane();
            QTest::mouseClick(
                side->viewport(), Qt::LeftButton, {}, side->visualItemRect(side->item(0)).center());
            settle();
        },
        nullptr, 0, QString()},
    // A window's own exchange: the revisions of a document.
    {"EditorRevisionHistory", [](EndedSessionTest& t) -> AbstractMainWindow* { return t.openPlan(); },
        [](EndedSessionTest&, AbstractMainWindow* window) {
            static_cast<DocumentEditorView*>(window)->revisionDockWidget()->show();
        },
        nullptr, 0, QString()},
    // Save in a modified editor: the editor stays open with its text.
    {"ModifiedEditorSave",
        [](EndedSessionTest& t) -> AbstractMainWindow* { return EndedSessionTest::typeInto(t.openPlan()); },
        [](EndedSessionTest&, AbstractMainWindow* window) { EndedSessionTest::clickTool(window, "Save"); },
        nullptr, 0, QStringLiteral("Plan")},
    // The save a modified editor offers as it closes, asked before the client knows of the end.
    {"ModifiedEditorSaveOnClose",
        [](EndedSessionTest& t) -> AbstractMainWindow* { return EndedSessionTest::typeInto(t.openPlan()); },
        [](EndedSessionTest&, AbstractMainWindow* window) { window->close(); },
        [](ModalDriver& driver) { driver.next().press(QDialogButtonBox::Save); }, 1, QStringLiteral("Plan")},
    // The lists of the user's keys, read as the window is built.
    {"HeldDocumentKeys", noWindow, onConsole("DocumentKeys"), nullptr, 0, QString()},
    {"HeldFolderKeys", noWindow, onConsole("FolderKeys"), nullptr, 0, QString()},
    // The listing of the messages of a folder, clicked.
    {"MessageBrowser",
        [](EndedSessionTest& t) -> AbstractMainWindow* {
            const QList<MessageBrowserView*> browsers = t.request<MessageBrowserView>(-29, 1, std::string());
            return browsers.size() == 1 ? browsers.first() : nullptr;
        },
        [](EndedSessionTest&, AbstractMainWindow* window) {
            auto* folders = window->findChild<MessageBrowserSidePaneTreeWidget*>();
            const QRect rect = folders->visualItemRect(folders->getRootItem());
            QTest::mouseClick(folders->viewport(), Qt::LeftButton, {},
                QPoint(qMin(rect.left() + 50, rect.center().x()), rect.center().y()));
        },
        nullptr, 0, QString()},
    // Save in a modified message editor: it stays open with its text.
    {"ModifiedMessageEditorSave",
        [](EndedSessionTest& t) -> AbstractMainWindow* { return EndedSessionTest::typeInto(t.openPlans()); },
        [](EndedSessionTest&, AbstractMainWindow* window) { EndedSessionTest::clickTool(window, "Save"); },
        nullptr, 0, QStringLiteral("Plans")},
    // A received message, whose reader reads its attachments as it is built.
    {"MessageReader", noWindow, [](EndedSessionTest& t, AbstractMainWindow*) { t.openLunch(); }, nullptr, 0,
        QString()},
    {"UserGroupBrowser", noWindow, onConsole("UserGroupBrowser"), nullptr, 0, QString()},
    // Save in a keyring with a key's box switched over: it stays open with the change.
    {"ModifiedDocumentKeyringSave",
        [](EndedSessionTest& t) -> AbstractMainWindow* { return t.openKeyring(true, true); },
        [](EndedSessionTest&, AbstractMainWindow* window) {
            EndedSessionTest::action(window, "Save")->trigger();
            settle();
        },
        nullptr, 0, QStringLiteral("Budget Document Keyring")},
    {"ModifiedFolderKeyringSave",
        [](EndedSessionTest& t) -> AbstractMainWindow* { return t.openKeyring(false, true); },
        [](EndedSessionTest&, AbstractMainWindow* window) {
            EndedSessionTest::action(window, "Save")->trigger();
            settle();
        },
        nullptr, 0, QStringLiteral("Shared Folder Keyring")},
    // The message browser with a permission box of the user's message switched over, saved on
    // the user's word: it stays open with the change.
    {"ModifiedMessageBrowserSaveAll",
        [](EndedSessionTest& t) -> AbstractMainWindow* { return t.openPlansWithAPermissionChanged(); },
        [](EndedSessionTest&, AbstractMainWindow* window) {
            EndedSessionTest::action(window, "SaveAll")->trigger();
            settle();
        },
        [](ModalDriver& driver) { driver.next().press(QDialogButtonBox::Yes); }, 1, QStringLiteral("Plans")},
};

// The text an editor window's user types into; none for other windows.
QTextEdit* typedInto(AbstractMainWindow* window)
{
    if (auto* editor = qobject_cast<DocumentEditorView*>(window))
        return editor->getEditor();
    if (auto* editor = qobject_cast<MessageEditorView*>(window))
        return editor->getEditor();
    return nullptr;
}

// What every visible window shows in its labels and status bar.
QStringList shownTexts()
{
    QStringList texts;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible())
            continue;
        for (const QLabel* label : widget->findChildren<QLabel*>())
            texts << label->text();
        for (const QStatusBar* bar : widget->findChildren<QStatusBar*>())
            texts << bar->currentMessage();
    }
    return texts;
}

} // namespace

// Whatever the window and the path, the end of the session is the first and only thing said, in
// the console's one box: no window shows the refusal or asks to save into the ended session. A
// window with unsaved text stays open with it, cut off from the server; the box names it. The
// logon dialog then offers the server, port and user name of the session that ended, although no
// server is stored in the settings.
TEST_P(EndedSessionTest, IsToldFirstAndOnceAndCostsNothingTyped)
{
    const EndedSessionPath& path = std::get<0>(GetParam());
    store().addUserGroup(m_user.user_id(), "Friends");
    const QPointer<AbstractMainWindow> window = path.prepare(*this);
    const int other = loseSession(m_server, std::get<1>(GetParam()), m_other.user_id());
    const std::map<int, qelt::data::Document> documents = store().documents();

    ModalDriver driver;
    if (path.answerFirst)
        path.answerFirst(driver);
    driver.next().press(QDialogButtonBox::Ok);
    QString server;
    QString port;
    QString user;
    driver.next()
        .run(
            [&](QWidget* dialog) {
                const auto field = [dialog](const char* name) {
                    const auto* line = dialog->findChild<QLineEdit*>(QLatin1String(name));
                    return line ? line->text() : QString();
                };
                server = field("serverNameLineEdit");
                port = field("serverPortLineEdit");
                user = field("userNameLineEdit");
            },
            QStringLiteral("read the logon fields"))
        .reject();
    path.act(*this, window);
    answerAll(driver);

    EXPECT_TRUE(driver.verify());
    ASSERT_EQ(driver.seen().size(), std::size_t(path.dialogsFirst + 2))
        << driver.texts().join(QStringLiteral(" | ")).toStdString();
    expectSessionEndTold(driver, std::size_t(path.dialogsFirst), theConsole(), path.kept);
    EXPECT_EQ(server, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(port, QString::number(m_server.port()));
    EXPECT_EQ(user, QString::fromLatin1(UserName));
    EXPECT_FALSE(loggedOn());
    for (const QString& text : shownTexts()) {
        EXPECT_FALSE(text.contains(QStringLiteral("66"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("80"))) << text.toStdString();
    }
    // Nothing was written, and the session the id named is still the other user's.
    EXPECT_EQ(store().documents().size(), documents.size());
    for (const auto& [id, document] : documents)
        EXPECT_EQ(store().document(id).document_body(), document.document_body()) << id;
    if (other != 0) {
        EXPECT_EQ(m_server.sessionUser(other), m_other.user_id());
    }

    // Only a window with unsaved changes is left, with them, and nothing of it can be saved.
    QList<AbstractMainWindow*> open;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* left = qobject_cast<AbstractMainWindow*>(widget);
        if (left && left != theConsole() && left->isVisible())
            open << left;
    }
    if (path.kept.isEmpty()) {
        EXPECT_TRUE(open.isEmpty());
        return;
    }
    ASSERT_EQ(open.size(), 1);
    ASSERT_EQ(open.first(), window.data());
    EXPECT_FALSE(action(window, "Save")->isEnabled());
    EXPECT_TRUE(action(window, "Close")->isEnabled());
    EXPECT_EQ(window->unsavedChanges(), path.kept);
    if (QTextEdit* text = typedInto(window)) {
        // What was typed can still be copied: Copy acts once it is selected.
        text->selectAll();
        EXPECT_TRUE(action(window, "Copy")->isEnabled());
        EXPECT_TRUE(text->isReadOnly());
        EXPECT_TRUE(text->toPlainText().contains(Typed)) << text->toPlainText().toStdString();
    }
    auto* state = window->findChild<QLabel*>(QStringLiteral("sessionEndedState"));
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->isVisible());
    EXPECT_TRUE(state->text().startsWith(QStringLiteral("Your session has ended")))
        << state->text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Paths, EndedSessionTest,
    ::testing::Combine(
        ::testing::ValuesIn(endedSessionPaths), ::testing::Values(Loss::Ended, Loss::IdOfAnother)),
    pathName);

// A window cut off from its session (told that the session ended, and not closed yet, or kept
// open with unsaved text) takes no reply, whichever receiveReply it has: what the store answers
// another window's request is not applied to it.
TEST_F(EndedSessionTest, AWindowCutOffTakesNoReplyOfAnotherWindow)
{
    const struct
    {
        const char* name;
        std::function<AbstractMainWindow*(EndedSessionTest&)> open;
        // Another window's request that the window would apply the reply of.
        std::function<void(EndedSessionTest&)> change;
        std::function<bool(AbstractMainWindow*)> applied;
    } cases[] = {
        {"DocumentBrowser",
            [this](EndedSessionTest& t) -> AbstractMainWindow* {
                store().addDocument(m_user.user_folder_id(), "Plan");
                DocumentBrowserView* browser = t.openBrowser();
                if (!browser)
                    return nullptr;
                QListWidget* side = browser->sidePane();
                clickFirstPlace(side);
                return item(browser->mainPane(), QStringLiteral("Plan")) ? browser : nullptr;
            },
            [this](EndedSessionTest&) {
                qelt::data::DeleteDocumentRequest gone;
                gone.set_document_id(store().documentNamed("Plan"));
                gone.set_document_name("Plan");
                talvessa::test::askOnBus(console(), op::DeleteDocument, 1, gone.SerializeAsString());
                settle();
            },
            [](AbstractMainWindow* window) {
                return !item(static_cast<DocumentBrowserView*>(window)->mainPane(), QStringLiteral("Plan"));
            }},
        {"DocumentEditor", [](EndedSessionTest& t) -> AbstractMainWindow* { return typeInto(t.openPlan()); },
            [this](EndedSessionTest&) {
                qelt::data::UpdateDocumentRequest update;
                update.mutable_document()->set_document_id(store().documentNamed("Plan"));
                update.mutable_document()->set_document_body("<p>Other steps</p>");
                talvessa::test::askOnBus(console(), op::UpdateDocument, 1, update.SerializeAsString());
                settle();
            },
            [](AbstractMainWindow* window) {
                return !static_cast<DocumentEditorView*>(window)->getEditor()->document()->isModified();
            }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QPointer<AbstractMainWindow> window = c.open(*this);
        ASSERT_TRUE(window);
        const std::size_t before = m_server.requests().size();
        window->leaveEndedSession();

        c.change(*this);

        // The request went and was answered; the window did not take the answer.
        ASSERT_GT(m_server.requests().size(), before);
        ASSERT_TRUE(window);
        EXPECT_FALSE(c.applied(window));
        delete window.data();
    }
}

// The editor kept open with the text the user had not saved belongs to no session: after the next
// logon it still sends nothing, its text cannot be saved into the new session, and it goes only
// when the user agrees to lose it.
using KeptEditorTest = EndedSessionTest;

TEST_F(KeptEditorTest, SendsNothingInTheNextSessionAndAsksBeforeItsTextGoes)
{
    const QPointer<DocumentEditorView> editor = typeInto(openPlan());
    ASSERT_TRUE(editor);
    const int plan = store().documentNamed("Plan");
    ASSERT_NO_FATAL_FAILURE(endSessionAndLogOnAgain(editor));
    ASSERT_TRUE(editor && editor->isVisible());

    m_server.clearRequests();
    EXPECT_FALSE(action(editor, "Save")->isEnabled());
    EXPECT_FALSE(editor->revisionDockWidget()->toggleViewAction()->isEnabled());
    EXPECT_FALSE(editor->urlDockWidget()->isEnabled());
    action(editor, "SelectAll")->trigger();
    settle();
    action(editor, "Copy")->trigger();
    settle();
    EXPECT_TRUE(QApplication::clipboard()->text().contains(Typed));

    // Cancel keeps the window and its text; Discard lets it go.
    ModalDriver closing;
    closing.next().press(QDialogButtonBox::Cancel);
    closing.next().press(QDialogButtonBox::Discard);
    editor->close();
    settle();
    EXPECT_TRUE(editor && editor->isVisible());
    editor->close();
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closing.verify());
    ASSERT_EQ(closing.seen().size(), 2u);
    EXPECT_EQ(closing.seen()[0].text,
        QStringLiteral(
            "Your session has ended: the changes you made to 'Plan' can no longer be saved. Close the "
            "window and discard them?"));
    EXPECT_EQ(closing.seen()[0].window, editor.data());
    EXPECT_TRUE(editor.isNull());

    EXPECT_TRUE(m_server.requests().empty()) << receivedOpcodes().size();
    EXPECT_EQ(store().document(plan).document_body(), "<p>Steps</p>");
}

// After the next logon a record opens again in an editor of the new session, which can save: the
// old one can no longer, and raising it would leave the user with nothing to save in. The text
// the old one kept is offered to the new editor; taken, the old window goes, and declined, it
// stays for the user to copy from. It is never dropped in silence. Both editors, each answer.
struct Reopening
{
    const char* name;
    // Opens the editor and types into it.
    std::function<AbstractMainWindow*(EndedSessionTest&)> openTyped;
    // The id of the record an editor of this kind shows; none for another window.
    std::function<std::optional<int>(AbstractMainWindow* window)> recordOf;
    // Opens the record again after the next logon, as the browsers open what they list.
    std::function<void(int id)> reopen;
    // The text the store holds of the record.
    std::function<std::string(int id)> stored;
    bool taken;
};

void PrintTo(const Reopening& reopening, std::ostream* os)
{
    *os << reopening.name;
}

using ReopenedAfterLogon = EndedSessionTest;

TEST_F(ReopenedAfterLogon, EveryEditorOpensAfreshAndIsOfferedTheTextLeft)
{
    int made = 0;
    const Reopening document {"DocumentEditor",
        [this, &made](EndedSessionTest&) -> AbstractMainWindow* {
            qelt::data::Document record;
            record.set_document_folder_id(m_user.user_folder_id());
            record.set_document_name("Plan " + std::to_string(++made));
            record.set_document_body("<p>Steps</p>");
            *record.mutable_document_security_descriptor() = openDescriptor(EveryPermission);
            const int id = store().addDocument(record);
            const QList<DocumentEditorView*> opened
                = openedBy<DocumentEditorView>([this, id] { openDocumentEditor(id); });
            return opened.size() == 1 ? typeInto(opened.first()) : nullptr;
        },
        [](AbstractMainWindow* window) -> std::optional<int> {
            if (const auto* editor = qobject_cast<DocumentEditorView*>(window))
                return editor->getDocument().document_id();
            return std::nullopt;
        },
        [this](int id) { openDocumentEditor(id); },
        [this](int id) { return store().document(id).document_body(); }, true};
    const Reopening message {"MessageEditor",
        [](EndedSessionTest& t) -> AbstractMainWindow* { return EndedSessionTest::typeInto(t.openPlans()); },
        [](AbstractMainWindow* window) -> std::optional<int> {
            if (const auto* editor = qobject_cast<MessageEditorView*>(window))
                return editor->getMessage().message_id();
            return std::nullopt;
        },
        [this](int id) {
            openMessage(common::opcode::OpenMessageEditor, *store().message(id));
            settle();
        },
        [this](int id) { return store().message(id)->message_body(); }, true};
    std::vector<Reopening> cases;
    for (const Reopening& kind : {document, message}) {
        for (const bool taken : {true, false}) {
            Reopening c = kind;
            c.taken = taken;
            cases.push_back(c);
        }
    }
    for (const Reopening& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.taken ? ", taken" : ", declined"));
        const QPointer<AbstractMainWindow> left = c.openTyped(*this);
        ASSERT_TRUE(left);
        ASSERT_NO_FATAL_FAILURE(endSessionAndLogOnAgain(left));
        ASSERT_TRUE(left && left->isVisible());
        const QString name = left->unsavedChanges();
        const std::optional<int> id = c.recordOf(left);
        ASSERT_TRUE(id);

        {
            ModalDriver driver;
            driver.next().press(c.taken ? QDialogButtonBox::Yes : QDialogButtonBox::No);
            c.reopen(*id);
            answerAll(driver);
            ASSERT_TRUE(driver.verify());
            ASSERT_EQ(driver.seen().size(), 1u);
            EXPECT_TRUE(driver.seen()[0].text.contains(QStringLiteral("'%1'").arg(name)))
                << driver.seen()[0].text.toStdString();
        }

        QPointer<AbstractMainWindow> fresh;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* window = qobject_cast<AbstractMainWindow*>(widget);
            if (window && window != left && !window->isClosing() && c.recordOf(window) == id)
                fresh = window;
        }
        ASSERT_TRUE(fresh) << "the old editor was raised instead";
        EXPECT_FALSE(fresh->sessionEnded());
        EXPECT_EQ(typedInto(fresh)->toPlainText().startsWith(Typed), c.taken);
        EXPECT_EQ(typedInto(fresh)->document()->isModified(), c.taken);
        if (c.taken) {
            EXPECT_TRUE(left.isNull() || left->isClosing());
            // What was taken is saved in the new session.
            clickTool(fresh, "Save");
            waitUntil([&fresh] { return !fresh || !typedInto(fresh)->document()->isModified(); });
            EXPECT_NE(c.stored(*id).find(Typed.trimmed().toStdString()), std::string::npos);
        } else {
            ASSERT_TRUE(left && !left->isClosing());
            EXPECT_TRUE(typedInto(left)->toPlainText().startsWith(Typed));
        }

        ModalDriver closing;
        if (left && !left->isClosing()) {
            closing.next().press(QDialogButtonBox::Discard);
            left->close();
        }
        if (fresh)
            fresh->close();
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(closing.verify());
        EXPECT_TRUE(left.isNull());
        EXPECT_TRUE(fresh.isNull());
    }
}

} // namespace talvessa::test
