#pragma once

#include "client/component/component.h"

// The base of the server gateway: every reply goes down the service bus through deliver(), where
// the audit router records it and learns whether the server still knows the session. The window
// that sent the request takes its answer from its receipt (RequestReceipt), not from the bus.
class AbstractServerComponent : public Component
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractServerComponent)

public:
    explicit AbstractServerComponent(QObject* parent);
    ~AbstractServerComponent() override;

protected:
    // Emits the reply of the request down the service bus.
    void deliver(common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request,
        common::Ercode majorErcode, common::Ercode minorErcode, const std::string& reply);

    // Set once the session the client held was terminated; a logon clears it.
    bool m_sessionOver = false;
};
