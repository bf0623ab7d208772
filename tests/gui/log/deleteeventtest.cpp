/*
 * Holds the table of payloads with which the five delete events are tried, and what each must
 * yield. Small builders serialize a request from optional fields, so a case can leave a field out,
 * set it empty or give it a null id. deleteCases pairs those bytes with a mask and either the
 * expected keys or the expected warning, and the last line hands the table to EventKeysTest.
 * Events are built later, when a case's run function is called.
 */
#include "auditfixture.h"

#include "gui/log/operations/deletedocumentlogevent.h"
#include "gui/log/operations/deletefolderlogevent.h"
#include "gui/log/operations/deletemessagedocumentlogevent.h"
#include "gui/log/operations/deletemessagelogevent.h"
#include "gui/log/operations/deletemessageuserlogevent.h"

#include "deletedocumentrequest3.pb.h"
#include "deletefolderrequest3.pb.h"
#include "deletemessagedocumentrequest3.pb.h"
#include "deletemessagerequest3.pb.h"
#include "deletemessageuserrequest3.pb.h"

#include <gtest/gtest.h>

#include <climits>

using namespace audit::test;

namespace {

// Delete events have severity 5, so this is 32 + 32768 = 32800: record the event and add its
// details.
constexpr int All = recordBit(5) | detailBit(5);
// Records the event without details. Names and subjects must then be missing from the keys, while
// ids stay.
constexpr int Plain = recordBit(5);

// An empty optional leaves the field unset, which differs from setting it to "". With id 42, an
// empty name is recorded without a cs1 pair, but an absent name is refused with "Bad document
// name!".
std::string document(std::optional<int> id, std::optional<std::string> name)
{
    return serialized<qelt::data::DeleteDocumentRequest>([&](auto& r) {
        if (id)
            r.set_document_id(*id);
        if (name)
            r.set_document_name(*name);
    });
}

// Same scheme as document: nullopt means the field is absent from the bytes, so the event's
// presence check is what a case reaches.
std::string folder(std::optional<int> id, std::optional<std::string> name)
{
    return serialized<qelt::data::DeleteFolderRequest>([&](auto& r) {
        if (id)
            r.set_folder_id(*id);
        if (name)
            r.set_folder_name(*name);
    });
}

// Leaves the request's user id unset, so these cases also show that the event does not demand it.
std::string message(std::optional<int> id, std::optional<std::string> subject)
{
    return serialized<qelt::data::DeleteMessageRequest>([&](auto& r) {
        if (id)
            r.set_message_id(*id);
        if (subject)
            r.set_message_subject(*subject);
    });
}

// Both arguments are ints in a fixed order, message first. Swapping them compiles, but cn1 and cn2
// would then trade values: (8, 42) must give cn1=8 and cn2=42.
std::string messageDocument(std::optional<int> messageId, std::optional<int> documentId)
{
    return serialized<qelt::data::DeleteMessageDocumentRequest>([&](auto& r) {
        if (messageId)
            r.set_message_document_message_id(*messageId);
        if (documentId)
            r.set_message_document_document_id(*documentId);
    });
}

// Message id first, then user id, matching cn1 and cn2 in the expected keys.
std::string messageUser(std::optional<int> messageId, std::optional<int> userId)
{
    return serialized<qelt::data::DeleteMessageUserRequest>([&](auto& r) {
        if (messageId)
            r.set_message_user_message_id(*messageId);
        if (userId)
            r.set_message_user_user_id(*userId);
    });
}

// GoogleTest calls this while registering tests, before any SetUp has run. Nothing here may depend
// on the fixture's user, mask or identity; the lambdas made by replyEvent put off building the
// event until the test body.
std::vector<KeysCase> deleteCases()
{
    // Each function binds the opcode its event is constructed with. The cases take copies, so one
    // function serves a whole group of them.
    const RunEvent doc = replyEvent<DeleteDocumentLogEvent>(7);
    const RunEvent fol = replyEvent<DeleteFolderLogEvent>(10);
    const RunEvent msg = replyEvent<DeleteMessageLogEvent>(15);
    const RunEvent md = replyEvent<DeleteMessageDocumentLogEvent>(13);
    const RunEvent mu = replyEvent<DeleteMessageUserLogEvent>(16);
    // Sets the user id that message() leaves out. The expected keys name the id and the subject
    // alone, so the user id must be accepted but not recorded.
    const std::string subjectOnly = serialized<qelt::data::DeleteMessageRequest>([](auto& r) {
        r.set_message_id(8);
        r.set_message_user_id(5);
        r.set_message_subject("Hello");
    });
    // INT_MIN stands for a null id and is refused as "Invalid", an absent id as "Bad", while -5 is
    // an ordinary id and is recorded. An absent name is refused even under Plain, where it would
    // not be written. With both ids null the message id is reported, so it is checked first. The
    // error codes 23 and -1 leave the expected keys unchanged, since outcome and reason are among
    // those eventKeys removes. Values are compared still escaped, hence "a\=b" for the subject
    // "a=b".
    return {
        recorded("Document_WithDetails", doc, All, document(42, "Q3 plan"), "",
            {{"cn1", "42"}, {"cn1Label", "documentId"}, {"cs1", "Q3 plan"}, {"cs1Label", "documentName"}}),
        recorded("Document_WithoutDetails", doc, Plain, document(42, "Q3 plan"), "",
            {{"cn1", "42"}, {"cn1Label", "documentId"}}),
        recorded("Document_EmptyName", doc, All, document(42, ""), "",
            {{"cn1", "42"}, {"cn1Label", "documentId"}}),
        recorded("Document_NegativeId", doc, Plain, document(-5, "x"), "",
            {{"cn1", "-5"}, {"cn1Label", "documentId"}}),
        recorded("Document_Failed", doc, All, document(42, "x"), "",
            {{"cn1", "42"}, {"cn1Label", "documentId"}, {"cs1", "x"}, {"cs1Label", "documentName"}}, 23),
        recorded("Document_TransportFailure", doc, Plain, document(42, "x"), "",
            {{"cn1", "42"}, {"cn1Label", "documentId"}}, -1),
        refused("Document_NameAbsent", doc, Plain, document(42, std::nullopt), "", "Bad document name!"),
        refused("Document_IdAbsent", doc, All, document(std::nullopt, "x"), "", "Bad document id!"),
        refused("Document_NullId", doc, All, document(INT_MIN, "x"), "", "Invalid document id!"),
        refused("Document_Unparsable", doc, All, Unparsable, "", "ParseFromString failed!"),

        recorded("Folder_WithDetails", fol, All, folder(12, "Reports"), "",
            {{"cn1", "12"}, {"cn1Label", "folderId"}, {"cs1", "Reports"}, {"cs1Label", "folderName"}}),
        recorded("Folder_WithoutDetails", fol, Plain, folder(12, "Reports"), "",
            {{"cn1", "12"}, {"cn1Label", "folderId"}}),
        refused("Folder_NameAbsent", fol, Plain, folder(12, std::nullopt), "", "Bad folder name!"),
        refused("Folder_IdAbsent", fol, All, folder(std::nullopt, "x"), "", "Bad folder id!"),
        refused("Folder_NullId", fol, All, folder(INT_MIN, "x"), "", "Invalid folder id!"),
        refused("Folder_Unparsable", fol, All, Unparsable, "", "ParseFromString failed!"),

        recorded("Message_WithDetails", msg, All, message(8, "a=b"), "",
            {{"cn1", "8"}, {"cn1Label", "messageId"}, {"cs1", "a\\=b"}, {"cs1Label", "messageSubject"}}),
        recorded("Message_WithUserId", msg, All, subjectOnly, "",
            {{"cn1", "8"}, {"cn1Label", "messageId"}, {"cs1", "Hello"}, {"cs1Label", "messageSubject"}}),
        recorded("Message_WithoutDetails", msg, Plain, message(8, "x"), "",
            {{"cn1", "8"}, {"cn1Label", "messageId"}}),
        refused("Message_SubjectAbsent", msg, Plain, message(8, std::nullopt), "", "Bad message subject!"),
        refused("Message_IdAbsent", msg, All, message(std::nullopt, "x"), "", "Bad message id!"),
        refused("Message_NullId", msg, All, message(INT_MIN, "x"), "", "Invalid message id!"),

        recorded("MessageDocument_BothIds", md, All, messageDocument(8, 42), "",
            {{"cn1", "8"}, {"cn1Label", "messageId"}, {"cn2", "42"}, {"cn2Label", "documentId"}}),
        recorded("MessageDocument_WithoutDetails", md, Plain, messageDocument(8, 42), "",
            {{"cn1", "8"}, {"cn1Label", "messageId"}, {"cn2", "42"}, {"cn2Label", "documentId"}}),
        refused("MessageDocument_MessageIdAbsent", md, All, messageDocument(std::nullopt, 42), "",
            "Bad message document message id!"),
        refused("MessageDocument_DocumentIdAbsent", md, All, messageDocument(8, std::nullopt), "",
            "Bad message document document id!"),
        refused("MessageDocument_BothNull", md, All, messageDocument(INT_MIN, INT_MIN), "",
            "Invalid message id!"),
        refused(
            "MessageDocument_DocumentNull", md, All, messageDocument(8, INT_MIN), "", "Invalid document id!"),
        refused("MessageDocument_Unparsable", md, All, Unparsable, "", "ParseFromString failed!"),

        recorded("MessageUser_BothIds", mu, All, messageUser(8, 5), "",
            {{"cn1", "8"}, {"cn1Label", "messageId"}, {"cn2", "5"}, {"cn2Label", "userId"}}),
        refused("MessageUser_MessageIdAbsent", mu, All, messageUser(std::nullopt, 5), "",
            "Bad message user message id!"),
        refused("MessageUser_UserIdAbsent", mu, All, messageUser(8, std::nullopt), "",
            "Bad message user user id!"),
        refused("MessageUser_BothNull", mu, All, messageUser(INT_MIN, INT_MIN), "", "Invalid message id!"),
        refused("MessageUser_UserNull", mu, All, messageUser(8, INT_MIN), "", "Invalid user id!"),
    };
}

} // namespace

// The case names become the test name suffixes, so they must be unique in this table and hold
// nothing but letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Delete, EventKeysTest, ::testing::ValuesIn(deleteCases()), keysCaseName);
