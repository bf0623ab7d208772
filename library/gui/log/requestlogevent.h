#pragma once

#include "gui/log/clientlogevent.h"

#include <string>

// Base of the events built from a local request of a window (clipboard, export, print). Its
// records carry no outcome.
class RequestLogEvent : public ClientLogEvent
{
    Q_OBJECT

public:
    RequestLogEvent(int majorOpcode, int minorOpcode, const std::string& request, QObject* parent = nullptr);
    ~RequestLogEvent() override;

    // Writes the record when the audit mask asks for it and the request is sound; returns the
    // record, or the empty text when nothing was written.
    virtual std::string operator()();

protected:
    // Advances the class's counter and adds its new value as "cnt".
    void count(unsigned int& counter);

    int m_majorOpcode;
    int m_minorOpcode;
    std::string m_request;
};
