#pragma once

#include "client/component/component.h"

// The base of the server gateway: every request it hears is exchanged with the server by
// defaultRequestHandler, one blocking exchange followed by one reply down the service bus, or
// none.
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
    // error pair) is delivered with the request's opcodes and payload; when no usable reply came,
    // the client's pair of common::noreply with an empty payload: (-1, 1) when the request never
    // left, (-1, 2) when it left and no usable reply came (none, one that broke off after its
    // header or failed its authentication), (-1, 3) when the reply was too large. A reply with the
    // bad-session pair to a client that holds a session is not delivered: the event
    // bus::SessionEndedEvent goes down the bus instead. The cursor is normal again before the delivery.
    virtual void defaultRequestHandler(
        common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request);

protected:
    // Set once the session the client held was terminated or the server no longer knew it; a
    // logon clears it.
    bool m_sessionOver = false;
};
