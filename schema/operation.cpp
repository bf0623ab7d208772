#include "operation.h"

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

namespace common {

namespace {

template <class Schema> const google::protobuf::Descriptor* descriptorOf()
{
    return Schema::descriptor();
}

// void stands for a message that the schema does not have.
template <> const google::protobuf::Descriptor* descriptorOf<void>()
{
    return nullptr;
}

template <class Request, class Reply> Operation operation(Opcode code, const char* name)
{
    return {code, name, descriptorOf<Request>(), descriptorOf<Reply>()};
}

std::vector<Operation> buildOperations()
{
    namespace qd = qelt::data;
    return {
        operation<qd::AuthenticateUserRequest, qd::AuthenticateUserReply>(
            opcode::AuthenticateUser, "AuthenticateUser"),
        operation<void, void>(opcode::TerminateSession, "TerminateSession"),
        operation<qd::DeleteDocumentKeyRequest, qd::DeleteDocumentKeyReply>(
            opcode::DeleteDocumentKey, "DeleteDocumentKey"),
        operation<qd::DeleteDocumentRequest, qd::DeleteDocumentReply>(
            opcode::DeleteDocument, "DeleteDocument"),
        operation<qd::DeleteDocumentWebpageRequest, qd::DeleteDocumentWebpageReply>(
            opcode::DeleteDocumentWebpage, "DeleteDocumentWebpage"),
        operation<qd::DeleteFolderKeyRequest, void>(opcode::DeleteFolderKey, "DeleteFolderKey"),
        operation<qd::DeleteFolderRequest, qd::DeleteFolderReply>(opcode::DeleteFolder, "DeleteFolder"),
        operation<qd::DeleteMessageDocumentRequest, qd::DeleteMessageDocumentReply>(
            opcode::DeleteMessageDocument, "DeleteMessageDocument"),
        operation<qd::DeleteMessageFolderRequest, qd::DeleteMessageFolderReply>(
            opcode::DeleteMessageFolder, "DeleteMessageFolder"),
        operation<qd::DeleteMessageRequest, qd::DeleteMessageReply>(opcode::DeleteMessage, "DeleteMessage"),
        operation<qd::DeleteMessageUserRequest, qd::DeleteMessageUserReply>(
            opcode::DeleteMessageUser, "DeleteMessageUser"),
        operation<qd::DeleteUserGroupRequest, qd::DeleteUserGroupReply>(
            opcode::DeleteUserGroup, "DeleteUserGroup"),
        operation<qd::DeleteUserGroupUserRequest, qd::DeleteUserGroupUserReply>(
            opcode::DeleteUserGroupUser, "DeleteUserGroupUser"),
        operation<qd::InsertDictionaryRequest, void>(opcode::InsertDictionary, "InsertDictionary"),
        operation<qd::InsertDocumentKeyRequest, qd::InsertDocumentKeyReply>(
            opcode::InsertDocumentKey, "InsertDocumentKey"),
        operation<qd::InsertDocumentRequest, qd::InsertDocumentReply>(
            opcode::InsertDocument, "InsertDocument"),
        operation<qd::InsertDocumentWebpageRequest, void>(
            opcode::InsertDocumentWebpage, "InsertDocumentWebpage"),
        operation<qd::InsertFolderKeyRequest, qd::InsertFolderKeyReply>(
            opcode::InsertFolderKey, "InsertFolderKey"),
        operation<qd::InsertFolderRequest, qd::InsertFolderReply>(opcode::InsertFolder, "InsertFolder"),
        operation<qd::InsertMessageDocumentRequest, qd::InsertMessageDocumentReply>(
            opcode::InsertMessageDocument, "InsertMessageDocument"),
        operation<qd::InsertMessageFolderRequest, qd::InsertMessageFolderReply>(
            opcode::InsertMessageFolder, "InsertMessageFolder"),
        operation<qd::InsertMessageRequest, qd::InsertMessageReply>(opcode::InsertMessage, "InsertMessage"),
        operation<qd::InsertMessageUserRequest, qd::InsertMessageUserReply>(
            opcode::InsertMessageUser, "InsertMessageUser"),
        operation<qd::InsertUserGroupRequest, qd::InsertUserGroupReply>(
            opcode::InsertUserGroup, "InsertUserGroup"),
        operation<qd::InsertUserGroupUserRequest, qd::InsertUserGroupUserReply>(
            opcode::InsertUserGroupUser, "InsertUserGroupUser"),
        operation<qd::SelectDictionaryRequest, qd::SelectDictionaryReply>(
            opcode::SelectDictionary, "SelectDictionary"),
        operation<qd::SelectDocumentKeyRequest, qd::SelectDocumentKeyReply>(
            opcode::SelectDocumentKey, "SelectDocumentKey"),
        operation<qd::SelectDocumentRequest, qd::SelectDocumentReply>(
            opcode::SelectDocument, "SelectDocument"),
        operation<qd::SelectDocumentWebpageRequest, qd::SelectDocumentWebpageReply>(
            opcode::SelectDocumentWebpage, "SelectDocumentWebpage"),
        operation<qd::SelectFolderKeyRequest, qd::SelectFolderKeyReply>(
            opcode::SelectFolderKey, "SelectFolderKey"),
        operation<qd::SelectFolderRequest, qd::SelectFolderReply>(opcode::SelectFolder, "SelectFolder"),
        operation<qd::SelectGroupKeyRequest, qd::SelectGroupKeyReply>(
            opcode::SelectGroupKey, "SelectGroupKey"),
        operation<qd::SelectGroupRequest, qd::SelectGroupReply>(opcode::SelectGroup, "SelectGroup"),
        operation<qd::SelectMessageDocumentRequest, qd::SelectMessageDocumentReply>(
            opcode::SelectMessageDocument, "SelectMessageDocument"),
        operation<qd::SelectMessageFolderRequest, qd::SelectMessageFolderReply>(
            opcode::SelectMessageFolder, "SelectMessageFolder"),
        operation<qd::SelectMessageRequest, qd::SelectMessageReply>(opcode::SelectMessage, "SelectMessage"),
        operation<qd::SelectMessageUserRequest, qd::SelectMessageUserReply>(
            opcode::SelectMessageUser, "SelectMessageUser"),
        operation<qd::SelectUserGroupRequest, qd::SelectUserGroupReply>(
            opcode::SelectUserGroup, "SelectUserGroup"),
        operation<qd::SelectUserGroupUserRequest, qd::SelectUserGroupUserReply>(
            opcode::SelectUserGroupUser, "SelectUserGroupUser"),
        operation<qd::SelectUserRequest, qd::SelectUserReply>(opcode::SelectUser, "SelectUser"),
        operation<qd::UpdateDocumentKeyRequest, qd::UpdateDocumentKeyReply>(
            opcode::UpdateDocumentKey, "UpdateDocumentKey"),
        operation<qd::UpdateDocumentRequest, qd::UpdateDocumentReply>(
            opcode::UpdateDocument, "UpdateDocument"),
        operation<qd::UpdateDocumentWebpageRequest, qd::UpdateDocumentWebpageReply>(
            opcode::UpdateDocumentWebpage, "UpdateDocumentWebpage"),
        operation<qd::UpdateFolderKeyRequest, qd::UpdateFolderKeyReply>(
            opcode::UpdateFolderKey, "UpdateFolderKey"),
        operation<qd::UpdateFolderRequest, qd::UpdateFolderReply>(opcode::UpdateFolder, "UpdateFolder"),
        operation<qd::UpdateMessageFolderRequest, qd::UpdateMessageFolderReply>(
            opcode::UpdateMessageFolder, "UpdateMessageFolder"),
        operation<qd::UpdateMessageRequest, qd::UpdateMessageReply>(opcode::UpdateMessage, "UpdateMessage"),
        operation<qd::UpdateMessageUserRequest, qd::UpdateMessageUserReply>(
            opcode::UpdateMessageUser, "UpdateMessageUser"),
        operation<qd::UpdateUserGroupRequest, qd::UpdateUserGroupReply>(
            opcode::UpdateUserGroup, "UpdateUserGroup"),
        operation<qd::UpdateUserGroupUserRequest, qd::UpdateUserGroupUserReply>(
            opcode::UpdateUserGroupUser, "UpdateUserGroupUser"),
        operation<qd::UpdateUserRequest, qd::UpdateUserReply>(opcode::UpdateUser, "UpdateUser"),
        operation<qd::LogEventCopyDocumentToClipboardRequest, void>(
            opcode::LogEventCopyDocumentToClipboard, "LogEventCopyDocumentToClipboard"),
        operation<qd::LogEventCopyMessageToClipboardRequest, void>(
            opcode::LogEventCopyMessageToClipboard, "LogEventCopyMessageToClipboard"),
        operation<qd::LogEventExportDocumentToPdfFileRequest, void>(
            opcode::LogEventExportDocumentToPdfFile, "LogEventExportDocumentToPdfFile"),
        operation<qd::LogEventExportDocumentToTextFileRequest, void>(
            opcode::LogEventExportDocumentToTextFile, "LogEventExportDocumentToTextFile"),
        operation<qd::LogEventExportMessageToPdfFileRequest, void>(
            opcode::LogEventExportMessageToPdfFile, "LogEventExportMessageToPdfFile"),
        operation<qd::LogEventExportMessageToTextFileRequest, void>(
            opcode::LogEventExportMessageToTextFile, "LogEventExportMessageToTextFile"),
        operation<qd::LogEventPasteDocumentFromClipboardRequest, void>(
            opcode::LogEventPasteDocumentFromClipboard, "LogEventPasteDocumentFromClipboard"),
        operation<qd::LogEventPasteMessageFromClipboardRequest, void>(
            opcode::LogEventPasteMessageFromClipboard, "LogEventPasteMessageFromClipboard"),
        operation<qd::LogEventPrintDocumentRequest, void>(
            opcode::LogEventPrintDocument, "LogEventPrintDocument"),
        operation<qd::LogEventPrintMessageRequest, void>(
            opcode::LogEventPrintMessage, "LogEventPrintMessage"),
        operation<qd::OpenFolderKeyRequest, void>(opcode::OpenDocumentBrowser, "OpenDocumentBrowser"),
        operation<qd::OpenMessageRequest, void>(opcode::OpenMessageEditor, "OpenMessageEditor"),
        operation<qd::OpenMessageRequest, void>(opcode::OpenMessageReader, "OpenMessageReader"),
    };
}

} // namespace

const std::vector<Operation>& operations()
{
    static const std::vector<Operation> table = buildOperations();
    return table;
}

const Operation* findOperation(Opcode opcode)
{
    const std::vector<Operation>& table = operations();
    const auto it = std::find_if(table.begin(), table.end(),
        [opcode](const Operation& operation) { return operation.opcode == opcode; });
    return it == table.end() ? nullptr : &*it;
}

} // namespace common
