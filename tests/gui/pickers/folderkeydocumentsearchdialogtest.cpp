// The search of the documents a folder key lends: the request for the key's folder and the
// logged-on user, the keys shown (a key never opened in bold), keys whose document lacks its
// dates, and a failing search that keeps the earlier results and says why.

#include "gui/pickers/folderkeydocumentsearchdialog.h"

#include "gui/itemdata.h"
#include "gui/pickers/searchtableview.h"

#include "pickerstestsupport.h"
#include "support/settle.h"
#include "support/modaldriver.h"
#include "support/records/keys.h"

#include "network/messagedispatcher.h"

#include "opcode.h"
#include "sqlstate.h"
#include "selectdocumentkeyreply3.pb.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace talvessa::test;
using qelt::data::SelectDocumentKeyRequest;

namespace {

constexpr int LentFolderId = 430;

// Gives a key whose document carries both dates, since a row is filled only when both can be read.
// The shared helper must be called with its namespace: this overload hides it, and a plain call
// with two arguments would not compile.
qelt::data::DocumentKey documentKey(int documentId, const std::string& name, int properties,
    const std::string& created = "2024-01-05 09:00:00", const std::string& modified = "2024-02-01 10:30:00")
{
    qelt::data::DocumentKey key = talvessa::test::documentKey(documentId, name);
    qelt::data::Document* document = key.mutable_document_key_document();
    document->set_document_creation_date(created);
    document->set_document_modification_date(modified);
    // Bit 1 of the properties decides the bold name in the tests below: 1 and 3 are bold, 0 is
    // not.
    key.set_document_key_properties(properties);
    return key;
}

class FolderKeyDocumentSearchDialogTest : public ServerFixture
{
protected:
    // GoogleTest runs the constructor before SetUp(), so the dialog is already built when the
    // fixture's SetUp() runs. The key is filled in first because the dialog is made from it.
    FolderKeyDocumentSearchDialogTest()
    {
        m_key = folderKey(LentFolderId, "Shared plans");
        m_key.set_folder_key_properties(0);
        m_dialog = std::make_unique<FolderKeyDocumentSearchDialog>(m_key, nullptr);
    }

    // Sets the reply that later searches get. A second call replaces the first, which lets one
    // test search twice with different keys.
    void answerKeys(const std::vector<qelt::data::DocumentKey>& keys)
    {
        qelt::data::SelectDocumentKeyReply reply;
        for (const auto& key : keys)
            *reply.add_document_key() = key;
        answer(common::opcode::SelectDocumentKey, reply);
    }

    QTableWidget* results() const { return child<QTableWidget>(m_dialog.get(), "resultTableWidget"); }
    SearchTableView* criteria() const { return child<SearchTableView>(m_dialog.get(), "criteriaTableView"); }
    QPushButton* open() const
    {
        return child<QDialogButtonBox>(m_dialog.get(), "buttonBox")->button(QDialogButtonBox::Ok);
    }
    // The row whose name cell reads the text; -1 when none.
    int rowOf(const QString& name) const
    {
        // A row can exist without any items, so the item is tested for null before its text is
        // read. The first match wins, so the names within one test have to differ.
        for (int row = 0; row < results()->rowCount(); ++row) {
            if (results()->item(row, 0) && results()->item(row, 0)->text() == name)
                return row;
        }
        return -1;
    }

