// Two users save one document in turn, each in a session of his own on the same store: the owner,
// and the other user through the key the owner lends him. Either may be the user of the editor
// under test. A save never replaces, untold, a revision the editor did not show: whichever saved
// first, the editor says so once it learns it, and opens the other revision, read-only, beside the
// user's text when he asks. When nobody else wrote, the save goes as it always went: the owner's
// update first, no question; the holder's after the one read of his key that tells him what it
// replaces.

#include "othersession.h"
#include "scenariofixture.h"

#include "client/view/documents/documenteditorview.h"
#include "database/lib/dbtimestamp.h"
#include "gui/window/documentrevisiondialog.h"
#include "network/messagedispatcher.h"

#include "client/view/console/consoleview.h"

#include "support/modaldriver.h"
#include "support/server/clientsession.h"
#include "support/requestonbus.h"
#include "support/settle.h"
#include "support/waituntil.h"

#include "document3.pb.h"
#include "opcode.h"
#include "tag.h"
#include "updatedocumentreply3.pb.h"
#include "updatedocumentrequest3.pb.h"

#include <QDialogButtonBox>
#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QRegularExpression>
#include <QPointer>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace talvessa::test {

namespace {

constexpr const char* OthersText = "<p>Another plan</p>";

// Whose editor is under test, and who saves when: the other user before the editor's save,
// between two saves of the editor, or nobody else.
struct SaveOrder
{
    const char* name;
    // The editor's user holds a key to the other user's document; else he owns it and lends it.
    bool holder = false;
    // The other user saves before the editor's first save.
    bool otherFirst = false;
    // The other user saves after the editor's first save, before its second.
    bool otherBetween = false;
};

void PrintTo(const SaveOrder& order, std::ostream* os)
{
    *os << order.name;
}

class UnseenSaveFixture : public ScenarioFixture
{
protected:
    // Plan, open in the editor of the console's user, and the other user's session; the console's
    // user owns Plan and lends it to the other user, or holds the key the other user lends him to
    // his own Plan.
    void open(bool holder)
    {
        ScenarioFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_holder = holder;
        if (!holder) {
            m_editor = openDocument("Plan", "<p>Plan</p>", false, &m_plan);
            ASSERT_TRUE(m_editor);
            store().addDocumentKey(updateKey(m_plan, "Plan", m_other.user_id()));
        } else {
            m_editor = openLentDocument("Plan", "<p>Plan</p>", false, &m_plan);
            ASSERT_TRUE(m_editor);
            ASSERT_FALSE(m_editor->getEditor()->isReadOnly());
        }
        m_otherSession = std::make_unique<OtherSession>(m_server, OtherName, OtherPassword);
        ASSERT_TRUE(m_otherSession->loggedOn());
    }

    bool otherSaves()
    {
        qelt::data::UpdateDocumentRequest update;
        update.mutable_document()->set_document_id(m_plan);
        update.mutable_document()->set_document_body(OthersText);
        return m_otherSession->write<qelt::data::UpdateDocumentReply>(common::opcode::UpdateDocument, update);
    }

    // Types and saves as the user does, and lets what follows the save land.
    void typeAndSave()
    {
        typeInto(m_editor, m_editor->getEditor());
        clickTool(m_editor, "Save");
        waitUntil([this] { return !m_editor || !m_editor->getEditor()->document()->isModified(); });
        settle();
    }

    // The requests a save sent: the owner's update goes first and alone, the re-read of what
    // it stored after it; the holder's key is read first, once, and again after the update.
    void expectSaveRequests() const
    {
        const std::vector<int> opcodes = receivedOpcodes();
        ASSERT_FALSE(opcodes.empty());
        EXPECT_EQ(std::count(opcodes.begin(), opcodes.end(), int(common::opcode::UpdateDocument)), 1);
        if (!m_holder) {
            EXPECT_EQ(opcodes.front(), common::opcode::UpdateDocument);
            return;
        }
        const std::vector<int> keyReadUpdateReread {common::opcode::SelectDocumentKey,
            common::opcode::UpdateDocument, common::opcode::SelectDocumentKey};
        EXPECT_EQ(opcodes, keyReadUpdateReread);
    }

    // The told revision, open beside the editor; null when none is.
    DocumentRevisionDialog* shownBeside() const
    {
        return m_editor ? m_editor->findChild<DocumentRevisionDialog*>(QStringLiteral("OtherRevision"))
                        : nullptr;
    }

