// Byte-exact encodings of the schema: the server decodes exactly these bytes, so every vector
// here is part of the wire contract. Each case is encoded, compared byte for byte, parsed back
// and compared field by field (presence included), and encoded again.

#include "schemapool.h"

#include "authenticateuserreply3.pb.h"
#include "authenticateuserrequest3.pb.h"
#include "deletedocumentrequest3.pb.h"
#include "deletefolderreply3.pb.h"
#include "deletemessagerequest3.pb.h"
#include "deleteusergroupuserrequest3.pb.h"
#include "document3.pb.h"
#include "documentkey3.pb.h"
#include "insertdocumentkeyreply3.pb.h"
#include "insertdocumentreply3.pb.h"
#include "insertfolderkeyreply3.pb.h"
#include "insertmessagedocumentreply3.pb.h"
#include "insertmessageuserreply3.pb.h"
#include "insertusergroupuserreply3.pb.h"
#include "logeventcopydocumenttoclipboardrequest3.pb.h"
#include "message3.pb.h"
#include "openfolderkeyrequest3.pb.h"
#include "selectdocumentkeyrequest3.pb.h"
#include "selectdocumentrequest3.pb.h"
#include "selectfolderkeyrequest3.pb.h"
#include "selectfolderrequest3.pb.h"
#include "selectmessagerequest3.pb.h"
#include "selectmessageuserrequest3.pb.h"
#include "selectusergroupuserrequest3.pb.h"
#include "selectuserrequest3.pb.h"
#include "sqldiagrec3.pb.h"
#include "sqlstate.h"
#include "sysperiod3.pb.h"
#include "updatedocumentrequest3.pb.h"

#include <google/protobuf/util/message_differencer.h>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace {

namespace qd = qelt::data;
using talvessa::test::bytesFromHex;
using talvessa::test::hexFromBytes;

using Builder = std::function<std::unique_ptr<google::protobuf::Message>()>;

// One row of the table: how to build a message and the bytes it must produce. The message itself
// is not stored, so the table can be copied and is cheap to set up before the tests run.
struct GoldenCase
{
    // Becomes part of the test's name, so it must be unique in the table and consist of characters
    // the test framework accepts there: letters and digits, no blanks.
    const char* name;
    Builder build;
    // A std::string because the encodings contain zero bytes, at which a C string would end.
    std::string bytes;
};

// The test framework finds this by argument-dependent lookup, so it must stay in the namespace of
// GoldenCase. Without it, a failing case would be printed as a dump of the struct's raw bytes.
void PrintTo(const GoldenCase& golden, std::ostream* out)
{
    *out << golden.name;
}

// Schema is named by the caller, and Fill is deduced from the lambda. The result hides the
// concrete message type, which lets one table hold cases for many schemas.
template <class Schema, class Fill> Builder make(Fill fill)
{
    // The lambda is captured by copy since the builder outlives this call. It creates a new
    // message at each call, so no state passes from one run to another.
    return [fill]() -> std::unique_ptr<google::protobuf::Message> {
        auto message = std::make_unique<Schema>();
        fill(*message);
        return message;
    };
}

// The logon request with three 256-byte ciphertexts, the size that 2048-bit RSA keys give.
std::string logonRequestBytes()
{
    // 256 as a varint: the low seven bits are 0 with the continuation bit set (80), then 256 / 128
    // = 2 (02). The same two bytes serve as the length prefix of a ciphertext and as the value of
    // its length field. That field is not zigzag encoded, which would give 512, or 80 04.
    const std::string length256 = bytesFromHex("80 02");
    return bytesFromHex("C2 3E") + length256 + std::string(256, '\x11') + bytesFromHex("90 3F") + length256
        + bytesFromHex("E2 3F") + length256 + std::string(256, '\x22') + bytesFromHex("B0 40") + length256
        + bytesFromHex("82 41") + length256 + std::string(256, '\x33') + bytesFromHex("D0 41") + length256;
}

