/*
 * Turns a write the server carried out into news of the record it touched, and takes that news
 * over the bus and back. ofWrite() starts from the opcode, request and reply: a delete yields ids
 * alone, a create or change yields ids and a copy of the record found in the request by protobuf
 * reflection. event() and payload() make what fromBus() reads again, with the kind passed beside
 * them as the minor code. Both directions rely on the same mapping from kind to record type.
 */
#include "recordnotice.h"

#include "gui/replyverdict.h"

#include "deletedocumentkeyrequest3.pb.h"
#include "deletedocumentrequest3.pb.h"
#include "deletefolderkeyrequest3.pb.h"
#include "deletefolderrequest3.pb.h"
#include "deletemessagefolderrequest3.pb.h"
#include "deletemessagerequest3.pb.h"
#include "deletemessageuserrequest3.pb.h"
#include "deleteusergrouprequest3.pb.h"
#include "deleteusergroupuserrequest3.pb.h"
#include "document3.pb.h"
#include "documentkey3.pb.h"
#include "folder3.pb.h"
#include "folderkey3.pb.h"
#include "message3.pb.h"
#include "messagedocument3.pb.h"
#include "messagefolder3.pb.h"
#include "opcode.h"
#include "operation.h"
#include "usergroup3.pb.h"
#include "usergroupuser3.pb.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <array>
#include <charconv>

