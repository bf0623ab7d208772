// Every window that asks before it closes with unsaved changes, closed for every reason it can
// close for: the question it asks (its buttons, its default, what it says, over which window),
// or that it asks none, and that Discard lets it go with nothing written; and every window that
// can hold changes, with changes or none, closed for each reason while its user's close
// question is open.

#include "windowclose.h"

#include "client/view/documents/documentbrowserview.h"
#include "client/view/documents/documenteditorview.h"
#include "client/view/messages/messagebrowserview.h"
#include "client/view/messages/messageeditorview.h"
#include "gui/window/abstractmainwindow.h"

#include "support/records/messages.h"
#include "support/server/replygate.h"
#include "support/waituntil.h"
#include "support/windowsystemclose.h"

#include "message3.pb.h"
#include "opcode.h"
#include "sqlstate.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QWindow>

#include <atomic>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace talvessa::test {

namespace {

using Reason = AbstractMainWindow::CloseReason;

enum class Kind {
    DocumentEditor,
    MessageEditor,
    DocumentKeyring,
    FolderKeyring,
    // Its unsaved changes are the permission boxes of the user's messages he switched over.
    MessageBrowser,
};

// The question a window asks as it closes.
struct Question
{
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton;
    // A part of its text.
    const char* says;
};

struct CloseCase
{
    const char* name;
    Kind kind;
    Reason reason;
    // None: the window closes without a question.
    std::optional<Question> asks;
};

void PrintTo(const CloseCase& c, std::ostream* os)
{
    *os << c.name;
}

constexpr QMessageBox::StandardButtons SaveDiscardCancel
    = QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel;
constexpr QMessageBox::StandardButtons DiscardCancel = QMessageBox::Discard | QMessageBox::Cancel;
constexpr QMessageBox::StandardButtons SaveDiscard = QMessageBox::Save | QMessageBox::Discard;

const Question SaveChangesMadeTo {
    SaveDiscardCancel, QMessageBox::Save, "Do you want to save changes you made to"};
const Question SaveYourChanges {SaveDiscardCancel, QMessageBox::Save, "Do you want to save your changes?"};
const Question DeletedNotSaved {DiscardCancel, QMessageBox::Cancel, "deleted"};
const Question SessionEndedNotSaved {DiscardCancel, QMessageBox::Cancel, "Your session has ended"};

const CloseCase closeCases[] = {
    {"DocumentEditorByUser", Kind::DocumentEditor, Reason::User, SaveChangesMadeTo},
    {"DocumentEditorRecordDeleted", Kind::DocumentEditor, Reason::RecordDeleted, DeletedNotSaved},
    {"DocumentEditorSessionEnded", Kind::DocumentEditor, Reason::SessionEnded, SessionEndedNotSaved},
    // The session duration ran out: the window goes whatever the answer.
    {"DocumentEditorSessionTimeOver", Kind::DocumentEditor, Reason::SessionTimeOver,
        Question {SaveDiscard, QMessageBox::Save, "Do you want to save changes you made to"}},
    {"MessageEditorByUser", Kind::MessageEditor, Reason::User, SaveChangesMadeTo},
    {"MessageEditorRecordDeleted", Kind::MessageEditor, Reason::RecordDeleted, DeletedNotSaved},
    {"MessageEditorSessionEnded", Kind::MessageEditor, Reason::SessionEnded, SessionEndedNotSaved},
    {"DocumentKeyringByUser", Kind::DocumentKeyring, Reason::User, SaveYourChanges},
    {"DocumentKeyringRecordDeleted", Kind::DocumentKeyring, Reason::RecordDeleted, DeletedNotSaved},
    // Key changes are kept past their session as text is: they go only on the user's word.
    {"DocumentKeyringSessionEnded", Kind::DocumentKeyring, Reason::SessionEnded, SessionEndedNotSaved},
    {"FolderKeyringByUser", Kind::FolderKeyring, Reason::User, SaveYourChanges},
    {"FolderKeyringRecordDeleted", Kind::FolderKeyring, Reason::RecordDeleted, DeletedNotSaved},
    {"FolderKeyringSessionEnded", Kind::FolderKeyring, Reason::SessionEnded, SessionEndedNotSaved},
};

// The fixture of every close table, reached by the tests of each.
class CloseFixture : public WindowCloseFixture
{
public:
    // The window of the kind, with a change the user has not saved, or none.
    AbstractMainWindow* openModified(Kind kind, bool modified = true)
    {
        switch (kind) {
        case Kind::DocumentEditor: {
            DocumentEditorView* editor = openEditor(ownDocument("Plan", openTerms(0xFFFF, SessionSeconds)));
            if (editor && modified)
                typeInto(editor, editor->getEditor());
            return editor;
        }
        case Kind::MessageEditor:
            return openPlans(modified);
        case Kind::DocumentKeyring:
        case Kind::FolderKeyring:
            return openKeyring(kind == Kind::DocumentKeyring, modified);
        case Kind::MessageBrowser:
            return modified ? openPlansWithAPermissionChanged() : openPlansAndTrips(false);
        }
        return nullptr;
    }

