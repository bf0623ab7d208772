#pragma once

#include "gui/log/replylogevent.h"

#include <string>

// Records which message was updated, with its subject.
class UpdateMessageLogEvent : public ReplyLogEvent
{
    Q_OBJECT

public:
    UpdateMessageLogEvent(int majorOpcode, int minorOpcode, const std::string& request, int majorErcode,
        int minorErcode, const std::string& reply, QObject* parent = nullptr);
    ~UpdateMessageLogEvent() override;

    bool handleEvent() override;

    // Events of this class built since the program started, for successful and failed replies.
    static unsigned int getSuccessOutcomeCnt();
    static unsigned int getFailureOutcomeCnt();

private:
    static unsigned int m_SuccessOutcomeCnt;
    static unsigned int m_FailureOutcomeCnt;
};