namespace {

using Change = RecordNotice::Change;
using Kind = GoneRecord::Kind;
namespace op = common::opcode;

// One write and the news it makes. ofWrite() takes the first row with the opcode, so a second row
// for the same opcode would never be reached, and a write with no row here and no case in
// deletedBy() makes no news.
struct News
{
    common::Opcode opcode;
    Change change;
    Kind kind;
};

// The writes that create or change a record some window shows.
constexpr std::array news {
    News {op::InsertDocument, Change::Created, Kind::Document},
    News {op::UpdateDocument, Change::Changed, Kind::Document},
    News {op::InsertFolder, Change::Created, Kind::Folder},
    News {op::UpdateFolder, Change::Changed, Kind::Folder},
    News {op::InsertDocumentKey, Change::Created, Kind::DocumentKey},
    News {op::UpdateDocumentKey, Change::Changed, Kind::DocumentKey},
    News {op::InsertFolderKey, Change::Created, Kind::FolderKey},
    News {op::UpdateFolderKey, Change::Changed, Kind::FolderKey},
    News {op::InsertMessage, Change::Created, Kind::Message},
    News {op::UpdateMessage, Change::Changed, Kind::Message},
    News {op::InsertMessageUser, Change::Created, Kind::ReceivedMessage},
    News {op::UpdateMessageUser, Change::Changed, Kind::ReceivedMessage},
    News {op::InsertMessageFolder, Change::Created, Kind::MessageFolder},
    News {op::UpdateMessageFolder, Change::Changed, Kind::MessageFolder},
    News {op::InsertMessageDocument, Change::Created, Kind::MessageDocument},
    News {op::InsertUserGroup, Change::Created, Kind::UserGroup},
    News {op::UpdateUserGroup, Change::Changed, Kind::UserGroup},
    News {op::InsertUserGroupUser, Change::Created, Kind::GroupMember},
};

// The record a delete names: the ids of its request, which its reply echoes.
template <typename Request>
std::optional<GoneRecord> deleted(const std::string& payload, GoneRecord (*ids)(const Request&))
{
    Request remove;
    // A request that does not parse names no record, so the delete is passed over rather than
    // reported with ids of 0.
    if (!remove.ParseFromString(payload))
        return std::nullopt;
    return ids(remove);
}

// Pairs each delete opcode with its request type and the ids to take from it. The request type is
// spelled out at each call because a lambda cannot be used to deduce it; having no captures, the
// lambda then converts to the plain function pointer deleted() takes. Nothing comes back for an
// opcode that is not listed, which sends ofWrite() on to its table.
std::optional<GoneRecord> deletedBy(common::Opcode majorOpcode, const std::string& request)
{
    using namespace qelt::data;
    switch (majorOpcode) {
    case op::DeleteDocument:
        return deleted<DeleteDocumentRequest>(
            request, [](const DeleteDocumentRequest& r) { return GoneRecord::document(r.document_id()); });
    case op::DeleteFolder:
        return deleted<DeleteFolderRequest>(
            request, [](const DeleteFolderRequest& r) { return GoneRecord::folder(r.folder_id()); });
    case op::DeleteMessage:
        return deleted<DeleteMessageRequest>(
            request, [](const DeleteMessageRequest& r) { return GoneRecord::message(r.message_id()); });
    case op::DeleteMessageUser:
        return deleted<DeleteMessageUserRequest>(request, [](const DeleteMessageUserRequest& r) {
            return GoneRecord::receivedMessage(r.message_user_message_id(), r.message_user_user_id());
        });
    case op::DeleteMessageFolder:
        return deleted<DeleteMessageFolderRequest>(request, [](const DeleteMessageFolderRequest& r) {
            return GoneRecord::messageFolder(r.message_folder_id());
        });
    case op::DeleteUserGroup:
        return deleted<DeleteUserGroupRequest>(request,
            [](const DeleteUserGroupRequest& r) { return GoneRecord::userGroup(r.user_group_group_id()); });
    case op::DeleteUserGroupUser:
        return deleted<DeleteUserGroupUserRequest>(request, [](const DeleteUserGroupUserRequest& r) {
            return GoneRecord::groupMember(
                r.user_group_user_user_group_group_id(), r.user_group_user_user_id());
        });
    case op::DeleteDocumentKey:
        return deleted<DeleteDocumentKeyRequest>(request, [](const DeleteDocumentKeyRequest& r) {
            return GoneRecord::documentKey(r.document_key_document_id(), r.document_key_user_id());
        });
    case op::DeleteFolderKey:
        return deleted<DeleteFolderKeyRequest>(request, [](const DeleteFolderKeyRequest& r) {
            return GoneRecord::folderKey(r.folder_key_folder_id(), r.folder_key_user_id());
        });
    default:
        return std::nullopt;
    }
}

// The record type each kind carries.
const google::protobuf::Message* prototypeOf(Kind kind)
{
    using namespace qelt::data;
    switch (kind) {
    case Kind::Document:
        return &Document::default_instance();
    case Kind::Folder:
        return &Folder::default_instance();
    case Kind::Message:
    // Both kinds travel as a Message, so the type alone does not tell them apart; idsOf() needs
    // the kind for that.
    case Kind::ReceivedMessage:
        return &Message::default_instance();
    case Kind::MessageFolder:
        return &MessageFolder::default_instance();
    case Kind::UserGroup:
        return &UserGroup::default_instance();
    case Kind::GroupMember:
        return &UserGroupUser::default_instance();
    case Kind::DocumentKey:
        return &DocumentKey::default_instance();
    case Kind::FolderKey:
        return &FolderKey::default_instance();
    case Kind::MessageDocument:
        return &MessageDocument::default_instance();
    // No record type stands for this kind, so created or changed news of it is refused by both
    // callers. News that one is gone still passes, since that carries ids only.
    case Kind::DocumentWebpage:
        break;
    }
    return nullptr;
}

// The ids a record of the kind is named by.
GoneRecord idsOf(Kind kind, const google::protobuf::Message& record)
{
    using namespace qelt::data;
    // Both ids start at 0 and stay so where the record's type sets none: a Folder fills id and
    // leaves userId at 0.
    GoneRecord ids;
    ids.kind = kind;
    if (const auto* document = dynamic_cast<const Document*>(&record))
        ids.id = document->document_id();
    else if (const auto* folder = dynamic_cast<const Folder*>(&record))
        ids.id = folder->folder_id();
    else if (const auto* message = dynamic_cast<const Message*>(&record)) {
        ids.id = kind == Kind::ReceivedMessage ? message->message_user_message_id() : message->message_id();
        if (kind == Kind::ReceivedMessage) {
            // The copy's own message id wins, and the plain message id stands in when that is 0:
            // with message_user_message_id 0, message_id 42 and message_user_user_id 7, the ids
            // become 42 and 7.
            if (ids.id == 0)
                ids.id = message->message_id();
            ids.userId = message->message_user_user_id();
        }
    } else if (const auto* messageFolder = dynamic_cast<const MessageFolder*>(&record))
        ids.id = messageFolder->message_folder_id();
    else if (const auto* group = dynamic_cast<const UserGroup*>(&record))
        ids.id = group->user_group_group_id();
    else if (const auto* member = dynamic_cast<const UserGroupUser*>(&record)) {
        // A submessage that is not set reads as its default instance, so a missing group or user
        // gives id 0 and needs no null check.
        ids.id = member->user_group().user_group_group_id();
        ids.userId = member->user().user_id();
    } else if (const auto* documentKey = dynamic_cast<const DocumentKey*>(&record)) {
        ids.id = documentKey->document_key_document().document_id();
        ids.userId = documentKey->document_key_user().user_id();
    } else if (const auto* folderKey = dynamic_cast<const FolderKey*>(&record)) {
        ids.id = folderKey->folder_key_folder().folder_id();
        ids.userId = folderKey->folder_key_user().user_id();
    } else if (const auto* attached = dynamic_cast<const MessageDocument*>(&record)) {
        ids.id = attached->message_document_message_id();
        ids.userId = attached->message_document_document_id();
    }
    return ids;
}

// The record a write's request carries: its one field of the record's type.
const google::protobuf::Message* recordIn(
    const google::protobuf::Message& request, const google::protobuf::Descriptor* type)
{
    const google::protobuf::Descriptor* descriptor = request.GetDescriptor();
    const google::protobuf::Reflection* reflection = request.GetReflection();
    for (int i = 0; i < descriptor->field_count(); ++i) {
        const google::protobuf::FieldDescriptor* field = descriptor->field(i);
        // message_type() is null for a field that is not a message, so such fields never match.
        // Comparing pointers is enough because a generated type has a single descriptor.
        // HasField() passes over a field of the right type that the request left unset. The
        // pointer returned points into the request and lives only as long as it does.
        if (!field->is_repeated() && field->message_type() == type && reflection->HasField(request, field))
            return &reflection->GetMessage(request, field);
    }
    return nullptr;
}

// Gives a created record the id its reply names: the reply's id field of the same name as the
// record's.
void takeNewId(google::protobuf::Message& record, const google::protobuf::Message& reply)
{
    const google::protobuf::Descriptor* replyType = reply.GetDescriptor();
    const google::protobuf::Reflection* replyReflection = reply.GetReflection();
    const google::protobuf::Reflection* recordReflection = record.GetReflection();
    for (int i = 0; i < replyType->field_count(); ++i) {
        const google::protobuf::FieldDescriptor* idField = replyType->field(i);
        // return_code is an int32 like the ids but names no record, so it is left out by name. An
        // id the reply does not set must not overwrite what the record holds.
        if (idField->cpp_type() != google::protobuf::FieldDescriptor::CPPTYPE_INT32 || idField->is_repeated()
            || idField->name() == "return_code" || !replyReflection->HasField(reply, idField))
            continue;
        // The names must match exactly: a reply with document_id 42 sets a Document's document_id
        // to 42, and a name the record lacks is ignored. Only the record's own fields are looked
        // up, so ids inside its submessages stay as the request gave them.
        const google::protobuf::FieldDescriptor* recordField
            = record.GetDescriptor()->FindFieldByName(idField->name());
        if (recordField && recordField->cpp_type() == google::protobuf::FieldDescriptor::CPPTYPE_INT32
            && !recordField->is_repeated())
            recordReflection->SetInt32(&record, recordField, replyReflection->GetInt32(reply, idField));
    }
}

} // namespace