// A two-byte tag holds the field number times 8 plus the wire type, low seven bits first: C0 3E is
// 64 + 62 * 128 = 8000, so field 1000 with type 0 (varint), and C2 3E is the same field with type
// 2 (length-delimited). Signed numbers are zigzag encoded: 5 becomes 10 (0A), 0 stays 00, and
// INT_MIN becomes 4294967295 (FF FF FF FF 0F).
const GoldenCase kCases[] = {
    // Records: every field is present by its oneof, whatever its value.
    {"DocumentIdFive", make<qd::Document>([](qd::Document& d) { d.set_document_id(5); }),
        bytesFromHex("C0 3E 0A")},
    {"DocumentIdZero", make<qd::Document>([](qd::Document& d) { d.set_document_id(0); }),
        bytesFromHex("C0 3E 00")},
    {"DocumentIdNull", make<qd::Document>([](qd::Document& d) { d.set_document_id(INT_MIN); }),
        bytesFromHex("C0 3E FF FF FF FF 0F")},
    {"DocumentNothingSet", make<qd::Document>([](qd::Document&) {}), std::string()},
    {"DocumentKeyEmptyDescriptor",
        make<qd::DocumentKey>([](qd::DocumentKey& k) { k.mutable_document_key_security_descriptor(); }),
        bytesFromHex("F2 42 00")},
    {"SysPeriodEmptyFrom", make<qd::SysPeriod>([](qd::SysPeriod& p) { p.set_from(""); }),
        bytesFromHex("C2 3E 00")},
    {"SysPeriodFromOnly", make<qd::SysPeriod>([](qd::SysPeriod& p) { p.set_from("1400-01-01 00:00:00"); }),
        bytesFromHex("C2 3E 13") + "1400-01-01 00:00:00"},
    {"MessageRootParent", make<qd::Message>([](qd::Message& m) {
         // One above the value used for a null id, and it must stay distinct on the wire: zigzag
         // turns it into 4294967293, so the first byte is FD where INT_MIN has FF.
         m.set_message_parent_id(INT_MIN + 1);
         m.set_message_parent_relation(qd::Message::PARENT_RELATION_NONE);
     }),
        bytesFromHex("B0 40 FD FF FF FF 0F 80 41 00")},
    {"MessageRecipientBetweenSenderAndFlag", make<qd::Message>([](qd::Message& m) {
         // Set in the opposite order to the expected bytes: the fields are written by number,
         // 1130, 1135 and then 1140 for the flag. The two empty submessages still take a tag and a
         // zero length.
         m.set_message_user_is_recipient(true);
         m.mutable_message_recipient();
         m.mutable_message_sender();
     }),
        bytesFromHex("D2 46 00 FA 46 00 A0 47 01")},

    // The diagnostic record: plain fields, written only when not zero or empty.
    {"SqlDiagRecUniqueViolation",
        make<qd::SQLDiagRec>([](qd::SQLDiagRec& r) { r.set_sqlc(common::sqlstate::UniqueViolation); }),
        bytesFromHex("C0 3E 84 C3 82 50")},
    {"SqlDiagRecForeignKeyViolation",
        make<qd::SQLDiagRec>([](qd::SQLDiagRec& r) { r.set_sqlc(common::sqlstate::ForeignKeyViolation); }),
        bytesFromHex("C0 3E 84 C3 82 30")},
    {"SqlDiagRecSuccess", make<qd::SQLDiagRec>([](qd::SQLDiagRec& r) {
         // Assigning a default to a plain field leaves no trace, so this equals a record that was
         // never touched. Compare DocumentIdZero, where the zero is written.
         r.set_sqlc(common::sqlstate::Success);
         r.set_sqls("");
         r.set_sqlm("");
     }),
        std::string()},
    {"SqlDiagRecChainText", make<qd::SQLDiagRec>([](qd::SQLDiagRec& r) { r.set_sqls("23504"); }),
        bytesFromHex("92 3F 05 32 33 35 30 34")},

    // Deletes.
    {"DeleteDocumentRequestWithoutName", make<qd::DeleteDocumentRequest>([](qd::DeleteDocumentRequest& r) {
         // The empty name still appears as 92 3F 00, field 1010 with length 0, so a receiver can
         // tell an empty name from one that was not given.
         r.set_document_id(7);
         r.set_document_name("");
     }),
        bytesFromHex("C0 3E 0E 92 3F 00")},
    {"DeleteMessageRequest", make<qd::DeleteMessageRequest>([](qd::DeleteMessageRequest& r) {
         // Id 3 becomes 06; the subject follows as field 1020 with its length 3 and the letters 61
         // 62 63.
         r.set_message_id(3);
         r.set_message_subject("abc");
     }),
        bytesFromHex("C0 3E 06 E2 3F 03 61 62 63")},
    {"DeleteUserGroupUserRequest",
        make<qd::DeleteUserGroupUserRequest>([](qd::DeleteUserGroupUserRequest& r) {
            // Both ids are zigzag values: 2 is written as 04 in field 1000, and 9 as 18 (12 in
            // hex) in field 1010.
            r.set_user_group_user_user_group_group_id(2);
            r.set_user_group_user_user_id(9);
        }),
        bytesFromHex("C0 3E 04 90 3F 12")},
    {"DeleteFolderReplyDeleted",
        make<qd::DeleteFolderReply>([](qd::DeleteFolderReply& r) { r.set_return_code(1); }),
        bytesFromHex("90 3F 02")},
    {"DeleteFolderReplyNotEmpty", make<qd::DeleteFolderReply>([](qd::DeleteFolderReply& r) {
         // The record is nested as field 1000 of the reply with length 6, and its content is the
         // same six bytes as in SqlDiagRecForeignKeyViolation. No return code is set, so none is
         // written.
         r.mutable_sql_diag_rec()->set_sqlc(common::sqlstate::ForeignKeyViolation);
     }),
        bytesFromHex("C2 3E 06 C0 3E 84 C3 82 30")},
    {"DeleteFolderReplyCkey", make<qd::DeleteFolderReply>([](qd::DeleteFolderReply& r) {
         // Repeated numbers are packed under one tag with a length in bytes: 02, then 1 as 02 and
         // -1 as 01. Unpacked output would repeat the tag for each number.
         r.add_ckey(1);
         r.add_ckey(-1);
     }),
        bytesFromHex("E2 3F 02 02 01")},

    // Inserts: the replies without a new id of their own number their fields differently.
    {"InsertDocumentKeyReply",
        make<qd::InsertDocumentKeyReply>([](qd::InsertDocumentKeyReply& r) { r.set_return_code(1); }),
        bytesFromHex("E0 3F 02")},
    {"InsertFolderKeyReply",
        make<qd::InsertFolderKeyReply>([](qd::InsertFolderKeyReply& r) { r.set_return_code(1); }),
        bytesFromHex("90 3F 02")},
    {"InsertMessageDocumentReply",
        make<qd::InsertMessageDocumentReply>([](qd::InsertMessageDocumentReply& r) { r.set_return_code(1); }),
        bytesFromHex("90 3F 02")},
    {"InsertUserGroupUserReply",
        make<qd::InsertUserGroupUserReply>([](qd::InsertUserGroupUserReply& r) { r.set_return_code(1); }),
        bytesFromHex("90 3F 02")},
    {"InsertMessageUserReply",
        make<qd::InsertMessageUserReply>([](qd::InsertMessageUserReply& r) { r.set_return_code(1); }),
        bytesFromHex("90 3F 02")},
    {"InsertDocumentReplyNewId", make<qd::InsertDocumentReply>([](qd::InsertDocumentReply& r) {
         // The new id takes field 1010 here, the number that several replies above use for the
         // return code, which moves to 1020. Mixing up two reply types would therefore read an id
         // as a return code.
         r.set_document_id(7);
         r.set_return_code(1);
     }),
        bytesFromHex("90 3F 0E E0 3F 02")},
    {"InsertDocumentReplyNewIdZero", make<qd::InsertDocumentReply>([](qd::InsertDocumentReply& r) {
         // Zero must be written as an id, 90 3F 00; otherwise the reply would look like one that
         // carries no id at all.
         r.set_document_id(0);
         r.set_return_code(1);
     }),
        bytesFromHex("90 3F 00 E0 3F 02")},
    {"InsertDocumentReplyCkey", make<qd::InsertDocumentReply>([](qd::InsertDocumentReply& r) {
         // The packed list follows as field 1030 (B2 40): length 2, then 1 as 02 and 2 as 04.
         r.set_document_id(7);
         r.set_return_code(1);
         r.add_ckey(1);
         r.add_ckey(2);
     }),
        bytesFromHex("90 3F 0E E0 3F 02 B2 40 02 02 04")},
    {"InsertFolderKeyReplyCkey", make<qd::InsertFolderKeyReply>([](qd::InsertFolderKeyReply& r) {
         // The same list as in the previous case, but under field 1020 (E2 3F), since this reply
         // has no id of its own.
         r.add_ckey(1);
         r.add_ckey(2);
     }),
        bytesFromHex("E2 3F 02 02 04")},

    // Selects: selectors in oneofs are written also when zero or false.
    {"FolderSearchRequest", make<qd::SelectDocumentRequest>([](qd::SelectDocumentRequest& r) {
         // AND has the enum value 0 and the flag is false, yet both are written: A0 42 00 is field
         // 1060 and F0 42 00 is field 1070.
         r.set_document_folder_id(7);
         r.set_logical_operator(qd::SelectDocumentRequest::LOGICAL_AND);
         r.set_search_subfolders(false);
     }),
        bytesFromHex("E0 3F 0E A0 42 00 F0 42 00")},
    {"FolderKeySearchRequest", make<qd::SelectDocumentKeyRequest>([](qd::SelectDocumentKeyRequest& r) {
         // The user id is set second but written first, because its field 1010 comes before the
         // folder's 1020. Enums are not zigzag encoded, so OR, with the value 1, appears as 01 and
         // not 02.
         r.set_document_folder_id(7);
         r.set_document_key_user_id(3);
         r.set_logical_operator(qd::SelectDocumentKeyRequest::LOGICAL_OR);
         r.set_search_subfolders(true);
     }),
        bytesFromHex("90 3F 06 E0 3F 0E A0 42 01 F0 42 01")},
    {"DocumentNameCriteria", make<qd::SelectDocumentRequest>([](qd::SelectDocumentRequest& r) {
         // Strings cannot be packed, so each one repeats the tag of field 1090 and has its own
         // length.
         r.add_document_name_equal("a");
         r.add_document_name_equal("b");
     }),
        bytesFromHex("92 44 01 61 92 44 01 62")},
    {"DocumentKeyNameCriteria", make<qd::SelectDocumentKeyRequest>([](qd::SelectDocumentKeyRequest& r) {
         // The same criterion has the number 1080 in this request, not 1090, so the bytes of the
         // two requests are not interchangeable.
         r.add_document_name_equal("a");
         r.add_document_name_equal("b");
     }),
        bytesFromHex("C2 43 01 61 C2 43 01 62")},
    {"ExcludeDocumentId", make<qd::SelectDocumentRequest>([](qd::SelectDocumentRequest& r) {
         // C2 43 is field 1080 again, but here it holds packed numbers: length 2, then 5 as 0A and
         // 9 as 12. The tag alone does not reveal which of the two meanings applies.
         r.add_exclude_document_id(5);
         r.add_exclude_document_id(9);
     }),
        bytesFromHex("C2 43 02 0A 12")},
    {"SelectDocumentRequestLastKeyWins", make<qd::SelectDocumentRequest>([](qd::SelectDocumentRequest& r) {
         // Both selectors belong to one oneof, so setting the folder discards the document id and
         // only 7 (0E) in field 1020 is left.
         r.set_document_id(5);
         r.set_document_folder_id(7);
     }),
        bytesFromHex("E0 3F 0E")},
    {"SelectFolderRequestLastKeyWins", make<qd::SelectFolderRequest>([](qd::SelectFolderRequest& r) {
         // The same rule for folders: the parent id 4 (08) replaces the folder id 3, and no byte
         // of the latter is written.
         r.set_folder_id(3);
         r.set_folder_parent_id(4);
     }),
        bytesFromHex("E0 3F 08")},
    {"SelectFolderKeyRequestEmptyName", make<qd::SelectFolderKeyRequest>([](qd::SelectFolderKeyRequest& r) {
         // An empty name is still a chosen selector, written as field 1040 with length 0.
         r.set_folder_key_folder_name("");
     }),
        bytesFromHex("82 41 00")},
    {"MessageSearchRequest", make<qd::SelectMessageRequest>([](qd::SelectMessageRequest& r) {
         // The folder id 12 becomes 24 (18 in hex) in field 1030 and comes after the user id in
         // field 1020, although it is set first.
         r.set_message_folder_id(12);
         r.set_message_user_id(3);
         r.set_logical_operator(qd::SelectMessageRequest::LOGICAL_AND);
     }),
        bytesFromHex("E0 3F 06 B0 40 18 F0 42 00")},
    {"MessageUserSearchRequest", make<qd::SelectMessageUserRequest>([](qd::SelectMessageUserRequest& r) {
         // The same search as above, but the user id is field 1010 and the operator 1040 instead
         // of 1020 and 1070.
         r.set_message_user_message_folder_id(12);
         r.set_message_user_user_id(3);
         r.set_logical_operator(qd::SelectMessageUserRequest::LOGICAL_AND);
     }),
        bytesFromHex("90 3F 06 B0 40 18 80 41 00")},
    {"RecipientsInFieldTo", make<qd::SelectMessageUserRequest>([](qd::SelectMessageUserRequest& r) {
         // TO has the enum value 0 and is written all the same, so asking for this recipient field
         // differs from naming none.
         r.set_message_user_message_id(40);
         r.set_message_user_field(qd::Message::TO);
     }),
        bytesFromHex("C0 3E 50 E0 3F 00")},
    {"ChainOfMessageWithoutParent",
        make<qd::SelectMessageRequest>([](qd::SelectMessageRequest& r) { r.set_message_chain_id(0); }),
        bytesFromHex("D0 41 00")},
    {"MessageFromCriterion",
        make<qd::SelectMessageRequest>([](qd::SelectMessageRequest& r) { r.add_message_from_equal("ab"); }),
        bytesFromHex("C2 43 02 61 62")},
    {"MessageUserFromCriterion", make<qd::SelectMessageUserRequest>([](qd::SelectMessageUserRequest& r) {
         // Field 1100 here, against 1080 for the same criterion in the message request just above.
         r.add_message_from_equal("ab");
     }),
        bytesFromHex("E2 44 02 61 62")},
    {"GroupMembersOfGroupZero", make<qd::SelectUserGroupUserRequest>([](qd::SelectUserGroupUserRequest& r) {
         // Group 0 is written because the selector has presence. The session flag is a plain
         // field, so its false value adds nothing to the bytes.
         r.set_user_group_user_user_group_group_id(0);
         r.set_exclude_session_user_id(false);
     }),
        bytesFromHex("C0 3E 00")},
    {"GroupMembersExcludingOneUser",
        make<qd::SelectUserGroupUserRequest>(
            [](qd::SelectUserGroupUserRequest& r) { r.add_exclude_user_id(5); }),
        bytesFromHex("E2 3F 01 0A")},
    {"UsersExcludingOneUser",
        make<qd::SelectUserRequest>([](qd::SelectUserRequest& r) { r.add_exclude_user_id(5); }),
        bytesFromHex("D2 41 01 0A")},

    // Updates: the record is present or absent as a whole.
    {"UpdateRequestEmptyRecord",
        make<qd::UpdateDocumentRequest>([](qd::UpdateDocumentRequest& r) { r.mutable_document(); }),
        bytesFromHex("C2 3E 00")},
    {"UpdateRequestClearedRecord", make<qd::UpdateDocumentRequest>([](qd::UpdateDocumentRequest& r) {
         // Clearing the oneof drops the record together with the id stored in it, so nothing is
         // written; the case above keeps an empty record and its two-byte tag with length 0.
         r.mutable_document()->set_document_id(1);
         r.clear_document_enum();
     }),
        std::string()},

    // Local requests.
    {"CopyDocumentAudit",
        make<qd::LogEventCopyDocumentToClipboardRequest>([](qd::LogEventCopyDocumentToClipboardRequest& r) {
            // The nested record is three bytes long, the id 7 in its own field 1000, and the size
            // 12 follows as 18 in hex in field 1010.
            r.mutable_document()->set_document_id(7);
            r.set_size(12);
        }),
        bytesFromHex("C2 3E 03 C0 3E 0E 90 3F 18")},
    {"OpenFolderKeyRequestOneKey",
        make<qd::OpenFolderKeyRequest>([](qd::OpenFolderKeyRequest& r) { r.add_folder_key(); }),
        bytesFromHex("52 00")},

    // Logon: plain fields, byte strings followed by their int32 lengths.
    {"LogonRequestWithRsaCiphertexts", make<qd::AuthenticateUserRequest>([](qd::AuthenticateUserRequest& r) {
         // Different fill bytes for the three ciphertexts make a swap of two of them visible in
         // the comparison.
         r.set_encrypted_user_name(std::string(256, '\x11'));
         r.set_encrypted_user_name_len(256);
         r.set_encrypted_user_password(std::string(256, '\x22'));
         r.set_encrypted_user_password_len(256);
         r.set_encrypted_client_time_stamp(std::string(256, '\x33'));
         r.set_encrypted_client_time_stamp_len(256);
     }),
        logonRequestBytes()},
    {"LogonReplyUserNotFound",
        make<qd::AuthenticateUserReply>([](qd::AuthenticateUserReply& r) { r.set_user_name_found(false); }),
        std::string()},
};