    qelt::data::FolderKey m_key;
    std::unique_ptr<FolderKeyDocumentSearchDialog> m_dialog;
};

// For a folder key the caption keeps the folder's own name even with the id of the home folder,
// whereas the folder dialog shows 'Home Folder' for that id.
TEST_F(FolderKeyDocumentSearchDialogTest, TheCaptionNamesTheKeysFolderEvenTheOwnersHomeFolder)
{
    EXPECT_EQ(m_dialog->windowTitle(), "Search for Documents in 'Shared plans'");
    const qelt::data::FolderKey home = folderKey(HomeFolderId, "Home of jdoe");
    const FolderKeyDocumentSearchDialog dialog(home, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Search for Documents in 'Home of jdoe'");
}

TEST_F(FolderKeyDocumentSearchDialogTest, TheRequestNamesTheKeysFolderAndTheLoggedOnUser)
{
    // An empty reply is enough here, as the test looks only at what was sent.
    answerKeys({});
    enterCriterion(criteria(), 0, 0, 0, QStringLiteral("Plan"));
    // Subject 3 with predicate 4 is expected in the field for modification dates less than or
    // equal; the text stays empty because a date criterion takes its value from the date.
    enterCriterion(criteria(), 1, 3, 4, QString(), QDate(2023, 12, 24));
    child<QCheckBox>(m_dialog.get(), "searchSubfoldersCheckBox")->click();

    m_dialog->search();
    settle();

    const auto sent = received<SelectDocumentKeyRequest>(common::opcode::SelectDocumentKey);
    // This has to be an assertion that ends the test, because sent[0] is read below.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].has_document_folder_id());
    EXPECT_EQ(sent[0].document_folder_id(), LentFolderId);
    EXPECT_TRUE(sent[0].has_document_key_user_id());
    EXPECT_EQ(sent[0].document_key_user_id(), LoggedOnUserId);
    EXPECT_EQ(sent[0].logical_operator(), SelectDocumentKeyRequest::LOGICAL_AND);
    // The getter of an unset field returns its default, so only the has_ check shows that the
    // operator was really sent.
    EXPECT_TRUE(sent[0].has_logical_operator());
    EXPECT_TRUE(sent[0].search_subfolders());
    EXPECT_EQ(texts(sent[0].document_name_equal()), std::vector<std::string> {"Plan"});
    EXPECT_TRUE(sent[0].document_name_not_equal().empty());
    EXPECT_EQ(sent[0].document_modification_date_less_than_or_equal().size(), 1);
    // The folder and the user alone select the keys; none of these other selectors may be set
    // beside them.
    EXPECT_FALSE(sent[0].has_document_key_document_id());
    EXPECT_FALSE(sent[0].has_document_key_document_name());
    EXPECT_FALSE(sent[0].has_document_user_id());
    EXPECT_FALSE(sent[0].has_message_id());

    // On the wire the name criterion is field 1080: tag (1080 << 3 | 2) = C2 43.
    SelectDocumentKeyRequest nameOnly;
    *nameOnly.add_document_name_equal() = "ab";
    // The tag is 8642. Its low seven bits, 42, go first with the continuation bit set as C2, and
    // the remaining 67 follows as 43; then come the length 02 and the text. The literal is broken
    // before "ab" because a hex escape takes in every hex digit after it, and both letters are hex
    // digits. A renumbered field would pass the checks above, since the test reads the request
    // with the same generated class.
    EXPECT_EQ(nameOnly.SerializeAsString(),
        std::string("\xC2\x43\x02"
                    "ab",
            5));
}

TEST_F(FolderKeyDocumentSearchDialogTest, AKeyNeverOpenedShowsItsDocumentInBold)
{
    answerKeys({documentKey(1, "Fresh", 1), documentKey(2, "Opened", 0), documentKey(3, "Flagged", 3)});

    m_dialog->search();
    settle();

    ASSERT_EQ(results()->rowCount(), 3);
    const struct
    {
        QString name;
        bool bold;
    } expected[] = {{"Fresh", true}, {"Opened", false}, {"Flagged", true}};
    // Rows are found by name, so the test does not depend on the order in which the table sorts
    // them.
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name.toStdString());
        const int row = rowOf(e.name);
        ASSERT_GE(row, 0);
        EXPECT_EQ(results()->item(row, 0)->font().weight() == QFont::Bold, e.bold);
        // The first cell also carries the whole key record, not just the name it shows.
        EXPECT_EQ(results()
                      ->item(row, 0)
                      ->data(DocumentKeyRole)
                      .value<qelt::data::DocumentKey>()
                      .document_key_document()
                      .document_name(),
            e.name.toStdString());
    }

    // The same document comes back with properties 0. The new reply must replace all three rows,
    // and the bold font must not outlive the earlier search.
    answerKeys({documentKey(1, "Fresh", 0)});
    m_dialog->search();
    settle();
    ASSERT_EQ(results()->rowCount(), 1);
    EXPECT_NE(results()->item(0, 0)->font().weight(), QFont::Bold);
}

