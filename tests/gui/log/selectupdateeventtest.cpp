/*
 * Feeds select, update and session log events with payloads and checks which keys the record
 * carries, or which complaint is expected instead. Small builders serialize protobuf replies and
 * requests in which a field, a row or a whole nested message can be left out. Three case tables
 * pair such payloads with an audit mask and the expected keys, and EventKeysTest runs each table
 * under its own prefix. The plain tests at the end cover a logon with an empty registry, the
 * outcome keys and a very long id list.
 */
#include "auditfixture.h"

#include "gui/log/authenticateuserlogevent.h"
#include "gui/log/operations/selectdocumentlogevent.h"
#include "gui/log/operations/selectfolderlogevent.h"
#include "gui/log/operations/selectmessagelogevent.h"
#include "gui/log/operations/selectuserlogevent.h"
#include "gui/log/terminateusersessionlogevent.h"
#include "gui/log/operations/updatedocumentlogevent.h"
#include "gui/log/operations/updatefolderlogevent.h"
#include "gui/log/operations/updatemessagelogevent.h"

#include "core/lib/registry.h"

#include "selectdocumentreply3.pb.h"
#include "selectfolderreply3.pb.h"
#include "selectmessagereply3.pb.h"
#include "selectuserreply3.pb.h"
#include "updatedocumentrequest3.pb.h"
#include "updatefolderrequest3.pb.h"
#include "updatemessagerequest3.pb.h"

#include <gtest/gtest.h>

#include <climits>

using namespace audit::test;

