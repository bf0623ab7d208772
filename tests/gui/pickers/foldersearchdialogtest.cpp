// The search of one folder's documents: its caption, the request built from the dialog, the
// exchange with the server, the result rows and what the dialog hands back when it is closed
// with Open.

#include "gui/pickers/folderdocumentsearchdialog.h"

#include "gui/itemdata.h"
#include "gui/pickers/searchtableview.h"
#include "gui/window/accessibility.h"
#include "gui/window/panenotice.h"

#include "pickerstestsupport.h"
#include "support/settle.h"
#include "support/modaldriver.h"
#include "support/waituntil.h"
#include "support/records/documents.h"
#include "support/records/folders.h"

#include "network/messagedispatcher.h"

#include "opcode.h"
#include "selectdocumentreply3.pb.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

using namespace talvessa::test;
using qelt::data::SelectDocumentRequest;

namespace {

constexpr int ProjectsFolderId = 120;

// Builds a document whose body is made from its name, "Budget" giving "<p>Budget</p>", so that a
// record read back from a row can be checked against the name shown. The shared helper needs its
// namespace because this overload hides it.
qelt::data::Document document(
    int id, const std::string& name, const std::string& created, const std::string& modified)
{
    qelt::data::Document record = talvessa::test::document(id, name);
    record.set_document_creation_date(created);
    record.set_document_modification_date(modified);
    record.set_document_body("<p>" + name + "</p>");
    return record;
}

class FolderDocumentSearchDialogTest : public ServerFixture
{
protected:
    // The base fixture is set up first, as the answer is registered with its server. Tests that
    // need another reply replace this one.
    void SetUp() override
    {
        ServerFixture::SetUp();
        answerDocuments();
    }

    // The reply order, Budget, Agenda, Charter, is not the order of the names, so a test that
    // sorts by name sees the rows move.
    void answerDocuments()
    {
        qelt::data::SelectDocumentReply reply;
        *reply.add_document() = document(1, "Budget", "2024-01-05 09:00:00", "2024-02-01 10:30:00");
        *reply.add_document() = document(2, "Agenda", "2023-11-20 08:15:00", "2024-03-03 16:45:00");
        *reply.add_document() = document(3, "Charter", "2022-06-30 12:00:00", "2022-07-01 12:00:00");
        answer(common::opcode::SelectDocument, reply);
    }

    QTableWidget* results() const { return child<QTableWidget>(m_dialog.get(), "resultTableWidget"); }
    SearchTableView* criteria() const { return child<SearchTableView>(m_dialog.get(), "criteriaTableView"); }
    QPushButton* button(QDialogButtonBox::StandardButton which) const
    {
        return child<QDialogButtonBox>(m_dialog.get(), "buttonBox")->button(which);
    }
    // Meant for tests that have searched once. An ASSERT cannot be used in a function that returns
    // a value, so the count is only expected, and an empty request is returned when nothing
    // arrived instead of reading past the end.
    SelectDocumentRequest sentRequest() const
    {
        const auto requests = received<SelectDocumentRequest>(common::opcode::SelectDocument);
        EXPECT_EQ(requests.size(), 1u);
        return requests.empty() ? SelectDocumentRequest() : requests.back();
    }

