/*
 * Builds protobuf requests and replies for the insert events and pairs each with the log keys
 * expected from it or the single warning that refuses it. The builders take optionals and flags,
 * so a case can drop one field or a whole sub-message, and one shared list of cases serves both
 * document keys and folder keys. The combined list feeds the parameterized EventKeysTest, which
 * runs the event and compares the result. A required field that is absent gives a "Bad ..."
 * warning, while an id equal to INT_MIN counts as null and gives "Invalid ...". The last test
 * stands apart and watches the outcome counters.
 */
#include "auditfixture.h"

#include "gui/log/operations/insertdocumentkeylogevent.h"
#include "gui/log/operations/insertdocumentlogevent.h"
#include "gui/log/operations/insertfolderkeylogevent.h"
#include "gui/log/operations/insertfolderlogevent.h"
#include "gui/log/operations/insertmessagedocumentlogevent.h"
#include "gui/log/operations/insertmessagelogevent.h"
#include "gui/log/operations/insertmessageuserlogevent.h"

#include "insertdocumentkeyrequest3.pb.h"
#include "insertdocumentreply3.pb.h"
#include "insertdocumentrequest3.pb.h"
#include "insertfolderkeyrequest3.pb.h"
#include "insertfolderreply3.pb.h"
#include "insertfolderrequest3.pb.h"
#include "insertmessagedocumentrequest3.pb.h"
#include "insertmessagereply3.pb.h"
#include "insertmessagerequest3.pb.h"
#include "insertmessageuserrequest3.pb.h"

#include <gtest/gtest.h>

#include <climits>

using namespace audit::test;

