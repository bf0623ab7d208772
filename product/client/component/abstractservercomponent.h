#pragma once

#include "client/component/component.h"

#include <deque>
#include <string>

// The base of the server gateway: every request it hears is exchanged with the server by
// defaultRequestHandler, one blocking exchange followed by one reply down the service bus, or
// none.
//
// One exchange at a time: a request that arrives while an exchange waits for the server (from a
// timer or a tick that ran inside the wait) is not exchanged inside it but queued, and the
// queued requests are exchanged in the order they came once no exchange runs any more; a request
// made later waits until they have been. A request made while a reply is being delivered is
// exchanged at once, nested in that delivery.
class AbstractServerComponent : public Component
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractServerComponent)

public:
    explicit AbstractServerComponent(QObject* parent);
    ~AbstractServerComponent() override;

    void receiveRequest(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string()) override;

    // Exchanges the request with the server under a busy cursor. A reply (with the server's
    // error pair) is delivered with the request's opcodes and payload; when no reply header
    // arrived or the reply failed its authentication, the pair (-1, 1) with an empty payload is
    // delivered; when the reply broke off after its header, nothing is. The cursor is normal
    // again before the delivery.
    virtual void defaultRequestHandler(
        common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request);

protected:
    // True when the request has to wait its turn, and then it is queued; false when it may be
    // exchanged now, once the requests queued before it have been.
    bool deferred(common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request);

private:
    struct DeferredRequest
    {
        common::Opcode majorOpcode;
        common::Opcode minorOpcode;
        std::string request;
    };

    // Exchanges the queued requests through receiveRequest, in order.
    void runDeferredRequests();
    void scheduleDeferredRequests();

    std::deque<DeferredRequest> m_deferred;
    bool m_deferredScheduled = false;
    bool m_runningDeferred = false;
};