namespace {

using Keys = std::map<std::string, std::string>;

// Rows of a select reply; an unset id leaves the row without one.
using Ids = std::vector<std::optional<int>>;

// Reply comes first so that a caller can name it while AddRow is deduced. addRow gets the whole
// reply and not a row, because each reply type has its own add function.
template <class Reply, class AddRow> std::string selectReply(const Ids& ids, AddRow addRow)
{
    return serialized<Reply>([&](Reply& reply) {
        for (const std::optional<int>& id : ids)
            addRow(reply, id);
    });
}

// The name is set in each row, so a row without an id still has content and must appear in the
// list, where its id reads as 0.
std::string documents(const Ids& ids)
{
    return selectReply<qelt::data::SelectDocumentReply>(ids, [](auto& r, std::optional<int> id) {
        qelt::data::Document* row = r.add_document();
        row->set_document_name("row");
        if (id)
            row->set_document_id(*id);
    });
}

std::string folders(const Ids& ids)
{
    return selectReply<qelt::data::SelectFolderReply>(ids, [](auto& r, std::optional<int> id) {
        qelt::data::Folder* row = r.add_folder();
        row->set_folder_name("row");
        if (id)
            row->set_folder_id(*id);
    });
}

std::string messages(const Ids& ids)
{
    return selectReply<qelt::data::SelectMessageReply>(ids, [](auto& r, std::optional<int> id) {
        qelt::data::Message* row = r.add_message();
        row->set_message_subject("row");
        if (id)
            row->set_message_id(*id);
        r.add_ckey(1);
    });
}

std::string users(const Ids& ids)
{
    return selectReply<qelt::data::SelectUserReply>(ids, [](auto& r, std::optional<int> id) {
        qelt::data::User* row = r.add_user();
        row->set_user_name("row");
        if (id)
            row->set_user_id(*id);
    });
}

Keys list(const std::string& ids, const std::string& label)
{
    return {{"cs1", ids}, {"cs1Label", label}};
}

// The id list needs only the record bit, as the cases with Plain show. The odd rows trace the rule
// for single ids: unset, -3, INT_MIN, 9 and 9 give "0, -3, -2147483648, 9, 9", so nothing is
// filtered, sorted or merged. A reply without rows expects no list keys, and an empty reply with
// code -1 is still recorded.
std::vector<KeysCase> selectCases()
{
    const RunEvent doc = replyEvent<SelectDocumentLogEvent>(37);
    const RunEvent fol = replyEvent<SelectFolderLogEvent>(40);
    const RunEvent msg = replyEvent<SelectMessageLogEvent>(46);
    const RunEvent usr = replyEvent<SelectUserLogEvent>(50);
    constexpr int Plain = recordBit(1);
    constexpr int All = recordBit(1) | detailBit(1);
    return {
        recorded(
            "Document_ThreeRows", doc, Plain, "", documents({5, 9, 12}), list("5, 9, 12", "documentIdList")),
        recorded("Document_OneRow", doc, All, "", documents({5}), list("5", "documentIdList")),
        recorded("Document_OddRows", doc, Plain, "", documents({std::nullopt, -3, INT_MIN, 9, 9}),
            list("0, -3, -2147483648, 9, 9", "documentIdList")),
        recorded("Document_NoRows", doc, Plain, "", documents({}), {}),
        recorded("Document_TransportFailure", doc, All, "", "", {}, -1),
        refused("Document_Unparsable", doc, Plain, "", Unparsable, "ParseFromString failed!"),
        recorded("Folder_Rows", fol, Plain, "", folders({1, 2}), list("1, 2", "folderIdList")),
        refused("Folder_Unparsable", fol, Plain, "", Unparsable, "ParseFromString failed!"),
        recorded("Message_TwoRows", msg, Plain, "", messages({31, 32}), list("31, 32", "messageIdList")),
        refused("Message_Unparsable", msg, Plain, "", Unparsable, "ParseFromString failed!"),
        recorded("User_Rows", usr, Plain, "", users({5, 6, 7}), list("5, 6, 7", "userIdList")),
        recorded("User_NoRows", usr, Plain, "", users({}), {}, 88),
        refused("User_Unparsable", usr, Plain, "", Unparsable, "ParseFromString failed!"),
    };
}

// std::nullopt leaves a field unset, while an empty string sets it to nothing; the cases need
// both. With present false the request has no document at all and the other arguments are ignored.
std::string document(std::optional<int> id, std::optional<std::string> name,
    std::optional<std::string> description, bool present = true)
{
    return serialized<qelt::data::UpdateDocumentRequest>([&](auto& r) {
        if (!present)
            return;
        // mutable_document() creates the nested message, so the return above has to come first for
        // the document to be absent.
        qelt::data::Document* document = r.mutable_document();
        document->set_document_body("<p>text</p>");
        if (id)
            document->set_document_id(*id);
        if (name)
            document->set_document_name(*name);
        if (description)
            document->set_document_description(*description);
    });
}

std::string folder(std::optional<int> id, std::optional<std::string> name,
    std::optional<std::string> description, bool present = true)
{
    return serialized<qelt::data::UpdateFolderRequest>([&](auto& r) {
        if (!present)
            return;
        qelt::data::Folder* folder = r.mutable_folder();
        // The parent is set in every folder sent, so with neither name nor description the request
        // is a plain move.
        folder->set_folder_parent_id(2);
        if (id)
            folder->set_folder_id(*id);
        if (name)
            folder->set_folder_name(*name);
        if (description)
            folder->set_folder_description(*description);
    });
}

// present tells a request without a message from one whose message lacks an id; the two are
// refused with different texts.
std::string message(std::optional<int> id, std::optional<std::string> subject, bool present = true)
{
    return serialized<qelt::data::UpdateMessageRequest>([&](auto& r) {
        if (!present)
            return;
        qelt::data::Message* message = r.mutable_message();
        message->set_message_folder_id(4);
        if (id)
            message->set_message_id(*id);
        if (subject)
            message->set_message_subject(*subject);
    });
}

// cs1 appears only with the detail bit and holds the name, or the description when the name is
// unset or empty: document(42, "", "Quarterly figures") gives documentDescription. With neither,
// only the id keys remain. The checks before that each have their own text: no nested message, no
// id, and INT_MIN, which counts as the null id. A failed update, such as the one with code 15,
// still carries the same keys.
std::vector<KeysCase> updateCases()
{
    const RunEvent doc = replyEvent<UpdateDocumentLogEvent>(53);
    const RunEvent fol = replyEvent<UpdateFolderLogEvent>(56);
    const RunEvent msg = replyEvent<UpdateMessageLogEvent>(61);
    constexpr int All = recordBit(4) | detailBit(4);
    constexpr int Plain = recordBit(4);
    const Keys docId = {{"cn1", "42"}, {"cn1Label", "documentId"}};
    const Keys folId = {{"cn1", "12"}, {"cn1Label", "folderId"}};
    const Keys msgId = {{"cn1", "8"}, {"cn1Label", "messageId"}};
    // keys is taken by value, so the shared docId, folId and msgId stay unchanged for the next
    // case.
    const auto with = [](Keys keys, const std::string& value, const std::string& label) {
        keys["cs1"] = value;
        keys["cs1Label"] = label;
        return keys;
    };
    return {
        recorded("Document_NameWins", doc, All, document(42, "Plan", "Quarterly figures"), "",
            with(docId, "Plan", "documentName")),
        recorded("Document_EmptyNameGivesDescription", doc, All, document(42, "", "Quarterly figures"), "",
            with(docId, "Quarterly figures", "documentDescription")),
        recorded("Document_AbsentNameGivesDescription", doc, All,
            document(42, std::nullopt, "Quarterly figures"), "",
            with(docId, "Quarterly figures", "documentDescription")),
        recorded("Document_NeitherNameNorDescription", doc, All, document(42, std::nullopt, std::nullopt), "",
            docId),
        recorded("Document_WithoutDetails", doc, Plain, document(42, "Plan", "x"), "", docId),
        recorded("Document_Failed", doc, All, document(42, "Plan", "x"), "",
            with(docId, "Plan", "documentName"), 15),
        refused("Document_DocumentAbsent", doc, All, document(42, "x", "y", false), "", "Bad document!"),
        refused("Document_IdAbsent", doc, All, document(std::nullopt, "x", "y"), "", "Bad document id!"),
        refused("Document_NullId", doc, All, document(INT_MIN, "x", "y"), "", "Invalid document id!"),
        refused("Document_Unparsable", doc, All, Unparsable, "", "ParseFromString failed!"),

        recorded("Folder_NameWins", fol, All, folder(12, "Reports", "Old"), "",
            with(folId, "Reports", "folderName")),
        recorded("Folder_DescriptionWithoutName", fol, All, folder(12, std::nullopt, "Old"), "",
            with(folId, "Old", "folderDescription")),
        recorded("Folder_Move", fol, All, folder(12, std::nullopt, std::nullopt), "", folId),
        recorded("Folder_WithoutDetails", fol, Plain, folder(12, "Reports", "Old"), "", folId),
        refused("Folder_FolderAbsent", fol, All, folder(12, "x", "y", false), "", "Bad folder!"),
        refused("Folder_IdAbsent", fol, All, folder(std::nullopt, "x", "y"), "", "Bad folder id!"),
        refused("Folder_NullId", fol, All, folder(INT_MIN, "x", "y"), "", "Invalid folder id!"),
        refused("Folder_Unparsable", fol, All, Unparsable, "", "ParseFromString failed!"),

        recorded("Message_Subject", msg, All, message(8, "a=b"), "", with(msgId, "a\\=b", "messageSubject")),
        recorded("Message_EmptySubject", msg, All, message(8, ""), "", msgId),
        recorded("Message_WithoutDetails", msg, Plain, message(8, "Hello"), "", msgId),
        recorded("Message_MoveWithoutSubject", msg, All, message(8, std::nullopt), "", msgId),
        refused("Message_MessageAbsent", msg, All, message(8, "x", false), "", "Bad message!"),
        refused("Message_IdAbsent", msg, All, message(std::nullopt, "x"), "", "Bad message id!"),
        refused("Message_NullId", msg, All, message(INT_MIN, "x"), "", "Invalid message id!"),
        refused("Message_NullIdWithoutSubject", msg, All, message(INT_MIN, std::nullopt), "",
            "Invalid message id!"),
        refused("Message_Unparsable", msg, All, Unparsable, "", "ParseFromString failed!"),
    };
}

// The logon is given a few bytes of text as request and reply and still expects a record with no
// added keys. The failures have the detail bit set and expect none either; their reason and text
// are checked in a test of their own below.
std::vector<KeysCase> sessionCases()
{
    const RunEvent logon = replyEvent<AuthenticateUserLogEvent>(3);
    const RunEvent logoff = replyEvent<TerminateUserSessionLogEvent>(4);
    return {
        recorded("Logon_Success", logon, recordBit(4), "\x01\x02 hashes", "encrypted reply", {}),
        recorded("Logon_FailureWithDetails", logon, recordBit(4) | detailBit(4), "", "", {}, 90),
        recorded("Logoff_Success", logoff, recordBit(4), "", "", {}),
        recorded("Logoff_Failure", logoff, recordBit(4) | detailBit(4), "", "", {}, 66),
    };
}

} // namespace