// Leaves the record unset: payload() then sends the ids alone, and a receiver has only the ids and
// their kind to go by.
RecordNotice RecordNotice::gone(const GoneRecord& ids)
{
    RecordNotice notice;
    notice.change = Change::Gone;
    notice.ids = ids;
    return notice;
}

std::optional<RecordNotice> RecordNotice::ofWrite(
    common::Opcode majorOpcode, const std::string& request, const std::string& reply)
{
    // Only a write brings news; the reply of anything else (a listing of many megabytes) is not
    // read for it. A write the server did not carry out created, changed or ended nothing.
    if (!replyverdict::writes(majorOpcode)
        || replyverdict::judge(majorOpcode, 0, 0, reply).verdict != replyverdict::Verdict::Done)
        return std::nullopt;
    // Deletes are settled before the table is searched, as they have no row there and carry no
    // record to copy.
    if (const std::optional<GoneRecord> ids = deletedBy(majorOpcode, request))
        return gone(*ids);
    const auto found = std::find_if(
        news.begin(), news.end(), [majorOpcode](const News& one) { return one.opcode == majorOpcode; });
    // The operation tells which message type the request bytes hold, so one path below serves
    // every row of the table.
    const common::Operation* operation = common::findOperation(majorOpcode);
    if (found == news.end() || !operation || !operation->request)
        return std::nullopt;
    // Judged here for the reply message itself, from which a created record takes its new id.
    const replyverdict::Judged judged = replyverdict::judge(majorOpcode, 0, 0, reply);
    const google::protobuf::Message* requestPrototype
        = google::protobuf::MessageFactory::generated_factory()->GetPrototype(operation->request);
    const google::protobuf::Message* recordPrototype = prototypeOf(found->kind);
    if (!requestPrototype || !recordPrototype)
        return std::nullopt;
    // New() hands over an object the caller must delete, hence the owning pointer. The prototype
    // itself is shared and is never parsed into.
    std::unique_ptr<google::protobuf::Message> parsed(requestPrototype->New());
    if (!parsed->ParseFromString(request))
        return std::nullopt;
    const google::protobuf::Message* carried = recordIn(*parsed, recordPrototype->GetDescriptor());
    if (!carried)
        return std::nullopt;
    // The record found lies inside the parsed request, which goes when this method returns, so the
    // notice gets a copy of its own.
    std::shared_ptr<google::protobuf::Message> record(carried->New());
    record->CopyFrom(*carried);
    // Has to come before idsOf(), which reads the ids out of the record: a new id then reaches
    // both the ids and the record sent along. A changed record keeps the id its request named.
    if (found->change == Change::Created && judged.reply)
        takeNewId(*record, *judged.reply);
    RecordNotice notice;
    notice.change = found->change;
    notice.ids = idsOf(found->kind, *record);
    notice.record = std::move(record);
    return notice;
}