    // The question names the document and the time the other revision was stored, as the
    // revision history shows it, over the editor.
    bool toldOfTheOtherRevision(const SeenDialog& seen, const QWidget* window = nullptr)
    {
        std::string stored;
        for (const qelt::data::Document& revision : store().revisions(m_plan)) {
            if (revision.document_body() == OthersText)
                stored = revision.sys_period().from();
        }
        // To the second, as the revision history shows it, never with a fraction.
        const QString when = QString::fromStdString(
            DbTimestamp(stored).toLocalStringOrEmpty(DbTimestamp::RfcForm, DbTimestamp::TimeZonePtr()));
        return seen.window == (window ? window : m_editor.data()) && !when.isEmpty()
            && seen.text.contains(QStringLiteral("'Plan'"))
            && seen.text.contains(QStringLiteral(" %1 ").arg(when));
    }

    int m_plan = 0;
    bool m_holder = false;
    QPointer<DocumentEditorView> m_editor;
    std::unique_ptr<OtherSession> m_otherSession;
};

class UnseenSave : public UnseenSaveFixture, public ::testing::WithParamInterface<SaveOrder>
{
protected:
    void SetUp() override { open(GetParam().holder); }
};

class UnseenSaveNews : public UnseenSaveFixture
{
protected:
    void SetUp() override { open(false); }
};

TEST_P(UnseenSave, IsToldOnceWithTheOtherRevisionOfferedBesideAndNothingIsLost)
{
    const SaveOrder& order = GetParam();
    const bool otherWrote = order.otherFirst || order.otherBetween;
    if (order.otherFirst) {
        ASSERT_TRUE(otherSaves());
    }

    // The first save of the owner.
    {
        ModalDriver driver;
        if (order.otherFirst)
            driver.next().press(QDialogButtonBox::Open);
        m_server.clearRequests();
        typeAndSave();
        if (order.otherFirst)
            waitUntil([&driver] { return driver.pendingAnswers() == 0; });
        waitForPostedEvents();
        ASSERT_TRUE(driver.verify());
        expectSaveRequests();
        ASSERT_EQ(driver.seen().size(), order.otherFirst ? 1u : 0u);
        if (order.otherFirst) {
            EXPECT_TRUE(toldOfTheOtherRevision(driver.seen()[0])) << driver.seen()[0].text.toStdString();
        }
    }

    if (order.otherBetween) {
        ASSERT_TRUE(otherSaves());
        ModalDriver driver;
        driver.next().press(QDialogButtonBox::Open);
        typeAndSave();
        waitUntil([&driver] { return driver.pendingAnswers() == 0; });
        ASSERT_TRUE(driver.verify());
        ASSERT_EQ(driver.seen().size(), 1u);
        EXPECT_TRUE(toldOfTheOtherRevision(driver.seen()[0])) << driver.seen()[0].text.toStdString();
    }

    ASSERT_TRUE(m_editor);
    DocumentRevisionDialog* beside = shownBeside();
    if (!otherWrote) {
        EXPECT_FALSE(beside);
        return;
    }
    // The other revision, as the store keeps it, beside the user's text, which stays his.
    ASSERT_TRUE(beside);
    waitUntil([beside] { return beside->isVisible(); });
    EXPECT_TRUE(beside->isVisible());
    const auto* text = beside->findChild<QTextEdit*>();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Another plan"));
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_TRUE(m_editor->getEditor()->toPlainText().startsWith(QStringLiteral("Risks ")));

    // Both texts are kept: the owner's is current, the other's among the revisions.
    const std::vector<qelt::data::Document> revisions = store().revisions(m_plan);
    ASSERT_FALSE(revisions.empty());
    EXPECT_NE(revisions.back().document_body().find("Risks"), std::string::npos);
    EXPECT_TRUE(std::any_of(revisions.begin(), revisions.end(),
        [](const qelt::data::Document& revision) { return revision.document_body() == OthersText; }));

    // Told once: a later save with nobody else writing asks nothing.
    ModalDriver later;
    typeAndSave();
    waitForPostedEvents();
    EXPECT_TRUE(later.verify());
    EXPECT_TRUE(later.seen().empty());
}

// Another window of this client that stores a text of the document (here a request on the bus,
// as any window sends it) is news to the editor: it learns when that revision was stored and
// tells the user as after a save of his own, with nothing typed.
TEST_F(UnseenSaveNews, AnotherWindowsTextIsToldAsWell)
{
    ModalDriver driver;
    driver.next().press(QDialogButtonBox::Open);
    qelt::data::UpdateDocumentRequest update;
    update.mutable_document()->set_document_id(m_plan);
    update.mutable_document()->set_document_body(OthersText);
    askOnBus(console(), common::opcode::UpdateDocument, 1, update.SerializeAsString());
    settle();
    waitUntil([&driver] { return driver.pendingAnswers() == 0; });
    ASSERT_TRUE(driver.verify());
    ASSERT_EQ(driver.seen().size(), 1u);
    EXPECT_TRUE(toldOfTheOtherRevision(driver.seen()[0])) << driver.seen()[0].text.toStdString();
    DocumentRevisionDialog* beside = shownBeside();
    ASSERT_TRUE(beside);
    EXPECT_EQ(beside->findChild<QTextEdit*>()->toPlainText(), QStringLiteral("Another plan"));
    EXPECT_EQ(m_editor->getEditor()->toPlainText(), QStringLiteral("Plan"));
}

// Every way the user can save the editor's text goes through the one save: Save by its key, the
// close question's Save, the logoff's, and a text taken over from a window of an ended session.
// Whichever way it went, a save over a revision another session stored that the editor did not
// show is told in the editor that saved, before the window goes, and both texts are kept.
enum class SavePath {
    // Ctrl+S in the editor.
    SaveKey,
    // Close, then Save in the close question: the window goes once the save was told.
    CloseQuestion,
    // Log off, then Save in the editor's close question: the program ends once it was told.
    LogOff,
    // The session ends with the text unsaved; after the next logon the document opens again, the
    // text left is taken, and Ctrl+S saves it.
    TakenText,
};

struct PathCase
{
    const char* name;
    SavePath path;
    bool holder = false;
    // The other user saves before the editor's save (for the text taken over: after the session
    // it was typed in ended).
    bool otherWrote = false;
};

void PrintTo(const PathCase& c, std::ostream* os)
{
    *os << c.name;
}

class EverySavePath : public UnseenSaveFixture, public ::testing::WithParamInterface<PathCase>
{
protected:
    void SetUp() override { open(GetParam().holder); }

