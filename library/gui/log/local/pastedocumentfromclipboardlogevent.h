#pragma once

#include "gui/log/requestlogevent.h"

#include <string>

// Records that text from the clipboard was pasted into a document.
class PasteDocumentFromClipboardLogEvent : public RequestLogEvent
{
    Q_OBJECT

public:
    PasteDocumentFromClipboardLogEvent(
        int majorOpcode, int minorOpcode, const std::string& request, QObject* parent = nullptr);
    ~PasteDocumentFromClipboardLogEvent() override;

    bool handleEvent() override;

    // Events of this class built since the program started.
    static unsigned int getCnt();

private:
    static unsigned int m_Cnt;
};
