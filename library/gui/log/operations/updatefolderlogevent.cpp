/*
 * Builds the audit record of a folder update from the request and the error codes of its reply.
 * The constructor sets the record's class id, name and severity and advances one of two counters
 * shared by the events of this class. ReplyLogEvent's call operator later runs handleEvent(),
 * which parses the request and adds the folder's fields.
 */
#include "updatefolderlogevent.h"

#include "gui/log/logevent_p.h"

#include "database/lib/dbid.h"

#include "updatefolderrequest3.pb.h"

unsigned int UpdateFolderLogEvent::m_SuccessOutcomeCnt = 0;
unsigned int UpdateFolderLogEvent::m_FailureOutcomeCnt = 0;

UpdateFolderLogEvent::UpdateFolderLogEvent(int majorOpcode, int minorOpcode, const std::string& request,
    int majorErcode, int minorErcode, const std::string& reply, QObject* parent)
    : ReplyLogEvent(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply, parent)
{
    m_cefDeviceEventClassId = 58;
    m_cefName = tr("Name").toStdString();
    m_cefSeverity = 4;
    // Counting happens on construction, so an event that the audit mask or handleEvent() then
    // turns away has still advanced its counter.
    count(m_SuccessOutcomeCnt, m_FailureOutcomeCnt);
}

UpdateFolderLogEvent::~UpdateFolderLogEvent() = default;

bool UpdateFolderLogEvent::handleEvent()
{
    qelt::data::UpdateFolderRequest request;
    if (!request.ParseFromString(m_request))
        return logevent::reject("ParseFromString failed!");
    if (!request.has_folder())
        return logevent::reject("Bad folder!");
    const qelt::data::Folder& folder = request.folder();
    if (!folder.has_folder_id())
        return logevent::reject("Bad folder id!");
    if (DbId(folder.folder_id()).null())
        return logevent::reject("Invalid folder id!");

    addKeyValuePair("cn1Label", logevent::label("folderId"));
    addKeyValuePair("cn1", folder.folder_id());
    if (addEventDetails()) {
        // Protobuf reads an absent name as empty, so an update without one is recorded by its
        // description.
        if (!folder.folder_name().empty())
            logevent::addName(*this, "folderName", folder.folder_name());
        else
            logevent::addName(*this, "folderDescription", folder.folder_description());
    }
    return true;
}

unsigned int UpdateFolderLogEvent::getSuccessOutcomeCnt()
{
    return m_SuccessOutcomeCnt;
}

unsigned int UpdateFolderLogEvent::getFailureOutcomeCnt()
{
    return m_FailureOutcomeCnt;
}