    void pressSaveKey(DocumentEditorView* editor)
    {
        activate(editor);
        editor->getEditor()->setFocus();
        QTest::keyClick(editor->getEditor(), Qt::Key_S, Qt::ControlModifier);
    }

};

TEST_P(EverySavePath, OverAnUnseenRevisionIsToldInTheWindowThatSavedBeforeItGoes)
{
    const PathCase& c = GetParam();
    if (c.otherWrote && c.path != SavePath::TakenText) {
        ASSERT_TRUE(otherSaves());
    }
    typeInto(m_editor, m_editor->getEditor());
    QPointer<DocumentEditorView> saving = m_editor;
    // The text is left by a session that ended before the save is asked for.
    if (c.path == SavePath::TakenText) {
        ASSERT_NO_FATAL_FAILURE(endSessionAndLogOnAgain(m_editor));
        ASSERT_TRUE(m_editor && m_editor->sessionEnded());
        if (c.otherWrote) {
            ASSERT_TRUE(otherSaves());
        }
    }
    ModalDriver driver;
    // The window the told box stood over, while it stood: a window that closes after it is gone
    // when the test looks.
    const QWidget* toldOver = nullptr;
    const auto toldBox = [&driver, &c, &toldOver] {
        if (!c.otherWrote)
            return;
        driver.next()
            .run([&toldOver](QWidget* dialog) { toldOver = dialog->parentWidget()->window(); })
            .press(QDialogButtonBox::Ignore);
    };
    const QWidget* saver = m_editor.data();

    switch (c.path) {
    case SavePath::SaveKey:
        toldBox();
        pressSaveKey(m_editor);
        waitUntil([&] { return driver.pendingAnswers() == 0 && !m_editor->getEditor()->document()->isModified(); });
        settle();
        break;
    case SavePath::CloseQuestion:
        driver.next().press(QDialogButtonBox::Save);
        toldBox();
        action(m_editor, "Close")->trigger();
        waitUntil([&] { return driver.pendingAnswers() == 0 && saving.isNull(); });
        break;
    case SavePath::LogOff: {
        driver.next().press(QDialogButtonBox::Yes);
        driver.next().press(QDialogButtonBox::Save);
        toldBox();
        auto* consoleView = qobject_cast<ConsoleView*>(console());
        ASSERT_TRUE(consoleView);
        EXPECT_EQ(runUntilExit([consoleView] { consoleView->logOff(); }), 0);
        EXPECT_FALSE(loggedOn());
        break;
    }
    case SavePath::TakenText: {
        driver.next().press(QDialogButtonBox::Yes);
        toldBox();
        const QList<DocumentEditorView*> opened
            = openedBy<DocumentEditorView>([this] { openDocumentEditor(m_plan); });
        ASSERT_EQ(opened.size(), 1);
        saving = opened.first();
        saver = saving.data();
        waitUntil([&] { return saving->getEditor()->document()->isModified(); });
        pressSaveKey(saving);
        waitUntil([&] { return driver.pendingAnswers() == 0 && !saving->getEditor()->document()->isModified(); });
        settle();
        break;
    }
    }

    ASSERT_TRUE(driver.verify());
    if (c.otherWrote) {
        // The questions that led to the save (the close's, the logoff's, the offer of the text
        // left), then the one box that tells.
        ASSERT_EQ(driver.seen().size(), c.path == SavePath::LogOff ? 3u : c.path == SavePath::SaveKey ? 1u : 2u);
        const SeenDialog& seen = driver.seen().back();
        EXPECT_EQ(toldOver, saver);
        EXPECT_TRUE(toldOfTheOtherRevision(seen, seen.window)) << seen.text.toStdString();
        EXPECT_FALSE(seen.text.contains(QRegularExpression(QStringLiteral(":\\d\\d\\.\\d")))) << "a fraction of a second";
    } else {
        for (const SeenDialog& seen : driver.seen())
            EXPECT_FALSE(seen.text.contains(QStringLiteral("Another session"))) << seen.text.toStdString();
    }

    // The user's text is the current revision; the other's is kept among the revisions.
    const std::vector<qelt::data::Document> revisions = store().revisions(m_plan);
    ASSERT_FALSE(revisions.empty());
    EXPECT_NE(revisions.back().document_body().find("Risks"), std::string::npos);
    EXPECT_EQ(std::any_of(revisions.begin(), revisions.end(),
                  [](const qelt::data::Document& revision) { return revision.document_body() == OthersText; }),
        c.otherWrote);
}

// A holder whose editor shows the text as his key lent it learns, when he comes back to the
// editor, that the owner stored a newer text since: one read on the activation, told with the box
// of a save. Escape ignores it; the View menu opens that revision again.
class BackInTheEditor : public UnseenSaveFixture
{
protected:
    void SetUp() override
    {
        // Every activation counts as one after a while, so that the test needs no wait.
        DocumentEditorView::setRecheckAfter(std::chrono::milliseconds(0));
        open(true);
    }
    void TearDown() override
    {
        DocumentEditorView::setRecheckAfter(std::chrono::seconds(10));
        UnseenSaveFixture::TearDown();
    }
};

TEST_F(BackInTheEditor, TheHolderLearnsOfTheOwnersNewerTextAndCanOpenItAfterIgnoringIt)
{
    QAction* again = action(m_editor, "OpenToldRevision");
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->isEnabled());
    ASSERT_TRUE(otherSaves());
    {
        ModalDriver driver;
        driver.next().run([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); }, QStringLiteral("Escape"));
        m_server.clearRequests();
        activate(console());
        activate(m_editor);
        waitUntil([&driver] { return driver.pendingAnswers() == 0; });
        settle();
        ASSERT_TRUE(driver.verify());
        ASSERT_EQ(driver.seen().size(), 1u);
        EXPECT_TRUE(toldOfTheOtherRevision(driver.seen()[0])) << driver.seen()[0].text.toStdString();
        // One read, through the key.
        EXPECT_EQ(receivedOpcodes(), std::vector<int> {common::opcode::SelectDocumentKey});
    }
    // Escape is Ignore: nothing opened, the user's text as it was.
    EXPECT_FALSE(shownBeside());
    EXPECT_EQ(m_editor->getEditor()->toPlainText(), QStringLiteral("Plan"));

    // Told once: coming back again reads again but tells nothing new.
    {
        ModalDriver driver;
        activate(console());
        activate(m_editor);
        settle();
        EXPECT_TRUE(driver.verify());
        EXPECT_TRUE(driver.seen().empty());
    }

    ASSERT_TRUE(again->isEnabled());
    again->trigger();
    DocumentRevisionDialog* beside = shownBeside();
    ASSERT_TRUE(beside);
    EXPECT_EQ(beside->findChild<QTextEdit*>()->toPlainText(), QStringLiteral("Another plan"));
    // Beside the editor, over none of it, where the screen has room.
    const QRect area = m_editor->screen()->availableGeometry();
    if (area.width() >= m_editor->frameGeometry().width() + beside->frameGeometry().width())
        EXPECT_FALSE(beside->frameGeometry().intersects(m_editor->frameGeometry()));
}

