#pragma once

#include "gui/log/replylogevent.h"

#include <string>

// Records a new folder key: the folder and the user it is lent to.
class InsertFolderKeyLogEvent : public ReplyLogEvent
{
    Q_OBJECT

public:
    InsertFolderKeyLogEvent(int majorOpcode, int minorOpcode, const std::string& request, int majorErcode,
        int minorErcode, const std::string& reply, QObject* parent = nullptr);
    ~InsertFolderKeyLogEvent() override;

    bool handleEvent() override;

    // Events of this class built since the program started, for successful and failed replies.
    static unsigned int getSuccessOutcomeCnt();
    static unsigned int getFailureOutcomeCnt();

private:
    static unsigned int m_SuccessOutcomeCnt;
    static unsigned int m_FailureOutcomeCnt;
};