// Gives the major code only. The kind is in neither this nor payload(), so whoever sends the
// notice has to pass it as the minor code for fromBus() to restore it.
common::Evcode RecordNotice::event() const
{
    switch (change) {
    case Change::Created:
        return recordnews::Created;
    case Change::Changed:
        return recordnews::Changed;
    case Change::Gone:
        break;
    }
    return recordgone::Event;
}

std::string RecordNotice::payload() const
{
    // No newline follows the ids here, because GoneRecord::fromBus() refuses anything after the
    // second number.
    if (change == Change::Gone)
        return ids.payload();
    // A record follows the ids after one newline: document 42 travels as "42 0", the newline, then
    // the serialized bytes. Without a record nothing follows the newline.
    std::string bytes;
    if (record)
        record->SerializeToString(&bytes);
    return ids.payload() + '\n' + bytes;
}

std::optional<RecordNotice> RecordNotice::fromBus(
    common::Evcode majorEvcode, common::Evcode minorEvcode, const std::string& payload)
{
    // This payload is ids from start to end, so it is read whole and not searched for a newline.
    if (majorEvcode == recordgone::Event) {
        const std::optional<GoneRecord> ids = GoneRecord::fromBus(minorEvcode, payload);
        return ids ? std::optional<RecordNotice>(gone(*ids)) : std::nullopt;
    }
    if (majorEvcode != recordnews::Created && majorEvcode != recordnews::Changed)
        return std::nullopt;
    // The first newline is the divider, since the ids before it are digits, a possible minus sign
    // and a space. The record's bytes may hold newlines of their own without harm.
    const std::size_t end = payload.find('\n');
    if (end == std::string::npos)
        return std::nullopt;
    const std::optional<GoneRecord> ids = GoneRecord::fromBus(minorEvcode, payload.substr(0, end));
    if (!ids)
        return std::nullopt;
    const google::protobuf::Message* prototype = prototypeOf(ids->kind);
    if (!prototype)
        return std::nullopt;
    std::shared_ptr<google::protobuf::Message> record(prototype->New());
    // For "42 0" the newline is at 4, so the record starts at 5 and takes the remaining size minus
    // 5 bytes. The length is passed because serialized bytes may contain zeros.
    if (!record->ParseFromArray(payload.data() + end + 1, int(payload.size() - end - 1)))
        return std::nullopt;
    RecordNotice notice;
    // Only the two codes let through above reach this point, so whatever is not Created is
    // Changed.
    notice.change = majorEvcode == recordnews::Created ? Change::Created : Change::Changed;
    notice.ids = *ids;
    notice.record = std::move(record);
    return notice;
}
