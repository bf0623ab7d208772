#pragma once

#include "common.h"

#include <string>

// The interface of every node of the in-process component bus. A node hears events and replies
// from the bus above it and requests from the bus below it; payloads are serialized records or
// requests passed by constant reference from node to node.
class IComponent
{
public:
    virtual void receiveEvent(common::Evcode majorEvcode, common::Evcode minorEvcode, const std::string& event) = 0;
    virtual void receiveReply(common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request,
                              common::Ercode majorErcode, common::Ercode minorErcode, const std::string& reply) = 0;
    virtual void receiveRequest(common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request) = 0;
    virtual ~IComponent() = default;
};