    // A reply the server holds until the test opens the gate.
    struct HeldReply
    {
        std::shared_ptr<ReplyGate> gate = std::make_shared<ReplyGate>();
        // Set once the reply is held: its request reached the server and was answered.
        std::shared_ptr<std::atomic<bool>> held = std::make_shared<std::atomic<bool>>(false);
    };

    // Holds the first reply the server sends from now on to a request of the opcode (0: of any
    // opcode) until the gate is opened.
    HeldReply holdTheFirstReply(common::Opcode majorOpcode = 0)
    {
        const HeldReply reply;
        m_server.setFrameHook([reply, majorOpcode](ReplyFrame& frame) {
            if ((majorOpcode == 0 || frame.header[5] == majorOpcode) && !reply.held->exchange(true))
                reply.gate->hold();
        });
        return reply;
    }

    // The close question a window of the kind asks when its user closes it with changes.
    static Question userQuestion(Kind kind)
    {
        switch (kind) {
        case Kind::DocumentEditor:
        case Kind::MessageEditor:
            return SaveChangesMadeTo;
        case Kind::DocumentKeyring:
        case Kind::FolderKeyring:
            return SaveYourChanges;
        case Kind::MessageBrowser:
            return Question {SaveDiscardCancel, QMessageBox::Save, "Save permissions?"};
        }
        return SaveChangesMadeTo;
    }

    // Closes the window as the client does for the reason: the window system's close event for
    // the user's, the countdown's tick for the session duration, and otherwise the window told
    // why, as its manager (a deleted record) or the console (an ended session) tells it.
    void closeFor(AbstractMainWindow* window, Reason reason)
    {
        switch (reason) {
        case Reason::User: {
            talvessa::test::closeFromWindowSystem(window);
            break;
        }
        case Reason::RecordDeleted:
            window->closeDeleted();
            break;
        case Reason::SessionTimeOver:
            close(ModalSite {"", CloseBy::Countdown, nullptr, nullptr}, window);
            break;
        case Reason::SessionEnded:
            window->leaveEndedSession();
            window->close();
            break;
        }
    }
};

class CloseQuestion : public CloseFixture, public ::testing::WithParamInterface<CloseCase>
{
};

TEST_P(CloseQuestion, AsksTheOneQuestionOfItsReasonAndDiscardLetsItGo)
{
    const CloseCase& c = GetParam();
    const QPointer<AbstractMainWindow> window = openModified(c.kind);
    ASSERT_TRUE(window);
    activate(window);
    const std::size_t before = requestCount();

    ModalDriver driver;
    if (c.asks) {
        driver.next()
            .run(
                [&c](QWidget* dialog) {
                    auto* box = qobject_cast<QMessageBox*>(dialog);
                    ASSERT_TRUE(box);
                    EXPECT_EQ(box->standardButtons(), c.asks->buttons);
                    EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()),
                        box->button(c.asks->defaultButton));
                    EXPECT_TRUE(box->text().contains(QLatin1String(c.asks->says)))
                        << box->text().toStdString();
                },
                QStringLiteral("check the question"))
            .press(QDialogButtonBox::Discard);
    }
    closeFor(window, c.reason);
    waitUntil([&window] { return !window || !window->isVisible(); });
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(driver.verify());
    ASSERT_EQ(driver.seen().size(), c.asks ? 1u : 0u)
        << driver.texts().join(QStringLiteral(" | ")).toStdString();
    if (c.asks) {
        EXPECT_EQ(driver.seen()[0].window, window.data());
    }
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(writesFrom(before), std::vector<int> {});
}