// Adds nothing to the base class; it exists so that TEST_P can receive a row of the table as its
// parameter.
class GoldenBytes : public ::testing::TestWithParam<GoldenCase>
{
};

// Encoding and decoding are checked separately against the same constant bytes, so an error that
// both directions share cannot cancel itself out.
TEST_P(GoldenBytes, EncodesAndRoundTrips)
{
    const GoldenCase& golden = GetParam();
    const std::unique_ptr<google::protobuf::Message> message = golden.build();

    std::string bytes;
    ASSERT_TRUE(message->SerializeToString(&bytes));
    // Compared as hex so that a failure prints readable bytes. The check is not fatal, and the
    // decoding below still runs when the encoding differs.
    EXPECT_EQ(hexFromBytes(bytes), hexFromBytes(golden.bytes));

    const std::unique_ptr<google::protobuf::Message> parsed(message->New());
    // Parses the expected bytes from the table and not the message's own output.
    ASSERT_TRUE(parsed->ParseFromString(golden.bytes));
    // Equals distinguishes an unset field from one set to its default where the field tracks
    // presence, so DocumentIdZero would not match a document without an id.
    EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(*message, *parsed))
        << "built:\n"
        << message->DebugString() << "parsed:\n"
        << parsed->DebugString();

    std::string again;
    ASSERT_TRUE(parsed->SerializeToString(&again));
    EXPECT_EQ(hexFromBytes(again), hexFromBytes(golden.bytes));
}

// Runs the test once per row and uses the row's name in place of a running number, so a single
// case can be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Schema, GoldenBytes, ::testing::ValuesIn(kCases),
    [](const ::testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

// A plain TEST in the suite GoldenBytes; the table's cases run under Schema/GoldenBytes, so the
// two do not clash.
TEST(GoldenBytes, LogonRequestSizes)
{
    qd::AuthenticateUserRequest request;
    request.set_encrypted_user_name(std::string(256, 'x'));
    request.set_encrypted_user_name_len(256);
    // Each ciphertext: a two-byte tag, the two-byte length 256 and the bytes; each length: a
    // two-byte tag and the two-byte varint of 256.
    EXPECT_EQ(request.ByteSizeLong(), 2u + 2u + 256u + 2u + 2u);
    // With all three pairs set the total is 3 * 260 + 3 * 4 = 792 bytes.
    request.set_encrypted_user_password(std::string(256, 'y'));
    request.set_encrypted_user_password_len(256);
    request.set_encrypted_client_time_stamp(std::string(256, 'z'));
    request.set_encrypted_client_time_stamp_len(256);
    EXPECT_EQ(request.ByteSizeLong(), 3u * (2u + 2u + 256u) + 3u * (2u + 2u));
}

} // namespace
