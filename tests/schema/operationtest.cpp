// The operation-code table: which code carries which request and reply.

#include "schemapool.h"

#include "opcode.h"
#include "operation.h"
#include "operationtypes.h"

#include "authenticateuserreply3.pb.h"
#include "authenticateuserrequest3.pb.h"
#include "deletedocumentkeyreply3.pb.h"
#include "deletedocumentkeyrequest3.pb.h"
#include "deletedocumentreply3.pb.h"
#include "deletedocumentrequest3.pb.h"
#include "deletedocumentwebpagereply3.pb.h"
#include "deletedocumentwebpagerequest3.pb.h"
#include "deletefolderkeyrequest3.pb.h"
#include "deletefolderreply3.pb.h"
#include "deletefolderrequest3.pb.h"
#include "deletemessagedocumentreply3.pb.h"
#include "deletemessagedocumentrequest3.pb.h"
#include "deletemessagefolderreply3.pb.h"
#include "deletemessagefolderrequest3.pb.h"
#include "deletemessagereply3.pb.h"
#include "deletemessagerequest3.pb.h"
#include "deletemessageuserreply3.pb.h"
#include "deletemessageuserrequest3.pb.h"
#include "deleteusergroupreply3.pb.h"
#include "deleteusergrouprequest3.pb.h"
#include "deleteusergroupuserreply3.pb.h"
#include "deleteusergroupuserrequest3.pb.h"
#include "insertdictionaryrequest3.pb.h"
#include "insertdocumentkeyreply3.pb.h"
#include "insertdocumentkeyrequest3.pb.h"
#include "insertdocumentreply3.pb.h"
#include "insertdocumentrequest3.pb.h"
#include "insertdocumentwebpagerequest3.pb.h"
#include "insertfolderkeyreply3.pb.h"
#include "insertfolderkeyrequest3.pb.h"
#include "insertfolderreply3.pb.h"
#include "insertfolderrequest3.pb.h"
#include "insertmessagedocumentreply3.pb.h"
#include "insertmessagedocumentrequest3.pb.h"
#include "insertmessagefolderreply3.pb.h"
#include "insertmessagefolderrequest3.pb.h"
#include "insertmessagereply3.pb.h"
#include "insertmessagerequest3.pb.h"
#include "insertmessageuserreply3.pb.h"
#include "insertmessageuserrequest3.pb.h"
#include "insertusergroupreply3.pb.h"
#include "insertusergrouprequest3.pb.h"
#include "insertusergroupuserreply3.pb.h"
#include "insertusergroupuserrequest3.pb.h"
#include "logeventcopydocumenttoclipboardrequest3.pb.h"
#include "logeventcopymessagetoclipboardrequest3.pb.h"
#include "logeventexportdocumenttopdffilerequest3.pb.h"
#include "logeventexportdocumenttotextfilerequest3.pb.h"
#include "logeventexportmessagetopdffilerequest3.pb.h"
#include "logeventexportmessagetotextfilerequest3.pb.h"
#include "logeventpastedocumentfromclipboardrequest3.pb.h"
#include "logeventpastemessagefromclipboardrequest3.pb.h"
#include "logeventprintdocumentrequest3.pb.h"
#include "logeventprintmessagerequest3.pb.h"
#include "openfolderkeyrequest3.pb.h"
#include "openmessagerequest3.pb.h"
#include "selectdictionaryreply3.pb.h"
#include "selectdictionaryrequest3.pb.h"
#include "selectdocumentkeyreply3.pb.h"
#include "selectdocumentkeyrequest3.pb.h"
#include "selectdocumentreply3.pb.h"
#include "selectdocumentrequest3.pb.h"
#include "selectdocumentwebpagereply3.pb.h"
#include "selectdocumentwebpagerequest3.pb.h"
#include "selectfolderkeyreply3.pb.h"
#include "selectfolderkeyrequest3.pb.h"
#include "selectfolderreply3.pb.h"
#include "selectfolderrequest3.pb.h"
#include "selectgroupkeyreply3.pb.h"
#include "selectgroupkeyrequest3.pb.h"
#include "selectgroupreply3.pb.h"
#include "selectgrouprequest3.pb.h"
#include "selectmessagedocumentreply3.pb.h"
#include "selectmessagedocumentrequest3.pb.h"
#include "selectmessagefolderreply3.pb.h"
#include "selectmessagefolderrequest3.pb.h"
#include "selectmessagereply3.pb.h"
#include "selectmessagerequest3.pb.h"
#include "selectmessageuserreply3.pb.h"
#include "selectmessageuserrequest3.pb.h"
#include "selectusergroupreply3.pb.h"
#include "selectusergrouprequest3.pb.h"
#include "selectusergroupuserreply3.pb.h"
#include "selectusergroupuserrequest3.pb.h"
#include "selectuserreply3.pb.h"
#include "selectuserrequest3.pb.h"
#include "updatedocumentkeyreply3.pb.h"
#include "updatedocumentkeyrequest3.pb.h"
#include "updatedocumentreply3.pb.h"
#include "updatedocumentrequest3.pb.h"
#include "updatedocumentwebpagereply3.pb.h"
#include "updatedocumentwebpagerequest3.pb.h"
#include "updatefolderkeyreply3.pb.h"
#include "updatefolderkeyrequest3.pb.h"
#include "updatefolderreply3.pb.h"
#include "updatefolderrequest3.pb.h"
#include "updatemessagefolderreply3.pb.h"
#include "updatemessagefolderrequest3.pb.h"
#include "updatemessagereply3.pb.h"
#include "updatemessagerequest3.pb.h"
#include "updatemessageuserreply3.pb.h"
#include "updatemessageuserrequest3.pb.h"
#include "updateusergroupreply3.pb.h"
#include "updateusergrouprequest3.pb.h"
#include "updateusergroupuserreply3.pb.h"
#include "updateusergroupuserrequest3.pb.h"
#include "updateuserreply3.pb.h"
#include "updateuserrequest3.pb.h"