namespace {

// Turns on both the record and its details for severity 4, so names are expected beside the ids.
// The mask also affects validation: some payloads refused under this mask are recorded under
// Plain.
constexpr int All = recordBit(4) | detailBit(4);
// Asks for the record without its details. The expected keys then stop at the ids, and a missing
// name goes unreported, as in Document_NameAbsentWithoutDetails.
constexpr int Plain = recordBit(4);

using Keys = std::map<std::string, std::string>;

// The two arguments give three distinct faults or variants: present = false sends no document at
// all, nullopt sends a document whose name is unset, and "" sends a name that is set but empty.
// The first two can be refused with different warnings, while the empty name is recorded without
// its cs1 keys.
std::string documentRequest(std::optional<std::string> name, bool present = true)
{
    return serialized<qelt::data::InsertDocumentRequest>([&](auto& r) {
        if (!present)
            return;
        // Touching the document here marks it as present even when no name follows. Without this
        // line a nullopt name would leave the document itself unset, and the event would complain
        // about the document instead of its name.
        r.mutable_document()->set_document_body("<p>body</p>");
        if (name)
            r.mutable_document()->set_document_name(*name);
    });
}

// An id of INT_MIN is still written as a field, so the event meets a null id and not a missing
// one. The failure cases pass "" as the reply instead, which protobuf parses as a message with no
// fields set.
std::string documentReply(std::optional<int> id)
{
    return serialized<qelt::data::InsertDocumentReply>([&](auto& r) {
        if (id)
            r.set_document_id(*id);
    });
}

std::string folderRequest(std::optional<std::string> name, bool present = true)
{
    return serialized<qelt::data::InsertFolderRequest>([&](auto& r) {
        if (!present)
            return;
        // Keeps the folder present when the name is nullopt, so that Folder_NameAbsent reaches the
        // name check. The parent id 3 appears in no expected key.
        r.mutable_folder()->set_folder_parent_id(3);
        if (name)
            r.mutable_folder()->set_folder_name(*name);
    });
}

// The new id comes from the reply and not from the request: folderReply(12) leads to cn1 = 12.
std::string folderReply(std::optional<int> id)
{
    return serialized<qelt::data::InsertFolderReply>([&](auto& r) {
        if (id)
            r.set_folder_id(*id);
    });
}

std::string messageRequest(std::optional<std::string> subject, bool present = true)
{
    return serialized<qelt::data::InsertMessageRequest>([&](auto& r) {
        if (!present)
            return;
        // Creates the message even without a subject, which separates "Bad message subject!" from
        // "Bad message!". The body must not show up among the logged keys.
        r.mutable_message()->set_message_body("<p>hi</p>");
        if (subject)
            r.mutable_message()->set_message_subject(*subject);
    });
}

std::string messageReply(std::optional<int> id)
{
    return serialized<qelt::data::InsertMessageReply>([&](auto& r) {
        if (id)
            r.set_message_id(*id);
    });
}

// The holder of a new key; unset optionals leave the field out.
struct Holder
{
    // The defaults describe a complete, acceptable holder, so a case resets or changes just the
    // fields it is about and the remaining ones cannot cause the warning.
    std::optional<int> id = 5;
    std::optional<std::string> last = "Doe";
    std::optional<std::string> first = "Jane";
    std::optional<std::string> middle = "Q";
};

// Copies just the optionals that hold a value. An empty string is still set and so differs from a
// reset one: an empty first name drops its keys from the record, while an absent one refuses the
// event when details are on.
void fillHolder(qelt::data::User& user, const Holder& holder)
{
    if (holder.id)
        user.set_user_id(*holder.id);
    if (holder.last)
        user.set_user_last_name(*holder.last);
    if (holder.first)
        user.set_user_first_name(*holder.first);
    if (holder.middle)
        user.set_user_middle_name(*holder.middle);
}

// A document key request; the flags leave out the key, its document or its holder.
struct KeySpec
{
    // When this is false the other members have no effect, because the builders return before
    // reading them.
    bool key = true;
    bool object = true;
    bool holder = true;
    // Used for the document or the folder alike, depending on which builder receives the spec.
    std::optional<int> objectId = 42;
    std::optional<std::string> objectName = "Plan";
    Holder user;
};

std::string documentKeyRequest(const KeySpec& spec)
{
    return serialized<qelt::data::InsertDocumentKeyRequest>([&](auto& r) {
        if (!spec.key)
            return;
        qelt::data::DocumentKey* key = r.mutable_document_key();
        // The description is filled in but is missing from the expected keys. As the comparison
        // covers the whole key map, a case would fail if the event began to log it.
        key->set_document_key_description("lent");
        if (spec.object) {
            // The mutable accessor creates the document before the optionals are looked at. A spec
            // with object = true and no objectId therefore yields an existing document without an
            // id, which is refused with "Bad document id!" and not "Bad document key document!".
            qelt::data::Document* document = key->mutable_document_key_document();
            if (spec.objectId)
                document->set_document_id(*spec.objectId);
            if (spec.objectName)
                document->set_document_name(*spec.objectName);
        }
        // Evaluating the argument creates the user, so a holder with all its fields reset would
        // still count as present. Leaving the holder out altogether needs spec.holder = false.
        if (spec.holder)
            fillHolder(*key->mutable_document_key_user(), spec.user);
    });
}

// Mirrors documentKeyRequest() for the folder types. Both have the same signature because
// keyCases() takes the builder as a plain function pointer.
std::string folderKeyRequest(const KeySpec& spec)
{
    return serialized<qelt::data::InsertFolderKeyRequest>([&](auto& r) {
        if (!spec.key)
            return;
        qelt::data::FolderKey* key = r.mutable_folder_key();
        key->set_folder_key_description("lent");
        if (spec.object) {
            qelt::data::Folder* folder = key->mutable_folder_key_folder();
            if (spec.objectId)
                folder->set_folder_id(*spec.objectId);
            if (spec.objectName)
                folder->set_folder_name(*spec.objectName);
        }
        if (spec.holder)
            fillHolder(*key->mutable_folder_key_user(), spec.user);
    });
}

std::string messageDocumentRequest(bool present, std::optional<int> messageId, std::optional<int> documentId)
{
    return serialized<qelt::data::InsertMessageDocumentRequest>([&](auto& r) {
        if (!present)
            return;
        // The link is created before the ids are considered, so a nullopt id is reported as that
        // id missing and not as a missing link.
        qelt::data::MessageDocument* link = r.mutable_message_document();
        if (messageId)
            link->set_message_document_message_id(*messageId);
        if (documentId)
            link->set_message_document_document_id(*documentId);
    });
}

// A recipient row as the message editor sends it: the row's fields, no message id of its own.
std::string messageUserRequest(bool present, std::optional<int> messageId, std::optional<int> userId)
{
    return serialized<qelt::data::InsertMessageUserRequest>([&](auto& r) {
        if (!present)
            return;
        // The row travels in a Message, using its message_user_ fields. Its own message_id stays
        // unset, so the expected cn1 can come only from message_user_message_id.
        qelt::data::Message* row = r.mutable_message();
        if (messageId)
            row->set_message_user_message_id(*messageId);
        if (userId)
            row->set_message_user_user_id(*userId);
        // These four fields make the row realistic, yet none of them belongs to the expected keys,
        // which hold just the message id and the user id.
        row->set_message_user_message_folder_id(9);
        row->set_message_user_field(qelt::data::Message::CC);
        row->set_message_user_properties(1);
        row->set_message_user_creation_date("2024-05-01 10:00:00");
    });
}

// Starts from the valid default spec and applies one change. The parameter is a function pointer,
// so only lambdas that capture nothing can be passed.
KeySpec keyWith(void (*change)(KeySpec&))
{
    KeySpec spec;
    change(spec);
    return spec;
}

// The object word, "document" or "folder", is spliced into the expected labels and warnings,
// giving "documentId" or "Bad folder key folder!". The prefix keeps the case names apart, since
// test names within one instantiation must be unique.
std::vector<KeysCase> keyCases(const std::string& prefix, const RunEvent& run,
    std::string (*build)(const KeySpec&), const std::string& object)
{
    const std::string Object = object == "document" ? "Document" : "Folder";
    // The pairs expected whether or not details are on. Both ids come from the request, which is
    // why these cases pass an empty reply and the failed insert still has its ids to log.
    const Keys ids = {{"cn1", "42"}, {"cn1Label", object + "Id"}, {"cn2", "5"}, {"cn2Label", "userId"}};
    Keys full = ids;
    full.insert({{"cs1", "Plan"}, {"cs1Label", object + "Name"}, {"cs2", "Doe"}, {"cs2Label", "userLastName"},
        {"cs3", "Jane"}, {"cs3Label", "userFirstName"}, {"cs4", "Q"}, {"cs4Label", "userMiddleName"}});
    // Removes the given keys from a copy of the full set, value and label together. The other
    // slots do not move up: with an empty first name cs3 disappears, but the middle name stays in
    // cs4.
    const auto without = [&](std::initializer_list<const char*> keys) {
        Keys k = full;
        for (const char* key : keys)
            k.erase(key);
        return k;
    };
    // Names are checked only when details are on: a missing first name is recorded under Plain and
    // refused under All. The middle name is optional even with details, so its absence costs just
    // the cs4 pair.
    return {
        recorded(prefix + "_WithDetails", run, All, build({}), "", full),
        recorded(prefix + "_WithoutDetails", run, Plain, build({}), "", ids),
        recorded(prefix + "_Failed", run, All, build({}), "", full, 30),
        recorded(prefix + "_MiddleNameAbsent", run, All,
            build(keyWith([](KeySpec& s) { s.user.middle.reset(); })), "", without({"cs4", "cs4Label"})),
        recorded(prefix + "_FirstNameEmpty", run, All, build(keyWith([](KeySpec& s) { s.user.first = ""; })),
            "", without({"cs3", "cs3Label"})),
        recorded(prefix + "_ObjectNameEmpty", run, All, build(keyWith([](KeySpec& s) { s.objectName = ""; })),
            "", without({"cs1", "cs1Label"})),
        recorded(prefix + "_FirstNameAbsentWithoutDetails", run, Plain,
            build(keyWith([](KeySpec& s) { s.user.first.reset(); })), "", ids),
        refused(prefix + "_FirstNameAbsent", run, All,
            build(keyWith([](KeySpec& s) { s.user.first.reset(); })), "", "Bad user first name!"),
        refused(prefix + "_LastNameAbsent", run, All, build(keyWith([](KeySpec& s) { s.user.last.reset(); })),
            "", "Bad user last name!"),
        refused(prefix + "_ObjectNameAbsent", run, All, build(keyWith([](KeySpec& s) {
            // Two fields are missing on purpose. The single expected warning names the object,
            // which fixes the order of the checks: the object name comes before the user's last
            // name.
            s.objectName.reset();
            s.user.last.reset();
        })),
            "", "Bad " + object + " name!"),
        refused(prefix + "_KeyAbsent", run, All, build(keyWith([](KeySpec& s) { s.key = false; })), "",
            "Bad " + object + " key!"),
        refused(prefix + "_ObjectAbsent", run, All, build(keyWith([](KeySpec& s) { s.object = false; })), "",
            "Bad " + object + " key " + object + "!"),
        refused(prefix + "_HolderAbsent", run, All, build(keyWith([](KeySpec& s) { s.holder = false; })), "",
            "Bad " + object + " key user!"),
        refused(prefix + "_ObjectIdAbsent", run, All, build(keyWith([](KeySpec& s) {
            // With both ids missing, the warning must be about the object's id, so that id is
            // checked before the user's and the first fault ends the check.
            s.objectId.reset();
            s.user.id.reset();
        })),
            "", "Bad " + object + " id!"),
        refused(prefix + "_UserIdAbsent", run, All, build(keyWith([](KeySpec& s) { s.user.id.reset(); })), "",
            "Bad user id!"),
        refused(prefix + "_BothIdsNull", run, All, build(keyWith([](KeySpec& s) {
            // The same order holds for null ids: both are INT_MIN and only the object's is
            // reported. The next case sets just the user's id to INT_MIN to reach the second
            // check.
            s.objectId = INT_MIN;
            s.user.id = INT_MIN;
        })),
            "", "Invalid " + object + " id!"),
        refused(prefix + "_UserIdNull", run, All, build(keyWith([](KeySpec& s) { s.user.id = INT_MIN; })), "",
            "Invalid user id!"),
        refused(prefix + "_Unparsable", run, All, Unparsable, "", "ParseFromString failed!"),
    };
}

std::vector<KeysCase> insertCases()
{
    const RunEvent doc = replyEvent<InsertDocumentLogEvent>(22);
    const RunEvent fol = replyEvent<InsertFolderLogEvent>(25);
    const RunEvent msg = replyEvent<InsertMessageLogEvent>(30);
    const RunEvent md = replyEvent<InsertMessageDocumentLogEvent>(28);
    const RunEvent mu = replyEvent<InsertMessageUserLogEvent>(31);

    // The events differ in when they read the request. The document event needs a readable request
    // with a document in it even under Plain, while the folder and message events accept an
    // unparsable request there, since only details need it. Inserts that get their id from the
    // reply are refused when a failure leaves it out, whereas the link events take both ids from
    // the request and can record a failure. An id of 0 is valid, unlike INT_MIN, and the line
    // break in the message subject is expected as the visible text \r\n.
    std::vector<KeysCase> cases = {
        recorded("Document_WithDetails", doc, All, documentRequest("Plan"), documentReply(12),
            {{"cn1", "12"}, {"cn1Label", "documentId"}, {"cs1", "Plan"}, {"cs1Label", "documentName"}}),
        recorded("Document_WithoutDetails", doc, Plain, documentRequest("Plan"), documentReply(12),
            {{"cn1", "12"}, {"cn1Label", "documentId"}}),
        recorded("Document_NameAbsentWithoutDetails", doc, Plain, documentRequest(std::nullopt),
            documentReply(12), {{"cn1", "12"}, {"cn1Label", "documentId"}}),
        recorded("Document_EmptyName", doc, All, documentRequest(""), documentReply(12),
            {{"cn1", "12"}, {"cn1Label", "documentId"}}),
        refused("Document_NameAbsent", doc, All, documentRequest(std::nullopt), documentReply(12),
            "Bad document name!"),
        refused("Document_DocumentAbsent", doc, Plain, documentRequest("Plan", false), documentReply(12),
            "Bad document!"),
        refused("Document_FailedWithoutId", doc, All, documentRequest("Plan"), "", "Bad document id!", 23),
        refused("Document_NullId", doc, All, documentRequest("Plan"), documentReply(INT_MIN),
            "Invalid document id!"),
        refused("Document_RequestUnparsable", doc, Plain, Unparsable, documentReply(12),
            "ParseFromString failed!"),
        refused("Document_ReplyUnparsable", doc, Plain, documentRequest("Plan"), Unparsable,
            "ParseFromString failed!"),

        recorded("Folder_WithDetails", fol, All, folderRequest("Reports"), folderReply(12),
            {{"cn1", "12"}, {"cn1Label", "folderId"}, {"cs1", "Reports"}, {"cs1Label", "folderName"}}),
        recorded("Folder_RequestUnparsableWithoutDetails", fol, Plain, Unparsable, folderReply(12),
            {{"cn1", "12"}, {"cn1Label", "folderId"}}),
        recorded("Folder_EmptyName", fol, All, folderRequest(""), folderReply(12),
            {{"cn1", "12"}, {"cn1Label", "folderId"}}),
        refused("Folder_RequestUnparsable", fol, All, Unparsable, folderReply(12), "ParseFromString failed!"),
        refused("Folder_FolderAbsent", fol, All, folderRequest("x", false), folderReply(12), "Bad folder!"),
        refused(
            "Folder_NameAbsent", fol, All, folderRequest(std::nullopt), folderReply(12), "Bad folder name!"),
        refused("Folder_FailedWithoutId", fol, All, folderRequest("x"), "", "Bad folder id!", -1),
        refused("Folder_NullId", fol, All, folderRequest("x"), folderReply(INT_MIN), "Invalid folder id!"),
        refused(
            "Folder_ReplyUnparsable", fol, Plain, folderRequest("x"), Unparsable, "ParseFromString failed!"),

        recorded("Message_WithDetails", msg, All, messageRequest("Hello\r\nthere"), messageReply(7),
            {{"cn1", "7"}, {"cn1Label", "messageId"}, {"cs1", "Hello\\r\\nthere"},
                {"cs1Label", "messageSubject"}}),
        recorded("Message_RequestUnparsableWithoutDetails", msg, Plain, Unparsable, messageReply(7),
            {{"cn1", "7"}, {"cn1Label", "messageId"}}),
        refused(
            "Message_RequestUnparsable", msg, All, Unparsable, messageReply(7), "ParseFromString failed!"),
        refused(
            "Message_MessageAbsent", msg, All, messageRequest("x", false), messageReply(7), "Bad message!"),
        refused("Message_SubjectAbsent", msg, All, messageRequest(std::nullopt), messageReply(7),
            "Bad message subject!"),
        refused("Message_FailedWithoutId", msg, All, messageRequest("x"), "", "Bad message id!", 54),
        refused(
            "Message_NullId", msg, All, messageRequest("x"), messageReply(INT_MIN), "Invalid message id!"),

        recorded("MessageDocument_BothIds", md, All, messageDocumentRequest(true, 7, 42), "",
            {{"cn1", "7"}, {"cn1Label", "messageId"}, {"cn2", "42"}, {"cn2Label", "documentId"}}),
        recorded("MessageDocument_Failed", md, Plain, messageDocumentRequest(true, 7, 42), "",
            {{"cn1", "7"}, {"cn1Label", "messageId"}, {"cn2", "42"}, {"cn2Label", "documentId"}}, 46),
        refused("MessageDocument_LinkAbsent", md, All, messageDocumentRequest(false, 7, 42), "",
            "Bad message document!"),
        refused("MessageDocument_MessageIdAbsent", md, All, messageDocumentRequest(true, std::nullopt, 42),
            "", "Bad message document message id!"),
        refused("MessageDocument_DocumentIdAbsent", md, All, messageDocumentRequest(true, 7, std::nullopt),
            "", "Bad message document document id!"),
        refused("MessageDocument_BothNull", md, All, messageDocumentRequest(true, INT_MIN, INT_MIN), "",
            "Invalid message id!"),
        refused("MessageDocument_DocumentNull", md, All, messageDocumentRequest(true, 7, INT_MIN), "",
            "Invalid document id!"),
        refused("MessageDocument_Unparsable", md, All, Unparsable, "", "ParseFromString failed!"),

        recorded("MessageUser_EditorRow", mu, All, messageUserRequest(true, 7, 5), "",
            {{"cn1", "7"}, {"cn1Label", "messageId"}, {"cn2", "5"}, {"cn2Label", "userId"}}),
        recorded("MessageUser_MessageIdZero", mu, Plain, messageUserRequest(true, 0, 5), "",
            {{"cn1", "0"}, {"cn1Label", "messageId"}, {"cn2", "5"}, {"cn2Label", "userId"}}),
        refused(
            "MessageUser_MessageAbsent", mu, All, messageUserRequest(false, 7, 5), "", "Bad message user!"),
        refused("MessageUser_MessageIdAbsent", mu, All, messageUserRequest(true, std::nullopt, 5), "",
            "Bad message user message id!"),
        refused("MessageUser_UserIdAbsent", mu, All, messageUserRequest(true, 7, std::nullopt), "",
            "Bad message user user id!"),
        refused("MessageUser_BothNull", mu, All, messageUserRequest(true, INT_MIN, INT_MIN), "",
            "Invalid message id!"),
        refused(
            "MessageUser_UserNull", mu, All, messageUserRequest(true, 7, INT_MIN), "", "Invalid user id!"),
    };
    // The returned vector lives until the loop ends and its elements are not const, so each case
    // can be moved into the list instead of copied.
    for (auto&& c :
        keyCases("DocumentKey", replyEvent<InsertDocumentKeyLogEvent>(21), documentKeyRequest, "document"))
        cases.push_back(std::move(c));
    for (auto&& c :
        keyCases("FolderKey", replyEvent<InsertFolderKeyLogEvent>(24), folderKeyRequest, "folder"))
        cases.push_back(std::move(c));
    return cases;
}

} // namespace

