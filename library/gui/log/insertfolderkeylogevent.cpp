/*
 * Turns the insert of a folder key into an audit record that names the folder and the user who
 * holds the key. The constructor fills the header fields and hands the class's two counters to the
 * base; handleEvent parses the request, checks it and adds the extension keys. Names are added
 * only when the audit mask asks for details.
 */
#include "gui/log/insertfolderkeylogevent.h"

#include "gui/log/logevent_p.h"

#include "database/lib/dbid.h"

#include "insertfolderkeyrequest3.pb.h"

unsigned int InsertFolderKeyLogEvent::m_SuccessOutcomeCnt = 0;
unsigned int InsertFolderKeyLogEvent::m_FailureOutcomeCnt = 0;

InsertFolderKeyLogEvent::InsertFolderKeyLogEvent(int majorOpcode, int minorOpcode, const std::string& request,
    int majorErcode, int minorErcode, const std::string& reply, QObject* parent)
    : ReplyLogEvent(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply, parent)
{
    m_cefDeviceEventClassId = 27;
    m_cefName = tr("Name").toStdString();
    // Severity 4 ties the record to bit 4 of the audit mask and the names to bit 14.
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
    if (!key.has_folder_key_folder())
        return logevent::reject("Bad folder key folder!");
    if (!key.has_folder_key_user())
        return logevent::reject("Bad folder key user!");
    const qelt::data::Folder& folder = key.folder_key_folder();
    const qelt::data::User& user = key.folder_key_user();
    if (!folder.has_folder_id())
        return logevent::reject("Bad folder id!");
    if (!user.has_user_id())
        return logevent::reject("Bad user id!");
    // An id can be set and still be null, so both are tested again before a key is added.
    if (DbId(folder.folder_id()).null())
        return logevent::reject("Invalid folder id!");
    if (DbId(user.user_id()).null())
        return logevent::reject("Invalid user id!");

    addKeyValuePair("cn1Label", logevent::label("folderId"));
    addKeyValuePair("cn1", folder.folder_id());
    addKeyValuePair("cn2Label", logevent::label("userId"));
    addKeyValuePair("cn2", user.user_id());
    // The ids are already in the event here, so a rejection below leaves them there; only the
    // false result says that nothing is to be written.
    if (addEventDetails()) {
        if (!folder.has_folder_name())
            return logevent::reject("Bad folder name!");
        if (!logevent::addKeyHolderNames(*this, user))
            return false;
        // An absent name was rejected above; a set but empty one passes and just leaves out cs1
        // and its label.
        if (!folder.folder_name().empty()) {
            addKeyValuePair("cs1Label", logevent::label("folderName"));
            addKeyValuePair("cs1", folder.folder_name());
        }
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
