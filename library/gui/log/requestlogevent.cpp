/*
 * Turns a local request into an audit record without an outcome, once the mask and the derived
 * class's handleEvent() both agree.
 */
#include "gui/log/requestlogevent.h"

RequestLogEvent::RequestLogEvent(
    int majorOpcode, int minorOpcode, const std::string& request, QObject* parent)
    : ClientLogEvent(parent)
    , m_majorOpcode(majorOpcode)
    , m_minorOpcode(minorOpcode)
    , m_request(request)
{ }

RequestLogEvent::~RequestLogEvent() = default;

std::string RequestLogEvent::operator()()
{
    if (!auditEvent() || !handleEvent())
        return std::string();
    return logEvent(cef::NoOutcome);
}

void RequestLogEvent::count(unsigned int& counter)
{
    // Incremented before use: a counter at 0 gives "cnt" 1.
    addKeyValuePair("cnt", ++counter);
}
