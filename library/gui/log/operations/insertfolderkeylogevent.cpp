/*
 * Logs that a folder key was lent to a user. After the constructor has set the header values and
 * counted the outcome, handleEvent checks the nested request from the outside in, then adds the
 * folder and user ids. With details on, it also needs the folder's name and the user's names, and
 * adds them to the same event.
 */
#include "insertfolderkeylogevent.h"

#include "gui/log/logevent_p.h"

#include "insertfolderkeyrequest3.pb.h"

unsigned int InsertFolderKeyLogEvent::m_SuccessOutcomeCnt = 0;
unsigned int InsertFolderKeyLogEvent::m_FailureOutcomeCnt = 0;

InsertFolderKeyLogEvent::InsertFolderKeyLogEvent(int majorOpcode, int minorOpcode, const std::string& request,
    int majorErcode, int minorErcode, const std::string& reply, QObject* parent)
    : ReplyLogEvent(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply, parent)
{
    m_cefDeviceEventClassId = 27;
    m_cefName = tr("Name").toStdString();
    m_cefSeverity = 4;
    count(m_SuccessOutcomeCnt, m_FailureOutcomeCnt);
}

InsertFolderKeyLogEvent::~InsertFolderKeyLogEvent() = default;

bool InsertFolderKeyLogEvent::handleEvent()
{
    qelt::data::InsertFolderKeyRequest request;
    if (!request.ParseFromString(m_request))
        return logevent::reject("ParseFromString failed!");
    if (!request.has_folder_key())
        return logevent::reject("Bad folder key!");
    const qelt::data::FolderKey& key = request.folder_key();
    // Testing presence before descending matters because protobuf returns a default instance for
    // an unset submessage, so a missing folder would otherwise show up later as a missing id.
    if (!key.has_folder_key_folder())
        return logevent::reject("Bad folder key folder!");
    if (!key.has_folder_key_user())
        return logevent::reject("Bad folder key user!");
    const qelt::data::Folder& folder = key.folder_key_folder();
    const qelt::data::User& user = key.folder_key_user();
    if (!logevent::addIdPair(*this,
            {folder.has_folder_id(), folder.folder_id(), "Bad folder id!", "Invalid folder id!", "folderId"},
            {user.has_user_id(), user.user_id(), "Bad user id!", "Invalid user id!", "userId"}))
        return false;
    if (addEventDetails()) {
        // Without details a nameless folder is accepted; the ids have been added already.
        if (!folder.has_folder_name())
            return logevent::reject("Bad folder name!");
        if (!logevent::addKeyHolderNames(*this, user))
            return false;
        logevent::addName(*this, "folderName", folder.folder_name());
    }
    return true;
}

unsigned int InsertFolderKeyLogEvent::getSuccessOutcomeCnt()
{
    return m_SuccessOutcomeCnt;
}

unsigned int InsertFolderKeyLogEvent::getFailureOutcomeCnt()
{
    return m_FailureOutcomeCnt;
}
