// Set Revision from the document keyring, through the real bus: a key fixed to a previous
// revision lends a text that is no longer the document's, so the same write turns its Update off,
// as a new key's permission page does, and the confirmation page says so before Finish. The word
// goes out as the store holds it when the owner finishes, with only Update cleared. A key set to
// follow the current revision keeps Update as it was, neither given nor taken.

#include "keyringfixture.h"

#include "client/view/keys/wizards/setrevisionconfirmationwizardpage.h"

#include "support/settle.h"

#include <ostream>
#include <string>
#include <vector>

using namespace keyringtest;

namespace keyringrevisiontest {

constexpr int View = 1 << 0;
constexpr int Update = 1 << 1;
constexpr int Search = 1 << 6;
constexpr int Print = 1 << 11;

constexpr const char* Previous = "2026-02-20 17:45:00";
constexpr const char* Current = "9999-12-31 00:00:00";

struct RevisionCase
{
    const char* name;
    // The owner chooses the previous revision; else the current one.
    bool previous = false;
    // The key as the keyring lists it: its permission word and its revision.
    int listed = 0;
    const char* listedRevision = Current;
    // The word another session stores while the wizard runs; none when 0.
    int storedSince = 0;
    // The key the store holds afterwards.
    int word = 0;
    const char* revision = Current;
};

std::vector<RevisionCase> revisionCases()
{
    RevisionCase updateOff {"PreviousTurnsUpdateOff", true};
    updateOff.listed = View | Update | Search;
    updateOff.word = View | Search;
    updateOff.revision = Previous;
    // Update granted since the listing goes too; Print, granted with it, stays.
    RevisionCase grantedMeanwhile {"PreviousTurnsOffUpdateGrantedMeanwhile", true};
    grantedMeanwhile.listed = View | Search;
    grantedMeanwhile.storedSince = View | Update | Search | Print;
    grantedMeanwhile.word = View | Search | Print;
    grantedMeanwhile.revision = Previous;
    RevisionCase withoutUpdate {"PreviousWithoutUpdate", true};
    withoutUpdate.listed = View | Search;
    withoutUpdate.word = View | Search;
    withoutUpdate.revision = Previous;
    RevisionCase keepsUpdate {"CurrentKeepsUpdate", false};
    keepsUpdate.listed = View | Update | Search;
    keepsUpdate.listedRevision = Previous;
    keepsUpdate.word = View | Update | Search;
    RevisionCase grantsNothing {"CurrentDoesNotGrantUpdate", false};
    grantsNothing.listed = View | Search;
    grantsNothing.listedRevision = Previous;
    grantsNothing.word = View | Search;
    return {updateOff, grantedMeanwhile, withoutUpdate, keepsUpdate, grantsNothing};
}

void PrintTo(const RevisionCase& row, std::ostream* os)
{
    *os << row.name;
}

class SetRevision : public KeyringFixture, public ::testing::WithParamInterface<RevisionCase>
{
};

qelt::data::DocumentKey keyWith(int word, const char* revision)
{
    qelt::data::DocumentKey key = documentKey(5, user(21, "Stone", "Sam"));
    key.mutable_document_key_security_descriptor()->set_permissions(word);
    key.set_document_key_document_revision(revision);
    return key;
}

TEST_P(SetRevision, APreviousRevisionTurnsUpdateOffAndTheCurrentOneKeepsIt)
{
    const RevisionCase& row = GetParam();
    setRevisions(5, {Previous});
    setDocumentKeys({keyWith(row.listed, row.listedRevision)});
    openDocumentKeyring(5, "Plans");
    QTreeWidget* keys = tree(documentKeyring());
    ASSERT_EQ(keys->topLevelItemCount(), 1);
    keys->setCurrentItem(keys->topLevelItem(0));

    const QString noUpdate = SetRevisionConfirmationWizardPage::tr("PreviousRevisionNoUpdate");
    QString confirmation;
    ModalDriver driver(10000);
    driver.next()
        .press(QWizard::NextButton)
        .run(
            [&row](QWidget* wizard) {
                const char* choice
                    = row.previous ? "previousRevisionRadioButton" : "currentRevisionRadioButton";
                wizard->findChild<QRadioButton*>(QLatin1String(choice))->setChecked(true);
                if (!row.previous)
                    return;
                // The revisions are listed once they came.
                auto* list = wizard->findChild<QListWidget*>(QStringLiteral("revisionHistoryListWidget"));
                ASSERT_TRUE(talvessa::test::waitUntil([list] { return list->count() > 0; }));
                list->setCurrentRow(0);
            },
            QStringLiteral("the revision"))
        .press(QWizard::NextButton)
        .run(
            [this, &row, &confirmation](QWidget* wizard) {
                const QWizardPage* page = qobject_cast<QWizard*>(wizard)->currentPage();
                ASSERT_NE(page, nullptr);
                confirmation = page->findChild<QTextEdit*>()->toPlainText();
                // Another session changes the key's word while the owner reads the page.
                if (row.storedSince != 0)
                    m_store->addDocumentKey(keyWith(row.storedSince, row.listedRevision));
            },
            QStringLiteral("the confirmation"))
        .press(QWizard::FinishButton);
    action(documentKeyring(), "SetRevision")->trigger();
    talvessa::test::settle();
    ASSERT_TRUE(driver.verify());

    // The keyring says so where the owner confirms a previous revision, and only there.
    EXPECT_EQ(confirmation.contains(noUpdate), row.previous) << confirmation.toStdString();

    // One write, with the revision and the word as the store held it with Update alone cleared.
    const auto updates = received<qelt::data::UpdateDocumentKeyRequest>(common::opcode::UpdateDocumentKey);
    ASSERT_EQ(updates.size(), 1u);
    qelt::data::DocumentKey stored;
    for (const qelt::data::DocumentKey& key : m_store->documentKeys()) {
        if (key.document_key_user().user_id() == 21)
            stored = key;
    }
    EXPECT_EQ(stored.document_key_document_revision(), row.revision);
    EXPECT_EQ(stored.document_key_security_descriptor().permissions(), row.word);

    // The row shows the key as stored.
    const auto shownWord = [keys] {
        return keys->topLevelItem(0)
            ->data(0, StoredKeyRole)
            .value<qelt::data::DocumentKey>()
            .document_key_security_descriptor()
            .permissions();
    };
    talvessa::test::waitUntil([&] { return shownWord() == row.word; });
    EXPECT_EQ(shownWord(), row.word);
}

INSTANTIATE_TEST_SUITE_P(Revisions, SetRevision, ::testing::ValuesIn(revisionCases()),
    [](const ::testing::TestParamInfo<RevisionCase>& info) { return std::string(info.param.name); });

} // namespace keyringrevisiontest
