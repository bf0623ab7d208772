// A key lends its document at whichever revision is current, or fixed at a previous one. Through
// a key that follows the current revision the holder changes the text and saves it, as the key
// allows. A key fixed to a previous revision lends a text that is no longer the document's: its
// editor reads only and says why, and Ctrl+S sends nothing, even where the key's own word grants
// Update (a key an older client or another program made). What else the key allows stays.

#include "scenariofixture.h"

#include "client/view/documents/documenteditorview.h"
#include "client/view/keys/documentkeyopener.h"
#include "database/lib/dbtimestamp.h"

#include "support/modaldriver.h"
#include "support/records/securitydescriptors.h"
#include "support/settle.h"
#include "support/waituntil.h"

#include "document3.pb.h"
#include "documentkey3.pb.h"
#include "opcode.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTextEdit>

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace talvessa::test {

namespace lentrevisiontest {

constexpr const char* CurrentText = "<p>Current plan</p>";
constexpr const char* FirstText = "<p>First plan</p>";

struct LentRevision
{
    const char* name;
    // The key is fixed to the document's first revision; else it follows the current one.
    bool fixed;
};

void PrintTo(const LentRevision& row, std::ostream* os)
{
    *os << row.name;
}

class LentRevisionEditor : public ScenarioFixture, public ::testing::WithParamInterface<LentRevision>
{
protected:
    // The other user's document Plan, whose first text is kept among its revisions, opened
    // through the key he lends the user: view, update, copy to the clipboard and print,
    // following the current revision or fixed to the first.
    DocumentEditorView* openPlan(bool fixed)
    {
        constexpr int Lent = (1 << 0) | (1 << 1) | (1 << 8) | (1 << 11);
        m_plan = store().addDocument(
            m_other.user_folder_id(), "Plan", std::string(), CurrentText, m_other.user_id());
        // The first text, stored a day before the current one.
        const std::string currentStart = store().document(m_plan).sys_period().from();
        qelt::data::Document first = store().document(m_plan);
        first.set_document_body(FirstText);
        first.mutable_sys_period()->set_from(
            DbTimestamp(DbTimestamp(currentStart).toPosixTime() - boost::posix_time::hours(24)).toDbString());
        first.mutable_sys_period()->set_to(currentStart);
        store().addRevision(first);

        qelt::data::DocumentKey key = updateKey(m_plan, "Plan", m_user.user_id());
        *key.mutable_document_key_security_descriptor() = keyTerms(Lent);
        if (fixed)
            key.set_document_key_document_revision(first.sys_period().from());
        store().addDocumentKey(key);
        const QList<DocumentEditorView*> editors = openedBy<DocumentEditorView>([&] {
            DocumentKeyOpener(key).open(console());
            settle();
        });
        return editors.size() == 1 ? editors.first() : nullptr;
    }

    int m_plan = 0;
};

TEST_P(LentRevisionEditor, OnlyAKeyThatFollowsTheCurrentRevisionChangesTheText)
{
    const bool fixed = GetParam().fixed;
    const QPointer<DocumentEditorView> editor = openPlan(fixed);
    ASSERT_TRUE(editor);
    QTextEdit* text = editor->getEditor();
    EXPECT_EQ(text->toPlainText(), fixed ? QStringLiteral("First plan") : QStringLiteral("Current plan"));

    // Read only, and the status bar says why; copy and print as the key allows.
    EXPECT_EQ(text->isReadOnly(), fixed);
    const auto* state = editor->findChild<QLabel*>(QStringLiteral("fixedRevisionState"));
    EXPECT_EQ(state != nullptr, fixed);
    if (state) {
        EXPECT_TRUE(state->isVisible());
        EXPECT_EQ(state->text(), DocumentEditorView::tr("FixedRevisionReadOnlyStatus"));
    }
    EXPECT_TRUE(action(editor, "Print")->isEnabled());
    QAction* selectAll = action(editor, "SelectAll");
    ASSERT_TRUE(selectAll->isEnabled());
    selectAll->trigger();
    EXPECT_TRUE(action(editor, "Copy")->isEnabled());
    EXPECT_EQ(action(editor, "Bold")->isEnabled(), !fixed);

    // The user types and presses Ctrl+S, as on any editor.
    ModalDriver driver;
    m_server.clearRequests();
    typeInto(editor, text);
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor, 5000));
    EXPECT_EQ(text->document()->isModified(), !fixed);
    EXPECT_EQ(action(editor, "Save")->isEnabled(), !fixed);
    QTest::keySequence(text, QKeySequence::Save);
    waitUntil([&] { return !editor || !text->document()->isModified(); });
    settle();
    ASSERT_TRUE(editor);
    EXPECT_TRUE(driver.verify());
    EXPECT_TRUE(driver.seen().empty());

    const std::vector<int> opcodes = receivedOpcodes();
    EXPECT_EQ(std::count(opcodes.begin(), opcodes.end(), int(common::opcode::UpdateDocument)), fixed ? 0 : 1);
    const std::string stored = store().document(m_plan).document_body();
    if (fixed)
        EXPECT_EQ(stored, CurrentText);
    else
        EXPECT_NE(stored.find("Risks"), std::string::npos) << stored;
}

INSTANTIATE_TEST_SUITE_P(Keys, LentRevisionEditor,
    ::testing::Values(
        LentRevision {"FollowingTheCurrentRevision", false}, LentRevision {"FixedToAPreviousRevision", true}),
    [](const ::testing::TestParamInfo<LentRevision>& info) { return std::string(info.param.name); });

} // namespace lentrevisiontest

} // namespace talvessa::test
