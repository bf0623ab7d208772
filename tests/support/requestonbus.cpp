#include "support/requestonbus.h"

#include "support/settle.h"

namespace talvessa::test {

RequestOnBus::RequestOnBus(common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request,
    const std::function<void()>& emitRequest)
{
    const RequestReceipt receipt(majorOpcode, minorOpcode, request, this, true);
    emitRequest();
    m_fate = receipt.fate();
}

RequestOnBus::~RequestOnBus()
{
    RequestReceipt::forget(this);
}

bool RequestOnBus::settle()
{
    talvessa::test::settle();
    return m_answered;
}

void RequestOnBus::answered(
    int, common::Ercode majorErcode, common::Ercode minorErcode, const std::string& reply)
{
    m_answered = true;
    m_majorErcode = majorErcode;
    m_minorErcode = minorErcode;
    m_reply = reply;
}

void askOnBus(common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request,
    const std::function<void()>& emitRequest)
{
    RequestOnBus asked(majorOpcode, minorOpcode, request, emitRequest);
    if (asked.fate() == RequestReceipt::Fate::Started)
        asked.settle();
}

} // namespace talvessa::test
