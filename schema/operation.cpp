/*
 * Builds the run-time table of operations from the compile-time list OperationTypes, giving each
 * entry its code, its name and the protobuf descriptors of its request and reply. The names sit in
 * an array of their own, which a static_assert ties to the list, so a mismatch stops the build
 * instead of surfacing in a lookup. operations() builds the table on its first call and keeps it;
 * findOperation searches it by code. The generated headers are needed here because a descriptor is
 * taken from the complete message class, while operationtypes.h merely declares the classes.
 */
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

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace common {

namespace {

// Calls the static function that protobuf generates for a message, so Schema must be a complete
// type at this point. The descriptor belongs to protobuf and must not be deleted by whoever
// receives it.
template <class Schema> const google::protobuf::Descriptor* descriptorOf()
{
    return Schema::descriptor();
}

// void stands for a message that the schema does not have.
template <> const google::protobuf::Descriptor* descriptorOf<void>()
{
    // The null ends up in the table row: TerminateSession gets it for both request and reply,
    // DeleteFolderKey for the reply alone.
    return nullptr;
}

// Pairs a code with its text. Keeping the code beside the name lets the compiler check the order
// of the rows, and lets operation() find a name by code instead of by position.
struct NamedCode
{
    Opcode opcode;
    // Points to a string literal, which lives as long as the program, so the pointer can be copied
    // into an Operation without copying the text.
    const char* name;
};

// The name of every code of the table, in the table's order.
constexpr NamedCode kNames[] = {
    {opcode::AuthenticateUser, "AuthenticateUser"},
    {opcode::TerminateSession, "TerminateSession"},
    {opcode::DeleteDocumentKey, "DeleteDocumentKey"},
    {opcode::DeleteDocument, "DeleteDocument"},
    {opcode::DeleteDocumentWebpage, "DeleteDocumentWebpage"},
    {opcode::DeleteFolderKey, "DeleteFolderKey"},
    {opcode::DeleteFolder, "DeleteFolder"},
    {opcode::DeleteMessageDocument, "DeleteMessageDocument"},
    {opcode::DeleteMessageFolder, "DeleteMessageFolder"},
    {opcode::DeleteMessage, "DeleteMessage"},
    {opcode::DeleteMessageUser, "DeleteMessageUser"},
    {opcode::DeleteUserGroup, "DeleteUserGroup"},
    {opcode::DeleteUserGroupUser, "DeleteUserGroupUser"},
    {opcode::InsertDictionary, "InsertDictionary"},
    {opcode::InsertDocumentKey, "InsertDocumentKey"},
    {opcode::InsertDocument, "InsertDocument"},
    {opcode::InsertDocumentWebpage, "InsertDocumentWebpage"},
    {opcode::InsertFolderKey, "InsertFolderKey"},
    {opcode::InsertFolder, "InsertFolder"},
    {opcode::InsertMessageDocument, "InsertMessageDocument"},
    {opcode::InsertMessageFolder, "InsertMessageFolder"},
    {opcode::InsertMessage, "InsertMessage"},
    {opcode::InsertMessageUser, "InsertMessageUser"},
    {opcode::InsertUserGroup, "InsertUserGroup"},
    {opcode::InsertUserGroupUser, "InsertUserGroupUser"},
    {opcode::SelectDictionary, "SelectDictionary"},
    {opcode::SelectDocumentKey, "SelectDocumentKey"},
    {opcode::SelectDocument, "SelectDocument"},
    {opcode::SelectDocumentWebpage, "SelectDocumentWebpage"},
    {opcode::SelectFolderKey, "SelectFolderKey"},
    {opcode::SelectFolder, "SelectFolder"},
    {opcode::SelectGroupKey, "SelectGroupKey"},
    {opcode::SelectGroup, "SelectGroup"},
    {opcode::SelectMessageDocument, "SelectMessageDocument"},
    {opcode::SelectMessageFolder, "SelectMessageFolder"},
    {opcode::SelectMessage, "SelectMessage"},
    {opcode::SelectMessageUser, "SelectMessageUser"},
    {opcode::SelectUserGroup, "SelectUserGroup"},
    {opcode::SelectUserGroupUser, "SelectUserGroupUser"},
    {opcode::SelectUser, "SelectUser"},
    {opcode::UpdateDocumentKey, "UpdateDocumentKey"},
    {opcode::UpdateDocument, "UpdateDocument"},
    {opcode::UpdateDocumentWebpage, "UpdateDocumentWebpage"},
    {opcode::UpdateFolderKey, "UpdateFolderKey"},
    {opcode::UpdateFolder, "UpdateFolder"},
    {opcode::UpdateMessageFolder, "UpdateMessageFolder"},
    {opcode::UpdateMessage, "UpdateMessage"},
    {opcode::UpdateMessageUser, "UpdateMessageUser"},
    {opcode::UpdateUserGroup, "UpdateUserGroup"},
    {opcode::UpdateUserGroupUser, "UpdateUserGroupUser"},
    {opcode::UpdateUser, "UpdateUser"},
    {opcode::LogEventCopyDocumentToClipboard, "LogEventCopyDocumentToClipboard"},
    {opcode::LogEventCopyMessageToClipboard, "LogEventCopyMessageToClipboard"},
    {opcode::LogEventExportDocumentToPdfFile, "LogEventExportDocumentToPdfFile"},
    {opcode::LogEventExportDocumentToTextFile, "LogEventExportDocumentToTextFile"},
    {opcode::LogEventExportMessageToPdfFile, "LogEventExportMessageToPdfFile"},
    {opcode::LogEventExportMessageToTextFile, "LogEventExportMessageToTextFile"},
    {opcode::LogEventPasteDocumentFromClipboard, "LogEventPasteDocumentFromClipboard"},
    {opcode::LogEventPasteMessageFromClipboard, "LogEventPasteMessageFromClipboard"},
    {opcode::LogEventPrintDocument, "LogEventPrintDocument"},
    {opcode::LogEventPrintMessage, "LogEventPrintMessage"},
    {opcode::OpenDocumentBrowser, "OpenDocumentBrowser"},
    {opcode::OpenMessageEditor, "OpenMessageEditor"},
    {opcode::OpenMessageReader, "OpenMessageReader"},
};

// Whether the names follow the table code for code: a code added to one and not the other does
// not compile.
template <class... Operations> constexpr bool namesEveryCode(OperationList<Operations...>)
{
    // The pack expands to one element for each entry of the list, in list order: codes[0] is 3 for
    // AuthenticateUser and codes[1] is 4 for TerminateSession.
    const Opcode codes[] = {Operations::opcode...};
    // Comparing the lengths first keeps the loop from reading past the end of kNames when the list
    // is longer, and catches leftover names when it is shorter.
    if (std::size(codes) != std::size(kNames))
        return false;
    for (std::size_t i = 0; i < std::size(codes); ++i) {
        // Position counts: two swapped rows of kNames fail here although both codes are present.
        // The comparison covers the codes, not the spelling of the names, so a new row's text
        // needs care.
        if (codes[i] != kNames[i].opcode)
            return false;
    }
    return true;
}
// OperationTypes() makes a value of an empty type whose sole use is to let the compiler deduce the
// pack of operations.
static_assert(namesEveryCode(OperationTypes()), "every code of the operation table is named, in its order");

// Turns one entry of the list into a run-time row. For DeleteFolderKey the result is code 9, the
// name "DeleteFolderKey", the descriptor of DeleteFolderKeyRequest and a null reply.
template <class Type> Operation operation()
{
    const auto named = std::find_if(std::begin(kNames), std::end(kNames),
        [](const NamedCode& code) { return code.opcode == Type::opcode; });
    // The iterator is dereferenced without a test for the end, which relies on the static_assert
    // above: each code of the list has a row in kNames. A type from outside the list would not
    // have that guarantee.
    return {Type::opcode, named->name, descriptorOf<typename Type::RequestMessage>(),
        descriptorOf<typename Type::ReplyMessage>()};
}

// Takes the list by value just to deduce its pack; the parameter has no name because there is
// nothing in it to read.
template <class... Operations> std::vector<Operation> buildOperations(OperationList<Operations...>)
{
    // One call is made for each entry, and the braces keep the results in list order, which is the
    // order operations() promises.
    return {operation<Operations>()...};
}

} // namespace

const std::vector<Operation>& operations()
{
    // A local static is initialized once, on the first call, even when several threads arrive
    // together. Building on demand also lets another static initializer call this function without
    // depending on the order in which source files are initialized.
    static const std::vector<Operation> table = buildOperations(OperationTypes());
    return table;
}

// Searches linearly. The codes do not form one ascending run, since they rise to 65 and then go
// from -12 down to -43, so a binary search by ascending code would miss entries.
const Operation* findOperation(Opcode opcode)
{
    const std::vector<Operation>& table = operations();
    const auto it = std::find_if(table.begin(), table.end(),
        [opcode](const Operation& operation) { return operation.opcode == opcode; });
    // The pointer leads into the static table, which is not modified after it is built, so it
    // stays valid while the table lives, and the caller does not own it. A code in a gap, such as
    // 5, gives nullptr.
    return it == table.end() ? nullptr : &*it;
}

} // namespace common
