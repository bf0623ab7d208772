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

#include "support/modaldriver.h"
#include "support/requestonbus.h"
#include "support/settle.h"
#include "support/waituntil.h"

#include "document3.pb.h"
#include "opcode.h"
#include "updatedocumentreply3.pb.h"
#include "updatedocumentrequest3.pb.h"

#include <QDialogButtonBox>
#include <QPointer>
#include <QTextEdit>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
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
    bool toldOfTheOtherRevision(const SeenDialog& seen)
    {
        std::string stored;
        for (const qelt::data::Document& revision : store().revisions(m_plan)) {
            if (revision.document_body() == OthersText)
                stored = revision.sys_period().from();
        }
        const QString when = QString::fromStdString(
            DbTimestamp(stored).toLocalStringOrEmpty(DbTimestamp::DbForm, DbTimestamp::TimeZonePtr()));
        return seen.window == m_editor.data() && !when.isEmpty()
            && seen.text.contains(QStringLiteral("'Plan'")) && seen.text.contains(when);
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

INSTANTIATE_TEST_SUITE_P(Orders, UnseenSave,
    ::testing::Values(SaveOrder {"HolderThenOwner", false, true, false},
        SaveOrder {"OwnerThenHolderThenOwner", false, false, true}, SaveOrder {"NobodyElseThanOwner"},
        SaveOrder {"OwnerThenHolder", true, true, false},
        SaveOrder {"HolderThenOwnerThenHolder", true, false, true}, SaveOrder {"NobodyElseThanHolder", true}),
    [](const ::testing::TestParamInfo<SaveOrder>& info) { return std::string(info.param.name); });

} // namespace

} // namespace talvessa::test
