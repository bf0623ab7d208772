// The message search: the two requests built from one criteria table, the owned and the received
// messages listed one after the other, each half standing alone when the other fails, and the
// messages handed back when the dialog is closed with Open.

#include "gui/pickers/messagesearchdialog.h"

#include "gui/itemdata.h"
#include "gui/pickers/searchtableview.h"

#include "pickerstestsupport.h"
#include "support/settle.h"
#include "support/logcapture.h"
#include "support/modaldriver.h"
#include "support/server/replygate.h"

#include "network/messagedispatcher.h"

#include "opcode.h"
#include "sqlstate.h"
#include "selectmessagereply3.pb.h"
#include "selectmessageuserreply3.pb.h"

#include <QAbstractItemModel>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <vector>

using namespace talvessa::test;
using qelt::data::SelectMessageRequest;
using qelt::data::SelectMessageUserRequest;

namespace {

// The folder and the user have different ids, so a request that mixed them up would differ in its
// bytes and fail the payload comparison.
constexpr int MessageFolderId = 12;
constexpr int SearchingUserId = 3;

// Builds a record whose two dates are the same in every call, so listed messages differ only by
// id, subject and sender. The last name comes before the first name in the parameters.
qelt::data::Message message(int id, const std::string& subject, const std::string& last,
    const std::string& first, const std::string& middle = std::string())
{
    qelt::data::Message record;
    record.set_message_id(id);
    record.set_message_subject(subject);
    record.set_message_creation_date("2024-03-01 08:00:00");
    record.set_message_modification_date("2024-03-02 09:30:00");
    qelt::data::User* sender = record.mutable_message_sender();
    sender->set_user_last_name(last);
    sender->set_user_first_name(first);
    // An absent middle name leaves the field unset instead of storing an empty string, as a record
    // without one would arrive.
    if (!middle.empty())
        sender->set_user_middle_name(middle);
    return record;
}

// Each test gets a logged-on session, a server scripted with five messages and a fresh dialog.
// Tests drive the dialog through its named child widgets, wait with settle(), then compare the
// table with what the server recorded.
class MessageSearchDialogTest : public ServerFixture
{
protected:
    void SetUp() override
    {
        // The base logs on and then clears the recorded requests, so a test starts counting from
        // its own first search.
        ServerFixture::SetUp();
        answerBoth();
    }

    // Two messages of the user's own, three received ones.
    void answerBoth()
    {
        qelt::data::SelectMessageReply own;
        *own.add_message() = message(1, "Budget", "Doe", "John");
        *own.add_message() = message(2, "Agenda", "Doe", "John");
        answer(common::opcode::SelectMessage, own);
        // The ids run on from the owned ones, 3 to 5 after 1 and 2, so an id alone tells which
        // half a listed row came from.
        qelt::data::SelectMessageUserReply receivedMessages;
        *receivedMessages.add_message() = message(3, "Minutes", "Smith", "Ann", "Marie");
        *receivedMessages.add_message() = message(4, "Holidays", "Jones", "Bob");
        *receivedMessages.add_message() = message(5, "Anonymous", "", "");
        // Index 2 is message 5. message() has given it a sender with empty names; clearing it
        // makes the sender absent altogether, the case in which the table must show a blank name.
        receivedMessages.mutable_message(2)->clear_message_sender();
        answer(common::opcode::SelectMessageUser, receivedMessages);
    }

    QTableWidget* results() const { return child<QTableWidget>(m_dialog.get(), "resultTableWidget"); }
    SearchTableView* criteria() const { return child<SearchTableView>(m_dialog.get(), "criteriaTableView"); }
    QPushButton* button(QDialogButtonBox::StandardButton which) const
    {
        return child<QDialogButtonBox>(m_dialog.get(), "buttonBox")->button(which);
    }
    // The payloads of both requests as the server received them.
    std::pair<std::string, std::string> sentPayloads() const
    {
        // A payload stays empty when no request of its kind arrived, and a later request of the
        // same kind replaces an earlier one. Tests that search more than once need clearRequests()
        // to be sure which search they see.
        std::string own;
        std::string receivedPayload;
        for (const ServerRequest& request : m_server.requests()) {
            if (request.majorOpcode == common::opcode::SelectMessage)
                own = request.payload;
            if (request.majorOpcode == common::opcode::SelectMessageUser)
                receivedPayload = request.payload;
        }
        return {own, receivedPayload};
    }
    // The opcodes the server took, in whatever order the requests reached it.
    std::multiset<int> receivedOpcodeSet() const
    {
        const std::vector<int> opcodes = receivedOpcodes();
        // A multiset drops the order but keeps the count, so a request sent twice still fails a
        // comparison.
        return std::multiset<int>(opcodes.begin(), opcodes.end());
    }
    // Reads the ids from the records stored in column 0, so the result doesn't depend on sorting.
    // Duplicate rows collapse in the set; compare rowCount() as well where a repeated row matters.
    std::set<int> resultIds() const
    {
        std::set<int> ids;
        for (int row = 0; row < results()->rowCount(); ++row)
            ids.insert(results()->item(row, 0)->data(MessageRole).value<qelt::data::Message>().message_id());
        return ids;
    }

