#pragma once

#include "client/component/component.h"

// The base of the server gateway: every reply goes down the service bus through deliver(), under
// the ticket of the request being handled (RequestReceipt), so that the window that sent it, and
// no other, takes it as its own.
class AbstractServerComponent : public Component
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractServerComponent)

public:
    explicit AbstractServerComponent(QObject* parent);
    ~AbstractServerComponent() override;

protected:
    // Emits the reply of the request with this ticket (0: its sender scoped no receipt) down the
    // service bus, naming the ticket to whoever hears it (RequestReceipt::delivering()).
    void deliver(int ticket, common::Opcode majorOpcode, common::Opcode minorOpcode,
        const std::string& request, common::Ercode majorErcode, common::Ercode minorErcode,
        const std::string& reply);

    // Set once the session the client held was terminated or the server no longer knew it; a
    // logon clears it.
    bool m_sessionOver = false;
};