// The session duration runs out while the editor asks the user about his own close: once he
// declined it, the editor asks again, as a close it cannot refuse, and goes.
TEST_F(CloseQuestion, ASessionRunningOutDuringTheUsersQuestionIsAskedAgainWithoutCancel)
{
    const QPointer<AbstractMainWindow> window = openModified(Kind::DocumentEditor);
    ASSERT_TRUE(window);
    activate(window);
    ModalDriver driver;
    driver.next()
        .run([&](QWidget*) { closeFor(window, Reason::SessionTimeOver); },
            QStringLiteral("run the session out"))
        .press(QDialogButtonBox::Cancel);
    driver.next()
        .run(
            [](QWidget* dialog) {
                auto* box = qobject_cast<QMessageBox*>(dialog);
                ASSERT_TRUE(box);
                EXPECT_EQ(box->standardButtons(), SaveDiscard);
            },
            QStringLiteral("check the question"))
        .press(QDialogButtonBox::Discard);
    closeFor(window, Reason::User);
    waitUntil([&window] { return !window || !window->isVisible(); });
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(driver.seen().size(), 2u) << driver.texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(window.isNull());
}

INSTANTIATE_TEST_SUITE_P(EveryWindowThatAsks, CloseQuestion, ::testing::ValuesIn(closeCases),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

// Every window that can hold changes, with changes or none, closed for each of its reasons while
// its user's own close question is open: the one question of the user's close and, once he
// declined it, the reason's own only when that is stronger and may drop the changes (the record
// went, the session ran out); the end of a session leaves the window open with its changes, as
// the user's own close declined does. Nothing reaches the server, and no change goes unasked.
struct OpenQuestionCase
{
    Kind kind;
    const char* kindName;
    Reason reason;
    const char* reasonName;
    bool unsaved;
};

void PrintTo(const OpenQuestionCase& c, std::ostream* os)
{
    *os << c.kindName << c.reasonName << (c.unsaved ? "Unsaved" : "NothingUnsaved");
}

std::vector<OpenQuestionCase> openQuestionCases()
{
    const struct
    {
        Kind kind;
        const char* name;
        std::vector<std::pair<Reason, const char*>> reasons;
    } kinds[] = {
        {Kind::DocumentEditor, "DocumentEditor",
            {{Reason::User, "ByUser"}, {Reason::RecordDeleted, "RecordDeleted"},
                {Reason::SessionEnded, "SessionEnded"}, {Reason::SessionTimeOver, "SessionTimeOver"}}},
        {Kind::MessageEditor, "MessageEditor",
            {{Reason::User, "ByUser"}, {Reason::RecordDeleted, "RecordDeleted"},
                {Reason::SessionEnded, "SessionEnded"}}},
        {Kind::DocumentKeyring, "DocumentKeyring",
            {{Reason::User, "ByUser"}, {Reason::RecordDeleted, "RecordDeleted"},
                {Reason::SessionEnded, "SessionEnded"}}},
        {Kind::FolderKeyring, "FolderKeyring",
            {{Reason::User, "ByUser"}, {Reason::RecordDeleted, "RecordDeleted"},
                {Reason::SessionEnded, "SessionEnded"}}},
        {Kind::MessageBrowser, "MessageBrowser",
            {{Reason::User, "ByUser"}, {Reason::SessionEnded, "SessionEnded"}}},
    };
    std::vector<OpenQuestionCase> cases;
    for (const auto& kind : kinds) {
        for (const auto& [reason, reasonName] : kind.reasons) {
            for (const bool unsaved : {true, false})
                cases.push_back({kind.kind, kind.name, reason, reasonName, unsaved});
        }
    }
    return cases;
}

class CloseWhileAsked : public CloseFixture, public ::testing::WithParamInterface<OpenQuestionCase>
{
public:
    // The question the reason asks once the user declined his own close; none when the window
    // stays open with its changes.
    static std::optional<Question> askedThen(Reason reason)
    {
        switch (reason) {
        case Reason::RecordDeleted:
            return DeletedNotSaved;
        case Reason::SessionTimeOver:
            return Question {SaveDiscard, QMessageBox::Save, "Do you want to save changes you made to"};
        case Reason::User:
        case Reason::SessionEnded:
            break;
        }
        return std::nullopt;
    }

    static void check(QWidget* dialog, const Question& question)
    {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->standardButtons(), question.buttons);
        EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), box->button(question.defaultButton));
        EXPECT_TRUE(box->text().contains(QLatin1String(question.says))) << box->text().toStdString();
    }
};