    // Built with the fixture, before SetUp() logs on, so constructing the dialog must not need a
    // session. As a member of the derived class it is destroyed before the server in the base, but
    // after TearDown() has reset the session.
    std::unique_ptr<MessageSearchDialog> m_dialog
        = std::make_unique<MessageSearchDialog>(MessageFolderId, SearchingUserId, nullptr);
};

// Checks the dialog before any search; its Ok button is disabled because no row is selected.
TEST_F(MessageSearchDialogTest, TheDialogHasItsCaptionAndFourColumns)
{
    EXPECT_EQ(m_dialog->windowTitle(), "Search for Messages");
    ASSERT_EQ(results()->columnCount(), 4);
    EXPECT_EQ(results()->horizontalHeaderItem(0)->text(), "Message From");
    EXPECT_EQ(results()->horizontalHeaderItem(1)->text(), "Message Subject");
    EXPECT_EQ(results()->horizontalHeaderItem(2)->text(), "Creation Date");
    EXPECT_EQ(results()->horizontalHeaderItem(3)->text(), "Modification Date");
    EXPECT_FALSE(button(QDialogButtonBox::Ok)->isEnabled());
}

TEST_F(MessageSearchDialogTest, AnUntouchedSearchSendsTheFolderTheUserAndTheOperatorOnly)
{
    // Apply is the button that starts the search. Nothing has been entered, so the criteria table
    // contributes no field to either request.
    button(QDialogButtonBox::Apply)->click();
    settle();

    // The two halves go together: the server takes them in whatever order they reach it.
    EXPECT_EQ(receivedOpcodeSet(),
        (std::multiset<int> {common::opcode::SelectMessage, common::opcode::SelectMessageUser}));
    const auto [own, receivedPayload] = sentPayloads();
    // Each field is a two-byte tag and a zigzag value: E0 3F is field 1020 with 06 for user 3, B0
    // 40 is field 1030 with 18 for folder 12, and F0 42 is field 1070 with 00 for AND. The length
    // 9 is passed because the last byte is zero and would otherwise end the string early.
    EXPECT_EQ(own, std::string("\xE0\x3F\x06\xB0\x40\x18\xF0\x42\x00", 9));
    // The received half numbers its fields differently: the user is field 1010 (90 3F) and the
    // operator 1040 (80 41), while the folder keeps 1030.
    EXPECT_EQ(receivedPayload, std::string("\x90\x3F\x06\xB0\x40\x18\x80\x41\x00", 9));
    // Two owned and three received messages.
    EXPECT_EQ(results()->rowCount(), 5);
}

TEST_F(MessageSearchDialogTest, AnyOfTheFollowingSetsTheOrOperatorInBothRequests)
{
    // The requests are read straight from the dialog, so this test sends nothing.
    child<QRadioButton>(m_dialog.get(), "anyRadioButton")->click();
    EXPECT_EQ(m_dialog->getSelectMessageRequest().logical_operator(), SelectMessageRequest::LOGICAL_OR);
    EXPECT_EQ(
        m_dialog->getSelectMessageUserRequest().logical_operator(), SelectMessageUserRequest::LOGICAL_OR);

    child<QRadioButton>(m_dialog.get(), "allRadioButton")->click();
    const SelectMessageRequest own = m_dialog->getSelectMessageRequest();
    // AND has the value 0, so reading the operator alone can't tell a set field from an unset one.
    // Its presence is checked too, since the operator must be sent even when it is the default.
    EXPECT_TRUE(own.has_logical_operator());
    EXPECT_EQ(own.logical_operator(), SelectMessageRequest::LOGICAL_AND);
    EXPECT_TRUE(m_dialog->getSelectMessageUserRequest().has_logical_operator());
}

TEST_F(MessageSearchDialogTest, CriteriaGoToTheSameFieldsOfBothRequests)
{
    // The numbers are row, subject and predicate. Subject 0 is the sender, 1 the message subject
    // and 2 the content; predicates 0 to 3 are equal, not equal, like and not like. Row 1 with 1
    // and 2 therefore ends up in message_subject_like, while content with predicate 0 means
    // contains.
    enterCriterion(criteria(), 0, 0, 0, QStringLiteral("ab"));
    enterCriterion(criteria(), 1, 1, 2, QStringLiteral("Budget%"));
    enterCriterion(criteria(), 2, 1, 3, QStringLiteral("Draft%"));
    enterCriterion(criteria(), 3, 2, 0, QStringLiteral("quarterly figures"));
    enterCriterion(criteria(), 4, 0, 2, QStringLiteral("Sm%"));
    enterCriterion(criteria(), 5, 0, 1, QString()); // empty: dropped

    const SelectMessageRequest own = m_dialog->getSelectMessageRequest();
    const SelectMessageUserRequest receivedRequest = m_dialog->getSelectMessageUserRequest();

    EXPECT_EQ(texts(own.message_from_equal()), std::vector<std::string> {"ab"});
    EXPECT_EQ(texts(own.message_from_like()), std::vector<std::string> {"Sm%"});
    // Row 5 asked for "not equal" with an empty text. Were it not dropped, this list would hold
    // one empty string.
    EXPECT_TRUE(own.message_from_not_equal().empty());
    EXPECT_EQ(texts(own.message_subject_like()), std::vector<std::string> {"Budget%"});
    EXPECT_EQ(texts(own.message_subject_not_like()), std::vector<std::string> {"Draft%"});
    EXPECT_EQ(texts(own.message_body_contains()), std::vector<std::string> {"quarterly figures"});
    // The received half is compared with the owned one, whose values were checked above, so both
    // must be filled from the same rows.
    EXPECT_EQ(texts(receivedRequest.message_from_equal()), texts(own.message_from_equal()));
    EXPECT_EQ(texts(receivedRequest.message_from_like()), texts(own.message_from_like()));
    EXPECT_EQ(texts(receivedRequest.message_subject_like()), texts(own.message_subject_like()));
    EXPECT_EQ(texts(receivedRequest.message_subject_not_like()), texts(own.message_subject_not_like()));
    EXPECT_EQ(texts(receivedRequest.message_body_contains()), texts(own.message_body_contains()));
    // These fields have no row in the criteria table, so a search must leave them unset.
    EXPECT_FALSE(own.has_message_id());
    EXPECT_FALSE(own.has_sys_period());
    EXPECT_TRUE(receivedRequest.exclude_user_id().empty());
    EXPECT_FALSE(receivedRequest.exclude_session_user_id());

    // A sender "ab" is field 1080 in the one request and 1100 in the other.
    SelectMessageRequest ownOnly;
    *ownOnly.add_message_from_equal() = "ab";
    // C2 43 is the tag of field 1080 with a length-delimited value, and 02 is the length of "ab".
    // The literal is split because a and b are hex digits, which the escape \x02 would otherwise
    // swallow.
    EXPECT_EQ(ownOnly.SerializeAsString(),
        std::string("\xC2\x43\x02"
                    "ab",
            5));
    SelectMessageUserRequest receivedOnly;
    *receivedOnly.add_message_from_equal() = "ab";
    // Here the tag E2 44 gives field 1100, so the same criterion can't be sent by copying the
    // bytes of one request into the other.
    EXPECT_EQ(receivedOnly.SerializeAsString(),
        std::string("\xE2\x44\x02"
                    "ab",
            5));
}

TEST_F(MessageSearchDialogTest, TextsAreCutToTheirByteLimits)
{
    // The limits are 64 bytes for a sender, 256 for a subject and 2000 for content. The two-byte
    // case shows that UTF-8 bytes count, not letters: 129 letters are fewer than 256 but take 258
    // bytes, so one letter goes and 128 remain.
    const struct
    {
        const char* name;
        int subject;
        QString text;
        std::string expected;
    } cases[] = {
        {"70 letters of a sender", 0, QString(70, 'f'), std::string(64, 'f')},
        {"300 letters of a subject", 1, QString(300, 's'), std::string(256, 's')},
        {"129 two-byte letters of a subject", 1, QString(129, QChar(0x00FC)),
            QString(128, QChar(0x00FC)).toStdString()},
        {"2500 letters of content", 2, QString(2500, 'c'), std::string(2000, 'c')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Row 0 is overwritten for each case, so each request carries a single criterion. The date
        // is valid but has no effect on these text subjects.
        storeCriterion(criteria(), 0, c.subject, 0, c.text, QDate(2024, 1, 1));
        const SelectMessageRequest own = m_dialog->getSelectMessageRequest();
        const SelectMessageUserRequest receivedRequest = m_dialog->getSelectMessageUserRequest();
        const std::vector<std::string> expected {c.expected};
        switch (c.subject) {
        case 0:
            EXPECT_EQ(texts(own.message_from_equal()), expected);
            EXPECT_EQ(texts(receivedRequest.message_from_equal()), expected);
            break;
        case 1:
            EXPECT_EQ(texts(own.message_subject_equal()), expected);
            EXPECT_EQ(texts(receivedRequest.message_subject_equal()), expected);
            break;
        default:
            EXPECT_EQ(texts(own.message_body_contains()), expected);
            EXPECT_EQ(texts(receivedRequest.message_body_contains()), expected);
            break;
        }
    }
}

TEST_F(MessageSearchDialogTest, RowsThatCannotBeCriteriaAreSkipped)
{
    // Each row breaks one thing. Here the content subject is paired with predicate 1, though only
    // predicate 0 exists for it.
    storeCriterion(
        criteria(), 0, 2, 1, QStringLiteral("content"), QDate(2024, 1, 1)); // content without "contains"
    // Subject 5 lies beyond the subjects, which end at 4; the predicate and the text would be
    // valid.
    storeCriterion(criteria(), 1, 5, 0, QStringLiteral("subject 5"), QDate(2024, 1, 1));
    // Text predicates end at 3, so 4 is one too many.
    storeCriterion(criteria(), 2, 1, 4, QStringLiteral("fifth text predicate"), QDate(2024, 1, 1));
    // Rows 3 and 4 use the date subjects: this one has a valid date but predicate 6, the next has
    // predicate 0 but no date.
    storeCriterion(criteria(), 3, 3, 6, QString(), QDate(2024, 1, 1));
    storeCriterion(criteria(), 4, 4, 0, QString(), QDate());

    SelectMessageRequest expected;
    expected.set_message_folder_id(MessageFolderId);
    expected.set_message_user_id(SearchingUserId);
    expected.set_logical_operator(SelectMessageRequest::LOGICAL_AND);
    // Comparing the serialized bytes catches any extra field, whichever criterion list a bad row
    // might have slipped into.
    EXPECT_EQ(m_dialog->getSelectMessageRequest().SerializeAsString(), expected.SerializeAsString());
}

TEST_F(MessageSearchDialogTest, OwnAndReceivedMessagesAreListedTogetherWithTheirRecords)
{
    m_dialog->search();
    settle();

    ASSERT_EQ(results()->rowCount(), 5);
    EXPECT_EQ(resultIds(), (std::set<int> {1, 2, 3, 4, 5}));
    // Sorting by subject mixes the two halves and gives fixed row numbers. It also moves the rows
    // after they were filled, so the checks below show that each record travels with its row.
    results()->sortItems(1, Qt::AscendingOrder);
    const QStringList expected[] = {
        {"Doe, John", "Agenda"},
        {"", "Anonymous"},
        {"Doe, John", "Budget"},
        {"Jones, Bob", "Holidays"},
        {"Smith, Ann Marie", "Minutes"},
    };
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        // Only the sender and the subject are compared; mid(0, 2) leaves out the two dates. A
        // sender reads "last, first middle", and the message without one has an empty cell.
        EXPECT_EQ(rowTexts(results(), row).mid(0, 2), expected[row]);
        const auto record = results()->item(row, 0)->data(MessageRole).value<qelt::data::Message>();
        EXPECT_EQ(record.message_subject(), expected[row].at(1).toStdString());
        // The record is stored in column 0 alone, so code that needs it must go to that column,
        // whichever cell it starts from.
        EXPECT_FALSE(results()->item(row, 1)->data(MessageRole).isValid());
    }
}

TEST_F(MessageSearchDialogTest, EachHalfStandsAloneWhenTheOtherFails)
{
    const struct
    {
        const char* name;
        std::function<void()> breakIt;
        std::set<int> expected;
        std::multiset<int> opcodes;
        QString logged; // a fragment of what the failed exchange logs
        QString reason; // told once, of the first half that failed
    } cases[] = {
        {"own messages cut off after a few bytes",
            [this] {
                m_server.setFrameHook([](ReplyFrame& frame) {
                    if (frame.header[5] == common::opcode::SelectMessage)
                        frame.cutAfter = 10;
                });
            },
            {3, 4, 5}, {common::opcode::SelectMessage, common::opcode::SelectMessageUser}, "receiveHeader",
            "No reply was received from the server."},
        {"received messages unparsable",
            [this] {
                // These two bytes form the tag of a length-delimited field 17 with nothing after
                // it, so parsing stops in the middle of a field although the reply itself is
                // marked ok.
                m_server.setHandler(common::opcode::SelectMessageUser,
                    [](const ServerRequest&) { return ServerReply::ok(std::string("\x8a\x01", 2)); });
            },
            {1, 2}, {common::opcode::SelectMessage, common::opcode::SelectMessageUser}, QString(),
            "The server's reply could not be read."},
        {"received messages refused",
            [this] {
                m_server.refuseNext(common::opcode::SelectMessageUser, *common::sqlstate::pack("42501"));
            },
            {1, 2}, {common::opcode::SelectMessage, common::opcode::SelectMessageUser}, QString(),
            "You are not allowed to do this."},
        {"server gone", [] { MessageDispatcher::setServerPort(TestServer::unusedPort()); }, {}, {}, QString(),
            "No reply was received from the server."},
    };
    // Every case first undoes the one before: the handlers, the frame hook and the server port.
    // The plain search then fills all five rows, so a smaller result afterwards proves that old
    // rows were removed and not merely that nothing was added.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answerBoth();
        m_server.setFrameHook(nullptr);
        m_server.useForDispatcher();
        m_dialog->search();
        settle();
        ASSERT_EQ(results()->rowCount(), 5);
        c.breakIt();
        // Forgets the plain search, so the opcodes compared below belong to the failing one.
        m_server.clearRequests();
        LogCapture log;
        ModalDriver driver;
        // Scripted before the search, since the message box needs an answer while settle() is
        // still waiting.
        driver.next().press(QDialogButtonBox::Ok);

        m_dialog->search();
        settle();

        EXPECT_TRUE(driver.verify());
        // One box only, even when the server is gone and both halves fail.
        ASSERT_EQ(driver.seen().size(), 1u);
        EXPECT_EQ(driver.seen()[0].text, QStringLiteral("The search could not be made."));
        EXPECT_EQ(driver.seen()[0].informativeText, c.reason);

        if (!c.logged.isEmpty()) {
            EXPECT_TRUE(log.contains(c.logged)) << log.aceTexts().join('\n').toStdString();
        }
        EXPECT_EQ(resultIds(), c.expected);
        EXPECT_EQ(receivedOpcodeSet(), c.opcodes);
    }
}

