#pragma once

#include "gui/log/replylogevent.h"

#include <string>

// Records which recipient the user asked to remove from which message.
class DeleteMessageUserLogEvent : public ReplyLogEvent
{
    Q_OBJECT

public:
    DeleteMessageUserLogEvent(int majorOpcode, int minorOpcode, const std::string& request, int majorErcode,
        int minorErcode, const std::string& reply, QObject* parent = nullptr);
    ~DeleteMessageUserLogEvent() override;

    bool handleEvent() override;

    // Events of this class built since the program started, for successful and failed replies.
    static unsigned int getSuccessOutcomeCnt();
    static unsigned int getFailureOutcomeCnt();

private:
    static unsigned int m_SuccessOutcomeCnt;
    static unsigned int m_FailureOutcomeCnt;
};
