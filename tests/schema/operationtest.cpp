// The operation-code table: which code carries which request and reply.

#include "schemapool.h"

#include "opcode.h"
#include "operation.h"

#include <google/protobuf/descriptor.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace gp = google::protobuf;

struct ExpectedOperation
{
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

bool endsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size()
        && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string nameOf(const gp::Descriptor* descriptor)
{
    return descriptor ? descriptor->name() : std::string();
}

TEST(OperationTable, EveryCodeCarriesItsMessages)
{
    std::map<common::Opcode, ExpectedOperation> expected;
    for (const ExpectedOperation& operation : kExpected)
        expected[operation.opcode] = operation;

    for (common::Opcode opcode = -70; opcode <= 70; ++opcode) {
        SCOPED_TRACE(opcode);
        const common::Operation* operation = common::findOperation(opcode);
        const auto it = expected.find(opcode);
        if (it == expected.end()) {
            EXPECT_EQ(operation, nullptr) << operation->name;
            continue;
        }
        ASSERT_NE(operation, nullptr);
        EXPECT_EQ(operation->opcode, opcode);
        EXPECT_EQ(nameOf(operation->request), it->second.request);
        EXPECT_EQ(nameOf(operation->reply), it->second.reply);
        if (operation->request) {
            EXPECT_EQ(operation->request->file()->package(), "qelt.data");
        }
    }
    EXPECT_EQ(common::operations().size(), std::size(kExpected));
}

TEST(OperationTable, ConstantsAreNamedAfterTheirRequests)
{
    for (const common::Operation& operation : common::operations()) {
        SCOPED_TRACE(operation.name);
        if (operation.opcode > 0 && operation.request) {
            EXPECT_EQ(nameOf(operation.request), std::string(operation.name) + "Request");
        }
        if (operation.reply) {
            EXPECT_EQ(nameOf(operation.reply), std::string(operation.name) + "Reply");
        }
        if (operation.opcode < 0 && std::string(operation.name).rfind("LogEvent", 0) == 0) {
            EXPECT_EQ(nameOf(operation.request), std::string(operation.name) + "Request");
        }
    }
    EXPECT_EQ(common::findOperation(common::opcode::AuthenticateUser)->name, std::string("AuthenticateUser"));
    EXPECT_EQ(common::findOperation(common::opcode::UpdateMessage)->name, std::string("UpdateMessage"));
    EXPECT_EQ(
        common::findOperation(common::opcode::OpenMessageReader)->name, std::string("OpenMessageReader"));
}

TEST(OperationTable, ServerCodesFollowTheAlphabeticalOrderOfTheRequests)
{
    std::vector<std::pair<std::string, common::Opcode>> byName;
    for (const common::Operation& operation : common::operations()) {
        if (operation.opcode > 0 && operation.request)
            byName.emplace_back(operation.request->name(), operation.opcode);
    }
    std::sort(byName.begin(), byName.end());
    for (size_t i = 1; i < byName.size(); ++i)
        EXPECT_LT(byName[i - 1].second, byName[i].second) << byName[i - 1].first << " / " << byName[i].first;

    std::vector<std::pair<std::string, common::Opcode>> local;
    for (const common::Operation& operation : common::operations()) {
        if (operation.opcode < 0 && std::string(operation.name).rfind("LogEvent", 0) == 0)
            local.emplace_back(operation.request->name(), operation.opcode);
    }
    std::sort(local.begin(), local.end());
    ASSERT_EQ(local.size(), 10u);
    for (size_t i = 0; i < local.size(); ++i)
        EXPECT_EQ(local[i].second, -12 - static_cast<int>(i)) << local[i].first;
}

TEST(OperationTable, EveryRequestAndReplyOfTheSchemaHasItsCode)
{
    std::set<std::string> carried;
    std::set<common::Opcode> codes;
    for (const common::Operation& operation : common::operations()) {
        EXPECT_TRUE(codes.insert(operation.opcode).second) << "code " << operation.opcode << " twice";
        carried.insert(nameOf(operation.request));
        carried.insert(nameOf(operation.reply));
    }
    for (const gp::Descriptor* message : talvessa::test::schemaMessages()) {
        const std::string& name = message->name();
        const bool isOperation = endsWith(name, "Request") || endsWith(name, "Reply");
        if (isOperation) {
            EXPECT_TRUE(carried.count(name)) << name << " travels under no code";
        }
    }
}

} // namespace