    // Members are initialised in the order of their declaration, so the folder must stay above the
    // dialog that is built from it. The dialog is also destroyed first.
    qelt::data::Folder m_folder = folder(ProjectsFolderId, "Projects");
    std::unique_ptr<FolderDocumentSearchDialog> m_dialog
        = std::make_unique<FolderDocumentSearchDialog>(m_folder, nullptr);
};

TEST_F(FolderDocumentSearchDialogTest, TheCaptionNamesTheFolderOrTheHomeFolder)
{
    EXPECT_EQ(m_dialog->windowTitle(), "Search for Documents in 'Projects'");
    // The folder is named "jdoe", but its id is that of the home folder, and the id decides the
    // caption.
    const FolderDocumentSearchDialog home(folder(HomeFolderId, "jdoe"), nullptr);
    EXPECT_EQ(home.windowTitle(), "Search for Documents in 'Home Folder'");
}

TEST_F(FolderDocumentSearchDialogTest, TheFrameStartsWithAllCriteriaOpenDisabledAndThreeColumns)
{
    EXPECT_TRUE(child<QRadioButton>(m_dialog.get(), "allRadioButton")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(m_dialog.get(), "searchSubfoldersCheckBox")->isChecked());
    // The mnemonic marker is taken out before comparing, so the check does not depend on which
    // letter is the shortcut. Open is the box's Ok button and Search its Apply button, which is
    // how the other tests reach them.
    EXPECT_EQ(accessibility::withoutMnemonic(button(QDialogButtonBox::Ok)->text()), "Open");
    EXPECT_FALSE(button(QDialogButtonBox::Ok)->isEnabled());
    EXPECT_EQ(accessibility::withoutMnemonic(button(QDialogButtonBox::Apply)->text()), "Search");
    EXPECT_EQ(results()->columnCount(), 3);
    EXPECT_EQ(results()->horizontalHeaderItem(0)->text(), "Document Name");
    EXPECT_EQ(results()->horizontalHeaderItem(1)->text(), "Creation Date");
    EXPECT_EQ(results()->horizontalHeaderItem(2)->text(), "Modification Date");
    EXPECT_EQ(criteria()->getStandardItemModel()->rowCount(), 1);
    EXPECT_GE(m_dialog->minimumWidth(), 640);
    EXPECT_GE(m_dialog->minimumHeight(), 480);
}

TEST_F(FolderDocumentSearchDialogTest, ASearchWithTheUntouchedRowSendsNoCriteria)
{
    button(QDialogButtonBox::Apply)->click();
    settle();

    const SelectDocumentRequest sent = sentRequest();
    // The folder id is one of several alternatives in a oneof; the case shows that this one is set
    // and no other.
    EXPECT_EQ(sent.id_enum_case(), SelectDocumentRequest::kDocumentFolderId);
    EXPECT_EQ(sent.document_folder_id(), ProjectsFolderId);
    EXPECT_TRUE(sent.has_search_subfolders());
    EXPECT_FALSE(sent.search_subfolders());
    EXPECT_TRUE(sent.has_logical_operator());
    EXPECT_EQ(sent.logical_operator(), SelectDocumentRequest::LOGICAL_AND);
    // Nothing else: the three selectors alone make up the request.
    SelectDocumentRequest expected;
    expected.set_document_folder_id(ProjectsFolderId);
    expected.set_search_subfolders(false);
    expected.set_logical_operator(SelectDocumentRequest::LOGICAL_AND);
    // Comparing the whole serialized messages also catches a stray field that no single check
    // above names. The expected message sets search_subfolders to false explicitly, because a
    // field with presence is written even when it holds its default.
    EXPECT_EQ(sent.SerializeAsString(), expected.SerializeAsString());
}

TEST_F(FolderDocumentSearchDialogTest, CriteriaRowsLandInTheFieldsOfTheirSubjectAndPredicate)
{
    // The arguments after the view are row, subject, predicate and value. For subject 0, the name,
    // predicate 0 is equal, 1 not equal, 2 like and 3 not like; subject 1 is the content.
    enterCriterion(criteria(), 0, 0, 2, QStringLiteral("Bud%"));
    // The blanks around the text are trimmed, so "Agenda" is what gets sent.
    enterCriterion(criteria(), 1, 0, 1, QStringLiteral("  Agenda  "));
    enterCriterion(criteria(), 2, 1, 0, QStringLiteral("quarterly"));
    enterCriterion(criteria(), 3, 0, 2, QStringLiteral("Ch_rter"));
    enterCriterion(criteria(), 4, 0, 3, QString()); // empty: dropped
    // The radio buttons set one operator for the whole request; it is not chosen row by row.
    child<QRadioButton>(m_dialog.get(), "anyRadioButton")->click();
    child<QCheckBox>(m_dialog.get(), "searchSubfoldersCheckBox")->click();

    m_dialog->search();
    settle();

    const SelectDocumentRequest sent = sentRequest();
    // Rows with the same subject and predicate share one repeated field in row order, even with
    // other rows between them. The wildcards % and _ go out as typed.
    EXPECT_EQ(texts(sent.document_name_like()), (std::vector<std::string> {"Bud%", "Ch_rter"}));
    EXPECT_EQ(texts(sent.document_name_not_equal()), std::vector<std::string> {"Agenda"});
    EXPECT_TRUE(sent.document_name_equal().empty());
    EXPECT_TRUE(sent.document_name_not_like().empty());
    EXPECT_EQ(texts(sent.document_body_contains()), std::vector<std::string> {"quarterly"});
    EXPECT_EQ(sent.logical_operator(), SelectDocumentRequest::LOGICAL_OR);
    EXPECT_TRUE(sent.search_subfolders());
    EXPECT_FALSE(sent.has_sys_period());
    EXPECT_FALSE(sent.has_select_deleted_documents());
    EXPECT_TRUE(sent.exclude_document_id().empty());
}

TEST_F(FolderDocumentSearchDialogTest, RowsThatCannotBeCriteriaAreLeftOut)
{
    // Each row breaks one rule. Valid are subjects 0 to 3, predicates 0 to 3 for a name, 0 alone
    // for the content and 0 to 5 for a date. A row outside these ranges is dropped, not mapped to
    // the nearest valid choice.
    storeCriterion(criteria(), 0, 0, 4, QStringLiteral("name"), QDate(2024, 1, 1)); // no fifth text predicate
    storeCriterion(criteria(), 1, 1, 1, QStringLiteral("body"), QDate(2024, 1, 1)); // content only "contains"
    storeCriterion(criteria(), 2, 2, 6, QString(), QDate(2024, 1, 1)); // no seventh date predicate
    // Subject and predicate are valid here; the text "t" does not stand in for the missing date.
    storeCriterion(criteria(), 3, 3, 0, QStringLiteral("t"), QDate()); // no date
    storeCriterion(criteria(), 4, 4, 0, QStringLiteral("t"), QDate(2024, 1, 1)); // no such subject
    // An index of -1, which a Qt combo box gives when nothing is chosen, must be refused as well
    // as one that is too high.
    storeCriterion(criteria(), 5, 2, -1, QString(), QDate(2024, 1, 1));

    // The request is built without being sent, so no exchange is needed. With all six rows dropped
    // it must equal the request of an untouched dialog.
    const SelectDocumentRequest built = m_dialog->getSelectDocumentRequest();

    SelectDocumentRequest expected;
    expected.set_document_folder_id(ProjectsFolderId);
    expected.set_search_subfolders(false);
    expected.set_logical_operator(SelectDocumentRequest::LOGICAL_AND);
    EXPECT_EQ(built.SerializeAsString(), expected.SerializeAsString());
}

TEST_F(FolderDocumentSearchDialogTest, TextsAreCutToTheirByteLimitsAtWholeCharacters)
{
    // The limits are 64 bytes for a name and 2000 for the content, counted in UTF-8 and not in
    // characters. A text exactly at the limit passes whole. In the last case a plain cut after
    // byte 64 would keep the first of the sign's three bytes and leave invalid UTF-8.
    const struct
    {
        const char* name;
        int subject;
        QString text;
        std::string expected;
    } cases[] = {
        {"70 letters of a name", 0, QString(70, 'n'), std::string(64, 'n')},
        {"64 letters of a name", 0, QString(64, 'n'), std::string(64, 'n')},
        {"3000 bytes of content", 1, QString(3000, 'c'), std::string(2000, 'c')},
        // 33 two-byte letters are 66 bytes: 32 letters fit.
        {"two-byte letters", 0, QString(33, QChar(0x00E9)), QString(32, QChar(0x00E9)).toStdString()},
        // 63 letters and a three-byte sign are 66 bytes: the sign does not fit, and is not split.
        {"a three-byte sign on the limit", 0, QString(63, 'a') + QChar(0x20AC), std::string(63, 'a')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites row 0, so exactly one criterion is expected every time.
        storeCriterion(criteria(), 0, c.subject, 0, c.text, QDate(2024, 1, 1));
        const SelectDocumentRequest built = m_dialog->getSelectDocumentRequest();
        const auto& field = c.subject == 0 ? built.document_name_equal() : built.document_body_contains();
        ASSERT_EQ(field.size(), 1);
        EXPECT_EQ(field.Get(0), c.expected);
    }
}

TEST_F(FolderDocumentSearchDialogTest, ResultRowsShowTheDocumentsAndCarryTheirRecords)
{
    m_dialog->search();
    settle();

    QTableWidget* table = results();
    ASSERT_EQ(table->rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        const QTableWidgetItem* name = table->item(row, 0);
        // The test must stop on a missing item, because the next line reads through the pointer.
        ASSERT_NE(name, nullptr);
        const auto record = name->data(DocumentRole).value<qelt::data::Document>();
        // Whatever the sort order, a row's cells belong to the record of its first cell.
        EXPECT_EQ(name->text().toStdString(), record.document_name());
        EXPECT_EQ(record.document_body(), "<p>" + record.document_name() + "</p>");
        EXPECT_FALSE(table->item(row, 1)->text().isEmpty());
        EXPECT_FALSE(table->item(row, 2)->text().isEmpty());
        // Only the first cell carries the record, so code that starts from another column has to
        // go to column 0 of the row to reach it.
        EXPECT_FALSE(table->item(row, 1)->data(DocumentRole).isValid());
    }
    // Sorting must move whole rows with their records: "Agenda" comes to the top and still carries
    // id 2, although it was second in the reply.
    table->sortItems(0, Qt::AscendingOrder);
    EXPECT_EQ(table->item(0, 0)->text(), "Agenda");
    EXPECT_EQ(table->item(0, 0)->data(DocumentRole).value<qelt::data::Document>().document_id(), 2);
    EXPECT_EQ(table->item(1, 0)->text(), "Budget");
    EXPECT_EQ(table->item(2, 0)->text(), "Charter");
    // Rows alone do not enable Open; it takes a selection.
    EXPECT_FALSE(button(QDialogButtonBox::Ok)->isEnabled());
}

TEST_F(FolderDocumentSearchDialogTest, OpenHandsBackTheSelectedDocuments)
{
    ModalDriver driver;
    driver.next()
        .press("Search")
        .run([](QWidget*) { ASSERT_TRUE(settle()); }, "results came")
        .run(
            [](QWidget* dialog) {
                QTableWidget* table = dialog->findChild<QTableWidget*>("resultTableWidget");
                // Sorting by name fixes the row numbers: Agenda is 0, Budget 1 and Charter 2. The
                // second click adds to the selection instead of replacing it, so rows 0 and 2 are
                // chosen and the row between them is not.
                table->sortItems(0, Qt::AscendingOrder);
                clickResultRow(table, 0);
                clickResultRow(table, 2);
            },
            "select Agenda and Charter")
        .press(QDialogButtonBox::Ok);

    // exec() returns only after the queued steps have pressed Open. The selection must still be
    // readable from the closed dialog.
    EXPECT_EQ(m_dialog->exec(), QDialog::Accepted);

    EXPECT_TRUE(driver.verify());
    const qelt::data::Documents chosen = m_dialog->selectedDocuments();
    ASSERT_EQ(chosen.document_size(), 2);
    // A set leaves the order of the chosen documents open, and it would shrink to one id if the
    // same document came back twice.
    std::set<int> ids {chosen.document(0).document_id(), chosen.document(1).document_id()};
    EXPECT_EQ(ids, (std::set<int> {2, 3}));
}

TEST_F(FolderDocumentSearchDialogTest, OpenFollowsTheSelection)
{
    m_dialog->show();
    m_dialog->search();
    settle();
    QPushButton* open = button(QDialogButtonBox::Ok);

    // A click toggles its row. The selected rows go from 0, to 0 and 1, to 1 alone, to none, and
    // Open must stay enabled until the last one is gone.
    clickResultRow(results(), 0);
    clickResultRow(results(), 1);
    EXPECT_TRUE(open->isEnabled());
    clickResultRow(results(), 0);
    EXPECT_TRUE(open->isEnabled());
    clickResultRow(results(), 1);
    EXPECT_FALSE(open->isEnabled());
    EXPECT_EQ(m_dialog->selectedDocuments().document_size(), 0);
}

TEST_F(FolderDocumentSearchDialogTest, ResetLeavesOneFreshRowAndNoResultsButKeepsTheChoices)
{
    // The table is filled first, so that the empty table after Reset shows that the rows were
    // removed.
    m_dialog->search();
    settle();
    enterCriterion(criteria(), 0, 0, 1, QStringLiteral("old"));
    enterCriterion(criteria(), 1, 1, 0, QStringLiteral("older"));
    child<QRadioButton>(m_dialog.get(), "anyRadioButton")->click();
    child<QCheckBox>(m_dialog.get(), "searchSubfoldersCheckBox")->click();

    button(QDialogButtonBox::Reset)->click();
    settle();

    QStandardItemModel* model = criteria()->getStandardItemModel();
    ASSERT_EQ(model->rowCount(), 1);
    // The role must hold no value at all: the row is new, not the old one with its text blanked.
    EXPECT_FALSE(model->index(0, 0).data(SearchTableView::TextRole).isValid());
    // The model row alone is not enough: the new row must also have its editor widget, or no
    // criterion could be entered.
    auto* editor = criteria()->indexWidget(model->index(0, 0));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(results()->rowCount(), 0);
    EXPECT_TRUE(child<QRadioButton>(m_dialog.get(), "anyRadioButton")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(m_dialog.get(), "searchSubfoldersCheckBox")->isChecked());
}

// A search that fails leaves no results and says so once, over the dialog, with the reason.
TEST_F(FolderDocumentSearchDialogTest, AFailedExchangeOrAnUnparsableReplyLeavesNoResults)
{
    // The table is expected to be empty after each failure, the opposite of the folder key dialog,
    // which keeps its earlier rows.
    const struct
    {
        const char* name;
        std::function<void()> breakIt;
        QString reason;
    } cases[] = {
        {"unparsable reply",
            [this] {
                // Each of the three bytes has the continuation bit set, so the first field tag
                // never ends and the reply cannot be parsed.
                m_server.setHandler(common::opcode::SelectDocument,
                    [](const ServerRequest&) { return ServerReply::ok(std::string("\xff\xff\xff", 3)); });
            },
            "The server's reply could not be read."},
        {"refused by its error pair",
            [this] {
                // This error pair has no wording of its own, so the message falls back to "unknown
                // error" and shows both numbers.
                m_server.setHandler(common::opcode::SelectDocument,
                    [](const ServerRequest&) { return ServerReply::error(5, 2); });
            },
            "The server refused the request: unknown error (error 5, 2)."},
        {"server gone", [] { MessageDispatcher::setServerPort(TestServer::unusedPort()); },
            "No reply was received from the server."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a working search. The good answer replaces a broken handler, and
        // the dispatcher is pointed back at the test server after a case that moved it, so the
        // order of the cases does not matter.
        answerDocuments();
        m_server.useForDispatcher();
        m_dialog->search();
        settle();
        // Three rows must be there before the failure, or the empty table afterwards would prove
        // nothing.
        ASSERT_EQ(results()->rowCount(), 3);
        c.breakIt();

        // The driver is ready before the failing search, since that search opens a modal box.
        // Being new for each case, it counts this box alone.
        ModalDriver driver;
        driver.next().press(QDialogButtonBox::Ok);
        m_dialog->search();
        settle();

        EXPECT_TRUE(driver.verify());
        ASSERT_EQ(driver.seen().size(), 1u);
        EXPECT_EQ(driver.seen()[0].text, QStringLiteral("The search could not be made."));
        EXPECT_EQ(driver.seen()[0].informativeText, c.reason);
        // The box must belong to this dialog, not to some other window.
        EXPECT_EQ(driver.seen()[0].window, m_dialog.get());
        EXPECT_EQ(results()->rowCount(), 0);
        // The empty table says that nothing could be read, not that nothing was found.
        EXPECT_EQ(panenotice::text(results()), QStringLiteral("This could not be read from the server: ") + c.reason);
        EXPECT_FALSE(button(QDialogButtonBox::Ok)->isEnabled());
    }
}

} // namespace

// A long result goes into the table a slice at a time; each row at the place a sort of the whole
// table would give it, in the column and order the header shows, a tie behind the rows it ties
// with, as the table sorting itself row by row would have put them.
class LongResultTest : public FolderDocumentSearchDialogTest
{
protected:
    // The number must stay larger than one slice. Several tests wait for the first rows and then
    // act while the rest are still to come, and a result that went in at once would leave them
    // nothing to interrupt.
    static constexpr int Found = 4000;

    // The documents in a scrambled order; names repeat every `distinct` documents (ties) and the
    // creation dates fall in another order.
    void answerMany(int distinct)
    {
        qelt::data::SelectDocumentReply reply;
        for (int index = 0; index < Found; ++index) {
            // 7919 and 4000 have no common factor, so every number from 0 to 3999 turns up exactly
            // once, in a scattered order: index 1 gives 3919 and index 2 gives 3838. The largest
            // product is about 31.7 million, well within an int.
            const int scrambled = (index * 7919) % Found;
            char name[32];
            // Padding with zeros makes the order of the texts the order of the numbers. With 1000
            // distinct names, index 1 gives "Plan 00919", and so do indexes 1001, 2001 and 3001.
            std::snprintf(name, sizeof name, "Plan %05d", scrambled % distinct);
            char created[32];
            // Index 61 gives 01:01. The times start again after 1440 documents, so the creation
            // dates have ties too: ids 1, 1441 and 2881 share 00:00.
            std::snprintf(created, sizeof created, "2024-01-01 %02d:%02d:00", (index / 60) % 24, index % 60);
            *reply.add_document() = document(index + 1, name, created, "2024-02-01 10:30:00");
        }
        // Kept because sortedIds() needs the order of the reply to place ties.
        m_reply = reply;
        answer(common::opcode::SelectDocument, reply);
    }

    // The ids of the rows, top to bottom.
    std::vector<int> shownIds() const
    {
        std::vector<int> ids;
        // The id is read from the record in the first cell, so this gives the order of the rows as
        // shown, whichever column they are sorted by.
        for (int row = 0; row < results()->rowCount(); ++row)
            ids.push_back(
                results()->item(row, 0)->data(DocumentRole).value<qelt::data::Document>().document_id());
        return ids;
    }

    // The ids in the order a stable sort of the reply by the texts the column shows gives.
    std::vector<int> sortedIds(int column, Qt::SortOrder order) const
    {
        // The texts are taken from the table itself, so the expected order rests on what the user
        // sees and not on the date format of the reply.
        std::map<int, QString> shown;
        for (int row = 0; row < results()->rowCount(); ++row) {
            shown[results()->item(row, 0)->data(DocumentRole).value<qelt::data::Document>().document_id()]
                = results()->item(row, column)->text();
        }
        // The ids come from the reply and not from the table. A row that is missing or present
        // twice therefore makes the two lists differ.
        std::vector<int> ids;
        for (const qelt::data::Document& document : m_reply.document())
            ids.push_back(document.document_id());
        // For descending order the operands are swapped. Negating the ascending test would call
        // equal texts smaller than each other, which std::stable_sort does not allow. Ties thus
        // stay in reply order both ways: "Plan 00919" with 1000 distinct names gives ids 2, 1002,
        // 2002 and 3002 in either direction.
        std::stable_sort(ids.begin(), ids.end(), [&](int left, int right) {
            return order == Qt::AscendingOrder ? shown[left] < shown[right] : shown[right] < shown[left];
        });
        return ids;
    }

    qelt::data::SelectDocumentReply m_reply;
};

TEST_F(LongResultTest, RowsGoInAtTheirSortedPlacesTiesInTheOrderFound)
{
    const struct
    {
        const char* name;
        int column;
        Qt::SortOrder order;
    } cases[] = {
        {"by name, ascending", 0, Qt::AscendingOrder},
        {"by name, descending", 0, Qt::DescendingOrder},
        {"by creation date, descending", 1, Qt::DescendingOrder},
    };
    // A quarter as many names as documents gives every name four times, so the place of ties is
    // tested and not only the order of the names.
    answerMany(Found / 4);
    m_dialog->show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The order is set before the search, as the new rows have to follow what the header shows
        // when they arrive. The rows of the case before are replaced by the search.
        results()->sortItems(c.column, c.order);
        m_dialog->search();
        ASSERT_TRUE(settle());
        EXPECT_EQ(shownIds(), sortedIds(c.column, c.order));
        // Sorting comes back on, on the same column and order, without moving a row.
        EXPECT_TRUE(results()->isSortingEnabled());
        EXPECT_EQ(results()->horizontalHeader()->sortIndicatorSection(), c.column);
        EXPECT_EQ(results()->horizontalHeader()->sortIndicatorOrder(), c.order);
    }
}

TEST_F(LongResultTest, AHeaderClickedWhileRowsGoInSortsThemAll)
{
    answerMany(Found);
    m_dialog->show();
    // The fill starts in the order of the creation dates, so the clicks below change the column as
    // well as the direction.
    results()->sortItems(1, Qt::AscendingOrder);
    m_dialog->search();
    // As soon as the first rows are in, the clicks follow without waiting for the rest.
    ASSERT_TRUE(waitUntil([this] { return results()->rowCount() > 0; }));
    // The name column's header, clicked as the user clicks it: descending.
    QHeaderView* header = results()->horizontalHeader();
    // The middle of the section is used because a press near its edge would start a resize instead
    // of a sort. Mouse events go to the header's viewport, so the point is in viewport
    // coordinates.
    const QPoint middle(
        header->sectionViewportPosition(0) + header->sectionSize(0) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
    ASSERT_TRUE(settle());
    ASSERT_EQ(header->sortIndicatorSection(), 0);
    // The direction is read from the header, so the check holds whichever way the two clicks leave
    // it. Rows that went in before the clicks and those that came after must form one order.
    EXPECT_EQ(shownIds(), sortedIds(0, header->sortIndicatorOrder()));
}

TEST_F(LongResultTest, ANewSearchOrResetDropsTheRowsNotInYet)
{
    answerMany(Found);
    m_dialog->show();
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "Reset" : "a new search");
        m_dialog->search();
        ASSERT_TRUE(waitUntil([this] { return results()->rowCount() > 0; }));
        if (reset) {
            m_dialog->reset();
            ASSERT_TRUE(settle());
            // Settling first gives leftover rows the time to appear; the table must still be empty
            // afterwards.
            EXPECT_EQ(results()->rowCount(), 0);
        } else {
            // The second search starts while rows of the first may still be waiting. If those went
            // in as well, the table would end with more than 4000 rows.
            m_dialog->search();
            ASSERT_TRUE(settle());
            EXPECT_EQ(results()->rowCount(), Found) << "each document once";
        }
        // An interrupted fill must switch sorting back on just as a completed one does, or the
        // header would stop responding to clicks.
        EXPECT_TRUE(results()->isSortingEnabled());
    }
}

