// Calendar dates as search criteria: the start of the day on the machine's local clock, in UTC.
// Each suite runs in its own process with the zone its name says (TZ set by ctest); the
// result tables write dates back on the local clock.

#include "gui/pickers/folderdocumentsearchdialog.h"
#include "gui/pickers/folderkeydocumentsearchdialog.h"
#include "gui/pickers/messagesearchdialog.h"

#include "gui/pickers/searchtableview.h"

#include "pickerstestsupport.h"
#include "support/settle.h"
#include "support/logcapture.h"
#include "support/records/folders.h"

#include "opcode.h"
#include "selectdocumentreply3.pb.h"

#include <QTableWidget>

#include <gtest/gtest.h>

using namespace talvessa::test;

namespace {

// Checks how a calendar date entered as a criterion leaves the search dialogs. Most tests put a
// row into a dialog's criteria table, build the request without sending it and compare the
// repeated field that subject and predicate select with a UTC timestamp. The last test goes the
// other way: a scripted server answers a document search and the result table is read back. The
// expected strings hold only for the offset in the suite's name, so a test cannot move to another
// suite without new values.
qelt::data::Folder projects()
{
    return folder(120, "Projects");
}

SearchTableView* criteriaOf(const QWidget* dialog)
{
    return child<SearchTableView>(dialog, "criteriaTableView");
}

// The document criterion of one date subject and predicate, as the folder search sends it.
std::vector<std::string> documentDates(const QDate& date, int subject, int predicate)
{
    // A dialog of its own for each call keeps the criteria of earlier calls out of the request.
    FolderDocumentSearchDialog dialog(projects(), nullptr);
    storeCriterion(criteriaOf(&dialog), 0, subject, predicate, QString(), date);
    const qelt::data::SelectDocumentRequest request = dialog.getSelectDocumentRequest();
    // Only the combinations the tests pass are told apart: (2, 2) reads the less-than field, (2,
    // 0) the equal field and (3, 5) the modification date. Another combination needs its own
    // branch here, or the values come from a field the criterion does not fill.
    if (subject == 2) {
        switch (predicate) {
        case 2:
            return texts(request.document_creation_date_less_than());
        default:
            return texts(request.document_creation_date_equal());
        }
    }
    return texts(request.document_modification_date_greater_than_or_equal());
}

TEST(SearchCriteriaLocalClockPlusTwo, AMidnightTwoHoursEastIsTheEveningBeforeInUtc)
{
    FolderDocumentSearchDialog dialog(projects(), nullptr);
    enterCriterion(criteriaOf(&dialog), 0, 2, 2, QString(), QDate(2024, 5, 2));
    EXPECT_EQ(texts(dialog.getSelectDocumentRequest().document_creation_date_less_than()),
        std::vector<std::string> {"2024-05-01 22:00:00"});

    // Two hours before 1 January 2024 is still 2023, so day, month and year all change. The offset
    // is the same in January as in May.
    EXPECT_EQ(documentDates(QDate(2024, 1, 1), 3, 5), std::vector<std::string> {"2023-12-31 22:00:00"});

    qelt::data::FolderKey key;
    key.mutable_folder_key_folder()->set_folder_id(430);
    FolderKeyDocumentSearchDialog keyDialog(key, nullptr);
    // Predicate 3 is "greater than". The leap day goes back to 22:00 on 28 February.
    storeCriterion(criteriaOf(&keyDialog), 0, 3, 3, QString(), QDate(2024, 2, 29));
    EXPECT_EQ(texts(keyDialog.getSelectDocumentKeyRequest().document_modification_date_greater_than()),
        std::vector<std::string> {"2024-02-28 22:00:00"});
}

TEST(SearchCriteriaLocalClockMinusFive, AMidnightFiveHoursWestIsFiveInTheMorningInUtc)
{
    EXPECT_EQ(documentDates(QDate(2024, 5, 2), 2, 2), std::vector<std::string> {"2024-05-02 05:00:00"});

    MessageSearchDialog dialog(12, 3, nullptr);
    enterCriterion(criteriaOf(&dialog), 0, 3, 2, QString(), QDate(2024, 3, 10));
    EXPECT_EQ(texts(dialog.getSelectMessageRequest().message_creation_date_less_than()),
        std::vector<std::string> {"2024-03-10 05:00:00"});
    // One criterion feeds both message requests, so the same instant is expected in each.
    EXPECT_EQ(texts(dialog.getSelectMessageUserRequest().message_creation_date_less_than()),
        std::vector<std::string> {"2024-03-10 05:00:00"});
}

TEST(SearchCriteriaLocalClockMinusFive, ADateTheDatabaseCannotHoldIsNoCriterion)
{
    // The earliest day accepted, still shifted by the five hours of the zone.
    EXPECT_EQ(documentDates(QDate(1400, 1, 1), 2, 0), std::vector<std::string> {"1400-01-01 05:00:00"});
    // Capturing starts after the accepted date, so the logged text can only come from the refused
    // one, a day earlier.
    LogCapture log;
    EXPECT_TRUE(documentDates(QDate(1399, 12, 31), 2, 0).empty());
    EXPECT_TRUE(log.contains("PosixTimeDefaultValue")) << log.aceTexts().join('\n').toStdString();
}

TEST(SearchCriteriaLocalClockPlusOne, AMessageDateOneHourEastIsTheEveningBefore)
{
    MessageSearchDialog dialog(12, 3, nullptr);
    const struct
    {
        // Subject 3 is the creation date and 4 the modification date; the predicate is the
        // position in the list of comparisons, so {4, 4} means "less than or equal".
        int subject;
        int predicate;
    } rows[] = {{3, 2}, {4, 0}, {4, 1}, {4, 3}, {4, 4}, {4, 5}, {3, 5}};
    int row = 0;
    for (const auto& r : rows)
        storeCriterion(criteriaOf(&dialog), row++, r.subject, r.predicate, QStringLiteral("ignored"),
            QDate(2024, 3, 10));

    const qelt::data::SelectMessageRequest own = dialog.getSelectMessageRequest();
    const qelt::data::SelectMessageUserRequest receivedRequest = dialog.getSelectMessageUserRequest();

    // Midnight of 10 March at UTC+1 is 23:00 on 9 March in UTC, whichever comparison the row uses.
    const std::vector<std::string> evening {"2024-03-09 23:00:00"};
    EXPECT_EQ(texts(own.message_creation_date_less_than()), evening);
    EXPECT_EQ(texts(own.message_creation_date_greater_than_or_equal()), evening);
    EXPECT_EQ(texts(own.message_modification_date_equal()), evening);
    EXPECT_EQ(texts(own.message_modification_date_not_equal()), evening);
    EXPECT_EQ(texts(own.message_modification_date_greater_than()), evening);
    EXPECT_EQ(texts(own.message_modification_date_less_than_or_equal()), evening);
    EXPECT_EQ(texts(own.message_modification_date_greater_than_or_equal()), evening);
    // The rows also carry the text "ignored". A date subject must not let it through to the text
    // criteria.
    EXPECT_TRUE(own.message_from_equal().empty());
    EXPECT_TRUE(own.message_body_contains().empty());
    EXPECT_EQ(texts(receivedRequest.message_creation_date_less_than()), evening);
    EXPECT_EQ(texts(receivedRequest.message_modification_date_greater_than_or_equal()), evening);
    EXPECT_EQ(receivedRequest.message_modification_date_less_than_or_equal().size(), 1);
}

TEST(SearchCriteriaLocalClockMidnightGap, ADayWhoseMidnightIsSkippedStartsAfterTheGap)
{
    // 1 October 2023 begins at 01:00 daylight time (UTC-2): 03:00 UTC, as its midnight in
    // standard time would have been. The next day begins at midnight daylight time.
    EXPECT_EQ(documentDates(QDate(2023, 10, 1), 2, 0), std::vector<std::string> {"2023-10-01 03:00:00"});
    // Midnight at UTC-2 is 02:00 UTC, while the day before the change, at UTC-3, gives 03:00.
    EXPECT_EQ(documentDates(QDate(2023, 10, 2), 2, 0), std::vector<std::string> {"2023-10-02 02:00:00"});
    EXPECT_EQ(documentDates(QDate(2023, 9, 30), 2, 0), std::vector<std::string> {"2023-09-30 03:00:00"});
}

// Adds nothing to ServerFixture; the class exists so that the suite's name can carry its zone.
class SearchResultsLocalClockPlusTwo : public ServerFixture
{
};

TEST_F(SearchResultsLocalClockPlusTwo, ResultDatesAreWrittenOnTheLocalClock)
{
    qelt::data::SelectDocumentReply reply;
    qelt::data::Document* dated = reply.add_document();
    dated->set_document_id(1);
    dated->set_document_name("Dated");
    dated->set_document_creation_date("2024-05-01 10:00:00");
    // 23:30 UTC is 01:30 on 2 May two hours further east, and the fraction of a second does not
    // appear in the cell.
    dated->set_document_modification_date("2024-05-01 23:30:00.250000");
    qelt::data::Document* old = reply.add_document();
    old->set_document_id(2);
    old->set_document_name("Moon landing");
    // No modification date is set here, so the last cell is empty for want of a value, unlike the
    // creation date's cell.
    old->set_document_creation_date("1969-07-20 20:17:40");
    // The answer has to be in place before search() sends the request.
    answer(common::opcode::SelectDocument, reply);
    FolderDocumentSearchDialog dialog(projects(), nullptr);

    dialog.search();
    ASSERT_TRUE(settle());

    QTableWidget* results = child<QTableWidget>(&dialog, "resultTableWidget");
    ASSERT_EQ(results->rowCount(), 2);
    // Sorting by name fixes which document is in row 0, whatever order the table had before.
    results->sortItems(0, Qt::AscendingOrder);
    EXPECT_EQ(rowTexts(results, 0), QStringList({"Dated", "2024-05-01 12:00:00", "2024-05-02 01:30:00"}));
    // The local clock cannot write an instant before 1970: the cell stays empty, the row is there.
    EXPECT_EQ(rowTexts(results, 1), QStringList({"Moon landing", "", ""}));
}

} // namespace
