#pragma once

#include "gui/log/replylogevent.h"

#include <string>

// Records a new folder with the id the server gave it.
class InsertFolderLogEvent : public ReplyLogEvent
{
    Q_OBJECT

public:
    InsertFolderLogEvent(int majorOpcode, int minorOpcode, const std::string& request, int majorErcode,
        int minorErcode, const std::string& reply, QObject* parent = nullptr);
    ~InsertFolderLogEvent() override;

    bool handleEvent() override;

    // Events of this class built since the program started, for successful and failed replies.
    static unsigned int getSuccessOutcomeCnt();
    static unsigned int getFailureOutcomeCnt();

private:
    static unsigned int m_SuccessOutcomeCnt;
    static unsigned int m_FailureOutcomeCnt;
};
