#pragma once

#include "component/common.h"

#include <optional>
#include <string>

// A record the client learnt is gone, and the news of it on the component bus. What one window
// learns of a record's end, every window of the client learns: a delete the server carried out,
// a reply saying that the record no longer exists, a read-back or a read that finds nothing. The
// window that learnt it tells the client with the local request, and every window hears the
// event (AbstractMainWindow::recordNews); no window calls another.
struct GoneRecord
{
    // What kind of record; the numbers travel as the request's and the event's minor code.
    enum class Kind {
        Document = 1, // id: the document
        Folder = 2, // id: the folder
        Message = 3, // id: the message, as its author holds it
        ReceivedMessage = 4, // id: the message; userId: the recipient whose copy it is
        MessageFolder = 5, // id: the message folder
        UserGroup = 6, // id: the group
        GroupMember = 7, // id: the group; userId: the member
        DocumentKey = 8, // id: the document; userId: the holder
        FolderKey = 9, // id: the folder; userId: the holder
        DocumentWebpage = 10, // id: the document; userId: the web page's number (never gone alone)
        MessageDocument = 11, // id: the message; userId: the attached document
    };

    Kind kind = Kind::Document;
    int id = 0;
    int userId = 0;

    // Each kind by the names of its ids, so that two of them are never swapped unseen.
    static GoneRecord document(int documentId) { return {Kind::Document, documentId, 0}; }
    static GoneRecord folder(int folderId) { return {Kind::Folder, folderId, 0}; }
    static GoneRecord message(int messageId) { return {Kind::Message, messageId, 0}; }
    static GoneRecord receivedMessage(int messageId, int recipientId)
    {
        return {Kind::ReceivedMessage, messageId, recipientId};
    }
    static GoneRecord messageFolder(int messageFolderId) { return {Kind::MessageFolder, messageFolderId, 0}; }
    static GoneRecord userGroup(int groupId) { return {Kind::UserGroup, groupId, 0}; }
    static GoneRecord groupMember(int groupId, int memberId)
    {
        return {Kind::GroupMember, groupId, memberId};
    }
    static GoneRecord documentKey(int documentId, int holderId)
    {
        return {Kind::DocumentKey, documentId, holderId};
    }
    static GoneRecord folderKey(int folderId, int holderId) { return {Kind::FolderKey, folderId, holderId}; }

    bool operator==(const GoneRecord& other) const
    {
        return kind == other.kind && id == other.id && userId == other.userId;
    }
    bool operator!=(const GoneRecord& other) const { return !(*this == other); }

    // The ids as the bus carries them, and back; nothing for a payload or kind that names none.
    std::string payload() const;
    static std::optional<GoneRecord> fromBus(common::Evcode kind, const std::string& payload);
};

namespace recordgone {

// The local request with which a window tells the client that a record is gone (minor: the
// kind; payload: GoneRecord::payload()), and the event that then tells every window.
constexpr common::Opcode Request = -67;
constexpr common::Evcode Event = -67;

} // namespace recordgone