// The test body lives in another source file, so both must be linked into the same test program.
// The Insert prefix separates these cases from other instantiations of the same fixture.
INSTANTIATE_TEST_SUITE_P(Insert, EventKeysTest, ::testing::ValuesIn(insertCases()), keysCaseName);

// A refused event writes nothing, yet it must still count as a failed operation. The empty reply
// carries no folder id, which triggers the refusal.
TEST_F(AuditTest, InsertWithoutNewIdOnlyAdvancesTheFailureCounter)
{
    // Sets all mask bits, so the empty result below cannot be blamed on a severity that was
    // switched off.
    setMask(-1);
    // The counters are static and keep what earlier tests in the same process added, so the test
    // compares against starting values and not against zero.
    const unsigned int successes = InsertFolderLogEvent::getSuccessOutcomeCnt();
    const unsigned int failures = InsertFolderLogEvent::getFailureOutcomeCnt();
    EXPECT_EQ(InsertFolderLogEvent(25, 1, folderRequest("x"), -1, 1, "")(), "");
    EXPECT_EQ(warnings(), QStringList {"Bad folder id!"});
    EXPECT_EQ(InsertFolderLogEvent::getSuccessOutcomeCnt(), successes);
    EXPECT_EQ(InsertFolderLogEvent::getFailureOutcomeCnt(), failures + 1);
}