// The two halves are at the server together and the received messages' reply leaves first; the
// owned messages are still put in the table first, each half in its reply's order.
TEST_F(MessageSearchDialogTest, RepliesInTheOppositeOrderAreAppliedInTheOrderAsked)
{
    // The first exchange after the logon goes alone; once the server kept the session id, the
    // exchanges go together.
    m_dialog->search();
    ASSERT_TRUE(settle());
    // Holds back the owned messages' reply until the received ones' reply reaches the hook. That
    // can happen only if both requests are under way at once; sent one after the other, the second
    // would never come to open the gate.
    ReplyGate receivedLeft;
    // Keeps what hold() returned, which the test requires to be true. It is atomic because the
    // hook may write it from another thread.
    std::atomic<bool> together {false};
    m_server.setFrameHook([&receivedLeft, &together](ReplyFrame& frame) {
        if (frame.header[5] == common::opcode::SelectMessage)
            together = receivedLeft.hold();
        else
            receivedLeft.open();
    });
    // Collects the ids in the order the rows are written. It is connected after the first search,
    // so only the second one is recorded.
    std::vector<int> applied;
    QObject::connect(results()->model(), &QAbstractItemModel::dataChanged,
        [this, &applied](const QModelIndex& topLeft) {
            // Only a change to column 0 that leaves a record there counts, so the other cells of a
            // row add nothing.
            const QVariant record = topLeft.siblingAtColumn(0).data(MessageRole);
            if (topLeft.column() == 0 && record.isValid())
                applied.push_back(record.value<qelt::data::Message>().message_id());
        });

    m_dialog->search();
    ASSERT_TRUE(settle());
    // The hook refers to local variables of this test, so it is removed before they go out of
    // scope.
    m_server.setFrameHook(nullptr);

    EXPECT_TRUE(together);
    // Checks the order of writing, which the set of ids below can't show.
    EXPECT_EQ(applied, (std::vector<int> {1, 2, 3, 4, 5}));
    EXPECT_EQ(resultIds(), (std::set<int> {1, 2, 3, 4, 5}));
}

