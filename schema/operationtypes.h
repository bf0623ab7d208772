/*
 * Ties operation codes to their request and reply message types, and answers questions about that
 * pairing while the program is compiled. OperationTypes holds the pairs; recursive templates in
 * operationtypes_p walk it, one by request type and one by code, and yield the first matching
 * entry together with the number of matches. ServerOperation and OperationOfCode inherit the entry
 * when that number is exactly one and stop the build otherwise. opcodeOf, ReplyOf and ReplyOfCode
 * read the code or reply type from the inherited entry, and mayTravelUnder checks a message type
 * against a code.
 */
#pragma once

#include "opcode.h"

#include <type_traits>

// The messages of the table: it names them, and needs none of their definitions.
namespace qelt::data {
// Declarations are enough because the classes serve here as template arguments and in type
// comparisons, neither of which needs a complete type. Code that creates a message or asks for its
// descriptor has to include the generated header itself.
class AuthenticateUserReply;
class AuthenticateUserRequest;
class DeleteDocumentKeyReply;
class DeleteDocumentKeyRequest;
class DeleteDocumentReply;
class DeleteDocumentRequest;
class DeleteDocumentWebpageReply;
class DeleteDocumentWebpageRequest;
// There is no reply class beside this one: the entry of DeleteFolderKey has void in that place, as
// have those of InsertDictionary and InsertDocumentWebpage.
class DeleteFolderKeyRequest;
class DeleteFolderReply;
class DeleteFolderRequest;
class DeleteMessageDocumentReply;
class DeleteMessageDocumentRequest;
class DeleteMessageFolderReply;
class DeleteMessageFolderRequest;
class DeleteMessageReply;
class DeleteMessageRequest;
class DeleteMessageUserReply;
class DeleteMessageUserRequest;
class DeleteUserGroupReply;
class DeleteUserGroupRequest;
class DeleteUserGroupUserReply;
class DeleteUserGroupUserRequest;
class InsertDictionaryRequest;
class InsertDocumentKeyReply;
class InsertDocumentKeyRequest;
class InsertDocumentReply;
class InsertDocumentRequest;
class InsertDocumentWebpageRequest;
class InsertFolderKeyReply;
class InsertFolderKeyRequest;
class InsertFolderReply;
class InsertFolderRequest;
class InsertMessageDocumentReply;
class InsertMessageDocumentRequest;
class InsertMessageFolderReply;
class InsertMessageFolderRequest;
class InsertMessageReply;
class InsertMessageRequest;
class InsertMessageUserReply;
class InsertMessageUserRequest;
class InsertUserGroupReply;
class InsertUserGroupRequest;
class InsertUserGroupUserReply;
class InsertUserGroupUserRequest;
class LogEventCopyDocumentToClipboardRequest;
class LogEventCopyMessageToClipboardRequest;
class LogEventExportDocumentToPdfFileRequest;
class LogEventExportDocumentToTextFileRequest;
class LogEventExportMessageToPdfFileRequest;
class LogEventExportMessageToTextFileRequest;
class LogEventPasteDocumentFromClipboardRequest;
class LogEventPasteMessageFromClipboardRequest;
class LogEventPrintDocumentRequest;
class LogEventPrintMessageRequest;
// The two Open requests are not named after their codes. OpenFolderKeyRequest goes with
// OpenDocumentBrowser, while OpenMessageRequest goes with both OpenMessageEditor and
// OpenMessageReader, so its type alone does not settle the code.
class OpenFolderKeyRequest;
class OpenMessageRequest;
class SelectDictionaryReply;
class SelectDictionaryRequest;
class SelectDocumentKeyReply;
class SelectDocumentKeyRequest;
class SelectDocumentReply;
class SelectDocumentRequest;
class SelectDocumentWebpageReply;
class SelectDocumentWebpageRequest;
class SelectFolderKeyReply;
class SelectFolderKeyRequest;
class SelectFolderReply;
class SelectFolderRequest;
class SelectGroupKeyReply;
class SelectGroupKeyRequest;
class SelectGroupReply;
class SelectGroupRequest;
class SelectMessageDocumentReply;
class SelectMessageDocumentRequest;
class SelectMessageFolderReply;
class SelectMessageFolderRequest;
class SelectMessageReply;
class SelectMessageRequest;
class SelectMessageUserReply;
class SelectMessageUserRequest;
class SelectUserGroupReply;
class SelectUserGroupRequest;
class SelectUserGroupUserReply;
class SelectUserGroupUserRequest;
class SelectUserReply;
class SelectUserRequest;
class UpdateDocumentKeyReply;
class UpdateDocumentKeyRequest;
class UpdateDocumentReply;
class UpdateDocumentRequest;
class UpdateDocumentWebpageReply;
class UpdateDocumentWebpageRequest;
class UpdateFolderKeyReply;
class UpdateFolderKeyRequest;
class UpdateFolderReply;
class UpdateFolderRequest;
class UpdateMessageFolderReply;
class UpdateMessageFolderRequest;
class UpdateMessageReply;
class UpdateMessageRequest;
class UpdateMessageUserReply;
class UpdateMessageUserRequest;
class UpdateUserGroupReply;
class UpdateUserGroupRequest;
class UpdateUserGroupUserReply;
class UpdateUserGroupUserRequest;
class UpdateUserReply;
class UpdateUserRequest;
} // namespace qelt::data