TEST_P(CloseWhileAsked, AsksOnceForEachReasonThatMayDropTheChangesAndLosesNothing)
{
    const OpenQuestionCase& c = GetParam();
    const QPointer<AbstractMainWindow> window = openModified(c.kind, c.unsaved);
    ASSERT_TRUE(window);
    activate(window);
    const QString unsaved = window->unsavedChanges();
    ASSERT_EQ(unsaved.isEmpty(), !c.unsaved);
    const std::size_t before = requestCount();

    const std::optional<Question> then = c.unsaved ? askedThen(c.reason) : std::nullopt;
    ModalDriver driver;
    if (c.unsaved) {
        driver.next()
            .run(
                [&](QWidget* dialog) {
                    check(dialog, userQuestion(c.kind));
                    closeFor(window, c.reason);
                },
                QStringLiteral("close the window for the reason"))
            .press(QDialogButtonBox::Cancel);
        if (then) {
            driver.next()
                .run([&then](QWidget* dialog) { check(dialog, *then); }, QStringLiteral("check the question"))
                .press(QDialogButtonBox::Discard);
        }
    }
    closeFor(window, Reason::User);
    // With nothing to ask about the window went at once; the client's own close comes late.
    if (!c.unsaved && window)
        closeFor(window, c.reason);
    const bool staysOpen = c.unsaved && !then;
    if (!staysOpen)
        waitUntil([&window] { return !window || !window->isVisible(); });
    EXPECT_TRUE(waitForPostedEvents());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(driver.seen().size(),
        !c.unsaved ? 0u
            : then ? 2u
                   : 1u)
        << driver.texts().join(QStringLiteral(" | ")).toStdString();
    for (const SeenDialog& seen : driver.seen())
        EXPECT_EQ(seen.window, window.data());
    if (staysOpen) {
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->unsavedChanges(), unsaved);
    } else {
        EXPECT_TRUE(window.isNull());
    }
    EXPECT_EQ(writesFrom(before), std::vector<int> {});
}

INSTANTIATE_TEST_SUITE_P(EveryWindowThatHoldsChanges, CloseWhileAsked,
    ::testing::ValuesIn(openQuestionCases()), [](const ::testing::TestParamInfo<OpenQuestionCase>& info) {
        return std::string(info.param.kindName) + info.param.reasonName
            + (info.param.unsaved ? "Unsaved" : "NothingUnsaved");
    });

} // namespace

// Every window that saves, closed while the Save of the user's changes waits for the server's
// first reply: the editors' for their write, the keyrings' and the message browser's for the read
// of the record they make just before they write over its word of flags. The window system's
// close waits for the whole save (the read, the write and its verdict) and then goes without a
// question, the change stored; a close of the client's own asks its one question at once (the
// record gone: Discard or Cancel; the session ended: the window stays with the text on Cancel)
// or, for a session that ran out, goes with the save on its way. Nothing typed is lost unasked.
struct SavingCase
{
    const char* name;
    Kind kind;
    Reason reason;
    // The question asked, and the answer given; none when the window goes without one.
    std::optional<Question> asks;
    QDialogButtonBox::StandardButton answer;
    bool staysOpen;
};

void PrintTo(const SavingCase& c, std::ostream* os)
{
    *os << c.name;
}

