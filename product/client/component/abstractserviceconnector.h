#pragma once

#include "client/component/connector.h"

// The base of the service bus, the segment between the gateway and the service router.
class AbstractServiceConnector : public Connector
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractServiceConnector)

public:
    explicit AbstractServiceConnector(QObject* parent);
    ~AbstractServiceConnector() override;
};
