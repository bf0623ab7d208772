#include "client/component/abstractservercomponent.h"

#include "component/requestreceipt.h"

AbstractServerComponent::AbstractServerComponent(QObject* parent)
    : Component(parent)
{ }

AbstractServerComponent::~AbstractServerComponent() = default;

void AbstractServerComponent::deliver(int ticket, common::Opcode majorOpcode, common::Opcode minorOpcode,
    const std::string& request, common::Ercode majorErcode, common::Ercode minorErcode,
    const std::string& reply)
{
    const RequestReceipt::Delivery delivery(ticket);
    emit deliverReply(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply);
}
