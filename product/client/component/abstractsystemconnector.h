#pragma once

#include "client/component/connector.h"

// The base of the system bus, the segment that the gateway and the routers hear from above.
class AbstractSystemConnector : public Connector
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractSystemConnector)

public:
    explicit AbstractSystemConnector(QObject* parent);
    ~AbstractSystemConnector() override;
};
