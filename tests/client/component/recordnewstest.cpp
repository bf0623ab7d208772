// The news of a record's end: every delete the server carried out is a notice of the record's end
// (RecordNotice::ofWrite, which the gateway tells once the sender's continuation has run), and
// every window's notice that a record is gone goes down as the one event naming the record; a
// refused delete, a reply of any other operation and a notice that names no record are no news.

#include "client/component/buscodes.h"
#include "client/component/recordnews.h"
#include "gui/window/recordnotice.h"

#include "busrecorder.h"

#include "deletedocumentkeyreply3.pb.h"
#include "deletedocumentkeyrequest3.pb.h"
#include "deletedocumentreply3.pb.h"
#include "deletedocumentrequest3.pb.h"
#include "deletefolderkeyrequest3.pb.h"
#include "deletefolderreply3.pb.h"
#include "deletefolderrequest3.pb.h"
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
#include "opcode.h"
#include "sqlstate.h"
#include "updatedocumentreply3.pb.h"
#include "updatedocumentrequest3.pb.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

namespace op = common::opcode;

struct DeleteCase
{
    const char* name;
    int opcode;
    std::string request;
    // The reply of a delete carried out, and of one the server refused (no row, return code 0).
    std::string done;
    std::string refused;
    GoneRecord gone;
};

template <typename Reply> std::string replyWith(int returnCode)
{
    Reply reply;
    reply.set_return_code(returnCode);
    // No row: the record was not there.
    if (returnCode == 0)
        reply.mutable_sql_diag_rec()->set_sqlc(*common::sqlstate::pack("02000"));
    return reply.SerializeAsString();
}

std::vector<DeleteCase> deleteCases()
{
    using namespace qelt::data;
    std::vector<DeleteCase> cases;
    {
        DeleteDocumentRequest r;
        r.set_document_id(7);
        cases.push_back({"Document", op::DeleteDocument, r.SerializeAsString(),
            replyWith<DeleteDocumentReply>(1), replyWith<DeleteDocumentReply>(0), GoneRecord::document(7)});
    }
    {
        DeleteFolderRequest r;
        r.set_folder_id(8);
        cases.push_back({"Folder", op::DeleteFolder, r.SerializeAsString(), replyWith<DeleteFolderReply>(1),
            replyWith<DeleteFolderReply>(0), GoneRecord::folder(8)});
    }
    {
        DeleteMessageRequest r;
        r.set_message_id(9);
        cases.push_back({"Message", op::DeleteMessage, r.SerializeAsString(),
            replyWith<DeleteMessageReply>(1), replyWith<DeleteMessageReply>(0), GoneRecord::message(9)});
    }
    {
        DeleteMessageUserRequest r;
        r.set_message_user_message_id(9);
        r.set_message_user_user_id(4);
        cases.push_back({"ReceivedMessage", op::DeleteMessageUser, r.SerializeAsString(),
            replyWith<DeleteMessageUserReply>(1), replyWith<DeleteMessageUserReply>(0),
            GoneRecord::receivedMessage(9, 4)});
    }
    {
        DeleteMessageFolderRequest r;
        r.set_message_folder_id(11);
        cases.push_back({"MessageFolder", op::DeleteMessageFolder, r.SerializeAsString(),
            replyWith<DeleteMessageFolderReply>(1), replyWith<DeleteMessageFolderReply>(0),
            GoneRecord::messageFolder(11)});
    }
    {
        DeleteUserGroupRequest r;
        r.set_user_group_group_id(12);
        cases.push_back(
            {"UserGroup", op::DeleteUserGroup, r.SerializeAsString(), replyWith<DeleteUserGroupReply>(1),
                replyWith<DeleteUserGroupReply>(0), GoneRecord::userGroup(12)});
    }
    {
        DeleteUserGroupUserRequest r;
        r.set_user_group_user_user_group_group_id(12);
        r.set_user_group_user_user_id(5);
        cases.push_back({"GroupMember", op::DeleteUserGroupUser, r.SerializeAsString(),
            replyWith<DeleteUserGroupUserReply>(1), replyWith<DeleteUserGroupUserReply>(0),
            GoneRecord::groupMember(12, 5)});
    }
    {
        DeleteDocumentKeyRequest r;
        r.set_document_key_document_id(7);
        r.set_document_key_user_id(5);
        cases.push_back({"DocumentKey", op::DeleteDocumentKey, r.SerializeAsString(),
            replyWith<DeleteDocumentKeyReply>(1), replyWith<DeleteDocumentKeyReply>(0),
            GoneRecord::documentKey(7, 5)});
    }
    return cases;
}

