#pragma once

#include "client/component/abstractservicerouter.h"

// The audit router between the service bus and the executive bus. It consumes the ten local
// audit requests (-21 to -12) and turns each into an audit record; for the replies of the
// audited server operations it writes the audit record first and then passes the reply on.
// Every record's text, empty when nothing was written, goes down the executive bus as the event
// (-32, audit code) ahead of the reply. Everything else passes unchanged.
class ServiceRouter : public AbstractServiceRouter
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ServiceRouter)

public:
    explicit ServiceRouter(QObject* parent);
    ~ServiceRouter() override;

    void receiveReply(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string(), common::Ercode majorErcode = 0,
        common::Ercode minorErcode = 0, const std::string& reply = std::string()) override;
    void receiveRequest(common::Opcode majorOpcode, common::Opcode minorOpcode = 1,
        const std::string& request = std::string()) override;
};