// The tables are built while GoogleTest registers its tests, before a fixture has set anything up,
// so a case may hold data and a function to run but not the result of an event.
INSTANTIATE_TEST_SUITE_P(Select, EventKeysTest, ::testing::ValuesIn(selectCases()), keysCaseName);
// Document_Unparsable stands in this table and in the select table; the prefix keeps the two full
// names apart, while names within one table must be unique.
INSTANTIATE_TEST_SUITE_P(Update, EventKeysTest, ::testing::ValuesIn(updateCases()), keysCaseName);
INSTANTIATE_TEST_SUITE_P(Session, EventKeysTest, ::testing::ValuesIn(sessionCases()), keysCaseName);

TEST_F(AuditTest, RefusedLogonWritesNothingButIsCounted)
{
    // With the registry cleared there is no user whose audits could open the gate, so the failed
    // logon returns an empty string and writes no line. Only the counter shows that it happened.
    Registry::instance()->clear();
    const unsigned int failures = AuthenticateUserLogEvent::getFailureOutcomeCnt();
    EXPECT_EQ(AuthenticateUserLogEvent(3, 1, "", 63, 1, "")(), "");
    EXPECT_TRUE(aceLines().isEmpty());
    EXPECT_EQ(AuthenticateUserLogEvent::getFailureOutcomeCnt(), failures + 1);
}