class RecordNewsTest : public ::testing::Test
{
protected:
    RecordNewsTest() { m_recorder.listenTo(&m_news); }

    std::vector<BusEntry> events() const
    {
        std::vector<BusEntry> heard;
        for (const BusEntry& entry : m_log.entries) {
            if (entry.kind == BusEntry::Kind::Event)
                heard.push_back(entry);
        }
        return heard;
    }

    static BusEntry news(const GoneRecord& record)
    {
        return BusEntry::heardEvent("windows", bus::RecordGoneEvent, int(record.kind), record.payload());
    }

    RecordNews m_news {nullptr};
    BusLog m_log;
    BusRecorder m_recorder {"windows", m_log};
};

} // namespace

TEST(RecordNotice, EveryDeleteTheServerCarriedOutIsNewsOfItsEndAndNoRefusedOneIs)
{
    for (const DeleteCase& c : deleteCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RecordNotice::ofWrite(c.opcode, c.request, c.refused), std::nullopt);
        const std::optional<RecordNotice> notice = RecordNotice::ofWrite(c.opcode, c.request, c.done);
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->change, RecordNotice::Change::Gone);
        EXPECT_EQ(notice->ids, c.gone);
        EXPECT_EQ(notice->event(), bus::RecordGoneEvent);
        // The record the event names is the one the delete named.
        const std::optional<RecordNotice> heard
            = RecordNotice::fromBus(notice->event(), int(notice->ids.kind), notice->payload());
        ASSERT_TRUE(heard);
        EXPECT_EQ(heard->change, RecordNotice::Change::Gone);
        EXPECT_EQ(heard->ids, c.gone);
    }
}

// A folder key's delete has no reply message: the error pair alone (the gateway's) said that it
// was done.
TEST(RecordNotice, AFolderKeysDeleteIsNewsWithoutAReplyMessage)
{
    qelt::data::DeleteFolderKeyRequest remove;
    remove.set_folder_key_folder_id(8);
    remove.set_folder_key_user_id(5);
    const std::optional<RecordNotice> notice
        = RecordNotice::ofWrite(op::DeleteFolderKey, remove.SerializeAsString(), std::string());
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->change, RecordNotice::Change::Gone);
    EXPECT_EQ(notice->ids, GoneRecord::folderKey(8, 5));
}

TEST(RecordNotice, AWriteTheServerRefusedIsNoNews)
{
    qelt::data::UpdateDocumentRequest update;
    update.mutable_document()->set_document_id(7);
    qelt::data::UpdateDocumentReply updated;
    updated.mutable_sql_diag_rec()->set_sqlc(*common::sqlstate::pack("02000"));
    EXPECT_EQ(
        RecordNotice::ofWrite(op::UpdateDocument, update.SerializeAsString(), updated.SerializeAsString()),
        std::nullopt);
}

// A window's notice goes down as the event, whichever window sent it; one that names no record
// (an unknown kind, ids that do not read) goes nowhere.
TEST_F(RecordNewsTest, AWindowsNoticeIsNewsWhenItNamesARecord)
{
    const GoneRecord copy = GoneRecord::receivedMessage(9, 4);
    m_news.receiveRequest(bus::RecordGoneRequest, int(copy.kind), copy.payload());
    EXPECT_EQ(events(), std::vector<BusEntry> {news(copy)});

    m_log.entries.clear();
    m_news.receiveRequest(bus::RecordGoneRequest, 0, copy.payload());
    m_news.receiveRequest(bus::RecordGoneRequest, 99, copy.payload());
    for (const char* payload : {"", "9", "9 ", "9 4 1", "nine 4", " 9 4", "9 4x"})
        m_news.receiveRequest(bus::RecordGoneRequest, int(copy.kind), payload);
    m_news.receiveRequest(op::DeleteDocument, 1, copy.payload());
    EXPECT_TRUE(events().empty());
}