// The owner's save reads once after its update: the revisions since the one his text builds on,
// which show whether another session saved before him and what the save replaced. The current
// revision is read besides only where another session's replaced his save before that read, for
// its telling.
struct ReadsCase
{
    const char* name;
    // The other user saves before the editor's save.
    bool otherBefore = false;
    // The other user's save lands as the editor's is answered, before the read after it.
    bool otherAfter = false;
    // The reads of the document after the update, in the order sent.
    int reads = 1;
};

void PrintTo(const ReadsCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReadsAfterASave : public UnseenSaveFixture, public ::testing::WithParamInterface<ReadsCase>
{
protected:
    void SetUp() override { open(false); }

    // The other user's text goes into the store as the listing that follows the editor's update
    // arrives, before it is answered.
    void otherSavesBeforeTheListing()
    {
        m_server.setHandler(common::opcode::SelectDocument, common::tag::RevisionList,
            [this, stored = std::make_shared<bool>(false)](const ServerRequest& request) {
                if (!std::exchange(*stored, true)) {
                    qelt::data::UpdateDocumentRequest update;
                    update.mutable_document()->set_document_id(m_plan);
                    update.mutable_document()->set_document_body(OthersText);
                    ServerRequest write;
                    write.majorOpcode = common::opcode::UpdateDocument;
                    write.minorOpcode = 1;
                    write.payload = update.SerializeAsString();
                    store().answer(m_other.user_id(), write);
                }
                return store()
                    .answer(m_server.sessionUser(request.sessionId), request)
                    .value_or(ServerReply());
            });
    }
};

TEST_P(ReadsAfterASave, ReadsWhatTheTellingNeedsAndNothingMore)
{
    const ReadsCase& c = GetParam();
    if (c.otherBefore) {
        ASSERT_TRUE(otherSaves());
    }
    if (c.otherAfter)
        otherSavesBeforeTheListing();
    ModalDriver driver;
    if (c.otherBefore || c.otherAfter)
        driver.next().press(QDialogButtonBox::Ignore);
    m_server.clearRequests();
    typeAndSave();
    waitUntil([&driver] { return driver.pendingAnswers() == 0; });
    waitForPostedEvents();
    m_server.clearHandlers();
    ASSERT_TRUE(driver.verify());

    std::vector<int> expected {common::opcode::UpdateDocument};
    expected.insert(expected.end(), std::size_t(c.reads), common::opcode::SelectDocument);
    EXPECT_EQ(receivedOpcodes(), expected);
    ASSERT_EQ(driver.seen().size(), c.otherBefore || c.otherAfter ? 1u : 0u);
    if (!driver.seen().empty()) {
        EXPECT_TRUE(toldOfTheOtherRevision(driver.seen()[0])) << driver.seen()[0].text.toStdString();
    }
    // The user's text stays his, saved.
    ASSERT_TRUE(m_editor);
    EXPECT_TRUE(m_editor->getEditor()->toPlainText().startsWith(QStringLiteral("Risks ")));
    EXPECT_FALSE(m_editor->getEditor()->document()->isModified());
}

INSTANTIATE_TEST_SUITE_P(Orders, ReadsAfterASave,
    ::testing::Values(ReadsCase {"NobodyElse"}, ReadsCase {"OtherBefore", true, false, 1},
        ReadsCase {"OtherAfter", false, true, 2}),
    [](const ::testing::TestParamInfo<ReadsCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Paths, EverySavePath,
    ::testing::Values(PathCase {"SaveKeyOverAnother", SavePath::SaveKey, false, true},
        PathCase {"SaveKeyAlone", SavePath::SaveKey},
        PathCase {"HolderSaveKeyOverAnother", SavePath::SaveKey, true, true},
        PathCase {"CloseQuestionOverAnother", SavePath::CloseQuestion, false, true},
        PathCase {"CloseQuestionAlone", SavePath::CloseQuestion},
        PathCase {"HolderCloseQuestionOverAnother", SavePath::CloseQuestion, true, true},
        PathCase {"LogOffOverAnother", SavePath::LogOff, false, true},
        PathCase {"LogOffAlone", SavePath::LogOff},
        PathCase {"HolderLogOffOverAnother", SavePath::LogOff, true, true},
        PathCase {"TakenTextOverLaterRevisions", SavePath::TakenText, false, true},
        PathCase {"TakenTextAlone", SavePath::TakenText}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Orders, UnseenSave,
    ::testing::Values(SaveOrder {"HolderThenOwner", false, true, false},
        SaveOrder {"OwnerThenHolderThenOwner", false, false, true}, SaveOrder {"NobodyElseThanOwner"},
        SaveOrder {"OwnerThenHolder", true, true, false},
        SaveOrder {"HolderThenOwnerThenHolder", true, false, true}, SaveOrder {"NobodyElseThanHolder", true}),
    [](const ::testing::TestParamInfo<SaveOrder>& info) { return std::string(info.param.name); });

} // namespace

} // namespace talvessa::test
