#pragma once

#include "gui/log/requestlogevent.h"

#include <string>

// Records that a message was printed.
class PrintMessageLogEvent : public RequestLogEvent
{
    Q_OBJECT

public:
    PrintMessageLogEvent(
        int majorOpcode, int minorOpcode, const std::string& request, QObject* parent = nullptr);
    ~PrintMessageLogEvent() override;

    bool handleEvent() override;

    // Events of this class built since the program started.
    static unsigned int getCnt();

private:
    static unsigned int m_Cnt;
};
