#pragma once

#include "gui/log/replylogevent.h"

#include <string>

// Records which folder the user asked to delete.
class DeleteFolderLogEvent : public ReplyLogEvent
{
    Q_OBJECT

public:
    DeleteFolderLogEvent(int majorOpcode, int minorOpcode, const std::string& request, int majorErcode,
        int minorErcode, const std::string& reply, QObject* parent = nullptr);
    ~DeleteFolderLogEvent() override;

    bool handleEvent() override;

    // Events of this class built since the program started, for successful and failed replies.
    static unsigned int getSuccessOutcomeCnt();
    static unsigned int getFailureOutcomeCnt();

private:
    static unsigned int m_SuccessOutcomeCnt;
    static unsigned int m_FailureOutcomeCnt;
};