TEST_F(LongResultTest, TheSelectionStaysOnItsRowsWhileRowsGoIn)
{
    answerMany(Found);
    m_dialog->show();
    results()->sortItems(0, Qt::AscendingOrder);
    m_dialog->search();
    ASSERT_TRUE(waitUntil([this] { return results()->rowCount() > 0; }));
    // The id is noted before the click, so the check at the end compares the record and not a row
    // number.
    const int chosen = results()->item(0, 0)->data(DocumentRole).value<qelt::data::Document>().document_id();
    clickResultRow(results(), 0);
    ASSERT_TRUE(settle());
    const qelt::data::Documents selected = m_dialog->selectedDocuments();
    // Exactly one document must be selected: rows going in may neither widen the selection nor
    // move it to another record.
    ASSERT_EQ(selected.document_size(), 1);
    EXPECT_EQ(selected.document(0).document_id(), chosen);
}

TEST_F(LongResultTest, TheDialogClosedWhileRowsGoInTakesNoMore)
{
    answerMany(Found);
    m_dialog->show();
    m_dialog->search();
    ASSERT_TRUE(waitUntil([this] { return results()->rowCount() > 0; }));
    // The count is taken just before the dialog closes, and settling afterwards gives any waiting
    // slice its chance to run. The dialog object is still alive here, so its table can be counted.
    const int shown = results()->rowCount();
    m_dialog->reject();
    ASSERT_TRUE(settle());
    EXPECT_EQ(results()->rowCount(), shown);
    // Now the dialog itself is destroyed. Work still queued for it would run during the next
    // settle() on an object that is gone.
    m_dialog.reset();
    EXPECT_TRUE(settle());
}
