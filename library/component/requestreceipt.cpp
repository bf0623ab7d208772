#include "requestreceipt.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace {

// All of it is touched by the GUI thread alone, as the bus is.
RequestReceipt* innermost = nullptr;
int lastTicket = 0;

struct StartedRequest
{
    int ticket;
    RequestReceipt::Listener* listener;
};

std::vector<StartedRequest>& startedRequests()
{
    static std::vector<StartedRequest> started;
    return started;
}

} // namespace

RequestReceipt::RequestReceipt(common::Opcode majorOpcode, common::Opcode minorOpcode,
    const std::string& request, Listener* listener)
    : m_majorOpcode(majorOpcode)
    , m_minorOpcode(minorOpcode)
    , m_request(request)
    , m_listener(listener)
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
    if (fate == Fate::Started && m_listener)
        startedRequests().push_back({m_ticket, m_listener});
}

// The listener of a started request, taken off the list; null when the ticket is not on it. It
// is gone from the list before the listener runs: what that does may end other requests.
RequestReceipt::Listener* RequestReceipt::takeStarted(int ticket)
{
    std::vector<StartedRequest>& started = startedRequests();
    const auto found = std::find_if(started.begin(), started.end(),
        [ticket](const StartedRequest& request) { return request.ticket == ticket; });
    if (found == started.end())
        return nullptr;
    Listener* const listener = found->listener;
    started.erase(found);
    return listener;
}

void RequestReceipt::answer(int ticket, Reply reply)
{
    if (Listener* const listener = takeStarted(ticket))
        listener->answered(ticket, std::move(reply));
}

void RequestReceipt::forget(Listener* listener)
{
    std::vector<StartedRequest>& started = startedRequests();
    started.erase(std::remove_if(started.begin(), started.end(),
                      [listener](const StartedRequest& request) { return request.listener == listener; }),
        started.end());
}
