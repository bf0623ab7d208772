#pragma once

#include "gui/log/requestlogevent.h"

#include <string>

// Records that a document was printed.
class PrintDocumentLogEvent : public RequestLogEvent
{
    Q_OBJECT

public:
    PrintDocumentLogEvent(
        int majorOpcode, int minorOpcode, const std::string& request, QObject* parent = nullptr);
    ~PrintDocumentLogEvent() override;

    bool handleEvent() override;

    // Events of this class built since the program started.
    static unsigned int getCnt();

private:
    static unsigned int m_Cnt;
};
