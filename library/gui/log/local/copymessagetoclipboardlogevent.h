#pragma once

#include "gui/log/requestlogevent.h"

#include <string>

// Records that a message's text was copied or cut to the clipboard.
class CopyMessageToClipboardLogEvent : public RequestLogEvent
{
    Q_OBJECT

public:
    CopyMessageToClipboardLogEvent(
        int majorOpcode, int minorOpcode, const std::string& request, QObject* parent = nullptr);
    ~CopyMessageToClipboardLogEvent() override;

    bool handleEvent() override;

    // Events of this class built since the program started.
    static unsigned int getCnt();

private:
    static unsigned int m_Cnt;
};