const SavingCase savingCases[] = {
    {"DocumentEditorByUser", Kind::DocumentEditor, Reason::User, std::nullopt, QDialogButtonBox::NoButton,
        false},
    {"DocumentEditorRecordDeleted", Kind::DocumentEditor, Reason::RecordDeleted, DeletedNotSaved,
        QDialogButtonBox::Discard, false},
    {"DocumentEditorSessionEnded", Kind::DocumentEditor, Reason::SessionEnded, SessionEndedNotSaved,
        QDialogButtonBox::Cancel, true},
    {"DocumentEditorSessionTimeOver", Kind::DocumentEditor, Reason::SessionTimeOver, std::nullopt,
        QDialogButtonBox::NoButton, false},
    {"MessageEditorByUser", Kind::MessageEditor, Reason::User, std::nullopt, QDialogButtonBox::NoButton,
        false},
    {"MessageEditorRecordDeleted", Kind::MessageEditor, Reason::RecordDeleted, DeletedNotSaved,
        QDialogButtonBox::Discard, false},
    {"MessageEditorSessionEnded", Kind::MessageEditor, Reason::SessionEnded, SessionEndedNotSaved,
        QDialogButtonBox::Cancel, true},
    // The close comes in the wait of the read before the write: the write still goes out.
    {"DocumentKeyringByUser", Kind::DocumentKeyring, Reason::User, std::nullopt, QDialogButtonBox::NoButton,
        false},
    {"FolderKeyringByUser", Kind::FolderKeyring, Reason::User, std::nullopt, QDialogButtonBox::NoButton,
        false},
    {"MessageBrowserByUser", Kind::MessageBrowser, Reason::User, std::nullopt, QDialogButtonBox::NoButton,
        false},
};

class CloseWhileSaving : public CloseFixture, public ::testing::WithParamInterface<SavingCase>
{
};

TEST_P(CloseWhileSaving, AsksOnlyWhatTheSavesVerdictLeavesOpenAndLosesNothing)
{
    const SavingCase& c = GetParam();
    const QPointer<AbstractMainWindow> window = openModified(c.kind, true);
    ASSERT_TRUE(window);
    activate(window);
    const QString unsaved = window->unsavedChanges();
    const std::size_t before = requestCount();
    // The first reply of the save (the editors' write, the others' read before their write)
    // waits at the server until the close came.
    const HeldReply reply = holdTheFirstReply();
    ModalDriver driver;
    if (c.asks) {
        driver.next()
            .run([&c](QWidget* dialog) { CloseWhileAsked::check(dialog, *c.asks); },
                QStringLiteral("check the question"))
            .press(c.answer);
    }
    action(window, "Save")->trigger();
    // The save is on its way: the close comes meanwhile, and then its reply.
    ASSERT_TRUE(waitUntil([&reply] { return reply.held->load(); }));
    ASSERT_TRUE(window);
    closeFor(window, c.reason);
    reply.gate->open();
    if (!c.staysOpen) {
        EXPECT_TRUE(waitUntil([&window] { return !window || !window->isVisible(); }));
    }
    EXPECT_TRUE(waitForPostedEvents());
    m_server.setFrameHook({});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(driver.verify()) << driver.texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(driver.seen().size(), c.asks ? 1u : 0u)
        << driver.texts().join(QStringLiteral(" | ")).toStdString();
    if (c.staysOpen) {
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->unsavedChanges(), unsaved);
    } else {
        EXPECT_TRUE(window.isNull());
    }
    // The save went out once; nothing else was written.
    EXPECT_EQ(writesFrom(before).size(), 1u);
}

// A window that saves, closed from the window system while its Save waits for the server, and
// the server then refuses the write. The close waits for the save's verdict: the refusal is told
// first, once, over the open window; then the user's one close question, and Cancel keeps the
// window open with his changes. The close comes while the reply of the row's step is held at the
// server: the read the keyrings and the message browser make just before they write over the
// record's word of flags, or the write.
enum class SaveStep { Read, Write };

struct RefusedCase
{
    const char* name;
    Kind kind;
    common::Opcode write;
    // The step of the save whose reply is held while the window is closed.
    SaveStep closedIn;
};

void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.name;
}