#include <google/protobuf/descriptor.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace {

namespace gp = google::protobuf;

// Checks the operation table from several sides: against a hand-written list of codes and message
// names, against the naming and numbering rules of the codes, against the messages of the schema,
// and against the type list that the compiler expands. The static_asserts settle the typed lookups
// during compilation, while the tests read the table returned by common::operations() without
// changing it. kExpected compares messages by name, whereas typedOperations yields descriptor
// pointers, so the last test also requires both sides to hold the same descriptor objects.
struct ExpectedOperation
{
    // Serves as the map key in EveryCodeCarriesItsMessages, so it must be unique within kExpected:
    // a repeated code would overwrite the earlier entry in the map and make the final size
    // comparison fail.
    common::Opcode opcode;
    const char* request; // "" when the code carries no schema message
    const char* reply; // "" when the schema has no reply message for it
};

// Every named code; the codes of 3 to 65 that are missing here name no operation.
const ExpectedOperation kExpected[] = {
    {3, "AuthenticateUserRequest", "AuthenticateUserReply"},
    {4, "", ""},
    {6, "DeleteDocumentKeyRequest", "DeleteDocumentKeyReply"},
    {7, "DeleteDocumentRequest", "DeleteDocumentReply"},
    {8, "DeleteDocumentWebpageRequest", "DeleteDocumentWebpageReply"},
    {9, "DeleteFolderKeyRequest", ""},
    {10, "DeleteFolderRequest", "DeleteFolderReply"},
    {13, "DeleteMessageDocumentRequest", "DeleteMessageDocumentReply"},
    {14, "DeleteMessageFolderRequest", "DeleteMessageFolderReply"},
    {15, "DeleteMessageRequest", "DeleteMessageReply"},
    {16, "DeleteMessageUserRequest", "DeleteMessageUserReply"},
    {17, "DeleteUserGroupRequest", "DeleteUserGroupReply"},
    {18, "DeleteUserGroupUserRequest", "DeleteUserGroupUserReply"},
    {20, "InsertDictionaryRequest", ""},
    {21, "InsertDocumentKeyRequest", "InsertDocumentKeyReply"},
    {22, "InsertDocumentRequest", "InsertDocumentReply"},
    {23, "InsertDocumentWebpageRequest", ""},
    {24, "InsertFolderKeyRequest", "InsertFolderKeyReply"},
    {25, "InsertFolderRequest", "InsertFolderReply"},
    {28, "InsertMessageDocumentRequest", "InsertMessageDocumentReply"},
    {29, "InsertMessageFolderRequest", "InsertMessageFolderReply"},
    {30, "InsertMessageRequest", "InsertMessageReply"},
    {31, "InsertMessageUserRequest", "InsertMessageUserReply"},
    {32, "InsertUserGroupRequest", "InsertUserGroupReply"},
    {33, "InsertUserGroupUserRequest", "InsertUserGroupUserReply"},
    {35, "SelectDictionaryRequest", "SelectDictionaryReply"},
    {36, "SelectDocumentKeyRequest", "SelectDocumentKeyReply"},
    {37, "SelectDocumentRequest", "SelectDocumentReply"},
    {38, "SelectDocumentWebpageRequest", "SelectDocumentWebpageReply"},
    {39, "SelectFolderKeyRequest", "SelectFolderKeyReply"},
    {40, "SelectFolderRequest", "SelectFolderReply"},
    {41, "SelectGroupKeyRequest", "SelectGroupKeyReply"},
    {42, "SelectGroupRequest", "SelectGroupReply"},
    {44, "SelectMessageDocumentRequest", "SelectMessageDocumentReply"},
    {45, "SelectMessageFolderRequest", "SelectMessageFolderReply"},
    {46, "SelectMessageRequest", "SelectMessageReply"},
    {47, "SelectMessageUserRequest", "SelectMessageUserReply"},
    {48, "SelectUserGroupRequest", "SelectUserGroupReply"},
    {49, "SelectUserGroupUserRequest", "SelectUserGroupUserReply"},
    {50, "SelectUserRequest", "SelectUserReply"},
    {52, "UpdateDocumentKeyRequest", "UpdateDocumentKeyReply"},
    {53, "UpdateDocumentRequest", "UpdateDocumentReply"},
    {54, "UpdateDocumentWebpageRequest", "UpdateDocumentWebpageReply"},
    {55, "UpdateFolderKeyRequest", "UpdateFolderKeyReply"},
    {56, "UpdateFolderRequest", "UpdateFolderReply"},
    {60, "UpdateMessageFolderRequest", "UpdateMessageFolderReply"},
    {61, "UpdateMessageRequest", "UpdateMessageReply"},
    {62, "UpdateMessageUserRequest", "UpdateMessageUserReply"},
    {63, "UpdateUserGroupRequest", "UpdateUserGroupReply"},
    {64, "UpdateUserGroupUserRequest", "UpdateUserGroupUserReply"},
    {65, "UpdateUserRequest", "UpdateUserReply"},
    {-12, "LogEventCopyDocumentToClipboardRequest", ""},
    {-13, "LogEventCopyMessageToClipboardRequest", ""},
    {-14, "LogEventExportDocumentToPdfFileRequest", ""},
    {-15, "LogEventExportDocumentToTextFileRequest", ""},
    {-16, "LogEventExportMessageToPdfFileRequest", ""},
    {-17, "LogEventExportMessageToTextFileRequest", ""},
    {-18, "LogEventPasteDocumentFromClipboardRequest", ""},
    {-19, "LogEventPasteMessageFromClipboardRequest", ""},
    {-20, "LogEventPrintDocumentRequest", ""},
    {-21, "LogEventPrintMessageRequest", ""},
    {-26, "OpenFolderKeyRequest", ""},
    {-41, "OpenMessageRequest", ""},
    {-43, "OpenMessageRequest", ""},
};

