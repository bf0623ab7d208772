#pragma once

#include "common.h"

#include <string>

// The interface of every node of the in-process component bus. A node hears events and replies
// from the bus above it and requests from the bus below it; payloads are serialized records or
// requests passed by constant reference from node to node.
//
// A Qt signal cannot come from a base that is not a QObject, and each node already has its own Qt
// base (an object, a main window, a list or tree pane), so every node class declares the three
// deliver signals and the three receive slots itself. Each keeps the bus's parameter names and
// defaults, so that a signature given as text to connect() stays the same.
class IComponent
{
public:
    virtual void receiveEvent(
        common::Evcode majorEvcode, common::Evcode minorEvcode, const std::string& event)
        = 0;
    virtual void receiveReply(common::Opcode majorOpcode, common::Opcode minorOpcode,
        const std::string& request, common::Ercode majorErcode, common::Ercode minorErcode,
        const std::string& reply)
        = 0;
    virtual void receiveRequest(
        common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request)
        = 0;
    virtual ~IComponent() = default;
};
