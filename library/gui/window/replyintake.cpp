#include "replyintake.h"

#include "gui/replyverdict.h"

#include <QObject>
#include <QPointer>

#include <utility>

ReplyIntake::ReplyIntake(QObject* owner, RequestLedger& ledger, Hooks hooks)
    : m_owner(owner)
    , m_ledger(ledger)
    , m_hooks(std::move(hooks))
{ }

void ReplyIntake::hear(common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request,
    common::Ercode majorErcode, common::Ercode minorErcode, const std::string& reply)
{
    // A window kept open after its session ended belongs to no session: what a new one answers
    // is none of its business, whichever handler it has.
    // A reply to a request sent with send() goes to its continuation alone.
    if (m_hooks.sessionEnded() || m_ledger.continues())
        return;
    RequestLedger::Asked asked
        = m_ledger.take(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply);
    if (asked && asked->judged.verdict == RequestLedger::Verdict::Unknown
        && replyverdict::writes(majorOpcode))
        m_hooks.keepUnknownWrite(*asked);
    m_hooks.heardFromServer(majorErcode);
    // A handler may run a box, in whose event loop another reply comes: each sees its own.
    RequestLedger::Asked outer = std::exchange(m_asked, std::move(asked));
    const QPointer<QObject> guard(m_owner);
    m_hooks.handOn(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply);
    if (guard)
        m_asked = std::move(outer);
}

const RequestLedger::Asked& ReplyIntake::asked() const
{
    return m_asked;
}