// The failed logoff runs with the detail bit and shows reason and text; the successful logon has
// neither key but carries the session id.
TEST_F(AuditTest, SessionRecordsCarryOutcomeReasonAndText)
{
    setMask(recordBit(4) | detailBit(4));
    CefRecord record = parseCef(TerminateUserSessionLogEvent(4, 1, "", 66, 1, "")());
    EXPECT_EQ(record.extension["outcome"], "failure");
    EXPECT_EQ(record.extension["reason"], "66");
    EXPECT_EQ(record.extension["msg"], "service bad session id error");

    setMask(recordBit(4));
    record = parseCef(AuthenticateUserLogEvent(3, 1, "", 0, 0, "")());
    EXPECT_EQ(record.extension["outcome"], "success");
    EXPECT_EQ(record.extension["externalId"], std::to_string(SessionId));
    EXPECT_EQ(record.extension.count("reason"), 0u);
    EXPECT_EQ(record.extension.count("msg"), 0u);
}

TEST_F(AuditTest, LongSelectListsEveryRowInTheReturnedRecord)
{
    setMask(recordBit(1));
    Ids ids;
    std::string expected;
    for (int id = 1; id <= 3000; ++id) {
        ids.push_back(id);
        // The separator goes before each id but the first, as in "1, 2, 3". For 3000 ids the list
        // has 10893 digits and 2999 separators of two characters, 16891 characters in all.
        expected += (expected.empty() ? "" : ", ") + std::to_string(id);
    }
    const std::string line = SelectDocumentLogEvent(37, 1, "", 0, 0, documents(ids))();
    // The record handed back (the log pane's text) stays whole; what the system log gets is
    // checked in systemlogtest.cpp.
    EXPECT_EQ(parseCef(line).extension["cs1"], expected);
    EXPECT_EQ(parseCef(line).extension["outcome"], "success");
    ASSERT_EQ(aceLines().size(), 1);
}
