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

// The bus declarations of a node class, written once. A Qt signal cannot come from a base that is
// not a QObject, and each node already has its own Qt base (an object, a main window, a list or
// tree pane), so a node spells its part of the bus with these macros, which moc expands. Under
// "signals:", ICOMPONENT_DELIVER_SIGNALS declares the three deliver signals; under "public slots:"
// (or "public:" in a node that only overrides them), ICOMPONENT_RECEIVE_OVERRIDES declares the
// three receive operations. Both keep the bus's parameter names and defaults, so that a signature
// given as text to connect() stays the same.
#define ICOMPONENT_DELIVER_SIGNALS                                                                           \
    void deliverEvent(common::Evcode majorEvcode, common::Evcode minorEvcode = 1,                            \
        const std::string& event = std::string());                                                           \
    void deliverReply(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,                            \
        const std::string& request = std::string(), common::Ercode majorErcode = 0,                          \
        common::Ercode minorErcode = 0, const std::string& reply = std::string());                           \
    void deliverRequest(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,                          \
        const std::string& request = std::string());

#define ICOMPONENT_RECEIVE_OVERRIDES                                                                         \
    void receiveEvent(common::Evcode majorEvcode, common::Evcode minorEvcode = 1,                            \
        const std::string& event = std::string()) override;                                                  \
    void receiveReply(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,                            \
        const std::string& request = std::string(), common::Ercode majorErcode = 0,                          \
        common::Ercode minorErcode = 0, const std::string& reply = std::string()) override;                  \
    void receiveRequest(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,                          \
        const std::string& request = std::string()) override;
