#pragma once

#include "requestledger.h"

#include "component/common.h"

#include <functional>
#include <string>

class QObject;

// A window's one way in for the replies it hears on the bus (and those its ledger hands it for a
// request that got none). A reply to a request sent with a continuation goes to that
// continuation alone. Any other is taken from the ledger (the request of the window's own it
// answers, judged once), a write of the window's whose outcome is unknown is kept for its
// read-back, the window learns that the server answered, and the reply is handed on with asked()
// set for as long as its handler runs. Nothing is heard once the window's session ended.
class ReplyIntake
{
public:
    using HandOn = std::function<void(common::Opcode majorOpcode, common::Opcode minorOpcode,
        const std::string& request, common::Ercode majorErcode, common::Ercode minorErcode,
        const std::string& reply)>;

    // What the intake asks of its window.
    struct Hooks
    {
        // Whether the window's session ended.
        std::function<bool()> sessionEnded;
        // A write of the window's own whose outcome is unknown.
        std::function<void(const SentRequest& write)> keepUnknownWrite;
        // The window heard a reply with this major error code.
        std::function<void(common::Ercode majorErcode)> heardFromServer;
        // The window's handler of the reply.
        HandOn handOn;
    };

    // owner is the window: a handler may delete it, and the intake with it.
    ReplyIntake(QObject* owner, RequestLedger& ledger, Hooks hooks);
    ReplyIntake(const ReplyIntake&) = delete;
    ReplyIntake& operator=(const ReplyIntake&) = delete;

    void hear(common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request,
        common::Ercode majorErcode, common::Ercode minorErcode, const std::string& reply);
    // While a reply is handed on: the request of this window it answers, with its verdict;
    // nothing for another window's request.
    const RequestLedger::Asked& asked() const;

private:
    QObject* m_owner;
    RequestLedger& m_ledger;
    Hooks m_hooks;
    RequestLedger::Asked m_asked;
};