TEST_F(MessageSearchDialogTest, OpenHandsBackTheMessagesOfTheSelectedRows)
{
    ModalDriver driver;
    // The steps are queued first because exec() blocks until the dialog closes. Open must stay
    // disabled after the results arrive, until rows are selected.
    driver.next()
        .run([this](QWidget*) { EXPECT_FALSE(button(QDialogButtonBox::Ok)->isEnabled()); }, "Open disabled")
        .press("Search")
        .run([](QWidget*) { ASSERT_TRUE(settle()); }, "results came")
        .run(
            [this](QWidget*) {
                EXPECT_FALSE(button(QDialogButtonBox::Ok)->isEnabled());
                results()->sortItems(1, Qt::AscendingOrder);
                // After sorting by subject, row 0 is Agenda and row 4 is Minutes: one owned and
                // one received message. Plain clicks without a modifier key add up to a selection
                // of both.
                clickResultRow(results(), 0);
                clickResultRow(results(), 4);
            },
            "select Agenda and Minutes")
        .press(QDialogButtonBox::Ok);

    EXPECT_EQ(m_dialog->exec(), QDialog::Accepted);

    EXPECT_TRUE(driver.verify());
    const qelt::data::Messages chosen = m_dialog->selectedMessages();
    ASSERT_EQ(chosen.message_size(), 2);
    // Compared as a set, so the order in which the selected messages are handed back is left open.
    EXPECT_EQ(
        (std::set<std::string> {chosen.message(0).message_subject(), chosen.message(1).message_subject()}),
        (std::set<std::string> {"Agenda", "Minutes"}));
}