// A request sent by its type travels under its own operation's code and is answered with that
// operation's reply; a type that travels under no server code, or under several, is no request
// of its own.
static_assert(common::opcodeOf<qelt::data::SelectDocumentRequest> == common::opcode::SelectDocument);
// std::is_same_v demands the exact reply class; a type that merely converts to it would not do.
static_assert(
    std::is_same_v<common::ReplyOf<qelt::data::SelectDocumentRequest>, qelt::data::SelectDocumentReply>);
static_assert(common::opcodeOf<qelt::data::UpdateMessageRequest> == common::opcode::UpdateMessage);
static_assert(
    std::is_same_v<common::ReplyOf<qelt::data::UpdateMessageRequest>, qelt::data::UpdateMessageReply>);
// A request without a reply yields void instead of failing to compile, in line with the empty
// reply of code 9 in kExpected.
static_assert(std::is_void_v<common::ReplyOf<qelt::data::DeleteFolderKeyRequest>>);
// OpenMessageRequest is carried by -41 and -43, both negative, so it has no server code that its
// type alone could select.
static_assert(!common::isServerRequest<qelt::data::OpenMessageRequest>);
// A reply type appears in the table only as the answer to a request, so it must not pass for a
// request itself.
static_assert(!common::isServerRequest<qelt::data::SelectDocumentReply>);
// The trait has to answer false even for a type that is no message, rather than break the build of
// generic code that asks.
static_assert(!common::isServerRequest<int>);

// The code and messages of one operation as the compiler knows them.
struct Typed
{
    common::Opcode opcode;
    // Null when the type list gives void as the request, as nameOf and the run-time table also
    // expect for a missing message.
    const gp::Descriptor* request;
    // Null when the operation has no reply type.
    const gp::Descriptor* reply;
};

