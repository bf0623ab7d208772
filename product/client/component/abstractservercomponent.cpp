/*
 * Lets derived gateways emit a reply through one protected call.
 */
#include "client/component/abstractservercomponent.h"

AbstractServerComponent::AbstractServerComponent(QObject* parent)
    : Component(parent)
{ }

AbstractServerComponent::~AbstractServerComponent() = default;

void AbstractServerComponent::deliver(common::Opcode majorOpcode, common::Opcode minorOpcode,
    const std::string& request, common::Ercode majorErcode, common::Ercode minorErcode,
    const std::string& reply)
{
    // All six values pass unchanged, and m_sessionOver is not consulted here.
    emit deliverReply(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply);
}
