/*
 * Logs which folders a query returned, as one list of ids taken from the reply. Header values and
 * the outcome count are set at construction, before handleEvent parses anything. handleEvent
 * passes on no names and does not ask addEventDetails.
 */
#include "selectfolderlogevent.h"

#include "gui/log/logevent_p.h"

#include "selectfolderreply3.pb.h"

unsigned int SelectFolderLogEvent::m_SuccessOutcomeCnt = 0;
unsigned int SelectFolderLogEvent::m_FailureOutcomeCnt = 0;

SelectFolderLogEvent::SelectFolderLogEvent(int majorOpcode, int minorOpcode, const std::string& request,
    int majorErcode, int minorErcode, const std::string& reply, QObject* parent)
    : ReplyLogEvent(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply, parent)
{
    m_cefDeviceEventClassId = 43;
    m_cefName = tr("Name").toStdString();
    m_cefSeverity = 1;
    count(m_SuccessOutcomeCnt, m_FailureOutcomeCnt);
}

SelectFolderLogEvent::~SelectFolderLogEvent() = default;

bool SelectFolderLogEvent::handleEvent()
{
    qelt::data::SelectFolderReply reply;
    if (!reply.ParseFromString(m_reply))
        return logevent::reject("ParseFromString failed!");
    // With no rows in the reply the method still returns true, so an empty result is a valid
    // event.
    logevent::addIdList(
        *this, "folderIdList", reply.folder(), [](const auto& row) { return row.folder_id(); });
    return true;
}

unsigned int SelectFolderLogEvent::getSuccessOutcomeCnt()
{
    return m_SuccessOutcomeCnt;
}

unsigned int SelectFolderLogEvent::getFailureOutcomeCnt()
{
    return m_FailureOutcomeCnt;
}