// Turns a message type into its generated descriptor, with void standing for an absent message and
// giving null.
template <class Type> const gp::Descriptor* descriptorOfType()
{
    // The choice must be made with if constexpr: void has no descriptor(), so the other branch has
    // to be discarded before it is instantiated.
    if constexpr (std::is_void_v<Type>)
        return nullptr;
    else
        return Type::descriptor();
}

// The parameter is unnamed because only its type matters: it lets the compiler deduce the pack of
// operations. The result keeps the order of the list, which the last test relies on when it
// compares entry by entry.
template <class... Operations> std::vector<Typed> typedOperations(common::OperationList<Operations...>)
{
    // The pack expands into one braced Typed per operation, and the outer braces turn these into
    // the vector's elements.
    return {{Operations::opcode, descriptorOfType<typename Operations::RequestMessage>(),
        descriptorOfType<typename Operations::ReplyMessage>()}...};
}

// Used to pick requests and replies out of all schema messages by the end of their names.
bool endsWith(const std::string& text, const std::string& suffix)
{
    // The length check has to come first, because the unsigned subtraction would wrap for a short
    // text and compare would throw. For "SelectUserReply" and "Reply" the lengths are 15 and 5, so
    // the comparison starts at position 10.
    return text.size() >= suffix.size()
        && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Gives an empty string for a null descriptor, so that a missing message compares equal to the ""
// entries of kExpected. The name is the short one without its package, which is why the package is
// checked separately.
std::string nameOf(const gp::Descriptor* descriptor)
{
    return descriptor ? descriptor->name() : std::string();
}

// Tests absence as well as presence: a code in the range that kExpected lacks must not be found in
// the table either.
TEST(OperationTable, EveryCodeCarriesItsMessages)
{
    std::map<common::Opcode, ExpectedOperation> expected;
    for (const ExpectedOperation& operation : kExpected)
        expected[operation.opcode] = operation;

    // The range reaches past both ends of kExpected, -43 and 65, so stray codes just outside the
    // listed ones are noticed too.
    for (common::Opcode opcode = -70; opcode <= 70; ++opcode) {
        SCOPED_TRACE(opcode);
        const common::Operation* operation = common::findOperation(opcode);
        const auto it = expected.find(opcode);
        if (it == expected.end()) {
            // The streamed name is evaluated only when the expectation fails, which means
            // operation is not null at that point.
            EXPECT_EQ(operation, nullptr) << operation->name;
            continue;
        }
        // ASSERT leaves the test here, since the lines below dereference the pointer.
        ASSERT_NE(operation, nullptr);
        EXPECT_EQ(operation->opcode, opcode);
        EXPECT_EQ(nameOf(operation->request), it->second.request);
        EXPECT_EQ(nameOf(operation->reply), it->second.reply);
        // Code 4 carries no message, so its request is null and has no file to ask for a package.
        if (operation->request) {
            EXPECT_EQ(operation->request->file()->package(), "qelt.data");
        }
    }
    // The loop cannot see codes beyond -70 and 70, nor a second entry for a code that is already
    // found; comparing the sizes covers both.
    EXPECT_EQ(common::operations().size(), std::size(kExpected));
}

// Ties each server constant to its messages by name: "SelectUser" must carry "SelectUserRequest"
// and, where there is a reply, "SelectUserReply".
TEST(OperationTable, ConstantsAreNamedAfterTheirRequests)
{
    for (const common::Operation& operation : common::operations()) {
        SCOPED_TRACE(operation.name);
        // Negative codes are left out because the rule does not hold for all of them: -41 and -43
        // share OpenMessageRequest, so two differently named operations cannot both match it.
        if (operation.opcode > 0 && operation.request) {
            EXPECT_EQ(nameOf(operation.request), std::string(operation.name) + "Request");
        }
        if (operation.reply) {
            EXPECT_EQ(nameOf(operation.reply), std::string(operation.name) + "Reply");
        }
        // rfind with position 0 can match only at the start, which makes it a prefix test. Among
        // the local codes the LogEvent ones do follow the naming rule.
        if (operation.opcode < 0 && std::string(operation.name).rfind("LogEvent", 0) == 0) {
            EXPECT_EQ(nameOf(operation.request), std::string(operation.name) + "Request");
        }
    }
    // The loop sees only the names stored in the table. These lookups go through the constants and
    // so show that a constant leads to the entry bearing its name.
    EXPECT_EQ(common::findOperation(common::opcode::AuthenticateUser)->name, std::string("AuthenticateUser"));
    EXPECT_EQ(common::findOperation(common::opcode::UpdateMessage)->name, std::string("UpdateMessage"));
    // This name is not covered by the loop, as the code is negative and the name has no LogEvent
    // prefix.
    EXPECT_EQ(
        common::findOperation(common::opcode::OpenMessageReader)->name, std::string("OpenMessageReader"));
}

// Server codes must rise with the request names but may leave gaps, while the LogEvent codes must
// fall from -12 without a gap.
TEST(OperationTable, ServerCodesFollowTheAlphabeticalOrderOfTheRequests)
{
    // The name comes first in the pair because std::sort compares pairs by their first member.
    std::vector<std::pair<std::string, common::Opcode>> byName;
    for (const common::Operation& operation : common::operations()) {
        // The full message name is sorted, not the operation name, and the "Request" ending
        // affects the order: DeleteDocumentKeyRequest (6) precedes DeleteDocumentRequest (7)
        // because K sorts before R. Without the ending, DeleteDocument would come first.
        if (operation.opcode > 0 && operation.request)
            byName.emplace_back(operation.request->name(), operation.opcode);
    }
    std::sort(byName.begin(), byName.end());
    // Comparing neighbours is enough to prove the whole order. Strictly less still permits gaps,
    // such as DeleteFolderRequest with 10 followed by DeleteMessageDocumentRequest with 13.
    for (size_t i = 1; i < byName.size(); ++i)
        EXPECT_LT(byName[i - 1].second, byName[i].second) << byName[i - 1].first << " / " << byName[i].first;

    // Collects the LogEvent codes apart from the server codes, since they count in the other
    // direction.
    std::vector<std::pair<std::string, common::Opcode>> local;
    for (const common::Operation& operation : common::operations()) {
        if (operation.opcode < 0 && std::string(operation.name).rfind("LogEvent", 0) == 0)
            local.emplace_back(operation.request->name(), operation.opcode);
    }
    std::sort(local.begin(), local.end());
    // Fixes the expected number of LogEvent codes, -12 to -21; without it an empty list would pass
    // the loop below.
    ASSERT_EQ(local.size(), 10u);
    // Index 0 must hold -12 and index 9 must hold -21. The cast to int keeps the subtraction
    // signed, because with a size_t operand the result would wrap to a large positive number.
    for (size_t i = 0; i < local.size(); ++i)
        EXPECT_EQ(local[i].second, -12 - static_cast<int>(i)) << local[i].first;
}

// Works from the schema towards the table, so a newly added request or reply message that no
// operation carries is reported.
TEST(OperationTable, EveryRequestAndReplyOfTheSchemaHasItsCode)
{
    std::set<std::string> carried;
    std::set<common::Opcode> codes;
    for (const common::Operation& operation : common::operations()) {
        // insert reports false in second when the code is already present, which exposes a code
        // used twice. Message names may repeat, as OpenMessageRequest does.
        EXPECT_TRUE(codes.insert(operation.opcode).second) << "code " << operation.opcode << " twice";
        // A missing message adds the empty string to the set, which does no harm because no schema
        // message has an empty name.
        carried.insert(nameOf(operation.request));
        carried.insert(nameOf(operation.reply));
    }
    for (const gp::Descriptor* message : talvessa::test::schemaMessages()) {
        const std::string& name = message->name();
        // Messages with other endings, such as Document or SysPeriod, are records rather than
        // operations and need no code.
        const bool isOperation = endsWith(name, "Request") || endsWith(name, "Reply");
        if (isOperation) {
            EXPECT_TRUE(carried.count(name)) << name << " travels under no code";
        }
    }
}

} // namespace

namespace {

// Compares the table with the compile-time list position by position, so a difference in order
// fails as well as a difference in content.
TEST(OperationTable, TheTableBuiltAtRunTimeIsTheOneTheCompilerKnows)
{
    // The OperationTypes object is created only so that its type can be deduced in
    // typedOperations.
    const std::vector<Typed> known = typedOperations(common::OperationTypes());
    const std::vector<common::Operation>& built = common::operations();
    // Must stop the test on a mismatch, because the loop indexes built by the length of known.
    ASSERT_EQ(built.size(), known.size());
    for (std::size_t i = 0; i < known.size(); ++i) {
        SCOPED_TRACE(built[i].name);
        EXPECT_EQ(built[i].opcode, known[i].opcode);
        // Compares pointers, not names: the table has to hold the descriptor of the generated
        // class itself, and an equally named one from another descriptor pool would not match.
        EXPECT_EQ(built[i].request, known[i].request);
        EXPECT_EQ(built[i].reply, known[i].reply);
    }
}

} // namespace