namespace common {

// One operation as the compiler knows it: its code, the request message that travels under the
// code and the reply message that comes back; void where the schema has no such message.
template <Opcode Code, class Request, class Reply> struct OperationType
{
    // Being static, the code is read from the type without an object: the entry of DeleteFolder
    // has opcode 10. This makes it usable as a template argument and in the constant expressions
    // below.
    static constexpr Opcode opcode = Code;
    using RequestMessage = Request;
    using ReplyMessage = Reply;
};

// Has no members; its content is the parameter pack. A function template or partial specialization
// that takes OperationList<Operations...> gets the pack back by deduction, which is how
// buildOperations, InTable and CodeInTable reach the entries.
template <class... Operations> struct OperationList
{
};

// Every named code of opcode.h with its messages: the server operations by ascending code, then
// the local requests by descending code. operations() is built from this table, and a request
// sent by its type takes its code and its reply type from it.
using OperationTypes = OperationList<
    OperationType<opcode::AuthenticateUser, qelt::data::AuthenticateUserRequest,
        qelt::data::AuthenticateUserReply>,
    OperationType<opcode::TerminateSession, void, void>,
    OperationType<opcode::DeleteDocumentKey, qelt::data::DeleteDocumentKeyRequest,
        qelt::data::DeleteDocumentKeyReply>,
    OperationType<opcode::DeleteDocument, qelt::data::DeleteDocumentRequest, qelt::data::DeleteDocumentReply>,
    OperationType<opcode::DeleteDocumentWebpage, qelt::data::DeleteDocumentWebpageRequest,
        qelt::data::DeleteDocumentWebpageReply>,
    OperationType<opcode::DeleteFolderKey, qelt::data::DeleteFolderKeyRequest, void>,
    OperationType<opcode::DeleteFolder, qelt::data::DeleteFolderRequest, qelt::data::DeleteFolderReply>,
    OperationType<opcode::DeleteMessageDocument, qelt::data::DeleteMessageDocumentRequest,
        qelt::data::DeleteMessageDocumentReply>,
    OperationType<opcode::DeleteMessageFolder, qelt::data::DeleteMessageFolderRequest,
        qelt::data::DeleteMessageFolderReply>,
    OperationType<opcode::DeleteMessage, qelt::data::DeleteMessageRequest, qelt::data::DeleteMessageReply>,
    OperationType<opcode::DeleteMessageUser, qelt::data::DeleteMessageUserRequest,
        qelt::data::DeleteMessageUserReply>,
    OperationType<opcode::DeleteUserGroup, qelt::data::DeleteUserGroupRequest,
        qelt::data::DeleteUserGroupReply>,
    OperationType<opcode::DeleteUserGroupUser, qelt::data::DeleteUserGroupUserRequest,
        qelt::data::DeleteUserGroupUserReply>,
    OperationType<opcode::InsertDictionary, qelt::data::InsertDictionaryRequest, void>,
    OperationType<opcode::InsertDocumentKey, qelt::data::InsertDocumentKeyRequest,
        qelt::data::InsertDocumentKeyReply>,
    OperationType<opcode::InsertDocument, qelt::data::InsertDocumentRequest, qelt::data::InsertDocumentReply>,
    OperationType<opcode::InsertDocumentWebpage, qelt::data::InsertDocumentWebpageRequest, void>,
    OperationType<opcode::InsertFolderKey, qelt::data::InsertFolderKeyRequest,
        qelt::data::InsertFolderKeyReply>,
    OperationType<opcode::InsertFolder, qelt::data::InsertFolderRequest, qelt::data::InsertFolderReply>,
    OperationType<opcode::InsertMessageDocument, qelt::data::InsertMessageDocumentRequest,
        qelt::data::InsertMessageDocumentReply>,
    OperationType<opcode::InsertMessageFolder, qelt::data::InsertMessageFolderRequest,
        qelt::data::InsertMessageFolderReply>,
    OperationType<opcode::InsertMessage, qelt::data::InsertMessageRequest, qelt::data::InsertMessageReply>,
    OperationType<opcode::InsertMessageUser, qelt::data::InsertMessageUserRequest,
        qelt::data::InsertMessageUserReply>,
    OperationType<opcode::InsertUserGroup, qelt::data::InsertUserGroupRequest,
        qelt::data::InsertUserGroupReply>,
    OperationType<opcode::InsertUserGroupUser, qelt::data::InsertUserGroupUserRequest,
        qelt::data::InsertUserGroupUserReply>,
    OperationType<opcode::SelectDictionary, qelt::data::SelectDictionaryRequest,
        qelt::data::SelectDictionaryReply>,
    OperationType<opcode::SelectDocumentKey, qelt::data::SelectDocumentKeyRequest,
        qelt::data::SelectDocumentKeyReply>,
    OperationType<opcode::SelectDocument, qelt::data::SelectDocumentRequest, qelt::data::SelectDocumentReply>,
    OperationType<opcode::SelectDocumentWebpage, qelt::data::SelectDocumentWebpageRequest,
        qelt::data::SelectDocumentWebpageReply>,
    OperationType<opcode::SelectFolderKey, qelt::data::SelectFolderKeyRequest,
        qelt::data::SelectFolderKeyReply>,
    OperationType<opcode::SelectFolder, qelt::data::SelectFolderRequest, qelt::data::SelectFolderReply>,
    OperationType<opcode::SelectGroupKey, qelt::data::SelectGroupKeyRequest, qelt::data::SelectGroupKeyReply>,
    OperationType<opcode::SelectGroup, qelt::data::SelectGroupRequest, qelt::data::SelectGroupReply>,
    OperationType<opcode::SelectMessageDocument, qelt::data::SelectMessageDocumentRequest,
        qelt::data::SelectMessageDocumentReply>,
    OperationType<opcode::SelectMessageFolder, qelt::data::SelectMessageFolderRequest,
        qelt::data::SelectMessageFolderReply>,
    OperationType<opcode::SelectMessage, qelt::data::SelectMessageRequest, qelt::data::SelectMessageReply>,
    OperationType<opcode::SelectMessageUser, qelt::data::SelectMessageUserRequest,
        qelt::data::SelectMessageUserReply>,
    OperationType<opcode::SelectUserGroup, qelt::data::SelectUserGroupRequest,
        qelt::data::SelectUserGroupReply>,
    OperationType<opcode::SelectUserGroupUser, qelt::data::SelectUserGroupUserRequest,
        qelt::data::SelectUserGroupUserReply>,
    OperationType<opcode::SelectUser, qelt::data::SelectUserRequest, qelt::data::SelectUserReply>,
    OperationType<opcode::UpdateDocumentKey, qelt::data::UpdateDocumentKeyRequest,
        qelt::data::UpdateDocumentKeyReply>,
    OperationType<opcode::UpdateDocument, qelt::data::UpdateDocumentRequest, qelt::data::UpdateDocumentReply>,
    OperationType<opcode::UpdateDocumentWebpage, qelt::data::UpdateDocumentWebpageRequest,
        qelt::data::UpdateDocumentWebpageReply>,
    OperationType<opcode::UpdateFolderKey, qelt::data::UpdateFolderKeyRequest,
        qelt::data::UpdateFolderKeyReply>,
    OperationType<opcode::UpdateFolder, qelt::data::UpdateFolderRequest, qelt::data::UpdateFolderReply>,
    OperationType<opcode::UpdateMessageFolder, qelt::data::UpdateMessageFolderRequest,
        qelt::data::UpdateMessageFolderReply>,
    OperationType<opcode::UpdateMessage, qelt::data::UpdateMessageRequest, qelt::data::UpdateMessageReply>,
    OperationType<opcode::UpdateMessageUser, qelt::data::UpdateMessageUserRequest,
        qelt::data::UpdateMessageUserReply>,
    OperationType<opcode::UpdateUserGroup, qelt::data::UpdateUserGroupRequest,
        qelt::data::UpdateUserGroupReply>,
    OperationType<opcode::UpdateUserGroupUser, qelt::data::UpdateUserGroupUserRequest,
        qelt::data::UpdateUserGroupUserReply>,
    OperationType<opcode::UpdateUser, qelt::data::UpdateUserRequest, qelt::data::UpdateUserReply>,
    OperationType<opcode::LogEventCopyDocumentToClipboard, qelt::data::LogEventCopyDocumentToClipboardRequest,
        void>,
    OperationType<opcode::LogEventCopyMessageToClipboard, qelt::data::LogEventCopyMessageToClipboardRequest,
        void>,
    OperationType<opcode::LogEventExportDocumentToPdfFile, qelt::data::LogEventExportDocumentToPdfFileRequest,
        void>,
    OperationType<opcode::LogEventExportDocumentToTextFile,
        qelt::data::LogEventExportDocumentToTextFileRequest, void>,
    OperationType<opcode::LogEventExportMessageToPdfFile, qelt::data::LogEventExportMessageToPdfFileRequest,
        void>,
    OperationType<opcode::LogEventExportMessageToTextFile, qelt::data::LogEventExportMessageToTextFileRequest,
        void>,
    OperationType<opcode::LogEventPasteDocumentFromClipboard,
        qelt::data::LogEventPasteDocumentFromClipboardRequest, void>,
    OperationType<opcode::LogEventPasteMessageFromClipboard,
        qelt::data::LogEventPasteMessageFromClipboardRequest, void>,
    OperationType<opcode::LogEventPrintDocument, qelt::data::LogEventPrintDocumentRequest, void>,
    OperationType<opcode::LogEventPrintMessage, qelt::data::LogEventPrintMessageRequest, void>,
    OperationType<opcode::OpenDocumentBrowser, qelt::data::OpenFolderKeyRequest, void>,
    OperationType<opcode::OpenMessageEditor, qelt::data::OpenMessageRequest, void>,
    OperationType<opcode::OpenMessageReader, qelt::data::OpenMessageRequest, void>>;

namespace operationtypes_p {

// Searches a pack of operations for server operations whose request message is Request. This
// primary template ends the recursion: it is chosen when no operation is left, and reports no
// type.
template <class Request, class... Operations> struct ServerOperationFor
{
    using Type = void;
    // The recursion adds its matches to this zero, so a request found nowhere ends with a count of
    // 0.
    static constexpr int count = 0;
};

// Looks at the first operation and leaves the rest to Next. Type is the first match in list order,
// but count covers the whole list, so a request listed under two server codes shows up as 2
// instead of being settled silently by the order.
template <class Request, class First, class... Rest> struct ServerOperationFor<Request, First, Rest...>
{
    // The sign test leaves out local requests, whose codes are negative. OpenMessageRequest,
    // listed under -41 and -43, therefore matches nothing and has a count of 0, although the table
    // names it twice.
    static constexpr bool matches
        = First::opcode > 0 && std::is_same_v<typename First::RequestMessage, Request>;
    using Next = ServerOperationFor<Request, Rest...>;
    using Type = std::conditional_t<matches, First, typename Next::Type>;
    // For DeleteFolderRequest the entry of code 10 adds 1 and the others add 0, which gives 1. The
    // walk goes on to the end of the list after a match, since a later duplicate would otherwise
    // go unnoticed.
    static constexpr int count = Next::count + (matches ? 1 : 0);
};

// Left undefined on purpose of the specialization below, which accepts an OperationList and
// unpacks it; a second argument of another kind does not compile.
template <class Request, class List> struct InTable;

// Searches by code in the same manner as ServerOperationFor does by request. With no operation
// left, it reports no type and a count of 0.
template <Opcode Code, class... Operations> struct OperationWithCode
{
    using Type = void;
    static constexpr int count = 0;
};

// Here too Type is the first match and count the total, so the two must be read together: Type is
// meaningful as the single answer when count is 1.
template <Opcode Code, class First, class... Rest> struct OperationWithCode<Code, First, Rest...>
{
    // There is no sign test, unlike in the search by request, so local codes are found as well:
    // -26 leads to the entry of OpenDocumentBrowser.
    static constexpr bool matches = First::opcode == Code;
    using Next = OperationWithCode<Code, Rest...>;
    using Type = std::conditional_t<matches, First, typename Next::Type>;
    // A code listed twice would give 2 and a code in no entry, such as 5, gives 0. OperationOfCode
    // refuses both with its static_assert.
    static constexpr int count = Next::count + (matches ? 1 : 0);
};

// Plays the part for codes that InTable plays for requests: it is defined for an OperationList
// alone.
template <Opcode Code, class List> struct CodeInTable;

// Inherits Type and count from the walk over the unpacked list. CodeInTable<10,
// OperationTypes>::Type is thus the entry of DeleteFolder, and its count is 1.
template <Opcode Code, class... Operations>
struct CodeInTable<Code, OperationList<Operations...>> : OperationWithCode<Code, Operations...>
{
};

// Stands in as the base class when a lookup does not give exactly one entry. A search without a
// match yields void, which cannot be inherited from; with this empty base the compiler gets as far
// as the static_assert, whose text states the reason.
struct NoOperation
{
};

// Unpacks the list and inherits the result of the search, so that callers can pass OperationTypes
// as a single argument instead of its whole pack.
template <class Request, class... Operations>
struct InTable<Request, OperationList<Operations...>> : ServerOperationFor<Request, Operations...>
{
};

} // namespace operationtypes_p

// Whether Request is the request message of exactly one server operation, which a request of
// that type then travels under.
template <class Request>
constexpr bool isServerRequest = operationtypes_p::InTable<Request, OperationTypes>::count == 1;

// The server operation whose request message is Request.
template <class Request>
struct ServerOperation
    : std::conditional_t<isServerRequest<Request>,
          typename operationtypes_p::InTable<Request, OperationTypes>::Type, operationtypes_p::NoOperation>
{
    // Fires when the struct is instantiated, as opcodeOf and ReplyOf do. isServerRequest does not
    // instantiate it, so that question can be asked about an unlisted message type without an
    // error. OpenMessageRequest is refused here, as both of its entries are local.
    static_assert(
        isServerRequest<Request>, "the request travels under no server operation, or under several");
};

// The code a request of this type travels under, and the reply message that comes back for it
// (void when the operation has none).
template <class Request> constexpr Opcode opcodeOf = ServerOperation<Request>::opcode;
// ReplyOf<SelectUserGroupRequest> is SelectUserGroupReply, while ReplyOf<DeleteFolderKeyRequest>
// is void. Generic code that declares a reply object has to treat void separately, since no object
// of that type can exist.
template <class Request> using ReplyOf = typename ServerOperation<Request>::ReplyMessage;

// Whether a message of this type may travel under the code: one whose type the table names goes
// only under its own operation; another (a message no one operation takes) under any.
template <class Message, Opcode Code> constexpr bool mayTravelUnder()
{
    // This must be if constexpr: the branch not taken is then not instantiated, and
    // opcodeOf<Message> would otherwise trip the static_assert of ServerOperation for a type
    // without a single server operation. DeleteFolderRequest gives true under code 10 and false
    // under 9; OpenMessageRequest gives true under either.
    if constexpr (isServerRequest<Message>)
        return opcodeOf<Message> == Code;
    else
        return true;
}

// The operation of a code the table names once: what a request sent by its code (one its sender
// serialized itself, or one that carries no message) is answered with.
template <Opcode Code>
struct OperationOfCode
    : std::conditional_t<operationtypes_p::CodeInTable<Code, OperationTypes>::count == 1,
          typename operationtypes_p::CodeInTable<Code, OperationTypes>::Type, operationtypes_p::NoOperation>
{
    static_assert(operationtypes_p::CodeInTable<Code, OperationTypes>::count == 1,
        "the code names no operation of the table");
};

// The reply message that comes back for a request sent under this code (void when the operation
// has none).
template <Opcode Code> using ReplyOfCode = typename OperationOfCode<Code>::ReplyMessage;

} // namespace common