TEST_F(MessageSearchDialogTest, ASearchClearsTheSelectionAndResetClearsEverythingButTheChoice)
{
    // Shown because the rows are selected with real mouse clicks in the table's viewport.
    m_dialog->show();
    m_dialog->search();
    settle();
    clickResultRow(results(), 1);
    // Without this check, the disabled button after the second search would prove nothing.
    ASSERT_TRUE(button(QDialogButtonBox::Ok)->isEnabled());
    m_dialog->search();
    settle();
    EXPECT_FALSE(button(QDialogButtonBox::Ok)->isEnabled());

    // Two filled rows make it visible that Reset removes the extra row and empties the one that
    // stays.
    enterCriterion(criteria(), 0, 1, 0, QStringLiteral("x"));
    enterCriterion(criteria(), 1, 1, 0, QStringLiteral("y"));
    child<QRadioButton>(m_dialog.get(), "anyRadioButton")->click();
    button(QDialogButtonBox::Reset)->click();
    settle();

    ASSERT_EQ(criteria()->getStandardItemModel()->rowCount(), 1);
    EXPECT_FALSE(criteria()->getStandardItemModel()->index(0, 0).data(SearchTableView::TextRole).isValid());
    EXPECT_EQ(results()->rowCount(), 0);
    // The choice between all and any survives Reset, unlike the criteria and the results.
    EXPECT_TRUE(child<QRadioButton>(m_dialog.get(), "anyRadioButton")->isChecked());
}

} // namespace
