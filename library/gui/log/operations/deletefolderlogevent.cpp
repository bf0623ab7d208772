/*
 * Logs which folder a request asked to delete, working from the request bytes alone. Construction
 * fixes the CEF header values and counts the outcome; handleEvent then checks the request step by
 * step and writes the id and, if details are wanted, the name. A failed check ends the method
 * through reject before any pair is added.
 */
#include "deletefolderlogevent.h"

#include "gui/log/logevent_p.h"

#include "database/lib/dbid.h"

#include "deletefolderrequest3.pb.h"

unsigned int DeleteFolderLogEvent::m_SuccessOutcomeCnt = 0;
unsigned int DeleteFolderLogEvent::m_FailureOutcomeCnt = 0;

DeleteFolderLogEvent::DeleteFolderLogEvent(int majorOpcode, int minorOpcode, const std::string& request,
    int majorErcode, int minorErcode, const std::string& reply, QObject* parent)
    : ReplyLogEvent(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply, parent)
{
    m_cefDeviceEventClassId = 9;
    m_cefName = tr("Name").toStdString();
    m_cefSeverity = 5;
    count(m_SuccessOutcomeCnt, m_FailureOutcomeCnt);
}

DeleteFolderLogEvent::~DeleteFolderLogEvent() = default;

bool DeleteFolderLogEvent::handleEvent()
{
    qelt::data::DeleteFolderRequest request;
    if (!request.ParseFromString(m_request))
        return logevent::reject("ParseFromString failed!");
    // Presence comes first because protobuf's getter returns a default for an unset field, which
    // would hide a missing id.
    if (!request.has_folder_id())
        return logevent::reject("Bad folder id!");
    if (!request.has_folder_name())
        return logevent::reject("Bad folder name!");
    if (DbId(request.folder_id()).null())
        return logevent::reject("Invalid folder id!");

    addKeyValuePair("cn1Label", logevent::label("folderId"));
    addKeyValuePair("cn1", request.folder_id());
    if (addEventDetails())
        logevent::addName(*this, "folderName", request.folder_name());
    return true;
}

unsigned int DeleteFolderLogEvent::getSuccessOutcomeCnt()
{
    return m_SuccessOutcomeCnt;
}

unsigned int DeleteFolderLogEvent::getFailureOutcomeCnt()
{
    return m_FailureOutcomeCnt;
}
