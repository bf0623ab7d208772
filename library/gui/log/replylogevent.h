#pragma once

#include "gui/log/clientlogevent.h"

#include <string>

// Base of the events built from a server reply. A reply whose major error code is not 0 is
// recorded as a failure with that code as "reason" and, when the audit mask asks for details,
// its translated error text as "msg"; any other reply is recorded as a success.
//
// The event reads the reply where it lies, never a copy of its own (a listing's reply may hold
// tens of megabytes, most of them never read when the mask asks for nothing): the reply must
// outlive the event, which is built for one record and dropped, as the audit router does.
class ReplyLogEvent : public ClientLogEvent
{
    Q_OBJECT

public:
    ReplyLogEvent(int majorOpcode, int minorOpcode, const std::string& request, int majorErcode,
        int minorErcode, const std::string& reply, QObject* parent = nullptr);
    ~ReplyLogEvent() override;

    // Writes the record when the audit mask asks for it and the payloads are sound; returns the
    // record, or the empty text when nothing was written.
    virtual std::string operator()();
    virtual std::string handleSuccess();
    virtual std::string handleFailure();

protected:
    // Advances the success or the failure counter of the class, as the major error code says,
    // and adds its new value as "cnt".
    void count(unsigned int& successCounter, unsigned int& failureCounter);

    int m_majorOpcode;
    int m_minorOpcode;
    std::string m_request;
    int m_majorErcode;
    int m_minorErcode;
    const std::string& m_reply;
};