const RefusedCase refusedCases[] = {
    {"DocumentEditorInItsWrite", Kind::DocumentEditor, common::opcode::UpdateDocument, SaveStep::Write},
    {"MessageEditorInItsWrite", Kind::MessageEditor, common::opcode::UpdateMessage, SaveStep::Write},
    {"DocumentKeyringInItsRead", Kind::DocumentKeyring, common::opcode::UpdateDocumentKey, SaveStep::Read},
    {"DocumentKeyringInItsWrite", Kind::DocumentKeyring, common::opcode::UpdateDocumentKey, SaveStep::Write},
    {"FolderKeyringInItsRead", Kind::FolderKeyring, common::opcode::UpdateFolderKey, SaveStep::Read},
    {"FolderKeyringInItsWrite", Kind::FolderKeyring, common::opcode::UpdateFolderKey, SaveStep::Write},
    {"MessageBrowserInItsRead", Kind::MessageBrowser, common::opcode::UpdateMessage, SaveStep::Read},
    {"MessageBrowserInItsWrite", Kind::MessageBrowser, common::opcode::UpdateMessage, SaveStep::Write},
};

class CloseWhileSavingRefused : public CloseFixture, public ::testing::WithParamInterface<RefusedCase>
{
};

TEST_P(CloseWhileSavingRefused, TellsTheRefusalThenAsksOnceAndKeepsTheChanges)
{
    const RefusedCase& c = GetParam();
    const QPointer<AbstractMainWindow> window = openModified(c.kind, true);
    ASSERT_TRUE(window);
    activate(window);
    const QString unsaved = window->unsavedChanges();
    ASSERT_FALSE(unsaved.isEmpty());
    const std::size_t before = requestCount();
    m_server.refuseNext(c.write, *common::sqlstate::pack("42501"));
    // The read is the save's first request; the write, the one of its opcode.
    const HeldReply reply = holdTheFirstReply(c.closedIn == SaveStep::Write ? c.write : 0);
    ModalDriver driver;
    driver.next()
        .run(
            [](QWidget* dialog) {
                auto* box = qobject_cast<QMessageBox*>(dialog);
                ASSERT_TRUE(box);
                // The refusal, not a question.
                EXPECT_EQ(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok))
                    << box->text().toStdString();
            },
            QStringLiteral("the refusal"))
        .press(QDialogButtonBox::Ok);
    driver.next()
        .run([&c](QWidget* dialog) { CloseWhileAsked::check(dialog, userQuestion(c.kind)); },
            QStringLiteral("the close question"))
        .press(QDialogButtonBox::Cancel);

    action(window, "Save")->trigger();
    ASSERT_TRUE(waitUntil([&reply] { return reply.held->load(); }));
    // The save waits for the server: the close waits for its verdict, and asks nothing yet.
    EXPECT_FALSE(closeFromWindowSystem(window));
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(driver.seen().empty()) << driver.texts().join(QStringLiteral(" | ")).toStdString();
    reply.gate->open();
    EXPECT_TRUE(waitUntil([&driver] { return driver.seen().size() >= 2; }));
    EXPECT_TRUE(waitForPostedEvents());
    m_server.setFrameHook({});

    EXPECT_TRUE(driver.verify()) << driver.texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(driver.seen().size(), 2u) << driver.texts().join(QStringLiteral(" | ")).toStdString();
    for (const SeenDialog& seen : driver.seen())
        EXPECT_EQ(seen.window, window.data());
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->unsavedChanges(), unsaved);
    EXPECT_EQ(writesFrom(before).size(), 1u);
}

// The window system's close (the title bar's button, the window manager's) while an action's
// waiting dialog shows, of the window whose action waits or of another one. The window's own close
// policy decides, as at any other moment: a window that waits for its own request goes once the
// request is answered, with its save stored and no question; another window goes at once.
enum class Waiting { EditorSave, BrowserOpen };

struct WaitingCloseCase
{
    const char* name;
    Waiting waiting;
    // The window closed is the one whose action waits; otherwise a document browser beside it.
    bool closesTheWaitingWindow;
};

void PrintTo(const WaitingCloseCase& c, std::ostream* os)
{
    *os << c.name;
}

