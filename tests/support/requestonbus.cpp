/*
 * Emits a request while a receipt naming this object is in scope, keeps the fate the receipt shows
 * after the emit, and stores the reply that answered() is handed later, while settle() waits.
 */
#include "support/requestonbus.h"

#include "support/settle.h"

#include <utility>

namespace talvessa::test {

RequestOnBus::RequestOnBus(common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request,
    const std::function<void()>& emitRequest)
{
    const RequestReceipt receipt(majorOpcode, minorOpcode, request, this);
    emitRequest();
    m_fate = receipt.fate();
}

RequestOnBus::~RequestOnBus()
{
    RequestReceipt::forget(this);
}

bool RequestOnBus::settle()
{
    // Qualified, because the plain name would find this member and recurse without end.
    talvessa::test::settle();
    return m_answered;
}

void RequestOnBus::answered(int, RequestReceipt::Reply reply)
{
    m_answered = true;
    m_majorErcode = reply.majorErcode;
    m_minorErcode = reply.minorErcode;
    m_reply = std::move(reply.payload);
}

void askOnBus(common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request,
    const std::function<void()>& emitRequest)
{
    RequestOnBus asked(majorOpcode, minorOpcode, request, emitRequest);
    // A request that did not start is not waited for.
    if (asked.fate() == RequestReceipt::Fate::Started)
        asked.settle();
}

} // namespace talvessa::test
