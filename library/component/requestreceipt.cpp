#include "requestreceipt.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace {

// All of it is touched by the GUI thread alone, as the bus is.
RequestReceipt* innermost = nullptr;
int lastTicket = 0;
int deliveringTicket = 0;

struct HeldRequest
{
    int ticket;
    RequestReceipt::Listener* listener;
};

std::vector<HeldRequest>& heldRequests()
{
    static std::vector<HeldRequest> held;
    return held;
}

} // namespace

RequestReceipt::RequestReceipt(common::Opcode majorOpcode, common::Opcode minorOpcode,
    const std::string& request, Listener* listener, bool continues)
    : m_majorOpcode(majorOpcode)
    , m_minorOpcode(minorOpcode)
    , m_request(request)
    , m_listener(listener)
    , m_continues(continues)
    , m_outer(std::exchange(innermost, this))
{ }

RequestReceipt::~RequestReceipt()
{
    innermost = m_outer;
}

RequestReceipt* RequestReceipt::claim(
    common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request)
{
    RequestReceipt* const receipt = innermost;
    if (!receipt || receipt->m_ticket != 0 || receipt->m_majorOpcode != majorOpcode
        || receipt->m_minorOpcode != minorOpcode || receipt->m_request != request)
        return nullptr;
    // Tickets are never 0, which names a request without a receipt.
    lastTicket = lastTicket == std::numeric_limits<int>::max() ? 1 : lastTicket + 1;
    receipt->m_ticket = lastTicket;
    return receipt;
}

void RequestReceipt::setFate(Fate fate)
{
    m_fate = fate;
    if ((fate == Fate::Held || fate == Fate::Started) && m_listener)
        heldRequests().push_back({m_ticket, m_listener});
}

void RequestReceipt::ended(int ticket, Ending ending)
{
    std::vector<HeldRequest>& held = heldRequests();
    const auto found = std::find_if(
        held.begin(), held.end(), [ticket](const HeldRequest& request) { return request.ticket == ticket; });
    if (found == held.end())
        return;
    // Gone from the list before the listener runs: what it does may end other requests.
    Listener* const listener = found->listener;
    held.erase(found);
    listener->exchangeEnded(ticket, ending);
}

void RequestReceipt::answer(
    int ticket, common::Ercode majorErcode, common::Ercode minorErcode, const std::string& reply)
{
    std::vector<HeldRequest>& held = heldRequests();
    const auto found = std::find_if(
        held.begin(), held.end(), [ticket](const HeldRequest& request) { return request.ticket == ticket; });
    if (found == held.end())
        return;
    Listener* const listener = found->listener;
    held.erase(found);
    listener->answered(ticket, majorErcode, minorErcode, reply);
}

RequestReceipt::Delivery::Delivery(int ticket)
    : m_outer(std::exchange(deliveringTicket, ticket))
{ }

RequestReceipt::Delivery::~Delivery()
{
    deliveringTicket = m_outer;
}

int RequestReceipt::delivering()
{
    return deliveringTicket;
}

void RequestReceipt::forget(Listener* listener)
{
    std::vector<HeldRequest>& held = heldRequests();
    held.erase(std::remove_if(held.begin(), held.end(),
                   [listener](const HeldRequest& request) { return request.listener == listener; }),
        held.end());
}