const WaitingCloseCase waitingCloseCases[] = {
    {"EditorDuringItsSave", Waiting::EditorSave, true},
    {"BrowserDuringItsOpen", Waiting::BrowserOpen, true},
    {"AnotherWindowDuringAnEditorsSave", Waiting::EditorSave, false},
};

class CloseWhileTheWaitShows : public CloseFixture, public ::testing::WithParamInterface<WaitingCloseCase>
{
};

TEST_P(CloseWhileTheWaitShows, TheWindowSystemsCloseReachesTheWindowsOwnPolicy)
{
    const WaitingCloseCase& c = GetParam();
    QPointer<AbstractMainWindow> waiting;
    QPointer<AbstractMainWindow> other;
    QListWidgetItem* plan = nullptr;
    if (c.waiting == Waiting::EditorSave) {
        waiting = openModified(Kind::DocumentEditor);
        if (!c.closesTheWaitingWindow)
            other = openBrowser();
    } else {
        ownDocument("Plan", openTerms());
        DocumentBrowserView* browser = openBrowser();
        waiting = browser;
        if (browser)
            plan = item(browser->mainPane(), "Plan");
        ASSERT_TRUE(plan);
    }
    ASSERT_TRUE(waiting);
    const QPointer<AbstractMainWindow> closed = c.closesTheWaitingWindow ? waiting : other;
    ASSERT_TRUE(closed);
    const QWidget* const waitingWindow = waiting.data();
    activate(waiting);
    const std::size_t before = requestCount();

    // The action's first reply waits at the server until the window was closed.
    const HeldReply reply = holdTheFirstReply();
    const std::shared_ptr<ReplyGate> gate = reply.gate;
    bool acceptedAtOnce = false;
    bool goneAtOnce = false;
    bool closeSent = false;
    QWidget* dialogOver = nullptr;
    ModalDriver driver;
    driver.next().run(
        [&](QWidget* dialog) {
            dialogOver = dialog->parentWidget();
            acceptedAtOnce = closeFromWindowSystem(closed);
            goneAtOnce = !closed || !closed->isVisible();
            closeSent = true;
            gate->open();
        },
        QStringLiteral("close a window from the window system"));

    if (c.waiting == Waiting::EditorSave)
        action(waiting, "Save")->trigger();
    else
        emit static_cast<DocumentBrowserView*>(waiting.data())->mainPane()->itemActivated(plan);
    EXPECT_TRUE(waitUntil([&closeSent] { return closeSent; }));
    gate->open();
    settle();
    EXPECT_TRUE(waitUntil([&closed] { return !closed || !closed->isVisible(); }));
    EXPECT_TRUE(waitForPostedEvents());
    m_server.setFrameHook({});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(driver.verify()) << driver.texts().join(QStringLiteral(" | ")).toStdString();
    // The waiting dialog, over the window that waits, and no question.
    ASSERT_EQ(driver.seen().size(), 1u) << driver.texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(driver.seen()[0].title, QStringLiteral("Please Wait"));
    EXPECT_EQ(dialogOver, waitingWindow);
    // A window that waits for its own request goes once it is answered; another at once.
    EXPECT_EQ(acceptedAtOnce, !c.closesTheWaitingWindow);
    EXPECT_EQ(goneAtOnce, !c.closesTheWaitingWindow);
    EXPECT_TRUE(closed.isNull());
    if (c.waiting == Waiting::EditorSave) {
        // The save went out once, and was stored.
        EXPECT_EQ(writesFrom(before).size(), 1u);
        if (waiting) {
            EXPECT_TRUE(waiting->unsavedChanges().isEmpty());
            waiting->close();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfWait, CloseWhileTheWaitShows, ::testing::ValuesIn(waitingCloseCases),
    [](const ::testing::TestParamInfo<WaitingCloseCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(EveryWindowThatSaves, CloseWhileSavingRefused,
    ::testing::ValuesIn(refusedCases),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(EveryWindowThatSaves, CloseWhileSaving, ::testing::ValuesIn(savingCases),
    [](const ::testing::TestParamInfo<SavingCase>& info) { return std::string(info.param.name); });

} // namespace talvessa::test
