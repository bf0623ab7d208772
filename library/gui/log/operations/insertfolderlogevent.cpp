/*
 * Logs a new folder under the id the server returned. handleEvent parses the reply first and adds
 * the id from it; the request is parsed only when details are on, to fetch the folder name. The
 * constructor sets the header values and counts the outcome beforehand.
 */
#include "insertfolderlogevent.h"

#include "gui/log/logevent_p.h"

#include "database/lib/dbid.h"

#include "insertfolderreply3.pb.h"
#include "insertfolderrequest3.pb.h"

unsigned int InsertFolderLogEvent::m_SuccessOutcomeCnt = 0;
unsigned int InsertFolderLogEvent::m_FailureOutcomeCnt = 0;

InsertFolderLogEvent::InsertFolderLogEvent(int majorOpcode, int minorOpcode, const std::string& request,
    int majorErcode, int minorErcode, const std::string& reply, QObject* parent)
    : ReplyLogEvent(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply, parent)
{
    m_cefDeviceEventClassId = 26;
    // The translated text is fixed here; a later change of language leaves events already built as
    // they are.
    m_cefName = tr("Name").toStdString();
    m_cefSeverity = 4;
    count(m_SuccessOutcomeCnt, m_FailureOutcomeCnt);
}

InsertFolderLogEvent::~InsertFolderLogEvent() = default;

bool InsertFolderLogEvent::handleEvent()
{
    qelt::data::InsertFolderReply reply;
    if (!reply.ParseFromString(m_reply))
        return logevent::reject("ParseFromString failed!");
    if (!reply.has_folder_id())
        return logevent::reject("Bad folder id!");
    if (DbId(reply.folder_id()).null())
        return logevent::reject("Invalid folder id!");

    addKeyValuePair("cn1Label", logevent::label("folderId"));
    addKeyValuePair("cn1", reply.folder_id());
    if (addEventDetails()) {
        qelt::data::InsertFolderRequest request;
        // A request that does not parse rejects the event only on this path; with details off it
        // is not read.
        if (!request.ParseFromString(m_request))
            return logevent::reject("ParseFromString failed!");
        if (!request.has_folder())
            return logevent::reject("Bad folder!");
        if (!request.folder().has_folder_name())
            return logevent::reject("Bad folder name!");
        logevent::addName(*this, "folderName", request.folder().folder_name());
    }
    return true;
}

unsigned int InsertFolderLogEvent::getSuccessOutcomeCnt()
{
    return m_SuccessOutcomeCnt;
}

unsigned int InsertFolderLogEvent::getFailureOutcomeCnt()
{
    return m_FailureOutcomeCnt;
}
