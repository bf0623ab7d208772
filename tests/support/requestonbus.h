#pragma once

#include "component/common.h"
#include "component/requestreceipt.h"

#include <functional>
#include <string>

namespace talvessa::test {

// A request a test puts on the client's bus as a window's request ledger does: under a receipt,
// so the gateway starts it and the emit returns at once. Its reply goes down the bus from the
// event loop, where every listener hears it, and then here. For tests whose subject
// is the bus, the gateway or a manager rather than a window's own continuation.
class RequestOnBus final : private RequestReceipt::Listener
{
public:
    // Sends the request by emit (a node's deliverRequest with these codes and payload).
    RequestOnBus(common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request,
        const std::function<void()>& emitRequest);
    // Sends the request from the node, as its deliverRequest.
    template <class Node>
    RequestOnBus(Node* node, common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string())
        : RequestOnBus(majorOpcode, minorOpcode, request, [node, majorOpcode, minorOpcode, &request] {
            node->deliverRequest(majorOpcode, minorOpcode, request);
        })
    { }
    ~RequestOnBus();
    RequestOnBus(const RequestOnBus&) = delete;
    RequestOnBus& operator=(const RequestOnBus&) = delete;

    // What the gateway did with it as the emit returned (Started when it went).
    RequestReceipt::Fate fate() const { return m_fate; }
    // Whether its answer came: the reply went down the bus, or the client's no-reply pair did.
    bool answered() const { return m_answered; }
    // Runs the event loop until the client settled (talvessa::test::settle); true when the
    // request was answered by then.
    bool settle();

    common::Ercode majorErcode() const { return m_majorErcode; }
    common::Ercode minorErcode() const { return m_minorErcode; }
    const std::string& reply() const { return m_reply; }

private:
    void answered(int ticket, RequestReceipt::Reply reply) override;

    RequestReceipt::Fate m_fate = RequestReceipt::Fate::Unheard;
    bool m_answered = false;
    common::Ercode m_majorErcode = 0;
    common::Ercode m_minorErcode = 0;
    std::string m_reply;
};

// Puts the request on the bus by emit (RequestOnBus) and, when the gateway started it, settles:
// its reply, and what the listeners that heard it did, have come by the time it returns, as a
// window's read has when it shows.
void askOnBus(common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request,
    const std::function<void()>& emitRequest);
// The same from the node, as its deliverRequest.
template <class Node>
void askOnBus(Node* node, common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
    const std::string& request = std::string())
{
    askOnBus(majorOpcode, minorOpcode, request, [node, majorOpcode, minorOpcode, &request] {
        node->deliverRequest(majorOpcode, minorOpcode, request);
    });
}

} // namespace talvessa::test
