#pragma once

// Operation codes. The major opcode of a request names the operation; the minor opcode is the
// sender's tag, echoed with the reply. Positive codes are server operations, numbered in the
// alphabetical order of their request messages with gaps between the families; negative codes
// are local requests that never leave the client. operation.h tells which request and reply
// message each code carries.
namespace common {

using Opcode = int;
using Ercode = int;
using Evcode = int;

namespace opcode {

// Logon and logoff.
constexpr Opcode AuthenticateUser = 3;
constexpr Opcode TerminateSession = 4; // empty payload, no reply message

// Deletes.
constexpr Opcode DeleteDocumentKey = 6;
constexpr Opcode DeleteDocument = 7;
constexpr Opcode DeleteDocumentWebpage = 8;
constexpr Opcode DeleteFolderKey = 9;
constexpr Opcode DeleteFolder = 10;
constexpr Opcode DeleteMessageDocument = 13;
constexpr Opcode DeleteMessageFolder = 14;
constexpr Opcode DeleteMessage = 15;
constexpr Opcode DeleteMessageUser = 16;
constexpr Opcode DeleteUserGroup = 17;
constexpr Opcode DeleteUserGroupUser = 18;

// Inserts.
constexpr Opcode InsertDictionary = 20;
constexpr Opcode InsertDocumentKey = 21;
constexpr Opcode InsertDocument = 22;
constexpr Opcode InsertDocumentWebpage = 23;
constexpr Opcode InsertFolderKey = 24;
constexpr Opcode InsertFolder = 25;
constexpr Opcode InsertMessageDocument = 28;
constexpr Opcode InsertMessageFolder = 29;
constexpr Opcode InsertMessage = 30;
constexpr Opcode InsertMessageUser = 31;
constexpr Opcode InsertUserGroup = 32;
constexpr Opcode InsertUserGroupUser = 33;

// Selects.
constexpr Opcode SelectDictionary = 35;
constexpr Opcode SelectDocumentKey = 36;
constexpr Opcode SelectDocument = 37;
constexpr Opcode SelectDocumentWebpage = 38;
constexpr Opcode SelectFolderKey = 39;
constexpr Opcode SelectFolder = 40;
constexpr Opcode SelectGroupKey = 41;
constexpr Opcode SelectGroup = 42; // never sent by the client
constexpr Opcode SelectMessageDocument = 44;
constexpr Opcode SelectMessageFolder = 45;
constexpr Opcode SelectMessage = 46;
constexpr Opcode SelectMessageUser = 47;
constexpr Opcode SelectUserGroup = 48;
constexpr Opcode SelectUserGroupUser = 49;
constexpr Opcode SelectUser = 50;

// Updates.
constexpr Opcode UpdateDocumentKey = 52;
constexpr Opcode UpdateDocument = 53;
constexpr Opcode UpdateDocumentWebpage = 54;
constexpr Opcode UpdateFolderKey = 55;
constexpr Opcode UpdateFolder = 56;
constexpr Opcode UpdateMessageFolder = 60;
constexpr Opcode UpdateMessage = 61;
constexpr Opcode UpdateMessageUser = 62;
constexpr Opcode UpdateUserGroup = 63;
constexpr Opcode UpdateUserGroupUser = 64; // never sent by the client
constexpr Opcode UpdateUser = 65;

// Local requests that carry a schema message: the audit events of content leaving or entering
// a window (sent with tag 1) and the requests that open a window.
constexpr Opcode LogEventCopyDocumentToClipboard = -12;
constexpr Opcode LogEventCopyMessageToClipboard = -13;
constexpr Opcode LogEventExportDocumentToPdfFile = -14;
constexpr Opcode LogEventExportDocumentToTextFile = -15;
constexpr Opcode LogEventExportMessageToPdfFile = -16;
constexpr Opcode LogEventExportMessageToTextFile = -17;
constexpr Opcode LogEventPasteDocumentFromClipboard = -18;
constexpr Opcode LogEventPasteMessageFromClipboard = -19;
constexpr Opcode LogEventPrintDocument = -20;
constexpr Opcode LogEventPrintMessage = -21;
constexpr Opcode OpenDocumentBrowser = -26; // an OpenFolderKeyRequest with tag -36, none with tag 1
constexpr Opcode OpenMessageEditor = -41; // an OpenMessageRequest of one's own message
constexpr Opcode OpenMessageReader = -43; // an OpenMessageRequest of a received message

} // namespace opcode
} // namespace common
