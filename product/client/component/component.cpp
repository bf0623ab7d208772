/*
 * Default handling for a bus node: events, replies and requests that a subclass does not override
 * end here, neither answered nor passed on.
 */
#include "client/component/component.h"

Component::Component(QObject* parent)
    : QObject(parent)
{ }

Component::~Component() = default;

void Component::receiveEvent(common::Evcode, common::Evcode, const std::string&)
{ }

void Component::receiveReply(
    common::Opcode, common::Opcode, const std::string&, common::Ercode, common::Ercode, const std::string&)
{ }

void Component::receiveRequest(common::Opcode, common::Opcode, const std::string&)
{ }
