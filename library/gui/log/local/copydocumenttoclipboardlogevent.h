#pragma once

#include "gui/log/requestlogevent.h"

#include <string>

// Records that a document's text was copied or cut to the clipboard.
class CopyDocumentToClipboardLogEvent : public RequestLogEvent
{
    Q_OBJECT

public:
    CopyDocumentToClipboardLogEvent(
        int majorOpcode, int minorOpcode, const std::string& request, QObject* parent = nullptr);
    ~CopyDocumentToClipboardLogEvent() override;

    bool handleEvent() override;

    // Events of this class built since the program started.
    static unsigned int getCnt();

private:
    static unsigned int m_Cnt;
};
