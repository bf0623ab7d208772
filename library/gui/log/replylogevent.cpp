/*
 * Turns a server reply into one audit record: the call operator asks whether to audit, lets the
 * derived class add its fields, then takes the success or failure path by the major error code.
 */
#include "gui/log/replylogevent.h"

#include "network/servererror.h"

ReplyLogEvent::ReplyLogEvent(int majorOpcode, int minorOpcode, const std::string& request, int majorErcode,
    int minorErcode, const std::string& reply, QObject* parent)
    : ClientLogEvent(parent)
    , m_majorOpcode(majorOpcode)
    , m_minorOpcode(minorOpcode)
    , m_request(request)
    , m_majorErcode(majorErcode)
    , m_minorErcode(minorErcode)
    , m_reply(reply)
{ }

ReplyLogEvent::~ReplyLogEvent() = default;

std::string ReplyLogEvent::operator()()
{
    // The mask is asked first, so handleEvent() parses nothing for an event that is not audited.
    if (!auditEvent() || !handleEvent())
        return std::string();
    if (m_majorErcode != 0) {
        addKeyValuePair("reason", m_majorErcode);
        if (addEventDetails())
            addKeyValuePair("msg", tr(servererror::textKey(m_majorErcode)).toStdString());
        return handleFailure();
    }
    return handleSuccess();
}

std::string ReplyLogEvent::handleSuccess()
{
    return logEvent(cef::Success);
}

std::string ReplyLogEvent::handleFailure()
{
    return logEvent(cef::Failure);
}

void ReplyLogEvent::count(unsigned int& successCounter, unsigned int& failureCounter)
{
    // With 3 failures counted, a reply with code 7 adds "cnt" 4 and leaves the success counter
    // alone.
    addKeyValuePair("cnt", m_majorErcode != 0 ? ++failureCounter : ++successCounter);
}
