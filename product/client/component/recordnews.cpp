#include "recordnews.h"

#include "gui/replyverdict.h"
#include "gui/window/recordgone.h"
#include "gui/window/recordnotice.h"
#include "network/exchangeflight.h"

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

#include <optional>

namespace {

using Kind = GoneRecord::Kind;

// The record a delete names, when the server carried it out: the ids of its request, which the
// reply echoes, and the reply's verdict.
template <typename Request, typename Reply, typename Ids>
std::optional<GoneRecord> deleted(const std::string& request, const std::string&, Kind kind, Ids ids)
{
    Request remove;
    if (!remove.ParseFromString(request))
        return std::nullopt;
    GoneRecord record;
    record.kind = kind;
    ids(remove, record);
    return record;
}

std::optional<GoneRecord> deletedBy(
    common::Opcode majorOpcode, const std::string& request, const std::string& reply)
{
    // A delete the server did not carry out ended nothing.
    if (replyverdict::judge(majorOpcode, 0, 0, reply).verdict != replyverdict::Verdict::Done)
        return std::nullopt;
    namespace op = common::opcode;
    using namespace qelt::data;
    switch (majorOpcode) {
    case op::DeleteDocument:
        return deleted<DeleteDocumentRequest, DeleteDocumentReply>(request, reply, Kind::Document,
            [](const DeleteDocumentRequest& r, GoneRecord& g) { g.id = r.document_id(); });
    case op::DeleteFolder:
        return deleted<DeleteFolderRequest, DeleteFolderReply>(request, reply, Kind::Folder,
            [](const DeleteFolderRequest& r, GoneRecord& g) { g.id = r.folder_id(); });
    case op::DeleteMessage:
        return deleted<DeleteMessageRequest, DeleteMessageReply>(request, reply, Kind::Message,
            [](const DeleteMessageRequest& r, GoneRecord& g) { g.id = r.message_id(); });
    case op::DeleteMessageUser:
        return deleted<DeleteMessageUserRequest, DeleteMessageUserReply>(
            request, reply, Kind::ReceivedMessage, [](const DeleteMessageUserRequest& r, GoneRecord& g) {
                g.id = r.message_user_message_id();
                g.userId = r.message_user_user_id();
            });
    case op::DeleteMessageFolder:
        return deleted<DeleteMessageFolderRequest, DeleteMessageFolderReply>(request, reply,
            Kind::MessageFolder,
            [](const DeleteMessageFolderRequest& r, GoneRecord& g) { g.id = r.message_folder_id(); });
    case op::DeleteUserGroup:
        return deleted<DeleteUserGroupRequest, DeleteUserGroupReply>(request, reply, Kind::UserGroup,
            [](const DeleteUserGroupRequest& r, GoneRecord& g) { g.id = r.user_group_group_id(); });
    case op::DeleteUserGroupUser:
        return deleted<DeleteUserGroupUserRequest, DeleteUserGroupUserReply>(
            request, reply, Kind::GroupMember, [](const DeleteUserGroupUserRequest& r, GoneRecord& g) {
                g.id = r.user_group_user_user_group_group_id();
                g.userId = r.user_group_user_user_id();
            });
    case op::DeleteDocumentKey:
        return deleted<DeleteDocumentKeyRequest, DeleteDocumentKeyReply>(
            request, reply, Kind::DocumentKey, [](const DeleteDocumentKeyRequest& r, GoneRecord& g) {
                g.id = r.document_key_document_id();
                g.userId = r.document_key_user_id();
            });
    case op::DeleteFolderKey: {
        // Its reply carries no message: the error pair (0, 0) alone says that it was done.
        DeleteFolderKeyRequest remove;
        if (!remove.ParseFromString(request))
            return std::nullopt;
        GoneRecord record;
        record.kind = Kind::FolderKey;
        record.id = remove.folder_key_folder_id();
        record.userId = remove.folder_key_user_id();
        return record;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

RecordNews::RecordNews(QObject* parent)
    : Component(parent)
{ }

RecordNews::~RecordNews() = default;

void RecordNews::receiveReply(common::Opcode majorOpcode, common::Opcode, const std::string& request,
    common::Ercode majorErcode, common::Ercode minorErcode, const std::string& reply)
{
    if (majorErcode != 0 || minorErcode != 0)
        return;
    // What a window reads on hearing the news (a row's names again) follows a result already
    // shown: it is no part of the action whose write brought the news.
    const ExchangeFlight::FollowUpScope followUp;
    if (const std::optional<GoneRecord> gone = deletedBy(majorOpcode, request, reply))
        emit deliverEvent(recordgone::Event, int(gone->kind), gone->payload());
    else if (const std::optional<RecordNotice> notice = RecordNotice::ofWrite(majorOpcode, request, reply))
        emit deliverEvent(notice->event(), int(notice->ids.kind), notice->payload());
}

void RecordNews::receiveRequest(
    common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request)
{
    if (majorOpcode == recordgone::Request && GoneRecord::fromBus(minorOpcode, request))
        emit deliverEvent(recordgone::Event, minorOpcode, request);
}