TEST_F(FolderKeyDocumentSearchDialogTest, AKeyWhoseDocumentLacksItsDatesTakesAnEmptyRow)
{
    // One bad date is enough to empty a row: "Undated" lacks only its creation date, and "Garbled"
    // has only an unreadable modification date.
    answerKeys({documentKey(1, "Dated", 0), documentKey(2, "Undated", 0, "", "2024-01-01 00:00:00"),
        documentKey(3, "Garbled", 0, "2024-01-01 00:00:00", "yesterday")});
    m_dialog->show();

    m_dialog->search();
    settle();

    ASSERT_EQ(results()->rowCount(), 3);
    EXPECT_GE(rowOf("Dated"), 0);
    EXPECT_EQ(rowOf("Undated"), -1);
    EXPECT_EQ(rowOf("Garbled"), -1);
    int empty = 0;
    for (int row = 0; row < 3; ++row) {
        // The empty rows have no items at all, so there is no record behind them. Each is clicked
        // to show that it neither enables Open nor adds a key to the selection.
        if (!results()->item(row, 0)) {
            ++empty;
            EXPECT_EQ(rowTexts(results(), row), QStringList({"", "", ""}));
            clickResultRow(results(), row);
        }
    }
    EXPECT_EQ(empty, 2);
    EXPECT_FALSE(open()->isEnabled());
    EXPECT_EQ(m_dialog->selectedDocumentKeys().document_key_size(), 0);

    // Even after the clicks on the empty rows, the keys handed back are "Dated" alone.
    clickResultRow(results(), rowOf("Dated"));
    const qelt::data::DocumentKeys chosen = m_dialog->selectedDocumentKeys();
    ASSERT_EQ(chosen.document_key_size(), 1);
    EXPECT_EQ(chosen.document_key(0).document_key_document().document_id(), 1);
}

TEST_F(FolderKeyDocumentSearchDialogTest, AFailingSearchKeepsTheEarlierResultsAndTheirSelection)
{
    answerKeys({documentKey(1, "Kept", 0), documentKey(2, "Also kept", 1)});
    m_dialog->show();
    m_dialog->search();
    settle();
    clickResultRow(results(), rowOf("Kept"));
    ASSERT_TRUE(open()->isEnabled());

    // The cases run in turn on the same dialog, so each must leave the results as the next one
    // needs them. "server gone" has to stay last: it moves the dispatcher to an unused port and
    // the loop does not move it back.
    const struct
    {
        const char* name;
        std::function<void()> breakIt;
        QString reason;
    } cases[] = {
        {"unparsable reply",
            [this] {
                // The reply announces a length-delimited field 1, but its length FF has the
                // continuation bit set and no byte follows, so parsing fails.
                m_server.setHandler(common::opcode::SelectDocumentKey,
                    [](const ServerRequest&) { return ServerReply::ok(std::string("\x0a\xff", 2)); });
            },
            "The server's reply could not be read."},
        {"refused",
            [this] { m_server.refuseNext(common::opcode::SelectDocumentKey, *common::sqlstate::pack("42501")); },
            "You are not allowed to do this."},
        {"server gone", [] { MessageDispatcher::setServerPort(TestServer::unusedPort()); },
            "No reply was received from the server."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.breakIt();
        // The driver is told what to press before the search starts, because the message box is
        // modal and waits for an answer. A new driver for each case keeps seen() to that case's
        // box.
        ModalDriver driver;
        driver.next().press(QDialogButtonBox::Ok);

        m_dialog->search();
        settle();

        EXPECT_TRUE(driver.verify());
        ASSERT_EQ(driver.seen().size(), 1u);
        EXPECT_EQ(driver.seen()[0].text, QStringLiteral("The search could not be made."));
        EXPECT_EQ(driver.seen()[0].informativeText, c.reason);

        // Unlike the folder dialog, which empties its table when a search fails, this one keeps
        // both rows, the selection and an enabled Open button.
        EXPECT_EQ(results()->rowCount(), 2);
        EXPECT_TRUE(open()->isEnabled());
        const qelt::data::DocumentKeys chosen = m_dialog->selectedDocumentKeys();
        ASSERT_EQ(chosen.document_key_size(), 1);
        EXPECT_EQ(chosen.document_key(0).document_key_document().document_name(), "Kept");
    }
}

TEST_F(FolderKeyDocumentSearchDialogTest, OpenHandsBackExactlyTheSelectedKey)
{
    answerKeys({documentKey(1, "One", 0), documentKey(2, "Two", 1)});
    ModalDriver driver;
    // The steps are queued before exec(), which does not return until the dialog closes. The wait
    // for the results must come before the click, or there would be no row "Two" to find.
    driver.next()
        .press("Search")
        .run([](QWidget*) { ASSERT_TRUE(settle()); }, "results came")
        .run([this](QWidget*) { clickResultRow(results(), rowOf("Two")); }, "select Two")
        .press(QDialogButtonBox::Ok);

    EXPECT_EQ(m_dialog->exec(), QDialog::Accepted);

    EXPECT_TRUE(driver.verify());
    const qelt::data::DocumentKeys chosen = m_dialog->selectedDocumentKeys();
    ASSERT_EQ(chosen.document_key_size(), 1);
    EXPECT_EQ(chosen.document_key(0).document_key_document().document_id(), 2);
    // The properties come back as the server sent them, so the caller can still tell that the key
    // was never opened.
    EXPECT_EQ(chosen.document_key(0).document_key_properties(), 1);
}

} // namespace
